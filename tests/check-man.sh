#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Checks a manual page as man(1) renders it; a page compressed with gzip,
# as installed pages often are, is read through it. Exits 77 (skipped)
# where a formatter is not installed, or 1 where BRICOLES_NO_SKIP is set.
# RULE... are the page's language's rules (man/<language>.cmake), as
# tests/CMakeLists.txt passes them: awk assignments (hyphenation_mode=12
# ...) for the programs in tests/man/, which say what each holds.
#
# check-man.sh devices PAGE DEVICE...
#   The reader's terminal: the page rendered on each groff device (utf8,
#   latin1, ascii: what man picks for the reader's locale) without a
#   warning (groff -ww reports them but still exits 0), and the examples'
#   bars drawn glyph for glyph, "▄" on utf8, "#" on the others, as the
#   page's NOTES say (bars.awk).
# check-man.sh mandoc PAGE RULE...
#   Other systems' man: no error, warning or unsupported request (mandoc
#   -Tlint), the bars drawn with "▄" on the UTF-8 device and "<?>" on the
#   ASCII one (bars.awk), and one space after a sentence where the
#   language sets one (sentence-space.awk).
# check-man.sh widths PAGE RULE...
#   Every width a reader's terminal may have: the page rendered as man
#   does for every MANWIDTH from 50 to 140, under groff and under mandoc,
#   and all the text rules applied to every rendering in one pass
#   (widths.awk, which names the units).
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
case $check in mandoc | widths) command -v mandoc >/dev/null 2>&1 || skip "mandoc is not installed (Debian's mandoc)" ;; esac
case $check in mandoc) ;; *) command -v groff >/dev/null 2>&1 || skip "groff is not installed (Debian's groff-base)" ;; esac
# The pages name their encoding, so they must render alike in any locale.
export LC_ALL=C
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
case $page in
*.gz) gzip -dc "$page" ;;
*) cat "$page" ;;
esac >"$work/page" || exit 1
here=$(dirname "$0")/man

# groff as man calls it for a terminal, without overstriking for bold and
# underlining; its warnings into $warnings.
warnings=$work/warnings
groff_tty() {
	groff -man -k -P-c -P-b -P-u -P-o -Tutf8 "$@" 2>"$warnings" || {
		echo "groff $* failed:"
		cat "$warnings"
		exit 1
	} >&2
}
mandoc_tty() {
	LC_ALL=C.UTF-8 mandoc "$@" || { echo "mandoc $* failed"; exit 1; }
}
bars() { # LABEL STAND_IN RENDERING
	awk -v label="$1" -v stand_in="$2" -v glyph='▄' -v page="$page" -f "$here/bars.awk" "$work/page" "$3"
}

status=0
case $check in
devices)
	for device in "$@"; do
		groff_tty "-T$device" -ww <"$work/page" >"$work/out"
		if [ -s "$work/warnings" ]; then
			printf '%s: %s\n' "$device" "$(cat "$work/warnings")"
			echo "(the groff-only preamble, man/preamble.in, gives every page the characters it may lack)"
			status=1
		fi
		stand_in='#'
		[ "$device" != utf8 ] || stand_in='▄'
		bars "groff -T$device" "$stand_in" "$work/out" || status=1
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
	mandoc_tty -Tutf8 "$work/page" | sed "s/.$(printf '\b')//g" >"$work/out"
	bars "mandoc -Tutf8" '▄' "$work/out" || status=1
	mandoc_tty -Tascii "$work/page" | sed "s/.$(printf '\b')//g" >"$work/out"
	bars "mandoc -Tascii" '<?>' "$work/out" || status=1
	mandoc_tty -Tutf8 -O width=1000 "$work/page" | sed "s/.$(printf '\b')//g" >"$work/out"
	awk -f "$here/sentence-space.awk" "$@" "$work/out" || status=1
	;;
