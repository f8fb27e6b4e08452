// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The manual pages, in every language: each shows what its program prints
// when run at the second that its command pins, and the message it prints
// when its output cannot be written; and each has the whatis entry that
// man -f and apropos read.

#include "built.hpp"
#include "calls.hpp"
#include "child.hpp"
#include "pages.hpp"
#include "row.hpp"
#include "skip.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Example {
	int line;            // of the command, in the page
	std::string command; // as a reader sees it, without the "$ "
	std::string output;  // the lines shown under it, each with its newline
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
	std::vector<Example> examples;
	bool inside = false;      // between .EX and .EE
	bool has_command = false; // the lines are a command's output
	int number = 0;
	for (std::string const& line : pages::source_lines(path)) {
		number++;
		std::string const where = path + ":" + std::to_string(number);
		if (line == ".EX") {
			inside = true;
			has_command = false;
		} else if (line == ".EE") {
			inside = false;
		} else if (inside) {
			std::string const text = plain(line, where);
			// A command too long for the page goes on after a backslash
			// on a line under the shell's "> ", joined as the shell does.
			bool const continued = has_command && examples.back().output.empty()
			    && examples.back().command.ends_with('\\');
			if (continued != (text.rfind("> ", 0) == 0))
				throw std::runtime_error(where
				    + ": a \"> \" line that does not follow a line ending "
				      "with a backslash, or one missing after it");
			if (continued) {
				examples.back().command.pop_back();
				examples.back().command += text.substr(2);
			} else if (text.rfind("$ ", 0) == 0) {
				examples.push_back({number, text.substr(2), ""});
				has_command = true;
			} else if (text == "$" && has_command) {
				// The prompt after the output, which shows where it ends
				// (man squeezes an empty last line into the space after).
				has_command = false;
			} else if (!has_command) {
				throw std::runtime_error(where + ": an example line that follows no command");
			} else {
				examples.back().output += text + "\n";
			}
		}
	}
	return examples;
}

// What "TZ=UTC faketime -f 'YYYY-MM-DD hh:mm:ss' PROGRAM" pins (-f stops
// the clock there, so that every run reads that second): the stamp as
// faketime reads it, and the second. A plain "PROGRAM" pins nothing;
// anything else is not a command the test knows.
struct Pin {
	std::string stamp;
	long long second;
};

std::optional<Pin> pinned_clock(std::string const& command, std::string const& program)
{
	if (command == program)
		return std::nullopt;
	std::string const pin = "TZ=UTC faketime -f '";
	std::tm when{};
	int end = 0;
	if (command.rfind(pin, 0) != 0
	    || std::sscanf(command.c_str() + pin.size(), "%4d-%2d-%2d %2d:%2d:%2d'%n", &when.tm_year,
	           &when.tm_mon, &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec, &end)
	        != 6
	    || end == 0 || command.substr(pin.size() + static_cast<size_t>(end)) != " " + program)
		throw std::runtime_error("not a run of " + program
		    + " the test knows (the bare name, or TZ=UTC faketime -f 'YYYY-MM-DD hh:mm:ss' " + program
		    + "): " + command);
	std::string const stamp = command.substr(pin.size(), static_cast<size_t>(end) - 1);
	when.tm_year -= 1900;
	when.tm_mon -= 1;
	return Pin{stamp, static_cast<long long>(timegm(&when))};
}

class ManualExample : public child::RowWithParam<child::Page> {};

INSTANTIATE_TEST_SUITE_P(, ManualExample, testing::ValuesIn(child::manual_pages()),
    [](auto const& test) { return std::string(test.param.program) + "_" + test.param.language; });

std::vector<Example> page_examples(std::string const& path)
{
	std::vector<Example> examples = examples_of(path);
	if (examples.empty())
		throw std::runtime_error(path
		    + " shows no example run: a page needs one, between .EX and .EE, its command on a line "
		      "starting \"$ \" and its output on the lines under it");
	return examples;
}

TEST_P(ManualExample, IsTheProgramsOutputAtThePinnedSecond)
{
	std::string const path = GetParam().path;
	std::string const program = GetParam().program;
	for (Example const& example : page_examples(path)) {
		SCOPED_TRACE(path + ":" + std::to_string(example.line) + ": $ " + example.command);
		// A plain command runs at the suite's own pinned second.
		child::Options options;
		if (std::optional<Pin> const pinned = pinned_clock(example.command, program))
			options.clock = pinned->second;
		else if (calls::reads_the_clock(program))
			ADD_FAILURE() << path << " shows a bare run of " << program
			              << ", which prints what its second gives: pin the clock "
			                 "(TZ=UTC faketime -f 'YYYY-MM-DD hh:mm:ss' "
			              << program << ")";
		child::Result const got = child::run(program, options);
		EXPECT_EQ(got.status, "exit 0");
		EXPECT_EQ(example.output, got.out);
	}
}

// The same commands as the reader types them, with faketime itself rather
// than the suite's fakes. The pages promise it only where time_t is 64 bits
// by default: elsewhere the programs read glibc's __time64, which Debian
// 12's libfaketime does not stop.
#if !defined(__TIMESIZE) || __TIMESIZE == 64
// faketime shares its clock with the program through a POSIX named
// semaphore, which glibc makes in /dev/shm. Where none can be made there (a
// chroot's /dev/shm that only root may write, say), faketime stops before
// the program runs, so the row says that instead of failing on its output.
std::string no_named_semaphore_because()
{
	std::string const name = "/bricoles-probe-" + std::to_string(getpid());
	sem_t* const semaphore = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 1);
	if (semaphore == SEM_FAILED) {
		if (errno == EEXIST)
			return "";
		return std::string(
		           "faketime cannot run here: it needs a named semaphore, which glibc makes in "
		           "/dev/shm, and sem_open fails: ")
		    + std::strerror(errno);
	}
	sem_close(semaphore);
	sem_unlink(name.c_str());
	return "";
}

