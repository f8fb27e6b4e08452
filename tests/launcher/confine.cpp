// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// confine [OPTION...] -r NAME PROGRAM [ARG...]: runs PROGRAM, the program
// NAME of tests/calls.hpp, where it may make only the system calls the C
// library makes for its calls. The kernel holds it to them (a seccomp
// filter installed just before it starts); any other call fails, and the
// launcher, its supervisor, names it on standard error and exits
// fake::launcher_breach. Options:
//   -w ERRNO  every write(2) to descriptor 1 fails with ERRNO
//   -c ERRNO  every close(2) of descriptor 1 fails with ERRNO
//   -e ERRNO  every write(2) to descriptor 2 fails with ERRNO
//   -a        any call allowed: a sanitizer's or coverage's run time makes
//             its own, which no list of the C library's holds
//   -n        in an empty private /tmp, with HOME and TMPDIR in it, which
//             must be empty still when it ends
//   -i PATH   run from PATH (/usr/games/NAME, say), where it is mounted
//   -p        as PID 1 of a PID namespace of its own
//   -0 ARGV0  with ARGV0 as its argv[0]
// The last three need a mount and a PID namespace: where none can be had
// (an unprivileged user without user namespaces, a chroot), and where no
// filter can be installed (under some emulators), it exits
// fake::launcher_refused, saying why on standard error.

#include "calls.hpp"
#include "fake_time_rand.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// An errno as given, or -1 where it is none.
long errno_of(char const* text)
{
	char* end = nullptr;
	long const value = std::strtol(text, &end, 10);
	return *text != '\0' && *end == '\0' && value > 0 && value < 4096 ? value : -1;
}

[[noreturn]] void refuse(std::string const& why)
{
	std::fprintf(stderr, "confine: %s: %s\n", why.c_str(), std::strerror(errno));
	_exit(fake::launcher_refused);
}

struct Settings {
	long write_errno = 0;
	long close_errno = 0;
	long error_errno = 0;
	bool allow_all = false;
	bool private_tmp = false;
	std::string installed;
	bool pid_one = false;
	char const* argv0 = nullptr;
	char const* name = nullptr;
};

scmp_arg_cmp equal(unsigned arg, scmp_datum_t value)
{
	return {.arg = arg, .op = SCMP_CMP_EQ, .datum_a = value, .datum_b = 0};
}

// The empty path execveat is given with the program's descriptor.
char const empty_path[] = "";

