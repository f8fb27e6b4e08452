// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What every program owes its caller, whatever it prints: the same bytes
// however a user runs it, honest exit status when its output cannot be
// written, and an executable built the way a distribution would ship it.

#include "built.hpp"
#include "child.hpp"
#include "elf.hpp"
#include "fake_time_rand.hpp"
#include "skip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <tuple>
#include <vector>

namespace {

using child::Program;
using child::Sink;
using child::Source;

// What follows the program's name in its message when it cannot write.
std::string const write_error = built::write_error;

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

// The environment a run starts from, beside the fakes' own variables.
enum class Environment {
	none,        // nothing else
	runner,      // the runner's own, whatever it is
	interactive, // the runner's, and what a shell in a terminal window has
	job,         // the runner's, and what build and CI jobs set
};

std::vector<std::string> const interactive_shell = {
    "TERM=xterm-256color",
    "COLORTERM=truecolor",
    "COLUMNS=80",
    "LINES=24",
    "HOME=/home/ana",
    "USER=ana",
    "LOGNAME=ana",
    "SHELL=/bin/bash",
    "SHLVL=2",
    "PWD=/home/ana",
    "OLDPWD=/home/ana/src",
    "PATH=/home/ana/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/games",
    "PS1=\\u@\\h:\\w\\$ ",
    "EDITOR=vi",
    "PAGER=less",
    "LESS=-R",
    "CLICOLOR=1",
    "CLICOLOR_FORCE=1",
    "TZ=Europe/Paris",
    "DISPLAY=:0",
    "WAYLAND_DISPLAY=wayland-0",
    "XDG_RUNTIME_DIR=/run/user/1000",
    "SSH_TTY=/dev/pts/0",
    "POSIXLY_CORRECT=1",
    "_=/usr/games/program",
};

std::vector<std::string> const build_job = {
    "CI=true",
    "GITHUB_ACTIONS=true",
    "GITLAB_CI=true",
    "BUILD_NUMBER=42",
    "MAKEFLAGS=-j8",
    "MAKELEVEL=1",
    "CXXFLAGS=-O2 -g",
    "LDFLAGS=-Wl,-z,now",
    "DEB_BUILD_OPTIONS=nocheck parallel=8",
    "SOURCE_DATE_EPOCH=1700000000",
    "CMAKE_BUILD_PARALLEL_LEVEL=8",
    "CTEST_PARALLEL_LEVEL=8",
    "DEBIAN_FRONTEND=noninteractive",
    "TERM=dumb",
    "NO_COLOR=1",
    "SEED=1",
    "RANDOM_SEED=1",
    "PYTHONHASHSEED=0",
    "TMPDIR=/nonexistent",
    "HOME=/nonexistent",
};

// One way a user may run a program, which must not change what it does.
struct UseCase {
	char const* name;
	Source source = Source::null;
	Sink sink = Sink::pipe;
	std::vector<std::string> args = {};
	Environment environment = Environment::none;
	char const* locale = nullptr; // for LANG and LC_ALL, where given
};

void PrintTo(UseCase const& use, std::ostream* out)
{
	*out << use.name;
}

UseCase const use_cases[] = {
    // From an interactive shell: the terminal on both sides, or piped on.
    {.name = "InATerminal",
        .source = Source::terminal,
        .sink = Sink::terminal,
        .environment = Environment::interactive},
    {.name = "FromATerminalIntoAPipe", .source = Source::terminal, .environment = Environment::interactive},
    // Input that never comes, and none at all.
    {.name = "InputAPipeNeverClosed", .source = Source::open_pipe},
    {.name = "InputClosed", .source = Source::closed},
    // The arguments a user would try.
    {.name = "Help", .args = {"--help"}},
    {.name = "ShortHelp", .args = {"-h"}},
    {.name = "Version", .args = {"--version"}},
    {.name = "ShortVersion", .args = {"-V"}},
    {.name = "Verbose", .args = {"-v"}},
    {.name = "Count", .args = {"-n", "3"}},
    {.name = "Number", .args = {"42"}},
    {.name = "SeedOption", .args = {"--seed=7"}},
    {.name = "Dash", .args = {"-"}},
    {.name = "EmptyArgument", .args = {""}},
    {.name = "AfterDoubleDash", .args = {"--", "extra"}},
    {.name = "UnknownOptions", .args = {"--no-such-option", "-x", "-qz"}},
    // Environments as they come.
    {.name = "RunnersEnvironment", .environment = Environment::runner},
    {.name = "InteractiveEnvironment", .environment = Environment::interactive},
    {.name = "BuildJobEnvironment", .environment = Environment::job},
    // Locales that exist here: French in UTF-8 and in Latin-1, and C.UTF-8.
    {.name = "FrenchLocale", .environment = Environment::interactive, .locale = "fr_FR.UTF-8"},
    {.name = "Latin1Locale", .environment = Environment::interactive, .locale = "fr_FR.ISO-8859-1"},
    {.name = "CUtf8Locale", .environment = Environment::interactive, .locale = "C.UTF-8"},
};

class UserRun : public testing::TestWithParam<std::tuple<Program, UseCase>> {};

INSTANTIATE_TEST_SUITE_P(, UserRun,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(use_cases)),
    program_and_case<UseCase>);

