// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the tests of the programs share: the clocks they are run at, and the
// bar the two random ones draw.
#pragma once

#include "child.hpp"

#include <ostream>
#include <span>
#include <string>

namespace random_cases {

// Pinned clocks and the seed each must give srand(): the clock cut to the
// seed's unsigned 32-bit width. The mistaken seed is what a wrong cut would
// give; each program's tests check that their case tells the two apart.
struct ClockCase {
	char const* name;
	long long clock;
	unsigned int seed;
	unsigned int mistaken;
};

inline constexpr ClockCase clock_cases[] = {
    {"Today", child::pinned_second, static_cast<unsigned int>(child::pinned_second),
        static_cast<unsigned int>(child::pinned_second) + 1},
    {"Epoch", 0, 0u, 2u},
    {"PastInt32", 2147483648LL, 2147483648u, 2147483647u},
    {"PastUint32", 4294967296LL + 7, 7u, 4294967295u},
    {"MinusOne", -1, 4294967295u, 0u},
};

inline void PrintTo(ClockCase const& clock, std::ostream* out)
{
	*out << "clock " << clock.clock;
}

// A bar of n glyphs (U+2584, as its UTF-8 bytes).
inline std::string bar(int n)
{
	std::string glyphs;
	for (int i = 0; i < n; i++)
		glyphs += "\xE2\x96\x84";
	return glyphs;
}

} // namespace random_cases
