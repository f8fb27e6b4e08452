// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What every program owes its caller, whatever it prints: the same bytes
// however a user runs it, honest exit status when its output cannot be
// written, and an executable built the way a distribution would ship it.

#include "built.hpp"
#include "calls.hpp"
#include "child.hpp"
#include "disassembly.hpp"
#include "elf.hpp"
#include "fake_time_rand.hpp"
#include "row.hpp"
#include "skip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// The environment a run starts from, beside the fakes' own variables. Only
// one row takes the runner's: the others set what they vary themselves, so
// that their verdict is the same wherever the suite runs.
enum class Environment {
	none,        // nothing else
	runner,      // the runner's own, whatever it is
	interactive, // what a shell in a terminal window has
	job,         // what build and CI jobs set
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
	bool error_on_terminal = false;
	std::optional<child::WindowSize> window = std::nullopt;
	std::optional<std::string> argv0 = std::nullopt;
	bool through_symlink = false;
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
    {.name = "ErrorToTheTerminalToo",
        .source = Source::terminal,
        .sink = Sink::terminal,
        .error_on_terminal = true,
        .environment = Environment::interactive},
    // Terminals of a real size: a usual window, and one narrower than a bar.
    {.name = "InAnEightyByTwentyFourTerminal",
        .source = Source::terminal,
        .sink = Sink::terminal,
        .error_on_terminal = true,
        .window = child::WindowSize{80, 24},
        .environment = Environment::interactive},
    {.name = "InANarrowTerminal",
        .source = Source::terminal,
        .sink = Sink::terminal,
        .error_on_terminal = true,
        .window = child::WindowSize{12, 4},
        .environment = Environment::interactive},
    // Into a file, read back: output that is not a stream.
    {.name = "OutputARegularFile", .sink = Sink::file},
    // Input that never comes, input waiting to be read, and none at all.
    {.name = "InputAPipeNeverClosed", .source = Source::open_pipe},
    {.name = "InputWaitingInAPipe", .source = Source::waiting},
    {.name = "InputAFile", .source = Source::file},
    {.name = "InputClosed", .source = Source::closed},
    // Under another name: as a shell's exec -a would start it, and through
    // a symbolic link, as a package's alternatives would.
    {.name = "AnotherArgv0", .argv0 = "jeu"},
    {.name = "ThroughASymlink", .through_symlink = true},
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
    // Locales that exist here: English and French in UTF-8, French in
    // Latin-1, and C.UTF-8.
    {.name = "EnglishLocale", .environment = Environment::interactive, .locale = "en_US.UTF-8"},
    {.name = "FrenchLocale", .environment = Environment::interactive, .locale = "fr_FR.UTF-8"},
    {.name = "Latin1Locale", .environment = Environment::interactive, .locale = "fr_FR.ISO-8859-1"},
    {.name = "CUtf8Locale", .environment = Environment::interactive, .locale = "C.UTF-8"},
};

class UserRun : public child::RowWithParam<std::tuple<Program, UseCase>> {};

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
	options.error_on_terminal = use.error_on_terminal;
	options.window = use.window;
	options.argv0 = use.argv0;
	options.through_symlink = use.through_symlink;
	options.args = use.args;
	options.runner_environment = use.environment == Environment::runner;
	if (use.environment == Environment::interactive)
		options.env = interactive_shell;
	else if (use.environment == Environment::job)
		options.env = build_job;
	if (use.locale != nullptr) {
		std::vector<std::string> locale;
		if (std::string const reason = child::in_locale(use.locale, locale); !reason.empty())
			BRICOLES_SKIP(reason);
		// gettext's LANGUAGE, as a user's desktop sets it beside LANG.
		if (std::string const language = std::string(use.locale).substr(0, 2); language != "C.")
			locale.push_back("LANGUAGE=" + language);
		// Ahead of the others: the first of two entries of a name is the
		// one a program finds.
		options.env.insert(options.env.begin(), locale.begin(), locale.end());
	}
	if (use.source == Source::terminal || use.sink == Sink::terminal) {
		if (std::string const reason = child::no_pseudo_terminal_because(); !reason.empty())
			BRICOLES_SKIP(reason);
	}

	std::vector<child::Result> const runs
	    = child::run_each(program.name, std::vector<child::Options>{{}, options});
	child::Result const& plain = runs[0];
	ASSERT_EQ(plain.status, "exit 0") << plain.err;
	ASSERT_FALSE(plain.out.empty());
	child::Result const& got = runs[1];
	if (use.sink == Sink::terminal) {
		EXPECT_EQ(got.terminal, plain.out) << "read back from the terminal";
	} else {
		EXPECT_EQ(got.out, plain.out);
		EXPECT_EQ(got.terminal, "") << "written to the terminal";
	}
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

