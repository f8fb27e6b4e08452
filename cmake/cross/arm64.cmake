# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's arm64: see debian.cmake.
set(debian_arch arm64)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
