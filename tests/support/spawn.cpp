// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "spawn.hpp"

#include "child.hpp"
#include "resources.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace child {

namespace {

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

	void dup2(int from, int to)
	{
		check(posix_spawn_file_actions_adddup2(&actions, from, to),
		    "posix_spawn_file_actions_adddup2");
	}
	void close(int fd)
	{
		check(posix_spawn_file_actions_addclose(&actions, fd), "posix_spawn_file_actions_addclose");
	}
};

// posix_spawn's attributes, destroyed when done with.
struct Attributes {
	posix_spawnattr_t attributes;
	Attributes() { check(posix_spawnattr_init(&attributes), "posix_spawnattr_init"); }
	~Attributes() { posix_spawnattr_destroy(&attributes); }
	Attributes(Attributes const&) = delete;
	Attributes& operator=(Attributes const&) = delete;
};

bool has_terminal(Placement const& placement)
{
	return placement.terminal_in || placement.terminal_out;
}

// Places the child's descriptors 0 to 3 as asked, and closes every other.
void place(Placement const& placement, FileActions& files)
{
	if (has_terminal(placement)) {
		// Opened without O_NOCTTY by a session leader that has none, it
		// becomes the controlling terminal.
		int const first = placement.terminal_in ? 0 : 1;
		check(posix_spawn_file_actions_addopen(&files.actions, first, placement.terminal.c_str(),
		          O_RDWR, 0),
		    "posix_spawn_file_actions_addopen");
		if (placement.terminal_in && placement.terminal_out)
			files.dup2(0, 1);
	}
	if (!placement.terminal_in) {
		if (placement.in >= 0)
			files.dup2(placement.in, 0);
		else
			files.close(0);
	}
	if (!placement.terminal_out) {
		if (placement.out >= 0)
			files.dup2(placement.out, 1);
		else
			files.close(1);
	}
	if (placement.terminal_err)
		files.dup2(placement.terminal_in ? 0 : 1, 2);
	else
		files.dup2(placement.err, 2);
	if (placement.extra >= 0)
		files.dup2(placement.extra, 3);
	check(posix_spawn_file_actions_addclosefrom_np(&files.actions, placement.extra >= 0 ? 4 : 3),
	    "posix_spawn_file_actions_addclosefrom_np");
}

// An empty signal mask, every signal at its default but the one ignored,
// and a session of the child's own where it has a terminal.
void set_signals(Placement const& placement, int ignored_signal, Attributes& spawn)
{
	sigset_t none;
	sigemptyset(&none);
	sigset_t to_default;
	sigfillset(&to_default);
	if (ignored_signal != 0)
		sigdelset(&to_default, ignored_signal);
	check(posix_spawnattr_setsigmask(&spawn.attributes, &none), "posix_spawnattr_setsigmask");
	check(posix_spawnattr_setsigdefault(&spawn.attributes, &to_default), "posix_spawnattr_setsigdefault");
	short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
	if (has_terminal(placement))
		flags |= POSIX_SPAWN_SETSID;
	check(posix_spawnattr_setflags(&spawn.attributes, flags), "posix_spawnattr_setflags");
}

// A child inherits an ignored signal and its limits, so while one lives the
// runner (single-threaded, and writing nothing meanwhile) ignores the
// signal and takes the limits: no core dump, and where asked no file size.
class InheritedBySpawn {
public:
	InheritedBySpawn(int ignored_signal, bool no_file_size)
	    : ignored_signal_(ignored_signal)
	{
		struct sigaction ignore = {};
		ignore.sa_handler = SIG_IGN;
		if (ignored_signal != 0 && sigaction(ignored_signal, &ignore, &previous_) != 0)
			fail("sigaction");
		if (getrlimit(RLIMIT_CORE, &core_) != 0 || getrlimit(RLIMIT_FSIZE, &size_) != 0)
			fail("getrlimit");
		struct rlimit no_core = core_;
		no_core.rlim_cur = 0;
		struct rlimit no_size = size_;
		no_size.rlim_cur = 0;
		if (setrlimit(RLIMIT_CORE, &no_core) != 0
		    || (no_file_size && setrlimit(RLIMIT_FSIZE, &no_size) != 0))
			fail("setrlimit");
	}
	~InheritedBySpawn()
	{
		setrlimit(RLIMIT_FSIZE, &size_);
		setrlimit(RLIMIT_CORE, &core_);
		if (ignored_signal_ != 0)
			sigaction(ignored_signal_, &previous_, nullptr);
	}
	InheritedBySpawn(InheritedBySpawn const&) = delete;
	InheritedBySpawn& operator=(InheritedBySpawn const&) = delete;

private:
	int ignored_signal_;
	struct sigaction previous_ = {};
	struct rlimit core_ = {};
	struct rlimit size_ = {};
};

