#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Checks a manual page as man(1) renders it. A page compressed with gzip, as
# installed pages often are, is read through it. Exits 77 (skipped) where
# groff is not installed.
#
# check-man.sh devices PAGE DEVICE...
#   Renders the page on each groff device (utf8, latin1, ascii: what man
#   picks for the reader's locale) and fails on any warning: groff reports
#   them on standard error but still exits 0. On ascii the glyph, where the
#   page has it, must be drawn as "#".
# check-man.sh mandoc PAGE
#   Checks the page with mandoc, the man of other systems: no error,
#   warning or unsupported request (-Tlint), and where the page has the
#   glyph, shown on the UTF-8 device and drawn as "<?>" on the ASCII one, as
#   the page says. Exits 77 (skipped) where mandoc is not installed.
# check-man.sh hyphenation PAGE WORD...
#   Renders the page at every width from 50 to 100 columns, as man does for
#   MANWIDTH, and fails where hyphenation splits one of the words (names of
#   commands and signals, messages, Unicode names) across two lines.
check=$1
page=$2
shift 2
if [ "$check" = mandoc ]; then
	command -v mandoc >/dev/null 2>&1 || { echo "mandoc is not installed"; exit 77; }
else
	command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
fi
# The pages name their encoding, so they must render alike in any locale.
export LC_ALL=C
case $page in
*.gz) source=$(gzip -dc "$page") ;;
*) source=$(cat "$page") ;;
esac || exit 1
render() {
	printf '%s\n' "$source" | groff -man -k "$@"
}

status=0
case $check in
devices)
	for device in "$@"; do
		warnings=$(render "-T$device" -ww -z 2>&1 >/dev/null) || status=1
		if [ -n "$warnings" ]; then
			printf '%s: %s\n' "$device" "$warnings"
			status=1
		fi
	done
	# Where the page has the glyph, the ASCII device draws it as "#", as
	# its NOTES say.
	if printf '%s\n' "$source" | grep -q '▄'; then
		render -Tascii 2>/dev/null | grep -q '#' ||
			{ echo "ascii: the glyph is not drawn as #"; status=1; }
	fi
	;;
mandoc)
	# Lines over 80 bytes are only STYLE, and mandoc counts each accented
	# letter as its 8-byte escape; the sources keep to 80 bytes of UTF-8.
	lint=$(printf '%s\n' "$source" | mandoc -Tlint -W warning 2>&1) || status=1
	if [ -n "$lint" ]; then
		printf '%s\n' "$lint"
		status=1
	fi
	if printf '%s\n' "$source" | grep -q '▄'; then
		printf '%s\n' "$source" | LC_ALL=C.UTF-8 mandoc -Tutf8 | grep -q '▄' ||
			{ echo "mandoc -Tutf8 does not show the glyph"; status=1; }
		printf '%s\n' "$source" | mandoc -Tascii | grep -qF '<?>' ||
			{ echo "mandoc -Tascii does not draw the glyph as <?>"; status=1; }
	fi
	;;
hyphenation)
	width=50
	while [ $width -le 100 ]; do
		# Plain text: no overstriking for bold or underlining.
		split=$(render -Tutf8 -rLL=${width}n -rLT=${width}n -P-c -P-b -P-u -P-o 2>/dev/null |
			awk -v protected=" $* " '
				# A line ending in the hyphen U+2010 that hyphenation puts,
				# and the first word of the next: the word they make, in
				# its parts between apostrophes, without punctuation.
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
			echo "at $width columns, hyphenation splits: $(printf '%s\n' "$split" | tr '\n' ' ')"
			status=1
		fi
		width=$((width + 1))
	done
	;;
*)
	echo "usage: check-man.sh devices|mandoc|hyphenation PAGE ARGUMENT..." >&2
	exit 2
	;;
esac
exit $status
