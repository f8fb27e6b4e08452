// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "terminal.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace child {

Terminal open_terminal()
{
	// O_NOCTTY keeps the runner from acquiring this as its own controlling terminal.
	Terminal terminal{Fd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"), ""};
	char name[128];
	// The terminal side can't be opened until it is unlocked, so this comes before the path is
	// handed out.
	if (grantpt(terminal.master.get()) != 0 || unlockpt(terminal.master.get()) != 0
	    || ptsname_r(terminal.master.get(), name, sizeof name) != 0)
		fail("setting up a pseudo-terminal");
	terminal.path = name;
	return terminal;
}

Fd hung_up_terminal()
{
	Terminal const terminal = open_terminal();
	// The returned side is opened before the local terminal is destroyed, which closes the
	// controlling side and hangs it up.
	return open_or_fail(terminal.path.c_str(), O_RDWR | O_NOCTTY);
}

Fd raw_output(Terminal const& terminal)
{
	Fd side = open_or_fail(terminal.path.c_str(), O_RDWR | O_NOCTTY);
	struct termios settings;
	if (tcgetattr(side.get(), &settings) != 0)
		fail("tcgetattr " + terminal.path);
	// Settings belong to the terminal, not to this descriptor, so they also hold for the child's
	// own open.
	settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
	if (tcsetattr(side.get(), TCSANOW, &settings) != 0)
		fail("tcsetattr " + terminal.path);
	return side;
}

void set_window(Terminal const& terminal, WindowSize size)
{
	// Zeroed so that the pixel sizes, which nothing here sets, read as 0.
	struct winsize window = {};
	window.ws_col = size.columns;
	window.ws_row = size.rows;
	if (ioctl(terminal.master.get(), TIOCSWINSZ, &window) != 0)
		fail("TIOCSWINSZ");
}

} // namespace child
