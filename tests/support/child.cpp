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
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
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
#include <optional>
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

// A temporary file, or directory, removed when done with: the one the
// child writes its draw count to, say. In TMPDIR where one can be made there
// (a directory that access() finds writable may still refuse one: /proc,
// say), else in /tmp.
class TemporaryFile {
public:
	explicit TemporaryFile(bool directory = false)
	    : directory_(directory)
	{
		char const* const tmpdir = std::getenv("TMPDIR");
		std::string tried;
		for (char const* dir : {tmpdir, "/tmp"}) {
			if (dir == nullptr || *dir == '\0')
				continue;
			path_ = std::string(dir) + "/bricoles.XXXXXX";
			if (directory && mkdtemp(path_.data()) != nullptr)
				return;
			if (!directory) {
				if (int const fd = mkstemp(path_.data()); fd >= 0) {
					close(fd);
					return;
				}
			}
			tried += (tried.empty() ? "" : "; ") + path_ + ": " + std::strerror(errno);
		}
		throw std::runtime_error("no temporary file can be made: " + tried);
	}
	~TemporaryFile()
	{
		if (directory_)
			rmdir(path_.c_str());
		else
			unlink(path_.c_str());
	}
	TemporaryFile(TemporaryFile const&) = delete;
	TemporaryFile& operator=(TemporaryFile const&) = delete;

	std::string const& path() const { return path_; }
	std::string read() const
	{
		std::ifstream in(path_, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}
	// The numbers written in it, each -1 where it cannot be read.
	template <typename... Numbers> void read_numbers(Numbers&... numbers) const
	{
		std::ifstream in(path_);
		((in >> numbers ? void() : void(numbers = -1)), ...);
	}

private:
	std::string path_;
	bool directory_;
};

// A symbolic link, removed when done with.
class Symlink {
public:
	Symlink(std::string const& target, std::string path)
	    : path_(std::move(path))
	{
		if (symlink(target.c_str(), path_.c_str()) != 0)
			fail("symlink " + path_);
	}
	~Symlink() { unlink(path_.c_str()); }
	Symlink(Symlink const&) = delete;
	Symlink& operator=(Symlink const&) = delete;

