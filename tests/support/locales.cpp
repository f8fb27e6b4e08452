// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The locales a row runs a program in (child.hpp's in_locale and
// as_french_user): the system's, or else those compiled for the suite.

#include "child.hpp"

#include "built.hpp"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

// Whether the suite is built with AddressSanitizer, and so LeakSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define BRICOLES_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRICOLES_LSAN 1
#endif
#endif
#ifdef BRICOLES_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace child {

namespace {

// While one lives, LeakSanitizer (where the suite is built with it) ignores
// what is allocated.
struct LeakCheckOff {
#ifdef BRICOLES_LSAN
	LeakCheckOff()
	{
		__lsan_disable();
	}
	~LeakCheckOff()
	{
		__lsan_enable();
	}
#endif
};

// The runner's value of a variable, taken away while one lives.
class Unset {
public:
	explicit Unset(char const* name)
	    : name_(name)
	{
		if (char const* const value = std::getenv(name))
			saved_ = value;
		unsetenv(name);
	}
	~Unset()
	{
		if (saved_)
			setenv(name_, saved_->c_str(), 1);
	}
	Unset(Unset const&) = delete;
	Unset& operator=(Unset const&) = delete;

private:
	char const* name_;
	std::optional<std::string> saved_;
};

// The locale, from the system or else from those compiled for the suite,
// which glibc finds where LOCPATH says; null where neither has it. Sets
// suite_own to where it came from.
locale_t open_locale(std::string const& name, bool& suite_own)
{
	suite_own = false;
	if (locale_t const system = newlocale(LC_ALL_MASK, name.c_str(), nullptr))
		return system;
	suite_own = true;
	Unset const previous("LOCPATH");
	setenv("LOCPATH", built::locales, 1);
	// glibc never frees what it allocates to split LOCPATH, which
	// LeakSanitizer would report against the suite.
	[[maybe_unused]] LeakCheckOff const leaks_glibc_keeps;
	locale_t const own = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
	int const error = errno;
	unsetenv("LOCPATH");
	errno = error;
	return own;
}

std::string no_locale_because(std::string const& name)
{
	std::ifstream why(std::string(built::locales) + "/" + name + ".why");
	std::string reason;
	std::getline(why, reason);
	return "no " + name
	    + " locale can be had: " + (reason.empty() ? std::string(std::strerror(errno)) : reason);
}

void add_locale(std::string const& name, bool suite_own, std::vector<std::string>& env)
{
	if (suite_own)
		env.push_back(std::string("LOCPATH=") + built::locales);
	for (char const* variable : {"LANG=", "LC_ALL="})
		env.push_back(variable + name);
}

} // namespace

std::string in_locale(std::string const& name, std::vector<std::string>& env)
{
	bool suite_own;
	locale_t const locale = open_locale(name, suite_own);
	if (locale == nullptr)
		return no_locale_because(name);
	freelocale(locale);
	add_locale(name, suite_own, env);
	return "";
}

std::string as_french_user(std::vector<std::string>& env)
{
	std::string const name = "fr_FR.UTF-8";
	bool suite_own;
	locale_t const french = open_locale(name, suite_own);
	if (french == nullptr)
		return no_locale_because(name);
	std::string message;
	{
		// gettext lets LANGUAGE choose the messages' language over the
		// locale: the runner's own (en_US:en, say) must not answer for
		// the French user, who is given LANGUAGE=fr.
		Unset const runners("LANGUAGE");
		message = strerror_l(ENOSPC, french);
	}
	freelocale(french);
	if (message == "No space left on device") {
		// Where glibc looks for its messages, as it is built.
		char const catalogue[] = "/usr/share/locale/fr/LC_MESSAGES/libc.mo";
		if (access(catalogue, R_OK) != 0)
			return std::string("the C library's French messages are not installed: ") + catalogue
			    + ": " + std::strerror(errno) + " (Debian's libc-l10n has them)";
		return std::string("the C library's messages do not show in French here, although ")
		    + catalogue + " is installed";
	}
	add_locale(name, suite_own, env);
	env.emplace_back("LANGUAGE=fr");
	return "";
}

} // namespace child
