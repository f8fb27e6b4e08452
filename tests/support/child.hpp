// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Runs a program under test as a child process, with the fake clock and
// generator preloaded, and collects its bytes and how it ended. The programs
// are the build's own or, in a suite configured for them, installed ones.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace child {

struct Program {
	char const* name;
	char const* path;
};

// A manual page, in English ("en") or another language.
struct Page {
	char const* program;
	char const* language;
	char const* path; // may be compressed with gzip
};

// Every program under test, with the path of its executable.
std::span<Program const> programs();
std::string path_of(std::string_view name);
// Every manual page under test.
std::span<Page const> manual_pages();

// Whether the programs must bind immediately: where the presets promise it,
// or the build's link flags ask for it (BRICOLES_BIND_NOW).
bool binds_now_promised();
// Whether the build's flags ask for a sanitizer.
bool sanitized_build();
// Why a program under test may need more than the C library: the build's
// flags ask for a sanitizer, or the installed executable needs its run time.
// Empty where neither holds.
std::string sanitized_because(Program const& program);
// Why no pseudo-terminal can be had here (a build chroot without /dev/pts),
// or empty where one can.
std::string no_pseudo_terminal_because();
// Adds to env what a French user's environment holds (LANG, LC_ALL and
// LANGUAGE, and LOCPATH where the locale is the suite's own). Returns why
// that cannot show in the C library's messages here, or empty.
std::string as_french_user(std::vector<std::string>& env);
// Adds to env LANG and LC_ALL for the locale (fr_FR.UTF-8, say), and
// LOCPATH where it is the suite's own. Returns why no such locale can be
// had here, or empty.
std::string in_locale(std::string const& name, std::vector<std::string>& env);

// Why faketime cannot stop the clock of this build's programs here (it or
// the target's libfaketime is not installed), or empty where it can.
std::string no_faketime_because();

// Whether a row that cannot run here fails rather than skips: where
// BRICOLES_NO_SKIP is set (and not to 0 or nothing), as where everything
// the rows need is installed.
bool skips_fail();

// Every run but faketime's is confined by the launcher
// (tests/launcher/confine.cpp) to the system calls of tests/calls.hpp, where
// the suite runs the programs itself rather than through an emulator.
bool runs_confined();

// Every run pins the clock, at this second unless the test names another,
// so that no verdict depends on when the suite runs.
inline constexpr long long pinned_second = 1766397600; // 2025-12-22 10:00:00 UTC

// Where the child's standard input comes from.
enum class Source {
	null,      // /dev/null
	terminal,  // a working pseudo-terminal, its controlling one, where nothing is typed
	open_pipe, // a pipe the test holds open and never writes to
	waiting,   // a pipe holding a line the child could read, held open
	file,      // a regular file holding a line
	closed,    // descriptor 0 is not open
};

// Where the child's standard output goes.
enum class Sink {
	pipe,         // read by the test
	file,         // a regular file, read back by the test once the child is gone
	terminal,     // a working pseudo-terminal, read back by the test unchanged
	full_device,  // /dev/full: every write fails with ENOSPC
	closed,       // descriptor 1 is not open
	widowed_pipe, // a pipe whose read end is closed before the child starts
	full_pipe,    // a non-blocking pipe, filled before the child starts and never read
	hung_up_tty,  // a pseudo-terminal whose other side has closed: writes fail with EIO
	read_only,    // /dev/null, open for reading only
	size_limited, // a file, with the child's file-size limit 0 (ulimit -f 0)
	tcp_socket,   // a TCP socket never connected: writes fail with EPIPE
	unix_socket,  // a Unix-domain stream socket never connected: writes fail with ENOTCONN
};

// A terminal's size, as a window gives it (TIOCSWINSZ).
struct WindowSize {
	unsigned short columns;
	unsigned short rows;
};

struct Options {
	std::vector<std::string> args;         // after argv[0]
	std::optional<std::string> argv0;      // otherwise the path run
	bool through_symlink = false;          // run through a symbolic link of another name
	std::vector<std::string> env;          // NAME=VALUE, beside the fakes' own
	bool runner_environment = false;       // env added to the runner's own, not to nothing
	long long clock = pinned_second;       // what time() returns
	std::optional<std::vector<int>> draws; // what rand() returns, in order
	Source source = Source::null;
	Sink sink = Sink::pipe;
	bool error_on_terminal = false;   // standard error on the terminal too, where one is given
	std::optional<WindowSize> window; // the terminal's size, where one is given
	bool line_buffered = false;       // standard output flushed at each newline, as stdbuf -oL does
	int ignored_signal = 0;           // otherwise every signal is at its default
	bool extra_pipe = false;          // a pipe's write end as descriptor 3
	int write_fails = 0;              // write(2) to descriptor 1 fails with this errno, where not 0
	int close_fails = 0;              // close(2) of descriptor 1 fails with this errno, where not 0
	int error_write_fails = 0;        // write(2) to descriptor 2 fails with this errno, where not 0
	bool error_writes = false;        // standard error a socket of packets, each write(2) one
	// Where users may run it, each in namespaces of its own: in an empty
	// private /tmp (HOME and TMPDIR in it, which the launcher finds empty
	// still at its end), from an installed path (/usr/games/<program>), or
	// as PID 1. Where namespaces cannot be had, the launcher exits
	// fake::launcher_refused, saying why.
	bool private_tmp = false;
	std::optional<std::string> installed_in; // a directory: /usr/games, /usr/bin
	bool pid_one = false;
	std::chrono::seconds deadline{20}; // past it the child is killed, and run() throws
	// Run as "TZ=UTC faketime -f STAMP PROGRAM": faketime's clock rather than
	// the suite's fakes, which are not loaded.
	std::optional<std::string> faketime;
	// Run as a user runs it: no preload and none of its variables, the real
	// clock and the platform's generator, the environment env alone (with
	// the runner's, where asked). clock then says nothing, and draws and
	// line_buffered, which the preload gives, cannot be asked for.
	bool no_fakes = false;
};

struct Result {
	std::string out; // what arrived on standard output, where it is a pipe or a file
	std::string err;
	std::string
	    terminal; // what arrived on the terminal, where one was given (stdout's and, if asked, stderr's)
	std::string status;                    // "exit N" or "signal NAME"
	int draws = -1;                        // rand() calls made; -1 if the count was never written
	int seedings = -1;                     // srand() calls made; -1 likewise
	long long seed = -1;                   // the first srand()'s seed (0 where none); -1 likewise
	std::string extra;                     // what arrived on the extra pipe
	std::vector<std::string> error_writes; // standard error's writes, one by one, where asked
};

// How gtest names these in test lists and failure messages.
inline void PrintTo(Program const& program, std::ostream* out)
{
	*out << program.name;
}
inline void PrintTo(Page const& page, std::ostream* out)
{
	*out << page.program << " (" << page.language << ")";
}

Result run(std::string_view program, Options const& options = {});
// The runs in turn, each started while the one before it runs, so that a
// second core has one to run; the results in the same order.
std::vector<Result> run_each(std::string_view program, std::span<Options const> runs);
// How many children run() has started, in the whole suite.
int runs_started();

// A tool's run (lexgrog, say), not a program under test's.
struct ToolResult {
	int status;         // the exit status, or -1 where it did not exit
	std::string output; // standard output and standard error
};
// Runs a tool found on PATH, with no input, its output collected; nullopt
// where it is not installed.
std::optional<ToolResult> run_tool(std::vector<std::string> args);
// Runs the tools all at once, and gives their results in the same order.
std::vector<std::optional<ToolResult>> run_tools(std::vector<std::vector<std::string>> runs);

} // namespace child
