// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Cascadelle: drops 10 balls, one after another, through 4 rows of pegs into
// 5 holes, then prints for each hole a French label and one glyph per ball
// that landed in it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main()
{
	constexpr int balls = 10;
	constexpr int rows = 4;
	constexpr int holes = 5;
	constexpr int start_hole = 3;

	// The seed is the clock cut to srand's unsigned width; even a failed
	// time() (-1) is a usable seed, so it is not checked.
	std::srand(static_cast<unsigned int>(std::time(nullptr)));

	int final_holes[balls];
	for (int ball = 0; ball < balls; ball++) {
		// hole: the hole below the ball or, between two holes, the lower
		// one; exactly one of aligned and shifted is 1 at every row.
		int hole = start_hole;
		int aligned = 1;
		int shifted = 0;
		for (int row = 0; row < rows; row++) {
			int const coin = std::rand() % 2;
			if (coin == 0) {
				// Half a hole toward hole 1.
				if (aligned == 1) {
					hole--;
					aligned--;
					shifted++;
				} else {
					aligned++;
					shifted--;
				}
			} else if (coin == 1) {
				// Half a hole toward hole 5.
				if (shifted == 1) {
					hole++;
					aligned++;
					shifted--;
				} else {
					aligned--;
					shifted++;
				}
			}
		}
		final_holes[ball] = hole;
	}

	int count = 0;
	for (int h = 0; h < holes; h++) {
		int const number = h + 1;
		for (int ball = 0; ball < balls; ball++) {
			if (final_holes[ball] == number)
				count++;
		}
		std::printf("\nBilles tomb\u00e9es dans le trou %d : ", number);
		for (int glyph = 0; glyph < count; glyph++)
			std::printf("\u2584");
		count = 0;
		std::putchar('\n');
	}
	std::putchar('\n');

	// Buffered output may fail only when it is flushed, so the report is
	// known to be written once the close has succeeded and not before.
	bool const write_failed = std::ferror(stdout) != 0;
	errno = 0;
	bool const close_failed = std::fclose(stdout) != 0;
	if (write_failed || close_failed) {
		if (close_failed && errno != 0)
			std::fprintf(stderr, "Cascadelle : erreur d'\u00e9criture : %s\n",
			    std::strerror(errno));
		else
			std::fputs("Cascadelle : erreur d'\u00e9criture\n", stderr);
		return 1;
	}
	return 0;
}
