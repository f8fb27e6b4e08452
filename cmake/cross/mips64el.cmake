# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's mips64el: see debian.cmake.
set(debian_arch mips64el)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
