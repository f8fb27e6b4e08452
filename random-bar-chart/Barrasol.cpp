// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Barrasol: prints a chart of 20 bars of random length, 0 to 20 glyphs each,
// one bar per line.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main()
{
	constexpr int bars = 20;
	constexpr int possible_lengths = 21;

	// The seed is the clock cut to srand's unsigned width; even a failed
	// time() (-1) is a usable seed, so it is not checked.
	std::srand(static_cast<unsigned int>(std::time(nullptr)));

	// The remainder itself, so every draw maps to one length, 0 to 20.
	int lengths[bars];
	for (int i = 0; i < bars; i++)
		lengths[i] = std::rand() % possible_lengths;

	for (int i = 0; i < bars; i++) {
		for (int glyph = 0; glyph < lengths[i]; glyph++)
			std::printf("\u2584");
		std::putchar('\n');
	}

	// Buffered output may fail only when it is flushed, so the chart is
	// known to be written once the close has succeeded and not before.
	bool const write_failed = std::ferror(stdout) != 0;
	errno = 0;
	bool const close_failed = std::fclose(stdout) != 0;
	if (write_failed || close_failed) {
		if (close_failed && errno != 0)
			std::fprintf(stderr, "Barrasol : erreur d'\u00e9criture : %s\n",
			    std::strerror(errno));
		else
			std::fputs("Barrasol : erreur d'\u00e9criture\n", stderr);
		return 1;
	}
	return 0;
}
