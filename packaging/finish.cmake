# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# Run by cpack once it has made each package, to take out what the build's
# file system, owner and umask put in it.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    # CPack lists the tarball's files in the order the file system gives
    # them, so it is made again from the same staged tree with GNU tar:
    # names sorted, owned by root, dated from SOURCE_DATE_EPOCH, and
    # compressed without a name or time stamp.
    get_filename_component(parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
    get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
    execute_process(
      COMMAND tar --create --format=gnu --sort=name --no-acls --no-selinux --no-xattrs
              "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --owner=root:0 --group=root:0
              --directory "${parent}" "${top}"
      COMMAND gzip -9n
      OUTPUT_FILE "${package}"
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.deb$")
    # The members of the .deb's ar archive keep the modes that the umask gave
    # the files CPack wrote them from; dpkg-deb writes them 0644. Each ar
    # member header is 60 bytes: the mode is 8 bytes at 40, the size 10 at 48.
    file(SIZE "${package}" end)
    file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/ar-mode" "100644  ")
    set(offset 8)
    while(offset LESS end)
      file(READ "${package}" header OFFSET ${offset} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 size)
      string(STRIP "${size}" size)
      math(EXPR mode_at "${offset} + 40")
      execute_process(
        COMMAND dd "of=${package}" bs=1 "seek=${mode_at}" conv=notrunc status=none
        INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/ar-mode"
        COMMAND_ERROR_IS_FATAL ANY)
      math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
    endwhile()
  endif()
endforeach()
