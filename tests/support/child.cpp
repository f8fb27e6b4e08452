// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "child.hpp"

#include "built.hpp"
#include "elf.hpp"
#include "fake_time_rand.hpp"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether the suite is built with AddressSanitizer, and so LeakSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define BRICOLES_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICOLES_LSAN 1
#endif
#endif
#ifdef BRICOLES_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace child {

namespace {

[[noreturn]] void fail(std::string const& what, int error = errno)
{
	throw std::runtime_error(what + ": " + std::strerror(error));
}

std::string describe(int status)
{
	if (WIFEXITED(status))
		return "exit " + std::to_string(WEXITSTATUS(status));
	if (WIFSIGNALED(status)) {
		char const* const name = sigabbrev_np(WTERMSIG(status));
		return "signal "
		    + (name != nullptr ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status)));
	}
	return "status " + std::to_string(status);
}

// A descriptor of the runner's, closed when done with. It is never 0, 1 or
// 2, whichever of those the runner was started without: placing the
// child's descriptors then cannot overwrite one before it is placed.
class Fd {
public:
	Fd() = default;
	explicit Fd(int fd, char const* what)
	{
		if (fd < 0)
			fail(what);
		if (fd <= 2) {
			int const moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
			int const error = errno;
			::close(fd);
			if (moved < 0)
				fail(what, error);
			fd = moved;
		}
		fd_ = fd;
	}
	~Fd() { close(); }
	Fd(Fd&& other) noexcept
	    : fd_(std::exchange(other.fd_, -1))
	{
	}
	Fd& operator=(Fd&& other) noexcept
	{
		close();
		fd_ = std::exchange(other.fd_, -1);
		return *this;
	}

	int get() const { return fd_; }
	void close()
	{
		if (fd_ >= 0)
			::close(fd_);
		fd_ = -1;
	}

private:
	int fd_ = -1;
};

Fd open_or_fail(char const* path, int flags)
{
	return Fd(open(path, flags | O_CLOEXEC), path);
}

std::pair<Fd, Fd> pipe_or_fail(int flags = 0)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC | flags) != 0)
		fail("pipe2");
	Fd reader(ends[0], "pipe2");
	return {std::move(reader), Fd(ends[1], "pipe2")};
}

// A file the child writes its draw count to, removed when done with.
class CountFile {
public:
	CountFile()
	{
		// TMPDIR where it names a directory the runner can write in.
		char const* dir = std::getenv("TMPDIR");
		if (dir == nullptr || *dir == '\0' || access(dir, W_OK | X_OK) != 0)
			dir = "/tmp";
		path_ = std::string(dir) + "/draws.XXXXXX";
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

// Fills a non-blocking pipe until a write would block.
void fill(int fd)
{
	static char const block[4096] = {};
	for (size_t size = sizeof block; size > 0; size /= 2) {
		while (write(fd, block, size) > 0) {}
		if (errno != EAGAIN)
			fail("filling a pipe");
	}
}

// The terminal side of a pseudo-terminal whose controlling side is already
// closed, as after a hang-up.
Fd hung_up_terminal()
{
	Fd const master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt");
	char name[128];
	if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0
	    || ptsname_r(master.get(), name, sizeof name) != 0)
		fail("setting up a pseudo-terminal");
	return open_or_fail(name, O_RDWR | O_NOCTTY);
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
	std::vector<char*> result;
	for (std::string& s : strings)
		result.push_back(s.data());
	result.push_back(nullptr);
	return result;
}

// Starts the child with its descriptors placed and no other (but the
// extra one, as 3, where given), an empty signal mask and every signal at
// its default, but SIGPIPE ignored where asked. posix_spawn rather than
// fork, which hangs in the child under user-mode emulation.
pid_t spawn(std::vector<std::string>& args, std::vector<std::string>& env, int in, int out, int err,
    int extra, bool ignore_sigpipe)
{
	struct Actions {
		posix_spawn_file_actions_t actions;
		Actions() { posix_spawn_file_actions_init(&actions); }
		~Actions() { posix_spawn_file_actions_destroy(&actions); }
	} files;
	posix_spawn_file_actions_adddup2(&files.actions, in, 0);
	if (out >= 0)
		posix_spawn_file_actions_adddup2(&files.actions, out, 1);
	else
		posix_spawn_file_actions_addclose(&files.actions, 1);
	posix_spawn_file_actions_adddup2(&files.actions, err, 2);
	if (extra >= 0)
		posix_spawn_file_actions_adddup2(&files.actions, extra, 3);
	posix_spawn_file_actions_addclosefrom_np(&files.actions, extra >= 0 ? 4 : 3);

	struct Attributes {
		posix_spawnattr_t attributes;
		Attributes() { posix_spawnattr_init(&attributes); }
		~Attributes() { posix_spawnattr_destroy(&attributes); }
	} spawn;
	sigset_t none;
	sigemptyset(&none);
	sigset_t to_default;
	sigfillset(&to_default);
	if (ignore_sigpipe)
		sigdelset(&to_default, SIGPIPE);
	posix_spawnattr_setsigmask(&spawn.attributes, &none);
	posix_spawnattr_setsigdefault(&spawn.attributes, &to_default);
	posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

	// A child inherits an ignored signal, so the runner (single-threaded,
	// and writing nothing meanwhile) ignores SIGPIPE for the spawn alone.
	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	struct sigaction previous;
	if (ignore_sigpipe && sigaction(SIGPIPE, &ignore, &previous) != 0)
		fail("sigaction");
	std::vector<char*> const argv = pointers(args);
	std::vector<char*> const envp = pointers(env);
	pid_t pid;
	int const error
	    = posix_spawn(&pid, argv[0], &files.actions, &spawn.attributes, argv.data(), envp.data());
	if (ignore_sigpipe)
		sigaction(SIGPIPE, &previous, nullptr);
	if (error != 0)
		fail("posix_spawn " + args[0], error);
	return pid;
}

} // namespace

