// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the manual pages state, as a contract: each has the sections a
// program's page has, in their order; its synopsis and sections claim no
// option; the exit statuses it gives are those the programs' runs end with;
// its SEE ALSO sends the reader only to pages that are installed with it;
// and every translation states the English page's facts, section by
// section. The facts are read from the page as mandoc renders it, so that
// rewording, line breaks and markup change none of them.

#include "built.hpp"
#include "child.hpp"
#include "row.hpp"
#include "skip.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The sections of a program's page, in man-pages(7)'s order, by their
// English names (each other language's are in man/<language>.cmake, in
// built::section_names). A page has every "required"
// one (man-pages(7)'s highlighted sections, and EXIT STATUS, which a
// program's page owes its shell), no "absent" one (the programs take no
// options) and no section this table lacks. EXAMPLES is required too:
// every page shows a run of its program.
enum class Presence { required, allowed, absent };

struct SectionRow {
	char const* en;
	Presence presence;
};

SectionRow const page_sections[] = {
    {"NAME", Presence::required},
    {"SYNOPSIS", Presence::required},
    {"DESCRIPTION", Presence::required},
    {"OPTIONS", Presence::absent},
    {"EXIT STATUS", Presence::required},
    {"ENVIRONMENT", Presence::allowed},
    {"FILES", Presence::allowed},
    {"NOTES", Presence::allowed},
    {"CAVEATS", Presence::allowed},
    {"BUGS", Presence::allowed},
    {"EXAMPLES", Presence::required},
    {"SEE ALSO", Presence::required},
};

std::string section_name(SectionRow const& row, std::string const& language);

// The name in the language of the section of that English name.
std::string section_name(char const* english, std::string const& language)
{
	auto const row = std::ranges::find(page_sections, std::string(english), &SectionRow::en);
	if (row == std::end(page_sections))
		throw std::runtime_error(std::string("no section ") + english + " in page_sections");
	return section_name(*row, language);
}

std::string section_name(SectionRow const& row, std::string const& language)
{
	if (language == "en")
		return row.en;
	for (built::SectionName const& name : built::section_names)
		if (name.language == language && std::string_view(name.en) == row.en)
			return name.name;
	throw std::runtime_error("man/" + language + ".cmake's section_names has no name for " + row.en
	    + ": give each section of page_sections in tests/pages_test.cpp its name in that language's pages");
}

// Each language's names (man/<language>.cmake) are of page_sections' own
// sections, each once: a misspelt English name there would name nothing.
TEST(PageSections, EachLanguageNamesTheTablesSectionsOnce)
{
	std::set<std::pair<std::string, std::string>> named;
	for (built::SectionName const& name : built::section_names) {
		EXPECT_NE(std::ranges::find(page_sections, std::string_view(name.en), &SectionRow::en),
		    std::end(page_sections))
		    << "man/" << name.language << ".cmake's section_names names \"" << name.en
		    << "\", which is no section of page_sections in tests/pages_test.cpp";
		EXPECT_TRUE(named.emplace(name.language, name.en).second)
		    << "man/" << name.language << ".cmake's section_names names \"" << name.en << "\" twice";
	}
}

// The pages other than the package's own that a SEE ALSO may name, each
// with the Debian package that installs it: one the package depends on, or
// one its pages tell the reader to install.
struct ExternalPage {
	char const* name;
	char const* section;
	char const* package;
};

ExternalPage const external_pages[] = {
    {"faketime", "1", "faketime"},
    {"setfont", "8", "kbd"},
    {"console-setup", "5", "console-setup"},
};

// A signal's number where an architecture's differs from the common one,
// which a page may state beside it, naming the architecture.
struct SignalNumber {
	char const* signal;
	int number;
	char const* architecture;
};

SignalNumber const other_signal_numbers[] = {
    {"SIGXFSZ", 31, "MIPS"},
    {"SIGXFSZ", 30, "hppa"},
};

struct Section {
	std::string name;
	std::vector<std::string> lines; // as rendered, one a paragraph
};

