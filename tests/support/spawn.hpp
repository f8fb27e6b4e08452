// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Starting a child with posix_spawn: its descriptors placed, its signals
// and limits set.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace child {

// Where the child's descriptors come from: the runner's descriptors (never
// 0, 1 or 2), or -1 for closed; or the terminal, which the child opens
// itself, in a session of its own, so that it becomes its controlling
// terminal as in a user's shell.
struct Placement {
	int in = -1;
	int out = -1;
	int err = -1;
	int extra = -1; // placed as 3 where given
	std::string terminal;
	bool terminal_in = false;
	bool terminal_out = false;
	bool terminal_err = false;
	bool no_file_size = false; // a file-size limit of 0 (and so never a core dump)
};

// Starts the child with its descriptors placed and no other, an empty
// signal mask and every signal at its default, but the one ignored where
// asked, and no core dump. posix_spawn rather than fork, which hangs in the
// child under user-mode emulation.
pid_t spawn(std::string const& file, std::vector<std::string>& args, std::vector<std::string>& env,
    Placement const& placement, int ignored_signal);

// While one lives, SIGCHLD is at its default: a runner started with it
// ignored would have its children reaped for it, and waitpid would find
// none.
class DefaultSigchld {
public:
	DefaultSigchld();
	~DefaultSigchld();
	DefaultSigchld(DefaultSigchld const&) = delete;
	DefaultSigchld& operator=(DefaultSigchld const&) = delete;

private:
	struct sigaction previous_;
};

} // namespace child
