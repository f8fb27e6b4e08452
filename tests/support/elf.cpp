// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "elf.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

namespace elf {

namespace {

int read_so_far = 0;

} // namespace

int files_read()
{
	return read_so_far;
}

Facts::Facts(std::string const& path)
{
	auto const fail
	    = [&](char const* what) { throw std::runtime_error(path + ": " + what + ": " + elf_errmsg(-1)); };
	// An offset or size in the file, as the runner's size_t: a 64-bit
	// file's may not fit where the runner is 32-bit.
	auto const as_size = [&](GElf_Xword value, char const* what) {
		if (value > std::numeric_limits<size_t>::max())
			fail(what);
		return static_cast<size_t>(value);
	};
	if (elf_version(EV_CURRENT) == EV_NONE)
		fail("libelf");
	struct Descriptor {
		int fd;
		~Descriptor()
		{
			if (fd >= 0)
				close(fd);
		}
	} const file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
	if (file.fd < 0)
		throw std::runtime_error(path + ": " + std::strerror(errno));
	std::unique_ptr<Elf, int (*)(Elf*)> const elf(elf_begin(file.fd, ELF_C_READ, nullptr), elf_end);
	if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
		fail("not an ELF file");

	GElf_Ehdr header;
	if (gelf_getehdr(elf.get(), &header) == nullptr)
		fail("ELF header");
	type = header.e_type;
	machine = header.e_machine;
	wide = header.e_ident[EI_CLASS] == ELFCLASS64;

	size_t segments = 0;
	if (elf_getphdrnum(elf.get(), &segments) != 0)
		fail("program headers");
	for (size_t i = 0; i < segments; i++) {
		GElf_Phdr segment;
		if (gelf_getphdr(elf.get(), static_cast<int>(i), &segment) == nullptr)
			fail("program header");
		switch (segment.p_type) {
		case PT_INTERP: {
			size_t size = 0;
			char const* const bytes = elf_rawfile(elf.get(), &size);
			size_t const offset = as_size(segment.p_offset, "program interpreter");
			size_t const length = as_size(segment.p_filesz, "program interpreter");
			if (bytes == nullptr || length == 0 || offset > size || length > size - offset)
				fail("program interpreter");
			interpreter.assign(bytes + offset, length - 1);
			break;
		}
		case PT_LOAD:
			if ((segment.p_flags & PF_X) != 0)
				executable.push_back({as_size(segment.p_offset, "segment"),
				    as_size(segment.p_filesz, "segment"), segment.p_vaddr});
			break;
		case PT_GNU_RELRO:
			relro = true;
			break;
		case PT_GNU_STACK:
			stack_seen = true;
			stack_executable = (segment.p_flags & PF_X) != 0;
			break;
		}
	}

	Elf_Scn* symbols = nullptr;
	Elf_Scn* versions = nullptr;
	Elf_Scn* needed_versions = nullptr;
	GElf_Shdr symbols_header{};
	for (Elf_Scn* section = elf_nextscn(elf.get(), nullptr); section != nullptr;
	     section = elf_nextscn(elf.get(), section)) {
		GElf_Shdr section_header;
		if (gelf_getshdr(section, &section_header) == nullptr)
			fail("section header");
		if (section_header.sh_type == SHT_SYMTAB)
			symbol_table = true;
		if ((section_header.sh_flags & SHF_ALLOC) != 0 && section_header.sh_type != SHT_NOBITS
		    && section_header.sh_size != 0
		    && std::ranges::any_of(executable, [&](Segment const& segment) {
			       return section_header.sh_offset >= segment.offset
			           && section_header.sh_offset < segment.offset + segment.size;
		       })) {
			size_t names = 0;
			char const* const name = elf_getshdrstrndx(elf.get(), &names) == 0
			    ? elf_strptr(elf.get(), names, section_header.sh_name)
			    : nullptr;
			if (name == nullptr)
				fail("section name");
			executable_sections.emplace_back(name);
			if ((section_header.sh_flags & SHF_EXECINSTR) != 0)
				code_sections.emplace_back(name);
		}
		if (section_header.sh_type == SHT_DYNSYM) {
			symbols = section;
			symbols_header = section_header;
			continue;
		}
		if (section_header.sh_type == SHT_GNU_versym) {
			versions = section;
			continue;
		}
		if (section_header.sh_type == SHT_GNU_verneed) {
			needed_versions = section;
			continue;
		}
		if (section_header.sh_type != SHT_DYNAMIC)
			continue;
		Elf_Data* const data = elf_getdata(section, nullptr);
		if (data == nullptr)
			fail("dynamic section");
		GElf_Dyn entry;
		for (int i = 0; gelf_getdyn(data, i, &entry) != nullptr && entry.d_tag != DT_NULL; i++) {
			if (entry.d_tag == DT_FLAGS) {
				flags = entry.d_un.d_val;
			} else if (entry.d_tag == DT_FLAGS_1) {
				flags_1 = entry.d_un.d_val;
			} else if (entry.d_tag == DT_NEEDED) {
				char const* const name = elf_strptr(elf.get(), section_header.sh_link,
				    as_size(entry.d_un.d_val, "needed library's name"));
				if (name == nullptr)
					fail("needed library's name");
				needed.emplace_back(name);
			}
		}
	}
	if (symbols != nullptr)
		read_imports(elf.get(), symbols, symbols_header, versions, needed_versions);
	read_so_far++;
}

void Facts::read_imports(Elf* elf, Elf_Scn* symbols, GElf_Shdr const& header, Elf_Scn* versions,
    Elf_Scn* needed_versions)
{
	auto const fail
	    = [](char const* what) { throw std::runtime_error(std::string(what) + ": " + elf_errmsg(-1)); };
	// The versions needed from other objects, by their index in the
	// symbols' version table.
	std::map<GElf_Half, std::string> needed_version;
	if (needed_versions != nullptr) {
		GElf_Shdr needs_header;
		Elf_Data* const needs = elf_getdata(needed_versions, nullptr);
		if (gelf_getshdr(needed_versions, &needs_header) == nullptr || needs == nullptr)
			fail("needed versions");
		int offset = 0;
		for (GElf_Word i = 0; i < needs_header.sh_info; i++) {
			GElf_Verneed need;
			if (gelf_getverneed(needs, offset, &need) == nullptr)
				fail("needed version");
			int entry = offset + static_cast<int>(need.vn_aux);
			for (GElf_Half j = 0; j < need.vn_cnt; j++) {
				GElf_Vernaux version;
				if (gelf_getvernaux(needs, entry, &version) == nullptr)
					fail("needed version");
				char const* const name
				    = elf_strptr(elf, needs_header.sh_link, version.vna_name);
				if (name == nullptr)
					fail("needed version's name");
				needed_version[static_cast<GElf_Half>(version.vna_other & 0x7fff)] = name;
				entry += static_cast<int>(version.vna_next);
			}
			offset += static_cast<int>(need.vn_next);
		}
	}
	Elf_Data* const version_of = versions != nullptr ? elf_getdata(versions, nullptr) : nullptr;
	if (versions != nullptr && version_of == nullptr)
		fail("symbol versions");

	Elf_Data* const data = elf_getdata(symbols, nullptr);
	if (data == nullptr || header.sh_entsize == 0)
		fail("dynamic symbols");
	GElf_Xword const count = header.sh_size / header.sh_entsize;
	for (GElf_Xword i = 1; i < count && i <= std::numeric_limits<int>::max(); i++) {
		GElf_Sym symbol;
		if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr)
			fail("dynamic symbol");
		GElf_Versym version = 0;
		if (version_of != nullptr
		    && gelf_getversym(version_of, static_cast<int>(i), &version) == nullptr)
			fail("symbol version");
		auto const from = needed_version.find(static_cast<GElf_Half>(version & 0x7fff));
		// Defined here but in a version another object defines: a copy.
		if (symbol.st_shndx != SHN_UNDEF && from == needed_version.end())
			continue;
		char const* const name = elf_strptr(elf, header.sh_link, symbol.st_name);
		if (name == nullptr || *name == '\0')
			continue;
		int const kind = GELF_ST_TYPE(symbol.st_info);
		imported.push_back({name, from != needed_version.end() ? from->second : "",
		    kind == STT_OBJECT || kind == STT_TLS || kind == STT_COMMON});
	}
}

