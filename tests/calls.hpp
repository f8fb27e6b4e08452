// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The C library calls each program's source makes, recorded once: the suite
// checks every executable's imports against them, so that a program that
// reads a variable, a file, its input or its terminal fails a row, and it
// knows from them which programs read the clock.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace calls {

struct Record {
	std::string_view program;
	std::span<std::string_view const> calls;
};

// The clock-seeded generator, then the bars: each glyph by printf, each
// newline by putchar.
inline constexpr std::string_view generator_and_bars[] = {"time", "srand", "rand", "printf", "putchar"};
inline constexpr std::string_view owl_lines[] = {"puts"};

inline constexpr Record records[] = {
    {"Cascadelle", generator_and_bars},
    {"Barrasol", generator_and_bars},
    {"rivoda", owl_lines},
};

// How every program ends: whether its output could be written and closed,
// and where not, its message on standard error with the C library's reason.
inline constexpr std::string_view write_failure[]
    = {"ferror", "fclose", "fprintf", "fputs", "strerror", "errno"};

// The system calls the C library makes for them on Linux, as the launcher
// allows them (tests/launcher/confine.cpp): every other call a run makes
// fails it, named. Each name is looked up for the machine run, and one it
// lacks (arch_prctl off x86, mmap2 on 64-bit machines) is passed over.
struct Kernel {
	std::string_view call; // a C library call above, or "start-up"
	std::span<std::string_view const> system_calls;
};

// What the loader and the C library's start and end make before main and
// after it, on every machine: the exec that starts it (the launcher's
// alone), mapping the libraries it reads (openat, read-only), the thread's
// set-up, the stack protector's and malloc's seeds.
inline constexpr std::string_view start_up_calls[] = {"execve", "brk", "mmap", "mmap2", "mprotect", "munmap",
    "openat", "read", "pread64", "close", "fstat", "fstat64", "newfstatat", "fstatat64", "statx", "access",
    "faccessat", "faccessat2", "arch_prctl", "set_thread_area", "set_tid_address", "set_robust_list", "rseq",
    "prlimit64", "ugetrlimit", "getrandom", "exit_group"};
// stdio's first write asks whether the stream is a terminal (TCGETS or TCGETS2 alone,
// see the launcher), then writes it; fclose closes it.
inline constexpr std::string_view stream_calls[] = {"ioctl", "write", "close"};
// The clock is read in user space where the kernel maps its vDSO; without
// one the C library asks the kernel.
inline constexpr std::string_view clock_calls[]
    = {"clock_gettime", "clock_gettime64", "time", "gettimeofday"};

inline constexpr Kernel kernel_calls[] = {
    {"start-up", start_up_calls},
    {"time", clock_calls},
    {"printf", stream_calls},
    {"putchar", stream_calls},
    {"puts", stream_calls},
    {"fprintf", stream_calls},
    {"fputs", stream_calls},
    {"fclose", stream_calls},
};

inline Record const* record_of(std::string_view program)
{
	auto const found = std::ranges::find(records, program, &Record::program);
	return found != std::end(records) ? &*found : nullptr;
}

// Whether the program's output depends on the clock, so that an example of
// it means something only at a second it pins.
inline bool reads_the_clock(std::string_view program)
{
	Record const* const record = record_of(program);
	return record != nullptr && std::ranges::find(record->calls, "time") != record->calls.end();
}

} // namespace calls
