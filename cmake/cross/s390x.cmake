# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's s390x: see debian.cmake.
set(debian_arch s390x)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
