#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Renders a manual page as man(1) would on a UTF-8 terminal and fails on any
# warning: groff reports them on standard error but still exits 0.
# Exits 77 (skipped) where groff is not installed.
page=$1
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
warnings=$(groff -man -k -Tutf8 -ww -z "$page" 2>&1 >/dev/null) || { printf '%s\n' "$warnings"; exit 1; }
if [ -n "$warnings" ]; then
	printf '%s\n' "$warnings"
	exit 1
fi
