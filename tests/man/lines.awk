# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# What a justified line must not show, at any width, under either
# formatter: a river (more than bound blanks between two words); a blank
# stretched inside a quotation (between the language's marks, opening and
# closing); an option at a line's start, parted from its command; a number
# or one of the page's variables at a line's end, parted from the word it
# counts, unless the page ties that number to the word before it (labels,
# "|hole 5|..."). Prints one line for each.
# Set bound, variables (" k n "), labels, and opening and closing (the marks).
function mark(text, what, with,    at, out) {
	out = ""
	while ((at = index(text, what)) > 0) {
		out = out substr(text, 1, at - 1) with
		text = substr(text, at + length(what))
	}
	return out text
}
# The title and footer lines, and a tag with its body (" 0   The
# report"), space their parts as they must.
NR == 1 || /^ *$/ || /^[^ ].*\([0-9]\) *$/ || /^ {0,8}[^ ]+\([0-9]\)$/ { next }
{
	line = $0
	sub(/^ +/, "", line)
	sub(/^[0-9] +/, "", line)
	sub(/ +$/, "", line)
	widest = 0
	n = split(line, gaps, /[^ ]+/)
	for (i = 2; i < n; i++)
		if (length(gaps[i]) > widest) widest = length(gaps[i])
	if (widest > bound)
		printf "a river, %d blanks between two words: %s\n", widest, $0
	quoted = mark(mark(line, opening, "\001"), closing, "\002")
	if (quoted ~ /\001[^\002]*  [^\002]*\002/)
		printf "a quotation stretched: %s\n", $0
	if (line ~ /^(-|\342\200\220|\342\210\222)+[[:alpha:]]/)
		printf "a line starts with an option, parted from its command: %s\n", $0
	n = split(line, words, " ")
	last = words[n]
	sub(/^\(/, "", last)
	if (n > 0 && ((last ~ /^[0-9]+$/ && index(labels, "|" words[n - 1] " " last "|") == 0) || index(variables, " " last " ") > 0))
		printf "a line ends with a number, parted from its word: %s\n", $0
}
