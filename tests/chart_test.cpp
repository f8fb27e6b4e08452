// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The random bar chart: one line per draw, as many glyphs as the draw's
// remainder on division by 21.

#include "child.hpp"
#include "random_cases.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char program[] = "Barrasol";
constexpr int bars = 20;

std::string chart(std::vector<int> const& lengths)
{
	std::string text;
	for (int const length : lengths)
		text += random_cases::bar(length) + "\n";
	return text;
}

std::vector<int> lengths_for_seed(unsigned int seed)
{
	std::srand(seed);
	std::vector<int> lengths;
	for (int i = 0; i < bars; i++)
		lengths.push_back(std::rand() % 21);
	return lengths;
}

class ChartClock : public child::RowWithParam<random_cases::ClockCase> {};

INSTANTIATE_TEST_SUITE_P(, ChartClock, testing::ValuesIn(random_cases::clock_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(ChartClock, GivesThePlatformGeneratorsChart)
{
	random_cases::ClockCase const& clock = GetParam();
	std::vector<int> const lengths = lengths_for_seed(clock.seed);
	ASSERT_NE(lengths, lengths_for_seed(clock.mistaken)) << "this clock cannot tell a wrong cut";

	child::Options options;
	options.clock = clock.clock;
	child::Result const got = child::run(program, options);
	EXPECT_EQ(got.out, chart(lengths));
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, bars);
}

// Twenty scripted draws, each with the length its line must have.
struct DrawCase {
	char const* name;
	std::vector<std::pair<int, int>> draws;
};

void PrintTo(DrawCase const& draws, std::ostream* out)
{
	*out << draws.name;
}

DrawCase const draw_cases[] = {
    {"EveryRemainderOnce",
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11},
            {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19}}},
    // A rescaled draw would make the largest values the longest bars.
    {"RemaindersOfLargerDraws",
        {{20, 20}, {21, 0}, {41, 20}, {42, 0}, {2147483647, 1}, {2147483646, 0}, {2147483645, 20}, {22, 1},
            {1000, 13}, {1000000000, 13}, {62, 20}, {63, 0}, {84, 0}, {104, 20}, {0, 0}, {21, 0}, {20, 20},
            {43, 1}, {1073741823, 0}, {440, 20}}},
    {"AllEmpty",
        {{0, 0}, {21, 0}, {42, 0}, {63, 0}, {84, 0}, {105, 0}, {126, 0}, {147, 0}, {168, 0}, {189, 0},
            {210, 0}, {231, 0}, {252, 0}, {273, 0}, {294, 0}, {315, 0}, {336, 0}, {357, 0}, {378, 0},
            {399, 0}}},
    {"AllFull",
        {{20, 20}, {41, 20}, {62, 20}, {83, 20}, {104, 20}, {125, 20}, {146, 20}, {167, 20}, {188, 20},
            {209, 20}, {230, 20}, {251, 20}, {272, 20}, {293, 20}, {314, 20}, {335, 20}, {356, 20}, {377, 20},
            {398, 20}, {2147483645, 20}}},
};

class ChartDraws : public child::RowWithParam<DrawCase> {};

INSTANTIATE_TEST_SUITE_P(, ChartDraws, testing::ValuesIn(draw_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(ChartDraws, DrawLinesOfTheirRemainder)
{
	std::vector<int> draws;
	std::vector<int> lengths;
	for (auto const& [draw, length] : GetParam().draws) {
		draws.push_back(draw);
		lengths.push_back(length);
	}
	ASSERT_EQ(draws.size(), static_cast<size_t>(bars));

	child::Options options;
	options.draws = draws;
	child::Result const got = child::run(program, options);
	EXPECT_EQ(got.out, chart(lengths));
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, bars);
}

} // namespace
