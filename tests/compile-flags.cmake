# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run with cmake -P: fails unless every compile of every program, as CMake
# recorded it (compile_commands.json), asks for the hardening the presets
# promise (HACKING's table of flags), each flag the last word of its kind
# there, so that no later one undoes it. hardening-check cannot tell stack
# clash or control-flow protection from the executables (no probe where no
# frame is large; no property note where the start files have none), so
# the compiles are read for every flag. The target's flags are written here
# as HACKING promises them, and must be those cmake/hardening.cmake chose
# for the target, both ways; the compiler may refuse one (clang has no
# stack clash protection for 32-bit Arm), and then it is not asked for.
# Set COMMANDS (compile_commands.json), PROGRAMS (a list), PROCESSOR
# (CMAKE_SYSTEM_PROCESSOR), CHOSEN and TAKEN (hardening.cmake's lists for
# the target: those it chose, and those the compiler takes).
cmake_minimum_required(VERSION 3.25)

# Each promise: the flag, a regular expression for every word of its kind,
# and one for the words that keep it, a blank between.
set(promises
  "-fstack-protector-strong ^-f(no-)?stack-protector(-.*)?$ ^-fstack-protector-(strong|all)$"
  "-D_FORTIFY_SOURCE=2 ^-[DU]_FORTIFY_SOURCE(=.*)?$ ^-D_FORTIFY_SOURCE=[23]$")
if(PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  set(target -fstack-clash-protection -fcf-protection)
elseif(PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(target -fstack-clash-protection -mbranch-protection=standard)
elseif(PROCESSOR MATCHES "^(arm|powerpc64|ppc64|s390x|mips)")
  set(target -fstack-clash-protection)
else()
  set(target "")
endif()
set(kind_-fstack-clash-protection "^-f(no-)?stack-clash-protection$ ^-fstack-clash-protection$")
set(kind_-fcf-protection "^-f(no-)?cf-protection(=.*)?$ ^-fcf-protection(=full)?$")
set(kind_-mbranch-protection=standard "^-mbranch-protection= ^-mbranch-protection=standard$")

set(failures "")
set(chosen ${CHOSEN})
list(SORT chosen)
set(promised ${target})
list(SORT promised)
if(NOT chosen STREQUAL promised)
  list(APPEND failures "cmake/hardening.cmake chooses \"${CHOSEN}\" for ${PROCESSOR}, where HACKING promises \"${target}\" (tests/compile-flags.cmake)")
endif()
foreach(flag IN LISTS target)
  if(flag IN_LIST CHOSEN AND NOT flag IN_LIST TAKEN)
    message(STATUS "${flag}: the compiler does not take it for ${PROCESSOR}, so it is not asked for")
  else()
    list(APPEND promises "${flag} ${kind_${flag}}")
  endif()
endforeach()

if(NOT EXISTS "${COMMANDS}")
  message(FATAL_ERROR "${COMMANDS} does not exist: the presets set CMAKE_EXPORT_COMPILE_COMMANDS, for this check")
endif()
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
foreach(program IN LISTS PROGRAMS)
  set(compiles 0)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      # The object made, after -o (CMake 3.25 records no "output").
      string(JSON command GET "${json}" ${index} command)
      separate_arguments(words UNIX_COMMAND "${command}")
      list(FIND words -o at)
      set(output "")
      if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET words ${at} output)
      endif()
      if(NOT output MATCHES "CMakeFiles/${program}\\.dir/")
        continue()
      endif()
      math(EXPR compiles "${compiles} + 1")
      foreach(promise IN LISTS promises)
        string(REPLACE " " ";" promise "${promise}")
        list(GET promise 0 flag)
        list(GET promise 1 kind)
        list(GET promise 2 keeps)
        set(final "")
        foreach(word IN LISTS words)
          if(word MATCHES "${kind}")
            set(final "${word}")
          endif()
        endforeach()
        if(NOT final MATCHES "${keeps}")
          if(final STREQUAL "")
            set(final "nothing of its kind")
          endif()
          list(APPEND failures "${program}: ${output} is compiled without ${flag} (the last word of its kind is ${final}), which the presets promise: ${command}")
        endif()
      endforeach()
    endforeach()
  endif()
  if(compiles EQUAL 0)
    list(APPEND failures "${program}: no compile of it in ${COMMANDS}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
set(said "")
foreach(promise IN LISTS promises)
  string(REGEX REPLACE " .*" "" flag "${promise}")
  list(APPEND said "${flag}")
endforeach()
list(JOIN said " " said)
list(JOIN PROGRAMS ", " programs)
message(STATUS "Every compile of ${programs} asks for ${said}")
