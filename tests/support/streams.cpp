// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "streams.hpp"

#include <fcntl.h>
#include <sys/socket.h>

#include <string_view>
#include <tuple>

namespace child {

namespace {

// What a user may have typed ahead, or left in a file given as input.
constexpr std::string_view typed_ahead = "4\n";

} // namespace

Streams::Streams(Options const& options)
{
	if (options.error_writes) {
		int ends[2];
		if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
			fail("socketpair");
		err = Fd(ends[0], "socketpair");
		err_sink_ = Fd(ends[1], "socketpair");
		shutdown(err.get(), SHUT_WR);
	} else {
		std::tie(err, err_sink_) = pipe_or_fail();
	}
	if (options.source == Source::terminal || options.sink == Sink::terminal)
		give_terminal(options);
	open_source(options.source);
	open_sink(options.sink);
	placement_.in = in_.get();
	placement_.out = sink_.get();
	placement_.err = err_sink_.get();
	if (options.extra_pipe)
		std::tie(extra, extra_sink_) = pipe_or_fail();
	placement_.extra = extra_sink_.get();
}

// While the runner holds a copy of a pipe's write end, reading out, err or extra can't reach end
// of file. feeder_ and unread_ stay open on purpose.
void Streams::close_childs_ends()
{
	in_.close();
	sink_.close();
	err_sink_.close();
	extra_sink_.close();
	terminal_side_.close();
}

void Streams::give_terminal(Options const& options)
{
	terminal = open_terminal();
	terminal_side_ = raw_output(*terminal);
	if (options.window)
		set_window(*terminal, *options.window);
	placement_.terminal = terminal->path;
	placement_.terminal_in = options.source == Source::terminal;
	placement_.terminal_out = options.sink == Sink::terminal;
	placement_.terminal_err = options.error_on_terminal;
}

void Streams::open_source(Source source)
{
	switch (source) {
	case Source::null:
		in_ = open_or_fail("/dev/null", O_RDONLY);
		break;
	case Source::open_pipe:
		// With feeder_ held open, a child reading its input waits instead of meeting end of file.
		std::tie(in_, feeder_) = pipe_or_fail();
		break;
	case Source::waiting:
		std::tie(in_, feeder_) = pipe_or_fail();
		// Nobody reads yet, but two bytes fit in an empty pipe, so this can't block.
		write_all(feeder_.get(), typed_ahead, "writing to a pipe");
		break;
	case Source::file:
		input_file_.emplace();
		{
			Fd const writer = open_or_fail(input_file_->path().c_str(), O_WRONLY);
			write_all(writer.get(), typed_ahead, input_file_->path().c_str());
		}
		// A second open starts at offset 0; the writer's own offset would be past the text.
		in_ = open_or_fail(input_file_->path().c_str(), O_RDONLY);
		break;
	case Source::terminal:
	case Source::closed:
		break;
	}
}

void Streams::open_sink(Sink sink)
{
	switch (sink) {
	case Sink::pipe:
		std::tie(out, sink_) = pipe_or_fail();
		break;
	case Sink::file:
		sink_ = open_or_fail(output_file.emplace().path().c_str(), O_WRONLY | O_TRUNC);
		break;
	case Sink::widowed_pipe:
		// Closed before the child exists, so no write of its can find a reader.
		sink_ = pipe_or_fail().second;
		break;
	case Sink::full_pipe:
		// On a full non-blocking pipe a write fails with EAGAIN rather than waiting. Keeping
		// unread_ open makes it that error and not EPIPE.
		std::tie(unread_, sink_) = pipe_or_fail(O_NONBLOCK);
		fill(sink_.get());
		break;
	case Sink::full_device:
		sink_ = open_or_fail("/dev/full", O_WRONLY);
		break;
	case Sink::hung_up_tty:
		sink_ = hung_up_terminal();
		break;
	case Sink::read_only:
		// The descriptor is open, yet writing to it fails with EBADF.
		sink_ = open_or_fail("/dev/null", O_RDONLY);
		break;
	case Sink::size_limited:
		sink_ = open_or_fail(output_file.emplace().path().c_str(), O_WRONLY);
		// The limit is applied around the spawn, so this file can be created here as usual.
		placement_.no_file_size = true;
		break;
	case Sink::tcp_socket:
		// Left unconnected, so there is no peer to receive what the child writes.
		sink_ = Fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
		break;
	case Sink::unix_socket:
		sink_ = Fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
		break;
	case Sink::terminal:
	case Sink::closed:
		break;
	}
}

} // namespace child
