// Expansion of the named state-space node entries into node entries.
#include <gtest/gtest.h>

#include <string>

#include "dynamics/ssexpand.hpp"
#include "records/comptab.hpp"
#include "records/rec_dynamics.hpp"

namespace marvex {
namespace {

// Index 0 of each array is filler because entries count from 1. In compnode the columns are the
// set number, the index into compnam and the node id, so {2, 3, 302} is node 302 in set 2 of the
// third component.
CompTab components()
{
    CompTab c;
    c.ncomp = 3;
    c.compnam = {"", "MIRROR", "BENCH", "MIRROR"};  // the second MIRROR counts
    c.compinst = {0, 1, 1, 1};
    c.nnode = 6;
    c.compnode = {{0, 0, 0}, {1, 1, 100}, {1, 3, 301}, {2, 3, 302}, {1, 3, 303}, {1, 2, 200}, {2, 3, 304}};
    return c;
}

void namedentry(SsNodeList& l, int e, const char* name, int asmset, int ndof)
{
    l.name.set(static_cast<std::size_t>(e), name);
    l.asmset[static_cast<std::size_t>(e)] = asmset;
    l.ndof[static_cast<std::size_t>(e)] = ndof;
    l.dof[static_cast<std::size_t>(e)] = {1, 1, 0, 0, 0, 0};
}

// Node 100 belongs to the first MIRROR (index 1), so it must stay out of the result. The plain
// entry gives 1, MIRROR set 1 gives nodes 301 and 303, NOSUCH gives none and set 2 gives 302 and
// 304, hence n = 5.
TEST(SsExpand, NamedEntriesByComponentAndSetNumber)
{
    SsNodeList list, named;
    list.name.fillblank();
    named.name.fillblank();
    int n = 1;
    list.id[1] = 7;  // an existing plain entry stays first
    namedentry(named, 1, "MIRROR", 1, 2);
    namedentry(named, 2, "NOSUCH", 1, 2);  // adds nothing, says nothing
    namedentry(named, 3, "MIRROR", 2, 2);
    expandnamednodes(list, n, named, 3, components());
    ASSERT_EQ(n, 5);
    EXPECT_EQ(list.id[1], 7);
    EXPECT_EQ(list.id[2], 301);
    EXPECT_EQ(list.id[3], 303);
    EXPECT_EQ(list.asmset[3], 1);
    EXPECT_EQ(list.ndof[3], 2);
    EXPECT_EQ(list.id[4], 302);
    EXPECT_EQ(list.id[5], 304);
    EXPECT_EQ(list.asmset[5], 2);
}

// A single named entry yields 2500 node entries here, so the target list must be extended during
// the expansion. Since row r holds node r, id[2500] == 2500 also shows that order is kept.
TEST(SsExpand, ListsGrowPastTheCardCapacity)
{
    CompTab c;
    c.ncomp = 1;
    c.compnam = {"", "BIG"};
    c.nnode = 2500;
    c.compnode.assign(2501, {1, 1, 0});
    for (int r = 1; r <= 2500; ++r) c.compnode[static_cast<std::size_t>(r)][2] = r;
    SsNodeList list, named;
    list.name.fillblank();
    named.name.fillblank();
    namedentry(named, 1, "BIG", 1, 6);
    int n = 0;
    expandnamednodes(list, n, named, 1, c);
    ASSERT_EQ(n, 2500);
    EXPECT_EQ(list.id[2500], 2500);
    EXPECT_EQ(list.ndof[2500], 6);
}

}  // namespace
}  // namespace marvex
