# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# The program's message on one line, its blanks unbreakable (\ ), and
# each reason the pages quote from the C library and the glyph's Unicode
# name on one line: where two lines, their blanks squeezed and joined,
# show one that neither shows. The message must show unstretched too.
# (Whether a page shows the message at all is the suite's ManualText
# row's.) For widths.awk, which calls one_line_line on each line and
# one_line_end after a rendering's last, and sets message.
function one_line_line(text,    squeezed, joined, i, n, quoted) {
	squeezed = text
	gsub(/ +/, " ", squeezed)
	joined = before_line " " squeezed
	gsub(/ +/, " ", joined)
	n = split(message "|No space left on device|Broken pipe|File too large|LOWER HALF BLOCK", quoted, "|")
	for (i = 1; i <= n; i++)
		if (index(joined, quoted[i]) && !index(before_line, quoted[i]) && !index(squeezed, quoted[i]))
			fault("one line", at - 1, "\"" quoted[i] "\" is split across lines: " before_text)
	if (index(squeezed, message) && !index(text, message))
		fault("one line", at, "\"" message "\" is stretched: " text)
	before_line = squeezed
	before_text = text
}
function one_line_end() {
	before_line = ""
}
