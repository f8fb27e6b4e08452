// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the tests of the programs share: the clocks they are run at, the bar
// the two random ones draw, and the runs that check that the clock is no
// more than their seed.
#pragma once

#include "child.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace random_cases {

// Pinned clocks and the seed each must give srand(): the clock cut to the
// seed's unsigned 32-bit width. The mistaken seed is what a wrong cut would
// give; each program's tests check that their case tells the two apart.
struct ClockCase {
	char const* name;
	long long clock;
	unsigned int seed;
	unsigned int mistaken;
};

inline constexpr ClockCase clock_cases[] = {
    {"Today", child::pinned_second, static_cast<unsigned int>(child::pinned_second),
        static_cast<unsigned int>(child::pinned_second) + 1},
    {"Epoch", 0, 0u, 2u},
    {"PastInt32", 2147483648LL, 2147483648u, 2147483647u},
    {"PastUint32", 4294967296LL + 7, 7u, 4294967295u},
    {"MinusOne", -1, 4294967295u, 0u},
};

inline void PrintTo(ClockCase const& clock, std::ostream* out)
{
	*out << "clock " << clock.clock;
}

// A bar of n glyphs (U+2584, as its UTF-8 bytes).
inline std::string bar(int n)
{
	std::string glyphs;
	for (int i = 0; i < n; i++)
		glyphs += "\xE2\x96\x84";
	return glyphs;
}

// The clock as a date, and the number, for a message.
inline std::string utc(long long clock)
{
	time_t const seconds = static_cast<time_t>(clock);
	struct tm fields = {};
	char text[64] = "an unknown date";
	if (gmtime_r(&seconds, &fields) != nullptr)
		std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC, %A", &fields);
	return std::string(text) + " (" + std::to_string(clock) + ")";
}

// The clocks a sweep runs a program at, in parts that run as rows of their
// own, each well within a row's time under an emulator. Between them: every
// second of a minute, every hour of a day, every day of a leap year (and so
// every weekday), the last and first seconds of every year from 1970 to
// 2107, the edges of a seed's 31 and 32 bits, and clocks before 1970 down
// to a failed time()'s -1.
struct ClockSweep {
	char const* name;
	std::vector<long long> (*all)();
	int part = 1; // of as many, cut evenly
	int parts = 1;

	std::vector<long long> clocks() const
	{
		std::vector<long long> const every = all();
		size_t const n = every.size();
		return {every.begin()
		        + static_cast<std::ptrdiff_t>(
		            n * static_cast<size_t>(part - 1) / static_cast<size_t>(parts)),
		    every.begin()
		        + static_cast<std::ptrdiff_t>(
		            n * static_cast<size_t>(part) / static_cast<size_t>(parts))};
	}
	std::string label() const
	{
		return std::string(name)
		    + (parts > 1 ? "Part" + std::to_string(part) + "Of" + std::to_string(parts) : "");
	}
};

inline constexpr long long day = 86400;

inline std::vector<long long> every_second_of_a_minute()
{
	std::vector<long long> clocks;
	for (long long second = 0; second < 60; second++)
		clocks.push_back(child::pinned_second + second);
	return clocks;
}

inline std::vector<long long> every_hour_of_a_day()
{
	std::vector<long long> clocks;
	long long const midnight = child::pinned_second - child::pinned_second % day;
	for (long long hour = 0; hour < 24; hour++)
		clocks.push_back(midnight + hour * 3600 + 17 * 60 + 29);
	return clocks;
}

inline std::vector<long long> every_day_of_a_leap_year()
{
	std::vector<long long> clocks;
	long long const leap_year = 1704067200; // 2024-01-01 00:00:00 UTC
	for (long long date = 0; date < 366; date++)
		clocks.push_back(leap_year + date * day + 36000);
	return clocks;
}

inline std::vector<long long> every_new_year()
{
	std::vector<long long> clocks;
	long long new_year = 0;
	for (int year = 1970; year <= 2107; year++) {
		clocks.insert(clocks.end(), {new_year - 1, new_year});
		bool const leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
		new_year += (leap ? 366 : 365) * day;
	}
	return clocks;
}

inline std::vector<long long> the_edges()
{
	return {INT32_MAX, INT32_MAX + 1LL, UINT32_MAX, UINT32_MAX + 1LL, -1, -2, -day, INT32_MIN,
	    INT32_MIN - 1LL, -(UINT32_MAX + 1LL)};
}

