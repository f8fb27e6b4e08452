// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the manual pages state, as a contract: each has the sections a
// program's page has, in their order; its synopsis and sections claim no
// option; the exit statuses it gives are those the programs' runs end with;
// its SEE ALSO sends the reader only to pages that are installed with it;
// every translation states the English page's facts, section by section;
// and each page states every claim of tests/page_claims.hpp that a run
// bears out. The facts are read from the page as mandoc renders it
// (support/pages.cpp), so that rewording, line breaks and markup change
// none of them.

#include "built.hpp"
#include "child.hpp"
#include "fake_time_rand.hpp"
#include "page_claims.hpp"
#include "pages.hpp"
#include "row.hpp"
#include "skip.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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

using pages::rendered;
using pages::Section;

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

// A signal's number on the architectures where it differs from the common
// one, as tests/signal-numbers gives it (CI holds that table to each
// architecture's <signal.h>): a page gives the status there beside the
// common one, naming the architectures.
struct SignalNumber {
	std::string signal;
	int number;
	std::string name;                       // what the pages call the architectures
	std::vector<std::string> architectures; // Debian's names
};

std::vector<SignalNumber> const& other_signal_numbers()
{
	static std::vector<SignalNumber> const table = [] {
		std::string const path = std::string(built::source_dir) + "/tests/signal-numbers";
		std::ifstream in(path);
		if (!in)
			throw std::runtime_error(path + " cannot be read");
		std::vector<SignalNumber> rows;
		for (std::string line; std::getline(in, line);) {
			if (line.empty() || line[0] == '#')
				continue;
			std::istringstream fields(line);
			SignalNumber row;
			fields >> row.signal >> row.number >> row.name;
			for (std::string arch; fields >> arch;)
				row.architectures.push_back(arch);
			if (!fields.eof() || row.architectures.empty())
				throw std::runtime_error(
				    path + ": not \"SIGNAL NUMBER NAME ARCHITECTURE...\": " + line);
			rows.push_back(row);
		}
		return rows;
	}();
	return table;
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
// U+00E9 or of x86), its groups of three digits joined ("1 001" and "1,001"
// are 1001, as French and English write it).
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

// A paragraph's sentences, each ending at a full stop followed by a space,
// so that facts are looked for where they are stated together.
std::vector<std::string> sentences_of(std::string const& paragraph)
{
	std::vector<std::string> sentences;
	std::size_t start = 0;
	for (std::size_t end; (end = paragraph.find(". ", start)) != std::string::npos; start = end + 2)
		sentences.push_back(paragraph.substr(start, end + 1 - start));
	if (start < paragraph.size())
		sentences.push_back(paragraph.substr(start));
	return sentences;
}

// Whether the text holds the word, not as part of a longer one.
bool has_word(std::string const& text, std::string const& word)
{
	for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
		std::size_t const end = at + word.size();
		if ((at == 0 || !is_word_character(text[at - 1]))
		    && (end == text.size() || !is_word_character(text[end])))
			return true;
	}
	return false;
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
// Debian package installs, found by man in its section wherever man finds
// a page of that name.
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
		// Without its section, man finds the page where its package is
		// installed, whatever the package manager: then the entry's
		// section is wrong. Where it finds none, the package is not there.
		std::optional<child::ToolResult> const anywhere = child::run_tool({"man", "-w", entry.name});
		if (anywhere && anywhere->status == 0)
			ADD_FAILURE()
			    << path << ": SEE ALSO names " << shown << ", which man -w does not find, "
			    << "though it finds " << entry.name << " elsewhere: " << anywhere->output;
		else
			unverified += " " + shown + " (" + external->package + ")";
	}
	if (!unverified.empty())
		BRICOLES_SKIP(path
		    + ": SEE ALSO's pages not checked, since man finds no page of their names (not "
		      "installed here; their Debian packages):"
		    + unverified);
}