	std::string const& path() const { return path_; }

private:
	std::string path_;
};

// What a user may have typed ahead, or left in a file given as input.
constexpr std::string_view typed_ahead = "4\n";

void write_all(int fd, std::string_view bytes, char const* what)
{
	while (!bytes.empty()) {
		ssize_t const n = write(fd, bytes.data(), bytes.size());
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			fail(what);
		bytes.remove_prefix(static_cast<size_t>(n));
	}
}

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

// A pseudo-terminal: the controlling side, read by the test, and the path
// of the terminal side, which a child opens as a user's shell would have it.
struct Terminal {
	Fd master;
	std::string path;
};

Terminal open_terminal()
{
	Terminal terminal{Fd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"), ""};
	char name[128];
	if (grantpt(terminal.master.get()) != 0 || unlockpt(terminal.master.get()) != 0
	    || ptsname_r(terminal.master.get(), name, sizeof name) != 0)
		fail("setting up a pseudo-terminal");
	terminal.path = name;
	return terminal;
}

// The terminal side of a pseudo-terminal whose controlling side is already
// closed, as after a hang-up.
Fd hung_up_terminal()
{
	Terminal const terminal = open_terminal();
	return open_or_fail(terminal.path.c_str(), O_RDWR | O_NOCTTY);
}

// Output processing off, so that what the child writes arrives as written
// (no newline turned into a carriage return and a newline); the rest, input
// included, as a terminal is set by default.
Fd raw_output(Terminal const& terminal)
{
	Fd side = open_or_fail(terminal.path.c_str(), O_RDWR | O_NOCTTY);
	struct termios settings;
	if (tcgetattr(side.get(), &settings) != 0)
		fail("tcgetattr " + terminal.path);
	settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
	if (tcsetattr(side.get(), TCSANOW, &settings) != 0)
		fail("tcsetattr " + terminal.path);
	return side;
}

// While one lives, SIGCHLD is at its default: a runner started with it
// ignored would have its children reaped for it, and waitpid would find
// none.
class DefaultSigchld {
public:
	DefaultSigchld()
	{
		struct sigaction default_action = {};
		default_action.sa_handler = SIG_DFL;
		if (sigaction(SIGCHLD, &default_action, &previous_) != 0)
			fail("sigaction");
	}
	~DefaultSigchld() { sigaction(SIGCHLD, &previous_, nullptr); }
	DefaultSigchld(DefaultSigchld const&) = delete;
	DefaultSigchld& operator=(DefaultSigchld const&) = delete;

private:
	struct sigaction previous_;
};

std::vector<char*> pointers(std::vector<std::string>& strings)
{
	std::vector<char*> result;
	for (std::string& s : strings)
		result.push_back(s.data());
	result.push_back(nullptr);
	return result;
}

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

// posix_spawn's helpers return an error number rather than setting errno.
void check(int error, char const* what)
{
	if (error != 0)
		fail(what, error);
}

// posix_spawn's file actions, destroyed when done with.
struct FileActions {
	posix_spawn_file_actions_t actions;
	FileActions() { check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init"); }
	~FileActions() { posix_spawn_file_actions_destroy(&actions); }
	FileActions(FileActions const&) = delete;
	FileActions& operator=(FileActions const&) = delete;
};

// Appends all that can still be read from the descriptor, up to its end.
void read_rest(int fd, std::string& into)
{
	char buffer[4096];
	ssize_t n;
	while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
		if (n > 0)
			into.append(buffer, static_cast<size_t>(n));
	}
}

// Starts the child with its descriptors placed and no other, an empty
// signal mask and every signal at its default, but the one ignored where
// asked, and no core dump. posix_spawn rather than fork, which hangs in the
// child under user-mode emulation.
pid_t spawn(std::string const& file, std::vector<std::string>& args, std::vector<std::string>& env,
    Placement const& placement, int ignored_signal)
{
	FileActions files;
	auto const dup2 = [&](int from, int to) {
		check(posix_spawn_file_actions_adddup2(&files.actions, from, to),
		    "posix_spawn_file_actions_adddup2");
	};
	auto const close = [&](int fd) {
		check(posix_spawn_file_actions_addclose(&files.actions, fd),
		    "posix_spawn_file_actions_addclose");
	};
	bool const terminal = placement.terminal_in || placement.terminal_out;
	if (terminal) {
		// Opened without O_NOCTTY by a session leader that has none, it
		// becomes the controlling terminal.
		int const first = placement.terminal_in ? 0 : 1;
		check(posix_spawn_file_actions_addopen(&files.actions, first, placement.terminal.c_str(),
		          O_RDWR, 0),
		    "posix_spawn_file_actions_addopen");
		if (placement.terminal_in && placement.terminal_out)
			dup2(0, 1);
	}
	if (!placement.terminal_in) {
		if (placement.in >= 0)
			dup2(placement.in, 0);
		else
			close(0);
	}
	if (!placement.terminal_out) {
		if (placement.out >= 0)
			dup2(placement.out, 1);
		else
			close(1);
	}
	if (placement.terminal_err)
		dup2(placement.terminal_in ? 0 : 1, 2);
	else
		dup2(placement.err, 2);
	if (placement.extra >= 0)
		dup2(placement.extra, 3);
	check(posix_spawn_file_actions_addclosefrom_np(&files.actions, placement.extra >= 0 ? 4 : 3),
	    "posix_spawn_file_actions_addclosefrom_np");

	struct Attributes {
		posix_spawnattr_t attributes;
		Attributes() { check(posix_spawnattr_init(&attributes), "posix_spawnattr_init"); }
		~Attributes() { posix_spawnattr_destroy(&attributes); }
	} spawn;
	sigset_t none;
	sigemptyset(&none);
	sigset_t to_default;
	sigfillset(&to_default);
	if (ignored_signal != 0)
		sigdelset(&to_default, ignored_signal);
	check(posix_spawnattr_setsigmask(&spawn.attributes, &none), "posix_spawnattr_setsigmask");
	check(posix_spawnattr_setsigdefault(&spawn.attributes, &to_default), "posix_spawnattr_setsigdefault");
	short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
	if (terminal)
		flags |= POSIX_SPAWN_SETSID;
	check(posix_spawnattr_setflags(&spawn.attributes, flags), "posix_spawnattr_setflags");

	// A child inherits an ignored signal and its limits, so the runner
	// (single-threaded, and writing nothing meanwhile) ignores the signal
	// and takes the limits for the spawn alone.
	struct sigaction ignore = {};
	ignore.sa_handler = SIG_IGN;
	struct sigaction previous;
	if (ignored_signal != 0 && sigaction(ignored_signal, &ignore, &previous) != 0)
		fail("sigaction");
	struct rlimit core, size;
	if (getrlimit(RLIMIT_CORE, &core) != 0 || getrlimit(RLIMIT_FSIZE, &size) != 0)
		fail("getrlimit");
	struct rlimit no_core = core;
	no_core.rlim_cur = 0;
	struct rlimit no_size = size;
	no_size.rlim_cur = 0;
	if (setrlimit(RLIMIT_CORE, &no_core) != 0
	    || (placement.no_file_size && setrlimit(RLIMIT_FSIZE, &no_size) != 0))
		fail("setrlimit");
	std::vector<char*> const argv = pointers(args);
	std::vector<char*> const envp = pointers(env);
	pid_t pid;
	int const error
	    = posix_spawn(&pid, file.c_str(), &files.actions, &spawn.attributes, argv.data(), envp.data());
	setrlimit(RLIMIT_FSIZE, &size);
	setrlimit(RLIMIT_CORE, &core);
	if (ignored_signal != 0)
		sigaction(ignored_signal, &previous, nullptr);
	if (error != 0)
		fail("posix_spawn " + file, error);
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

bool binds_now_promised()
{
	return built::binds_now;
}

bool sanitized_build()
{
	return built::sanitized;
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

std::string no_faketime_because()
{
	if (*built::faketime == '\0')
		return "faketime is not installed (Debian's faketime)";
	if (access(built::libfaketime, R_OK) != 0)
		return std::string(
		           "the target's libfaketime is not installed (Debian's libfaketime for it): ")
		    + built::libfaketime + ": " + std::strerror(errno);
	return "";
}

bool skips_fail()
{
	char const* const value = std::getenv("BRICOLES_NO_SKIP");
	return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

namespace {

// The runner's value of a variable, taken away while one lives.
class Unset {
public:
	explicit Unset(char const* name)
	    : name_(name)
	{
		if (char const* const value = std::getenv(name))
			saved_ = value;
		unsetenv(name);
	}
	~Unset()
	{
		if (saved_)
			setenv(name_, saved_->c_str(), 1);
	}
	Unset(Unset const&) = delete;
	Unset& operator=(Unset const&) = delete;

private:
	char const* name_;
	std::optional<std::string> saved_;
};

// The locale, from the system or else from those compiled for the suite,
// which glibc finds where LOCPATH says; null where neither has it. Sets
// suite_own to where it came from.
locale_t open_locale(std::string const& name, bool& suite_own)
{
	suite_own = false;
	if (locale_t const system = newlocale(LC_ALL_MASK, name.c_str(), nullptr))
		return system;
	suite_own = true;
	Unset const previous("LOCPATH");
	setenv("LOCPATH", built::locales, 1);
	// glibc never frees what it allocates to split LOCPATH, which
	// LeakSanitizer would report against the suite.
	[[maybe_unused]] LeakCheckOff const leaks_glibc_keeps;
	locale_t const own = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
	int const error = errno;
	unsetenv("LOCPATH");
	errno = error;
	return own;
}

std::string no_locale_because(std::string const& name)
{
	std::ifstream why(std::string(built::locales) + "/" + name + ".why");
	std::string reason;
	std::getline(why, reason);
	return "no " + name
	    + " locale can be had: " + (reason.empty() ? std::string(std::strerror(errno)) : reason);
}

void add_locale(std::string const& name, bool suite_own, std::vector<std::string>& env)
{
	if (suite_own)
		env.push_back(std::string("LOCPATH=") + built::locales);
	for (char const* variable : {"LANG=", "LC_ALL="})
		env.push_back(variable + name);
}

} // namespace

std::string in_locale(std::string const& name, std::vector<std::string>& env)
{
	bool suite_own;
	locale_t const locale = open_locale(name, suite_own);
	if (locale == nullptr)
		return no_locale_because(name);
	freelocale(locale);
	add_locale(name, suite_own, env);
	return "";
}

std::string as_french_user(std::vector<std::string>& env)
{
	std::string const name = "fr_FR.UTF-8";
	bool suite_own;
	locale_t const french = open_locale(name, suite_own);
	if (french == nullptr)
		return no_locale_because(name);
	std::string message;
	{
		// gettext lets LANGUAGE choose the messages' language over the
		// locale: the runner's own (en_US:en, say) must not answer for
		// the French user, who is given LANGUAGE=fr.
		Unset const runners("LANGUAGE");
		message = strerror_l(ENOSPC, french);
	}
	freelocale(french);
	if (message == "No space left on device") {
		// Where glibc looks for its messages, as it is built.
		char const catalogue[] = "/usr/share/locale/fr/LC_MESSAGES/libc.mo";
		if (access(catalogue, R_OK) != 0)
			return std::string("the C library's French messages are not installed: ") + catalogue
			    + ": " + std::strerror(errno) + " (Debian's libc-l10n has them)";
		return std::string("the C library's messages do not show in French here, although ")
		    + catalogue + " is installed";
	}
	add_locale(name, suite_own, env);
	env.emplace_back("LANGUAGE=fr");
	return "";
}

namespace {

// The name of a NAME=VALUE entry.
std::string_view name_of(std::string_view entry)
{
	return entry.substr(0, entry.find('='));
}

bool names(std::vector<std::string> const& entries, std::string_view name)
{
	return std::any_of(entries.begin(), entries.end(),
	    [&](std::string const& entry) { return name_of(entry) == name; });
}

} // namespace

namespace {

int started = 0;

} // namespace

int runs_started()
{
	return started;
}

Result run(std::string_view name, Options const& options)
{
	Program const& program = find(name);
	TemporaryFile const count;
	// A link of another name to the program, in a directory of its own.
	std::optional<TemporaryFile> link_dir;
	std::optional<Symlink> link;
	if (options.through_symlink)
		link.emplace(program.path, link_dir.emplace(true).path() + "/jeu");
	std::string const path = link ? link->path() : program.path;

	// Under an emulator, the program is its argument, and so it is the
	// launcher's where one is asked for; faketime runs either.
	std::vector<std::string> args;
	if (options.faketime)
		args.insert(args.end(), {built::faketime, "-f", *options.faketime});
	args.insert(args.end(), std::begin(built::emulator), std::end(built::emulator));
	bool const launched = options.write_fails != 0 || options.close_fails != 0;
	if (launched)
		args.insert(args.end(),
		    {built::close_fails, std::to_string(options.write_fails),
		        std::to_string(options.close_fails)});
	bool const runs_itself = args.empty();
	if (options.argv0 && !runs_itself) {
		// qemu-user takes the guest's argv[0] as an option; faketime and
		// the launcher pass on the path they run.
		if (options.faketime || launched)
			throw std::invalid_argument(
			    "argv[0] is the path where faketime or the launcher runs a program");
		args.insert(args.end(), {"-0", *options.argv0});
	}
	args.push_back(path);
	if (options.argv0 && runs_itself)
		args.back() = *options.argv0;
	args.insert(args.end(), options.args.begin(), options.args.end());
	std::string const executable = runs_itself ? path : args.front();

	// The preload is named, not given by path, and found in its directory
	// as a library would be: the loader splits LD_PRELOAD at blanks, while
	// LD_LIBRARY_PATH splits only at colons and semicolons.
	if (std::string_view(built::preload_dir).find_first_of(":;") != std::string_view::npos)
		throw std::runtime_error(
		    std::string("the preload's directory holds ':' or ';': ") + built::preload_dir);
	std::vector<std::string> env;
	if (options.faketime) {
		env.emplace_back("TZ=UTC");
	} else if (!options.no_fakes) {
		env = {
		    std::string("LD_LIBRARY_PATH=") + built::preload_dir,
		    std::string("LD_PRELOAD=") + built::preload_name,
		    std::string(fake::count_env) + "=" + count.path(),
		    std::string(fake::clock_env) + "=" + std::to_string(options.clock),
		};
	}
	// The fake must come ahead of the sanitizer runtime to interpose time()
	// and rand(), which that runtime would otherwise refuse.
	if (!sanitized_because(program).empty() && !options.no_fakes)
		env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0");
	if (options.no_fakes && (options.draws || options.line_buffered))
		throw std::invalid_argument("scripted draws and line buffering are the preload's");
	// A coverage build's run time says on standard error where it cannot
	// write its data (past a file-size limit a row sets, say): there go the
	// program's own words alone, which the rows compare.
	if (built::instrumented)
		env.emplace_back("GCOV_ERROR_FILE=/dev/null");
	if (options.draws) {
		std::string script;
		for (int const draw : *options.draws)
			script += (script.empty() ? "" : ",") + std::to_string(draw);
		env.push_back(std::string(fake::draws_env) + "=" + script);
	}
	if (options.line_buffered)
		env.push_back(std::string(fake::line_buffered_env) + "=1");
	env.insert(env.end(), options.env.begin(), options.env.end());
	if (options.runner_environment) {
		// What the runner has, less what is set above: the first of two
		// entries of a name is the one getenv() finds, and the loader's
		// choice is its own.
		std::vector<std::string> const set = env;
		for (char** entry = environ; *entry != nullptr; entry++) {
			if (!names(set, name_of(*entry)))
				env.emplace_back(*entry);
		}
	}

	auto [err, err_sink] = pipe_or_fail();
	Fd in;     // the child's standard input, where it is a descriptor of the runner's
	Fd feeder; // a pipe's write end, held open and never written to
	Fd out;    // read by the test
	Fd sink;   // the child's standard output, where it is a descriptor of the runner's
	Fd unread; // a reader kept open, but not read, while the child runs
	std::optional<Terminal> terminal;
	Fd terminal_side; // kept open until the child has its own
	std::optional<TemporaryFile> input_file;
	std::optional<TemporaryFile> output_file;
	Placement placement;
	if (options.source == Source::terminal || options.sink == Sink::terminal) {
		terminal = open_terminal();
		terminal_side = raw_output(*terminal);
		if (options.window) {
			struct winsize size = {};
			size.ws_col = options.window->columns;
			size.ws_row = options.window->rows;
			if (ioctl(terminal->master.get(), TIOCSWINSZ, &size) != 0)
				fail("TIOCSWINSZ");
		}
		placement.terminal = terminal->path;
		placement.terminal_in = options.source == Source::terminal;
		placement.terminal_out = options.sink == Sink::terminal;
		placement.terminal_err = options.error_on_terminal;
	}
	switch (options.source) {
	case Source::null:
		in = open_or_fail("/dev/null", O_RDONLY);
		break;
	case Source::open_pipe:
		std::tie(in, feeder) = pipe_or_fail();
		break;
	case Source::waiting:
		std::tie(in, feeder) = pipe_or_fail();
		write_all(feeder.get(), typed_ahead, "writing to a pipe");
		break;
	case Source::file:
		input_file.emplace();
		{
			Fd const writer = open_or_fail(input_file->path().c_str(), O_WRONLY);
			write_all(writer.get(), typed_ahead, input_file->path().c_str());
		}
		in = open_or_fail(input_file->path().c_str(), O_RDONLY);
		break;
	case Source::terminal:
	case Source::closed:
		break;
	}
	switch (options.sink) {
	case Sink::pipe:
		std::tie(out, sink) = pipe_or_fail();
		break;
	case Sink::file:
		sink = open_or_fail(output_file.emplace().path().c_str(), O_WRONLY | O_TRUNC);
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
	case Sink::size_limited:
		sink = open_or_fail(output_file.emplace().path().c_str(), O_WRONLY);
		placement.no_file_size = true;
		break;
	case Sink::tcp_socket:
		sink = Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
		break;
	case Sink::unix_socket:
		sink = Fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
		break;
	case Sink::terminal:
	case Sink::closed:
		break;
	}
	placement.in = in.get();
	placement.out = sink.get();
	placement.err = err_sink.get();

	// A descriptor the child has no business writing to.
	Fd extra, extra_sink;
	if (options.extra_pipe)
		std::tie(extra, extra_sink) = pipe_or_fail();
	placement.extra = extra_sink.get();

	DefaultSigchld const reaped_here;
	pid_t const pid = spawn(executable, args, env, placement, options.ignored_signal);
	started++;
	in.close();
	sink.close();
	err_sink.close();
	extra_sink.close();
	terminal_side.close();

	// One deadline for the whole child: its output, then its end.
	Result result;
	auto const deadline = std::chrono::steady_clock::now() + options.deadline;
	auto const milliseconds_left = [&] {
		auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    deadline - std::chrono::steady_clock::now());
		return static_cast<int>(std::max<long long>(left.count(), 0));
	};
	auto const killed = [&](char const* when) {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
		return std::runtime_error(std::string(name) + " still ran after "
		    + std::to_string(options.deadline.count()) + " s, " + when
		    + ", and was killed; it had printed " + std::to_string(result.out.size()) + " bytes: \""
		    + result.out + "\", on its terminal: \"" + result.terminal
		    + "\", and on standard error: \"" + result.err + "\"");
	};

	// A terminal reports its end as EIO once every child's descriptor of it
	// is closed.
	Fd* const ends[3] = {&out, &err, terminal ? &terminal->master : nullptr};
	std::string* const into[3] = {&result.out, &result.err, &result.terminal};
	struct pollfd fds[3];
	for (int i = 0; i < 3; i++)
		fds[i] = {ends[i] != nullptr ? ends[i]->get() : -1, POLLIN, 0};
	while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
		int const ready = poll(fds, 3, milliseconds_left());
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		if (ready == 0)
			throw killed("its output still open");
		for (int i = 0; i < 3; i++) {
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
	for (;;) {
		pid_t const ended = waitpid(pid, &status, WNOHANG);
		if (ended == pid)
			break;
		if (ended < 0 && errno != EINTR)
			fail("waitpid");
		int const left = milliseconds_left();
		if (left == 0)
			throw killed("its output closed");
		poll(nullptr, 0, std::min(left, 5));
	}
	result.status = describe(status);
	count.read_numbers(result.draws, result.seedings, result.seed);
	if (options.sink == Sink::file)
		result.out = output_file->read();
	// The child is gone, and with it every write end.
	if (options.extra_pipe)
		read_rest(extra.get(), result.extra);
	return result;
}

std::optional<ToolResult> run_tool(std::vector<std::string> args)
{
	auto [reader, writer] = pipe_or_fail();
	Fd const null = open_or_fail("/dev/null", O_RDONLY);
	FileActions files;
	check(posix_spawn_file_actions_adddup2(&files.actions, null.get(), 0),
	    "posix_spawn_file_actions_adddup2");
	check(posix_spawn_file_actions_adddup2(&files.actions, writer.get(), 1),
	    "posix_spawn_file_actions_adddup2");
	check(posix_spawn_file_actions_adddup2(&files.actions, writer.get(), 2),
	    "posix_spawn_file_actions_adddup2");
	std::vector<char*> const argv = pointers(args);
	DefaultSigchld const reaped_here;
	pid_t pid;
	int const error = posix_spawnp(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
	writer.close();
	if (error == ENOENT)
		return std::nullopt;
	if (error != 0)
		fail("posix_spawnp " + args[0], error);
	ToolResult result{-1, ""};
	read_rest(reader.get(), result.output);
	int status;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			fail("waitpid " + args[0]);
	}
	if (WIFEXITED(status))
		result.status = WEXITSTATUS(status);
	return result;
}

} // namespace child
