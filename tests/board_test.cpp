// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The ball-drop board: where the balls land and the report it prints.

#include "child.hpp"
#include "random_cases.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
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

// The report the draws give: each ball, four draws in turn, lands in
// hole 1 plus the number of odd ones among them.
Counts counts_of_draws(std::vector<int> const& draws)
{
	Counts counts{};
	for (size_t ball = 0; ball < static_cast<size_t>(balls); ball++) {
		int odd = 0;
		for (size_t row = 0; row < static_cast<size_t>(draws_per_ball); row++)
			odd += draws[ball * draws_per_ball + row] % 2 == 1 ? 1 : 0;
		counts[static_cast<size_t>(odd)]++;
	}
	return counts;
}

// Holes 3, 2, 4, 3, 3, 1, 4, 3, 2, 3, each from four draws whose odd ones
// are one fewer than the hole's number, in varied places.
std::vector<int> const worked_example{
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

#define GLYPH "\xE2\x96\x84"
#define LABEL(n) "\nBilles tomb\u00e9es dans le trou " #n " : "

class Board : public child::Row<> {};

TEST_F(Board, PrintsTheWorkedExampleByteForByte)
{
	child::Options options;
	options.draws = worked_example;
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
	EXPECT_EQ(got.seedings, 1);
}

class BoardSweep : public child::RowWithParam<random_cases::ClockSweep> {};

INSTANTIATE_TEST_SUITE_P(, BoardSweep, testing::ValuesIn(random_cases::clock_sweeps),
    [](auto const& test) { return test.param.label(); });

TEST_P(BoardSweep, IsTheSameAtEveryClock)
{
	random_cases::expect_the_same_at_every_clock(program, GetParam(), worked_example,
	    report(counts_of_draws(worked_example)));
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
	EXPECT_EQ(got.seedings, 1);
	EXPECT_EQ(got.seed, clock.seed);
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
	EXPECT_EQ(got.seedings, 1);
}

// A ball's path: bit r is the coin of row r. Its coins are drawn as values
// small and large of their parity.
using Paths = std::array<int, balls>;

std::vector<int> draws_of(Paths const& paths)
{
	std::vector<int> draws;
	for (size_t ball = 0; ball < paths.size(); ball++) {
		for (int row = 0; row < draws_per_ball; row++)
			draws.push_back(random_cases::same_remainder(paths[ball] >> row & 1, 2,
			    static_cast<int>(ball) * draws_per_ball + row));
	}
	return draws;
}

// Boards that between them send every ball down every path, or put every
// count of balls, 0 to 10, in every hole.
struct CoverCase {
	char const* name;
	std::vector<Paths> (*boards)();
	// What the boards must hold between them, and how many there are.
	std::vector<std::pair<int, int>> (*items)(Paths const& paths);
	size_t domain;
};

void PrintTo(CoverCase const& cover, std::ostream* out)
{
	*out << cover.name;
}

constexpr int paths = 1 << draws_per_ball;

std::vector<Paths> every_path_for_every_ball()
{
	std::vector<Paths> boards;
	for (int shift = 0; shift < paths; shift++) {
		Paths board{};
		for (int ball = 0; ball < balls; ball++)
			board[static_cast<size_t>(ball)] = (shift + ball * 5) % paths;
		boards.push_back(board);
	}
	return boards;
}

std::vector<std::pair<int, int>> balls_and_paths(Paths const& board)
{
	std::vector<std::pair<int, int>> items;
	for (size_t ball = 0; ball < board.size(); ball++)
		items.emplace_back(static_cast<int>(ball), board[ball]);
	return items;
}

// Two holes at a time share the balls, k in one and the rest in the
// other, each ball down one of the paths that lead there.
std::vector<Paths> every_count_in_every_hole()
{
	std::vector<int> to_hole[5];
	for (int path = 0; path < paths; path++)
		to_hole[std::popcount(static_cast<unsigned int>(path))].push_back(path);
	std::vector<Paths> boards;
	for (auto const& [first, second] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{4, 0}}) {
		for (int k = 0; k <= balls; k++) {
			Paths board{};
			for (int ball = 0; ball < balls; ball++) {
				std::vector<int> const& ways = to_hole[ball < k ? first : second];
				board[static_cast<size_t>(ball)]
				    = ways[static_cast<size_t>(ball + k) % ways.size()];
			}
			boards.push_back(board);
		}
	}
	return boards;
}

std::vector<std::pair<int, int>> holes_and_counts(Paths const& board)
{
	Counts const counts = counts_of_draws(draws_of(board));
	std::vector<std::pair<int, int>> items;
	for (size_t hole = 0; hole < counts.size(); hole++)
		items.emplace_back(static_cast<int>(hole), counts[hole]);
	return items;
}

CoverCase const cover_cases[] = {
    {"EveryPathForEveryBall", every_path_for_every_ball, balls_and_paths, balls* paths},
    {"EveryCountInEveryHole", every_count_in_every_hole, holes_and_counts, 5 * (balls + 1)},
};

class BoardCover : public child::RowWithParam<CoverCase> {};

INSTANTIATE_TEST_SUITE_P(, BoardCover, testing::ValuesIn(cover_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(BoardCover, LandsEveryBallInOnePlusItsOddDraws)
{
	CoverCase const& cover = GetParam();
	std::vector<Paths> const boards = cover.boards();
	std::set<std::pair<int, int>> covered;
	for (Paths const& board : boards) {
		for (auto const& item : cover.items(board))
			covered.insert(item);
	}
	ASSERT_EQ(covered.size(), cover.domain) << "the boards leave out part of what they cover";

	for (size_t i = 0; i < boards.size(); i++) {
		std::vector<int> const draws = draws_of(boards[i]);
		child::Options options;
		options.draws = draws;
		child::Result const got = child::run(program, options);
		std::string const expected = report(counts_of_draws(draws));
		if (got.out != expected || got.status != "exit 0" || got.draws != balls * draws_per_ball
		    || got.seedings != 1) {
			SCOPED_TRACE("board " + std::to_string(i) + " of " + std::to_string(boards.size())
			    + ", draws " + testing::PrintToString(draws));
			EXPECT_EQ(got.out, expected);
			EXPECT_EQ(got.status, "exit 0");
			EXPECT_EQ(got.draws, balls * draws_per_ball);
			EXPECT_EQ(got.seedings, 1);
			return;
		}
	}
	random_cases::record_runs(program, cover.name, static_cast<int>(boards.size()));
}

// As a user runs it, it prints the platform generator's report for the
// second it runs in.
class BoardPlainRun : public child::RowWithParam<random_cases::PlainCase> {};

INSTANTIATE_TEST_SUITE_P(, BoardPlainRun, testing::ValuesIn(random_cases::plain_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(BoardPlainRun, GivesThePlatformGeneratorsReport)
{
	auto const [got, second] = random_cases::run_plainly(program, GetParam());
	SCOPED_TRACE("run at " + random_cases::utc(second));
	EXPECT_EQ(got.out, report(counts_for_seed(static_cast<unsigned int>(second))));
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

} // namespace