// The page as mandoc renders it for a terminal, without its fonts, each
// paragraph on one line of its widest, 1000 columns, its unbreakable and
// narrow spaces turned into spaces: its sections, without the header and
// footer lines. A paragraph near that width may have been broken, so it is
// an error. nullopt where mandoc is not installed.
std::optional<std::vector<Section>> rendered(std::string const& path)
{
	std::optional<child::ToolResult> const ran
	    = child::run_tool({"mandoc", "-T", "utf8", "-O", "width=1000", path});
	if (!ran)
		return std::nullopt;
	if (ran->status != 0)
		throw std::runtime_error("mandoc " + path + " failed: " + ran->output);
	std::string text;
	for (char const c : ran->output) {
		if (c != '\b') {
			text += c;
			continue;
		}
		// An overstruck character: drop what it overstrikes, a whole UTF-8
		// sequence.
		while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
			text.pop_back();
		if (!text.empty())
			text.pop_back();
	}
	for (char const* space : {"\u00a0", "\u202f", "\u2009"}) {
		for (size_t at; (at = text.find(space)) != std::string::npos;)
			text.replace(at, strlen(space), " ");
	}
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) {
		while (!line.empty() && line.back() == ' ')
			line.pop_back();
		lines.push_back(line);
	}
	while (!lines.empty() && lines.back().empty())
		lines.pop_back();
	if (lines.size() < 2)
		throw std::runtime_error("mandoc " + path + " rendered no page: " + ran->output);
	std::vector<Section> sections;
	for (size_t i = 1; i + 1 < lines.size(); i++) {
		std::string const& line = lines[i];
		if (line.empty())
			continue;
		if (std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; }) > 900)
			throw std::runtime_error(
			    path + ": a paragraph too long to be read on one line: " + line);
		if (line[0] != ' ')
			sections.push_back({line, {}});
		else if (sections.empty())
			throw std::runtime_error(path + ": text before the first section: " + line);
		else
			sections.back().lines.push_back(line.substr(line.find_first_not_of(' ')));
	}
	return sections;
}

std::vector<Section> sections_of(std::string const& path)
{
	std::optional<std::vector<Section>> sections = rendered(path);
	if (!sections)
		throw std::runtime_error("mandoc is not installed (Debian's mandoc)");
	return *sections;
}

Section const* find_section(std::vector<Section> const& sections, std::string const& name)
{
	auto const found = std::ranges::find(sections, name, &Section::name);
	return found == sections.end() ? nullptr : &*found;
}

