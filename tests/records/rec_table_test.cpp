// The fixed-capacity tables of the run records: entries 0..N are held, an index beyond
// the table's storage is caught by the invariant checks.
#include "records/rec_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../support/invariants.hpp"

namespace marvex {
namespace {

using testing::invariantfault;

// The second template argument is the highest legal index, not the count: FixedTab<int, 5> takes 0
// to 5, six entries, so tab[5] is its last entry.
TEST(FixedTab, FirstAndLastSlotsHoldTheirValues)
{
    FixedTab<int, 5> tab;
    tab[0] = 1;
    tab[1] = 10;
    tab[5] = 50;
    // Reads through the const reference go to the const operator[]. Entry 3 is never written and
    // must read 0, so a new table has to start zeroed.
    const FixedTab<int, 5>& view = tab;
    EXPECT_EQ(view[0], 1);
    EXPECT_EQ(view[1], 10);
    EXPECT_EQ(view[5], 50);
    EXPECT_EQ(view[3], 0);
}

TEST(FixedTab, AnIndexBeyondTheTableIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    FixedTab<int, 5> tab;
    const FixedTab<int, 5>& view = tab;
    // 6 is the first index past the end; -1 as size_t is the largest value there is, which is what
    // a negative index turns into.
    for (std::size_t i : {std::size_t{6}, static_cast<std::size_t>(-1)}) {
        const std::string text = invariantfault([&] { tab[i] = 1; });
        // The searched text stops at the colon after the path, so the check may move to another
        // line of the header.
        EXPECT_NE(text.find("invariant failed: table index inside the table (src/records/rec_table.hpp:"),
                  std::string::npos)
            << "index " << i << ": " << text;
        EXPECT_NE(invariantfault([&] { (void)view[i]; }), "") << "index " << i;
    }
}

TEST(TextTab, AnIndexBeyondTheTableIsCaught)
{
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    TextTab<3, 4> tab;
    tab.fillblank();
    tab.set(3, "ab");
    EXPECT_EQ(tab[3], "ab  ");
    // With 3 as the last index, 4 is the first one out.
    for (std::size_t i : {std::size_t{4}, std::size_t{100}}) {
        EXPECT_NE(invariantfault([&] { (void)tab[i]; }).find("text table index inside the table"), std::string::npos)
            << "index " << i;
        EXPECT_NE(invariantfault([&] { tab.set(i, "x"); }).find("text table index inside the table"),
                  std::string::npos)
            << "index " << i;
    }
}

}  // namespace
}  // namespace marvex
