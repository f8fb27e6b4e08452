// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// What hardening-check will say of a program, known before the release:
// -fstack-protector-strong guards only functions with a local array, so a
// program without one has no stack protector's check, and hardening-check
// answers "Stack protected: no". tests/hardening-check.exceptions must
// then say so for it, and only then. The file describes the packages'
// builds, which are g++'s: another compiler may guard other functions (clang
// puts a canary where a va_list is), so a build by it checks only that each
// program it gives no canary to is excused there.

#include "built.hpp"
#include "child.hpp"
#include "elf.hpp"
#include "row.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string const exceptions = std::string(built::source_dir) + "/tests/hardening-check.exceptions";

// Whether the exceptions file has the program's line (or every program's)
// for the check, for every build (a line is the build, the program, the
// check and the reason, tab-separated): this build is none a packaging
// names, so hardening-judge holds it to the lines for every build alone.
bool excepted(std::string const& program, std::string const& check)
{
	std::ifstream in(exceptions);
	if (!in)
		throw std::runtime_error(exceptions + ": cannot be read");
	std::string line;
	while (std::getline(in, line)) {
		if (line.rfind("*\t", 0) != 0)
			continue;
		std::string const rest = line.substr(2);
		if (rest.rfind(program + "\t" + check + "\t", 0) == 0
		    || rest.rfind("*\t" + check + "\t", 0) == 0)
			return true;
	}
	return false;
}

// Made only where the build's flags ask for the stack protector.
std::vector<child::Program> stack_protected_programs()
{
	if (!built::stack_protected)
		return {};
	return {child::programs().begin(), child::programs().end()};
}

class StackProtector : public child::RowWithParam<child::Program> {};

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StackProtector);
INSTANTIATE_TEST_SUITE_P(, StackProtector, testing::ValuesIn(stack_protected_programs()),
    [](auto const& test) { return std::string(test.param.name); });

TEST_P(StackProtector, ChecksOrTheExceptionsSayWhyNot)
{
	std::string const program = GetParam().name;
	bool const checks = elf::Facts(GetParam().path).imports("__stack_chk_fail");
	bool const on_record = excepted(program, "Stack protected");
	bool const packages_compiler = std::string_view(built::compiler) == "GNU";
	if (!packages_compiler)
		EXPECT_TRUE(checks || on_record)
		    << program << " calls no __stack_chk_fail in this " << built::compiler << " build, and "
		    << exceptions
		    << " (which describes the packages' g++ builds) has no \"Stack protected\" line for it, "
		    << "so hardening-check of this build will answer \"Stack protected: no\": see whether "
		    << "the g++ build's StackProtector row says the same before changing that file";
	else if (!checks)
		EXPECT_TRUE(on_record) << program << " calls no __stack_chk_fail: it has no local array for "
		                       << "-fstack-protector-strong to guard, so hardening-check will answer "
		                       << "\"Stack protected: no\"; add the line \"*<tab>" << program
		                       << "<tab>Stack protected<tab><why>\" to " << exceptions;
	else
		EXPECT_FALSE(on_record)
		    << program << " calls __stack_chk_fail, so hardening-check answers "
		    << "\"Stack protected: yes\": drop its \"Stack protected\" line from " << exceptions;
}

} // namespace
