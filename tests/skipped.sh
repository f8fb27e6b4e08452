#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Says why the rows that skipped skipped, from the JUnit report CTest wrote:
# CTest itself shows the output of failed rows alone, and a skipped row's
# reason is in its output. CTest runs it after the tests
# (CTEST_CUSTOM_POST_TEST); it prints nothing where no row skipped, or where
# the run wrote no report.
#
# skipped.sh REPORT
[ -r "$1" ] || exit 0
awk '
	function unescape(text) {
		gsub(/&lt;/, "<", text)
		gsub(/&gt;/, ">", text)
		gsub(/&quot;/, "\"", text)
		gsub(/&apos;/, "\047", text)
		gsub(/&amp;/, "\\&", text)
		return text
	}
	# The reason: a GoogleTest row'"'"'s lines after its "file:line: Skipped",
	# up to its trace or its verdict; any other row'"'"'s whole output.
	function reason(    i, from, to, text) {
		from = 1
		to = count
		for (i = 1; i <= count; i++)
			if (lines[i] ~ /: Skipped$/) {
				from = i + 1
				for (to = from; to <= count; to++)
					if (lines[to] ~ /^(Google Test trace:|\[  SKIPPED \])/) break
				to--
				break
			}
		text = ""
		for (i = from; i <= to; i++)
			if (lines[i] != "") text = text (text == "" ? "" : " ") lines[i]
		return text
	}
	/<testcase / {
		name = $0
		sub(/.*<testcase name="/, "", name)
		sub(/".*/, "", name)
		skipped = $0 ~ /status="notrun"/
		next
	}
	skipped && /<system-out>/ {
		inside = 1
		count = 0
		sub(/.*<system-out>/, "")
	}
	inside {
		last = sub(/<\/system-out>.*/, "")
		lines[++count] = unescape($0)
		if (!last) next
		inside = 0
		why = reason()
		if (!(why in rows)) order[++reasons] = why
		rows[why] = rows[why] (rows[why] == "" ? "" : ", ") unescape(name)
	}
	END {
		if (reasons == 0) exit
		print ""
		print "Why the rows above skipped:"
		for (i = 1; i <= reasons; i++)
			printf "  %s\n    (%s)\n", order[i], rows[order[i]]
	}' "$1"
