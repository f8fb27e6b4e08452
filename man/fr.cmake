# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT

# The rules of the French pages (man/fr/): what configure puts into their
# preamble, and what the pages' checks hold them to. A new language copies
# this file to man/<language>.cmake and sets each rule for itself.

# The groff macro file the language loads (its hyphenation patterns and
# sentence spacing), or "" where groff's defaults are the language's.
set(macros fr.tmac)
# groff's hyphenation mode (.nr HY): 8 keeps three letters at least before
# a break, 4 three after; 12 does both.
set(hyphenation_mode 12)
# The register in which groff 1.24 keeps the language's mode, which it sets
# again at each paragraph: "<language>*hyphenation-mode-trap", named by the
# macro file (english where there is none).
set(hyphenation_trap french*hyphenation-mode-trap)
# Whether a word holding a hyphen may be cut only there ("pseudo-aléatoire").
set(compound_hyphen ON)
# The side of its noun the "C" of "the C library" stands on: the lone C must
# never be left at that end of a line ("start" for "bibliothèque C", "end"
# for "C library").
set(lone_c start)
# The quotation marks, opening then closing: no blank stretches inside them.
set(quotes « »)
# Whether a sentence ends with one space (as groff sets it with the macro
# file) rather than two: mandoc, which has no .ss, must set one too.
set(one_sentence_space ON)
# The word the skeleton (man/fr/skeleton.6) has where a program's name goes.
set(placeholder PROGRAMME)
# Each section of a program's page, "<English name>=<name here>", for every
# section tests/pages_test.cpp's page_sections has.
set(section_names
  "NAME=NOM" "SYNOPSIS=SYNOPSIS" "DESCRIPTION=DESCRIPTION" "OPTIONS=OPTIONS"
  "EXIT STATUS=CODE DE RETOUR" "ENVIRONMENT=ENVIRONNEMENT" "FILES=FICHIERS" "NOTES=NOTES"
  "CAVEATS=AVERTISSEMENTS" "BUGS=BOGUES" "EXAMPLES=EXEMPLES" "SEE ALSO=VOIR AUSSI")