std::span<Program const> programs()
{
	return built::programs;
}

std::span<Page const> manual_pages()
{
	return built::manual_pages;
}

namespace {

Program const& find(std::string_view name)
{
	for (Program const& program : built::programs) {
		if (name == program.name)
			return program;
	}
	throw std::invalid_argument("no such program: " + std::string(name));
}

} // namespace

std::string path_of(std::string_view name)
{
	return find(name).path;
}

bool installed()
{
	return built::installed;
}

bool link_flags_bind_now()
{
	return built::binds_now;
}

std::string sanitized_because(Program const& program)
{
	if (!built::installed)
		return built::sanitized ? "the build's flags ask for a sanitizer" : "";
	std::string const runtime = elf::Facts(program.path).sanitizer_runtime();
	return runtime.empty() ? "" : "the installed program needs " + runtime;
}

std::string no_pseudo_terminal_because()
{
	try {
		hung_up_terminal();
	} catch (std::runtime_error const& error) {
		return std::string("no pseudo-terminal can be had: ") + error.what();
	}
	return "";
}

namespace {

// While one lives, LeakSanitizer (where the suite is built with it) ignores
// what is allocated.
struct LeakCheckOff {
#ifdef BRICOLES_LSAN
	LeakCheckOff()
	{
		__lsan_disable();
	}
	~LeakCheckOff()
	{
		__lsan_enable();
	}
#endif
};

} // namespace

std::string as_french_user(std::vector<std::string>& env)
{
	char const name[] = "fr_FR.UTF-8";
	// The system's locale, or else the one compiled for the suite, which
	// glibc finds where LOCPATH says, for the runner as for the child.
	locale_t french = newlocale(LC_ALL_MASK, name, nullptr);
	bool const system = french != nullptr;
	if (!system) {
		char const* const previous = std::getenv("LOCPATH");
		std::string const saved = previous != nullptr ? previous : "";
		setenv("LOCPATH", built::french_locales, 1);
		// glibc never frees what it allocates to split LOCPATH, which
		// LeakSanitizer would report against the suite.
		[[maybe_unused]] LeakCheckOff const leaks_glibc_keeps;
		french = newlocale(LC_ALL_MASK, name, nullptr);
		int const error = errno;
		if (previous != nullptr)
			setenv("LOCPATH", saved.c_str(), 1);
		else
			unsetenv("LOCPATH");
		errno = error;
	}
	if (french == nullptr) {
		std::ifstream why(std::string(built::french_locales) + "/why");
		std::string reason;
		std::getline(why, reason);
		return "no French locale can be had: "
		    + (reason.empty() ? std::string(std::strerror(errno)) : reason);
	}
	std::string const message = strerror_l(ENOSPC, french);
	freelocale(french);
	if (message == "No space left on device")
		return "the C library's messages have no French translation here (Debian's libc-l10n has them)";
	if (!system)
		env.push_back(std::string("LOCPATH=") + built::french_locales);
	for (char const* variable : {"LANG=", "LC_ALL="})
		env.push_back(variable + std::string(name));
	env.emplace_back("LANGUAGE=fr");
	return "";
}

