# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# What a justified line must not show, at any width, under either
# formatter: a river (more than 4 blanks between two words: two after a
# sentence's end, stretched once or twice as a line at 50 columns needs
# where a long word will not fit; a third stretch is a hole); a line
# stretched evenly (see stretched below); a blank stretched inside a
# quotation (between the language's marks, opening and closing); an
# option at a line's start, parted from its command; a number or one of
# the page's variables (" k n ") at a line's end, parted from the word it
# counts, unless the page ties that number to the word before it (labels,
# "|hole 5|..."). For widths.awk, which calls lines_line on each line and
# lines_end after a rendering's last, and sets line_length.
function mark(text, what, with,    at, out) {
	out = ""
	while ((at = index(text, what)) > 0) {
		out = out substr(text, 1, at - 1) with
		text = substr(text, at + length(what))
	}
	return out text
}
# A justified line (as wide as the page, and not its paragraph's last)
# whose gaps average more than 2.5 blanks, and whose stretch, the blanks
# beyond one a gap (two after a stop), is more than 15. Justifying adds at
# most the length of the word that did not fit. Set by man at 50 to 140
# columns, coreutils' pages (ls(1), cp(1), mv(1), cat(1), date(1) ...)
# stretch lines by up to 15 blanks often, and by more only before a long
# unbreakable group (a URL, a format, an option with its value); at 60
# and 80 columns ls, cp, mv and cat each have one such line, all at 60.
function stretched(line, whole, whole_at,    n, words, blanks, stops, i) {
	n = split(line, words, / +/)
	blanks = columns(line)
	stops = 0
	for (i = 1; i <= n; i++) {
		blanks -= columns(words[i])
		if (i < n && words[i] ~ /[.!?][)\047"\342\200\235\302\273]*$/) stops++
	}
	if (n > 1 && blanks / (n - 1) > 2.5 && blanks - (n - 1) - stops > 15)
		fault("lines", whole_at, sprintf("a line stretched evenly, %.2f blanks a gap, %d added: %s", \
		    blanks / (n - 1), blanks - (n - 1) - stops, whole))
}
function lines_line(text,    line, widest, n, gaps, i, quoted, words, last) {
	# The line before, judged once this one shows it was not its
	# paragraph's last.
	if (pending != "" && text !~ /^ *$/) stretched(pending, pending_text, at - 1)
	pending = ""
	# The title and footer lines, and a tag with its body (" 0   The
	# report"), space their parts as they must.
	if (at == 1 || text ~ /^ *$/ || text ~ /^[^ ].*\([0-9]\) *$/ || text ~ /^ {0,8}[^ ]+\([0-9]\)$/) return
	line = text
	sub(/^ +/, "", line)
	sub(/^[0-9] +/, "", line)
	sub(/ +$/, "", line)
	if (columns(text) == line_length) {
		pending = line
		pending_text = text
	}
	widest = 0
	n = split(line, gaps, /[^ ]+/)
	for (i = 2; i < n; i++)
		if (length(gaps[i]) > widest) widest = length(gaps[i])
	if (widest > 4)
		fault("lines", at, sprintf("a river, %d blanks between two words: %s", widest, text))
	quoted = mark(mark(line, opening, "\001"), closing, "\002")
	if (quoted ~ /\001[^\002]*  [^\002]*\002/)
		fault("lines", at, "a quotation stretched: " text)
	if (line ~ /^(-|\342\200\220|\342\210\222)+[[:alpha:]]/)
		fault("lines", at, "a line starts with an option, parted from its command: " text)
	n = split(line, words, " ")
	last = words[n]
	sub(/^\(/, "", last)
	if (n > 0 && ((last ~ /^[0-9]+$/ && index(labels, "|" words[n - 1] " " last "|") == 0) || index(variables, " " last " ") > 0))
		fault("lines", at, "a line ends with a number, parted from its word: " text)
}
function lines_end() {
	pending = ""
}
