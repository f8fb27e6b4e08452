# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's scripts share; sourced, from the top of the checkout.

fail() {
	echo "ci: $*" >&2
	exit 1
}

# The programs, from the one list the build reads too.
programs=()
while read -r _ name; do
	programs+=("$name")
done < <(grep -v '^#' programs.list)

# need COMMAND:PACKAGE...: stops, naming the Debian package to install,
# where a command is missing.
need() {
	local pair
	for pair in "$@"; do
		command -v "${pair%%:*}" >/dev/null 2>&1 ||
			fail "${pair%%:*} is missing: install the Debian package ${pair#*:}"
	done
}