// What the filter allows: the calls of calls.hpp's record of the program,
// each as the C library makes it. The one exec allowed is the launcher's
// own, of path or program_fd, told by the address of its path, which no
// program's can have but by chance.
scmp_filter_ctx filter_for(Settings const& settings, char const* path, int program_fd)
{
	calls::Record const* const record = calls::record_of(settings.name);
	if (record == nullptr) {
		std::fprintf(stderr, "confine: %s has no record in tests/calls.hpp\n", settings.name);
		_exit(2);
	}
	std::set<std::string_view> made(record->calls.begin(), record->calls.end());
	made.insert(std::begin(calls::write_failure), std::end(calls::write_failure));
	made.insert("start-up");
	std::set<std::string_view> system_calls;
	for (calls::Kernel const& kernel : calls::kernel_calls) {
		if (made.contains(kernel.call))
			system_calls.insert(kernel.system_calls.begin(), kernel.system_calls.end());
	}

	scmp_filter_ctx const filter = seccomp_init(settings.allow_all ? SCMP_ACT_ALLOW : SCMP_ACT_NOTIFY);
	if (filter == nullptr)
		refuse("seccomp_init");
	auto const fails = [](long error) { return SCMP_ACT_ERRNO(static_cast<unsigned>(error)); };
	int error = 0;
	auto const add = [&](uint32_t action, char const* call, std::vector<scmp_arg_cmp> const& args) {
		if (error != 0 || (settings.allow_all && action == SCMP_ACT_ALLOW))
			return;
		int const number = seccomp_syscall_resolve_name(call);
		if (number == __NR_SCMP_ERROR)
			return;
		error = seccomp_rule_add_array(filter, action, number, static_cast<unsigned>(args.size()),
		    args.data());
	};
	auto const on = [&](long fails_with) { return fails_with != 0 ? fails(fails_with) : SCMP_ACT_ALLOW; };
	// Writes to standard output and error, and the preload's to its count;
	// none to standard input, a terminal's too, where it is open (where not,
	// descriptor 0 is the next file opened: the count's).
	add(on(settings.write_errno), "write", {equal(0, 1)});
	if (fcntl(0, F_GETFD) < 0)
		add(SCMP_ACT_ALLOW, "write", {equal(0, 0)});
	add(on(settings.error_errno), "write", {equal(0, 2)});
	add(on(settings.close_errno), "close", {equal(0, 1)});
	for (std::string_view const call : system_calls) {
		std::string const name(call);
		auto const address = [](char const* text) {
			return static_cast<scmp_datum_t>(reinterpret_cast<std::uintptr_t>(text));
		};
		if (call == "execve") {
			if (program_fd >= 0)
				add(SCMP_ACT_ALLOW, "execveat",
				    {equal(0, static_cast<scmp_datum_t>(program_fd)),
				        equal(1, address(empty_path))});
			else
				add(SCMP_ACT_ALLOW, "execve", {equal(0, address(path))});
		} else if (call == "write")
			add(SCMP_ACT_ALLOW, "write",
			    {{.arg = 0, .op = SCMP_CMP_GE, .datum_a = 3, .datum_b = 0}});
		else if (call == "close")
			add(SCMP_ACT_ALLOW, "close",
			    {{.arg = 0, .op = SCMP_CMP_NE, .datum_a = 1, .datum_b = 0}});
		else if (call == "ioctl") { // isatty()
			add(SCMP_ACT_ALLOW, "ioctl", {equal(1, TCGETS)});
#ifdef TCGETS2
			// Newer C libraries ask with TCGETS2, whose number holds the
			// size of the kernel's struct termios2, which <termios.h>
			// cannot be included beside: its type and number alone.
			add(SCMP_ACT_ALLOW, "ioctl",
			    {{.arg = 1,
			        .op = SCMP_CMP_MASKED_EQ,
			        .datum_a = 0xffff,
			        .datum_b = ('T' << 8) | 0x2a}});
#endif
		} else if (call == "openat") {
			// Read-only, as the loader opens the libraries; or the
			// preload's count, written at exit.
			scmp_datum_t const mask = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | O_EXCL
			    | O_TMPFILE | O_NOFOLLOW | O_NOCTTY;
			add(SCMP_ACT_ALLOW, "openat",
			    {{.arg = 2, .op = SCMP_CMP_MASKED_EQ, .datum_a = mask, .datum_b = 0}});
			add(SCMP_ACT_ALLOW, "openat",
			    {{.arg = 2,
			        .op = SCMP_CMP_MASKED_EQ,
			        .datum_a = mask,
			        .datum_b = static_cast<scmp_datum_t>(fake::count_open_flags)}});
		} else
			add(SCMP_ACT_ALLOW, name.c_str(), {});
	}
	if (error != 0) {
		errno = -error;
		refuse("seccomp_rule_add");
	}
	return filter;
}

void write_file(char const* path, std::string const& text)
{
	int const fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
		refuse(std::string("no user namespace can be had: ") + path);
	close(fd);
}

