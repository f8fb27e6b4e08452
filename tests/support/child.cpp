// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the suite runs, and run() in its steps: the command line, the
// environment, the standard streams (streams.cpp), the spawn (spawn.cpp),
// then the wait for the child's output and its end.

#include "child.hpp"

#include "built.hpp"
#include "elf.hpp"
#include "fake_time_rand.hpp"
#include "resources.hpp"
#include "spawn.hpp"
#include "streams.hpp"
#include "terminal.hpp"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

namespace child {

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

bool runs_confined()
{
	return built::emulator.empty();
}

bool skips_fail()
{
	char const* const value = std::getenv("BRICOLES_NO_SKIP");
	return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

namespace {

int started = 0;

} // namespace

int runs_started()
{
	return started;
}

namespace {

// The path run: the program's, or a link of another name to it, in a
// directory of its own, which lives as long as this.
class ProgramPath {
public:
	ProgramPath(Program const& program, bool through_symlink)
	{
		if (through_symlink)
			link_.emplace(program.path, link_dir_.emplace(true).path() + "/jeu");
		path_ = link_ ? link_->path() : program.path;
	}

	std::string const& get() const { return path_; }

private:
	std::optional<TemporaryFile> link_dir_;
	std::optional<Symlink> link_;
	std::string path_;
};

struct CommandLine {
	std::string executable;
	std::vector<std::string> args; // argv, from argv[0]
};

// Under an emulator, the program is its argument, and so it is the
// launcher's where one is asked for; faketime runs either.
CommandLine command_line(std::string const& path, Program const& program, Options const& options)
{
	std::vector<std::string> args;
	if (options.faketime)
		args.insert(args.end(), {built::faketime, "-f", *options.faketime});
	args.insert(args.end(), std::begin(built::emulator), std::end(built::emulator));
	bool const asked = options.write_fails != 0 || options.close_fails != 0
	    || options.error_write_fails != 0 || options.private_tmp || options.installed_in
	    || options.pid_one;
	// faketime's library makes calls of its own in the program.
	if (options.faketime && asked)
		throw std::invalid_argument("faketime's runs are not the launcher's");
	bool const launched = asked || (runs_confined() && !options.faketime);
	if (launched) {
		args.insert(args.end(), {built::launcher, "-r", program.name});
		if (built::instrumented)
			args.emplace_back("-a");
		for (auto const& [option, number] : {std::pair{"-w", options.write_fails},
		         {"-c", options.close_fails}, {"-e", options.error_write_fails}}) {
			if (number != 0)
				args.insert(args.end(), {option, std::to_string(number)});
		}
		if (options.private_tmp)
			args.emplace_back("-n");
		if (options.installed_in)
			args.insert(args.end(), {"-i", *options.installed_in + "/" + program.name});
		if (options.pid_one)
			args.emplace_back("-p");
		if (options.argv0)
			args.insert(args.end(), {"-0", *options.argv0});
	}
	bool const runs_itself = args.empty();
	if (options.argv0 && !runs_itself && !launched) {
		// qemu-user takes the guest's argv[0] as an option; faketime
		// passes on the path it runs.
		if (options.faketime)
			throw std::invalid_argument("argv[0] is the path where faketime runs a program");
		args.insert(args.end(), {"-0", *options.argv0});
	}
	args.push_back(path);
	if (options.argv0 && runs_itself)
		args.back() = *options.argv0;
	args.insert(args.end(), options.args.begin(), options.args.end());
	std::string const executable = runs_itself ? path : args.front();
	return {executable, args};
}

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

// What the preload reads: its clock, where it counts the draws, and what it
// is asked to script.
std::vector<std::string> fakes(Options const& options, std::string const& count_path)
{
	// The preload is named, not given by path, and found in its directory
	// as a library would be: the loader splits LD_PRELOAD at blanks, while
	// LD_LIBRARY_PATH splits only at colons and semicolons.
	if (std::string_view(built::preload_dir).find_first_of(":;") != std::string_view::npos)
		throw std::runtime_error(
		    std::string("the preload's directory holds ':' or ';': ") + built::preload_dir);
	if (options.faketime)
		return {"TZ=UTC"};
	// Nor in a private /tmp, which would keep the count.
	if (options.no_fakes || options.private_tmp)
		return {};
	return {
	    std::string("LD_LIBRARY_PATH=") + built::preload_dir,
	    std::string("LD_PRELOAD=") + built::preload_name,
	    std::string(fake::count_env) + "=" + count_path,
	    std::string(fake::clock_env) + "=" + std::to_string(options.clock),
	};
}

// The child's whole environment: the fakes', the build's, the row's own,
// and the runner's where asked.
std::vector<std::string> environment(Program const& program, Options const& options,
    std::string const& count_path)
{
	std::vector<std::string> env = fakes(options, count_path);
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
	return env;
}

// One deadline for the whole child: its output, then its end. Past it the
// child is killed, and what it had printed is thrown.
class Deadline {
public:
	Deadline(std::string_view name, pid_t pid, std::chrono::seconds allowed)
	    : name_(name)
	    , pid_(pid)
	    , allowed_(allowed)
	    , end_(std::chrono::steady_clock::now() + allowed)
	{
	}

	int milliseconds_left() const
	{
		auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
		    end_ - std::chrono::steady_clock::now());
		return static_cast<int>(std::max<long long>(left.count(), 0));
	}

	std::runtime_error killed(char const* when, Result const& result) const
	{
		kill(pid_, SIGKILL);
		waitpid(pid_, nullptr, 0);
		return std::runtime_error(std::string(name_) + " still ran after "
		    + std::to_string(allowed_.count()) + " s, " + when + ", and was killed; it had printed "
		    + std::to_string(result.out.size()) + " bytes: \"" + result.out
		    + "\", on its terminal: \"" + result.terminal + "\", and on standard error: \""
		    + result.err + "\"");
	}

private:
	std::string_view name_;
	pid_t pid_;
	std::chrono::seconds allowed_;
	std::chrono::steady_clock::time_point end_;
};

// Reads the child's standard output, standard error and terminal until the
// child has closed them all.
void read_until_closed(Streams& streams, Result& result, Deadline const& deadline, bool record_error_writes)
{
	// A terminal reports its end as EIO once every child's descriptor of it
	// is closed.
	Fd* const ends[3]
	    = {&streams.out, &streams.err, streams.terminal ? &streams.terminal->master : nullptr};
	std::string* const into[3] = {&result.out, &result.err, &result.terminal};
	struct pollfd fds[3];
	for (int i = 0; i < 3; i++)
		fds[i] = {ends[i] != nullptr ? ends[i]->get() : -1, POLLIN, 0};
	while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
		int const ready = poll(fds, 3, deadline.milliseconds_left());
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		if (ready == 0)
			throw deadline.killed("its output still open", result);
		for (int i = 0; i < 3; i++) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
			if (n > 0) {
				into[i]->append(buffer, static_cast<size_t>(n));
				if (i == 1 && record_error_writes)
					result.error_writes.emplace_back(buffer, static_cast<size_t>(n));
			} else if (n == 0 || errno != EINTR) {
				ends[i]->close();
				fds[i].fd = -1;
			}
		}
	}
}

