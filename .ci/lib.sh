# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's scripts share; sourced, from the top of the checkout.

fail() {
	echo "ci: $*" >&2
	exit 1
}

# The programs, read by the build's own reader of programs.list (its first
# line). A function, called where they are used: the setup stage runs
# before cmake is installed.
read_programs() {
	local lists
	lists=$(cmake -P cmake/programs.cmake) || fail "programs.list or languages.list cannot be read, as cmake says above"
	# shellcheck disable=SC2034 # for the scripts that source this
	read -r -a programs <<<"$lists"
}

# need COMMAND:PACKAGE...: stops, naming the Debian package to install,
# where a command is missing.
need() {
	local pair
	for pair in "$@"; do
		command -v "${pair%%:*}" >/dev/null 2>&1 ||
			fail "${pair%%:*} is missing: install the Debian package ${pair#*:}"
	done
}
