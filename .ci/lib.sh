# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's scripts share; sourced, from the top of the checkout.

fail() {
	echo "ci: $*" >&2
	exit 1
}

# The programs and the pages' languages, read by the build's own reader of
# programs.list and languages.list; and where each language's pages are
# installed below the manual's top.
lists=$(cmake -P cmake/programs.cmake) || fail "programs.list or languages.list cannot be read, as cmake says above"
# shellcheck disable=SC2034 # for the scripts that source this
{
	read -r -a programs
	read -r -a languages
} <<<"$lists"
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
# listing its rows (ctest -N, which the package builds run first) and each
# of them passing, none skipped, as tests/ctest-verdict judges it; ROWS,
# where given, the rows the suite has, listed apart from the build.
suite_ran() {
	tests/ctest-verdict --listed ${3:+--rows "$3"} "$1" "$2" || fail "$2: the suite did not pass whole: its log is $1"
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
