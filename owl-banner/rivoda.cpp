// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// rivoda: prints a three-line owl.

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
	std::puts("  (o,o)");
	std::puts("  (__(\\");
	std::puts("  -\"-\"-");

	// Buffered output may fail only when it is flushed, so the owl is known
	// to be written once the close has succeeded and not before.
	bool const write_failed = std::ferror(stdout) != 0;
	errno = 0;
	bool const close_failed = std::fclose(stdout) != 0;
	if (write_failed || close_failed) {
		if (close_failed && errno != 0)
			std::fprintf(stderr, "rivoda : erreur d'\u00e9criture : %s\n", std::strerror(errno));
		else
			std::fputs("rivoda : erreur d'\u00e9criture\n", stderr);
		return 1;
	}
	return 0;
}