inline ClockSweep const clock_sweeps[] = {
    {"EverySecondOfAMinute", every_second_of_a_minute},
    {"EveryHourOfADay", every_hour_of_a_day},
    {"EveryDayOfALeapYear", every_day_of_a_leap_year, 1, 4},
    {"EveryDayOfALeapYear", every_day_of_a_leap_year, 2, 4},
    {"EveryDayOfALeapYear", every_day_of_a_leap_year, 3, 4},
    {"EveryDayOfALeapYear", every_day_of_a_leap_year, 4, 4},
    {"EveryNewYear", every_new_year, 1, 3},
    {"EveryNewYear", every_new_year, 2, 3},
    {"EveryNewYear", every_new_year, 3, 3},
    {"TheEdges", the_edges},
};

inline void PrintTo(ClockSweep const& sweep, std::ostream* out)
{
	*out << sweep.label();
}

// Where the output is a function of the draws alone, the clock being only
// their seed: at every clock of the sweep, these draws give the expected
// bytes, with one srand() of the clock cut to 32 bits and one rand() per
// draw. Fails at the first clock that differs, naming it.
inline void expect_the_same_at_every_clock(char const* program, ClockSweep const& sweep,
    std::vector<int> const& draws, std::string const& expected)
{
	std::vector<long long> const clocks = sweep.clocks();
	std::vector<child::Options> runs(clocks.size());
	for (size_t i = 0; i < clocks.size(); i++) {
		runs[i].clock = clocks[i];
		runs[i].draws = draws;
	}
	std::vector<child::Result> const results = child::run_each(program, runs);
	for (size_t i = 0; i < clocks.size(); i++) {
		long long const clock = clocks[i];
		child::Result const& got = results[i];
		long long const seed = static_cast<unsigned int>(clock);
		if (got.out != expected || got.err != "" || got.status != "exit 0"
		    || got.draws != static_cast<int>(draws.size()) || got.seedings != 1 || got.seed != seed) {
			SCOPED_TRACE("at " + utc(clock));
			EXPECT_EQ(got.out, expected);
			EXPECT_EQ(got.err, "");
			EXPECT_EQ(got.status, "exit 0");
			EXPECT_EQ(got.draws, static_cast<int>(draws.size()));
			EXPECT_EQ(got.seedings, 1);
			EXPECT_EQ(got.seed, seed);
			return;
		}
	}
	testing::Test::RecordProperty("clocks", static_cast<int>(clocks.size()));
	std::cout << program << ": the same bytes at " << clocks.size() << " clocks, " << sweep.label()
	          << "\n";
}

// Another value with the same remainder on division by the modulus: the
// nth of a cycle through small and large ones, up to the largest that
// rand() can give.
inline int same_remainder(int remainder, int modulus, int n)
{
	int const largest = (RAND_MAX - remainder) / modulus;
	int const multiples[] = {0, 1, largest, 2, 47, largest - 1, 1000, 3, largest / 2, 100000};
	return remainder + modulus * multiples[static_cast<size_t>(n) % std::size(multiples)];
}

// Says how many runs a row that covers a domain made.
inline void record_runs(char const* program, char const* what, int runs)
{
	testing::Test::RecordProperty("sequences", runs);
	std::cout << program << ": " << what << " in " << runs << " sequences of draws\n";
}

// How a user runs a program: nothing preloaded, the real clock, and the
// runner's environment or none at all. A program that behaved only under
// the suite would differ here.
struct PlainCase {
	char const* name;
	bool runner_environment;
};

inline constexpr PlainCase plain_cases[] = {
    {"RunnersEnvironment", true},
    {"EmptyEnvironment", false},
};

inline void PrintTo(PlainCase const& plain, std::ostream* out)
{
	*out << plain.name;
}

// A plain run and the second it ran in, read before and after it: run
// again where the second changed meanwhile.
struct PlainRun {
	child::Result result;
	long long second;
};

inline PlainRun run_plainly(char const* program, PlainCase const& plain)
{
	child::Options options;
	options.no_fakes = true;
	options.runner_environment = plain.runner_environment;
	int const attempts = 10;
	for (int attempt = 0; attempt < attempts; attempt++) {
		long long const before = std::time(nullptr);
		child::Result result = child::run(program, options);
		if (std::time(nullptr) == before)
			return {std::move(result), before};
	}
	throw std::runtime_error("the second changed during each of " + std::to_string(attempts) + " runs");
}

} // namespace random_cases
