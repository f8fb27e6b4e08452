# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Loaded by the presets after project(): the hardening that depends on the
# builder's flags or on the target (a cross build's, not the host's).

# Fortified calls, at the level a distribution gives, unless the builder's
# own flags choose one (or none): theirs win, and a second definition would
# only warn.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2")
endif()

# Stack clash protection where GCC probes the stack for it: x86, Arm,
# POWER, s390x and MIPS (on riscv64, GCC 12 accepts the flag but emits no
# probe). Control-flow protection where the target has it: -fcf-protection
# on x86, -mbranch-protection on 64-bit Arm; 32-bit Arm, POWER, s390x,
# riscv64 and MIPS have none that GCC offers for Linux.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  set(target_flags -fstack-clash-protection -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(target_flags -fstack-clash-protection -mbranch-protection=standard)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm|powerpc64|ppc64|s390x|mips)")
  set(target_flags -fstack-clash-protection)
else()
  set(target_flags "")
endif()
# Each only where the compiler takes it for this target (clang, say, has no
# stack clash protection for 32-bit Arm).
# A flag it ignores with a warning counts as not taken.
include(CheckCXXCompilerFlag)
set(CMAKE_REQUIRED_FLAGS -Werror)
set(taken "")
foreach(flag IN LISTS target_flags)
  string(MAKE_C_IDENTIFIER "bricoles_takes${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    list(APPEND taken ${flag})
  endif()
endforeach()
# For the suite, which checks every compile asks for them.
set(BRICOLES_TARGET_HARDENING_CHOSEN ${target_flags})
set(BRICOLES_TARGET_HARDENING_TAKEN ${taken})
list(JOIN taken " " taken)
unset(CMAKE_REQUIRED_FLAGS)
string(PREPEND CMAKE_CXX_FLAGS "${taken} ")
