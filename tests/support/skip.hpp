// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// How a row that cannot run here ends: skipped, saying why; or, where
// BRICOLES_NO_SKIP is set (everything the rows need is installed, as in
// CI), failed with the same reason.
#pragma once

#include "child.hpp"

#include <gtest/gtest.h>

#include <string>

#define BRICOLES_SKIP(reason)                                                                                \
	do {                                                                                                 \
		std::string const bricoles_reason_ = (reason);                                               \
		if (child::skips_fail())                                                                     \
			GTEST_FAIL() << bricoles_reason_ << " (and BRICOLES_NO_SKIP is set)";                \
		else                                                                                         \
			GTEST_SKIP() << bricoles_reason_;                                                    \
	} while (false)
