# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# A paragraph whose last word is hyphenated, its end alone on the last line
# ("fi-" / "chier."), in a page rendered with hyphenation's own mark
# (U+2027): prints that word.
function flush() {
	if (count >= 2 && lines[count - 1] ~ /\342\200\247$/) {
		rest = lines[count]
		sub(/^ +/, "", rest)
		n = split(rest, words, " ")
		real = 0
		for (i = 1; i <= n; i++)
			if (words[i] ~ /[[:alnum:]\200-\377]/) real++
		if (real <= 1) {
			m = split(lines[count - 1], before, " ")
			print before[m] rest
		}
	}
	count = 0
}
/^ *$/ { flush(); next }
{ lines[++count] = $0 }
END { flush() }
