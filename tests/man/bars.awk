# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# The examples' bars, drawn glyph for glyph: the output lines the page's
# source has between .EX and .EE (its first file), each with its number of
# glyphs, against the lines rendered after each "$ " command (its second):
# each must end with that many stand-ins and no more. Says which line of
# the page does not.
# Set label (the formatter and device), stand_in, glyph and page.
function count(text, what,    n, at) {
	n = 0
	while ((at = index(text, what)) > 0) {
		n++
		text = substr(text, at + length(what))
	}
	return n
}
FNR == NR {
	if ($0 == ".EX") inside = 1
	else if ($0 == ".EE") inside = 0
	else if (inside && $0 ~ /^\$ /) block++
	else if (inside && block > 0) {
		lines[block, ++length_of[block]] = FNR
		glyphs[block, length_of[block]] = count($0, glyph)
	}
	next
}
{ sub(/[ \t]+$/, "") }
at > 0 {
	n = glyphs[current, at]
	line = $0
	drawn = 0
	while (n > 0 && substr(line, length(line) - length(stand_in) + 1) == stand_in) {
		drawn++
		line = substr(line, 1, length(line) - length(stand_in))
		if (drawn == n) break
	}
	if (drawn != n || (length(stand_in) <= length(line) && substr(line, length(line) - length(stand_in) + 1) == stand_in)) {
		printf "%s: %s: line %d of the page, %d %s, is drawn as \"%s\", not with %d \"%s\" (the groff-only preamble, man/preamble.in, draws the glyph)\n", \
		    page, label, lines[current, at], n, n == 1 ? "glyph" : "glyphs", $0, n, stand_in
		bad = 1
	}
	at = at < length_of[current] ? at + 1 : 0
	next
}
/^ *\$ / {
	current++
	at = length_of[current] > 0 ? 1 : 0
	next
}
END {
	if (current != block) {
		printf "%s: %s: %d example commands rendered, the page has %d\n", page, label, current, block
		bad = 1
	}
	if (at > 0) {
		printf "%s: %s: the example of line %d ends before its output does\n", page, label, lines[current, 1]
		bad = 1
	}
	exit bad
}
