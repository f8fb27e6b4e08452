#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# compile-locale.sh DIR: compiles the French locale fr_FR.UTF-8 into DIR, for
# the rows that run the programs as a French user would where the system has
# no such locale compiled. Never fails the build: where it cannot, it says
# why in DIR/why, and those rows skip with that reason.
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
if ! command -v localedef >/dev/null 2>&1; then
	echo "localedef is not installed" >"$dir/why"
elif ! localedef -i fr_FR -f UTF-8 "$dir/fr_FR.UTF-8" >"$dir/localedef.log" 2>&1; then
	echo "localedef could not compile fr_FR.UTF-8 (the Debian package locales has its source): $(head -n 1 "$dir/localedef.log")" >"$dir/why"
fi
: >"$dir/stamp"
