# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless every place that must name the programs
# one by one names each program of programs.list, and the packages' one-line
# summaries are the project's. Set SOURCE_DIR, PROGRAMS (a list), LANGUAGES
# (the pages' languages, "en" first) and DESCRIPTION (project()'s).
cmake_minimum_required(VERSION 3.25)

set(failures "")
# Whether the file's text holds the literal string.
function(expect_in file text what)
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    set(failures ${failures} "${file}: missing" PARENT_SCOPE)
    return()
  endif()
  file(READ "${SOURCE_DIR}/${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    string(STRIP "${text}" text)
    set(failures ${failures} "${file}: no ${what} (${text})" PARENT_SCOPE)
  endif()
endfunction()

# The text of a package description: from its first line to the next
# section or field.
function(expect_in_description file start text)
  file(READ "${SOURCE_DIR}/${file}" content)
  string(FIND "${content}" "${start}" at)
  string(SUBSTRING "${content}" ${at} -1 content)
  string(REGEX REPLACE "\n(%[a-z]|[A-Z][A-Za-z-]*:).*" "" content "${content}")
  string(REGEX MATCH "[^A-Za-z]${text}[^A-Za-z]" found "${content}")
  if(NOT found)
    set(failures ${failures} "${file}: the description does not name ${text}" PARENT_SCOPE)
  endif()
endfunction()

foreach(program IN LISTS PROGRAMS)
  expect_in(packaging/bricoles.spec "%{_bindir}/${program}\n" "program in %files")
  foreach(language IN LISTS LANGUAGES)
    if(language STREQUAL "en")
      set(page "man/${program}.6.in")
      expect_in(packaging/bricoles.spec "%{_mandir}/man6/${program}.6*\n" "page in %files")
    else()
      set(page "man/${language}/${program}.6.in")
      expect_in(packaging/bricoles.spec "%lang(${language}) %{_mandir}/${language}/man6/${program}.6*\n"
        "${language} page in %files")
    endif()
  endforeach()
  expect_in_description(packaging/debian/control "Description:" ${program})
  expect_in_description(packaging/bricoles.spec "%description" ${program})
  expect_in(README.md "- `${program}` " "line saying what it does")
  expect_in(README.md " build/release/bin/${program}" "run of it in the run line")
  expect_in(HACKING.md "| ${program} |" "row in the benchmark's table (bench/startup.sh prints it)")
endforeach()

# The summaries, as each format writes a synopsis: Debian's without a capital.
string(SUBSTRING "${DESCRIPTION}" 0 1 first)
string(SUBSTRING "${DESCRIPTION}" 1 -1 rest)
string(TOLOWER "${first}" first)
expect_in(packaging/debian/control "\nDescription: ${first}${rest}\n" "synopsis that is project()'s DESCRIPTION")
expect_in(packaging/bricoles.spec "\nSummary:        ${DESCRIPTION}\n" "Summary that is project()'s DESCRIPTION")

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "A program is missing where programs.list's are named one by one, or a summary is not the project's:\n  ${failures}")
endif()
