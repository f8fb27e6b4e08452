# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# A cross build for one of Debian's architectures, named by debian_arch in
# the file that includes this one (cmake/cross/<arch>.cmake), with Debian's
# cross compiler g++-<triplet>. The rest follows from the name, as
# dpkg-architecture (dpkg-dev) gives it.
#
# The tests' libraries are Debian's :<arch> packages, installed beside the
# host's through multiarch (HACKING.md, "Other architectures", says how),
# and the programs and tests run under qemu-user, which loads them with one
# C library and its own loader: the multiarch one (libc6:<arch>) where it is
# installed, else the cross compiler's copy (/usr/<triplet>), never a mix.
# An x86-64 host runs i386 executables itself.
foreach(query IN ITEMS GNU_TYPE GNU_CPU MULTIARCH)
  execute_process(COMMAND dpkg-architecture -a${debian_arch} -qDEB_HOST_${query}
    OUTPUT_VARIABLE ${query} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-architecture (from dpkg-dev) cannot name Debian's ${debian_arch}")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
# clang++ where asked for (-DBRICOLES_CROSS_COMPILER=clang++), aimed at the
# same triplet: it uses that g++'s headers, libraries and start files.
if("${BRICOLES_CROSS_COMPILER}" STREQUAL "clang++")
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_CXX_COMPILER_TARGET ${GNU_TYPE})
elseif("${BRICOLES_CROSS_COMPILER}" STREQUAL "" OR "${BRICOLES_CROSS_COMPILER}" STREQUAL "g++")
  set(CMAKE_CXX_COMPILER ${GNU_TYPE}-g++)
else()
  message(FATAL_ERROR "BRICOLES_CROSS_COMPILER is g++ (the default) or clang++, not ${BRICOLES_CROSS_COMPILER}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRICOLES_CROSS_COMPILER)
set(CMAKE_LIBRARY_ARCHITECTURE ${MULTIARCH})
# pkg-config reads the target's .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${MULTIARCH}/pkgconfig:/usr/share/pkgconfig)

# qemu's name for the processor, where it is not the GNU one.
set(qemu_cpu ${GNU_CPU})
if(GNU_CPU STREQUAL "powerpc64le")
  set(qemu_cpu ppc64le)
elseif(GNU_CPU MATCHES "^i[3-6]86$")
  set(qemu_cpu i386)
endif()
if(EXISTS /usr/lib/${MULTIARCH}/libc.so.6)
  set(root /)
else()
  set(root /usr/${GNU_TYPE})
endif()
# The user-mode emulator, for whoever runs this build's programs outside
# CTest: the dynamically linked one, which faketime can move the clock of.
set(BRICOLES_QEMU qemu-${qemu_cpu} -L ${root} CACHE STRING
  "The qemu-user command (not -static) that runs this target's programs")
if(NOT (qemu_cpu STREQUAL "i386" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"))
  # The static one for the suite, whose preload the environment names: a
  # dynamically linked emulator would try to load it into itself. Cached,
  # for whoever needs to know how the suite runs (CI, say).
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu}-static -L ${root} CACHE STRING
    "The command that runs this target's executables for the suite")
endif()
