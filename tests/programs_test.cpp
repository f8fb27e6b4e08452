// What every program owes its caller, whatever it prints: honest exit status
// when its output cannot be written, deaf to arguments and environment, and
// an executable built the way a distribution would ship it.

#include "child.hpp"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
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
struct Elf {
	uint16_t type = 0;
	bool interpreter = false;
	bool relro = false;
	bool stack_seen = false;
	bool stack_executable = false;
	uint64_t flags = 0;
	uint64_t flags_1 = 0;
	std::vector<std::string> needed;

	explicit Elf(std::string const& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::string const image{std::istreambuf_iterator<char>(in), {}};
		auto const at = [&](uint64_t offset, uint64_t size) {
			if (offset > image.size() || size > image.size() - offset)
				throw std::runtime_error(path + ": truncated ELF file");
			return image.data() + offset;
		};
		Elf64_Ehdr header;
		std::memcpy(&header, at(0, sizeof header), sizeof header);
		if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
			throw std::runtime_error(path + ": not a 64-bit ELF file");
		type = header.e_type;

		std::vector<Elf64_Phdr> segments(header.e_phnum);
		for (size_t i = 0; i < segments.size(); i++)
			std::memcpy(&segments[i], at(header.e_phoff + i * header.e_phentsize, sizeof(Elf64_Phdr)), sizeof(Elf64_Phdr));

		std::vector<Elf64_Dyn> dynamic;
		for (Elf64_Phdr const& segment : segments) {
			switch (segment.p_type) {
			case PT_INTERP: interpreter = true; break;
			case PT_GNU_RELRO: relro = true; break;
			case PT_GNU_STACK:
				stack_seen = true;
				stack_executable = (segment.p_flags & PF_X) != 0;
				break;
			case PT_DYNAMIC:
				dynamic.resize(segment.p_filesz / sizeof(Elf64_Dyn));
				std::memcpy(dynamic.data(), at(segment.p_offset, dynamic.size() * sizeof(Elf64_Dyn)), dynamic.size() * sizeof(Elf64_Dyn));
				break;
			}
		}

		// The string table is found by address; its file offset is that of
		// the loaded segment holding it.
		uint64_t strtab = 0;
		for (Elf64_Dyn const& entry : dynamic) {
			if (entry.d_tag == DT_STRTAB)
				strtab = entry.d_un.d_ptr;
			else if (entry.d_tag == DT_FLAGS)
				flags = entry.d_un.d_val;
			else if (entry.d_tag == DT_FLAGS_1)
				flags_1 = entry.d_un.d_val;
		}
		uint64_t strtab_offset = 0;
		for (Elf64_Phdr const& segment : segments) {
			if (segment.p_type == PT_LOAD && strtab >= segment.p_vaddr && strtab < segment.p_vaddr + segment.p_filesz)
				strtab_offset = strtab - segment.p_vaddr + segment.p_offset;
		}
		for (Elf64_Dyn const& entry : dynamic) {
			if (entry.d_tag == DT_NEEDED)
				needed.emplace_back(at(strtab_offset + entry.d_un.d_val, 1));
		}
	}
};

struct Property {
	char const* name;
	bool (*holds)(Elf const&);
	bool sanitizers_change_it;
};

Property const properties[] = {
    {"NeedsOnlyLibc", [](Elf const& elf) { return elf.needed == std::vector<std::string>{"libc.so.6"}; }, true},
    {"IsPositionIndependent", [](Elf const& elf) { return elf.type == ET_DYN && elf.interpreter && (elf.flags_1 & DF_1_PIE) != 0; }, false},
    {"BindsNowWithRelro", [](Elf const& elf) { return elf.relro && ((elf.flags & DF_BIND_NOW) != 0 || (elf.flags_1 & DF_1_NOW) != 0); }, false},
    {"HasNonExecutableStack", [](Elf const& elf) { return elf.stack_seen && !elf.stack_executable; }, false},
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
	if (property.sanitizers_change_it && child::sanitized())
		GTEST_SKIP() << "the sanitizer runtime is linked in";
	Elf const elf(program.path);
	std::string libraries;
	for (std::string const& library : elf.needed)
		libraries += " " + library;
	EXPECT_TRUE(property.holds(elf)) << program.path << " needs:" << libraries;
}

} // namespace
