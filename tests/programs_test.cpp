// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What every program owes its caller, whatever it prints: honest exit status
// when its output cannot be written, deaf to arguments and environment, and
// an executable built the way a distribution would ship it.

#include "child.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using child::Program;
using child::Sink;

std::string program_name(testing::TestParamInfo<Program> const& test)
{
	return test.param.name;
}

// Names a test of one program and one case "<program>_<case>".
template <typename Case>
std::string program_and_case(testing::TestParamInfo<std::tuple<Program, Case>> const& test)
{
	return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
}

class EveryProgram : public testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::ValuesIn(child::programs()), program_name);

TEST_P(EveryProgram, IgnoresArgumentsEnvironmentAndLocale)
{
	child::Options plain;
	plain.clock = 1766397600;
	child::Options noisy = plain;
	noisy.args = {"--help", "-n", "3", "--", "extra"};
	noisy.env = {"LANG=fr_FR.UTF-8", "LC_ALL=fr_FR.UTF-8", "POSIXLY_CORRECT=1"};

	child::Result const expected = child::run(GetParam().name, plain);
	child::Result const got = child::run(GetParam().name, noisy);
	ASSERT_EQ(expected.status, "exit 0");
	EXPECT_FALSE(expected.out.empty());
	EXPECT_EQ(got.out, expected.out);
	EXPECT_EQ(got.err, "");
	EXPECT_EQ(got.status, "exit 0");
}

struct SinkCase {
	char const* name;
	Sink sink;
	bool ignore_sigpipe;
	char const* reason; // after "<program> : erreur d'écriture", or null for success
	char const* status;
};

SinkCase const sink_cases[] = {
    {"Pipe", Sink::pipe, false, nullptr, "exit 0"},
    {"FullDevice", Sink::full_device, false, " : No space left on device\n", "exit 1"},
    {"ClosedOutput", Sink::closed, false, " : Bad file descriptor\n", "exit 1"},
    {"WidowedPipeSigpipeIgnored", Sink::widowed_pipe, true, " : Broken pipe\n", "exit 1"},
    {"FullNonBlockingPipe", Sink::full_pipe, false, " : Resource temporarily unavailable\n", "exit 1"},
    {"ReadOnlyOutput", Sink::read_only, false, " : Bad file descriptor\n", "exit 1"},
    // Line by line, each write fails as it is made; the final close then
    // succeeds and has no reason of its own to give.
    {"HungUpTerminal", Sink::hung_up_tty, false, "\n", "exit 1"},
    // A filter whose reader has gone ends by the signal, saying nothing.
    {"WidowedPipe", Sink::widowed_pipe, false, nullptr, "signal SIGPIPE"},
};

void PrintTo(SinkCase const& sink, std::ostream* out)
{
	*out << sink.name;
}

class WriteFailure : public testing::TestWithParam<std::tuple<Program, SinkCase>> {};

INSTANTIATE_TEST_SUITE_P(, WriteFailure,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(sink_cases)),
    program_and_case<SinkCase>);

TEST_P(WriteFailure, IsReportedOnceWithTheReasonAndStatus)
{
	auto const& [program, sink] = GetParam();
	child::Options options;
	options.sink = sink.sink;
	options.ignore_sigpipe = sink.ignore_sigpipe;

	child::Result const got = child::run(program.name, options);
	std::string const expected_err = sink.reason != nullptr
	    ? std::string(program.name) + " : erreur d'\xC3\xA9" "criture" + sink.reason
	    : "";
	EXPECT_EQ(got.err, expected_err);
	EXPECT_EQ(got.status, sink.status);
	if (sink.sink == Sink::pipe) {
		EXPECT_FALSE(got.out.empty());
	}
}

// The few facts of an ELF executable that its hardening and its run-time
// needs show in.
struct ElfFacts {
	GElf_Half type = 0;
	bool interpreter = false;
	bool relro = false;
	bool stack_seen = false;
	bool stack_executable = false;
	GElf_Xword flags = 0;
	GElf_Xword flags_1 = 0;
	std::vector<std::string> needed;

	explicit ElfFacts(std::string const& path)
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
			case PT_INTERP: interpreter = true; break;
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
};

// A property holds in every build, unless the reason it may not is given:
// then it is checked only where that does not apply.
struct Property {
	char const* name;
	bool (*holds)(ElfFacts const&);
	char const* (*not_checked_because)();
};

char const* always_checked()
{
	return nullptr;
}

Property const properties[] = {
    {"NeedsOnlyLibc", [](ElfFacts const& elf) { return elf.needed == std::vector<std::string>{"libc.so.6"}; },
        [] { return child::sanitized() ? "the sanitizer runtime is linked in" : nullptr; }},
    {"IsPositionIndependent", [](ElfFacts const& elf) { return elf.type == ET_DYN && elf.interpreter && (elf.flags_1 & DF_1_PIE) != 0; },
        always_checked},
    // Immediate binding is the builder's choice (Debian's default flags give
    // RELRO without it); the presets ask for it.
    {"BindsNowWithRelro", [](ElfFacts const& elf) { return elf.relro && ((elf.flags & DF_BIND_NOW) != 0 || (elf.flags_1 & DF_1_NOW) != 0); },
        [] { return child::binds_now() ? nullptr : "the build's link flags do not ask for -z now"; }},
    {"HasNonExecutableStack", [](ElfFacts const& elf) { return elf.stack_seen && !elf.stack_executable; },
        always_checked},
};

void PrintTo(Property const& property, std::ostream* out)
{
	*out << property.name;
}

class BuildProperty : public testing::TestWithParam<std::tuple<Program, Property>> {};

INSTANTIATE_TEST_SUITE_P(, BuildProperty,
    testing::Combine(testing::ValuesIn(child::programs()), testing::ValuesIn(properties)),
    program_and_case<Property>);

TEST_P(BuildProperty, Holds)
{
	auto const& [program, property] = GetParam();
	if (char const* const reason = property.not_checked_because())
		GTEST_SKIP() << reason;
	ElfFacts const elf(program.path);
	std::string libraries;
	for (std::string const& library : elf.needed)
		libraries += " " + library;
	EXPECT_TRUE(property.holds(elf)) << program.path << " needs:" << libraries;
}

} // namespace
