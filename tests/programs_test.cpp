// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What every program owes its caller, whatever it prints: honest exit status
// when its output cannot be written, deaf to arguments and environment, and
// an executable built the way a distribution would ship it.

#include "child.hpp"
#include "elf.hpp"
#include "fake_time_rand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using child::Program;
using child::Sink;

// What follows the program's name in its message when it cannot write.
std::string const write_error = " : erreur d'\u00e9criture";

std::string program_name(testing::TestParamInfo<Program> const& test)
{
	return test.param.name;
}

// Names a test of one program and one case "<program>_<case>".
template <typename Case>
std::string program_and_case(testing::TestParamInfo<std::tuple<Program, Case>> const& test)
{
	return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
}

// A run at one pinned second, so that a random program prints alike twice.
child::Options pinned()
{
	child::Options options;
	options.clock = 1766397600;
	return options;
}

class EveryProgram : public testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::ValuesIn(child::programs()), program_name);

TEST_P(EveryProgram, IgnoresArgumentsEnvironmentAndLocale)
{
	child::Options const plain = pinned();
	child::Options noisy = plain;
	noisy.args = {"--help", "-n", "3", "--", "extra"};
	noisy.env = {"LANG=fr_FR.UTF-8", "LC_ALL=fr_FR.UTF-8", "POSIXLY_CORRECT=1"};

	child::Result const expected = child::run(GetParam().name, plain);
	child::Result const got = child::run(GetParam().name, noisy);
	ASSERT_EQ(expected.status, "exit 0");
	EXPECT_FALSE(expected.out.empty());
	EXPECT_EQ(got.out, expected.out);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

// Handed an extra open pipe, a program writes nothing to it: its output
// goes to its own streams alone.
TEST_P(EveryProgram, WritesToNoOtherDescriptor)
{
	child::Options options = pinned();
	options.extra_pipe = true;
	child::Result const got = child::run(GetParam().name, options);
	EXPECT_EQ(got.status, "exit 0");
	EXPECT_FALSE(got.out.empty());
	EXPECT_EQ(got.extra, "");
}

// Every write succeeds and the final close fails, as a device or a network
// file system may report a write-back error only then: the program says so,
// with the reason, and fails.
TEST_P(EveryProgram, ReportsAFailingClose)
{
	child::Options options = pinned();
	options.close_fails = true;
	child::Result const got = child::run(GetParam().name, options);
	if (got.status == "exit " + std::to_string(fake::launcher_refused))
		GTEST_SKIP() << got.err;
	EXPECT_EQ(got.err, GetParam().name + write_error + " : Input/output error\n");
	EXPECT_EQ(got.status, "exit 1");
	EXPECT_FALSE(got.out.empty());
}

struct SinkCase {
	char const* name;
	Sink sink;
	bool ignore_sigpipe;
	char const* reason; // after "<program> : erreur d'écriture", or null for success
	char const* status;
};

SinkCase const sink_cases[] = {
    {"Pipe", Sink::pipe, false, nullptr, "exit 0"},
    {"FullDevice", Sink::full_device, false, " : No space left on device\n", "exit 1"},
    {"ClosedOutput", Sink::closed, false, " : Bad file descriptor\n", "exit 1"},
    {"WidowedPipeSigpipeIgnored", Sink::widowed_pipe, true, " : Broken pipe\n", "exit 1"},
    {"FullNonBlockingPipe", Sink::full_pipe, false, " : Resource temporarily unavailable\n", "exit 1"},
    {"ReadOnlyOutput", Sink::read_only, false, " : Bad file descriptor\n", "exit 1"},
    // Line by line, each write fails as it is made; the final close then
    // succeeds and has no reason of its own to give.
    {"HungUpTerminal", Sink::hung_up_tty, false, "\n", "exit 1"},
    // A filter whose reader has gone ends by the signal, saying nothing.
    {"WidowedPipe", Sink::widowed_pipe, false, nullptr, "signal SIGPIPE"},
};

void PrintTo(SinkCase const& sink, std::ostream* out)
{
	*out << sink.name;
}

// The reason is in English for every user: the programs never set their
// locale, so the C library's messages stay untranslated.
enum class User { plain, french };

using WriteFailureCase = std::tuple<Program, SinkCase, User>;

std::string write_failure_name(testing::TestParamInfo<WriteFailureCase> const& test)
{
	auto const& [program, sink, user] = test.param;
	return std::string(program.name) + "_" + sink.name + (user == User::french ? "_French" : "");
}

class WriteFailure : public testing::TestWithParam<WriteFailureCase> {};

INSTANTIATE_TEST_SUITE_P(, WriteFailure,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(sink_cases),
        testing::Values(User::plain, User::french)),
    write_failure_name);

