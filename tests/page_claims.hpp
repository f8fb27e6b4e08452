// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What the pages state about a program's output and behaviour, each fact
// once: the run that measures it, the value the pages state, and the words
// that state it in each language's page. pages_test.cpp holds each to its
// run and to every page: a page that no longer states it, a language with
// no words for it, or a run that gives another value fails the row, which
// then names each page sentence that states the old value.
//
// In a value or a piece, {program} is the program's name, {message} its
// write-error message, {N} the value's Nth item, {wN} that number in words
// and {oN} as an ordinal, in the page's language. Pieces are matched in the
// page as mandoc renders it, in one sentence, ignoring ASCII case and
// digit grouping ("1,001" and "1 001" are 1001): pick the words of the fact
// itself, so that rewording the prose around them breaks nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace claims {

// What a run measures (pages_test.cpp says how).
enum class Measure {
	output_lines,  // newlines written, at the suite's pinned second
	output_bytes,  // bytes written, likewise
	bar_glyph,     // the one character of the bars: its code point and Unicode name
	glyph_bytes,   // its length in UTF-8
	glyph_control, // its bytes in hex, and the C1 control its last byte is in ISO 8859-1
	man_glyph,     // what man draws in its place in the pages: in a Latin-1 locale, in POSIX's
	mandoc_glyph,  // what mandoc draws in its place in the pages, alike in a Latin-1 locale and POSIX's
	label_letter,  // the one non-ASCII character of the labels, and its length in UTF-8
	balls,         // glyphs in all the bars
	rows,          // draws per ball
	holes,         // labelled lines
	hole_numbers,  // the lowest and highest hole number
	label,         // the labels, their number written n
	label_words,   // the labels' words of five letters or more
	reports,       // how many reports there can be: the ways the balls fill the holes
	landing,       // "k + 1" where every ball that moves k times toward the last hole lands in hole k + 1
	whole_seconds, // "yes" where the seed is the second time() gives
	reads_clock,   // "yes" where the output differs from one second to the next
	bar_lengths,   // the shortest and longest bar over every remainder of a draw
	divisor,       // the smallest draw above 0 that gives an empty bar
	byte_range,    // the fewest and most bytes: every draw 0, every draw 20
	width,         // the lines' length, in ASCII characters
	leading_spaces, // the spaces every line starts with
	message,        // the first line written to a full device, line by line
	message_cause,  // the message where closing the output fails, its cause written "cause"
	cause_language, // "English" where a French user's run gives the C locale's text
	cause_example,  // the cause where closing the output fails with ENOSPC
	sigpipe_cause,  // the cause where a widowed pipe is written, SIGPIPE ignored
	sigxfsz_cause,  // the cause past the file-size limit, SIGXFSZ ignored
	ignores_args,   // "yes" where --help changes nothing
	reads_nothing,  // "yes" where input and environment change nothing
};

struct Statement {
	char const* language;
	std::vector<char const*> pieces; // all in one sentence
};

struct Claim {
	char const* program; // "*": every program
	char const* name;    // the row's
	Measure measure;
	std::vector<std::string> value; // what the pages state
	// English names of where it is stated; none: anywhere. ".hw": the words
	// the page bars from hyphenation (protected_words, in CMakeLists.txt).
	std::vector<char const*> sections;
	std::vector<Statement> statements;
};

