// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// close_fails WRITE CLOSE PROGRAM [ARG...]: runs PROGRAM where every
// write(2) to descriptor 1 fails with errno WRITE, and every close(2) of it
// with errno CLOSE, each a number, 0 where that call is to succeed: as a full
// disk, a quota, a device or a network file system would make them fail,
// the last perhaps only at the close, reporting a write-back error. The
// kernel does it, through a seccomp filter installed just before the
// program starts; a call made to fail is not made. Exits with
// fake::launcher_refused, saying why on standard error, where no filter can
// be installed (under some emulators).

#include "fake_time_rand.hpp"

#include <seccomp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An errno as given, or -1 where it is none.
long errno_of(char const* text)
{
	char* end = nullptr;
	long const value = std::strtol(text, &end, 10);
	return *text != '\0' && *end == '\0' && value >= 0 && value < 4096 ? value : -1;
}

} // namespace

int main(int argc, char** argv)
{
	long const write_errno = argc > 3 ? errno_of(argv[1]) : -1;
	long const close_errno = argc > 3 ? errno_of(argv[2]) : -1;
	if (write_errno < 0 || close_errno < 0) {
		std::fputs("usage: close_fails WRITE_ERRNO CLOSE_ERRNO PROGRAM [ARG...]\n", stderr);
		return 2;
	}
	// The first argument is 1: spelled out, as libseccomp's SCMP_A0 is a C
	// compound literal.
	scmp_arg_cmp const standard_output = {.arg = 0, .op = SCMP_CMP_EQ, .datum_a = 1, .datum_b = 0};
	scmp_filter_ctx const filter = seccomp_init(SCMP_ACT_ALLOW);
	int error = filter == nullptr ? -ENOMEM : 0;
	if (error == 0 && write_errno != 0)
		error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(static_cast<unsigned>(write_errno)),
		    SCMP_SYS(write), 1, standard_output);
	if (error == 0 && close_errno != 0)
		error = seccomp_rule_add(filter, SCMP_ACT_ERRNO(static_cast<unsigned>(close_errno)),
		    SCMP_SYS(close), 1, standard_output);
	if (error == 0)
		error = seccomp_load(filter);
	if (error != 0) {
		std::fprintf(stderr, "close_fails: no seccomp filter can be installed: %s\n",
		    std::strerror(-error));
		return fake::launcher_refused;
	}
	seccomp_release(filter);
	execv(argv[3], argv + 3);
	std::fprintf(stderr, "close_fails: %s: %s\n", argv[3], std::strerror(errno));
	return 127;
}