// Each prints what a plain run prints at the same second (with input from
// /dev/null, output to a pipe and no environment), and nothing else.
TEST_P(UserRun, PrintsWhatAPlainRunPrints)
{
	auto const& [program, use] = GetParam();
	child::Options options;
	options.source = use.source;
	options.sink = use.sink;
	options.args = use.args;
	options.runner_environment = use.environment != Environment::none;
	if (use.environment == Environment::interactive)
		options.env = interactive_shell;
	else if (use.environment == Environment::job)
		options.env = build_job;
	if (use.locale != nullptr) {
		std::vector<std::string> locale;
		if (std::string const reason = child::in_locale(use.locale, locale); !reason.empty())
			BRICOLES_SKIP(reason);
		if (std::string(use.locale).rfind("fr_", 0) == 0)
			locale.emplace_back("LANGUAGE=fr");
		// Ahead of the others: the first of two entries of a name is the
		// one a program finds.
		options.env.insert(options.env.begin(), locale.begin(), locale.end());
	}
	if (use.source == Source::terminal || use.sink == Sink::terminal) {
		if (std::string const reason = child::no_pseudo_terminal_because(); !reason.empty())
			BRICOLES_SKIP(reason);
	}

	child::Result const plain = child::run(program.name);
	ASSERT_EQ(plain.status, "exit 0");
	ASSERT_FALSE(plain.out.empty());
	child::Result const got = child::run(program.name, options);
	if (use.sink == Sink::terminal) {
		EXPECT_EQ(got.terminal, plain.out) << "read back from the terminal";
	} else {
		EXPECT_EQ(got.out, plain.out);
		EXPECT_EQ(got.terminal, "") << "written to the terminal";
	}
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

class EveryProgram : public testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::ValuesIn(child::programs()), program_name);

// Handed an extra open pipe, a program writes nothing to it: its output
// goes to its own streams alone.
TEST_P(EveryProgram, WritesToNoOtherDescriptor)
{
	child::Options options;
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
	child::Options options;
	options.close_fails = true;
	child::Result const got = child::run(GetParam().name, options);
	if (got.status == "exit " + std::to_string(fake::launcher_refused))
		BRICOLES_SKIP(got.err);
	EXPECT_EQ(got.err, GetParam().name + write_error + " : Input/output error\n");
	EXPECT_EQ(got.status, "exit 1");
	EXPECT_FALSE(got.out.empty());
}

struct SinkCase {
	char const* name;
	Sink sink;
	int ignored_signal; // 0 for none
	bool line_buffered;
	char const* reason; // after "<program> : erreur d'écriture", or null for success
	char const* status;
};

