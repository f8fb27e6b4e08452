// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "child.hpp"

#include "built.hpp"
#include "fake_time_rand.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace child {

namespace {

[[noreturn]] void fail(std::string const& what)
{
	throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string describe(int status)
{
	if (WIFEXITED(status))
		return "exit " + std::to_string(WEXITSTATUS(status));
	if (WIFSIGNALED(status)) {
		char const* const name = sigabbrev_np(WTERMSIG(status));
		return "signal " + (name != nullptr ? "SIG" + std::string(name)
		                                    : std::to_string(WTERMSIG(status)));
	}
	return "status " + std::to_string(status);
}

// A file the child writes its draw count to, removed when done with.
class CountFile {
public:
	CountFile()
	{
		char const* const dir = std::getenv("TMPDIR");
		path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/draws.XXXXXX";
		int const fd = mkstemp(path_.data());
		if (fd < 0)
			fail("mkstemp " + path_);
		close(fd);
	}
	~CountFile() { unlink(path_.c_str()); }
	CountFile(CountFile const&) = delete;
	CountFile& operator=(CountFile const&) = delete;

	std::string const& path() const { return path_; }
	int read() const
	{
		std::ifstream in(path_);
		int count = -1;
		in >> count;
		return in ? count : -1;
	}

private:
	std::string path_;
};

int open_or_fail(char const* path, int flags)
{
	int const fd = open(path, flags | O_CLOEXEC);
	if (fd < 0)
		fail(std::string("open ") + path);
	return fd;
}

// Fills a non-blocking pipe until a write would block.
void fill(int fd)
{
	static char const block[4096] = {};
	for (size_t size = sizeof block; size > 0; size /= 2) {
		while (write(fd, block, size) > 0) {
		}
		if (errno != EAGAIN)
			fail("filling a pipe");
	}
}

// The terminal side of a pseudo-terminal whose controlling side is already
// closed, as after a hang-up.
int hung_up_terminal()
{
	int const master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (master < 0)
		fail("posix_openpt");
	char name[128];
	if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0)
		fail("setting up a pseudo-terminal");
	int const terminal = open_or_fail(name, O_RDWR | O_NOCTTY);
	close(master);
	return terminal;
}

} // namespace

std::span<Program const> programs()
{
	return built::programs;
}

std::span<char const* const> manual_pages()
{
	return built::manual_pages;
}

std::string path_of(std::string_view name)
{
	for (Program const& program : built::programs) {
		if (name == program.name)
			return program.path;
	}
	throw std::invalid_argument("no such program: " + std::string(name));
}

bool sanitized()
{
	return built::sanitized;
}

bool binds_now()
{
	return built::binds_now;
}

