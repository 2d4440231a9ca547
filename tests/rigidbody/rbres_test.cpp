// The rigid-body motion sets: one motion per slot and case, a slot or case outside the set
// caught by the invariant checks.
#include "rigidbody/rbres.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../support/invariants.hpp"

namespace marvex {
namespace {

using testing::invariantfault;

TEST(RbSet, EachSlotAndCaseHasItsOwnMotion)
{
    RbSet set;
    set.create(3, 2);
    set.at(1, 2)[0] = 12.0;
    set.at(2, 1)[5] = 21.0;
    const RbSet& view = set;
    EXPECT_EQ(view.at(1, 2)[0], 12.0);
    EXPECT_EQ(view.at(2, 1)[5], 21.0);
    EXPECT_EQ(view.at(1, 1)[0], 0.0);
    EXPECT_EQ(view.at(3, 2)[0], 0.0);
}

TEST(RbSet, ASlotOrCaseOutsideTheSetIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    RbSet set;
    set.create(3, 2);
    const RbSet& view = set;
    struct Case {
        int slot;
        std::int64_t lc;
    } cases[] = {{0, 1}, {4, 1}, {1, 0}, {1, 3}, {3, 3}};
    for (const Case& c : cases) {
        // Case 3 of slot 1 would be case 1 of slot 2 without the check.
        EXPECT_NE(invariantfault([&] { set.at(c.slot, c.lc)[0] = 1.0; })
                      .find("rigid-body motion inside slots 1..nslot, cases 1..ncase"),
                  std::string::npos)
            << "slot " << c.slot << " case " << c.lc;
        EXPECT_NE(invariantfault([&] { (void)view.at(c.slot, c.lc); }), "") << "slot " << c.slot << " case " << c.lc;
    }
}

}  // namespace
}  // namespace marvex