// Where users run it: from where a package installs it, as the first
// process of a container, in an empty private /tmp and HOME, or on a
// terminal with nothing preloaded. Each runs with the real clock and the
// platform's generator, and prints what a run pinned at the same second
// prints (again where the second changed meanwhile); none leaves a file
// behind, which the launcher looks for. Each needs namespaces but the
// terminal's; where none can be had, the row skips, saying why.
struct Place {
	char const* name;
	bool private_tmp = false;
	char const* installed_in = nullptr;
	bool pid_one = false;
	bool terminal = false;
};

Place const places[] = {
    {.name = "InAPrivateTmpAndHome", .private_tmp = true},
    {.name = "FromUsrGames", .private_tmp = true, .installed_in = "/usr/games"},
    {.name = "FromUsrBin", .private_tmp = true, .installed_in = "/usr/bin"},
    {.name = "AsPidOne", .private_tmp = true, .pid_one = true},
    {.name = "OnATerminalUnpreloaded", .terminal = true},
};

void PrintTo(Place const& place, std::ostream* out)
{
	*out << place.name;
}

class Confined : public child::RowWithParam<std::tuple<Program, Place>> {};

INSTANTIATE_TEST_SUITE_P(, Confined,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(places)),
    program_and_case<Place>);

TEST_P(Confined, PrintsWhatARunAtTheSameSecondPrints)
{
	auto const& [program, place] = GetParam();
	child::Options options;
	options.no_fakes = true;
	options.private_tmp = place.private_tmp;
	if (place.installed_in != nullptr)
		options.installed_in = place.installed_in;
	options.pid_one = place.pid_one;
	if (place.terminal) {
		if (std::string const reason = child::no_pseudo_terminal_because(); !reason.empty())
			BRICOLES_SKIP(reason);
		options.source = Source::terminal;
		options.sink = Sink::terminal;
		options.error_on_terminal = true;
		options.env = interactive_shell;
	}
	int const attempts = 10;
	for (int attempt = 0; attempt < attempts; attempt++) {
		long long const second = std::time(nullptr);
		child::Result const got = child::run(program.name, options);
		if (got.status == "exit " + std::to_string(fake::launcher_refused))
			BRICOLES_SKIP(got.err);
		if (std::time(nullptr) != second)
			continue;
		child::Options pinned;
		pinned.clock = second;
		std::string const expected = child::run(program.name, pinned).out;
		EXPECT_EQ(place.terminal ? got.terminal : got.out, expected);
		EXPECT_EQ(got.err, "");
		EXPECT_EQ(got.status, "exit 0");
		return;
	}
	FAIL() << "the second changed during each of " << attempts << " runs";
}

class EveryProgram : public child::RowWithParam<Program> {};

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

// Each errno a write or a close of standard output can give, and the text
// the C library gives for it.
struct Failure {
	char const* name;
	int number;
	char const* text;
	int ignored_signal = 0; // as a program whose output is a pipe would have it
};

Failure const failures[] = {
    {"ENOSPC", ENOSPC, "No space left on device"},
    {"EDQUOT", EDQUOT, "Disk quota exceeded"},
    {"EIO", EIO, "Input/output error"},
    {"EFBIG", EFBIG, "File too large"},
    {"EPIPE", EPIPE, "Broken pipe", SIGPIPE},
    {"EINTR", EINTR, "Interrupted system call"},
    {"EBADF", EBADF, "Bad file descriptor"},
    {"EAGAIN", EAGAIN, "Resource temporarily unavailable"},
};

void PrintTo(Failure const& failure, std::ostream* out)
{
	*out << failure.name;
}

// Which of the calls on standard output fail, the others succeeding.
enum class Failing { close, writes, both };

void PrintTo(Failing failing, std::ostream* out)
{
	static constexpr char const* calls[] = {"the close", "the writes", "the writes and the close"};
	*out << calls[static_cast<int>(failing)];
}

