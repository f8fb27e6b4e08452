// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the runner opens or makes for a child (descriptors, temporary files,
// links), each released when done with, and the errors it throws.
#pragma once

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace child {

// Throws what failed, with the error's message.
[[noreturn]] void fail(std::string const& what, int error = errno);

// A descriptor of the runner's, closed when done with. It is never 0, 1 or
// 2, whichever of those the runner was started without: placing the
// child's descriptors then cannot overwrite one before it is placed.
class Fd {
public:
	Fd() = default;
	explicit Fd(int fd, char const* what);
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
	void close();

private:
	int fd_ = -1;
};

Fd open_or_fail(char const* path, int flags);
// A pipe's read end, then its write end.
std::pair<Fd, Fd> pipe_or_fail(int flags = 0);

void write_all(int fd, std::string_view bytes, char const* what);
// Fills a non-blocking pipe until a write would block.
void fill(int fd);
// Appends all that can still be read from the descriptor, up to its end.
void read_rest(int fd, std::string& into);

// A temporary file, or directory, removed when done with: the one the
// child writes its draw count to, say. In TMPDIR where one can be made there
// (a directory that access() finds writable may still refuse one: /proc,
// say), else in /tmp.
class TemporaryFile {
public:
	explicit TemporaryFile(bool directory = false);
	~TemporaryFile();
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
	Symlink(std::string const& target, std::string path);
	~Symlink();
	Symlink(Symlink const&) = delete;
	Symlink& operator=(Symlink const&) = delete;

	std::string const& path() const { return path_; }

private:
	std::string path_;
};

} // namespace child
