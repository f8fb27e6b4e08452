#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Renders a manual page as man(1) would on each of the given groff devices
# (utf8, latin1, ascii: what man picks for the reader's locale) and fails on
# any warning: groff reports them on standard error but still exits 0. A
# page compressed with gzip, as installed pages often are, is read through it.
# Exits 77 (skipped) where groff is not installed.
# Usage: render-man.sh PAGE DEVICE...
page=$1
shift
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
# The pages name their encoding, so they must render alike in any locale.
export LC_ALL=C
case $page in
*.gz) read_page="gzip -dc" ;;
*) read_page="cat" ;;
esac
status=0
for device in "$@"; do
	warnings=$($read_page "$page" 2>&1 | groff -man -k "-T$device" -ww -z 2>&1 >/dev/null) || status=1
	if [ -n "$warnings" ]; then
		printf '%s: %s\n' "$device" "$warnings"
		status=1
	fi
done
exit $status
