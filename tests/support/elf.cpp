// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "elf.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace elf {

Facts::Facts(std::string const& path)
{
	auto const fail = [&](char const* what) {
		throw std::runtime_error(path + ": " + what + ": " + elf_errmsg(-1));
	};
	if (elf_version(EV_CURRENT) == EV_NONE)
		fail("libelf");
	struct Descriptor {
		int fd;
		~Descriptor() { if (fd >= 0) close(fd); }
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
			if (bytes == nullptr || segment.p_offset + segment.p_filesz > size || segment.p_filesz == 0)
				fail("program interpreter");
			interpreter.assign(bytes + segment.p_offset, segment.p_filesz - 1);
			break;
		}
		case PT_GNU_RELRO: relro = true; break;
		case PT_GNU_STACK:
			stack_seen = true;
			stack_executable = (segment.p_flags & PF_X) != 0;
			break;
		}
	}

	for (Elf_Scn* section = elf_nextscn(elf.get(), nullptr); section != nullptr;
	     section = elf_nextscn(elf.get(), section)) {
		GElf_Shdr section_header;
		if (gelf_getshdr(section, &section_header) == nullptr)
			fail("section header");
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
				char const* const name = elf_strptr(elf.get(), section_header.sh_link, entry.d_un.d_val);
				if (name == nullptr)
					fail("needed library's name");
				needed.emplace_back(name);
			}
		}
	}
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

std::string Facts::sanitizer_runtime() const
{
	for (std::string const& library : needed) {
		for (char const* runtime : {"libasan.", "libubsan.", "libtsan.", "liblsan.", "libhwasan."}) {
			if (library.rfind(runtime, 0) == 0)
				return library;
		}
	}
	return "";
}

} // namespace elf
