// The invariant checks: a failed check is a logic error naming the invariant, the file and
// the line; a build without the checks never evaluates the condition.
#include "common/invariant.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../support/invariants.hpp"

namespace marvex {
namespace {

using testing::invariantfault;

TEST(Invariant, AFailureNamesTheInvariantTheFileAndTheLine)
{
    // One captured location feeds both the call and the expected text, so the test still holds
    // when lines of this file move.
    const auto where = std::source_location::current();
    try {
        invariantfailed("slot inside 1..999", where);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        // The catch clause proves that the error is a std::logic_error; the cast proves that it is
        // an InvariantError as well.
        EXPECT_NE(dynamic_cast<const InvariantError*>(&e), nullptr);
        const std::string expected = "invariant failed: slot inside 1..999 (" + std::string(where.file_name()) + ":" +
                                     std::to_string(where.line()) + ")";
        EXPECT_EQ(e.what(), expected);
    }
}

TEST(Invariant, TheConditionIsEvaluatedOnlyWhenTheChecksAreOn)
{
    int evaluated = 0;
    // The comma expression counts the evaluation, then yields false. Its own parentheses keep the
    // macro from reading the comma as one between arguments.
    const std::string text = invariantfault([&] { MARVEX_INVARIANT((++evaluated, false), "never holds"); });
    if (kInvariantChecks) {
        EXPECT_EQ(evaluated, 1);
        // Just the start of the text and the file name are matched, since the folder and the line
        // number may vary.
        EXPECT_NE(text.find("invariant failed: never holds ("), std::string::npos) << text;
        EXPECT_NE(text.find("invariant_test.cpp:"), std::string::npos) << text;
    } else {
        EXPECT_EQ(evaluated, 0);
        EXPECT_EQ(text, "");
    }
}

TEST(Invariant, AConditionThatHoldsPassesSilently)
{
    int evaluated = 0;
    EXPECT_EQ(invariantfault([&] { MARVEX_INVARIANT((++evaluated, true), "always holds"); }), "");
    EXPECT_EQ(evaluated, kInvariantChecks ? 1 : 0);
}

}  // namespace
}  // namespace marvex