SinkCase const sink_cases[] = {
    {"Pipe", Sink::pipe, 0, false, nullptr, "exit 0"},
    {"FullDevice", Sink::full_device, 0, false, " : No space left on device\n", "exit 1"},
    {"ClosedOutput", Sink::closed, 0, false, " : Bad file descriptor\n", "exit 1"},
    {"WidowedPipeSigpipeIgnored", Sink::widowed_pipe, SIGPIPE, false, " : Broken pipe\n", "exit 1"},
    {"FullNonBlockingPipe", Sink::full_pipe, 0, false, " : Resource temporarily unavailable\n", "exit 1"},
    {"ReadOnlyOutput", Sink::read_only, 0, false, " : Bad file descriptor\n", "exit 1"},
    {"UnconnectedUnixSocket", Sink::unix_socket, 0, false, " : Transport endpoint is not connected\n",
        "exit 1"},
    {"FileSizeLimitSigxfszIgnored", Sink::size_limited, SIGXFSZ, false, " : File too large\n", "exit 1"},
    // Line by line, each write fails as it is made; the final close then
    // succeeds and has no reason of its own to give. A terminal that has
    // hung up does it, and so does a full disk under stdbuf -oL, which
    // needs no terminal.
    {"HungUpTerminal", Sink::hung_up_tty, 0, false, "\n", "exit 1"},
    {"LineBufferedFullDevice", Sink::full_device, 0, true, "\n", "exit 1"},
    // As any program, ended by the signal, saying nothing: a filter whose
    // reader has gone, a socket never connected, a file past ulimit -f.
    {"WidowedPipe", Sink::widowed_pipe, 0, false, nullptr, "signal SIGPIPE"},
    {"UnconnectedTcpSocket", Sink::tcp_socket, 0, false, nullptr, "signal SIGPIPE"},
    {"FileSizeLimit", Sink::size_limited, 0, false, nullptr, "signal SIGXFSZ"},
};

void PrintTo(SinkCase const& sink, std::ostream* out)
{
	*out << sink.name;
}

// The reason is in English for every user: the programs never set their
// locale, so the C library's messages stay untranslated.
enum class User { plain, french };

void PrintTo(User user, std::ostream* out)
{
	*out << (user == User::french ? "a French user" : "a user");
}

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
			BRICOLES_SKIP(reason);
	}
	child::Options options;
	options.sink = sink.sink;
	options.ignored_signal = sink.ignored_signal;
	options.line_buffered = sink.line_buffered;
	if (user == User::french) {
		if (std::string const reason = child::as_french_user(options.env); !reason.empty())
			BRICOLES_SKIP(reason);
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

// A property of the executables, checked in every build that promises it.
struct Property {
	char const* name;
	bool (*holds)(elf::Facts const&);
};

void PrintTo(Property const& property, std::ostream* out)
{
	*out << property.name;
}

std::vector<Property> promised_properties()
{
	std::vector<Property> properties{
	    // Beside the loader; a sanitizer's run time too where the build asks
	    // for one.
	    {"NeedsOnlyLibc",
	        [](elf::Facts const& elf) {
		        std::vector<std::string> needed = elf.needed_beside_interpreter();
		        if (child::sanitized_build())
			        std::erase_if(needed, elf::is_sanitizer_runtime);
		        return needed == std::vector<std::string>{"libc.so.6"};
	        }},
	    {"IsPositionIndependent",
	        [](elf::Facts const& elf) {
		        return elf.type == ET_DYN && !elf.interpreter.empty()
		            && (elf.flags_1 & DF_1_PIE) != 0;
	        }},
	    {"HasNonExecutableStack",
	        [](elf::Facts const& elf) { return elf.stack_seen && !elf.stack_executable; }},
	    // Where time_t is 32 bits by default, time() fails from 2038 on; the
	    // programs must read glibc's 64-bit clock (__time64) instead. Where
	    // it is 64 bits whatever the flags, time() is that clock.
	    {"ReadsNo32BitClock",
	        [](elf::Facts const& elf) {
		        return !elf.time_is_32_bits_by_default() || !elf.imports("time");
	        }},
	};
	// Immediate binding is the builder's choice (Debian's default flags give
	// RELRO without it): promised by the presets, or by the link flags.
	if (child::binds_now_promised())
		properties.push_back({"BindsNowWithRelro",
		    [](elf::Facts const& elf) { return elf.relro && elf.binds_now(); }});
	return properties;
}

class BuildProperty : public testing::TestWithParam<std::tuple<Program, Property>> {};

INSTANTIATE_TEST_SUITE_P(, BuildProperty,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(promised_properties())),
    program_and_case<Property>);

TEST_P(BuildProperty, Holds)
{
	auto const& [program, property] = GetParam();
	elf::Facts const elf(program.path);
	EXPECT_TRUE(property.holds(elf)) << program.path << ": " << elf.describe();
}

} // namespace