Result run(std::string_view program, Options const& options)
{
	std::string const path = path_of(program);
	CountFile const count;

	std::vector<std::string> args{path};
	args.insert(args.end(), options.args.begin(), options.args.end());

	// The preload is named, not given by path, and found in its directory
	// as a library would be: the loader splits LD_PRELOAD at blanks, while
	// LD_LIBRARY_PATH splits only at colons and semicolons.
	if (std::string_view(built::preload_dir).find_first_of(":;") != std::string_view::npos)
		throw std::runtime_error(std::string("the preload's directory holds ':' or ';': ") + built::preload_dir);
	std::vector<std::string> env{
	    std::string("LD_LIBRARY_PATH=") + built::preload_dir,
	    std::string("LD_PRELOAD=") + built::preload_name,
	    std::string(fake::count_env) + "=" + count.path(),
	};
	// The fake must come ahead of the sanitizer runtime to interpose time()
	// and rand(), which that runtime would otherwise refuse.
	if (built::sanitized)
		env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0");
	if (options.clock)
		env.push_back(std::string(fake::clock_env) + "=" + std::to_string(*options.clock));
	if (options.draws) {
		std::string script;
		for (int const draw : *options.draws)
			script += (script.empty() ? "" : ",") + std::to_string(draw);
		env.push_back(std::string(fake::draws_env) + "=" + script);
	}
	env.insert(env.end(), options.env.begin(), options.env.end());

	auto pointers = [](std::vector<std::string>& strings) {
		std::vector<char*> result;
		for (std::string& s : strings)
			result.push_back(s.data());
		result.push_back(nullptr);
		return result;
	};
	std::vector<char*> const argv = pointers(args);
	std::vector<char*> const envp = pointers(env);

	int out[2] = {-1, -1};
	int err[2];
	if (pipe2(err, O_CLOEXEC) != 0)
		fail("pipe2");
	int const in = open_or_fail("/dev/null", O_RDONLY);
	int sink = -1;
	int unread = -1; // a reader kept open, but not read, while the child runs
	switch (options.sink) {
	case Sink::pipe:
	case Sink::widowed_pipe:
		if (pipe2(out, O_CLOEXEC) != 0)
			fail("pipe2");
		sink = out[1];
		// Closed before the child exists, so no write of its can find a reader.
		if (options.sink == Sink::widowed_pipe) {
			close(out[0]);
			out[0] = -1;
		}
		break;
	case Sink::full_pipe:
		if (pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0)
			fail("pipe2");
		fill(out[1]);
		sink = out[1];
		unread = out[0];
		out[0] = -1;
		break;
	case Sink::full_device:
		sink = open_or_fail("/dev/full", O_WRONLY);
		break;
	case Sink::hung_up_tty:
		sink = hung_up_terminal();
		break;
	case Sink::read_only:
		sink = open_or_fail("/dev/null", O_RDONLY);
		break;
	case Sink::closed:
		break;
	}

	pid_t const pid = fork();
	if (pid < 0)
		fail("fork");
	if (pid == 0) {
		// Only async-signal-safe calls from here to exec.
		auto const place = [](int fd, int target) {
			if (fd == target)
				fcntl(fd, F_SETFD, 0);
			else
				dup2(fd, target);
		};
		place(in, 0);
		if (sink >= 0)
			place(sink, 1);
		else
			close(1);
		place(err[1], 2);
		// Whatever the test runner blocked or ignored, and so passed on.
		sigset_t none;
		sigemptyset(&none);
		sigprocmask(SIG_SETMASK, &none, nullptr);
		for (int sig = 1; sig < NSIG; sig++)
			signal(sig, SIG_DFL);
		if (options.ignore_sigpipe)
			signal(SIGPIPE, SIG_IGN);
		execve(argv[0], argv.data(), envp.data());
		_exit(127);
	}
	close(in);
	if (sink >= 0)
		close(sink);
	close(err[1]);

	Result result;
	struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
	std::string* const into[2] = {&result.out, &result.err};
	while (fds[0].fd >= 0 || fds[1].fd >= 0) {
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
			if (n > 0) {
				into[i]->append(buffer, static_cast<size_t>(n));
			} else if (n == 0 || errno != EINTR) {
				close(fds[i].fd);
				fds[i].fd = -1;
			}
		}
	}

	int status;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			fail("waitpid");
	}
	if (unread >= 0)
		close(unread);
	result.status = describe(status);
	result.draws = count.read();
	return result;
}

std::span<ClockCase const> clock_cases()
{
	static ClockCase const cases[] = {
	    {"Today", 1766397600, 1766397600u, 1766397601u},
	    {"Epoch", 0, 0u, 2u},
	    {"PastInt32", 2147483648LL, 2147483648u, 2147483647u},
	    {"PastUint32", 4294967296LL + 7, 7u, 4294967295u},
	    {"MinusOne", -1, 4294967295u, 0u},
	};
	return cases;
}

std::string bar(int n)
{
	std::string glyphs;
	for (int i = 0; i < n; i++)
		glyphs += "\xE2\x96\x84";
	return glyphs;
}

} // namespace child