// The child's wait status, once it has ended. A pidfd wakes the wait as it
// ends; where the kernel or an emulator has none, the wait looks again every
// millisecond.
int wait_for_end(pid_t pid, Result const& result, Deadline const& deadline)
{
	Fd ending;
	if (int const pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); pidfd >= 0)
		ending = Fd(pidfd, "pidfd_open");
	int status;
	for (;;) {
		pid_t const ended = waitpid(pid, &status, WNOHANG);
		if (ended == pid)
			return status;
		if (ended < 0 && errno != EINTR)
			fail("waitpid");
		int const left = deadline.milliseconds_left();
		if (left == 0)
			throw deadline.killed("its output closed", result);
		if (ending.get() >= 0) {
			struct pollfd fd = {ending.get(), POLLIN, 0};
			poll(&fd, 1, left);
		} else
			poll(nullptr, 0, std::min(left, 1));
	}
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

} // namespace

namespace {

// A child from its spawn to its end: what it was given, held while it runs.
// Where it is given up before its end, it is killed.
class Running {
public:
	Running(std::string_view name, Options const& options)
	    : name_(name)
	    , options_(options)
	    , program_(find(name))
	    , path_(program_, options.through_symlink)
	    , streams_(options)
	{
		CommandLine command = command_line(path_.get(), program_, options);
		std::vector<std::string> env = environment(program_, options, count_.path());
		pid_ = spawn(command.executable, command.args, env, streams_.placement(),
		    options.ignored_signal);
		started++;
		streams_.close_childs_ends();
		deadline_.emplace(name_, pid_, options.deadline);
	}
	~Running()
	{
		// Unless a deadline has killed and reaped it already.
		if (!ended_ && waitpid(pid_, nullptr, WNOHANG) == 0) {
			kill(pid_, SIGKILL);
			waitpid(pid_, nullptr, 0);
		}
	}
	Running(Running const&) = delete;
	Running& operator=(Running const&) = delete;

	Result end()
	{
		Result result;
		read_until_closed(streams_, result, *deadline_, options_.error_writes);
		int const status = wait_for_end(pid_, result, *deadline_);
		ended_ = true;
		result.status = describe(status);
		count_.read_numbers(result.draws, result.seedings, result.seed);
		if (options_.sink == Sink::file)
			result.out = streams_.output_file->read();
		// The child is gone, and with it every write end.
		if (options_.extra_pipe)
			read_rest(streams_.extra.get(), result.extra);
		return result;
	}

private:
	std::string name_;
	Options const& options_;
	Program const& program_;
	TemporaryFile const count_;
	ProgramPath const path_;
	Streams streams_;
	pid_t pid_ = -1;
	std::optional<Deadline> deadline_;
	bool ended_ = false;
};

} // namespace

Result run(std::string_view name, Options const& options)
{
	DefaultSigchld const reaped_here;
	return Running(name, options).end();
}

std::vector<Result> run_each(std::string_view name, std::span<Options const> runs)
{
	DefaultSigchld const reaped_here;
	std::vector<Result> results;
	std::unique_ptr<Running> next;
	for (size_t i = 0; i < runs.size(); i++) {
		std::unique_ptr<Running> const current
		    = next ? std::move(next) : std::make_unique<Running>(name, runs[i]);
		if (i + 1 < runs.size())
			next = std::make_unique<Running>(name, runs[i + 1]);
		results.push_back(current->end());
	}
	return results;
}

} // namespace child