// Only the pages of the programs that read the clock pin it.
std::vector<child::Page> pages_of_clock_readers()
{
	std::vector<child::Page> pages;
	std::ranges::copy_if(child::manual_pages(), std::back_inserter(pages),
	    [](child::Page const& page) { return calls::reads_the_clock(page.program); });
	return pages;
}

class ManualFaketimeExample : public child::RowWithParam<child::Page> {};

INSTANTIATE_TEST_SUITE_P(, ManualFaketimeExample, testing::ValuesIn(pages_of_clock_readers()),
    [](auto const& test) { return std::string(test.param.program) + "_" + test.param.language; });

TEST_P(ManualFaketimeExample, IsWhatFaketimePrints)
{
	if (std::string const reason = child::no_faketime_because(); !reason.empty())
		BRICOLES_SKIP(reason);
	std::string const path = GetParam().path;
	std::string const program = GetParam().program;
	for (Example const& example : page_examples(path)) {
		SCOPED_TRACE(path + ":" + std::to_string(example.line) + ": $ " + example.command);
		std::optional<Pin> const pinned = pinned_clock(example.command, program);
		ASSERT_TRUE(pinned) << path << " shows a bare run of " << program
		                    << ", which reads the clock";
		if (std::string const reason = no_named_semaphore_because(); !reason.empty())
			BRICOLES_SKIP(reason);
		child::Options options;
		options.faketime = pinned->stamp;
		child::Result const got = child::run(program, options);
		// faketime says here why it could not run the program (a
		// semaphore of its own left by one that was killed, say).
		EXPECT_EQ(got.err, "");
		EXPECT_EQ(got.status, "exit 0");
		EXPECT_EQ(example.output, got.out);
	}
}
#endif

// A page's source line as the reader sees its text: the escapes a page
// writes its messages with turned into their characters, fonts dropped.
// Others stay as they are, so that they match nothing.
std::string readable(std::string const& roff)
{
	static std::pair<char const*, char const*> const escapes[] = {{"\\ ", " "}, {"\\(aq", "'"},
	    {"\\(lq", "\u201c"}, {"\\(rq", "\u201d"}, {"\\-", "-"}, {"\\%", ""}, {"\\&", ""}, {"\\fB", ""},
	    {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}, {"\\~", " "}};
	std::string text;
	for (size_t i = 0; i < roff.size(); i++) {
		bool taken = false;
		for (auto const& [escape, replacement] : escapes) {
			if (roff.compare(i, std::strlen(escape), escape) == 0) {
				text += replacement;
				i += std::strlen(escape) - 1;
				taken = true;
				break;
			}
		}
		if (!taken)
			text += roff[i];
	}
	return text;
}

class ManualText : public testing::TestWithParam<child::Page> {};

INSTANTIATE_TEST_SUITE_P(, ManualText, testing::ValuesIn(child::manual_pages()),
    [](auto const& test) { return std::string(test.param.program) + "_" + test.param.language; });
// The skeletons, as pages of the first program: one with a stale message
// fails here before a page is copied from it.
INSTANTIATE_TEST_SUITE_P(Skeleton, ManualText, testing::ValuesIn(built::skeleton_pages),
    [](auto const& test) { return std::string(test.param.program) + "_" + test.param.language; });

// Into a full device, line by line, every write fails and the close has no
// reason to add: the program's first line on standard error is its
// message alone, which its page must show as it is, on one line of the
// source (its blanks unbreakable), in every language.
TEST_P(ManualText, ShowsTheMessageItsProgramPrintsWhenItCannotWrite)
{
	std::string const path = GetParam().path;
	std::string const program = GetParam().program;
	child::Options options;
	options.sink = child::Sink::full_device;
	options.line_buffered = true;
	child::Result const got = child::run(program, options);
	ASSERT_EQ(got.status, "exit 1") << program << " into a full device";
	std::string const message = got.err.substr(0, got.err.find('\n'));
	ASSERT_FALSE(message.empty()) << program << " into a full device printed nothing on standard error";
	bool shown = false;
	for (std::string const& line : pages::source_lines(path))
		shown = shown || readable(line).find(message) != std::string::npos;
	EXPECT_TRUE(shown) << path << " does not show the message \"" << message << "\", the first line "
	                   << program << " prints on standard error into a full device (on one line of the "
	                   << "page, its blanks written \\ ): a page that documents another message is stale";
}

// man -f, apropos and lintian read a page's whatis entry from its NAME
// section (NOM in French) as man-db's lexgrog does: "<program> - <what it
// does>". mandoc and groff render a page without one silently.
TEST_P(ManualText, HasAWhatisEntryNamingItsProgram)
{
	std::string const path = GetParam().path;
	std::string const program = GetParam().program;
	std::optional<child::ToolResult> const ran = child::run_tool({"lexgrog", path});
	if (!ran)
		BRICOLES_SKIP("lexgrog is not installed (Debian's man-db)");
	EXPECT_EQ(ran->status, 0) << "lexgrog " << path << ": " << ran->output;
	EXPECT_NE(ran->output.find(": \"" + program + " - "), std::string::npos)
	    << path << ": no whatis entry \"" << program << " - ...\" in its NAME section (lexgrog "
	    << "says: " << ran->output << ")";
}

} // namespace
