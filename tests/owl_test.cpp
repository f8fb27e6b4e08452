// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The owl: always the same 24 bytes, whatever the clock says.

#include "child.hpp"
#include "random_cases.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

unsigned char const owl[] = {
    0x20, 0x20, 0x28, 0x6F, 0x2C, 0x6F, 0x29, 0x0A, // "  (o,o)"
    0x20, 0x20, 0x28, 0x5F, 0x5F, 0x28, 0x5C, 0x0A, // "  (__(" and a backslash
    0x20, 0x20, 0x2D, 0x22, 0x2D, 0x22, 0x2D, 0x0A, // "  -", quote, "-", quote, "-"
};
std::string const expected(reinterpret_cast<char const*>(owl), sizeof owl);

class Owl : public child::RowWithParam<random_cases::ClockCase> {};

INSTANTIATE_TEST_SUITE_P(, Owl, testing::ValuesIn(random_cases::clock_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(Owl, IsTheSame24BytesAndDrawsNothing)
{
	child::Options options;
	options.clock = GetParam().clock;
	options.draws = std::vector<int>{}; // any draw would end the run
	child::Result const got = child::run("rivoda", options);
	EXPECT_EQ(got.out, expected);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_EQ(got.draws, 0);
	EXPECT_EQ(got.seedings, 0);
}

// As a user runs it too.
class OwlPlainRun : public child::RowWithParam<random_cases::PlainCase> {};

INSTANTIATE_TEST_SUITE_P(, OwlPlainRun, testing::ValuesIn(random_cases::plain_cases),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(OwlPlainRun, IsTheSame24Bytes)
{
	child::Result const got = random_cases::run_plainly("rivoda", GetParam()).result;
	EXPECT_EQ(got.out, expected);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

} // namespace
