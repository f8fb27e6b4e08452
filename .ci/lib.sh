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

# need COMMAND:PACKAGE...: stops, naming the Debian package to install,
# where a command is missing.
need() {
	local pair
	for pair in "$@"; do
		command -v "${pair%%:*}" >/dev/null 2>&1 ||
			fail "${pair%%:*} is missing: install the Debian package ${pair#*:}"
	done
}
