# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# The breaks hyphenation made in a page rendered with .shc \[u2027] (its
# own mark, told from a written hyphen), against the language's rules:
# at least before letters ahead of a break and after behind it, counted
# within the parts between apostrophes (l'|aléa, program|'s); none inside
# a word that holds a hyphen where compound_hyphen is set (French cuts
# "pseudo-aléatoire" at its hyphen alone); none in a protected word
# (" name name ... "); no three lines in a row ending hyphenated; and the "C" of "the C library" never alone at the
# end of a line that lone_c names ("start" or "end"). For widths.awk,
# which calls hyphenation_line on each line and hyphenation_end after a
# rendering's last.
# Letters, not bytes: UTF-8 continuation bytes do not count.
function letters(text) {
	gsub(/[^[:alnum:]\200-\377]/, "", text)
	gsub(/[\200-\277]/, "", text)
	return length(text)
}
function trim(text) {
	gsub(/^[^[:alnum:]\200-\377]+|[^[:alnum:]\200-\377]+$/, "", text)
	return text
}
# A line ending in the mark, and the first word of the next: the letters
# on each side, from the apostrophe on, and the word they make, in its
# parts between apostrophes.
function hyphenation_line(text,    next_words, rest, left, right, word, n, parts, i, words, shown) {
	if (broken != "") {
		split(text, next_words, " ")
		rest = next_words[1]
		left = broken
		sub(/^.*(\047|\342\200\231)/, "", left)
		right = rest
		sub(/(\047|\342\200\231).*$/, "", right)
		shown = trim(broken) "-" trim(rest)
		if (letters(left) < before || letters(right) < after)
			fault("hyphenation", at - 1, sprintf("%s: %d letters before the break and %d after, not %d and %d", \
			    shown, letters(left), letters(right), before, after))
		word = broken rest
		if (compound_hyphen && word ~ /-|\342\200\220/)
			fault("hyphenation", at - 1, shown ": a break inside a hyphenated word")
		gsub(/\([0-9]\)/, "", word)
		n = split(word, parts, /\047|\342\200\231/)
		for (i = 1; i <= n; i++)
			if (index(protected, " " trim(parts[i]) " ") > 0)
				fault("hyphenation", at - 1, shown ": a protected word")
		broken = ""
	}
	if (text ~ /\342\200\247$/) {
		n = split(text, words, " ")
		broken = substr(words[n], 1, length(words[n]) - 3)
		# A third line in a row ending hyphenated makes a ladder.
		if (++hyphenated == 3)
			fault("hyphenation", at, "three lines in a row end hyphenated, the last: " text)
	} else
		hyphenated = 0
	if (lone_c == "start" && text ~ /^ *C[,.;:)]?( |$)/)
		fault("hyphenation", at, "a line starts with a lone C: " text)
	if (lone_c == "end" && text ~ / C$/)
		fault("hyphenation", at, "a line ends with a lone C: " text)
}
function hyphenation_end() {
	broken = ""
	hyphenated = 0
}
