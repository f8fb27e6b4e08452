# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# The one reader of programs.list and languages.list: included by the build
# and by scripts run with cmake -P, and run itself for the shell's callers,
#   cmake -P cmake/programs.cmake
# which prints the programs on one line and the languages ("en" first) on
# the next, one blank between words, or fails naming the file, the line and
# what it allows. Each list is read line by line for that message.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The lines of FILE (below TOP), semicolons and all, as a list of
# "<number>:<line>" for those that are no comment.
function(bricoles_list_lines top file out)
  # file(READ) drops carriage returns, which the shell would keep.
  file(READ "${top}/${file}" hex HEX)
  if(hex MATCHES "^(..)*0d")
    message(FATAL_ERROR "${file}: a line ends in a carriage return: lines end in a line feed alone.")
  endif()
  file(READ "${top}/${file}" text)
  if(text STREQUAL "\n")
    set(${out} "1:" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(numbered "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^#")
      string(REPLACE ";" "\\;" line "${line}")
      list(APPEND numbered "${number}:${line}")
    endif()
  endforeach()
  set(${out} "${numbered}" PARENT_SCOPE)
endfunction()

# How a line is named in a message: quoted, or "a blank line".
function(bricoles_quoted line out)
  if(line STREQUAL "")
    set(${out} "a blank line" PARENT_SCOPE)
  else()
    set(${out} "\"${line}\"" PARENT_SCOPE)
  endif()
endfunction()

# Reads both lists of the source tree TOP, or stops with a message naming
# the file, the line and what it allows. Sets, in the caller's scope:
#   programs             the programs' names, in the list's order
#   folder_of_<name>     the folder of each one's source, <folder>/<name>.cpp
#   manual_languages     the pages' languages, "en" (pages in man/) first,
#                        each other in man/<language>/
function(bricoles_read_lists top)
  bricoles_list_lines("${top}" programs.list lines)
  set(programs "")
  foreach(numbered IN LISTS lines)
    string(REGEX MATCH "^([0-9]+):(.*)$" numbered "${numbered}")
    set(number "${CMAKE_MATCH_1}")
    set(line "${CMAKE_MATCH_2}")
    if(NOT line MATCHES "^([a-z-]+) ([A-Za-z]+)$")
      bricoles_quoted("${line}" line)
      message(FATAL_ERROR "programs.list:${number}: ${line}: each line is a comment (starting with #) "
        "or \"<folder> <name>\", one blank between, the folder of lowercase ASCII letters and hyphens, "
        "the name of ASCII letters.")
    endif()
    if(CMAKE_MATCH_2 IN_LIST programs)
      message(FATAL_ERROR "programs.list:${number}: ${CMAKE_MATCH_2} is listed twice.")
    endif()
    if(NOT EXISTS "${top}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.cpp")
      message(FATAL_ERROR "programs.list: ${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.cpp, the source of ${CMAKE_MATCH_2}, does not exist.")
    endif()
    list(APPEND programs ${CMAKE_MATCH_2})
    set(folder_of_${CMAKE_MATCH_2} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endforeach()
  if(programs STREQUAL "")
    message(FATAL_ERROR "programs.list: no program is listed.")
  endif()

  bricoles_list_lines("${top}" languages.list lines)
  set(languages "")
  foreach(numbered IN LISTS lines)
    string(REGEX MATCH "^([0-9]+):(.*)$" numbered "${numbered}")
    set(number "${CMAKE_MATCH_1}")
    set(line "${CMAKE_MATCH_2}")
    if(NOT line MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z])?$")
      bricoles_quoted("${line}" line)
      message(FATAL_ERROR "languages.list:${number}: ${line}: each line is a comment (starting with #) "
        "or a language as man names its folder of pages: two or three lowercase ASCII letters, "
        "then maybe _ and a country's two capitals.")
    endif()
    if(line IN_LIST languages)
      message(FATAL_ERROR "languages.list:${number}: ${line} is listed twice.")
    endif()
    if(languages STREQUAL "" AND NOT line STREQUAL "en")
      message(FATAL_ERROR "languages.list:${number}: ${line} comes first, where en must: English's pages are in man/, "
        "the others' in man/<language>/.")
    endif()
    list(APPEND languages ${line})
  endforeach()
  if(languages STREQUAL "")
    message(FATAL_ERROR "languages.list: no language is listed; en must be, first.")
  endif()

  set(programs "${programs}" PARENT_SCOPE)
  set(manual_languages "${languages}" PARENT_SCOPE)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${top}/programs.list" "${top}/languages.list")
  endif()
endfunction()

# Run as a script of its own: the lists of the tree it is in, for the shell.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH top)
  bricoles_read_lists("${top}")
  list(JOIN programs " " programs)
  list(JOIN manual_languages " " manual_languages)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${programs}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${manual_languages}")
endif()
