# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# bricoles.spec's %files lines for the programs and their pages, each file
# named (Fedora asks for no glob over a shared directory), from
# programs.list and languages.list:
#   cmake -P packaging/rpm-files.cmake              prints them
#   cmake -DUPDATE=ON -P packaging/rpm-files.cmake  writes them into
#                                                    packaging/bricoles.spec
# In bricoles.spec they follow the line rpm_files_marker holds, up to the
# first blank line. Programs.AreNamedEverywhere fails where they differ.
cmake_minimum_required(VERSION 3.25)

set(rpm_files_marker "# The programs and their pages, from cmake -P packaging/rpm-files.cmake:")

# The lines, for the programs and languages ("en" first) given.
function(rpm_files programs languages out)
  set(lines "")
  foreach(program IN LISTS programs)
    list(APPEND lines "%{_bindir}/${program}")
  endforeach()
  foreach(language IN LISTS languages)
    foreach(program IN LISTS programs)
      if(language STREQUAL "en")
        list(APPEND lines "%{_mandir}/man6/${program}.6*")
      else()
        list(APPEND lines "%lang(${language}) %{_mandir}/${language}/man6/${program}.6*")
      endif()
    endforeach()
  endforeach()
  list(JOIN lines "\n" lines)
  set(${out} "${lines}\n" PARENT_SCOPE)
endfunction()

# The lines that follow the marker in the spec's text, and where they start
# and end (-1 for both without a marker).
function(rpm_files_in text out start_out end_out)
  string(FIND "${text}" "\n${rpm_files_marker}\n" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    set(${start_out} -1 PARENT_SCOPE)
    set(${end_out} -1 PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "\n${rpm_files_marker}\n" length)
  math(EXPR start "${start} + ${length}")
  # Up to the blank line, which may be the very next.
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "\n${rest}" "\n\n" end)
  if(end EQUAL -1)
    string(LENGTH "${rest}" end)
  endif()
  string(SUBSTRING "${rest}" 0 ${end} lines)
  math(EXPR end "${start} + ${end}")
  set(${out} "${lines}" PARENT_SCOPE)
  set(${start_out} ${start} PARENT_SCOPE)
  set(${end_out} ${end} PARENT_SCOPE)
endfunction()

# Run as a script (not included): the lists from their files, by the
# build's reader.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
  include("${top}/cmake/programs.cmake")
  bricoles_read_lists("${top}")
  rpm_files("${programs}" "${manual_languages}" lines)
  if(NOT UPDATE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${lines}")
    return()
  endif()
  set(spec "${top}/packaging/bricoles.spec")
  file(READ "${spec}" text)
  rpm_files_in("${text}" old start end)
  if(start EQUAL -1)
    message(FATAL_ERROR "${spec}: no line \"${rpm_files_marker}\" in %files, which the lines follow")
  endif()
  string(SUBSTRING "${text}" 0 ${start} before)
  string(SUBSTRING "${text}" ${end} -1 after)
  file(WRITE "${spec}" "${before}${lines}${after}")
endif()