TEST_P(WriteFailure, IsReportedOnceWithTheReasonAndStatus)
{
	auto const& [program, sink, user] = GetParam();
	if (sink.sink == Sink::hung_up_tty) {
		if (std::string const reason = child::no_pseudo_terminal_because(); !reason.empty())
			GTEST_SKIP() << reason;
	}
	child::Options options;
	options.sink = sink.sink;
	options.ignore_sigpipe = sink.ignore_sigpipe;
	if (user == User::french) {
		if (std::string const reason = child::as_french_user(options.env); !reason.empty())
			GTEST_SKIP() << reason;
	}

	child::Result const got = child::run(program.name, options);
	std::string const expected_err
	    = sink.reason != nullptr ? program.name + write_error + sink.reason : "";
	EXPECT_EQ(got.err, expected_err);
	EXPECT_EQ(got.status, sink.status);
	if (sink.sink == Sink::pipe) {
		EXPECT_FALSE(got.out.empty());
	}
}

// A property holds in every build, unless the reason it may not is given:
// then it is checked only where that does not apply.
struct Property {
	char const* name;
	bool (*holds)(elf::Facts const&);
	std::string (*not_checked_because)(Program const&, elf::Facts const&);
};

std::string always_checked(Program const&, elf::Facts const&)
{
	return "";
}

Property const properties[] = {
    {"NeedsOnlyLibc",
        [](elf::Facts const& elf) {
	        return elf.needed_beside_interpreter() == std::vector<std::string>{"libc.so.6"};
        },
        [](Program const& program, elf::Facts const&) { return child::sanitized_because(program); }},
    {"IsPositionIndependent",
        [](elf::Facts const& elf) {
	        return elf.type == ET_DYN && !elf.interpreter.empty() && (elf.flags_1 & DF_1_PIE) != 0;
        },
        always_checked},
    // Immediate binding is the builder's choice (Debian's default flags give
    // RELRO without it): checked where the build's flags ask for it, or
    // where an installed program shows it was linked so.
    {"BindsNowWithRelro", [](elf::Facts const& elf) { return elf.relro && elf.binds_now(); },
        [](Program const&, elf::Facts const& elf) -> std::string {
	        if (child::installed())
		        return elf.binds_now() ? "" : "the installed program was linked without -z now";
	        return child::link_flags_bind_now() ? "" : "the build's link flags do not ask for -z now";
        }},
    {"HasNonExecutableStack", [](elf::Facts const& elf) { return elf.stack_seen && !elf.stack_executable; },
        always_checked},
    // Where time_t is 32 bits by default, time() fails from 2038 on; the
    // programs must read glibc's 64-bit clock (__time64) instead.
    {"ReadsNo32BitClock", [](elf::Facts const& elf) { return !elf.imports("time"); },
        [](Program const&, elf::Facts const& elf) -> std::string {
	        return elf.time_is_32_bits_by_default()
	            ? ""
	            : "time_t is 64 bits wide on this target whatever the flags";
        }},
};

void PrintTo(Property const& property, std::ostream* out)
{
	*out << property.name;
}

class BuildProperty : public testing::TestWithParam<std::tuple<Program, Property>> {};

INSTANTIATE_TEST_SUITE_P(, BuildProperty,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(properties)),
    program_and_case<Property>);

TEST_P(BuildProperty, Holds)
{
	auto const& [program, property] = GetParam();
	elf::Facts const elf(program.path);
	if (std::string const reason = property.not_checked_because(program, elf); !reason.empty())
		GTEST_SKIP() << reason;
	std::string libraries;
	for (std::string const& library : elf.needed)
		libraries += " " + library;
	EXPECT_TRUE(property.holds(elf)) << program.path << " needs:" << libraries;
}

} // namespace
