# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's ppc64el: see debian.cmake.
set(debian_arch ppc64el)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
