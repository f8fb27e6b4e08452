# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's i386: see debian.cmake.
set(debian_arch i386)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
