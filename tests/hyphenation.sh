#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Renders a manual page at every width from 50 to 100 columns, as man does
# for MANWIDTH, and fails where hyphenation splits one of the given words
# (names of commands and signals, system messages, Unicode names) across
# two lines. Exits 77 (skipped) where groff is not installed.
# Usage: hyphenation.sh PAGE WORD...
page=$1
shift
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
export LC_ALL=C
case $page in
*.gz) read_page="gzip -dc" ;;
*) read_page="cat" ;;
esac
source=$($read_page "$page") || exit 1
status=0
width=50
while [ $width -le 100 ]; do
	# Plain text: no overstriking for bold or underlining.
	split=$(printf '%s\n' "$source" |
		groff -man -k -Tutf8 -rLL=${width}n -rLT=${width}n -P-c -P-b -P-u -P-o 2>/dev/null |
		awk -v protected=" $* " '
			# A line ending in the hyphen U+2010 that hyphenation puts, and
			# the first word of the next: the word they make, in its parts
			# between apostrophes, without punctuation around it.
			broken != "" {
				split($0, next_words, " ")
				word = broken next_words[1]
				broken = ""
				gsub(/\([0-9]\)/, "", word)
				n = split(word, parts, /\047/)
				for (i = 1; i <= n; i++) {
					part = parts[i]
					gsub(/^[^[:alnum:]\200-\377]+|[^[:alnum:]\200-\377]+$/, "", part)
					if (index(protected, " " part " ") > 0)
						print word
				}
			}
			/\342\200\220$/ {
				n = split($0, words, " ")
				broken = substr(words[n], 1, length(words[n]) - 3)
			}')
	if [ -n "$split" ]; then
		echo "at $width columns, hyphenation splits:" $split
		status=1
	fi
	width=$((width + 1))
done
exit $status
