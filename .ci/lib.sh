# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's scripts share; sourced, from the top of the checkout.

fail() {
	echo "ci: $*" >&2
	exit 1
}

# The programs and the pages' languages, from the lists the build reads,
# by the reader that takes the same lines; and where each language's pages
# are installed below the manual's top.
# shellcheck source=programs.sh
. ./programs.sh
bricoles_read_lists || fail "$bricoles_error"
# shellcheck disable=SC2034 # for the scripts that source this
read -r -a programs <<<"$bricoles_programs"
read -r -a languages <<<"$bricoles_languages"
man_dirs=()
for language in "${languages[@]}"; do
	case $language in en) man_dirs+=(man6) ;; *) man_dirs+=("$language/man6") ;; esac
done

# lintian's and rpmlint's allowances, and their judges, which make-release
# runs too.
# shellcheck source=packaging/linters.sh
. packaging/linters.sh

# need COMMAND:PACKAGE...: stops, naming the Debian package to install,
# where a command is missing.
need() {
	local pair
	for pair in "$@"; do
		command -v "${pair%%:*}" >/dev/null 2>&1 ||
			fail "${pair%%:*} is missing: install the Debian package ${pair#*:}"
	done
}

# suite_ran LOG BUILD [ROWS]: the package build's log shows the suite
# listing its rows (ctest -N, which the package builds run first) and a run
# where each of them passed, none skipped or failed; ROWS, where given, is
# a file of the rows the suite has for the build's configuration, listed
# apart from the build, which its listing must be (a test command that
# leaves rows out of both fails). BUILD names the build in the failure.
suite_ran() {
	local log=$1 build=$2 rows=${3:-} listed expected passed totals missing
	listed=$(sed -n 's/^  Test  *#[0-9]*: //p' "$log" | LC_ALL=C sort)
	[ -n "$listed" ] || fail "$build ran no test: its log ($log) lists no row of the suite"
	[ "$(grep -c '^Total Tests: ' "$log")" = 1 ] || fail "$build: its log ($log) lists the suite other than once"
	expected=$listed
	if [ -n "$rows" ]; then
		expected=$(LC_ALL=C sort "$rows")
		[ -n "$expected" ] || fail "$rows lists no row"
		missing=$(LC_ALL=C comm -3 <(echo "$expected") <(echo "$listed"))
		[ -z "$missing" ] || fail "$build: its log ($log) lists other rows than the suite's $(wc -l <<<"$expected")" \
			"(left: only the suite's; indented: only the log's):"$'\n'"$missing"
	fi
	# "  12/280 Test  #12: Name .....   Passed    0.01 sec"
	passed=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.* +Passed +[0-9.]+ sec$/\1/p' "$log" | LC_ALL=C sort)
	missing=$(LC_ALL=C comm -3 <(echo "$expected") <(echo "$passed"))
	[ -z "$missing" ] || fail "$build: its log ($log) shows other rows passing than the $(wc -l <<<"$expected") listed" \
		"(left: listed, not passed once; indented: passed, not listed or more than once):"$'\n'"$missing"
	totals=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
	[ "$totals" = "100% tests passed, 0 tests failed out of $(wc -l <<<"$expected")" ] ||
		fail "$build: its log ($log) says of the suite's runs:"$'\n'"${totals:-nothing}"
	! grep -q '^The following tests did not run:$' "$log" ||
		{ sed -n '/^The following tests did not run:$/,/^$/p' "$log"; fail "$build: rows skipped: its log is $log"; }
	echo "ci: $build: the suite's $(wc -l <<<"$expected") rows${rows:+, as listed apart from the build,} passed, none skipped"
}

# blhc_silent LOG DECLARED COPY: whether blhc --all --debian reads LOG as a
# hardened build: it exits 0 and prints nothing (what it printed is on
# standard output otherwise). It pairs CMake's progress lines with their
# compile lines within twice the build's jobs, where the log declares them
# on a line of its own; a package build's log has them only in its
# .buildinfo (DECLARED, the log itself or another file), so that line is
# put first in COPY (without it blhc looks 10 lines ahead, too few for many
# jobs' output).
blhc_silent() {
	local lines status=0
	{
		grep -o -m 1 'DEB_BUILD_OPTIONS="[^"]*parallel=[0-9]*' "$2" | tr -d '"' || true
		cat "$1"
	} >"$3"
	lines=$(blhc --all --debian "$3" 2>&1) || status=$?
	((status == 0)) && [ -z "$lines" ] && return 0
	echo "$lines"
	echo "(blhc exits $status)"
	return 1
}
