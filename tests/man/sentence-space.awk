# SPDX-FileCopyrightText: 2026 The bricoles authors
# SPDX-License-Identifier: MIT
# Where the language sets one space after a sentence (one_sentence_space,
# as groff does with fr.tmac): mandoc, which has no .ss, sets two where a
# sentence ends a source line unless \& follows its stop. In a rendering
# too wide to be justified, any two blanks after a stop, or after the
# language's closing quotation mark (quotes), are such a sentence space;
# tags with their body (" 0   Le rapport") and title lines aside.
BEGIN { stop = "" }
stop == "" {
	if (one_sentence_space == "" || quotes == "") {
		print "sentence-space.awk: no rule one_sentence_space or quotes (man/<language>.cmake)"
		bad = 2
		exit
	}
	split(quotes, marks, " ")
	stop = "([.!?)]|" marks[2] ")  +[^ ]"
}
one_sentence_space && $0 ~ stop && !/^ *[0-9] {2,}[^ ]+/ && !/\([0-9]\) *$/ {
	if (!bad) print "mandoc sets two spaces after a sentence (end its line with \\& after the stop):"
	print
	bad = 1
}
END { exit bad }
