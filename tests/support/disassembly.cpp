// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "disassembly.hpp"

#include "child.hpp"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string_view>

namespace disassembly {

namespace {

// An instruction looked for: its mnemonic (a trailing '*' takes any ending:
// Arm's condition codes, riscv's high halves), and where given one operand
// it must have, a whole word of them.
struct Rule {
	std::string_view mnemonic;
	std::string_view operand;
	char const* what;
};

// An instruction's bytes, each under its mask, looked for at every byte of
// the executable segments, where code of variable length can hide one in
// another's immediate, reached by a jump into it.
struct Pattern {
	std::initializer_list<std::pair<unsigned char, unsigned char>> bytes; // value, mask
	char const* instruction;
	char const* what;
};

// The machines one disassembler reads, the names it goes by (the target
// triplet's binutils first, the package saying where it comes from), and
// what is looked for there.
struct Family {
	std::initializer_list<GElf_Half> machines;
	std::initializer_list<char const*> tools;
	char const* package;
	std::initializer_list<Rule> rules;
	std::initializer_list<Pattern> patterns = {};
};

char const* const system_call = "a system call";
char const* const counter = "a read of the processor's clock, counters or generator";
char const* const identity = "a read of the processor's identity or number";

constexpr unsigned char all = 0xff;

Family const families[] = {
    {{EM_X86_64, EM_386}, {"x86_64-linux-gnu-objdump", "i686-linux-gnu-objdump"}, "binutils",
        {{"syscall", "", system_call}, {"sysenter", "", system_call}, {"int", "$0x80", system_call},
            {"call", "*%gs:0x10", system_call}, {"rdtsc", "", counter}, {"rdtscp", "", counter},
            {"rdpmc", "", counter}, {"rdrand", "", counter}, {"rdseed", "", counter}, {"rdpid", "", identity},
            {"cpuid", "", identity}, {"lsl", "", identity}, {"xgetbv", "", identity}},
        {{{{0x0f, all}, {0x05, all}}, "syscall", system_call},
            {{{0x0f, all}, {0x34, all}}, "sysenter", system_call},
            {{{0xcd, all}, {0x80, all}}, "int $0x80", system_call},
            {{{0x65, all}, {0xff, all}, {0x15, all}, {0x10, all}, {0, all}, {0, all}, {0, all}},
                "call *%gs:0x10", system_call},
            {{{0x0f, all}, {0x31, all}}, "rdtsc", counter},
            {{{0x0f, all}, {0x01, all}, {0xf9, all}}, "rdtscp", counter},
            {{{0x0f, all}, {0x33, all}}, "rdpmc", counter},
            // rdrand, rdseed and rdpid: 0f c7 with a register operand, /6 or /7.
            {{{0x0f, all}, {0xc7, all}, {0xf0, 0xf0}}, "rdrand, rdseed or rdpid", counter},
            {{{0x0f, all}, {0xa2, all}}, "cpuid", identity}, {{{0x0f, all}, {0x03, all}}, "lsl", identity},
            {{{0x0f, all}, {0x01, all}, {0xd0, all}}, "xgetbv", identity}}},
    {{EM_AARCH64}, {"aarch64-linux-gnu-objdump"}, "binutils-aarch64-linux-gnu",
        {{"svc", "", system_call}, {"mrs", "cntvct_el0", counter}, {"mrs", "cntpct_el0", counter},
            {"mrs", "cntvctss_el0", counter}, {"mrs", "cntpctss_el0", counter},
            {"mrs", "pmccntr_el0", counter}, {"mrs", "rndr", counter}, {"mrs", "rndrrs", counter}}},
    // A32 and T32 alike; coprocessor 15's c9 is the performance monitors'
    // (the cycle counter), its c14 the generic timer's.
    {{EM_ARM}, {"arm-linux-gnueabihf-objdump", "arm-linux-gnueabi-objdump"}, "binutils-arm-linux-gnueabihf",
        {{"svc*", "", system_call}, {"swi*", "", system_call}, {"mrc*", "cr9", counter},
            {"mrc*", "cr14", counter}, {"mrrc*", "cr9", counter}, {"mrrc*", "cr14", counter}}},
    // The time base's registers are 268 and 269, which objdump shows as mftb
    // and mftbu.
    {{EM_PPC64, EM_PPC}, {"powerpc64le-linux-gnu-objdump", "powerpc64-linux-gnu-objdump"},
        "binutils-powerpc64le-linux-gnu",
        {{"sc", "", system_call}, {"scv", "", system_call}, {"mftb*", "", counter}, {"mfspr", "268", counter},
            {"mfspr", "269", counter}, {"darn", "", counter}}},
    {{EM_S390}, {"s390x-linux-gnu-objdump"}, "binutils-s390x-linux-gnu",
        {{"svc", "", system_call}, {"stck*", "", counter}}},
    {{EM_RISCV}, {"riscv64-linux-gnu-objdump"}, "binutils-riscv64-linux-gnu",
        {{"ecall", "", system_call}, {"rdcycle*", "", counter}, {"rdtime*", "", counter},
            {"rdinstret*", "", counter}, {"csrr*", "cycle", counter}, {"csrr*", "time", counter},
            {"csrr*", "instret", counter}, {"csrr*", "cycleh", counter}, {"csrr*", "timeh", counter},
            {"csrr*", "instreth", counter}, {"csrr*", "seed", counter}}},
    {{EM_MIPS}, {"mips64el-linux-gnuabi64-objdump", "mipsel-linux-gnu-objdump"}, "binutils-mipsel-linux-gnu",
        {{"syscall", "", system_call}, {"rdhwr", "", counter}}},
};

// The machine this suite runs on, whose own objdump reads it too.
constexpr GElf_Half own_machine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__i386__)
    EM_386;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__mips__)
    EM_MIPS;
