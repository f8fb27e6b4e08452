# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the packaging's scripts share; sourced. Each script sets "me", the
# name its failures start with.

fail() {
	echo "${me:-packaging}: $*" >&2
	exit 1
}

# needs_in FILE...: the "PACKAGE COMMAND" lines of FILE (release-needs,
# ci-needs), COMMAND "-" for a package needed installed, into the array
# needs.
needs_in() {
	needs=()
	local file package command rest
	for file in "$@"; do
		while read -r package command rest; do
			case $package in '#'* | '') continue ;; esac
			if [ -z "$command" ] || [ -n "$rest" ]; then
				fail "packaging/${file##*/}: \"$package $command $rest\": each line is \"PACKAGE COMMAND\" or \"PACKAGE -\""
			fi
			needs+=("$package $command")
		done <"$file"
	done
	((${#needs[@]} > 0)) || fail "packaging/${1##*/} names no package"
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

# The lintian tags a Debian upload may carry, for the suite whose lintian
# reads it, on the source, the binary package or the upload, and why. The
# package targets unstable; older suites' lintian asks for what newer dpkg
# defaults, and knows an older Standards-Version.
lintian_allowed='
*         bricoles         initial-upload-closes-no-bugs            no ITP filed yet; an upload to Debian needs one, and closes it
*         source           no-homepage-field                        no public home yet; goes with a Homepage field once there is one
*         source           debian-watch-file-is-missing             no public release site yet; goes with a debian/watch once there is one
*         source           upstream-metadata-file-is-missing        no public repository yet; goes with a debian/upstream/metadata once there is one
bookworm  source           newer-standards-version                  unstable'"'"'s Standards-Version; goes once bookworm is no longer built for
bookworm  source           silent-on-rules-requiring-root           dpkg 1.22.13 defaults it; goes once bookworm is no longer built for
trixie    source           newer-standards-version                  unstable'"'"'s Standards-Version; goes once trixie is no longer built for
unstable  source           package-uses-old-debhelper-compat-version  13, the highest bookworm has; goes with compat 14 once bookworm is no longer built for
unstable  source           redundant-priority-optional-field        kept for the dpkg of Debian 12 (debian/control); goes once bookworm is no longer built for
'
# lintian's output on standard input, less the tags allowed in the suite
# (bookworm, trixie or unstable): lines that are no tag stay too.
lintian_unexpected() { # SUITE
	awk -v suite="$1" -v allowed="$lintian_allowed" '
		BEGIN {
			n = split(allowed, rows, "\n")
			for (i = 1; i <= n; i++)
				if (split(rows[i], f, " ") >= 3 && (f[1] == "*" || f[1] == suite))
					ok[f[2] " " f[3]] = 1
		}
		# "W: bricoles source: tag ...", "W: bricoles: tag ...",
		# "W: bricoles changes: tag ..."
		match($0, /^[EWIPXO]: bricoles( source| changes)?: [^ ]+/) {
			what = $0 ~ /^.: bricoles source:/ ? "source" : $0 ~ /^.: bricoles changes:/ ? "changes" : "bricoles"
			tag = $0
			sub(/^.: bricoles( source| changes)?: /, "", tag)
			sub(/ .*/, "", tag)
			if (ok[what " " tag]) next
		}
		{ print }'
}

# The suite of the Debian system this runs on, as lintian_unexpected names
# it. /etc/os-release and /etc/debian_version
# cannot tell testing from unstable: both give the next release's codename
# and "<codename>/sid". The suite apt takes the system's packages from
# can: the one that mmdebstrap, the installer or CI wrote into its sources
# for the Debian archive (.../debian, not debian-security), less the
# updates, security, backports and experimental that go with it. sid is
# unstable; a suite named by its role (stable, testing) is the release
# os-release names. Where the sources give no such suite, or more than
# one, it fails rather than guess.
this_suite() {
	local suites codename
	suites=$(
		for file in /etc/apt/sources.list.d/*.sources; do
			[ -f "$file" ] || continue
			# One stanza a paragraph: its suites, where it is enabled,
			# for binary packages, from the Debian archive.
			awk 'function flush() {
					if (uris ~ /\/debian(\/|$| )/ && types ~ /(^| )deb( |$)/ && enabled !~ /^no$/) print suites
					uris = types = suites = enabled = ""
				}
				/^[ \t]*$/ { flush(); next }
				/^[ \t]*#/ { next }
				{ field = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
				field == "uris:" { uris = $0 }
				field == "types:" { types = $0 }
				field == "suites:" { suites = $0 }
				field == "enabled:" { enabled = $0 }
				END { flush() }' "$file"
		done
		cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
			awk '$1 == "deb" {
					i = 2
					if ($i ~ /^\[/) while ($i !~ /\]$/ && i < NF) i++
					if ($i ~ /^\[/) i++
					if ($i ~ /\/debian\/?$/ || $i ~ /\/debian\//) print $(i + 1)
				}'
	) || true
	suites=$(tr -s ' \t' '\n' <<<"$suites" | grep -v -e '^$' -e '[-/]' -e '^experimental$' -e '^rc-buggy$' | sort -u || true)
	case $suites in
	'') fail "this system's apt sources (/etc/apt) name no suite of the Debian archive, which says its suite" ;;
	*$'\n'*) fail "this system's apt sources (/etc/apt) name several suites of the Debian archive: ${suites//$'\n'/, }" ;;
	sid | unstable) echo unstable ;;
	oldoldstable | oldstable | stable | testing)
		codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
		[ -n "$codename" ] || fail "this system's apt sources name $suites, and /etc/os-release no VERSION_CODENAME"
		echo "$codename"
		;;
	*) echo "$suites" ;;
	esac
}

# The filters of packaging/bricoles.rpmlintrc that a suite's rpmlint does
# not use, as it reports: they serve the other suites' rpmlint.
rpmlint_unused='
bookworm  spelling-error             rpmlint 2.4 checks no spelling
trixie    no-group-tag               rpmlint 2.7 no longer asks for Group
trixie    no-manual-page-for-binary  rpmlint 2.7 finds the pages
unstable  no-group-tag               rpmlint 2.8 no longer asks for Group
unstable  no-manual-page-for-binary  rpmlint 2.8 finds the pages
trixie    shared-library-without-dependency-information  rpmlint 2.7 knows the debug files for what they are
unstable  shared-library-without-dependency-information  rpmlint 2.8 knows the debug files for what they are
'
# rpmlint's findings on standard input, less its reports of the filters
# unused in the suite (bookworm, trixie or unstable).
rpmlint_unexpected() { # SUITE
	awk -v suite="$1" -v allowed="$rpmlint_unused" '
		BEGIN {
			n = split(allowed, rows, "\n")
			for (i = 1; i <= n; i++)
				if (split(rows[i], f, " ") >= 2 && f[1] == suite) ok[f[2]] = 1
		}
		match($0, /: E: unused-rpmlintrc-filter " [EW]: [^ $]+/) {
			tag = substr($0, RSTART, RLENGTH)
			sub(/.* [EW]: /, "", tag)
			if (ok[tag]) next
		}
		{ print }'
}

# suite_ran LOG BUILD [ROWS [SKIPPING]]: the package build's log shows the
# suite listing its rows (ctest -N, which the package builds run first)
# and each of them passing, none skipped but those SKIPPING (a regular
# expression) names, as the source tarball's own judge of a suite's run
# judges it; ROWS, where given, the rows the suite has, listed apart from
# the build. The caller sets upstream_tree, the unpacked tarball.
# shellcheck disable=SC2154 # upstream_tree, the caller's
suite_ran() {
	"$upstream_tree/tests/ctest-verdict" --listed ${3:+--rows "$3"} ${4:+--skipping "$4"} "$1" "$2" ||
		fail "$2: the suite did not pass whole: its log is $1"
}

# blhc_silent LOG DECLARED COPY: whether blhc --all --debian reads LOG as a
# hardened build: it exits 0 and prints nothing (what it printed is on
# standard output otherwise). It pairs CMake's progress lines with their
# compile lines within twice the build's jobs, where the log declares them
# on a line of its own; a package build's log has them only in its
# .buildinfo (DECLARED, the log itself or another file), so that line is
# put first in COPY (without it blhc looks 10 lines ahead, too few for many
# jobs' output).
blhc_silent() {
	local lines status=0
	{
		grep -o -m 1 'DEB_BUILD_OPTIONS="[^"]*parallel=[0-9]*' "$2" | tr -d '"' || true
		cat "$1"
	} >"$3"
	lines=$(blhc --all --debian "$3" 2>&1) || status=$?
	((status == 0)) && [ -z "$lines" ] && return 0
	echo "$lines"
	echo "(blhc exits $status)"
	return 1
}
