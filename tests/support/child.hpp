// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Runs a built program as a child process, exec'd directly with the fake
// clock and generator preloaded, and collects its bytes and how it ended.
#pragma once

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

// Every program the build makes, with the path of its executable.
std::span<Program const> programs();
std::string path_of(std::string_view name);
// Every manual page the build makes: man/<program>.6 in English,
// man/<language>/<program>.6 in other languages.
std::span<char const* const> manual_pages();

// Whether the build under test is instrumented by the sanitizers.
bool sanitized();
// Whether the build's link flags ask for immediate binding.
bool binds_now();

// Where the child's standard output goes.
enum class Sink {
	pipe,         // read by the test
	full_device,  // /dev/full: every write fails with ENOSPC
	closed,       // descriptor 1 is not open
	widowed_pipe, // a pipe whose read end is closed before the child starts
	full_pipe,    // a non-blocking pipe, filled before the child starts and never read
	hung_up_tty,  // a pseudo-terminal whose other side has closed: writes fail with EIO
	read_only,    // /dev/null, open for reading only
};

struct Options {
	std::vector<std::string> args;           // after argv[0]
	std::vector<std::string> env;            // NAME=VALUE, beside the fakes' own
	std::optional<long long> clock;          // what time() returns
	std::optional<std::vector<int>> draws;   // what rand() returns, in order
	Sink sink = Sink::pipe;
	bool ignore_sigpipe = false;             // otherwise every signal is at its default
};

struct Result {
	std::string out;
	std::string err;
	std::string status; // "exit N" or "signal NAME"
	int draws = -1;     // rand() calls made; -1 if the count was never written
};

// How gtest names these in test lists and failure messages.
inline void PrintTo(Program const& program, std::ostream* out) { *out << program.name; }

Result run(std::string_view program, Options const& options = {});

// Pinned clocks and the seed each must give srand(): the clock cut to the
// seed's unsigned 32-bit width. The mistaken seed is what a wrong cut would
// give; each program's tests check that their case tells the two apart.
struct ClockCase {
	char const* name;
	long long clock;
	unsigned int seed;
	unsigned int mistaken;
};
std::span<ClockCase const> clock_cases();
inline void PrintTo(ClockCase const& clock, std::ostream* out) { *out << "clock " << clock.clock; }

// A bar of n glyphs (U+2584, as its UTF-8 bytes).
std::string bar(int n);

} // namespace child
