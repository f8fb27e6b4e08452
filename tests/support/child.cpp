#include "child.hpp"

#include "built.hpp"
#include "fake_time_rand.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

} // namespace

std::span<Program const> programs()
{
	return built::programs;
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

Result run(std::string_view program, Options const& options)
{
	std::string const path = path_of(program);
	CountFile const count;

	std::vector<std::string> args{path};
	args.insert(args.end(), options.args.begin(), options.args.end());

	std::vector<std::string> env{
	    std::string("LD_PRELOAD=") + built::preload,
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
	case Sink::full_device:
		sink = open_or_fail("/dev/full", O_WRONLY);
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
		signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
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
