#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# What each program costs to start, run and end, against a program that does
# nothing, built with the same release flags: the instructions valgrind counts
# for the whole process (the same from run to run) and hyperfine's mean wall
# time. Usage: bench/startup.sh (from anywhere; builds the release preset).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in valgrind hyperfine; do
	if ! command -v "$tool" >/dev/null 2>&1; then
		echo "bench: $tool is missing; install the Debian package '$tool'" >&2
		exit 1
	fi
done

# The baseline, then every program of the list the build reads.
lists=$(cmake -P cmake/programs.cmake) || exit 1
read -r -a programs <<<"${lists%%$'\n'*}"
names=(do_nothing)
paths=(build/release/bench/do_nothing)
for name in "${programs[@]}"; do
	names+=("$name")
	paths+=("build/release/bin/$name")
done

[ -f build/release/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build --preset release --target "${names[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions=()
for path in "${paths[@]}"; do
	valgrind --tool=callgrind --callgrind-out-file=/dev/null "$path" >/dev/null 2>"$work/callgrind"
	instructions+=("$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind")")
done

hyperfine --shell=none --warmup 100 --min-runs 1000 --style none --export-csv "$work/times.csv" \
	--output null "${paths[@]}" >/dev/null 2>&1

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max (seconds)
means=()
while IFS=, read -r _ mean stddev _; do
	means+=("$mean $stddev")
done < <(tail -n +2 "$work/times.csv")

printf '| program | instructions | × baseline | mean wall time | × baseline |\n'
printf '|---|---:|---:|---:|---:|\n'
for i in "${!names[@]}"; do
	read -r mean stddev <<<"${means[$i]}"
	read -r base_mean _ <<<"${means[0]}"
	awk -v name="${names[$i]}" -v n="${instructions[$i]}" -v b="${instructions[0]}" \
	    -v m="$mean" -v s="$stddev" -v bm="$base_mean" 'BEGIN {
		printf "| %s | %d | %.2f | %.0f µs ± %.0f µs | %.2f |\n", name, n, n / b, m * 1e6, s * 1e6, m / bm
	}'
done