// The kernel makes the calls fail (a seccomp filter), whatever the output
// is: the writes, as a full disk, a quota or a broken pipe would; the close
// alone, as a device or a network file system may report a write-back error
// only then; or both. Each errno is reported once, with its reason where
// the close gave it: buffered output is written at the close, whose failure
// then names the write's errno, or its own where the close fails after. Line
// by line, each write fails as it is made and the close, with nothing left
// to write, may succeed: the message is then bare, as nothing gave a reason
// at the end.
using FailingCallCase = std::tuple<Program, Failure, Failing, bool>;

std::string failing_call_name(testing::TestParamInfo<FailingCallCase> const& test)
{
	auto const& [program, failure, failing, line_buffered] = test.param;
	static constexpr char const* calls[] = {"Close", "Writes", "WritesAndClose"};
	return std::string(program.name) + "_" + calls[static_cast<int>(failing)] + failure.name
	    + (line_buffered ? "_LineBuffered" : "");
}

class FailingOutputCall : public child::RowWithParam<FailingCallCase> {};

INSTANTIATE_TEST_SUITE_P(, FailingOutputCall,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(failures),
        testing::Values(Failing::close, Failing::writes, Failing::both), testing::Bool()),
    failing_call_name);

TEST_P(FailingOutputCall, IsReportedOnceWithItsReason)
{
	auto const& [program, failure, failing, line_buffered] = GetParam();
	child::Options options;
	options.write_fails = failing != Failing::close ? failure.number : 0;
	options.close_fails = failing != Failing::writes ? failure.number : 0;
	options.line_buffered = line_buffered;
	options.ignored_signal = failure.ignored_signal;
	options.error_writes = true;
	// Where the writes succeed, a plain run's output beside it.
	std::vector<child::Options> runs{options};
	if (failing == Failing::close)
		runs.emplace_back();
	std::vector<child::Result> const results = child::run_each(program.name, runs);
	child::Result const& got = results[0];
	if (got.status == "exit " + std::to_string(fake::launcher_refused))
		BRICOLES_SKIP(got.err);
	EXPECT_EQ(got.error_writes, std::vector<std::string>{got.err}) << "the message in one write(2)";
	bool const bare = failing == Failing::writes && line_buffered;
	EXPECT_EQ(got.err,
	    program.name + write_error + (bare ? "" : std::string(" : ") + failure.text) + "\n");
	EXPECT_EQ(got.status, "exit 1");
	// Where the writes succeed, the output is all there.
	if (failing == Failing::close) {
		EXPECT_EQ(got.out, results[1].out);
	} else {
		EXPECT_EQ(got.out, "");
	}
}

// Where standard error fails as well as standard output, a program still
// exits 1, and writes nothing anywhere: not its message, nor anything in
// its place. The launcher counts every write to descriptor 2, failed or
// not, as the socket of packets standard error is here shows each.
class FailingErrorOutput : public child::RowWithParam<std::tuple<Program, Failure>> {};

INSTANTIATE_TEST_SUITE_P(, FailingErrorOutput,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(failures)),
    program_and_case<Failure>);

TEST_P(FailingErrorOutput, StillExitsOneSayingNothing)
{
	auto const& [program, failure] = GetParam();
	child::Options options;
	options.write_fails = failure.number;
	options.error_write_fails = failure.number;
	options.ignored_signal = failure.ignored_signal;
	options.error_writes = true;
	options.extra_pipe = true;
	child::Result const got = child::run(program.name, options);
	if (got.status == "exit " + std::to_string(fake::launcher_refused))
		BRICOLES_SKIP(got.err);
	EXPECT_EQ(got.status, "exit 1");
	EXPECT_EQ(got.out, "");
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.extra, "");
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

class WriteFailure : public child::RowWithParam<WriteFailureCase> {};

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

	options.error_writes = true;
	child::Result const got = child::run(program.name, options);
	std::string const expected_err
	    = sink.reason != nullptr ? program.name + write_error + sink.reason : "";
	EXPECT_EQ(got.err, expected_err);
	if (!expected_err.empty()) {
		EXPECT_EQ(got.error_writes, std::vector<std::string>{expected_err})
		    << "the message in one write(2)";
	}
	EXPECT_EQ(got.status, sink.status);
	if (sink.sink == Sink::pipe) {
		EXPECT_FALSE(got.out.empty());
	}
}

std::vector<UseCase> under_another_name()
{
	std::vector<UseCase> uses;
	std::ranges::copy_if(use_cases, std::back_inserter(uses),
	    [](UseCase const& use) { return use.argv0 || use.through_symlink; });
	return uses;
}