bool is_word_character(char c)
{
	return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Every decimal number of the text, a whole word (not the digits of
// U+00E9 or of x86), its groups of three digits joined ("1 001" is 1001, as
// French writes it, and "1,001" as English does).
std::vector<std::string> numbers_in(std::vector<std::string> const& lines)
{
	std::vector<std::string> numbers;
	for (std::string const& line : lines) {
		for (size_t i = 0; i < line.size(); i++) {
			if (!std::isdigit(static_cast<unsigned char>(line[i]))
			    || (i > 0 && is_word_character(line[i - 1])))
				continue;
			size_t end = i;
			while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
				end++;
			std::string number = line.substr(i, end - i);
			for (bool grouped = number.size() <= 3; grouped;) {
				grouped = end + 4 <= line.size() && (line[end] == ' ' || line[end] == ',')
				    && std::all_of(line.begin() + static_cast<long>(end) + 1,
				        line.begin() + static_cast<long>(end) + 4,
				        [](char c) {
					        return std::isdigit(static_cast<unsigned char>(c)) != 0;
				        })
				    && (end + 4 == line.size() || !is_word_character(line[end + 4]));
				if (grouped) {
					number += line.substr(end + 1, 3);
					end += 4;
				}
			}
			if (end < line.size() && is_word_character(line[end])) {
				i = end;
				continue;
			}
			numbers.push_back(number);
			i = end;
		}
	}
	std::ranges::sort(numbers);
	return numbers;
}

// The signals' names, scanned by hand rather than with <regex>, whose code
// g++ 12 warns about under the sanitisers.
std::set<std::string> signals_in(std::vector<std::string> const& lines)
{
	std::set<std::string> signals;
	for (std::string const& line : lines) {
		for (std::size_t at = line.find("SIG"); at != std::string::npos;
		     at = line.find("SIG", at + 1)) {
			if (at > 0 && is_word_character(line[at - 1]))
				continue;
			std::size_t end = at + 3;
			while (end < line.size()
			    && (std::isupper(static_cast<unsigned char>(line[end])) != 0
			        || std::isdigit(static_cast<unsigned char>(line[end])) != 0))
				end++;
			if (end > at + 3 && (end == line.size() || !is_word_character(line[end])))
				signals.insert(line.substr(at, end - at));
		}
	}
	return signals;
}

// The commands of the examples, as the reader types them after "$ ".
std::vector<std::string> commands_in(std::vector<std::string> const& lines)
{
	std::vector<std::string> commands;
	for (std::string const& line : lines)
		if (line.rfind("$ ", 0) == 0)
			commands.push_back(line.substr(2));
	return commands;
}

struct Reference {
	std::string name;
	std::string section;
	auto operator<=>(Reference const&) const = default;
};

void PrintTo(Reference const& reference, std::ostream* out)
{
	*out << reference.name << "(" << reference.section << ")";
}

// SEE ALSO's entries, "name(section)" separated by commas; anything else
// there is an error, so that an entry the rule cannot read is not passed
// over.
std::vector<Reference> references_in(std::string const& path, std::vector<std::string> const& lines)
{
	std::string joined;
	for (std::string const& line : lines)
		joined += line + " ";
	auto const is_name_character = [](char c) {
		return std::isalnum(static_cast<unsigned char>(c)) != 0
		    || std::string_view("_.+-").find(c) != std::string_view::npos;
	};
	std::vector<Reference> references;
	std::size_t at = 0;
	while ((at = joined.find_first_not_of(", ", at)) != std::string::npos) {
		std::size_t const end = joined.find_first_of(", ", at);
		std::string const entry = joined.substr(at, end - at);
		at = end;
		std::size_t const open = entry.find('(');
		bool const readable = open != std::string::npos && open > 0 && entry.back() == ')'
		    && std::all_of(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(open),
		        is_name_character)
		    && open + 2 < entry.size()
		    && std::isdigit(static_cast<unsigned char>(entry[open + 1])) != 0
		    && std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(open) + 2, entry.end() - 1,
		        [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
		if (!readable)
			throw std::runtime_error(
			    path + ": SEE ALSO holds text that is no reference name(section): " + joined);
		references.push_back(
		    {entry.substr(0, open), entry.substr(open + 1, entry.size() - open - 2)});
	}
	return references;
}

std::string joined(auto const& items)
{
	std::string text;
	for (auto const& item : items)
		text += (text.empty() ? "" : " ") + std::to_string(item);
	return "{" + text + "}";
}

std::string page_name(testing::TestParamInfo<child::Page> const& test)
{
	return std::string(test.param.program) + "_" + test.param.language;
}

class PageContract : public testing::TestWithParam<child::Page> {};

INSTANTIATE_TEST_SUITE_P(, PageContract, testing::ValuesIn(child::manual_pages()), page_name);
// Each skeleton, as a page of the first program: a page copied from it
// owes all this before a word of it is written.
INSTANTIATE_TEST_SUITE_P(Skeleton, PageContract, testing::ValuesIn(built::skeleton_pages), page_name);

TEST_P(PageContract, HasTheSectionsOfAProgramsPageInTheirOrder)
{
	std::string const path = GetParam().path;
	std::string const language = GetParam().language;
	std::optional<std::vector<Section>> const sections = rendered(path);
	if (!sections)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	size_t previous = 0;
	std::string previous_name;
	for (Section const& section : *sections) {
		auto const row = std::ranges::find_if(page_sections,
		    [&](SectionRow const& r) { return section_name(r, language) == section.name; });
		if (row == std::end(page_sections)) {
			ADD_FAILURE() << path << ": a section \"" << section.name
			              << "\", which is none of a program's page (page_sections in "
			                 "tests/pages_test.cpp, in man-pages(7)'s order)";
			continue;
		}
		size_t const index = static_cast<size_t>(row - std::begin(page_sections));
		EXPECT_NE(row->presence, Presence::absent)
		    << path << ": a section " << section.name << ", but the program takes no options";
		EXPECT_TRUE(previous_name.empty() || index > previous)
		    << path << ": " << section.name << " after " << previous_name
		    << ", which man-pages(7) puts after it (or twice)";
		previous = index;
		previous_name = section.name;
	}
	for (SectionRow const& row : page_sections) {
		if (row.presence == Presence::required) {
			EXPECT_NE(find_section(*sections, section_name(row, language)), nullptr)
			    << path << " has no " << section_name(row, language) << " section";
		}
	}
}

// The programs take no options and no arguments: the synopsis is the name.
TEST_P(PageContract, SynopsisIsTheNameAlone)
{
	std::string const path = GetParam().path;
	std::string const language = GetParam().language;
	std::optional<std::vector<Section>> const sections = rendered(path);
	if (!sections)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	Section const* const synopsis = find_section(*sections, section_name("SYNOPSIS", language));
	ASSERT_NE(synopsis, nullptr) << path << " has no synopsis";
	EXPECT_EQ(synopsis->lines, std::vector<std::string>{GetParam().program})
	    << path << ": the synopsis shows more than the program's name, which takes no options";
}

// Each entry is another program's page, or one the table above says which
// Debian package installs, found by man where that package is installed.
TEST_P(PageContract, SeeAlsoNamesInstalledPages)
{
	std::string const path = GetParam().path;
	std::string const language = GetParam().language;
	std::optional<std::vector<Section>> const sections = rendered(path);
	if (!sections)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	Section const* const see_also = find_section(*sections, section_name("SEE ALSO", language));
	ASSERT_NE(see_also, nullptr) << path << " has no SEE ALSO";
	std::string unverified;
	for (Reference const& entry : references_in(path, see_also->lines)) {
		std::string const shown = entry.name + "(" + entry.section + ")";
		if (std::ranges::find(child::programs(), entry.name,
		        [](child::Program const& p) { return std::string(p.name); })
		    != child::programs().end()) {
			EXPECT_EQ(entry.section, "6")
			    << path << ": " << shown << ": the programs' pages are in section 6";
			EXPECT_NE(entry.name, GetParam().program) << path << " refers to itself";
			continue;
		}
		auto const external = std::ranges::find_if(external_pages, [&](ExternalPage const& page) {
			return entry.name == page.name && entry.section == page.section;
		});
		if (external == std::end(external_pages)) {
			ADD_FAILURE() << path << ": SEE ALSO names " << shown
			              << ", which is no program's page nor one of external_pages in "
			                 "tests/pages_test.cpp (with the Debian package that installs it)";
			continue;
		}
		std::optional<child::ToolResult> const found
		    = child::run_tool({"man", "-w", entry.section, entry.name});
		if (found && found->status == 0)
			continue;
		std::optional<child::ToolResult> const package
		    = child::run_tool({"dpkg-query", "-W", "-f", "${db:Status-Status}", external->package});
		if (package && package->output == "installed")
			ADD_FAILURE()
			    << path << ": SEE ALSO names " << shown << ", which man -w does not find, "
			    << "though " << external->package
			    << " is installed: " << (found ? found->output : "man is not installed");
		else
			unverified += " " + shown + " (" + external->package + ")";
	}
	if (!unverified.empty())
		BRICOLES_SKIP(path
		    + ": SEE ALSO's pages not checked, since their Debian packages are not "
		      "installed:"
		    + unverified);
}

// What every run of a program ends with, over every kind of output the
// suite can give it, with each of the signals a failed write raises
// ignored or not, written and flushed as a whole or line by line: the
// statuses a page gives the reader's shell.
struct Statuses {
	std::set<int> exits;
	std::set<std::string> signals; // SIGPIPE, say
};

int signal_number(std::string const& name)
{
	for (int number = 1; number < SIGRTMIN; number++)
		if (char const* const abbreviation = sigabbrev_np(number);
		    abbreviation != nullptr && name == "SIG" + std::string(abbreviation))
			return number;
	throw std::runtime_error("no signal " + name);
}

Statuses statuses_of(std::string const& program, bool with_terminals)
{
	using child::Sink;
	std::vector<Sink> sinks
	    = {Sink::pipe, Sink::file, Sink::full_device, Sink::closed, Sink::widowed_pipe, Sink::full_pipe,
	        Sink::read_only, Sink::size_limited, Sink::tcp_socket, Sink::unix_socket};
	if (with_terminals) {
		sinks.push_back(Sink::terminal);
		sinks.push_back(Sink::hung_up_tty);
	}
	Statuses statuses;
	for (Sink const sink : sinks)
		for (int const ignored : {0, SIGPIPE, SIGXFSZ})
			for (bool const line_buffered : {false, true}) {
				child::Options options;
				options.sink = sink;
				// A terminal is the reader's on both sides, as from a shell.
				if (sink == Sink::terminal)
					options.source = child::Source::terminal;
				options.ignored_signal = ignored;
				options.line_buffered = line_buffered;
				std::string const status = child::run(program, options).status;
				if (status.rfind("exit ", 0) == 0)
					statuses.exits.insert(std::stoi(status.substr(5)));
				else if (status.rfind("signal SIG", 0) == 0)
					statuses.signals.insert(status.substr(7));
				else
					throw std::runtime_error(program + " ended with " + status);
			}
	return statuses;
}

class PageExitStatus : public child::RowWithParam<child::Page> {};

INSTANTIATE_TEST_SUITE_P(, PageExitStatus, testing::ValuesIn(child::manual_pages()), page_name);
INSTANTIATE_TEST_SUITE_P(Skeleton, PageExitStatus, testing::ValuesIn(built::skeleton_pages), page_name);

// The section lists the exit statuses, each at the head of its paragraph,
// and gives the shell's 128 plus the number of each signal that ends a
// run. Any other number there fails: a status no run gives, a signal's
// number that is not this system's (nor an architecture's that the section
// names), a base other than 128.
TEST_P(PageExitStatus, GivesTheStatusesTheRunsGive)
{
	std::string const path = GetParam().path;
	std::string const program = GetParam().program;
	std::string const language = GetParam().language;
	std::optional<std::vector<Section>> const sections = rendered(path);
	if (!sections)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	Section const* const section = find_section(*sections, section_name("EXIT STATUS", language));
	ASSERT_NE(section, nullptr) << path << " has no " << section_name("EXIT STATUS", language);
	std::string const no_terminal = child::no_pseudo_terminal_because();
	Statuses const runs = statuses_of(program, no_terminal.empty());

	std::set<int> statuses = runs.exits; // every status a run gives
	std::set<int> numbers = runs.exits;  // every number the section may hold
	for (std::string const& signal : runs.signals) {
		int const number = signal_number(signal);
		statuses.insert(128 + number);
		numbers.insert({128, number, 128 + number});
		for (SignalNumber const& other : other_signal_numbers)
			if (signal == other.signal && number != other.number) {
				numbers.insert({other.number, 128 + other.number});
				std::vector<std::string> const stated = numbers_in(section->lines);
				bool const named
				    = std::ranges::any_of(section->lines, [&](std::string const& line) {
					      return line.find(other.architecture) != std::string::npos;
				      });
				for (int const n : {other.number, 128 + other.number})
					EXPECT_TRUE(named
					    || std::ranges::find(stated, std::to_string(n)) == stated.end())
					    << path << ": " << section->name << " gives " << n << " ("
					    << signal << " on " << other.architecture << ") without naming "
					    << other.architecture;
			}
	}
	std::set<int> stated;
	for (std::string const& number : numbers_in(section->lines)) {
		int const n = std::stoi(number);
		stated.insert(n);
		EXPECT_TRUE(numbers.contains(n))
		    << path << ": " << section->name << " gives " << number << ", which is neither a status "
		    << program << " ends with " << joined(statuses)
		    << " nor the number of a signal that ends it";
	}
	for (int const status : statuses)
		EXPECT_TRUE(stated.contains(status))
		    << path << ": " << section->name << " does not give the status " << status << ", which "
		    << program << " ends with";
	// The statuses the program exits with head the section's list.
	std::set<int> listed;
	for (std::string const& line : section->lines)
		if (std::string const head = line.substr(0, line.find(' '));
		    !head.empty() && head.find_first_not_of("0123456789") == std::string::npos)
			listed.insert(std::stoi(head));
	for (int const status : runs.exits)
		EXPECT_TRUE(listed.contains(status))
		    << path << ": " << section->name << " lists no status " << status << " (a paragraph "
		    << "headed by it, as .TP gives), which " << program << " exits with";
	EXPECT_EQ(signals_in(section->lines), runs.signals)
	    << path << ": " << section->name << " names other signals than those that end " << program;
	if (!no_terminal.empty())
		BRICOLES_SKIP(no_terminal + ": the statuses on a terminal not run");
}

// A translation, and the English page of the same program.
struct Translation {
	child::Page page;
	child::Page english;
};

// Each page of pages other than English, with the English one of its
// program.
std::vector<Translation> translations(std::span<child::Page const> pages)
{
	std::vector<Translation> pairs;
	for (child::Page const& page : pages) {
		if (std::string(page.language) == "en")
			continue;
		auto const english = std::ranges::find_if(pages, [&](child::Page const& p) {
			return std::string(p.program) == page.program && std::string(p.language) == "en";
		});
		if (english == pages.end())
			throw std::runtime_error(std::string("no English page of ") + page.program);
		pairs.push_back({page, *english});
	}
	return pairs;
}

void PrintTo(Translation const& translation, std::ostream* out)
{
	child::PrintTo(translation.page, out);
}

class PageTranslation : public testing::TestWithParam<Translation> {};

INSTANTIATE_TEST_SUITE_P(, PageTranslation, testing::ValuesIn(translations(child::manual_pages())),
    [](auto const& test) { return std::string(test.param.page.program) + "_" + test.param.page.language; });
// The skeletons too: a fact changed in one fails until the others follow.
INSTANTIATE_TEST_SUITE_P(Skeleton, PageTranslation, testing::ValuesIn(translations(built::skeleton_pages)),
    [](auto const& test) { return std::string(test.param.page.program) + "_" + test.param.page.language; });

// Section by section, the same numbers (as many times each), the same
// signals, the same example commands and the same references: a fact
// changed in one language fails until the others follow. The examples'
// output and the write-error message are each tied to the program itself,
// in every language, by manual_test.cpp.
TEST_P(PageTranslation, StatesTheEnglishPagesFacts)
{
	std::string const path = GetParam().page.path;
	std::string const english_path = GetParam().english.path;
	std::string const language = GetParam().page.language;
	std::optional<std::vector<Section>> const english = rendered(english_path);
	if (!english)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	std::vector<Section> const translated = sections_of(path);
	std::vector<std::string> english_names;
	std::vector<std::string> translated_names;
	for (Section const& section : *english) {
		english_names.push_back(section.name);
		auto const row = std::ranges::find(page_sections, section.name, &SectionRow::en);
		if (row == std::end(page_sections))
			continue; // the sections row fails it
		std::string const name = section_name(*row, language);
		Section const* const other = find_section(translated, name);
		if (other == nullptr) {
			ADD_FAILURE() << path << " has no " << name << ", which " << english_path << " has ("
			              << section.name << ")";
			continue;
		}
		std::string const where
		    = path + ": " + name + " beside " + english_path + ": " + section.name;
		EXPECT_EQ(numbers_in(other->lines), numbers_in(section.lines))
		    << where << ": other numbers (right, English)";
		EXPECT_EQ(signals_in(other->lines), signals_in(section.lines))
		    << where << ": other signals (right, English)";
		EXPECT_EQ(commands_in(other->lines), commands_in(section.lines))
		    << where << ": other example commands (right, English)";
		if (section.name == "SEE ALSO") {
			EXPECT_EQ(references_in(path, other->lines),
			    references_in(english_path, section.lines))
			    << where << ": other references";
		}
	}
	for (Section const& section : translated) {
		auto const row = std::ranges::find_if(page_sections,
		    [&](SectionRow const& r) { return section_name(r, language) == section.name; });
		if (row != std::end(page_sections)) {
			EXPECT_NE(std::ranges::find(english_names, std::string(row->en)), english_names.end())
			    << path << " has a section " << section.name << ", which " << english_path
			    << " lacks (" << row->en << ")";
		}
	}
}

} // namespace
