# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless the changelog and the pages name the
# build's version and date (YYYY-MM-DD), that date is no later than today,
# every entry of the changelog has a real date, and each page's title is its
# program's name in capitals. Set VERSION, DATE, SOURCE_DIR, and PAGES (a
# list, may be empty) to the configured manual pages.
cmake_minimum_required(VERSION 3.25)

# A function, not a macro: a macro would substitute the regular expression
# into its body and have it parsed a second time, escapes and all.
set(failures "")
function(expect what text regex)
  if(NOT text MATCHES "${regex}")
    set(failures "${failures}\n  ${what}: \"${text}\" is not of ${VERSION} (${DATE})" PARENT_SCOPE)
  endif()
endfunction()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# Fails unless YEAR, MONTH (1 to 12 or Jan to Dec) and DAY make a day of
# the Gregorian calendar.
function(check_date what text year month day)
  if(month IN_LIST months)
    list(FIND months ${month} month)
    math(EXPR month "${month} + 1")
  endif()
  math(EXPR month "${month}")
  math(EXPR day "${day}")
  math(EXPR year "${year}")
  set(lengths 31 28 31 30 31 30 31 31 30 31 30 31)
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  set(leap 0)
  if(by400 EQUAL 0 OR (by4 EQUAL 0 AND NOT by100 EQUAL 0))
    set(leap 1)
  endif()
  if(month LESS 1 OR month GREATER 12)
    set(failures "${failures}\n  ${what}: \"${text}\" has no month ${month}" PARENT_SCOPE)
    return()
  endif()
  math(EXPR index "${month} - 1")
  list(GET lengths ${index} length)
  if(month EQUAL 2)
    math(EXPR length "${length} + ${leap}")
  endif()
  if(day LESS 1 OR day GREATER length)
    list(GET months ${index} name)
    set(failures "${failures}\n  ${what}: \"${text}\": ${name} ${year} has no day ${day}" PARENT_SCOPE)
    return()
  endif()
endfunction()

if(NOT DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "The release date in CMakeLists.txt, \"${DATE}\", is not of the form YYYY-MM-DD.")
endif()
set(year "${CMAKE_MATCH_1}")
set(day "${CMAKE_MATCH_3}")
check_date(CMakeLists.txt "${DATE}" ${year} ${CMAKE_MATCH_2} ${day})
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The release date is no date:${failures}")
endif()
string(REPLACE "." "\\." version "${VERSION}")

# A release is made on its date: one after today is a mistake, and would
# give the pages a date in the future, which mandoc warns of (the
# ManualMandoc rows wait for this one). Today is the clock's, in UTC, not
# SOURCE_DATE_EPOCH's, which a package build sets to the release's own.
unset(ENV{SOURCE_DATE_EPOCH})
string(TIMESTAMP today "%Y-%m-%d" UTC)
if(DATE STRGREATER today)
  string(APPEND failures "\n  the release date ${DATE} in CMakeLists.txt is after today (${today}, UTC): "
    "a release is made on its date, and the pages' dates would be in the future, which mandoc warns of")
endif()

file(STRINGS "${SOURCE_DIR}/changelog" line LIMIT_COUNT 1)
expect("changelog" "${line}" "^bricoles ${version} \\(${DATE}\\)$")
# Each entry's date, the first's as every other's.
file(STRINGS "${SOURCE_DIR}/changelog" lines REGEX "^bricoles ")
foreach(line IN LISTS lines)
  if(line MATCHES "^bricoles [^ ]+ \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    check_date(changelog "${line}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  else()
    set(failures "${failures}\n  changelog: \"${line}\" is not \"bricoles <version> (YYYY-MM-DD)\"")
  endif()
endforeach()

# A page's title is its program's name in capitals, as man-pages(7) has it.
foreach(page IN LISTS PAGES)
  file(STRINGS "${page}" line REGEX "^\\.TH ")
  cmake_path(GET page STEM program)
  string(TOUPPER "${program}" title)
  if(NOT line MATCHES "^\\.TH ${title} ")
    string(REGEX MATCH "^\\.TH +([^ ]*)" found "${line}")
    string(APPEND failures "\n  ${page}: the title after .TH is \"${CMAKE_MATCH_1}\", not ${title}, "
      "the program's name in capitals")
  else()
    expect("${page}" "${line}" "^\\.TH ${title} 6 ${DATE} \"bricoles ${version}\" ")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "The release is named differently, or misdated, or a page is misnamed:${failures}")
endif()