class UnderAnotherName : public child::RowWithParam<std::tuple<Program, UseCase>> {};

INSTANTIATE_TEST_SUITE_P(, UnderAnotherName,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(under_another_name())),
    program_and_case<UseCase>);

// The message names the program itself, whatever argv[0] or a link says.
TEST_P(UnderAnotherName, ItsWriteFailureNamesTheProgram)
{
	auto const& [program, use] = GetParam();
	child::Options options;
	options.sink = Sink::full_device;
	options.argv0 = use.argv0;
	options.through_symlink = use.through_symlink;
	child::Result const got = child::run(program.name, options);
	EXPECT_EQ(got.err, program.name + write_error + " : No space left on device\n");
	EXPECT_EQ(got.status, "exit 1");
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
	};
	// Immediate binding is the builder's choice (Debian's default flags give
	// RELRO without it): promised by the presets, or by the link flags.
	if (child::binds_now_promised())
		properties.push_back({"BindsNowWithRelro",
		    [](elf::Facts const& elf) { return elf.relro && elf.binds_now(); }});
	return properties;
}

class BuildProperty : public child::RowWithParam<std::tuple<Program, Property>> {};

INSTANTIATE_TEST_SUITE_P(, BuildProperty,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(promised_properties())),
    program_and_case<Property>);

TEST_P(BuildProperty, Holds)
{
	auto const& [program, property] = GetParam();
	elf::Facts const elf(program.path);
	EXPECT_TRUE(property.holds(elf)) << program.path << ": " << elf.describe();
}

// What an executable may take from the libraries it needs: the calls its
// source makes, recorded in calls.hpp, and by rule what the toolchain adds
// for them. A program that reads a variable, a file, its input, its
// terminal or the date would import what nothing here explains.
std::set<std::string_view> explained_functions(calls::Record const& record, elf::Facts const& elf)
{
	std::set<std::string_view> made(record.calls.begin(), record.calls.end());
	made.insert(std::begin(calls::write_failure), std::end(calls::write_failure));
	// What compilers write for a stdio call whose arguments they can read:
	// printf("x") as putchar, printf("...\n") as puts, a constant fputs as
	// fwrite, glibc's putchar as putc on stdout; each in turn may be
	// rewritten again.
	static constexpr std::pair<std::string_view, std::string_view> rewritten[]
	    = {{"printf", "putchar"}, {"printf", "puts"}, {"printf", "fputs"}, {"printf", "fwrite"},
	        {"printf", "putc"}, {"printf", "fputc"}, {"fprintf", "fputs"}, {"fprintf", "fwrite"},
	        {"fprintf", "putc"}, {"fprintf", "fputc"}, {"fputs", "fwrite"}, {"fputs", "putc"},
	        {"fputs", "fputc"}, {"puts", "fwrite"}, {"puts", "fputs"}, {"putchar", "putc"},
	        {"putchar", "fputc"}, {"putchar", "_IO_putc"}, {"putc", "_IO_putc"}};
	for (size_t before = 0; before != made.size();) {
		before = made.size();
		for (auto const& [call, form] : rewritten) {
			if (made.contains(call))
				made.insert(form);
		}
	}
	// errno is glibc's __errno_location(). Where time_t is 32 bits by
	// default, time() fails from 2038 on: the program must read glibc's
	// 64-bit clock instead, and time itself is refused.
	if (made.erase("errno") != 0)
		made.insert("__errno_location");
	if (elf.time_is_32_bits_by_default() && made.erase("time") != 0)
		made.insert("__time64");
	// glibc's _start on Arm calls abort should __libc_start_main return.
	if (elf.machine == EM_AARCH64 || elf.machine == EM_ARM)
		made.insert("abort");
	// Start-up and tear-down, from the C library's and the compiler's start
	// files, and the stack protector's check.
	made.insert({"__libc_start_main", "__cxa_finalize", "__gmon_start__", "_ITM_registerTMCloneTable",
	    "_ITM_deregisterTMCloneTable", "__register_frame_info", "__deregister_frame_info",
	    "_Jv_RegisterClasses", "__stack_chk_fail"});
	// What compilers call for a loop that fills or copies bytes, or for a
	// copy of a struct, in any code: none reads anything outside it.
	made.insert({"memcpy", "memmove", "memset"});
	return made;
}

