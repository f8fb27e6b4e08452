#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Checks a manual page as man(1) renders it. A page compressed with gzip, as
# installed pages often are, is read through it. Exits 77 (skipped) where
# the formatter is not installed, or 1 where BRICOLES_NO_SKIP is set.
#
# check-man.sh devices PAGE DEVICE...
#   Renders the page on each groff device (utf8, latin1, ascii: what man
#   picks for the reader's locale) and fails on any warning: groff reports
#   them on standard error but still exits 0. On each, the examples' bars
#   must be drawn glyph for glyph, with "▄" on utf8 and "#" on the others,
#   as the page's NOTES say.
# check-man.sh mandoc PAGE
#   Checks the page with mandoc, the man of other systems: no error,
#   warning or unsupported request (-Tlint), the examples' bars drawn
#   with "▄" on the UTF-8 device and "<?>" on the ASCII one, and in French
#   one space after a sentence, as groff sets it.
# check-man.sh hyphenation PAGE WORD...
#   Renders the page as man does for every MANWIDTH from 50 to 140, and
#   fails, naming the width and the word, where a hyphenation breaks the
#   page's rule (its .nr HY: mode 12, three letters at least on each side,
#   counted in French after an elision), splits one of the words
#   (names, commands, signals, messages, Unicode names) or, in French, a
#   word that holds a hyphen ("pseudo-aléa-" / "toire": French cuts a
#   compound at its hyphen alone), or leaves a
#   paragraph's last word in two; where the "C" of "C library" is left
#   alone at the end of a line, or that of "bibliothèque C" at the start of
#   one; and where the program's message (its name, then
#   BRICOLES_WRITE_ERROR from the environment, as CMakeLists.txt's
#   write_error), a reason the pages quote from the C library or the
#   glyph's Unicode name is broken across lines. At each width, under groff
#   and under mandoc alike, it also fails on a river: blanks stretched to
#   more than river_bound between two words, or to more than one inside a
#   quotation; on a line that starts with an option ("-f"), parted from its
#   command; and on a line that ends with a number or with one of the
#   page's variables (.I k), parted from the word it counts.
check=$1
page=$2
shift 2

skip() {
	echo "$*"
	case ${BRICOLES_NO_SKIP:-0} in
	0) exit 77 ;;
	*) echo "(and BRICOLES_NO_SKIP is set)"; exit 1 ;;
	esac
}
if [ "$check" = mandoc ]; then
	command -v mandoc >/dev/null 2>&1 || skip "mandoc is not installed (Debian's mandoc)"
else
	command -v groff >/dev/null 2>&1 || skip "groff is not installed (Debian's groff-base)"
fi
# The pages name their encoding, so they must render alike in any locale.
export LC_ALL=C
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
case $page in
*.gz) gzip -dc "$page" ;;
*) cat "$page" ;;
esac >"$work/page" || exit 1

# Renders the page into $work/out (without overstriking for bold and
# underlining), groff's warnings into $work/warnings; fails where the
# formatter does.
render() {
	groff -man -k -P-c -P-b -P-u -P-o "$@" <"${input:-$work/page}" >"$work/out" 2>"$work/warnings" || {
		echo "groff $* failed:"
		cat "$work/warnings"
		return 1
	}
}
render_mandoc() {
	backspace=$(printf '\b')
	mandoc "$@" <"$work/page" >"$work/raw" || { echo "mandoc $* failed"; return 1; }
	sed "s/.$backspace//g" "$work/raw" >"$work/out"
}

# The examples' output lines that the page's source has between .EX and
# .EE, each with its number of glyphs, against the lines rendered in
# $work/out after each "$ " command: each must end with that many stand-ins
# and no more. Says which line of the page does not.
bars() { # LABEL STAND_IN
	awk -v label="$1" -v stand_in="$2" -v glyph='▄' -v page="$page" '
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
				printf "%s: %s: line %d of the page, %d %s, is drawn as \"%s\", not with %d \"%s\" (the groff-only preamble of man/skeleton.6 draws the glyph)\n", \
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
		}' "$work/page" "$work/out"
}

