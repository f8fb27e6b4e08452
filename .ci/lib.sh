# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's scripts share; sourced, from the top of the checkout.

fail() {
	echo "ci: $*" >&2
	exit 1
}

# The programs, from the one list the build reads too, which takes the same
# lines (CMakeLists.txt).
programs=()
program_line=0
while IFS= read -r line || [ -n "$line" ]; do
	program_line=$((program_line + 1))
	case $line in '#'*) continue ;; esac
	[[ "$line" =~ ^[a-z-]+\ [A-Za-z]+$ ]] || {
		what="\"$line\""
		[ -n "$line" ] || what="a blank line"
		fail "programs.list:$program_line: $what: each line is a comment (starting with #) or \"<folder> <name>\"," \
			"one blank between, the folder of lowercase ASCII letters and hyphens, the name of ASCII letters"
	}
	programs+=("${line#* }")
done <programs.list
# The pages' languages, from CMakeLists.txt's manual_languages, and where
# each one's pages are installed below the manual's top.
read -r -a languages < <(sed -n 's/^set(manual_languages \(.*\))$/\1/p' CMakeLists.txt)
((${#languages[@]} > 0)) || fail "CMakeLists.txt has no line \"set(manual_languages ...)\""
man_dirs=()
for language in "${languages[@]}"; do
	case $language in en) man_dirs+=(man6) ;; *) man_dirs+=("$language/man6") ;; esac
done

# The lintian tags a Debian upload may carry, for the suite whose lintian
# reads it, on the source, the binary package or the upload, and why. The
# package targets unstable; older suites' lintian asks for what newer dpkg
# defaults, and knows an older Standards-Version.
lintian_allowed='
*         bricoles         initial-upload-closes-no-bugs            no bug: the project has no bug tracker
*         source           no-homepage-field                        the project has no public home
*         source           debian-watch-file-is-missing             no public release site to watch
*         source           upstream-metadata-file-is-missing        no public repository to describe
bookworm  source           newer-standards-version                  unstable'"'"'s Standards-Version
bookworm  source           silent-on-rules-requiring-root           which dpkg 1.22.13 defaults
trixie    source           newer-standards-version                  unstable'"'"'s Standards-Version
unstable  source           package-uses-old-debhelper-compat-version  13, the highest bookworm has
unstable  source           redundant-priority-optional-field        kept for the dpkg of Debian 12 (debian/control)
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
# it: its codename, or unstable for sid.
this_suite() {
	local codename
	codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
	case $codename in sid | '') echo unstable ;; *) echo "$codename" ;; esac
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
