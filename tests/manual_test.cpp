// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The manual pages' examples, in every language: each shows what its
// program prints when run at the second that its command pins.

#include "child.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Example {
	int line;                 // of the command, in the page
	std::string command;      // as a reader sees it, without the "$ "
	std::string output;       // the lines shown under it, each with its newline
};

// The few roff escapes that the examples use, turned into what the reader
// sees; any other is an error, so that the test never guesses.
std::string plain(std::string const& roff, std::string const& where)
{
	std::string text;
	for (size_t i = 0; i < roff.size(); i++) {
		if (roff[i] != '\\') {
			text += roff[i];
			continue;
		}
		std::string const rest = roff.substr(i + 1);
		auto const take = [&](char const* escape, char const* replacement) {
			std::string const e(escape);
			if (rest.compare(0, e.size(), e) != 0)
				return false;
			text += replacement;
			i += e.size();
			return true;
		};
		if (!(take("-", "-") || take("(rs", "\\") || take("e", "\\") || take("(aq", "'")
		        || take("&", "") || take("fB", "") || take("fI", "") || take("fR", "")
		        || take("fP", "")))
			throw std::runtime_error(where + ": an escape the test does not read: \\" + rest);
	}
	return text;
}

std::vector<Example> examples_of(std::string const& path)
{
	std::ifstream in(path);
	if (!in)
		throw std::runtime_error(path + ": cannot be read");
	std::vector<Example> examples;
	bool inside = false;     // between .EX and .EE
	bool has_command = false; // the block has shown its first command
	std::string line;
	for (int number = 1; std::getline(in, line); number++) {
		std::string const where = path + ":" + std::to_string(number);
		if (line == ".EX") {
			inside = true;
			has_command = false;
		} else if (line == ".EE") {
			inside = false;
		} else if (inside) {
			std::string const text = plain(line, where);
			if (text.rfind("$ ", 0) == 0) {
				examples.push_back({number, text.substr(2), ""});
				has_command = true;
			} else if (!has_command) {
				throw std::runtime_error(where + ": an example that does not start with a command");
			} else {
				examples.back().output += text + "\n";
			}
		}
	}
	return examples;
}

// The second pinned by "TZ=UTC faketime 'YYYY-MM-DD hh:mm:ss' PROGRAM", or
// none for a plain "PROGRAM"; anything else is not a command the test knows.
std::optional<long long> pinned_clock(std::string const& command, std::string const& program)
{
	if (command == program)
		return std::nullopt;
	std::string const pin = "TZ=UTC faketime '";
	std::tm when{};
	int end = 0;
	if (command.rfind(pin, 0) != 0
	    || std::sscanf(command.c_str() + pin.size(), "%4d-%2d-%2d %2d:%2d:%2d'%n", &when.tm_year,
	           &when.tm_mon, &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &end) != 6
	    || end == 0 || command.substr(pin.size() + static_cast<size_t>(end)) != " " + program)
		throw std::runtime_error("not a run of " + program + " the test knows: " + command);
	when.tm_year -= 1900;
	when.tm_mon -= 1;
	return static_cast<long long>(timegm(&when));
}

class ManualExample : public testing::TestWithParam<char const*> {};

INSTANTIATE_TEST_SUITE_P(, ManualExample, testing::ValuesIn(child::manual_pages()),
    [](auto const& test) {
	    std::filesystem::path const page(test.param);
	    std::string const dir = page.parent_path().filename();
	    return page.stem().string() + "_" + (dir == "man" ? "en" : dir);
    });

TEST_P(ManualExample, IsTheProgramsOutputAtThePinnedSecond)
{
	std::string const path = GetParam();
	std::string const program = std::filesystem::path(path).stem();
	std::vector<Example> const examples = examples_of(path);
	ASSERT_FALSE(examples.empty()) << path << " shows no example run";
	for (Example const& example : examples) {
		SCOPED_TRACE(path + ":" + std::to_string(example.line) + ": $ " + example.command);
		child::Options options;
		options.clock = pinned_clock(example.command, program);
		child::Result const got = child::run(program, options);
		EXPECT_EQ(got.status, "exit 0");
		EXPECT_EQ(example.output, got.out);
	}
}

} // namespace