# The checks on what both formatters set at a width, in $work/out: the
# message and the quoted reasons each on one line; no river, no option at a
# line's start, no number or variable at a line's end. LABEL names the
# formatter.
lines() { # LABEL
	found=0
	# The message on one line, its blanks unbreakable (\ ): where the
	# text, its lines joined, shows it, but no line does. (Whether the
	# page shows the message at all is the suite's ManualText row's.)
	if tr '\n' ' ' <"$work/out" | tr -s ' ' | grep -qF "$message" && ! grep -qF "$message" "$work/out"; then
		echo "$page at MANWIDTH=$width ($1), \"$message\" is split across lines (write its blanks as \\ )"
		found=1
	fi
	# The C library's reasons the pages quote, each on one line.
	for reason in "No space left on device" "Broken pipe" "File too large" "LOWER HALF BLOCK"; do
		tr -s ' \n' '  ' <"$work/out" | grep -qF "$reason" || continue
		tr -s ' ' <"$work/out" | grep -qF "$reason" && continue
		echo "$page at MANWIDTH=$width ($1), \"$reason\" is split across lines (write its blanks as \\ )"
		found=1
	done
	bad=$(awk -v bound="$river_bound" -v variables=" $variables " -v labels="|$labels" '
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
			# Inside a quotation (French guillemets, English curly
			# quotes), no blank stretches.
			quoted = line
			gsub(/\302\253|\342\200\234/, "\001", quoted)
			gsub(/\302\273|\342\200\235/, "\002", quoted)
			if (quoted ~ /\001[^\002]*  [^\002]*\002/)
				printf "a quotation stretched: %s\n", $0
			if (line ~ /^(-|\342\200\220|\342\210\222)+[[:alpha:]]/)
				printf "a line starts with an option, parted from its command: %s\n", $0
			n = split(line, words, " ")
			last = words[n]
			sub(/^\(/, "", last)
			if (n > 0 && ((last ~ /^[0-9]+$/ && index(labels, "|" words[n - 1] " " last "|") == 0) || index(variables, " " last " ") > 0))
				printf "a line ends with a number, parted from its word: %s\n", $0
		}' "$work/out")
	if [ -n "$bad" ]; then
		printf '%s at MANWIDTH=%d (%s):\n%s\n' "$page" "$width" "$1" "$(printf '%s\n' "$bad" | sed 's/^/  /')"
		echo "(\\ keeps a quotation's blanks from stretching, and an option or a number with its word; a list or another order of words mends a river)"
		found=1
	fi
	return $found
}

# The widest run of blanks a justified line may have between two words:
# two after a sentence's end, stretched once or twice as a line at 50
# columns needs where a long word will not fit; a third stretch is a hole.
river_bound=4
status=0
case $check in
devices)
	for device in "$@"; do
		render "-T$device" -ww || { status=1; continue; }
		if [ -s "$work/warnings" ]; then
			printf '%s: %s\n' "$device" "$(cat "$work/warnings")"
			echo "(the groff-only preamble of man/skeleton.6 gives every page the characters it may lack)"
			status=1
		fi
		stand_in='#'
		[ "$device" != utf8 ] || stand_in='▄'
		bars "groff -T$device" "$stand_in" || status=1
	done
	;;
mandoc)
	# Lines over 80 bytes are only STYLE, and mandoc counts each accented
	# letter as its 8-byte escape; the sources keep to 80 bytes of UTF-8.
	# mandoc's status says what it found: 2 warnings, 3 errors, 4
	# unsupported requests, and above that its own failure.
	mandoc -Tlint -W warning <"$work/page" >"$work/lint" 2>&1
	lint_status=$?
	if [ "$lint_status" -ne 0 ] || [ -s "$work/lint" ]; then
		echo "mandoc -Tlint exits $lint_status:"
		cat "$work/lint"
		status=1
	fi
	{ LC_ALL=C.UTF-8 render_mandoc -Tutf8 && bars "mandoc -Tutf8" '▄'; } || status=1
	{ render_mandoc -Tascii && bars "mandoc -Tascii" '<?>'; } || status=1
	# French sets one space after a sentence, as groff does with fr.tmac;
	# mandoc, which has no .ss, sets two where a sentence ends a source
	# line unless \& follows its stop. On lines too long to be justified,
	# any two blanks after a stop are such a sentence space.
	if grep -q '^\. *mso fr\.tmac' "$work/page"; then
		LC_ALL=C.UTF-8 render_mandoc -Tutf8 -O width=1000 || status=1
		spaced=$(grep -E '[.!?)»]  +[^ ]' "$work/out" | grep -vE '^ *[0-9] {2,}[^ ]+' | grep -vE '\([0-9]\) *$')
		if [ -n "$spaced" ]; then
			printf 'mandoc sets two spaces after a sentence (end its line with \\& after the stop):\n%s\n' "$spaced"
			status=1
		fi
	fi
	;;