// Wherever a page refers to section 6, in its text or its SEE ALSO, it
// refers to one of the programs: section 6 here is theirs alone.
TEST_P(PageContract, RefersInSection6OnlyToThePrograms)
{
	std::string const path = GetParam().path;
	std::optional<std::vector<Section>> const sections = rendered(path);
	if (!sections)
		BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
	for (Section const& section : *sections)
		for (std::string const& line : section.lines)
			for (std::size_t at = line.find("(6)"); at != std::string::npos;
			     at = line.find("(6)", at + 1)) {
				std::size_t start = at;
				while (start > 0 && is_word_character(line[start - 1]))
					start--;
				std::string const name = line.substr(start, at - start);
				EXPECT_NE(std::ranges::find(child::programs(), name,
				              [](child::Program const& p) { return std::string(p.name); }),
				    child::programs().end())
				    << path << ": " << section.name << " refers to " << name
				    << "(6), which is no program of programs.list: " << line;
			}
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
	std::vector<child::Options> runs;
	for (Sink const sink : sinks)
		for (int const ignored : {0, SIGPIPE, SIGXFSZ})
			for (bool const line_buffered : {false, true}) {
				child::Options& options = runs.emplace_back();
				options.sink = sink;
				// A terminal is the reader's on both sides, as from a shell.
				if (sink == Sink::terminal)
					options.source = child::Source::terminal;
				options.ignored_signal = ignored;
				options.line_buffered = line_buffered;
			}
	Statuses statuses;
	for (child::Result const& result : child::run_each(program, runs)) {
		std::string const& status = result.status;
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
// run, and where tests/signal-numbers gives a signal another number on
// other architectures, that status in a sentence naming them. Any other
// number there fails: a status no run gives, a signal's number that is not
// this system's nor in that table, a base other than 128.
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
		for (SignalNumber const& other : other_signal_numbers()) {
			if (signal != other.signal || number == other.number)
				continue;
			// Given, with the architectures named, in the same sentence.
			int const status = 128 + other.number;
			numbers.insert({other.number, status});
			bool const given = std::ranges::any_of(section->lines, [&](std::string const& line) {
				for (std::string const& sentence : sentences_of(line)) {
					std::vector<std::string> const stated = numbers_in({sentence});
					if (std::ranges::find(stated, std::to_string(status)) != stated.end()
					    && std::ranges::all_of(other.architectures,
					        [&](std::string const& arch) {
						        return has_word(sentence, arch);
					        })
					    && has_word(sentence, other.name))
						return true;
				}
				return false;
			});
			std::string archs;
			for (std::string const& arch : other.architectures)
				archs += (archs.empty() ? "" : ", ") + arch;
			EXPECT_TRUE(given) << path << ": " << section->name << " does not give " << status
			                   << ", the status for " << signal << " on " << other.name << " ("
			                   << archs << ", where it is " << other.number
			                   << ", as tests/signal-numbers says), in a sentence naming "
			                   << other.name << " and " << archs;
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

namespace {

// The claims of tests/page_claims.hpp, each row one claim of one program.
struct ClaimRow {
	claims::Claim const* claim;
	std::string program;
};

void PrintTo(ClaimRow const& row, std::ostream* out)
{
	*out << row.program << " " << row.claim->name;
}

bool is_listed(std::string_view program)
{
	return std::ranges::find(child::programs(), program, [](child::Program const& p) {
		return std::string_view(p.name);
	}) != child::programs().end();
}

// A row for each claim and each program it is of; a claim of a program no
// longer (or never) listed gets its row too, which fails naming it.
std::vector<ClaimRow> claim_rows()
{
	std::vector<ClaimRow> rows;
	for (claims::Claim const& claim : claims::page_claims) {
		if (std::string_view(claim.program) != "*" && !is_listed(claim.program))
			rows.push_back({&claim, claim.program});
		for (child::Program const& program : child::programs())
			if (std::string_view(claim.program) == "*"
			    || claim.program == std::string_view(program.name))
				rows.push_back({&claim, program.name});
	}
	return rows;
}

// Why a claim cannot be measured here: the row skips.
struct Unmeasurable {
	std::string reason;
};

std::string replaced(std::string text, std::string const& from, std::string const& to)
{
	for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
		text.replace(at, from.size(), to);
	return text;
}

std::vector<std::string> lines_in(std::string const& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

// Each UTF-8 character of the text, as its bytes.
std::vector<std::string> characters_of(std::string const& text)
{
	std::vector<std::string> characters;
	for (char const c : text) {
		if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !characters.empty())
			characters.back() += c;
		else
			characters.emplace_back(1, c);
	}
	return characters;
}

std::string code_point_of(std::string const& character)
{
	auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
	unsigned long value = byte(0);
	if (character.size() > 1) {
		value = byte(0) & (0x7Fu >> character.size());
		for (std::size_t i = 1; i < character.size(); i++)
			value = (value << 6) | (byte(i) & 0x3Fu);
	}
	char text[16];
	std::snprintf(text, sizeof text, "U+%04lX", value);
	return text;
}

// The name the C library's own character map (the locales package's) gives
// the line whose field (0: the symbol, <U2584>; 1: the bytes, /x84) is
// key, so that the names a page gives are held to the standard's.
std::string charmap_name(std::string const& charmap, std::size_t field, std::string const& key)
{
	std::unique_ptr<gzFile_s, int (*)(gzFile)> const in(gzopen(charmap.c_str(), "rb"), gzclose);
	if (!in)
		throw Unmeasurable{charmap + " cannot be read (Debian's locales)"};
	char line[512];
	while (gzgets(in.get(), line, sizeof line) != nullptr) {
		std::istringstream fields(line);
		std::string symbol, bytes, name, word;
		fields >> symbol >> bytes;
		if ((field == 0 ? symbol : bytes) != key)
			continue;
		while (fields >> word)
			name += (name.empty() ? "" : " ") + word;
		return name;
	}
	return "(no " + key + " in " + charmap + ")";
}

std::string const charmaps = "/usr/share/i18n/charmaps/";

std::string unicode_name(std::string const& code_point)
{
	return charmap_name(charmaps + "UTF-8.gz", 0, "<U" + code_point.substr(2) + ">");
}

// The byte's control in ISO 8859-1 by its abbreviation, IND for "INDEX
// (IND)", as a terminal's manual names it; otherwise why it is none.
std::string latin1_control(unsigned char byte)
{
	char bytes[8];
	std::snprintf(bytes, sizeof bytes, "/x%02x", byte);
	std::string const name = charmap_name(charmaps + "ISO-8859-1.gz", 1, bytes);
	std::size_t const open = name.rfind(" (");
	if (byte < 0x80 || byte > 0x9F || open == std::string::npos || !name.ends_with(')'))
		return "(no C1 control: " + std::string(bytes) + " is \"" + name + "\")";
	return name.substr(open + 2, name.size() - open - 3);
}

// Cascadelle's report: the labels and the bars of its non-empty lines.
struct Report {
	std::vector<std::string> labels; // up to and with the colon
	std::vector<std::string> bars;
};

Report report_of(std::string const& output)
{
	Report report;
	for (std::string const& line : lines_in(output)) {
		if (line.empty())
			continue;
		std::size_t const colon = line.find(" : ");
		if (colon == std::string::npos) {
			report.labels.push_back(line);
			report.bars.emplace_back();
			continue;
		}
		report.labels.push_back(line.substr(0, colon + 2));
		report.bars.push_back(line.substr(colon + 3));
	}
	return report;
}

// The bars of a program's output: Cascadelle's after its labels, each of
// Barrasol's lines.
std::vector<std::string> bars_of(std::string const& program, std::string const& output)
{
	if (program == "Cascadelle")
		return report_of(output).bars;
	return lines_in(output);
}

std::string joined_text(std::vector<std::string> const& items)
{
	std::string text;
	for (std::string const& item : items)
		text += (text.empty() ? "\"" : "\", \"") + item;
	return "{" + text + (items.empty() ? "" : "\"") + "}";
}

std::string only(std::set<std::string> const& items, std::string const& what)
{
	if (items.size() == 1)
		return *items.begin();
	std::string all;
	for (std::string const& item : items)
		all += " \"" + item + "\"";
	return "(" + std::to_string(items.size()) + " " + what + ":" + all + ")";
}

// A run the launcher cannot make here (no seccomp under qemu-user, say)
// measures nothing.
child::Result ran(std::string const& program, child::Options const& options = {})
{
	child::Result got = child::run(program, options);
	if (got.status == "exit " + std::to_string(fake::launcher_refused))
		throw Unmeasurable{got.err};
	return got;
}

child::Result with_draws(std::string const& program, std::vector<int> draws)
{
	child::Options options;
	options.draws = std::move(draws);
	return ran(program, options);
}

// The first line on standard error, and what follows the message in it.
std::string first_error_line(child::Result const& result)
{
	return result.err.substr(0, result.err.find('\n'));
}

std::string cause_in(std::string const& program, child::Result const& result)
{
	std::string const line = first_error_line(result);
	std::string const message = program + built::write_error + " : ";
	if (line.rfind(message, 0) != 0)
		return "(no cause after the message: \"" + line + "\")";
	return line.substr(message.size());
}

child::Result closing_fails(std::string const& program, std::vector<std::string> env = {})
{
	child::Options options;
	options.close_fails = ENOSPC;
	options.env = std::move(env);
	return ran(program, options);
}

child::Result signal_ignored(std::string const& program, child::Sink sink, int signal)
{
	child::Options options;
	options.sink = sink;
	options.ignored_signal = signal;
	return ran(program, options);
}

// Each page as man-db's man shows it in its locale, 80 columns wide, in an
// environment of its own: none of the runner's man variables
// (MAN_KEEP_FORMATTING, MANOPT, MANROFFOPT) has a say. Every page is shown
// at once.
std::vector<std::vector<std::string>> man_lines(
    std::vector<std::pair<std::string, std::string>> const& paths_and_locales)
{
	std::vector<std::vector<std::string>> runs;
	for (auto const& [path, locale] : paths_and_locales) {
		std::vector<std::string>& args
		    = runs.emplace_back(std::vector<std::string>{"env", "-i", "MANWIDTH=80"});
		if (char const* const path_variable = std::getenv("PATH"))
			args.push_back(std::string("PATH=") + path_variable);
		if (std::string const reason = child::in_locale(locale, args); !reason.empty())
			throw Unmeasurable{reason};
		args.insert(args.end(), {"man", "-P", "cat", "-l", path});
	}
	std::vector<std::optional<child::ToolResult>> const shown = child::run_tools(runs);
	std::vector<std::vector<std::string>> lines;
	for (size_t i = 0; i < shown.size(); i++) {
		auto const& [path, locale] = paths_and_locales[i];
		// env exits 127 where it finds no command of that name.
		if (!shown[i] || shown[i]->status == 127)
			throw Unmeasurable{"man is not installed (Debian's man-db)"};
		if (shown[i]->status != 0)
			throw std::runtime_error("man -l " + path + " in " + locale + " exits "
			    + std::to_string(shown[i]->status) + ": " + shown[i]->output);
		lines.push_back(lines_in(shown[i]->output));
	}
	return lines;
}

// What man draws, in each locale, wherever it draws the glyph in a UTF-8
// one in the example report of each of the program's pages: a character a
// column there, so laid out alike (elsewhere the POSIX locale draws "«" as
// "<<").
std::vector<std::string> man_draws(std::string const& program, std::string const& glyph,
    std::vector<std::string> const& locales)
{
	// Each page in the UTF-8 locale, then in each of the others.
	std::vector<child::Page> pages;
	std::vector<std::pair<std::string, std::string>> shown;
	for (child::Page const& page : child::manual_pages()) {
		if (page.program != program)
			continue;
		pages.push_back(page);
		shown.emplace_back(page.path, "en_US.UTF-8");
		for (std::string const& locale : locales)
			shown.emplace_back(page.path, locale);
	}
	std::vector<std::vector<std::string>> const lines = man_lines(shown);
	std::vector<std::string> drawn;
	for (std::size_t l = 0; l < locales.size(); l++) {
		std::string const& locale = locales[l];
		std::set<std::string> found;
		for (std::size_t p = 0; p < pages.size(); p++) {
			child::Page const& page = pages[p];
			std::vector<std::string> const& utf8 = lines[p * (locales.size() + 1)];
			std::vector<std::string> const& other = lines[p * (locales.size() + 1) + 1 + l];
			// A section's heading is the line that starts with no blank.
			std::string const examples = section_name("EXAMPLES", page.language);
			auto const heading = std::ranges::find(utf8, examples);
			if (heading == utf8.end())
				found.insert(
				    "(" + std::string(page.path) + ": man shows no " + examples + ")");
			for (auto i = static_cast<std::size_t>(heading - utf8.begin()) + 1;
			     i < utf8.size() && (utf8[i].empty() || utf8[i][0] == ' '); i++) {
				std::vector<std::string> const characters = characters_of(utf8[i]);
				for (std::size_t column = 0; column < characters.size(); column++)
					if (characters[column] == glyph)
						found.insert(i < other.size() && column < other[i].size()
						        ? other[i].substr(column, 1)
						        : "(" + std::string(page.path) + ": no line "
						            + std::to_string(i + 1) + " of that length in "
						            + locale + ")");
			}
		}
		drawn.push_back(only(found, "characters in " + locale));
	}
	return drawn;
}

// The lines of a page's example runs as mandoc renders it for a terminal
// in the locale ("C.UTF-8": its UTF-8 device), its overstruck bold undone:
// from each "$ " command on, to the next section.
std::vector<std::string> mandoc_example_lines(std::string const& path, std::string const& locale)
{
	std::vector<std::string> args = {"env", "-i"};
	if (std::string const reason = child::in_locale(locale, args); !reason.empty())
		throw Unmeasurable{reason};
	args.insert(args.end(), {"mandoc", "-T", "locale", path});
	std::optional<child::ToolResult> const shown = child::run_tool(args);
	if (!shown || shown->status == 127)
		throw Unmeasurable{"mandoc is not installed (Debian's mandoc)"};
	if (shown->status != 0)
		throw std::runtime_error("mandoc " + path + " in " + locale + " exits "
		    + std::to_string(shown->status) + ": " + shown->output);
	std::string text;
	for (char const c : shown->output)
		if (c != '\b')
			text += c;
		else if (!text.empty())
			text.pop_back();
	std::vector<std::string> lines;
	bool inside = false;
	for (std::string const& line : lines_in(text)) {
		if (!line.empty() && line[0] != ' ')
			inside = false;
		else if (line.find_first_not_of(' ') != std::string::npos
		    && line.compare(line.find_first_not_of(' '), 2, "$ ") == 0)
			inside = true;
		if (inside)
			lines.push_back(line);
	}
	return lines;
}

// What mandoc draws in each locale in place of the glyph, wherever it draws
// the glyph in a UTF-8 one, in the example runs of each of the program's
// pages: a line that ends in k glyphs there ends in k of the same string in
// the other locale, however wide, after the same number of characters.
std::vector<std::string> mandoc_draws(std::string const& program, std::string const& glyph,
    std::vector<std::string> const& locales)
{
	std::vector<std::string> drawn;
	for (std::string const& locale : locales) {
		std::set<std::string> found;
		for (child::Page const& page : child::manual_pages()) {
			if (page.program != program)
				continue;
			std::vector<std::string> const utf8 = mandoc_example_lines(page.path, "C.UTF-8");
			std::vector<std::string> const other = mandoc_example_lines(page.path, locale);
			if (utf8.empty() || utf8.size() != other.size())
				found.insert("(" + std::string(page.path) + ": " + std::to_string(utf8.size())
				    + " example lines in C.UTF-8, " + std::to_string(other.size()) + " in "
				    + locale + ")");
			for (std::size_t i = 0; i < utf8.size() && i < other.size(); i++) {
				std::vector<std::string> characters = characters_of(utf8[i]);
				std::size_t glyphs = 0;
				while (!characters.empty() && characters.back() == glyph) {
					characters.pop_back();
					glyphs++;
				}
				if (glyphs == 0)
					continue;
				// The text before the glyphs keeps its columns, a byte each
				// in a locale of single bytes.
				std::string const& line = other[i];
				std::string stand_in;
				if (line.size() > characters.size()
				    && (line.size() - characters.size()) % glyphs == 0) {
					std::string const tail = line.substr(characters.size());
					std::string repeated;
					while (repeated.size() < tail.size())
						repeated += tail.substr(0, tail.size() / glyphs);
					if (repeated == tail)
						stand_in = tail.substr(0, tail.size() / glyphs);
				}
				if (stand_in.empty())
					stand_in = "(" + std::string(page.path) + ": \"" + line + "\" in "
					    + locale + " does not end in " + std::to_string(glyphs)
					    + " of one string)";
				found.insert(stand_in);
			}
		}
		drawn.push_back(only(found, "stand-ins in " + locale));
	}
	return drawn;
}

std::vector<std::string> measured(claims::Measure measure, std::string const& program)
{
	using claims::Measure;
	std::string const out = ran(program).out;
	std::vector<std::string> const bars = bars_of(program, out);
	auto const glyphs = [&] {
		std::set<std::string> found;
		for (std::string const& bar : bars)
			for (std::string const& c : characters_of(bar))
				found.insert(c);
		return only(found, "characters in the bars");
	};
	auto const yes = [](bool holds) { return std::vector<std::string>{holds ? "yes" : "no"}; };
	switch (measure) {
	case Measure::output_lines:
		return {std::to_string(std::ranges::count(out, '\n'))};
	case Measure::output_bytes:
		return {std::to_string(out.size())};
	case Measure::bar_glyph: {
		std::string const glyph = glyphs();
		if (glyph.empty() || glyph[0] == '(')
			return {glyph};
		std::string const code_point = code_point_of(glyph);
		return {code_point, unicode_name(code_point)};
	}
	case Measure::glyph_bytes:
		return {std::to_string(glyphs().size())};
	case Measure::glyph_control: {
		std::string const glyph = glyphs();
		if (glyph.empty() || glyph[0] == '(')
			return {glyph};
		std::string bytes;
		for (char const c : glyph) {
			char hex[4];
			std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
			bytes += (bytes.empty() ? "" : " ") + std::string(hex);
		}
		return {bytes, latin1_control(static_cast<unsigned char>(glyph.back()))};
	}
	case Measure::man_glyph: {
		std::string const glyph = glyphs();
		if (glyph.empty() || glyph[0] == '(')
			return {glyph};
		return man_draws(program, glyph, {"fr_FR.ISO-8859-1", "POSIX"});
	}
	case Measure::mandoc_glyph: {
		std::string const glyph = glyphs();
		if (glyph.empty() || glyph[0] == '(')
			return {glyph};
		std::vector<std::string> const drawn
		    = mandoc_draws(program, glyph, {"fr_FR.ISO-8859-1", "POSIX"});
		return {
		    only(std::set<std::string>(drawn.begin(), drawn.end()), "stand-ins in the two locales")};
	}
	case Measure::label_letter: {
		std::set<std::string> letters;
		for (std::string const& label : report_of(out).labels)
			for (std::string const& c : characters_of(label))
				if (c.size() > 1)
					letters.insert(c);
		std::string const letter = only(letters, "non-ASCII characters in the labels");
		if (letter.empty() || letter[0] == '(')
			return {letter};
		return {code_point_of(letter), std::to_string(letter.size())};
	}
	case Measure::balls: {
		std::size_t balls = 0;
		for (std::string const& bar : bars)
			balls += characters_of(bar).size();
		return {std::to_string(balls)};
	}
	case Measure::rows: {
		child::Result const result = ran(program);
		std::size_t balls = 0;
		for (std::string const& bar : bars_of(program, result.out))
			balls += characters_of(bar).size();
		if (balls == 0 || result.draws % static_cast<int>(balls) != 0)
			return {
			    std::to_string(result.draws) + " draws for " + std::to_string(balls) + " balls"};
		return {std::to_string(result.draws / static_cast<int>(balls))};
	}
	case Measure::holes:
		return {std::to_string(report_of(out).labels.size())};
	case Measure::hole_numbers: {
		std::set<int> numbers;
		for (std::string const& label : report_of(out).labels)
			for (std::string const& number : numbers_in({label}))
				numbers.insert(std::stoi(number));
		if (numbers.empty())
			return {"(no numbers)"};
		return {std::to_string(*numbers.begin()), std::to_string(*numbers.rbegin())};
	}
	case Measure::label: {
		std::set<std::string> labels;
		for (std::string label : report_of(out).labels) {
			for (std::string const& number : numbers_in({label}))
				label = replaced(label, " " + number + " ", " n ");
			labels.insert(label);
		}
		return {only(labels, "labels")};
	}
	case Measure::label_words: {
		std::vector<std::string> words;
		std::string const label = measured(Measure::label, program)[0];
		std::istringstream in(label);
		for (std::string word; in >> word;)
			if (characters_of(word).size() >= 5 && std::ranges::find(words, word) == words.end())
				words.push_back(word);
		return words;
	}
	case Measure::reports: {
		// Every draw is free, so every way of the balls into the holes is
		// a report: (balls + holes - 1) choose (holes - 1).
		long long const balls = std::stoll(measured(Measure::balls, program)[0]);
		long long const holes = std::stoll(measured(Measure::holes, program)[0]);
		long long ways = 1;
		for (long long k = 1; k < holes; k++)
			ways = ways * (balls + k) / k;
		return {std::to_string(ways)};
	}
	case Measure::landing: {
		int const balls = std::stoi(measured(Measure::balls, program)[0]);
		int const rows = std::stoi(measured(Measure::rows, program)[0]);
		for (int k = 0; k <= rows; k++) {
			std::vector<int> draws;
			for (int ball = 0; ball < balls; ball++)
				for (int row = 0; row < rows; row++)
					draws.push_back(row < k ? 1 : 0);
			Report const report = report_of(with_draws(program, draws).out);
			for (std::size_t hole = 0; hole < report.bars.size(); hole++) {
				std::size_t const expected
				    = static_cast<int>(hole) == k ? static_cast<std::size_t>(balls) : 0;
				if (characters_of(report.bars[hole]).size() != expected)
					return {"balls that move " + std::to_string(k)
					    + " times toward the last hole " + "do not all land in hole "
					    + std::to_string(k + 1)};
			}
		}
		return {"k + 1"};
	}
	case Measure::whole_seconds: {
		child::Options options;
		options.clock = child::pinned_second + 1;
		child::Result const result = ran(program, options);
		return yes(result.seedings == 1 && result.seed == options.clock % (1LL << 32));
	}
	case Measure::reads_clock: {
		bool differs = false;
		for (long long const second : {child::pinned_second + 1, child::pinned_second + 2}) {
			child::Options options;
			options.clock = second;
			differs = differs || ran(program, options).out != out;
		}
		return yes(differs);
	}
	case Measure::bar_lengths:
	case Measure::divisor: {
		// Three runs, their draws 0 to 59, each bar a draw's remainder.
		std::map<int, std::size_t> lengths;
		int const lines = static_cast<int>(std::ranges::count(out, '\n'));
		for (int first = 0; first < 60; first += lines) {
			std::vector<int> draws;
			for (int draw = first; draw < first + lines; draw++)
				draws.push_back(draw);
			std::vector<std::string> const chart
			    = bars_of(program, with_draws(program, draws).out);
			for (std::size_t i = 0; i < chart.size(); i++)
				lengths[first + static_cast<int>(i)] = characters_of(chart[i]).size();
		}
		if (measure == Measure::divisor) {
			for (auto const& [draw, length] : lengths)
				if (draw > 0 && length == 0)
					return {std::to_string(draw)};
			return {"(no draw up to 59 gives an empty bar)"};
		}
		std::set<std::size_t> all;
		for (auto const& [draw, length] : lengths)
			all.insert(length);
		return {std::to_string(*all.begin()), std::to_string(*all.rbegin())};
	}
	case Measure::byte_range: {
		int const lines = static_cast<int>(std::ranges::count(out, '\n'));
		return {
		    std::to_string(
		        with_draws(program, std::vector<int>(static_cast<std::size_t>(lines), 0)).out.size()),
		    std::to_string(with_draws(program, std::vector<int>(static_cast<std::size_t>(lines), 20))
		                       .out.size())};
	}
	case Measure::width: {
		std::set<std::string> widths;
		for (std::string const& line : lines_in(out))
			widths.insert(std::ranges::all_of(line, [](char c) { return c >= ' ' && c <= '~'; })
			        ? std::to_string(line.size())
			        : "not ASCII: " + line);
		return {only(widths, "widths")};
	}
	case Measure::leading_spaces: {
		std::set<std::string> spaces;
		for (std::string const& line : lines_in(out))
			spaces.insert(std::to_string(line.find_first_not_of(' ')));
		return {only(spaces, "counts of leading spaces")};
	}
	case Measure::message: {
		child::Options options;
		options.sink = child::Sink::full_device;
		options.line_buffered = true;
		return {first_error_line(ran(program, options))};
	}
	case Measure::message_cause: {
		child::Result const result = closing_fails(program);
		std::string const line = first_error_line(result);
		return {line.ends_with(std::string(" : ") + strerror(ENOSPC))
		        ? line.substr(0, line.size() - std::strlen(strerror(ENOSPC))) + "cause"
		        : line};
	}
	case Measure::cause_language: {
		std::vector<std::string> env;
		if (std::string const reason = child::as_french_user(env); !reason.empty())
			throw Unmeasurable{reason};
		std::string const cause = cause_in(program, closing_fails(program, env));
		// The suite itself never sets its locale: strerror gives the C
		// library's English.
		return {cause == strerror(ENOSPC) ? "English" : "\"" + cause + "\", for a French user"};
	}
	case Measure::cause_example:
		return {cause_in(program, closing_fails(program))};
	case Measure::sigpipe_cause:
		return {cause_in(program, signal_ignored(program, child::Sink::widowed_pipe, SIGPIPE))};
	case Measure::sigxfsz_cause:
		return {cause_in(program, signal_ignored(program, child::Sink::size_limited, SIGXFSZ))};
	case Measure::ignores_args: {
		child::Options options;
		options.args = {"--help"};
		child::Result const result = ran(program, options);
		return yes(result.out == out && result.err.empty() && result.status == "exit 0");
	}
	case Measure::reads_nothing: {
		child::Options options;
		options.source = child::Source::waiting;
		options.env = {"LANG=fr_FR.UTF-8", "LC_ALL=fr_FR.UTF-8", "COLUMNS=40", "TERM=dumb", "HOME=/"};
		child::Result const result = ran(program, options);
		return yes(result.out == out && result.err.empty() && result.status == "exit 0");
	}
	}
	throw std::logic_error("a measure of page_claims.hpp that pages_test.cpp does not take");
}

// The value or piece, its placeholders filled for the program and the
// language.
std::string filled(std::string text, std::vector<std::string> const& value, std::string const& program,
    std::string const& language)
{
	text = replaced(text, "{program}", program);
	text = replaced(text, "{message}", program + built::write_error);
	for (std::size_t i = 0; i < value.size(); i++) {
		std::string const n = std::to_string(i);
		text = replaced(text, "{" + n + "}", value[i]);
		for (char const kind : {'w', 'o'}) {
			std::string const placeholder = std::string("{") + kind + n + "}";
			if (text.find(placeholder) == std::string::npos)
				continue;
			int const number = std::stoi(value[i]);
			std::string word;
			if (kind == 'w' && claims::cardinals.contains(language)
			    && number < static_cast<int>(claims::cardinals.at(language).size()))
				word = claims::cardinals.at(language)[static_cast<std::size_t>(number)];
			else if (kind == 'o' && claims::ordinals.contains(language)
			    && claims::ordinals.at(language).contains(number))
				word = claims::ordinals.at(language).at(number);
			else
				throw std::runtime_error("tests/page_claims.hpp has no word for " + value[i]
				    + " in " + language + " (" + placeholder + ")");
			text = replaced(text, placeholder, word);
		}
	}
	return text;
}

// A sentence as the claims read it: ASCII in lower case, blanks single,
// digit groups joined ("1,001" and "1 001" are 1001).
std::string comparable(std::string const& text)
{
	std::string out;
	for (std::size_t i = 0; i < text.size(); i++) {
		char const c = text[i];
		auto const digit = [&](std::size_t at) {
			return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
		};
		bool const grouping = (c == ',' || c == ' ') && !out.empty()
		    && std::isdigit(static_cast<unsigned char>(out.back())) != 0 && digit(i + 1)
		    && digit(i + 2) && digit(i + 3) && !digit(i + 4);
		if (grouping)
			continue;
		if (c == ' ' && !out.empty() && out.back() == ' ')
			continue;
		out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	}
	return out;
}

// Whether the text holds the piece, not as part of a longer word: "20
// bytes" is not in "1220 bytes", nor "dix" in "dixième".
bool holds_piece(std::string const& text, std::string const& piece)
{
	auto const in_word
	    = [](char c) { return is_word_character(c) || (static_cast<unsigned char>(c) & 0x80) != 0; };
	if (piece.empty())
		return true;
	for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
		std::size_t const end = at + piece.size();
		if ((!in_word(piece.front()) || at == 0 || !in_word(text[at - 1]))
		    && (!in_word(piece.back()) || end == text.size() || !in_word(text[end])))
			return true;
	}
	return false;
}

// Each sentence of the page's sections (all, or those named) that holds
// every piece.
std::vector<std::string> sentences_stating(std::vector<Section> const& sections, std::string const& section,
    std::vector<std::string> const& pieces)
{
	std::vector<std::string> found;
	for (Section const& s : sections) {
		if (!section.empty() && s.name != section)
			continue;
		for (std::string const& line : s.lines)
			for (std::string const& sentence : sentences_of(line)) {
				std::string const text = comparable(sentence);
				if (std::ranges::all_of(pieces, [&](std::string const& piece) {
					    return holds_piece(text, comparable(piece));
				    }))
					found.push_back(s.name + ": \"" + sentence + "\"");
			}
	}
	return found;
}

// The words of the page's .hw requests, which hyphenation never splits, as
// one line, each word between blanks.
std::string hyphenation_exceptions(std::string const& path)
{
	std::string words = " ";
	for (std::string const& line : pages::source_lines(path)) {
		std::istringstream fields(line);
		std::string request;
		if (!(fields >> request) || request != ".") {
			if (request != ".hw")
				continue;
		} else if (!(fields >> request) || request != "hw") {
			continue;
		}
		for (std::string word; fields >> word;)
			words += word + " ";
	}
	return words;
}

// The claims' name for the words of the .hw requests.
std::string const unbroken = ".hw (CMakeLists.txt's protected_words)";

class PageClaim : public child::RowWithParam<ClaimRow> {};

INSTANTIATE_TEST_SUITE_P(, PageClaim, testing::ValuesIn(claim_rows()),
    [](auto const& test) { return test.param.program + "_" + test.param.claim->name; });

// The run bears the claim out, and every page of the program states it, in
// each section the claim names. Where the run gives another value, each
// page sentence that states the old one is named, to be changed with it.
TEST_P(PageClaim, IsStatedByEveryPageAndBorneOutByARun)
{
	claims::Claim const& claim = *GetParam().claim;
	std::string const program = GetParam().program;
	ASSERT_TRUE(is_listed(program)) << "tests/page_claims.hpp: " << program << "'s " << claim.name
	                                << " is a claim of no program programs.list lists: remove it";
	std::vector<std::string> value;
	for (std::string const& item : claim.value)
		value.push_back(filled(item, {}, program, "en"));
	std::vector<std::string> got;
	try {
		got = measured(claim.measure, program);
	} catch (Unmeasurable const& unmeasurable) {
		BRICOLES_SKIP(unmeasurable.reason);
	}
	bool const borne_out = got == value;
	std::string stale;
	for (child::Page const& page : child::manual_pages()) {
		if (page.program != program)
			continue;
		std::string const language = page.language;
		std::optional<std::vector<Section>> sections = rendered(page.path);
		if (!sections)
			BRICOLES_SKIP("mandoc is not installed (Debian's mandoc)");
		sections->push_back({unbroken, {hyphenation_exceptions(page.path)}});
		auto const statement = std::ranges::find_if(claim.statements,
		    [&](claims::Statement const& s) { return s.language == language; });
		if (statement == claim.statements.end()) {
			ADD_FAILURE() << "tests/page_claims.hpp: " << program << " " << claim.name
			              << " has no words for the " << language << " page " << page.path;
			continue;
		}
		std::vector<std::string> pieces;
		std::string shown;
		for (char const* piece : statement->pieces) {
			pieces.push_back(filled(piece, value, program, language));
			shown += (shown.empty() ? "\"" : ", \"") + pieces.back() + "\"";
		}
		std::vector<std::string> wheres;
		for (char const* section : claim.sections)
			wheres.push_back(
			    std::string_view(section) == ".hw" ? unbroken : section_name(section, language));
		if (wheres.empty())
			wheres.emplace_back();
		for (std::string const& where : wheres) {
			std::vector<std::string> const stating = sentences_stating(*sections, where, pieces);
			EXPECT_FALSE(stating.empty())
			    << page.path << (where.empty() ? "" : ": " + where) << " no longer states "
			    << program << "'s " << claim.name << ": no sentence holds " << shown
			    << " (tests/page_claims.hpp)";
			for (std::string const& sentence : stating)
				stale += "\n  " + std::string(page.path) + ": " + sentence;
		}
	}
	EXPECT_TRUE(borne_out) << program << "'s " << claim.name << ": the run gives " << joined_text(got)
	                       << ", the pages state " << joined_text(value)
	                       << " (tests/page_claims.hpp); the sentences that state it:" << stale;
}

} // namespace
