// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// Preloaded into the programs under test (LD_PRELOAD) to pin the clock, to
// count or script the draws of the C runtime's generator and to count its
// seedings. It only calls C
// functions, so it drags no C++ runtime into the programs it is loaded into.

#include "fake_time_rand.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int max_script = 256;

// Plain statics, set on first use: a guarded local static would need the
// C++ runtime.
int draws_made = 0;
int seedings = 0;
unsigned int first_seed = 0;
bool parsed = false;
bool scripted = false;
int script[max_script];
int script_length = 0;
int (*real_rand)() = nullptr;
void (*real_srand)(unsigned int) = nullptr;

// Opened only at exit: a file opened before main, while the test has closed
// descriptor 1, would become the program's standard output.
void write_count()
{
	char const* const path = std::getenv(fake::count_env);
	if (path == nullptr)
		return;
	int const fd = open(path, fake::count_open_flags | O_CLOEXEC);
	if (fd < 0)
		return;
	char text[48];
	int const length = std::snprintf(text, sizeof text, "%d %d %u\n", draws_made, seedings, first_seed);
	if (length > 0)
		(void)!write(fd, text, static_cast<size_t>(length));
	close(fd);
}

// Before main, as stdbuf's own library does: the stream is not used yet.
__attribute__((constructor)) void at_start()
{
	if (std::getenv(fake::line_buffered_env) != nullptr)
		std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

__attribute__((destructor)) void at_exit()
{
	write_count();
}

// The clock as a program reads it: pinned, or the real one, in seconds.
// The real one is read through clock_gettime, 64 bits wide like time_t here,
// and not through a 32-bit time() that fails past 2038.
long long now()
{
	if (char const* const pinned = std::getenv(fake::clock_env))
		return std::strtoll(pinned, nullptr, 10);
	struct timespec real = {};
	clock_gettime(CLOCK_REALTIME, &real);
	return real.tv_sec;
}

} // namespace

// The build asks for a 64-bit time_t on every target. Where glibc's own is
// 32 bits, its header then names this definition __time64, which is what
// the programs import there; elsewhere it is time() itself.
static_assert(sizeof(time_t) == 8, "time_t is 64 bits wide");

extern "C" time_t time(time_t* result) noexcept
{
	time_t const seconds = static_cast<time_t>(now());
	if (result != nullptr)
		*result = seconds;
	return seconds;
}

#if __TIMESIZE == 32
// The 32-bit time() of a program built without a 64-bit time_t: like
// glibc's, it fails once the second no longer fits.
extern "C" std::int32_t time32(std::int32_t* result) noexcept __asm__("time");
extern "C" std::int32_t time32(std::int32_t* result) noexcept
{
	long long const seconds = now();
	if (seconds < INT32_MIN || seconds > INT32_MAX) {
		errno = EOVERFLOW;
		return -1;
	}
	if (result != nullptr)
		*result = static_cast<std::int32_t>(seconds);
	return static_cast<std::int32_t>(seconds);
}
#endif

// Counted, and the first seed kept, whether the draws are scripted or not:
// a second seeding changes no scripted draw, but is a fault all the same.
extern "C" void srand(unsigned int seed) noexcept
{
	if (seedings++ == 0)
		first_seed = seed;
	if (real_srand == nullptr)
		real_srand = reinterpret_cast<void (*)(unsigned int)>(dlsym(RTLD_NEXT, "srand"));
	real_srand(seed);
}

extern "C" int rand() noexcept
{
	if (!parsed) {
		parsed = true;
		if (char const* text = std::getenv(fake::draws_env)) {
			scripted = true;
			while (*text != '\0' && script_length < max_script) {
				char* end;
				long const value = std::strtol(text, &end, 10);
				if (end == text)
					break;
				script[script_length++] = static_cast<int>(value);
				text = *end == ',' ? end + 1 : end;
			}
		}
	}

	if (!scripted) {
		if (real_rand == nullptr)
			real_rand = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "rand"));
		draws_made++;
		return real_rand();
	}
	if (draws_made == script_length) {
		write_count();
		_exit(fake::script_exhausted);
	}
	return script[draws_made++];
}
