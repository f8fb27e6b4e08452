# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's mipsel: see debian.cmake.
set(debian_arch mipsel)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
