# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless the places that name the programs one by
# one and cannot read programs.list (README's commands, the hardening
# exceptions) name exactly those of programs.list, and the languages of
# the pages exactly those of languages.list. Each place has a rule for
# what counts as a program's name there, which the failures repeat. Set
# SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)

include("${SOURCE_DIR}/cmake/programs.cmake")
bricoles_read_lists("${SOURCE_DIR}")
set(PROGRAMS ${programs})
set(LANGUAGES ${manual_languages})

set(failures "")
function(read file out)
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    set(failures ${failures} "${file}: missing" PARENT_SCOPE)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(READ "${SOURCE_DIR}/${file}" content)
  # Each line's start is a newline, the first's too; semicolons, which
  # would split CMake's lists, are the unit separator.
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  set(${out} "\n${content}" PARENT_SCOPE)
endfunction()

# The names the regular expression's first group catches in the text.
function(names_in text regex out)
  string(REGEX MATCHALL "${regex}" matches "${text}")
  set(names "")
  foreach(match IN LISTS matches)
    string(REGEX MATCH "${regex}" match "${match}")
    list(APPEND names "${CMAKE_MATCH_1}")
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Both ways: each name found must be listed in WANTED, and where the place
# must name every one (EVERY), each one of WANTED must be found.
function(compare where rule found wanted every what)
  foreach(name IN LISTS found)
    if(NOT name IN_LIST wanted)
      list(APPEND failures "${where}: names ${name}, which ${what} does not have (${rule})")
    endif()
  endforeach()
  if(every)
    foreach(name IN LISTS wanted)
      if(NOT name IN_LIST found)
        list(APPEND failures "${where}: does not name ${name}, which ${what} has (${rule})")
      endif()
    endforeach()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()
macro(compare_programs where rule found every)
  compare("${where}" "${rule}" "${found}" "${PROGRAMS}" ${every} programs.list)
endmacro()

# README.md's command blocks, which CI runs as written: its run line runs
# each program, and whatever else runs one or shows its page names a listed
# one. Its prose is the reader's, and no check's.
read(README.md readme)
string(REGEX MATCHALL "\n```sh\n[^`]*```" commands "${readme}")
string(REGEX MATCH "\ncmake --preset release [^\n]*" run_line "${commands}")
names_in("${run_line}" " build/release/bin/([A-Za-z]+)" found)
compare_programs("README.md's run line" "it runs build/release/bin/<name> for each" "${found}" true)
names_in("${commands}" "/bin/([A-Za-z]+)" found)
compare_programs("README.md's commands" "a program is run as .../bin/<name>" "${found}" false)
names_in("${commands}" "[ /]man/([A-Za-z]+)\\.6" found)
string(REGEX MATCHALL "man (-L [a-z]+ +)?[A-Za-z]+" shown "${commands}")
foreach(match IN LISTS shown)
  string(REGEX REPLACE ".* " "" match "${match}")
  list(APPEND found "${match}")
endforeach()
compare_programs("README.md's commands" "a page is shown as \"man [-L <language>] <name>\" or read as man/<name>.6" "${found}" false)


# The hardening exceptions name programs of the list (or * for all).
read(tests/hardening-check.exceptions exceptions)
names_in("${exceptions}" "\n[^#\n\t][^\n\t]*\t([^\n\t]*)\t" found)
list(REMOVE_ITEM found "*")
compare_programs(tests/hardening-check.exceptions "a line's second field, after the package's, is a program or *"
  "${found}" false)

# The pages: one for each program in each language, no other, in no other
# folder (what they refer to in section 6, the suite's page rows check).
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/man" "${SOURCE_DIR}/man/*")
set(found "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${SOURCE_DIR}/man/${folder}")
    list(APPEND found ${folder})
  endif()
endforeach()
set(other_languages ${LANGUAGES})
list(REMOVE_ITEM other_languages en)
compare(man/ "a language's pages are in man/<language>/, English's in man/" "${found}" "${other_languages}"
  false languages.list)
foreach(language IN LISTS LANGUAGES)
  if(language STREQUAL "en")
    set(dir man)
  else()
    set(dir man/${language})
  endif()
  file(GLOB pages RELATIVE "${SOURCE_DIR}/${dir}" "${SOURCE_DIR}/${dir}/*.6.in")
  list(TRANSFORM pages REPLACE "\\.6\\.in$" "")
  compare_programs(${dir}/ "a program's page is ${dir}/<name>.6.in" "${pages}" false)
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "What names the programs one by one, or the pages' languages, is not what programs.list "
    "and languages.list say:\n  ${failures}")
endif()