#else
    EM_NONE;
#endif

bool matches(std::string_view pattern, std::string_view word)
{
	if (pattern.ends_with('*'))
		return word.starts_with(pattern.substr(0, pattern.size() - 1));
	return word == pattern;
}

// The words of an instruction as objdump writes it: the mnemonic, then its
// operands, split at blanks and commas.
std::vector<std::string> words_of(std::string const& instruction)
{
	std::vector<std::string> words;
	std::string word;
	for (char const c : instruction + " ") {
		if (c == ' ' || c == '\t' || c == ',') {
			if (!word.empty())
				words.push_back(word);
			word.clear();
		} else {
			word += c;
		}
	}
	return words;
}

// Each pattern at every byte of the executable segments, in the bytes the
// file holds for them.
void scan_every_byte(std::string const& path, elf::Facts const& elf, Family const& family, Reading& reading)
{
	std::ifstream in(path, std::ios::binary);
	std::string const bytes(std::istreambuf_iterator<char>(in), {});
	for (elf::Facts::Segment const& segment : elf.executable) {
		size_t const end = std::min(bytes.size(), segment.offset + segment.size);
		for (size_t at = segment.offset; at < end; at++) {
			for (Pattern const& pattern : family.patterns) {
				if (at + pattern.bytes.size() > end)
					continue;
				size_t i = 0;
				for (auto const& [value, mask] : pattern.bytes) {
					if ((static_cast<unsigned char>(bytes[at + i]) & mask) != value)
						break;
					i++;
				}
				if (i != pattern.bytes.size())
					continue;
				std::ostringstream address;
				address << "0x" << std::hex << segment.address + (at - segment.offset);
				if (std::ranges::none_of(reading.found,
				        [&](Found const& found) { return found.address == address.str(); }))
					reading.found.push_back({address.str(), "",
					    std::string(pattern.instruction) + ", at any byte",
					    pattern.what});
			}
		}
	}
}

} // namespace

Reading read(std::string const& path, elf::Facts const& elf)
{
	Reading reading;
	Family const* const family = std::ranges::find_if(families, [&](Family const& candidate) {
		return std::ranges::find(candidate.machines, elf.machine) != candidate.machines.end();
	});
	if (family == std::end(families)) {
		reading.failure = "no rules for ELF machine " + std::to_string(elf.machine);
		return reading;
	}
	// Arm's and Thumb's instructions interleave, told apart by the mapping
	// symbols ($a, $t) of the symbol table alone: without it objdump would
	// read one as the other.
	if (elf.machine == EM_ARM && !elf.symbol_table) {
		reading.missing = "a stripped 32-bit Arm executable, whose Arm and Thumb code cannot be told "
		                  "apart: read an unstripped build's";
		return reading;
	}
	std::vector<std::string> tools(family->tools.begin(), family->tools.end());
	if (elf.machine == own_machine)
		tools.emplace_back("objdump");
	std::optional<child::ToolResult> ran;
	for (std::string const& tool : tools) {
		std::vector<std::string> args{tool, "--disassemble-all", "--no-show-raw-insn", "--wide"};
		// x86's code of variable length is read in every section that can
		// run; elsewhere a word of data decodes as some instruction, a
		// system call among them, so only the code is read.
		bool const x86 = elf.machine == EM_X86_64 || elf.machine == EM_386;
		for (std::string const& section : x86 ? elf.executable_sections : elf.code_sections)
			args.insert(args.end(), {"--section", section});
		args.push_back(path);
		ran = child::run_tool(args);
		if (ran) {
			if (ran->status != 0)
				reading.failure = tool + " failed:\n" + ran->output;
			break;
		}
	}
	if (!ran) {
		reading.missing = "no disassembler for this machine's code (" + tools.front()
		    + ", say): install " + family->package;
		return reading;
	}
	if (!reading.failure.empty())
		return reading;

	// Lines of "ADDRESS <FUNCTION>:" name a symbol, and of "  ADDRESS:\tINSTRUCTION"
	// an instruction in it; the others are headings.
	std::istringstream lines(ran->output);
	std::string function;
	for (std::string line; std::getline(lines, line);) {
		size_t const colon = line.find(":\t");
		if (colon == std::string::npos) {
			if (size_t const open = line.find(" <");
			    open != std::string::npos && line.ends_with(">:"))
				function = line.substr(open + 2, line.size() - open - 4);
			continue;
		}
		std::string const address
		    = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
		if (address.empty() || address.find_first_not_of("0123456789abcdef") != std::string::npos)
			continue;
		std::string instruction = line.substr(colon + 2);
		std::ranges::replace(instruction, '\t', ' ');
		std::vector<std::string> const words = words_of(instruction);
		if (words.empty())
			continue;
		reading.instructions++;
		for (Rule const& rule : family->rules) {
			if (!matches(rule.mnemonic, words.front()))
				continue;
			if (!rule.operand.empty()
			    && std::find(words.begin() + 1, words.end(), rule.operand) == words.end())
				continue;
			reading.found.push_back({"0x" + address, function, instruction, rule.what});
			break;
		}
	}
	if (reading.instructions == 0)
		reading.failure = tools.front() + " disassembled no instruction:\n" + ran->output;
	if (family->patterns.size() != 0)
		scan_every_byte(path, elf, *family, reading);
	return reading;
}

} // namespace disassembly
