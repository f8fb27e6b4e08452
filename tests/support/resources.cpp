// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "resources.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace child {

void fail(std::string const& what, int error)
{
	throw std::runtime_error(what + ": " + std::strerror(error));
}

Fd::Fd(int fd, char const* what)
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

void Fd::close()
{
	if (fd_ >= 0)
		::close(fd_);
	fd_ = -1;
}

Fd open_or_fail(char const* path, int flags)
{
	return Fd(open(path, flags | O_CLOEXEC), path);
}

std::pair<Fd, Fd> pipe_or_fail(int flags)
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC | flags) != 0)
		fail("pipe2");
	Fd reader(ends[0], "pipe2");
	return {std::move(reader), Fd(ends[1], "pipe2")};
}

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

void fill(int fd)
{
	static char const block[4096] = {};
	for (size_t size = sizeof block; size > 0; size /= 2) {
		while (write(fd, block, size) > 0) {}
		if (errno != EAGAIN)
			fail("filling a pipe");
	}
}

void read_rest(int fd, std::string& into)
{
	char buffer[4096];
	ssize_t n;
	while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
		if (n > 0)
			into.append(buffer, static_cast<size_t>(n));
	}
}

TemporaryFile::TemporaryFile(bool directory)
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

TemporaryFile::~TemporaryFile()
{
	if (directory_)
		rmdir(path_.c_str());
	else
		unlink(path_.c_str());
}

Symlink::Symlink(std::string const& target, std::string path)
    : path_(std::move(path))
{
	if (symlink(target.c_str(), path_.c_str()) != 0)
		fail("symlink " + path_);
}

Symlink::~Symlink()
{
	unlink(path_.c_str());
}

} // namespace child
