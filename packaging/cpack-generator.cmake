# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Read by cpack for each kind of package it makes.

# Every archive is stamped with the release's date from the changelog,
# unless whoever builds it chose another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_BRICOLES_RELEASE_EPOCH}")
endif()

# rpmbuild cannot work in a directory whose path holds a blank, and CPack
# refuses one; such a build stages its RPM in a directory of its own under
# TMPDIR (emptied first, and left as _CPack_Packages is), and CPack puts the
# package where the others are.
if(CPACK_GENERATOR STREQUAL "RPM" AND CPACK_BRICOLES_BINARY_DIR MATCHES " ")
  set(temporary "$ENV{TMPDIR}")
  if(temporary STREQUAL "" OR temporary MATCHES " ")
    set(temporary /tmp)
  endif()
  string(MD5 tree "${CPACK_BRICOLES_BINARY_DIR}")
  set(CPACK_OUTPUT_FILE_PREFIX "${CPACK_BRICOLES_BINARY_DIR}")
  set(CPACK_PACKAGE_DIRECTORY "${temporary}/bricoles-rpm-${tree}")
  file(REMOVE_RECURSE "${CPACK_PACKAGE_DIRECTORY}")
endif()

# The RPM keeps its changelog in its header and its licence under
# /usr/share/licenses; the .deb and the tarball carry /usr/share/doc.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(components programs rpm_licence)
else()
  set(components programs doc)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component IN LISTS components)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_BRICOLES_BINARY_DIR}" "${CPACK_PACKAGE_NAME}" "${component}" "/")
endforeach()