widths)
	# groff sets the page at many widths in one run: a copy for each,
	# after its line length. Justifying alternates the side that gets the
	# odd blanks from one line to the next, and only a fresh run resets
	# it, so each copy comes twice: the first is set as a fresh run sets
	# it, and the second brings the alternation back for the next copy
	# (widths.awk reads the first). Two runs of groff share the widths,
	# beside mandoc's loop, a run a width: the row's work on two cores.
	# Each run's last copy is compared with the page set alone, to show
	# that no copy inherits from those before; the lower run ends with a
	# probe, the first width of the upper one set once more, so that
	# between them the two see what one run over every width would.
	first=50
	half=96
	last=140
	text=$(cat "$work/page")
	# man-db's line length for MANWIDTH: width*39/40, at most width-2, a
	# margin on the right.
	line_length() {
		length=$(($1 * 39 / 40))
		[ "$length" -le $(($1 - 2)) ] || length=$(($1 - 2))
	}
	# Each copy's lines named for groff's warnings as the page's, and the
	# width as their file.
	copy() { # WIDTH
		line_length "$1"
		printf '.nr LL %sn\n.nr LT %sn\n.ad b\n.lf 1 MANWIDTH=%s\n%s\n' "$length" "$length" "$1" "$text"
	}
	# Before the page, hyphenation's own mark, U+2027, where man puts
	# U+2010, tells its breaks from those after a written hyphen ("au-" /
	# "delà"); the page's first line, which names its encoding, stays
	# first.
	marked() {
		sed 1q "$work/page"
		printf '.shc \\[u2027]\n'
		cat
	}
	set_widths() { # FROM TO NAME [PROBE]: groff's rendering in NAME
		width=$1
		while [ "$width" -le "$2" ]; do
			copy "$width"
			# The macro files the page loads (.mso) are loaded once a
			# run: groff keeps what they set, and loading them again for
			# each copy took a third of its time.
			[ "$width" -ne "$1" ] || printf '.de mso\n..\n'
			copy "$width"
			width=$((width + 1))
		done >"$work/$3.copies"
		[ -z "$4" ] || copy "$4" >>"$work/$3.copies"
		marked <"$work/$3.copies" >"$work/$3.marked"
		warnings=$work/$3.warnings
		groff_tty <"$work/$3.marked" >"$work/$3"
	}
	set_alone() { # WIDTH
		line_length "$1"
		marked <"$work/page" >"$work/alone.$1.marked"
		warnings=$work/alone.$1.warnings
		groff_tty "-rLL=${length}n" "-rLT=${length}n" <"$work/alone.$1.marked" >"$work/alone.$1"
	}
	# Three jobs, each its renderings and then widths.awk over them, its
	# faults in a file of its own.
	{
		set_widths "$first" $((half - 1)) low "$half"
		set_alone "$half"
		awk -v page="$page" -v probe="$half" -f "$here/widths.awk" -f "$here/hyphenation.awk" \
			-f "$here/last-word.awk" -f "$here/lines.awk" -f "$here/one-line.awk" "$@" \
			part=page "$work/page" part=warnings from="$first" "$work/low.warnings" \
			part=alone from="$half" "$work/alone.$half" part=groff from="$first" "$work/low"
	} >"$work/low.faults" &
	low=$!
	{
		set_widths "$half" "$last" high
		set_alone "$last"
		awk -v page="$page" -f "$here/widths.awk" -f "$here/hyphenation.awk" \
			-f "$here/last-word.awk" -f "$here/lines.awk" -f "$here/one-line.awk" "$@" \
			part=page "$work/page" part=warnings from="$half" "$work/high.warnings" \
			part=alone from="$last" "$work/alone.$last" part=groff from="$half" "$work/high"
	} >"$work/high.faults" &
	high=$!
	# mandoc sets every width in one run too, a file a width: a page's
	# line length is its .ll, and its title's the one in force as it
	# starts, the file before's last .ll or, for the first, -O width.
	# Its footer takes the next width's, and no rule reads it. The last
	# width is set alone, as man does, to show the run sets what man does.
	head=$(sed 1q "$work/page")
	body=$(sed 1d "$work/page")
	width=$first
	while [ "$width" -le "$last" ]; do
		line_length $((width + 1))
		next_length=$length
		line_length "$width"
		{
			printf '%s\n.ll %sn\n%s\n' "$head" "$length" "$body"
			[ "$width" -eq "$last" ] || printf '.ll %sn\n' "$next_length"
		} >"$work/mandoc.$width"
		width=$((width + 1))
	done
	line_length "$first"
	mandoc_tty -Tutf8 -O width="$length" "$work"/mandoc.[0-9][0-9] "$work"/mandoc.[0-9][0-9][0-9] >"$work/mandoc"
	line_length "$last"
	mandoc_tty -Tutf8 -O width="$length" "$work/page" >"$work/mandoc.alone"
	awk -v page="$page" -f "$here/widths.awk" -f "$here/hyphenation.awk" \
		-f "$here/last-word.awk" -f "$here/lines.awk" -f "$here/one-line.awk" "$@" \
		part=page "$work/page" part=mandoc-alone from="$last" "$work/mandoc.alone" \
		part=mandoc from="$first" "$work/mandoc" >"$work/mandoc.faults" || status=1
	wait "$low" || status=1
	wait "$high" || status=1
	# The faults in the order of the widths, and each way to mend them,
	# the lines in parentheses, once at the end.
	cat "$work/low.faults" "$work/high.faults" "$work/mandoc.faults" |
		awk '/^\(/ { if (!seen[$0]++) ways = ways $0 "\n"; next } { print } END { printf "%s", ways }'
	;;
*)
	echo "usage: check-man.sh devices|mandoc|widths PAGE ARGUMENT..." >&2
	exit 2
	;;
esac
exit $status
