// Invariants stated in the code: the conditions a maintainer relies on that no input can
// break (an index inside its table, a kind that has a row), checked where they are relied
// on in the checked builds and compiled out of the release build.
//
//   MARVEX_INVARIANT(i <= N, "table index inside 0..N");
//
// The checks are on when the build defines MARVEX_INVARIANTS (the CMake option of that
// name: on by default for the Debug build, which the sanitizer build is, off for the
// release build). When they are off the condition is compiled (it must stay valid code)
// but never evaluated, so a check in an inner loop costs the release build nothing.
//
// A failed check throws InvariantError, a std::logic_error naming the invariant and the
// file and line of the check: a fault of the code, never of the deck. The run's catch-all
// turns it into " **Error: run stopped: <reason>" and exit status 1, like every other
// internal fault; library code never aborts. A condition that input can reach is not an
// invariant: it is a stop with a message (run/stop.hpp).
#pragma once

#include <source_location>
#include <stdexcept>
#include <string_view>

namespace marvex {

#ifdef MARVEX_INVARIANTS
inline constexpr bool kInvariantChecks = true;
#else
inline constexpr bool kInvariantChecks = false;
#endif

// Whether the library was built with its checks on: code compiled with another setting (the
// tests of the checks, compiled once for the release and the checked build) asks it here.
bool invariantchecksbuilt();

// A failed invariant check: "invariant failed: <what> (<file>:<line>)".
struct InvariantError : std::logic_error {
    using std::logic_error::logic_error;
};

// Throws the InvariantError of a failed check at `where`; the file is named from its
// src/ folder on.
[[noreturn]] void invariantfailed(std::string_view what, std::source_location where = std::source_location::current());

}  // namespace marvex

// A macro rather than a function, so that the condition is not evaluated in the release
// build and the location is that of the check.
#define MARVEX_INVARIANT(condition, what)                                                 \
    do {                                                                                  \
        if constexpr (::marvex::kInvariantChecks) {                                       \
            if (!(condition)) [[unlikely]]                                                \
                ::marvex::invariantfailed((what), std::source_location::current());       \
        }                                                                                 \
    } while (false)
