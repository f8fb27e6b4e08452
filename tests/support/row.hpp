// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The fixture of every row: one that passes having started no program and
// read no executable checked nothing, and fails saying so. A skip says why
// itself, and fails where BRICOLES_NO_SKIP is set.
#pragma once

#include "child.hpp"
#include "elf.hpp"

#include <gtest/gtest.h>

namespace child {

template <typename Base = testing::Test> class Row : public Base {
protected:
	void SetUp() override { subjects_ = runs_started() + elf::files_read(); }
	void TearDown() override
	{
		if (!testing::Test::IsSkipped() && !testing::Test::HasFailure()
		    && runs_started() + elf::files_read() == subjects_)
			ADD_FAILURE()
			    << "this row started no program and read no executable: it checked nothing";
	}

private:
	int subjects_ = 0;
};

template <typename Param> using RowWithParam = Row<testing::TestWithParam<Param>>;

} // namespace child
