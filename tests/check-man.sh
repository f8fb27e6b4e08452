#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Checks a manual page as man(1) renders it. A page compressed with gzip, as
# installed pages often are, is read through it. Exits 77 (skipped) where
# the formatter is not installed, or 1 where BRICOLES_NO_SKIP is set. The
# page's language's rules (man/<language>.cmake) come from the environment,
# as tests/CMakeLists.txt sets them: BRICOLES_HYPHENATION_MODE,
# BRICOLES_COMPOUND_HYPHEN, BRICOLES_LONE_C, BRICOLES_QUOTES and
# BRICOLES_ONE_SENTENCE_SPACE; with BRICOLES_WRITE_ERROR, the message.
# Each check that reads the rendered text is an awk program in tests/man/.
#
# check-man.sh devices PAGE DEVICE...
#   Guards the reader's terminal: renders the page on each groff device
#   (utf8, latin1, ascii: what man picks for the reader's locale) and fails
#   on any warning (groff -ww reports them on standard error but still
#   exits 0). On each, the examples' bars must be drawn glyph for glyph,
#   with "▄" on utf8 and "#" on the others, as the page's NOTES say
#   (bars.awk).
# check-man.sh mandoc PAGE
#   Guards the readers of other systems' man: no error, warning or
#   unsupported request (mandoc -Tlint), the examples' bars drawn with "▄"
#   on the UTF-8 device and "<?>" on the ASCII one (bars.awk), and, where
#   the language sets one space after a sentence, one space under mandoc
#   too.
# check-man.sh hyphenation PAGE WORD...
#   Guards every width a reader's terminal may have: renders the page as
#   man does for every MANWIDTH from 50 to 140, under groff and under
#   mandoc, and fails, naming the width and the line, on a break against
#   the language's rules or in one of the WORDs (hyphenation.awk); on a
#   paragraph's last word left in two (last-word.awk); on the program's
#   message (its name, then BRICOLES_WRITE_ERROR), a reason the pages quote
#   from the C library or the glyph's Unicode name broken across lines; and
#   on a river, a line stretched evenly, a stretched quotation, an option
#   parted from its command or a number from its word (lines.awk).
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
# The tools each check renders with: the hyphenation check's line rules
# read mandoc's lines too.
case $check in mandoc | hyphenation) command -v mandoc >/dev/null 2>&1 || skip "mandoc is not installed (Debian's mandoc)" ;; esac
case $check in mandoc) ;; *) command -v groff >/dev/null 2>&1 || skip "groff is not installed (Debian's groff-base)" ;; esac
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

here=$(dirname "$0")/man
bars() { # LABEL STAND_IN
	awk -v label="$1" -v stand_in="$2" -v glyph='▄' -v page="$page" -f "$here/bars.awk" "$work/page" "$work/out"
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
	bad=$(awk -v bound="$river_bound" -v variables=" $variables " -v labels="|$labels" \
		-v width="$length" -v opening="${BRICOLES_QUOTES%% *}" -v closing="${BRICOLES_QUOTES#* }" -f "$here/lines.awk" "$work/out")
	if [ -n "$bad" ]; then
		printf '%s at MANWIDTH=%d (%s):\n%s\n' "$page" "$width" "$1" "$(printf '%s\n' "$bad" | sed 's/^/  /')"
		echo "(\\ keeps a quotation's blanks from stretching, and an option or a number with its word; a list or another order of words mends a river or a stretched line)"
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
			echo "(the groff-only preamble, man/preamble.in, gives every page the characters it may lack)"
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
	# A language that sets one space after a sentence (French, as groff
	# does with fr.tmac): mandoc, which has no .ss, sets two where a
	# sentence ends a source line unless \& follows its stop. On lines too
	# long to be justified, any two blanks after a stop are such a sentence
	# space.
	: "${BRICOLES_QUOTES:?the quotation marks, from man/<language>.cmake}"
	if [ "${BRICOLES_ONE_SENTENCE_SPACE:?whether the language sets one space after a sentence, from man/<language>.cmake}" = 1 ]; then
		LC_ALL=C.UTF-8 render_mandoc -Tutf8 -O width=1000 || status=1
		# A stop, or the language's closing quotation mark after one.
		spaced=$(grep -E "([.!?)]|${BRICOLES_QUOTES#* })  +[^ ]" "$work/out" | grep -vE '^ *[0-9] {2,}[^ ]+' | grep -vE '\([0-9]\) *$')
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
	# The language's rules. Its hyphenation mode (.nr HY): 8 keeps the
	# first two letters of a word whole, 4 the last two; without them the
	# patterns leave two before a break, two after.
	mode=${BRICOLES_HYPHENATION_MODE:?the hyphenation mode, from man/<language>.cmake}
	: "${BRICOLES_COMPOUND_HYPHEN:?whether a hyphenated word is cut at its hyphen alone, from man/<language>.cmake}"
	: "${BRICOLES_LONE_C:?where a lone C must not be left, from man/<language>.cmake}"
	: "${BRICOLES_QUOTES:?the quotation marks, from man/<language>.cmake}"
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
		bad=$(awk -v protected=" $* " -v before="$before" -v after="$after" -v compound_hyphen="$BRICOLES_COMPOUND_HYPHEN" \
			-v lone_c="$BRICOLES_LONE_C" -f "$here/hyphenation.awk" "$work/out")
		if [ -n "$bad" ]; then
			printf '%s at MANWIDTH=%d:\n%s\n' "$page" $width "$(printf '%s\n' "$bad" | sed 's/^/  /')"
			echo "(man/preamble.in sets the rule of man/<language>.cmake and keeps the protected words whole with .hw; \\% before a word keeps it whole; \\~ ties a C to its noun)"
			status=1
		fi
		last=$(awk -f "$here/last-word.awk" "$work/out")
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
