// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The random bar chart: one line per draw, as many glyphs as the draw's
// remainder on division by 21.

#include "child.hpp"
#include "random_cases.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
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

// A line of each draw's remainder on division by 21, in glyphs.
std::vector<int> lengths_of(std::vector<int> const& draws)
{
	std::vector<int> lengths;
	for (int const draw : draws)
		lengths.push_back(draw % 21);
	return lengths;
}

std::string chart_of_draws(std::vector<int> const& draws)
{
	return chart(lengths_of(draws));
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
	EXPECT_EQ(got.seedings, 1);
	EXPECT_EQ(got.seed, clock.seed);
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
	EXPECT_EQ(got.seedings, 1);
}

class ChartSweep : public child::RowWithParam<random_cases::ClockSweep> {};

INSTANTIATE_TEST_SUITE_P(, ChartSweep, testing::ValuesIn(random_cases::clock_sweeps),
    [](auto const& test) { return test.param.label(); });

TEST_P(ChartSweep, IsTheSameAtEveryClock)
{
	std::vector<int> draws;
	for (int i = 0; i < bars; i++)
		draws.push_back(random_cases::same_remainder((i * 8) % 21, 21, i));
	random_cases::expect_the_same_at_every_clock(program, GetParam(), draws, chart_of_draws(draws));
}

// Lengths in the order of a de Bruijn sequence: each of the 21 * 21 pairs
// of lengths once, as two adjacent elements, the first element repeated at
// the end to close the cycle.
std::vector<int> every_pair_of_lengths()
{
	int const n = 21;
	std::vector<int> sequence;
	std::vector<int> word(2 + 1, 0);
	// Lyndon words of length dividing 2, in order, concatenated.
	auto const generate = [&](auto const& self, int t, int p) -> void {
		if (t > 2) {
			if (2 % p == 0)
				sequence.insert(sequence.end(), word.begin() + 1, word.begin() + p + 1);
			return;
		}
		word[static_cast<size_t>(t)] = word[static_cast<size_t>(t - p)];
		self(self, t + 1, p);
		for (int j = word[static_cast<size_t>(t - p)] + 1; j < n; j++) {
			word[static_cast<size_t>(t)] = j;
			self(self, t + 1, t);
		}
	};
	generate(generate, 1, 1);
	sequence.push_back(sequence.front());
	return sequence;
}

// Charts that between them hold every length on every line, and every pair
// of lengths on adjacent lines, each length drawn as values small and large
// that leave it as their remainder.
struct CoverCase {
	char const* name;
	std::vector<std::vector<int>> (*charts)();
	// What the charts must hold between them, told apart by this key, and
	// how many there are.
	std::vector<std::pair<int, int>> (*items)(std::vector<int> const& lengths);
	size_t domain;
};

void PrintTo(CoverCase const& cover, std::ostream* out)
{
	*out << cover.name;
}

std::vector<std::vector<int>> every_length_on_every_line()
{
	std::vector<std::vector<int>> charts;
	for (int length = 0; length < 21; length++) {
		std::vector<int> draws;
		for (int i = 0; i < bars; i++)
			draws.push_back(random_cases::same_remainder(length, 21, i + length));
		charts.push_back(draws);
	}
	return charts;
}

// Consecutive charts share a line, so that no pair is cut between two.
std::vector<std::vector<int>> every_pair_on_adjacent_lines()
{
	std::vector<int> const lengths = every_pair_of_lengths();
	std::vector<std::vector<int>> charts;
	for (size_t start = 0; start + 1 < lengths.size(); start += bars - 1) {
		std::vector<int> draws;
		for (size_t i = start; draws.size() < static_cast<size_t>(bars); i++)
			draws.push_back(random_cases::same_remainder(lengths[i % lengths.size()], 21,
			    static_cast<int>(i)));
		charts.push_back(draws);
	}
	return charts;
}

std::vector<std::pair<int, int>> lines_and_lengths(std::vector<int> const& lengths)
{
	std::vector<std::pair<int, int>> items;
	for (size_t i = 0; i < lengths.size(); i++)
		items.emplace_back(static_cast<int>(i), lengths[i]);
	return items;
}

std::vector<std::pair<int, int>> adjacent_pairs(std::vector<int> const& lengths)
{
	std::vector<std::pair<int, int>> items;
	for (size_t i = 0; i + 1 < lengths.size(); i++)
		items.emplace_back(lengths[i], lengths[i + 1]);
	return items;
}

CoverCase const cover_cases[] = {
    {"EveryLengthOnEveryLine", every_length_on_every_line, lines_and_lengths, bars * 21},
    {"EveryPairOnAdjacentLines", every_pair_on_adjacent_lines, adjacent_pairs, 21 * 21},
};

class ChartCover : public child::RowWithParam<CoverCase> {};

INSTANTIATE_TEST_SUITE_P(, ChartCover, testing::ValuesIn(cover_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(ChartCover, DrawsLinesOfTheirRemainder)
{
	CoverCase const& cover = GetParam();
	std::vector<std::vector<int>> const charts = cover.charts();
	std::set<std::pair<int, int>> covered;
	for (std::vector<int> const& draws : charts) {
		ASSERT_EQ(draws.size(), static_cast<size_t>(bars));
		for (auto const& item : cover.items(lengths_of(draws)))
			covered.insert(item);
	}
	ASSERT_EQ(covered.size(), cover.domain) << "the charts leave out part of what they cover";

	for (size_t i = 0; i < charts.size(); i++) {
		child::Options options;
		options.draws = charts[i];
		child::Result const got = child::run(program, options);
		std::string const expected = chart_of_draws(charts[i]);
		if (got.out != expected || got.status != "exit 0" || got.draws != bars || got.seedings != 1) {
			SCOPED_TRACE("chart " + std::to_string(i) + " of " + std::to_string(charts.size())
			    + ", draws " + testing::PrintToString(charts[i]));
			EXPECT_EQ(got.out, expected);
			EXPECT_EQ(got.status, "exit 0");
			EXPECT_EQ(got.draws, bars);
			EXPECT_EQ(got.seedings, 1);
			return;
		}
	}
	random_cases::record_runs(program, GetParam().name, static_cast<int>(charts.size()));
}

// As a user runs it, it prints the platform generator's chart for the
// second it runs in.
class ChartPlainRun : public child::RowWithParam<random_cases::PlainCase> {};

INSTANTIATE_TEST_SUITE_P(, ChartPlainRun, testing::ValuesIn(random_cases::plain_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(ChartPlainRun, GivesThePlatformGeneratorsChart)
{
	auto const [got, second] = random_cases::run_plainly(program, GetParam());
	SCOPED_TRACE("run at " + random_cases::utc(second));
	EXPECT_EQ(got.out, chart(lengths_for_seed(static_cast<unsigned int>(second))));
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

} // namespace
