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
