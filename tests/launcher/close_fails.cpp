// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// close_fails PROGRAM [ARG...]: runs PROGRAM where every close(2) of
// descriptor 1 fails with EIO, as a device or a network file system may
// report a write-back error only then; its writes succeed. The kernel does
// it, through a seccomp filter installed just before the program starts.
// Exits with fake::launcher_refused, saying why on standard error, where no
// filter can be installed (under some emulators).

#include "fake_time_rand.hpp"

#include <seccomp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
	if (argc < 2) {
		std::fputs("usage: close_fails PROGRAM [ARG...]\n", stderr);
		return 2;
	}
	// The first argument is 1: spelled out, as libseccomp's SCMP_A0 is a C
	// compound literal.
	scmp_arg_cmp const standard_output = {.arg = 0, .op = SCMP_CMP_EQ, .datum_a = 1, .datum_b = 0};
	scmp_filter_ctx const filter = seccomp_init(SCMP_ACT_ALLOW);
	int error = filter == nullptr ? -ENOMEM : 0;
	if (error == 0)
		error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EIO), SCMP_SYS(close), 1, standard_output);
	if (error == 0)
		error = seccomp_load(filter);
	if (error != 0) {
		std::fprintf(stderr, "close_fails: no seccomp filter can be installed: %s\n",
		    std::strerror(-error));
		return fake::launcher_refused;
	}
	seccomp_release(filter);
	execv(argv[1], argv + 1);
	std::fprintf(stderr, "close_fails: %s: %s\n", argv[1], std::strerror(errno));
	return 127;
}
