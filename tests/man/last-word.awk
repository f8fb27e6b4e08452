# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# A paragraph whose last word is hyphenated, its end alone on the last line
# ("fi-" / "chier.", or "démar-" / "rage :" before a display), in a page
# rendered with hyphenation's own mark (U+2027). For widths.awk, which calls last_word_line on each line and
# last_word_end after a rendering's last.
function indent(text) {
	match(text, /^ */)
	return RLENGTH
}
# A paragraph ends at a blank line, and where a block set apart follows
# without one: a line indented less, or more after two lines indented
# alike (after one, the first line may be a tag's).
function last_word_line(text,    n) {
	n = paragraph_lines
	if (text ~ /^ *$/) last_word_end()
	else {
		if (n >= 1 && (indent(text) < indent(paragraph[n]) ||
		    indent(text) > indent(paragraph[n]) && n >= 2 && indent(paragraph[n]) == indent(paragraph[n - 1])))
			last_word_end()
		paragraph[++paragraph_lines] = text
		paragraph_at[paragraph_lines] = at
	}
}
function last_word_end(    rest, n, words, real, i, m, before_words) {
	if (paragraph_lines >= 2 && paragraph[paragraph_lines - 1] ~ /\342\200\247$/) {
		rest = paragraph[paragraph_lines]
		sub(/^ +/, "", rest)
		n = split(rest, words, " ")
		real = 0
		for (i = 1; i <= n; i++)
			if (words[i] ~ /[[:alnum:]\200-\377]/) real++
		if (real <= 1) {
			m = split(paragraph[paragraph_lines - 1], before_words, " ")
			fault("last word", paragraph_at[paragraph_lines], "a paragraph ends with its last word hyphenated: " before_words[m] rest)
		}
	}
	paragraph_lines = 0
}
