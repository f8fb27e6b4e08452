# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# shellcheck disable=SC2034 # the variables set are the callers'
# The one shell reader of programs.list and languages.list, for CI, the
# benchmark and the package's tests; the build reads them with the same
# rules and words (cmake/programs.cmake). POSIX sh, sourced from the top of
# the source tree, then:
#   bricoles_read_lists || { echo "$bricoles_error"; exit 1; }
# sets bricoles_programs and bricoles_languages (English's "en" first),
# each a list of words with one blank between; on a line it cannot take,
# it returns 1 with bricoles_error naming the file, the line and what it
# allows.

bricoles_lower=abcdefghijklmnopqrstuvwxyz
bricoles_upper=ABCDEFGHIJKLMNOPQRSTUVWXYZ

# "a blank line", or the line quoted.
bricoles_quoted() {
	if [ -z "$1" ]; then echo "a blank line"; else echo "\"$1\""; fi
}

bricoles_read_lists() {
	bricoles_programs=
	bricoles_languages=
	bricoles_error=
	for bricoles_list in programs.list languages.list; do
		[ -r "$bricoles_list" ] || {
			bricoles_error="$bricoles_list: missing, or not readable from $(pwd)"
			return 1
		}
		if grep -q "$(printf '\r')" "$bricoles_list"; then
			bricoles_error="$bricoles_list: a line ends in a carriage return: lines end in a line feed alone."
			return 1
		fi
	done
	bricoles_number=0
	while IFS= read -r bricoles_line || [ -n "$bricoles_line" ]; do
		bricoles_number=$((bricoles_number + 1))
		case $bricoles_line in '#'*) continue ;; esac
		bricoles_folder=${bricoles_line%% *}
		bricoles_name=${bricoles_line#* }
		case $bricoles_line in
		*' '*' '* | ' '* | *' ' | *[!"$bricoles_lower$bricoles_upper -"]*) bricoles_ok=false ;;
		*' '*)
			bricoles_ok=true
			case $bricoles_folder in *[!"$bricoles_lower-"]*) bricoles_ok=false ;; esac
			case $bricoles_name in *[!"$bricoles_lower$bricoles_upper"]*) bricoles_ok=false ;; esac
			;;
		*) bricoles_ok=false ;;
		esac
		if ! $bricoles_ok; then
			bricoles_error="programs.list:$bricoles_number: $(bricoles_quoted "$bricoles_line"): each line is a comment (starting with #) or \"<folder> <name>\", one blank between, the folder of lowercase ASCII letters and hyphens, the name of ASCII letters."
			return 1
		fi
		case " $bricoles_programs " in *" $bricoles_name "*)
			bricoles_error="programs.list:$bricoles_number: $bricoles_name is listed twice."
			return 1
			;;
		esac
		if [ ! -e "$bricoles_folder/$bricoles_name.cpp" ]; then
			bricoles_error="programs.list: $bricoles_folder/$bricoles_name.cpp, the source of $bricoles_name, does not exist."
			return 1
		fi
		bricoles_programs=${bricoles_programs:+$bricoles_programs }$bricoles_name
	done <programs.list
	if [ -z "$bricoles_programs" ]; then
		bricoles_error="programs.list: no program is listed."
		return 1
	fi

	bricoles_number=0
	while IFS= read -r bricoles_line || [ -n "$bricoles_line" ]; do
		bricoles_number=$((bricoles_number + 1))
		case $bricoles_line in '#'*) continue ;; esac
		bricoles_code=${bricoles_line%_*}
		bricoles_country=
		[ "$bricoles_code" = "$bricoles_line" ] || bricoles_country=${bricoles_line#*_}
		bricoles_ok=false
		case $bricoles_code in
		'' | *[!"$bricoles_lower"]*) ;;
		?? | ???)
			case $bricoles_line in
			"$bricoles_code") bricoles_ok=true ;;
			*)
				case $bricoles_country in
				[ABCDEFGHIJKLMNOPQRSTUVWXYZ][ABCDEFGHIJKLMNOPQRSTUVWXYZ]) bricoles_ok=true ;;
				esac
				;;
			esac
			;;
		esac
		if ! $bricoles_ok; then
			bricoles_error="languages.list:$bricoles_number: $(bricoles_quoted "$bricoles_line"): each line is a comment (starting with #) or a language as man names its folder of pages: two or three lowercase ASCII letters, then maybe _ and a country's two capitals."
			return 1
		fi
		case " $bricoles_languages " in *" $bricoles_line "*)
			bricoles_error="languages.list:$bricoles_number: $bricoles_line is listed twice."
			return 1
			;;
		esac
		if [ -z "$bricoles_languages" ] && [ "$bricoles_line" != en ]; then
			bricoles_error="languages.list:$bricoles_number: $bricoles_line comes first, where en must: English's pages are in man/, the others' in man/<language>/."
			return 1
		fi
		bricoles_languages=${bricoles_languages:+$bricoles_languages }$bricoles_line
	done <languages.list
	if [ -z "$bricoles_languages" ]; then
		bricoles_error="languages.list: no language is listed; en must be, first."
		return 1
	fi
}
