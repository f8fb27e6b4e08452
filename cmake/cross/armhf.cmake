# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Cross build for Debian's armhf: see debian.cmake.
set(debian_arch armhf)
include("${CMAKE_CURRENT_LIST_DIR}/debian.cmake")
