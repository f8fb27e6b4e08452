# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless every place that names the release gives
# the build's version and date (YYYY-MM-DD). Set VERSION, DATE, SOURCE_DIR,
# and PAGES (a list, may be empty) to the configured manual pages.
cmake_minimum_required(VERSION 3.25)

# A function, not a macro: a macro would substitute the regular expression
# into its body and have it parsed a second time, escapes and all.
set(failures "")
function(expect what text regex)
  if(NOT text MATCHES "${regex}")
    set(failures "${failures}\n  ${what}: \"${text}\" is not of ${VERSION} (${DATE})" PARENT_SCOPE)
  endif()
endfunction()

string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${DATE}")
set(year "${CMAKE_MATCH_1}")
set(day "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month "${CMAKE_MATCH_2} - 1")
list(GET months ${month} month)
string(REPLACE "." "\\." version "${VERSION}")

file(STRINGS "${SOURCE_DIR}/changelog" line LIMIT_COUNT 1)
expect("changelog" "${line}" "^bricoles ${version} \\(${DATE}\\)$")

file(STRINGS "${SOURCE_DIR}/packaging/debian/changelog" lines)
list(GET lines 0 line)
expect("packaging/debian/changelog" "${line}" "^bricoles \\(${version}-[0-9]+\\) ")
list(FILTER lines INCLUDE REGEX "^ -- ")
list(GET lines 0 line)
expect("packaging/debian/changelog" "${line}" ", ${day} ${month} ${year} ")

file(STRINGS "${SOURCE_DIR}/packaging/bricoles.spec" lines REGEX "^(Version:|\\* )")
list(GET lines 0 line)
expect("packaging/bricoles.spec" "${line}" "^Version: +${version}$")
list(GET lines 1 line)
expect("packaging/bricoles.spec" "${line}" "^\\* [A-Z][a-z][a-z] ${month} ${day} ${year} .* - ${version}-[0-9]+$")

foreach(page IN LISTS PAGES)
  file(STRINGS "${page}" line REGEX "^\\.TH ")
  expect("${page}" "${line}" "^\\.TH [A-Z]+ 6 ${DATE} \"bricoles ${version}\" ")
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The release is named differently:${failures}")
endif()