bool Facts::imports(std::string const& symbol) const
{
	return std::any_of(imported.begin(), imported.end(),
	    [&](Import const& import) { return import.name == symbol; });
}

std::string Facts::Import::describe() const
{
	return name + (version.empty() ? "" : "@" + version) + (data ? " (data)" : "");
}

std::vector<std::string> Facts::needed_beside_interpreter() const
{
	std::string const loader = interpreter.substr(interpreter.rfind('/') + 1);
	std::vector<std::string> others;
	for (std::string const& library : needed) {
		if (library != loader)
			others.push_back(library);
	}
	return others;
}

bool is_sanitizer_runtime(std::string const& library)
{
	for (char const* runtime : {"libasan.", "libubsan.", "libtsan.", "liblsan.", "libhwasan."}) {
		if (library.rfind(runtime, 0) == 0)
			return true;
	}
	return false;
}

std::string Facts::sanitizer_runtime() const
{
	for (std::string const& library : needed) {
		if (is_sanitizer_runtime(library))
			return library;
	}
	return "";
}

std::string Facts::describe() const
{
	std::string text = std::string(type == ET_DYN ? "ET_DYN" : "not ET_DYN") + ", interpreter \""
	    + interpreter + "\", " + (relro ? "" : "no ") + "RELRO, " + (binds_now() ? "" : "no ")
	    + "BIND_NOW, " + ((flags_1 & DF_1_PIE) != 0 ? "" : "no ") + "DF_1_PIE, "
	    + (!stack_seen             ? "no PT_GNU_STACK"
	            : stack_executable ? "executable stack"
	                               : "non-executable stack")
	    + "; needs:";
	for (std::string const& library : needed)
		text += " " + library;
	return text;
}

} // namespace elf