hyphenation)
	# The program's message, whose blanks never break.
	program=${page##*/}
	program=${program%.gz}
	program=${program%.6}
	message="$program${BRICOLES_WRITE_ERROR:?the message after the name, as CMakeLists.txt has it}"
	# French where the page loads groff's French (fr.tmac), its letters
	# counted after an elision (l', d', qu'). The rule is the mode the page
	# sets (.nr HY): 8 keeps the first two letters of a word whole, 4 the
	# last two; without them the patterns leave two before a break, two
	# after.
	french=0
	! grep -q '^\. *mso fr\.tmac' "$work/page" || french=1
	mode=$(sed -n 's/^\. *if \\n\[HY\] \.nr HY \([0-9][0-9]*\)$/\1/p' "$work/page")
	before=$((mode & 8 ? 3 : 2))
	after=$((mode & 4 ? 3 : 2))
	# The page's variables, its lone italic letters.
	variables=$(sed -n 's/^\.I \([a-z]\)$/\1/p; s/.*\\fI\([a-z]\)\\f[PR].*/\1/p' "$work/page" | sort -u | tr '\n' ' ')
	# The numbers the page ties to the word before them, as labels
	# ("hole\ 5"): those may end a line, with their word.
	labels=$(grep -o '[[:alpha:]][[:alpha:]]*\\ [0-9][0-9]*' "$work/page" | sed 's/\\ / /' | sort -u | tr '\n' '|')
	# Hyphenation's own mark, U+2027, where man puts U+2010, tells its
	# breaks from those after a written hyphen ("au-" / "delà").
	{ printf '.shc \\[u2027]\n'; cat "$work/page"; } >"$work/marked"
	width=50
	while [ $width -le 140 ]; do
		# The line length man-db gives groff for MANWIDTH=$width.
		length=$((width * 39 / 40))
		[ $length -le $((width - 2)) ] || length=$((width - 2))
		input="$work/marked" render -Tutf8 -rLL=${length}n -rLT=${length}n || exit 1
		if [ -s "$work/warnings" ]; then
			echo "$page at MANWIDTH=$width: $(cat "$work/warnings")"
			status=1
		fi
		bad=$(awk -v protected=" $* " -v before="$before" -v after="$after" -v french="$french" '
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
			# A line ending in the mark, and the first word of the next:
			# the letters on each side, from the elision on, and the word
			# they make, in its parts between apostrophes.
			broken != "" {
				split($0, next_words, " ")
				rest = next_words[1]
				left = broken
				sub(/^.*(\047|\342\200\231)/, "", left)
				right = rest
				sub(/(\047|\342\200\231).*$/, "", right)
				if (letters(left) < before || letters(right) < after)
					printf "%s-%s: %d letters before the break and %d after, not %d and %d\n", \
					    trim(broken), trim(rest), letters(left), letters(right), before, after
				word = broken rest
				if (french && word ~ /-|\342\200\220/)
					printf "%s-%s: a break inside a hyphenated word\n", trim(broken), trim(rest)
				gsub(/\([0-9]\)/, "", word)
				n = split(word, parts, /\047|\342\200\231/)
				for (i = 1; i <= n; i++)
					if (index(protected, " " trim(parts[i]) " ") > 0)
						printf "%s-%s: a protected word\n", trim(broken), trim(rest)
				broken = ""
			}
			/\342\200\247$/ {
				n = split($0, words, " ")
				broken = substr(words[n], 1, length(words[n]) - 3)
			}
			# The "C" of "bibliothèque C" never starts a line, nor that
			# of "C library" ends one.
			french && /^ *C[,.;:)]?( |$)/ { print "a line starts with a lone C: " $0 }
			!french && / C$/ { print "a line ends with a lone C: " $0 }
		' "$work/out")
		if [ -n "$bad" ]; then
			printf '%s at MANWIDTH=%d:\n%s\n' "$page" $width "$(printf '%s\n' "$bad" | sed 's/^/  /')"
			echo "(the preamble of man/skeleton.6 sets the rule and keeps the protected words whole with .hw; \\% before a word keeps it whole; \\~ ties a C to its noun)"
			status=1
		fi
		# A paragraph's last word hyphenated, its end alone on the last
		# line ("fi-" / "chier.").
		last=$(awk '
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
			END { flush() }' "$work/out")
		if [ -n "$last" ]; then
			echo "$page at MANWIDTH=$width, a paragraph ends with its last word hyphenated: $(printf '%s\n' "$last" | tr '\n' ' ')"
			status=1
		fi
		lines "groff" || status=1
		LC_ALL=C.UTF-8 render_mandoc -Tutf8 -O width=$length || exit 1
		lines "mandoc" || status=1
		width=$((width + 1))
	done
	;;
*)
	echo "usage: check-man.sh devices|mandoc|hyphenation PAGE ARGUMENT..." >&2
	exit 2
	;;
esac
exit $status