bool explained(elf::Facts::Import const& import, std::set<std::string_view> const& functions)
{
	std::string_view const name = import.name;
	// The streams the calls name, and the stack protector's guard where the
	// loader holds it (aarch64, say).
	if (import.data)
		return name == "stdout" || name == "stderr" || name == "__stack_chk_guard";
	if (functions.contains(name))
		return true;
	// A fortified form (_FORTIFY_SOURCE) of a call made, __<call>_chk; or
	// of the va_list form it wraps, __v<call>_chk, where the C library's
	// header makes the call an inline wrapper of that (newer glibc's, for
	// clang): printf as __vprintf_chk, fprintf as __vfprintf_chk.
	std::string_view const prefix = "__", suffix = "_chk";
	if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix)
	    || !name.ends_with(suffix))
		return false;
	std::string_view const call = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
	return functions.contains(call) || (call.starts_with('v') && functions.contains(call.substr(1)));
}

std::string joined(auto const& words)
{
	std::string text;
	for (auto const& word : words)
		text += (text.empty() ? "" : ", ") + std::string(word);
	return text;
}

// Every program under test, and every one calls.hpp records: a program
// without a record fails, and so does a record of none.
std::vector<std::string> recorded_or_listed()
{
	std::vector<std::string> names;
	for (Program const& program : child::programs())
		names.emplace_back(program.name);
	for (calls::Record const& record : calls::records) {
		if (std::ranges::find(names, record.program) == names.end())
			names.emplace_back(record.program);
	}
	return names;
}

// Where the build links in a sanitizer's or coverage's run time, that adds
// imports of its own, and no row is made.
std::vector<std::string> programs_whose_imports_tell()
{
	return built::instrumented ? std::vector<std::string>{} : recorded_or_listed();
}

class Imports : public child::RowWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Imports);

INSTANTIATE_TEST_SUITE_P(, Imports, testing::ValuesIn(programs_whose_imports_tell()),
    [](auto const& test) { return test.param; });

TEST_P(Imports, AreTheCallsOfItsSource)
{
	std::string const& name = GetParam();
	calls::Record const* const record = calls::record_of(name);
	auto const listed = std::ranges::find(child::programs(), name, &Program::name);
	ASSERT_NE(listed, child::programs().end())
	    << name << " has a record in tests/calls.hpp, but is no program under test (programs.list)";
	ASSERT_NE(record, nullptr) << name << " has no record of its C library calls in tests/calls.hpp";
	elf::Facts const elf(listed->path);
	std::set<std::string_view> const functions = explained_functions(*record, elf);
	std::vector<std::string> unexplained;
	std::string clock;
	for (elf::Facts::Import const& import : elf.imported) {
		if (explained(import, functions))
			continue;
		unexplained.push_back(import.describe());
		if (import.name == "time" && elf.time_is_32_bits_by_default())
			clock
			    = " (time is the 32-bit clock here, which fails from 2038: the build must define "
			      "_TIME_BITS=64, for glibc's __time64)";
	}
	EXPECT_TRUE(unexplained.empty())
	    << listed->path << " imports " << joined(unexplained) << ", which no call of its source explains"
	    << clock << ": tests/calls.hpp records " << joined(record->calls)
	    << ", and every program's write-failure path " << joined(calls::write_failure)
	    << "; beside them only the toolchain's start-up, stack protector, fortified and rewritten "
	       "forms and the compilers' memcpy, memmove and memset are allowed";
}

// Nor may its own code do without an import what the imports would show:
// enter the kernel itself (an inline system call reading the terminal's
// size, or the clock past the preload's time()), or read the processor's
// clock, counters or generator. The start files the toolchain links in
// make none of these on any machine built here: their _start hands over to
// the C library, and on Arm calls abort should that return.
class OwnCode : public child::RowWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(, OwnCode, testing::ValuesIn(child::programs()), program_name);

TEST_P(OwnCode, MakesNoSystemCallAndReadsNoCounter)
{
	Program const& program = GetParam();
	elf::Facts const elf(program.path);
	disassembly::Reading const code = disassembly::read(program.path, elf);
	if (!code.missing.empty())
		BRICOLES_SKIP(code.missing);
	ASSERT_EQ(code.failure, "") << program.path;
	for (disassembly::Found const& found : code.found)
		ADD_FAILURE() << program.path << ": " << found.instruction << " at " << found.address
		              << (found.function.empty() ? "" : " in " + found.function) << ": " << found.what
		              << " of its own, which no import shows";
}

} // namespace
