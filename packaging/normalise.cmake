# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run by cpack on the staged files before it archives them. Whatever the
# umask of the build, directories and programs are 0755 and other files
# 0644. Programs are stripped as Debian strips them: symbols, and the
# .comment and .note sections that name the compilers used.
if(NOT CPACK_BRICOLES_STRIP)
  message(FATAL_ERROR "no strip program was found when the build was configured")
endif()

set(public_directory OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(public_file OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(CHMOD "${CPACK_TEMPORARY_DIRECTORY}" PERMISSIONS ${public_directory})
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
    message(FATAL_ERROR "unexpected symbolic link in the package: ${path}")
  elseif(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS ${public_directory})
  elseif(path MATCHES "/bin/[^/]+$")
    execute_process(
      COMMAND "${CPACK_BRICOLES_STRIP}" --remove-section=.comment --remove-section=.note "${path}"
      COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${path}" PERMISSIONS ${public_directory})
  else()
    file(CHMOD "${path}" PERMISSIONS ${public_file})
  endif()
endforeach()
