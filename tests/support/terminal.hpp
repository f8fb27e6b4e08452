// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The pseudo-terminals a child is given: a working one, read by the test,
// or one hung up.
#pragma once

#include "child.hpp"
#include "resources.hpp"

#include <string>

namespace child {

// A pseudo-terminal: the controlling side, read by the test, and the path
// of the terminal side, which a child opens as a user's shell would have it.
struct Terminal {
	Fd master;
	std::string path;
};

Terminal open_terminal();

// The terminal side of a pseudo-terminal whose controlling side is already
// closed, as after a hang-up.
Fd hung_up_terminal();

// Output processing off, so that what the child writes arrives as written
// (no newline turned into a carriage return and a newline); the rest, input
// included, as a terminal is set by default.
Fd raw_output(Terminal const& terminal);

// Gives the terminal the size a window would.
void set_window(Terminal const& terminal, WindowSize size);

} // namespace child
