// Test support for the invariant checks (common/invariant.hpp): the message of the check a
// call fails, and the skip of a test of a check in a build that compiles the checks out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/invariant.hpp"

namespace marvex::testing {

// Runs `call` and gives the message of the InvariantError it throws ("" when it throws
// none).
template <class Call>
std::string invariantfault(Call&& call)
{
    try {
        call();
    } catch (const InvariantError& e) {
        return e.what();
    }
    return {};
}

}  // namespace marvex::testing

// The first statement of a test of an invariant check: the release build of the library has
// no checks. (The test code itself is compiled with them on: a check in a header that the
// library inlines everywhere is then still checked in the build that has them.)
#define MARVEX_SKIP_WITHOUT_INVARIANTS()                                                     \
    if (!::marvex::invariantchecksbuilt())                                                   \
    GTEST_SKIP() << "the invariant checks are compiled out of this build (MARVEX_INVARIANTS off)"
