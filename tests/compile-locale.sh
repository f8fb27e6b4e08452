#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# compile-locale.sh DIR LOCALE...: compiles each locale (fr_FR.UTF-8, say:
# the source fr_FR in the character set UTF-8) into DIR, for the rows that
# run the programs in it where the system has none compiled. Never fails the
# build: where it cannot, it says why in DIR/LOCALE.why, and the rows that
# need it skip with that reason.
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
for locale in "$@"; do
	if ! command -v localedef >/dev/null 2>&1; then
		echo "localedef is not installed" >"$dir/$locale.why"
	elif ! localedef -i "${locale%%.*}" -f "${locale#*.}" "$dir/$locale" >"$dir/$locale.log" 2>&1; then
		echo "localedef could not compile $locale (the Debian package locales has its source): $(head -n 1 "$dir/$locale.log")" >"$dir/$locale.why"
	fi
done
: >"$dir/stamp"
