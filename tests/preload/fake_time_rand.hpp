// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the tests, the preload library and the launcher agree on.
#pragma once

#include <fcntl.h>

namespace fake {

// time() returns this many seconds (decimal, may be negative) when it is set.
inline constexpr char clock_env[] = "FAKE_TIME";
// rand() returns these comma-separated values in order when it is set;
// otherwise it is the C runtime's own generator.
inline constexpr char draws_env[] = "FAKE_RAND";
// At exit, the number of rand() calls, the number of srand() calls and the
// first seed (0 where there was none) are written to this file, in decimal,
// separated by blanks. The file is the test's, made before the run, and
// opened with these flags alone, which the launcher allows the program
// for no other write: no stdio call opens a file so.
inline constexpr char count_env[] = "FAKE_RAND_COUNT";
inline constexpr int count_open_flags = O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY;
// Where it is set, standard output is flushed at each newline, as
// stdbuf -oL or a terminal would have it, rather than when its buffer fills.
inline constexpr char line_buffered_env[] = "FAKE_LINE_BUFFERED";
// A draw past the end of the script ends the process with this status.
inline constexpr int script_exhausted = 86;
// The launcher (tests/launcher/confine.cpp) exits so where it cannot do its
// work, and so where the program made a call outside its allow-list or
// left a file behind.
inline constexpr int launcher_refused = 87;
inline constexpr int launcher_breach = 88;

} // namespace fake
