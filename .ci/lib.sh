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

# need COMMAND:PACKAGE...: stops, naming the Debian package to install,
# where a command is missing.
need() {
	local pair
	for pair in "$@"; do
		command -v "${pair%%:*}" >/dev/null 2>&1 ||
			fail "${pair%%:*} is missing: install the Debian package ${pair#*:}"
	done
}
