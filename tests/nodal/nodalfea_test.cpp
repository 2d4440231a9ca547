// ABAQUS nodal results through a recording stand-in of the FE-interface layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "nodal/feanodout.hpp"
#include "nodalfixture.hpp"
#include "records/cordtab.hpp"
#include "rigidbody/diffopd.hpp"

namespace marvex {
namespace {

using testing::NodalFix;

// Holds copies of the ranges a results call passes, since the tests look at them after feanodout
// has returned and the caller's buffers may be gone. Read the vectors here, and take just the
// scalar fields from `call`.
struct RecordedResults {
    NodResultsCall call;
    std::vector<double> values;
    std::vector<int> subcase, step, counts, ids;
    std::vector<char> names, labels, descs;
};

struct Recorder {
    std::vector<RecordedResults> results;
    std::vector<CordSysCall> cords;
    std::vector<int> statuses;

    // The callbacks capture `this`, so the recorder must stay alive and in place as long as the
    // layer is used.
    NodalFeaLayer layer()
    {
        NodalFeaLayer l;
        l.nodresults = [this](const NodResultsCall& c) {
            RecordedResults r;
            r.call = c;
            r.values.assign(c.values.begin(), c.values.end());
            r.subcase.assign(c.subcase.begin(), c.subcase.end());
            r.step.assign(c.step.begin(), c.step.end());
            r.counts.assign(c.namecounts.begin(), c.namecounts.end());
            r.ids.assign(c.gridids.begin(), c.gridids.end());
            r.names.assign(c.names.begin(), c.names.end());
            r.labels.assign(c.labels.begin(), c.labels.end());
            r.descs.assign(c.descs.begin(), c.descs.end());
            results.push_back(r);
            // The results call returns 1 and the coordinate system call 0, so the recorded
            // statuses tell which call each one came from.
            return 1;
        };
        l.cordsys = [this](const CordSysCall& c) {
            cords.push_back(c);
            return 0;
        };
        l.status = [this](int s) { statuses.push_back(s); };
        return l;
    }
};

// Buffers hold fixed-length records, with record `at` starting at at * len. strnlen stops at the
// record's end, so a text without a NUL does not run into the next record.
std::string cstr(const std::vector<char>& buf, std::size_t at, std::size_t len)
{
    const char* p = buf.data() + at * len;
    return std::string(p, strnlen(p, len));
}

// Adds to the common fixture what the ABAQUS path needs: two surface owners, 11 and 33, with their
// instance names, and a rotated, shifted system 5 for slots 1 and 2.
struct AbaqusFix : NodalFix {
    AbaqusFix()
    {
        ctx.runcontrol.feapost = FeaPost::Abaqus;
        ds.fesetup.surf.owner = {11, 33};
        ds.fesetup.surf.lists = {padto("PART-1-1", 560), padto("PART-3-1", 560)};
        // Slots 1 and 2 in system 5, slot 3 in the basic system.
        CordEntry ce;
        ce.id = 5;
        // The first two groups of three are the axes expected later as t1 and t2: (0, 1, 0) and
        // (-1, 0, 0).
        ce.m = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        ce.origin = {1.0, 2.0, 3.0};
        appendcord(ctx.cordtab, ce);
        ctx.surftab.vcid[1] = 5, ctx.surftab.vcid[2] = 5, ctx.surftab.vcid[3] = 0;
    }
};

TEST(NodalFeaResults, OnePassHandsTheValueTableAndTheSystems)
{
    AbaqusFix f;
    Recorder rec;
    feanodout(f.ctx, f.tables(), rec.layer());
    ASSERT_EQ(rec.results.size(), 1u);
    const RecordedResults& r = rec.results[0];
    EXPECT_EQ(r.call.pass, 1);
    EXPECT_EQ(r.call.ndt, 7);
    EXPECT_EQ(r.call.nnod, 3);
    EXPECT_EQ(r.call.ncol, 13);
    EXPECT_EQ(r.call.namelen, 65);
    EXPECT_EQ(r.call.labellen, 37);
    EXPECT_EQ(r.call.desclen, 37);
    EXPECT_EQ(r.ids, (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(r.subcase, (std::vector<int>{101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(r.step, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Values in (column, node, case) order.
    ASSERT_EQ(r.values.size(), 13u * 3u * 7u);
    for (int c = 1; c <= 7; ++c)
        for (int n = 0; n < 3; ++n) {
            // Column runs fastest, then node, then case. Node index 1 in case 2 starts at 13 * (1
            // + 3 * 1) = 52.
            const double* v = r.values.data() + 13 * (n + 3 * (c - 1));
            EXPECT_NEAR(v[0], f.held(7, n + 1, c) / 0.5, 1e-12);
            EXPECT_NEAR(v[5], f.held(12, n + 1, c) / 0.5, 1e-12);
            EXPECT_EQ(v[11], 0.25);
            EXPECT_NEAR(v[12], (n + 1) / 1000.0, 1e-15);
        }
    // One instance carrying every node.
    ASSERT_EQ(r.call.nnames, 1);
    EXPECT_EQ(r.counts, std::vector<int>{3});
    EXPECT_EQ(cstr(r.names, 0, 65), "PART-1-1");
    // Labels and descriptions: NUL after the text, blanks to 37 characters.
    EXPECT_EQ(cstr(r.labels, 0, 37), "Col  1: FEA Z");
    EXPECT_EQ(cstr(r.labels, 12, 37), "Col 13: Z Error");
    EXPECT_EQ(cstr(r.descs, 0, 37), "FEA Z");
    // "FEA Z" fills bytes 0 to 4 and the NUL is byte 5, so bytes 6 to 36 are the 31 blanks.
    EXPECT_EQ(std::string(r.descs.data() + 6, 31), std::string(31, ' '));
    // Slots 1 and 2 in system 5, slot 3 in the basic system: two calls.
    ASSERT_EQ(rec.cords.size(), 2u);
    for (const CordSysCall& c : rec.cords) {
        EXPECT_EQ(c.zero, 0);
        EXPECT_EQ(c.cid, 5);
        EXPECT_EQ(c.origin, (std::array<double, 3>{1.0, 2.0, 3.0}));
        EXPECT_EQ(c.t1, (std::array<double, 3>{0.0, 1.0, 0.0}));
        EXPECT_EQ(c.t2, (std::array<double, 3>{-1.0, 0.0, 0.0}));
        // The shift is the origin (1, 2, 3) expressed in the system's axes: (0, 1, 0) gives 2,
        // (-1, 0, 0) gives -1, and (0, 0, 1) gives 3.
        EXPECT_EQ(c.t, (std::array<double, 3>{2.0, -1.0, 3.0}));
    }
    // One status per layer call, in call order: the 1 from the results call, then a 0 for each of
    // the two systems.
    EXPECT_EQ(rec.statuses, (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(f.exists("run1_sur_c001.nod"));
}

TEST(NodalFeaResults, GratingRunsMakeASecondPass)
{
    AbaqusFix f;
    f.ctx.cardcounts.grating = 1;
    f.ctx.surftab.gratslot[1] = 4;
    f.ctx.surftab.fitflag[4] = 1;
    f.ctx.surftab.difwave[1] = 0.25;
    f.ds.difftab.create(9, NodalFix::kCases);
    // A single non-zero value at entry 2, column 3, case 4 tests the whole path. It must arrive at
    // index 13 * (1 + 3 * 3) + 2 = 132 as 1.0 / 0.25 = 4.
    f.ds.difftab.at(2, 3, 4) = 1.0;
    Recorder rec;
    feanodout(f.ctx, f.tables(), rec.layer());
    ASSERT_EQ(rec.results.size(), 2u);
    EXPECT_EQ(rec.results[1].call.pass, 2);
    EXPECT_EQ(cstr(rec.results[1].descs, 2, 37), "Delta OPD");
    EXPECT_EQ(rec.results[1].values[13 * (1 + 3 * 3) + 2], 4.0);
    // The systems are sent again with the second pass, two calls each time.
    EXPECT_EQ(rec.cords.size(), 4u);
}

TEST(NodalFeaResults, SharedGridsAndSegmentsSelectTheirNodes)
{
    AbaqusFix f;
    f.ctx.cardcounts.nseg = 1;
    f.ds.grids.segxref[2][0] = 2;
    Recorder rec;
    feanodout(f.ctx, f.tables(), rec.layer());
    ASSERT_EQ(rec.results.size(), 1u);
    const RecordedResults& r = rec.results[0];
    // Grid 103 is in a segment yet stays in the list, and the shared grids 307 to 309 join it. The
    // names then split the six nodes by instance, three each, in the same order as the ids.
    EXPECT_EQ(r.ids, (std::vector<int>{101, 102, 103, 307, 308, 309}));
    ASSERT_EQ(r.call.nnames, 2);
    EXPECT_EQ(r.counts, (std::vector<int>{3, 3}));
    EXPECT_EQ(cstr(r.names, 1, 65), "PART-3-1");
}

}  // namespace
}  // namespace marvex