Result run(std::string_view name, Options const& options)
{
	Program const& program = find(name);
	std::string const path = program.path;
	CountFile const count;

	// Under an emulator, the program is its argument, and so it is the
	// launcher's where one is asked for.
	std::vector<std::string> args(std::begin(built::emulator), std::end(built::emulator));
	if (options.close_fails)
		args.emplace_back(built::close_fails);
	args.push_back(path);
	args.insert(args.end(), options.args.begin(), options.args.end());

	// The preload is named, not given by path, and found in its directory
	// as a library would be: the loader splits LD_PRELOAD at blanks, while
	// LD_LIBRARY_PATH splits only at colons and semicolons.
	if (std::string_view(built::preload_dir).find_first_of(":;") != std::string_view::npos)
		throw std::runtime_error(
		    std::string("the preload's directory holds ':' or ';': ") + built::preload_dir);
	std::vector<std::string> env{
	    std::string("LD_LIBRARY_PATH=") + built::preload_dir,
	    std::string("LD_PRELOAD=") + built::preload_name,
	    std::string(fake::count_env) + "=" + count.path(),
	};
	// The fake must come ahead of the sanitizer runtime to interpose time()
	// and rand(), which that runtime would otherwise refuse.
	if (!sanitized_because(program).empty())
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

	auto [err, err_sink] = pipe_or_fail();
	Fd const in = open_or_fail("/dev/null", O_RDONLY);
	Fd out;    // read by the test
	Fd sink;   // the child's standard output; none where it is closed
	Fd unread; // a reader kept open, but not read, while the child runs
	switch (options.sink) {
	case Sink::pipe:
		std::tie(out, sink) = pipe_or_fail();
		break;
	case Sink::widowed_pipe:
		// Closed before the child exists, so no write of its can find a reader.
		sink = pipe_or_fail().second;
		break;
	case Sink::full_pipe:
		std::tie(unread, sink) = pipe_or_fail(O_NONBLOCK);
		fill(sink.get());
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

	// A descriptor the child has no business writing to.
	Fd extra, extra_sink;
	if (options.extra_pipe)
		std::tie(extra, extra_sink) = pipe_or_fail();

	// A runner started with SIGCHLD ignored would have its children reaped
	// for it, and waitpid would find none.
	struct sigaction default_action = {};
	default_action.sa_handler = SIG_DFL;
	struct sigaction previous_sigchld;
	if (sigaction(SIGCHLD, &default_action, &previous_sigchld) != 0)
		fail("sigaction");
	struct Restore {
		struct sigaction const& previous;
		~Restore() { sigaction(SIGCHLD, &previous, nullptr); }
	} const restore{previous_sigchld};

	pid_t const pid = spawn(args, env, in.get(), sink.get(), err_sink.get(), extra_sink.get(),
	    options.ignore_sigpipe);
	sink.close();
	err_sink.close();
	extra_sink.close();

	Result result;
	struct pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
	Fd* const ends[2] = {&out, &err};
	std::string* const into[2] = {&result.out, &result.err};
	auto const deadline = std::chrono::steady_clock::now() + options.deadline;
	while (fds[0].fd >= 0 || fds[1].fd >= 0) {
		auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    deadline - std::chrono::steady_clock::now());
		int const ready = poll(fds, 2, static_cast<int>(std::max<long long>(left.count(), 0)));
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		if (ready == 0) {
			// Past its deadline: killed, and the test told what it printed.
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			throw std::runtime_error(std::string(name) + " still ran after "
			    + std::to_string(options.deadline.count()) + " s and was killed; it had printed "
			    + std::to_string(result.out.size()) + " bytes: \"" + result.out
			    + "\" and on standard error: \"" + result.err + "\"");
		}
		for (int i = 0; i < 2; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
			if (n > 0) {
				into[i]->append(buffer, static_cast<size_t>(n));
			} else if (n == 0 || errno != EINTR) {
				ends[i]->close();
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
	if (options.extra_pipe) {
		// The child is gone, and with it every write end.
		char buffer[4096];
		ssize_t n;
		while ((n = read(extra.get(), buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
			if (n > 0)
				result.extra.append(buffer, static_cast<size_t>(n));
		}
	}
	return result;
}

} // namespace child