// A mount namespace (and a PID one, where asked), in a user namespace
// where the runner is not privileged.
void unshare_namespaces(bool pid)
{
	int const flags = CLONE_NEWNS | (pid ? CLONE_NEWPID : 0);
	if (unshare(flags) == 0)
		return;
	uid_t const uid = geteuid();
	gid_t const gid = getegid();
	if (unshare(CLONE_NEWUSER | flags) != 0)
		refuse(
		    "no namespace can be had, as in a chroot or for a user without user namespaces (unshare)");
	write_file("/proc/self/setgroups", "deny");
	write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
	write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

void mount_or_refuse(char const* source, char const* target, char const* type, unsigned long flags,
    char const* data)
{
	if (mount(source, target, type, flags, data) != 0)
		refuse(std::string("cannot mount ") + target);
}

// What a directory holds, but for the one name given.
std::vector<std::string> entries(char const* path, std::string_view but = "")
{
	std::vector<std::string> found;
	DIR* const dir = opendir(path);
	if (dir == nullptr)
		return {std::string(path) + " itself gone"};
	while (dirent const* const entry = readdir(dir)) {
		std::string_view const name = entry->d_name;
		if (name != "." && name != ".." && name != but)
			found.push_back(std::string(path) + "/" + std::string(name));
	}
	closedir(dir);
	return found;
}

char const private_tmp[] = "/tmp";
char const private_home[] = "/tmp/home";

struct Start {
	Settings const* settings;
	scmp_filter_ctx filter;
	int program_fd; // the program opened, where /tmp is hidden
	char const* path;
	char** argv;
};

int start(void* data)
{
	Start const& start = *static_cast<Start*>(data);
	prctl(PR_SET_PDEATHSIG, SIGKILL);
	if (int const error = seccomp_load(start.filter); error != 0) {
		errno = -error;
		refuse("no seccomp filter can be installed");
	}
	if (start.program_fd >= 0)
		syscall(SYS_execveat, start.program_fd, empty_path, start.argv, environ, AT_EMPTY_PATH);
	else
		execv(start.path, start.argv);
	std::fprintf(stderr, "confine: %s: %s\n", start.path, std::strerror(errno));
	_exit(127);
}

// The calls refused, named, with the descriptor where the call takes one.
std::string describe(seccomp_notif const& call)
{
	char* const name = seccomp_syscall_resolve_num_arch(call.data.arch, call.data.nr);
	std::string text = name != nullptr ? name : "system call " + std::to_string(call.data.nr);
	std::free(name);
	if (text == "write" || text == "close" || text == "ioctl")
		text += " on descriptor " + std::to_string(static_cast<long long>(call.data.args[0]));
	if (text == "openat")
		text += " with flags 0" + [&] {
			char octal[32];
			std::snprintf(octal, sizeof octal, "%llo",
			    static_cast<unsigned long long>(call.data.args[2]));
			return std::string(octal);
		}();
	return text;
}

// Refuses each call outside the list, EPERM, and names it, until the
// program has ended.
std::vector<std::string> supervise(int listener)
{
	std::vector<std::string> refused;
	seccomp_notif* call = nullptr;
	seccomp_notif_resp* answer = nullptr;
	if (seccomp_notify_alloc(&call, &answer) != 0)
		refuse("seccomp_notify_alloc");
	for (;;) {
		pollfd ready = {listener, POLLIN, 0};
		if (poll(&ready, 1, -1) < 0) {
			if (errno == EINTR)
				continue;
			refuse("poll");
		}
		if ((ready.revents & POLLIN) != 0) {
			std::memset(call, 0, sizeof *call);
			if (seccomp_notify_receive(listener, call) != 0)
				continue;
			std::string const what = describe(*call);
			if (std::find(refused.begin(), refused.end(), what) == refused.end())
				refused.push_back(what);
			answer->id = call->id;
			answer->val = 0;
			answer->error = -EPERM;
			answer->flags = 0;
			seccomp_notify_respond(listener, answer);
		} else if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
			break;
		}
	}
	seccomp_notify_free(call, answer);
	return refused;
}

std::string joined(std::vector<std::string> const& words)
{
	std::string text;
	for (std::string const& word : words)
		text += (text.empty() ? "" : ", ") + word;
	return text;
}

} // namespace

