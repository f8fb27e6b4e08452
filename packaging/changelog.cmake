# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# The changelog (Debian's format, newest entry first) is where a release is
# named and dated, so that a source tarball without .git knows both.
#
# bricoles_read_changelog(<file> <rpm-changelog-out>) sets, in the caller:
#   changelog_version  the newest entry's version
#   changelog_epoch    its date, in seconds since the Epoch
#   changelog_date     its date as YYYY-MM-DD, in its own time zone
# and writes the whole changelog in RPM's %changelog form to the second file.

# Days from 1970-01-01 to a civil date (proleptic Gregorian, year >= 1).
function(_bricoles_days_from_civil year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

function(bricoles_read_changelog file rpm_out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(date_regex "^([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9][0-9][0-9])$")

  file(READ "${file}" text)
  # Lists split at semicolons, which the entries' first lines hold.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(version "")
  set(epoch "")
  set(entry_version "")
  set(changes "")
  set(rpm "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\) ")
      set(entry_version "${CMAKE_MATCH_1}")
      set(changes "")
    elseif(line MATCHES "^  \\* (.*)$")
      string(APPEND changes "- ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^    (.*)$")
      string(APPEND changes "  ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^ -- (.+ <[^>]+>)  (.*)$")
      set(who "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}")
      if(NOT date MATCHES "${date_regex}")
        message(FATAL_ERROR "${file}: not a date as date -R writes it: ${date}")
      endif()
      set(fields weekday day month_name year hour minute second sign zone)
      foreach(i RANGE 1 9)
        math(EXPR at "${i} - 1")
        list(GET fields ${at} field)
        set(${field} "${CMAKE_MATCH_${i}}")
      endforeach()
      string(SUBSTRING "${zone}" 0 2 zone_hours)
      string(SUBSTRING "${zone}" 2 2 zone_minutes)
      # Without leading zeros, which math() would not read as decimal.
      foreach(field IN ITEMS day year hour minute second zone_hours zone_minutes)
        string(REGEX REPLACE "^0+([0-9])" "\\1" ${field} "${${field}}")
      endforeach()
      if(entry_version STREQUAL "")
        message(FATAL_ERROR "${file}: a trailer line before any entry: ${line}")
      endif()
      if(version STREQUAL "")
        set(version "${entry_version}")
        list(FIND months "${month_name}" month)
        math(EXPR month "${month} + 1")
        _bricoles_days_from_civil(${year} ${month} ${day} days)
        string(REGEX REPLACE "^([0-9])$" "0\\1" month_digits "${month}")
        string(REGEX REPLACE "^([0-9])$" "0\\1" day_digits "${day}")
        set(release_date "${year}-${month_digits}-${day_digits}")
        math(EXPR offset "${zone_hours} * 3600 + ${zone_minutes} * 60")
        math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - ${sign}${offset}")
      endif()
      string(APPEND rpm "* ${weekday} ${month_name} ${day} ${year} ${who} - ${entry_version}-1\n${changes}\n")
      set(entry_version "")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${file}: not a changelog line: ${line}")
    endif()
  endforeach()
  if(version STREQUAL "")
    message(FATAL_ERROR "${file}: no complete entry")
  endif()

  string(REPLACE "<semicolon>" ";" rpm "${rpm}")
  string(STRIP "${rpm}" rpm)
  file(WRITE "${rpm_out}" "${rpm}\n")
  set(changelog_version "${version}" PARENT_SCOPE)
  set(changelog_epoch "${epoch}" PARENT_SCOPE)
  set(changelog_date "${release_date}" PARENT_SCOPE)
endfunction()
