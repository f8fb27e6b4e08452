// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The child's standard input, output and error (and the extra pipe), as
// Options ask: the ends the child is given, and those the test keeps.
#pragma once

#include "child.hpp"
#include "resources.hpp"
#include "spawn.hpp"
#include "terminal.hpp"

#include <optional>

namespace child {

// Made before the spawn: the ends the child is given, held until it has
// its own, and those the test reads.
class Streams {
public:
	explicit Streams(Options const& options);
	Streams(Streams const&) = delete;
	Streams& operator=(Streams const&) = delete;

	// Where the child's descriptors come from.
	Placement const& placement() const { return placement_; }
	// Once the child has its own, so that the test sees each end it holds.
	void close_childs_ends();

	// Read by the test while the child runs: its standard output where that
	// is a pipe, its standard error, and the terminal's controlling side.
	Fd out;
	Fd err;
	std::optional<Terminal> terminal;
	// Where standard output is a file, read back once the child is gone.
	std::optional<TemporaryFile> output_file;
	// The extra pipe's read end, read once the child is gone.
	Fd extra;

private:
	void give_terminal(Options const& options);
	void open_source(Source source);
	void open_sink(Sink sink);

	Fd in_;     // the child's standard input, where it is a descriptor of the runner's
	Fd feeder_; // a pipe's write end, held open and never written to
	Fd sink_;   // the child's standard output, where it is a descriptor of the runner's
	Fd unread_; // a reader kept open, but not read, while the child runs
	Fd err_sink_;
	Fd terminal_side_; // kept open until the child has its own
	std::optional<TemporaryFile> input_file_;
	Fd extra_sink_; // a descriptor the child has no business writing to
	Placement placement_;
};

} // namespace child