int main(int argc, char** argv)
{
	Settings settings;
	bool usage = false;
	for (int option; (option = getopt(argc, argv, "+w:c:e:ani:p0:r:")) != -1;) {
		switch (option) {
		case 'w':
			usage |= (settings.write_errno = errno_of(optarg)) < 0;
			break;
		case 'c':
			usage |= (settings.close_errno = errno_of(optarg)) < 0;
			break;
		case 'e':
			usage |= (settings.error_errno = errno_of(optarg)) < 0;
			break;
		case 'a':
			settings.allow_all = true;
			break;
		case 'n':
			settings.private_tmp = true;
			break;
		case 'i':
			settings.installed = optarg;
			break;
		case 'p':
			settings.pid_one = true;
			break;
		case '0':
			settings.argv0 = optarg;
			break;
		case 'r':
			settings.name = optarg;
			break;
		default:
			usage = true;
		}
	}
	if (usage || optind >= argc || settings.name == nullptr) {
		std::fputs(
		    "usage: confine [-w ERRNO] [-c ERRNO] [-e ERRNO] [-a] [-n] [-i PATH] [-p] [-0 ARGV0] "
		    "-r NAME PROGRAM [ARG...]\n",
		    stderr);
		return 2;
	}
	char const* path = argv[optind];
	char** const program_argv = argv + optind;
	if (settings.argv0 != nullptr)
		program_argv[0] = const_cast<char*>(settings.argv0);

	int program_fd = -1;
	bool const namespaces = settings.private_tmp || settings.pid_one || !settings.installed.empty();
	if (namespaces) {
		// Opened before its mounts hide it: the build may be under /tmp.
		program_fd = open(path, O_PATH | O_CLOEXEC);
		if (program_fd < 0)
			refuse(path);
		unshare_namespaces(settings.pid_one);
		mount_or_refuse(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
		if (!settings.installed.empty()) {
			// A mount of the program alone, from this namespace's own.
			int const tree = open_tree(AT_FDCWD, path, OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC);
			if (tree < 0)
				refuse(std::string("open_tree ") + path);
			std::string const dir = settings.installed.substr(0, settings.installed.rfind('/'));
			mount_or_refuse("confine", dir.c_str(), "tmpfs", MS_NOSUID, "mode=0755");
			int const file
			    = open(settings.installed.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0755);
			if (file < 0)
				refuse(settings.installed);
			close(file);
			if (move_mount(tree, "", AT_FDCWD, settings.installed.c_str(),
			        MOVE_MOUNT_F_EMPTY_PATH)
			    != 0)
				refuse("move_mount " + settings.installed);
			close(tree);
			close(program_fd);
			program_fd = -1;
			path = settings.installed.c_str();
			if (settings.argv0 == nullptr)
				program_argv[0] = const_cast<char*>(path);
		}
		if (settings.private_tmp) {
			mount_or_refuse("confine", private_tmp, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
			if (mkdir(private_home, 0700) != 0)
				refuse(private_home);
			mount_or_refuse("confine", private_home, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700");
			setenv("HOME", private_home, 1);
			setenv("TMPDIR", private_tmp, 1);
		}
	}

	// Started with the runner's descriptors shared until its exec, so that
	// the filter's listener, made in the child, is the launcher's too: at
	// the lowest free descriptor.
	int const listener = open("/dev/null", O_RDONLY | O_CLOEXEC);
	if (listener < 0)
		refuse("/dev/null");
	close(listener);
	scmp_filter_ctx const filter = filter_for(settings, path, program_fd);
	Start start_data{&settings, filter, program_fd, path, program_argv};
	static char stack[256 * 1024];
	pid_t const pid
	    = clone(start, stack + sizeof stack, CLONE_VFORK | CLONE_FILES | SIGCHLD, &start_data);
	if (pid < 0)
		refuse("clone");
	std::vector<std::string> refused;
	std::uint64_t no_call = 0;
	if (!settings.allow_all && ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &no_call) != 0
	    && errno == ENOENT)
		refused = supervise(listener);
	close(listener);
	if (program_fd >= 0)
		close(program_fd);
	int status = 0;
	while (waitpid(pid, &status, 0) < 0) {
		if (errno != EINTR)
			refuse("waitpid");
	}
	std::vector<std::string> left;
	if (settings.private_tmp) {
		left = entries(private_tmp, "home");
		std::vector<std::string> const at_home = entries(private_home);
		left.insert(left.end(), at_home.begin(), at_home.end());
	}
	if (!refused.empty())
		std::fprintf(stderr,
		    "confine: %s made system calls outside its allow-list (tests/calls.hpp): %s\n",
		    settings.name, joined(refused).c_str());
	if (!left.empty())
		std::fprintf(stderr, "confine: %s left files in its private /tmp and HOME: %s\n",
		    settings.name, joined(left).c_str());
	// Ended by _exit: the preload, loaded here too, would otherwise write
	// its count of none over the program's.
	if (!refused.empty() || !left.empty())
		_exit(fake::launcher_breach);
	if (WIFSIGNALED(status)) {
		// Ended the same way, for the runner to see.
		int const signal_number = WTERMSIG(status);
		signal(signal_number, SIG_DFL);
		sigset_t only;
		sigemptyset(&only);
		sigaddset(&only, signal_number);
		sigprocmask(SIG_UNBLOCK, &only, nullptr);
		raise(signal_number);
		_exit(128 + signal_number);
	}
	_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}
