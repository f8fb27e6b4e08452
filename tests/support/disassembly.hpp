// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// An executable's own code, as binutils' objdump disassembles it for the
// machine it was built for: its executable sections alone, not the
// libraries it loads. What the suite looks for in it is an instruction that
// enters the kernel or reads a clock, counter or generator of the processor,
// which no import shows.
#pragma once

#include "elf.hpp"

#include <string>
#include <vector>

namespace disassembly {

// An instruction found, where it was found.
struct Found {
	std::string address;
	std::string function; // the symbol it falls in, where objdump names one
	std::string instruction;
	char const* what; // what it does, said for the failure's message
};

struct Reading {
	std::string missing; // why the code cannot be read here (no disassembler for it), or empty
	std::string failure; // how the disassembler failed, with its output, or empty
	long instructions = 0;
	std::vector<Found> found;
};

// Disassembles the executable, the ELF file read as elf, and finds the
// instructions that enter the kernel or read the processor's counters.
Reading read(std::string const& path, elf::Facts const& elf);

} // namespace disassembly
