// The found flags of a case reader: one flag per entry and case, kept when the case
// dimension grows; an entry or case outside the flags caught by the invariant checks.
#include "casedata/casefound.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../support/invariants.hpp"

namespace marvex {
namespace {

using testing::invariantfault;

TEST(CaseFound, FlagsAreKeptWhenTheCasesGrow)
{
    CaseFound f;
    createfound(f, 70, 2);
    f.set(70, 2);
    f.set(1, 1);
    growfound(f, 5);
    EXPECT_GE(f.ncase, 5);
    EXPECT_TRUE(f.test(70, 2));
    EXPECT_TRUE(f.test(1, 1));
    EXPECT_FALSE(f.test(70, 1));
    EXPECT_FALSE(f.test(64, 5));
    f.set(64, 5);
    EXPECT_TRUE(f.test(64, 5));
}

TEST(CaseFound, AnEntryOrCaseOutsideTheFlagsIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    CaseFound f;
    createfound(f, 70, 2);
    const CaseFound& view = f;
    struct Case {
        std::int64_t entry;
        int lc;
    } cases[] = {{0, 1}, {71, 1}, {1, 0}, {1, 3}};
    for (const Case& c : cases) {
        EXPECT_NE(invariantfault([&] { f.set(c.entry, c.lc); }).find("found flag inside entries 1..ngt, cases 1..ncase"),
                  std::string::npos)
            << "entry " << c.entry << " case " << c.lc;
        EXPECT_NE(invariantfault([&] { (void)view.test(c.entry, c.lc); }), "")
            << "entry " << c.entry << " case " << c.lc;
    }
}

}  // namespace
}  // namespace marvex
