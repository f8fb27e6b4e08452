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

# The lintian tags a Debian upload may carry: those that want a published
# home page or a bug number, which the project has not got; those by which
# a suite older than the one the package targets (unstable) asks for what
# newer dpkg defaults, or finds the Standards-Version newer than it knows;
# and unstable's wish for debhelper compat 14, which bookworm lacks.
lintian_allowed='(no-homepage-field|debian-watch-file-is-missing|upstream-metadata-file-is-missing|initial-upload-closes-no-bugs|newer-standards-version|recommended-field|silent-on-rules-requiring-root|package-uses-old-debhelper-compat-version)'
# lintian's output on standard input, less the allowed tags.
lintian_unexpected() {
	grep -Ev "^[EWIPXO]: bricoles( source)?: $lintian_allowed( |$)" || true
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