inline std::vector<Claim> const page_claims = {
    // Cascadelle's board and report.
    {"Cascadelle", "Balls", Measure::balls, {"10"}, {"NAME", "DESCRIPTION"},
        {{"en", {"{w0} balls"}}, {"fr", {"{w0} billes"}}}},
    {"Cascadelle", "Rows", Measure::rows, {"4"}, {"DESCRIPTION"},
        {{"en", {"{w0} rows"}}, {"fr", {"{w0} rangées"}}}},
    {"Cascadelle", "Holes", Measure::holes, {"5"}, {"DESCRIPTION"},
        {{"en", {"{w0} holes"}}, {"fr", {"{w0} trous"}}}},
    {"Cascadelle", "HoleNumbers", Measure::hole_numbers, {"1", "5"}, {"DESCRIPTION"},
        {{"en", {"holes", "{0} to {1}"}}, {"fr", {"de {0} à {1}"}}}},
    {"Cascadelle", "Landing", Measure::landing, {"k + 1"}, {"DESCRIPTION"},
        {{"en", {"hole {0}"}}, {"fr", {"trou {0}"}}}},
    {"Cascadelle", "Label", Measure::label, {"Billes tombées dans le trou n :"}, {"DESCRIPTION"},
        {{"en", {"{0}"}}, {"fr", {"{0}"}}}},
    {"Cascadelle", "LabelUnbroken", Measure::label_words, {"Billes", "tombées"}, {".hw"},
        {{"en", {" {0} ", " {1} "}}, {"fr", {" {0} ", " {1} "}}}},
    {"Cascadelle", "Lines", Measure::output_lines, {"11"}, {"DESCRIPTION"},
        {{"en", {"{0} lines"}}, {"fr", {"{0} lignes"}}}},
    {"Cascadelle", "Bytes", Measure::output_bytes, {"206"}, {"DESCRIPTION"},
        {{"en", {"{0} bytes"}}, {"fr", {"{0} octets"}}}},
    {"Cascadelle", "Glyph", Measure::bar_glyph, {"U+2584", "LOWER HALF BLOCK"}, {"DESCRIPTION"},
        {{"en", {"{0} {1}"}}, {"fr", {"{0} {1}"}}}},
    {"Cascadelle", "GlyphBytes", Measure::glyph_bytes, {"3"}, {"DESCRIPTION"},
        {{"en", {"{w0} bytes"}}, {"fr", {"{w0} octets"}}}},
    {"Cascadelle", "GlyphControl", Measure::glyph_control, {"E2 96 84", "IND"}, {"NOTES"},
        {{"en", {"ISO 8859", "{0}", "control {1}"}}, {"fr", {"ISO 8859", "{0}", "commande {1}"}}}},
    {"Cascadelle", "ManGlyph", Measure::man_glyph, {"?", "#"}, {"NOTES"},
        {{"en", {"man", "“{0}” in a Latin-1 locale", "“{1}” in the POSIX locale"}},
            {"fr",
                {"man", "« {0} » dans des paramètres régionaux Latin-1",
                    "« {1} » dans les paramètres régionaux POSIX"}}}},
    {"Cascadelle", "MandocGlyph", Measure::mandoc_glyph, {"<?>"}, {"NOTES"},
        {{"en", {"mandoc", "“{0}” in both"}}, {"fr", {"mandoc", "« {0} » dans les deux cas"}}}},
    {"Cascadelle", "Letter", Measure::label_letter, {"U+00E9", "2"}, {"DESCRIPTION"},
        {{"en", {"({0}) {w1}"}}, {"fr", {"({0}) {w1}"}}}},
    {"Cascadelle", "Reports", Measure::reports, {"1001"}, {"DESCRIPTION"},
        {{"en", {"{0} possible"}}, {"fr", {"{0} rapports possibles"}}}},
    {"Cascadelle", "Seed", Measure::whole_seconds, {"yes"}, {"DESCRIPTION"},
        {{"en", {"whole seconds"}}, {"fr", {"secondes entières"}}}},
    {"Cascadelle", "Clock", Measure::reads_clock, {"yes"}, {"DESCRIPTION"},
        {{"en", {"clock", "nothing is read"}}, {"fr", {"horloge", "ne lit rien"}}}},

    // Barrasol's chart.
    {"Barrasol", "Bars", Measure::output_lines, {"20"}, {"NAME"},
        {{"en", {"{w0} random bars"}}, {"fr", {"{w0} barres"}}}},
    {"Barrasol", "Lines", Measure::output_lines, {"20"}, {"DESCRIPTION"},
        {{"en", {"{0} lines"}}, {"fr", {"{0} lignes"}}}},
    {"Barrasol", "LastLine", Measure::output_lines, {"20"}, {"DESCRIPTION"},
        {{"en", {"the {o0}"}}, {"fr", {"la {o0}"}}}},
    {"Barrasol", "BarLengths", Measure::bar_lengths, {"0", "20"}, {"DESCRIPTION"},
        {{"en", {"bar", "{0} to {1}"}}, {"fr", {"barre", "{0} à {1}"}}}},
    {"Barrasol", "Divisor", Measure::divisor, {"21"}, {"DESCRIPTION"},
        {{"en", {"division by {0}"}}, {"fr", {"division par {0}"}}}},
    {"Barrasol", "Bytes", Measure::byte_range, {"20", "1220"}, {"DESCRIPTION"},
        {{"en", {"{0} bytes", "{1} bytes"}}, {"fr", {"{0} et {1} octets"}}}},
    {"Barrasol", "Glyph", Measure::bar_glyph, {"U+2584", "LOWER HALF BLOCK"}, {"DESCRIPTION"},
        {{"en", {"{0} {1}"}}, {"fr", {"{0} {1}"}}}},
    {"Barrasol", "GlyphBytes", Measure::glyph_bytes, {"3"}, {"DESCRIPTION"},
        {{"en", {"{w0} bytes"}}, {"fr", {"{w0} octets"}}}},
    {"Barrasol", "GlyphControl", Measure::glyph_control, {"E2 96 84", "IND"}, {"NOTES"},
        {{"en", {"ISO 8859", "{0}", "control {1}"}}, {"fr", {"ISO 8859", "{0}", "commande {1}"}}}},
    {"Barrasol", "ManGlyph", Measure::man_glyph, {"?", "#"}, {"NOTES"},
        {{"en", {"man", "“{0}” in a Latin-1 locale", "“{1}” in the POSIX locale"}},
            {"fr",
                {"man", "« {0} » dans des paramètres régionaux Latin-1",
                    "« {1} » dans les paramètres régionaux POSIX"}}}},
    {"Barrasol", "MandocGlyph", Measure::mandoc_glyph, {"<?>"}, {"NOTES"},
        {{"en", {"mandoc", "“{0}” in both"}}, {"fr", {"mandoc", "« {0} » dans les deux cas"}}}},
    {"Barrasol", "Seed", Measure::whole_seconds, {"yes"}, {"DESCRIPTION"},
        {{"en", {"whole seconds"}}, {"fr", {"secondes entières"}}}},
    {"Barrasol", "Clock", Measure::reads_clock, {"yes"}, {"DESCRIPTION"},
        {{"en", {"clock", "nothing is read"}}, {"fr", {"horloge", "ne lit rien"}}}},

    // rivoda's owl.
    {"rivoda", "Lines", Measure::output_lines, {"3"}, {"DESCRIPTION"},
        {{"en", {"{w0} lines"}}, {"fr", {"{w0} lignes"}}}},
    {"rivoda", "Width", Measure::width, {"7"}, {"DESCRIPTION"},
        {{"en", {"{w0} ASCII characters"}}, {"fr", {"{w0} caractères ASCII"}}}},
    {"rivoda", "LeadingSpaces", Measure::leading_spaces, {"2"}, {"DESCRIPTION"},
        {{"en", {"{w0}", "spaces"}}, {"fr", {"{w0}", "espaces"}}}},
    {"rivoda", "Bytes", Measure::output_bytes, {"24"}, {"DESCRIPTION"},
        {{"en", {"{0} bytes"}}, {"fr", {"{0} octets"}}}},
    {"rivoda", "Clock", Measure::reads_clock, {"no"}, {"DESCRIPTION"},
        {{"en", {"same bytes"}}, {"fr", {"mêmes octets"}}}},

    // Every program: what it reads, and what it says when it cannot write.
    {"*", "IgnoresArguments", Measure::ignores_args, {"yes"}, {"DESCRIPTION"},
        {{"en", {"arguments", "--help", "ignored"}}, {"fr", {"argument", "--help", "ignore"}}}},
    {"*", "ReadsNothing", Measure::reads_nothing, {"yes"}, {"DESCRIPTION"},
        {{"en", {"nothing is read", "input", "environment", "files"}},
            {"fr", {"ne lit rien", "entrée", "environnement", "fichier"}}}},
    {"*", "Message", Measure::message, {"{message}"}, {"EXIT STATUS"}, {{"en", {"{0}"}}, {"fr", {"{0}"}}}},
    {"*", "MessageCause", Measure::message_cause, {"{message} : cause"}, {"EXIT STATUS"},
        {{"en", {"{0}"}}, {"fr", {"{0}"}}}},
    {"*", "SigpipeCause", Measure::sigpipe_cause, {"Broken pipe"}, {"EXIT STATUS"},
        {{"en", {"SIGPIPE {0}"}}, {"fr", {"SIGPIPE {0}"}}}},
    {"*", "SigxfszCause", Measure::sigxfsz_cause, {"File too large"}, {"EXIT STATUS"},
        {{"en", {"SIGXFSZ {0}"}}, {"fr", {"SIGXFSZ {0}"}}}},
    {"*", "CauseLanguage", Measure::cause_language, {"English"}, {"NOTES"},
        {{"en", {"always", "English"}}, {"fr", {"toujours", "anglais"}}}},
    {"*", "CauseExample", Measure::cause_example, {"No space left on device"}, {"NOTES"},
        {{"en", {"{0}"}}, {"fr", {"{0}"}}}},
};

// Numbers as the pages write them in words, by language.
inline std::map<std::string, std::vector<char const*>> const cardinals = {
    {"en",
        {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
            "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
            "twenty"}},
    {"fr",
        {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix", "onze",
            "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf", "vingt"}},
};
inline std::map<std::string, std::map<int, char const*>> const ordinals = {
    {"en", {{1, "first"}, {2, "second"}, {3, "third"}, {5, "fifth"}, {20, "twentieth"}}},
    {"fr", {{1, "premier"}, {2, "deuxième"}, {3, "troisième"}, {5, "cinquième"}, {20, "vingtième"}}},
};

} // namespace claims
