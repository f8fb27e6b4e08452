# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# The text rules at every width, in one pass over check-man.sh's files,
# each named by the part= before it, and each starting at MANWIDTH=from,
# set before it: the page's source (page); groff's warnings (warnings);
# groff's or mandoc's rendering set alone (alone, mandoc-alone), which the
# copy at that width must match; groff's renderings, each width set twice,
# of which the first counts, the last width of a file perhaps a probe, set
# once after the others and only compared with the one set alone (groff);
# and mandoc's (mandoc). Each rendering starts at its title line, and each
# of its lines goes to the rules: hyphenation.awk and last-word.awk under
# groff, whose mark for its own breaks they read; lines.awk and
# one-line.awk under both. Each fault is printed naming the page, the
# width, the formatter and the line, and the way to mend it once at the
# end; exits 1 on a fault.
# Set page and probe (a width), and the language's rules: hyphenation_mode,
# compound_hyphen, lone_c, quotes, write_error and protected (the words
# hyphenation must not split, between blanks).
function fault(rule, line, text) {
	printf "%s at MANWIDTH=%d under %s, line %d: %s\n", page, width, formatter, line, text
	fired[rule] = 1
	bad = 1
}
function columns(text) {
	gsub(/[\200-\277]/, "", text)
	return length(text)
}
function required(name, value) {
	if (value == "") {
		printf "widths.awk: no rule %s (man/<language>.cmake, as tests/CMakeLists.txt passes it)\n", name
		usage = 1
		exit 2
	}
}
# A title line: the page's name and section at both ends.
function title(text,    n, fields) {
	n = split(text, fields, " ")
	return text ~ /^[^ ]/ && n > 1 && fields[1] == fields[n] && fields[1] ~ /\([0-9]\)$/
}
function start(text) {
	renderings++
	counted = part == "mandoc" || renderings % 2 == 1
	width = from + (part == "mandoc" ? renderings - 1 : int((renderings - 1) / 2))
	# A run's last copy may be a probe, set after all the others, that
	# only the page set alone is compared with.
	probing = part == "groff" && width == probe
	formatter = part
	# The title spans the line length, as a justified line does.
	line_length = columns(text)
	at = 0
	kept = 0
	open = 1
}
function finish(    i, n, fresh) {
	if (!open) return
	open = 0
	if (!counted) return
	if (formatter == "groff" && !probing) {
		hyphenation_end()
		last_word_end()
	}
	if (width in alone_lines) {
		# groff 1.22 ends only a run's last copy with the footer;
		# 1.23 ends each with it and a rule of "─".
		for (i = 1; i <= alone_lines[width]; i++) fresh[i] = alone_text[width, i]
		n = before_footer(fresh, alone_lines[width])
		kept = before_footer(kept_text, kept)
		for (i = 1; i <= n || i <= kept; i++)
			if (i > n || i > kept || fresh[i] != kept_text[i]) {
				fault("copies", i, "the copy set after others differs from the page set alone:\n  " \
				    (i <= kept ? kept_text[i] : "(nothing)") "\n  " (i <= n ? fresh[i] : "(nothing)"))
				break
			}
	}
	if (probing) return
	lines_end()
	one_line_end()
}
# The number of lines before the footer, the blank lines around it, and
# a rule after it.
function before_footer(text, n) {
	while (n > 0 && (text[n] ~ /^ *$/ || text[n] ~ /^[^ ].*\([0-9]\) *$/ || text[n] ~ /^(\342\224\200)+$/))
		n--
	return n
}
# The page's source: its variables, its lone italic letters (" k n "),
# and the numbers it ties to the word before them as labels ("hole\ 5"),
# which may end a line with their word ("|hole 5|...").
part == "page" {
	if (FNR == 1) {
		required("hyphenation_mode", hyphenation_mode)
		required("compound_hyphen", compound_hyphen)
		required("lone_c", lone_c)
		required("quotes", quotes)
		required("write_error", write_error)
		# hyphenation mode (.nr HY): 8 keeps three letters at least
		# before a break, 4 three after; without them the patterns
		# leave two.
		before = int(hyphenation_mode / 8) % 2 ? 3 : 2
		after = int(hyphenation_mode / 4) % 2 ? 3 : 2
		split(quotes, marks, " ")
		opening = marks[1]
		closing = marks[2]
		program = page
		sub(/.*\//, "", program)
		sub(/\.gz$/, "", program)
		sub(/\.[0-9]$/, "", program)
		message = program write_error
		protected = " " protected " "
		variables = " "
		labels = "|"
	}
	if ($0 ~ /^\.I [a-z]$/) variables = variables substr($0, 4) " "
	text = $0
	while (match(text, /\\fI[a-z]\\f[PR]/)) {
		variables = variables substr(text, RSTART + 3, 1) " "
		text = substr(text, RSTART + RLENGTH)
	}
	text = $0
	while (match(text, /[[:alpha:]]+\\ [0-9]+/)) {
		label = substr(text, RSTART, RLENGTH)
		sub(/\\ /, " ", label)
		labels = labels label "|"
		text = substr(text, RSTART + RLENGTH)
	}
	next
}
# A warning names its copy's width and the page's line, as check-man.sh
# writes them for groff ("MANWIDTH=57:12:"); both copies of a width may
# give it.
part == "warnings" {
	bad = 1
	if (!match($0, /MANWIDTH=[0-9]+:[0-9]+:/)) {
		printf "%s under groff: %s\n", page, $0
		next
	}
	split(substr($0, RSTART + 9, RLENGTH - 10), where, ":")
	if (!warned[$0]++)
		printf "%s at MANWIDTH=%d under groff, line %d of the page: %s\n", page, where[1], where[2], $0
	next
}
# mandoc's bold and underlining out, and its unbreakable blanks (U+00A0)
# written as groff writes them, so that the rules read both alike; and the
# line of "-" it sets between the pages of a run.
part ~ /^mandoc/ {
	gsub(backspaced, "")
	gsub(/\302\240/, " ")
}
part == "mandoc" && /^-+$/ { next }
# A run of blank lines counts as one: the rules see no more.
part == "alone" || part == "mandoc-alone" {
	n = alone_lines[from] + 0
	if ($0 !~ /^ *$/ || alone_text[from, n] !~ /^ *$/) alone_text[from, alone_lines[from] = n + 1] = $0
	next
}
FNR == 1 {
	finish()
	renderings = 0
}
title($0) { finish(); start($0) }
!counted { next }
{
	at++
	if ((width in alone_lines) && ($0 !~ /^ *$/ || kept_text[kept] !~ /^ *$/)) kept_text[++kept] = $0
	if (probing) next
	if (formatter == "groff") {
		hyphenation_line($0)
		last_word_line($0)
	}
	lines_line($0)
	one_line_line($0)
}
BEGIN {
	# mandoc's bold and underlining: a character, or "_", and a backspace
	# before each.
	backspaced = "([\300-\367][\200-\277]*|[\001-\177])" sprintf("%c", 8)
}
END {
	if (usage) exit 2
	finish()
	if (fired["hyphenation"])
		print "(man/preamble.in sets the rule of man/<language>.cmake and keeps the protected words whole with .hw; \\% before a word keeps it whole; \\~ ties a C to its noun)"
	if (fired["last word"])
		print "(\\% before the word keeps it whole)"
	if (fired["lines"])
		print "(\\ keeps a quotation's blanks from stretching, and an option or a number with its word; a list or another order of words mends a river or a stretched line)"
	if (fired["one line"])
		print "(write its blanks as \\ )"
	if (fired["copies"])
		print "(check-man.sh sets many widths in one run of each formatter, groff loading the page's macro files once: a state it does not reset carries from one copy of the page to the next)"
	exit bad
}
