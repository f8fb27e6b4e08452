# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# The rules of the English pages (man/), as man/fr.cmake explains each.
set(macros "")
set(hyphenation_mode 12)
set(hyphenation_trap english*hyphenation-mode-trap)
set(compound_hyphen OFF)
set(lone_c end)
set(quotes “ ”)
set(one_sentence_space OFF)
set(placeholder PROGRAM)
# English names the sections as page_sections does.
set(section_names "")