std::vector<char*> pointers(std::vector<std::string>& strings)
{
	std::vector<char*> result;
	for (std::string& s : strings)
		result.push_back(s.data());
	result.push_back(nullptr);
	return result;
}

} // namespace

DefaultSigchld::DefaultSigchld()
{
	struct sigaction default_action = {};
	default_action.sa_handler = SIG_DFL;
	if (sigaction(SIGCHLD, &default_action, &previous_) != 0)
		fail("sigaction");
}

DefaultSigchld::~DefaultSigchld()
{
	sigaction(SIGCHLD, &previous_, nullptr);
}

pid_t spawn(std::string const& file, std::vector<std::string>& args, std::vector<std::string>& env,
    Placement const& placement, int ignored_signal)
{
	FileActions files;
	place(placement, files);
	Attributes spawn;
	set_signals(placement, ignored_signal, spawn);
	std::vector<char*> const argv = pointers(args);
	std::vector<char*> const envp = pointers(env);
	pid_t pid;
	int error;
	{
		InheritedBySpawn const inherited(ignored_signal, placement.no_file_size);
		error = posix_spawn(&pid, file.c_str(), &files.actions, &spawn.attributes, argv.data(),
		    envp.data());
	}
	if (error != 0)
		fail("posix_spawn " + file, error);
	return pid;
}

namespace {

// A tool's run from its spawn: the read end of its output, and its pid.
struct StartedTool {
	Fd output;
	pid_t pid = -1;
};

// nullopt where the tool is not installed.
std::optional<StartedTool> start_tool(std::vector<std::string>& args)
{
	auto [reader, writer] = pipe_or_fail();
	Fd const null = open_or_fail("/dev/null", O_RDONLY);
	FileActions files;
	files.dup2(null.get(), 0);
	files.dup2(writer.get(), 1);
	files.dup2(writer.get(), 2);
	std::vector<char*> const argv = pointers(args);
	pid_t pid;
	int const error = posix_spawnp(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
	if (error == ENOENT)
		return std::nullopt;
	if (error != 0)
		fail("posix_spawnp " + args[0], error);
	return StartedTool{std::move(reader), pid};
}

ToolResult end_tool(StartedTool& tool, std::string const& name)
{
	ToolResult result{-1, ""};
	read_rest(tool.output.get(), result.output);
	int status;
	while (waitpid(tool.pid, &status, 0) < 0) {
		if (errno != EINTR)
			fail("waitpid " + name);
	}
	if (WIFEXITED(status))
		result.status = WEXITSTATUS(status);
	return result;
}

} // namespace

std::optional<ToolResult> run_tool(std::vector<std::string> args)
{
	return run_tools({std::move(args)}).front();
}

std::vector<std::optional<ToolResult>> run_tools(std::vector<std::vector<std::string>> runs)
{
	DefaultSigchld const reaped_here;
	std::vector<std::optional<StartedTool>> started;
	for (std::vector<std::string>& args : runs)
		started.push_back(start_tool(args));
	std::vector<std::optional<ToolResult>> results;
	for (size_t i = 0; i < runs.size(); i++)
		results.push_back(
		    started[i] ? std::optional(end_tool(*started[i], runs[i][0])) : std::nullopt);
	return results;
}

} // namespace child
