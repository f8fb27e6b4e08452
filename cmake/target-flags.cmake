# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Loaded by the presets after project(): the hardening that exists only on
# some targets, for the target being built for (a cross build's, not the
# host's). Stack clash protection on x86 and 64-bit Arm; control-flow
# protection, which is -fcf-protection on x86 and -mbranch-protection on Arm.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  string(APPEND CMAKE_CXX_FLAGS " -fstack-clash-protection -fcf-protection")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  string(APPEND CMAKE_CXX_FLAGS " -fstack-clash-protection -mbranch-protection=standard")
endif()
