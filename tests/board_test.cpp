// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The ball-drop board: where the balls land and the report it prints.

#include "child.hpp"
#include "random_cases.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char program[] = "Cascadelle";
constexpr int balls = 10;
constexpr int draws_per_ball = 4;

using Counts = std::array<int, 5>;

std::string report(Counts const& counts)
{
	std::string text;
	for (size_t hole = 0; hole < counts.size(); hole++) {
		text += "\nBilles tomb\u00e9es dans le trou " + std::to_string(hole + 1) + " : ";
		text += random_cases::bar(counts[hole]) + "\n";
	}
	return text + "\n";
}

// A ball lands in hole 1 plus the number of odd draws among its four.
Counts counts_for_seed(unsigned int seed)
{
	std::srand(seed);
	Counts counts{};
	for (int ball = 0; ball < balls; ball++) {
		int odd = 0;
		for (int row = 0; row < draws_per_ball; row++)
			odd += std::rand() % 2 == 1 ? 1 : 0;
		counts[static_cast<size_t>(odd)]++;
	}
	return counts;
}

#define GLYPH "\xE2\x96\x84"
#define LABEL(n) "\nBilles tomb\u00e9es dans le trou " #n " : "

class Board : public child::Row<> {};

TEST_F(Board, PrintsTheWorkedExampleByteForByte)
{
	// Holes 3, 2, 4, 3, 3, 1, 4, 3, 2, 3, each from four draws whose odd
	// ones are one fewer than the hole's number, in varied places.
	std::vector<int> const draws{
	    1, 2, 3, 4,     // 3
	    0, 9, 0, 0,     // 2
	    5, 7, 6, 1,     // 4
	    8, 8, 11, 13,   // 3
	    15, 10, 10, 17, // 3
	    2, 4, 6, 8,     // 1
	    1, 1, 1, 0,     // 4
	    0, 19, 21, 0,   // 3
	    0, 0, 0, 23,    // 2
	    25, 0, 0, 27,   // 3
	};
	child::Options options;
	options.draws = draws;
	child::Result const got = child::run(program, options);

	// One line of the report a line.
	// clang-format off
	std::string const expected =
	    LABEL(1) GLYPH "\n"
	    LABEL(2) GLYPH GLYPH "\n"
	    LABEL(3) GLYPH GLYPH GLYPH GLYPH GLYPH "\n"
	    LABEL(4) GLYPH GLYPH "\n"
	    LABEL(5) "\n"
	    "\n";
	// clang-format on
	EXPECT_EQ(expected.size(), 206u);
	EXPECT_EQ(got.out, expected);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, balls * draws_per_ball);
}

class BoardClock : public child::RowWithParam<random_cases::ClockCase> {};

INSTANTIATE_TEST_SUITE_P(, BoardClock, testing::ValuesIn(random_cases::clock_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(BoardClock, GivesThePlatformGeneratorsReport)
{
	random_cases::ClockCase const& clock = GetParam();
	Counts const counts = counts_for_seed(clock.seed);
	ASSERT_NE(counts, counts_for_seed(clock.mistaken)) << "this clock cannot tell a wrong cut";

	child::Options options;
	options.clock = clock.clock;
	child::Result const got = child::run(program, options);
	EXPECT_EQ(got.out, report(counts));
	EXPECT_EQ(got.out.size(), 206u);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, balls * draws_per_ball);
}

// Every ball draws the same four values: a pattern of which rows are odd.
// Odd draws are small and even ones large, so a coin read from the size of
// the draw rather than its parity lands elsewhere.
class BoardParity : public child::RowWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(, BoardParity, testing::Range(0, 16), [](auto const& test) {
	std::string name;
	for (int row = 0; row < draws_per_ball; row++)
		name += (test.param >> row & 1) != 0 ? "Odd" : "Even";
	return name;
});

TEST_P(BoardParity, LandsEveryBallInOnePlusItsOddDraws)
{
	int const pattern = GetParam();
	int constexpr small_odd[draws_per_ball] = {1, 3, 5, 7};
	int constexpr large_even[draws_per_ball] = {2147483646, 2147483644, 2147483600, 1000000000};
	std::vector<int> one_ball;
	int odd = 0;
	for (int row = 0; row < draws_per_ball; row++) {
		bool const is_odd = (pattern >> row & 1) != 0;
		one_ball.push_back(is_odd ? small_odd[row] : large_even[row]);
		odd += is_odd ? 1 : 0;
	}
	std::vector<int> draws;
	for (int ball = 0; ball < balls; ball++)
		draws.insert(draws.end(), one_ball.begin(), one_ball.end());
	Counts counts{};
	counts[static_cast<size_t>(odd)] = balls;

	child::Options options;
	options.draws = draws;
	child::Result const got = child::run(program, options);
	EXPECT_EQ(got.out, report(counts));
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, balls * draws_per_ball);
}

} // namespace
