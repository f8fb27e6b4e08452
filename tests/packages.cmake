# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless the lists of Debian packages written out
# for readers and for the package's tests are packaging/debian/control's
# build dependencies, where CI installs from: README.md's apt line and the
# Depends of the installed suite's test (packaging/debian/tests/control),
# each being those less debhelper-compat (the package build's own), and
# with make and g++, which build-essential gives a package build. Set
# SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)

# The package names of a Debian relation field's text, without versions,
# architectures or profiles.
function(package_names text out)
  string(REGEX REPLACE "<[^>]*>" "" text "${text}")
  string(REGEX REPLACE "\\([^)]*\\)" "" text "${text}")
  string(REGEX MATCHALL "[a-z0-9][a-z0-9.+-]+(:[a-z0-9]+)?" names "${text}")
  list(TRANSFORM names REPLACE ":.*" "")
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A field's text in a control file's paragraph: from "<field>:" to the next
# field or paragraph, its comment lines left out.
function(field file paragraph_start field out)
  file(READ "${SOURCE_DIR}/${file}" content)
  string(REGEX REPLACE "\n#[^\n]*" "" content "\n${content}")
  string(FIND "${content}" "\n${paragraph_start}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file}: no paragraph starting \"${paragraph_start}\"")
  endif()
  string(SUBSTRING "${content}" ${at} -1 content)
  string(FIND "${content}" "\n${field}:" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file}: no ${field} after \"${paragraph_start}\"")
  endif()
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${content}" ${at} -1 content)
  string(REGEX REPLACE "\n([A-Za-z-]+:|\n).*" "" content "${content}")
  string(REPLACE "${field}:" "" content "${content}")
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

field(packaging/debian/control "Source: bricoles" Build-Depends text)
package_names("${text}" wanted)
list(REMOVE_ITEM wanted debhelper-compat)
list(APPEND wanted make g++)
list(SORT wanted)

set(failures "")
function(compare where found)
  foreach(name IN LISTS found)
    if(NOT name IN_LIST wanted)
      list(APPEND failures "${where} installs ${name}, which packaging/debian/control's Build-Depends does not name")
    endif()
  endforeach()
  foreach(name IN LISTS wanted)
    if(NOT name IN_LIST found)
      list(APPEND failures "${where} does not install ${name}, which packaging/debian/control's Build-Depends (or build-essential) has")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

file(STRINGS "${SOURCE_DIR}/README.md" apt_lines REGEX "^apt-get update && apt-get install ")
list(LENGTH apt_lines count)
if(NOT count EQUAL 1)
  list(APPEND failures "README.md: not one line \"apt-get update && apt-get install PACKAGE...\" but ${count}")
else()
  string(REPLACE "apt-get update && apt-get install " "" apt_lines "${apt_lines}")
  package_names("${apt_lines}" found)
  compare("README.md's apt line" "${found}")
endif()

field(packaging/debian/tests/control "Tests: installed-suite" Depends text)
package_names("${text}" found)
compare("packaging/debian/tests/control's installed-suite" "${found}")

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "A list of packages is not the build dependencies CI installs from:\n  ${failures}")
endif()
