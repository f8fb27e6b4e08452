// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The few facts of an ELF executable that its hardening and its run-time
// needs show in, read with libelf for whatever architecture it was built.
#pragma once

#include <gelf.h>

#include <string>
#include <vector>

namespace elf {

struct Facts {
	GElf_Half type = 0;
	GElf_Half machine = 0;
	bool wide = false;       // a 64-bit ELF file
	std::string interpreter; // the program interpreter's path, if it has one
	bool relro = false;
	bool stack_seen = false;
	bool stack_executable = false;
	GElf_Xword flags = 0;
	GElf_Xword flags_1 = 0;
	std::vector<std::string> needed;
	bool symbol_table = false; // a .symtab, which strip removes
	// What the loader maps executable (PT_LOAD with PF_X), where in the file
	// and in memory, and the sections whose bytes lie in it: .text and its
	// neighbours, and all that a link with -z noseparate-code puts beside
	// them (.rodata, the headers).
	struct Segment {
		size_t offset;
		size_t size;
		GElf_Addr address;
	};
	std::vector<Segment> executable;
	std::vector<std::string> executable_sections;
	// Those of them that hold code (SHF_EXECINSTR).
	std::vector<std::string> code_sections;
	// What the executable takes from the libraries it needs: its undefined
	// dynamic symbols, functions and data, and the data it holds a copy of
	// (stdout, say, copied in by a copy relocation), each with its version.
	struct Import {
		std::string name;
		std::string version; // empty where unversioned (a weak reference, say)
		bool data = false;
		std::string describe() const;
	};
	std::vector<Import> imported;

	explicit Facts(std::string const& path);

	bool binds_now() const { return (flags & DF_BIND_NOW) != 0 || (flags_1 & DF_1_NOW) != 0; }
	// The libraries needed beside the program interpreter. On some targets
	// (aarch64's stack protector guard lives in the dynamic loader) the
	// interpreter is named among them too; it is loaded in any case.
	std::vector<std::string> needed_beside_interpreter() const;
	// The first needed library that is a sanitizer's run time, or empty.
	std::string sanitizer_runtime() const;
	// What the properties checked are read from, for a failure's message.
	std::string describe() const;
	bool imports(std::string const& symbol) const;
	// Whether glibc's time_t is 32 bits wide here unless the build asks for
	// 64: on every 32-bit Linux target but x32.
	bool time_is_32_bits_by_default() const { return !wide && machine != EM_X86_64; }

private:
	void read_imports(Elf* elf, Elf_Scn* symbols, GElf_Shdr const& header, Elf_Scn* versions,
	    Elf_Scn* needed_versions);
};

// How many executables have been read, by the suite as a whole.
int files_read();

// Whether the library (libasan.so.8, say) is a sanitizer's run time.
bool is_sanitizer_runtime(std::string const& library);

} // namespace elf
