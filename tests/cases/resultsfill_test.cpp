// The results array (planes, positions, size and the memory stop), the fill from the case
// scratch records, the rigid-body actuator cases and the sag and projected scalars that
// the results phase derives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>

#include "casefixture.hpp"
#include "casedata/casescr.hpp"
#include "cases/readscr.hpp"
#include "cases/resultsarray.hpp"
#include "driver/casephase.hpp"
#include "../support/invariants.hpp"
#include "../support/onecore.hpp"

namespace marvex::testing {
namespace {

// Positions are counted as if all 18 planes per disturbance entry were stored, whatever the
// storage really holds. A fit run stores the first 12 planes, so code that goes through row(),
// at() and get() works the same for both run types.
TEST(ResultsArray, FitRunsHoldTwelvePlanesAndActuatorRunsAll)
{
    DriverRun r;
    r.ctx.runcontrol.soltype = SolType::Fit;
    ResultsArray ra;
    createresults(r.ctx, ra, 100, 3, 0, resultplanes(r.ctx), 0);
    // 100 grids * 3 cases * 18 planes, although 12 planes are stored.
    EXPECT_EQ(ra.mxx, 5400);
    // row() gives the position just before plane 1: one full case of 100 * 18 lies ahead of case
    // 2. Plane k is at row + k, and the second group starts six planes further on.
    EXPECT_EQ(ra.row(r.ctx, RowGroup::DistFirst, 2, 1), 1800);
    EXPECT_EQ(ra.row(r.ctx, RowGroup::DistSecond, 2, 1), 1806);
    EXPECT_EQ(ra.dist.size(), 100u * 3 * 12);
    // Plane 12 is the last one stored, so this is the highest plane of the entry that can be
    // written.
    ra.at(1800 + 12) = 4.0;
    EXPECT_EQ(ra.get(1812), 4.0);
    EXPECT_EQ(ra.get(1813), 0.0);  // plane 13 is not held: it reads 0
    // Reading an unstored plane is harmless, but writing one would lose the value, hence the
    // exception.
    EXPECT_THROW(ra.at(1813), std::logic_error);

    r.ctx.runcontrol.soltype = SolType::Act;
    // The same object is set up again with new sizes: 10 * (2 * 18 + 4 * 6) = 600.
    createresults(r.ctx, ra, 10, 2, 4, resultplanes(r.ctx), 0);
    EXPECT_EQ(ra.mxx, 600);
    // Actuator rows follow all disturbance rows: 360 for those, 2 * 60 for two earlier cases and 6
    // for the first entry make 486.
    EXPECT_EQ(ra.row(r.ctx, RowGroup::Act, 3, 2), 486);
    ra.at(486 + 1) = 7.0;
    // An actuator run stores plane 18 too, so this write must not throw.
    ra.at(18) = 1.0;
    EXPECT_EQ(ra.get(487), 7.0);
    // Actuators have storage of their own, counted from 0: position 487 less the 360 before it,
    // less 1, is index 126.
    EXPECT_EQ(ra.act[6 * 10 * 2 + 6], 7.0);
    r.expectstop([&] { ra.row(r.ctx, RowGroup::Act, 5, 1, 1); });  // beyond the fourth actuator case
}

TEST(ResultsArray, APositionOutsideTheArrayIsCaught)
{
    // The faults looked for below exist just where the invariant checks are switched on.
    MARVEX_SKIP_WITHOUT_INVARIANTS();
    DriverRun r;
    r.ctx.runcontrol.soltype = SolType::Fit;
    ResultsArray ra;
    createresults(r.ctx, ra, 10, 2, 1, resultplanes(r.ctx), 0);
    ASSERT_EQ(ra.mxx, 420);
    // Positions 1 and 420 are the two ends of the array and must raise nothing; 420 = 10 * (2 * 18
    // + 6).
    EXPECT_EQ(invariantfault([&] {
                  ra.at(1) = 1.0;
                  (void)ra.get(420);
              }),
              "");
    // Zero, a negative position and the first one past the end, each tried for a read and a write
    // since at() and get() are separate ways in.
    for (std::int64_t pos : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{421}}) {
        EXPECT_NE(invariantfault([&] { (void)ra.get(pos); }).find("results position inside 1..mxx"),
                  std::string::npos)
            << "position " << pos;
        EXPECT_NE(invariantfault([&] { ra.at(pos) = 1.0; }).find("results position inside 1..mxx"),
                  std::string::npos)
            << "position " << pos;
    }
}

TEST(ResultsArray, SizesAreSixtyFourBitAndTheMemoryStopNamesTheBytes)
{
    std::array<bool, kRecordValues> all{};
    all.fill(true);
    // The product is 28,800,000,000 bytes, which does not fit in 32 bits. The ULL on the first
    // factor makes the expected value 64-bit from the first multiplication.
    EXPECT_EQ(resultsbytes(200000, 1000, 0, all), 200000ULL * 1000 * 18 * 8);
    DriverRun r;
    ResultsArray ra;
    // The last argument is the number of bytes at hand, far below the need here. The other tests
    // pass 0, which brings no such stop.
    r.expectstop([&] { createresults(r.ctx, ra, 200000, 1000, 0, all, 1000000); });
    EXPECT_NE(r.screen.find(" **Error: Not enough memory for the results array"), std::string::npos);
    EXPECT_NE(r.screen.find("28800000000"), std::string::npos) << r.screen;
}

// A small quad model of 18 grids with both case scratch files open. Disturbance records go to scr1
// and actuator records to scr2, and readscr picks the file by the load kind, so a test has to
// write to the matching unit.
struct FillRun : DriverRun {
    ResultsArray ra;
    FillRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.io.open(ctx.units.scr1, "", FileStatus::Scratch);
        ctx.io.open(ctx.units.scr2, "", FileStatus::Scratch);
        ctx.outopts.diagprt = 1;
    }
};

TEST(ReadScr, RecordsOfOnePairAddAndAnEmptyFileLeavesTheArray)
{
    FillRun r;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 2, 0, resultplanes(r.ctx), 0);
    putcaserec(r.ctx, r.ctx.units.scr1, {2, 3, {1, 2, 3, 4, 5, 6}});
    // This names the same case and entry as the record before it, so the two have to be added and
    // not overwritten.
    putcaserec(r.ctx, r.ctx.units.scr1, {2, 3, {0.1, 0, 0, 0, 0, 1e-300}});
    // The file stands at its end after writing; without the rewind readscr would find no records.
    r.ctx.io.rewind(r.ctx.units.scr1);
    readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra);
    const std::int64_t p = r.ra.row(r.ctx, RowGroup::DistFirst, 2, 3);
    EXPECT_EQ(r.ra.get(p + 1), 1.1);
    // 1e-300 is far below the last bit of 6.0, so the sum is exactly 6.0.
    EXPECT_EQ(r.ra.get(p + 6), 6.0 + 1e-300);
    // The same entry in case 1 stays zero, as both records name case 2.
    EXPECT_EQ(r.ra.get(r.ra.row(r.ctx, RowGroup::DistFirst, 1, 3) + 1), 0.0);

    // Clearing the screen lets the exact comparison below see the second call alone. Nothing was
    // written to scr2, and the empty file gives the two messages and no stop.
    r.screen.clear();
    readscr(r.ctx, LoadKind::Actuator, r.ds.grids, r.ra);
    EXPECT_EQ(r.screen, "  Begin Read Scratch for Actuators\n  End Read Scratch for Actuators\n");
}

TEST(ReadScr, RecordBeyondTheArrayStopsWithTheCapacityMessage)
{
    FillRun r;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 1, 0, resultplanes(r.ctx), 0);
    // With one case the array ends at ngt * 18 = 324. Entry 19 would start at 325, past the end.
    putcaserec(r.ctx, r.ctx.units.scr1, {1, r.ds.grids.ngt + 1, {1, 2, 3, 4, 5, 6}});
    r.ctx.io.rewind(r.ctx.units.scr1);
    r.expectstop([&] { readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra); });
    EXPECT_NE(r.screen.find("  **Error: exceeded max array size"), std::string::npos);
}

// Case records of a few awkward kinds: a case or entry out of order, values that differ
// in their last bit, the same pair more than once.
std::vector<CaseRec> somerecords(std::size_t n, int ncase, std::int64_t nentry)
{
    std::vector<CaseRec> recs(n);
    for (std::size_t i = 0; i < n; ++i) {
        CaseRec& r = recs[i];
        // Steps of 7 and 13 scatter the cases and entries, so neighbouring records rarely belong
        // together. With 3 cases and 40 entries the pairs repeat after 120 records, which gives
        // many sums per pair.
        r.lc = 1 + static_cast<int>((i * 7) % static_cast<std::size_t>(ncase));
        r.entry = 1 + static_cast<std::int64_t>((i * 13) % static_cast<std::size_t>(nentry));
        // Most of these values have no exact binary form, so adding them in another order can
        // change the last bit. The 3 keeps the divisor above zero.
        for (std::size_t c = 0; c < 6; ++c) r.v[c] = 1.0 / static_cast<double>(i + c + 3) - 0.1 * static_cast<double>(c);
    }
    return recs;
}

bool samerecord(const CaseRec& a, const CaseRec& b)
{
    // The values are compared as bytes, which tells 0.0 from -0.0 as == would not. The members are
    // compared one by one so that padding in the struct plays no part.
    return a.lc == b.lc && a.entry == b.entry && std::memcmp(a.v.data(), b.v.data(), sizeof a.v) == 0;
}

TEST(CaseScr, RecordsPutAndGotManyAtATimeAreThoseOfOneAtATime)
{
    FillRun r;
    const std::vector<CaseRec> recs = somerecords(9000, 3, 40);  // more than one batch
    const int one = r.ctx.units.scr1, many = r.ctx.units.scr2;
    for (const CaseRec& rec : recs) putcaserec(r.ctx, one, rec);
    // The batch is cut in uneven pieces with an empty one between them; the file must still read
    // as one unbroken run of records.
    putcaserecs(r.ctx, many, std::span<const CaseRec>(recs).first(5));
    putcaserecs(r.ctx, many, {});
    putcaserecs(r.ctx, many, std::span<const CaseRec>(recs).subspan(5));
    r.ctx.io.rewind(one);
    r.ctx.io.rewind(many);
    std::vector<CaseRec> got;
    std::size_t at = 0;
    // Each call returns up to 1000 records and 0 at the end of the file; at is the number of
    // records already checked.
    for (std::size_t n; (n = getcaserecs(r.ctx, many, got, 1000)) > 0; at += n) {
        ASSERT_LE(at + n, recs.size());
        for (std::size_t i = 0; i < n; ++i) {
            CaseRec single;
            // The other file is read in step, so record at + i is compared in both files with the
            // one that was written.
            ASSERT_TRUE(getcaserec(r.ctx, one, single));
            ASSERT_TRUE(samerecord(single, recs[at + i])) << at + i;
            ASSERT_TRUE(samerecord(got[i], recs[at + i])) << at + i;
        }
    }
    // Without this count a batch read that ended early would pass, since the loop checks what it
    // got and no more.
    EXPECT_EQ(at, recs.size());
    CaseRec last;
    EXPECT_FALSE(getcaserec(r.ctx, one, last));
}

TEST(CaseScr, ARecordOfAnotherLengthStopsTheBatchReadWhereItStands)
{
    FillRun r;
    const int unit = r.ctx.units.scr1;
    const std::vector<CaseRec> recs = somerecords(10, 1, 16);
    putcaserecs(r.ctx, unit, recs);
    // Five bytes are too few for a case record; this becomes record 11 of the file, with good
    // records on both sides.
    r.ctx.io.writerec(unit, "short", 5);
    putcaserecs(r.ctx, unit, recs);
    r.ctx.io.rewind(unit);
    std::vector<CaseRec> got;
    // The call asks for 100 records but returns the 10 good ones ahead of the short one. The stop
    // comes with the next call, so good data are not lost.
    ASSERT_EQ(getcaserecs(r.ctx, unit, got, 100), 10u);
    r.expectstop([&] { getcaserecs(r.ctx, unit, got, 100); });
    EXPECT_NE(r.screen.find(" **Error: case scratch record cannot be read"), std::string::npos);
    // The record number counts from the start of the file, not of the batch: 10 read before, and
    // this is the next.
    EXPECT_NE(r.screen.find(" record          11"), std::string::npos) << r.screen;
}

// The array filled from records many at a time holds, bit for bit, the sums that one
// record at a time gives.
TEST(ReadScr, BatchesAddAsRecordsOneAtATime)
{
    for (LoadKind mode : {LoadKind::Disturbance, LoadKind::Actuator}) {
        FillRun r;
        r.ctx.runcontrol.soltype = mode == LoadKind::Disturbance ? SolType::Fit : SolType::Act;
        const int ncase = 3;
        // Both groups get room for the cases in both modes, so records added to the wrong group
        // would have a place to land and be seen.
        createresults(r.ctx, r.ra, r.ds.grids.ngt, ncase, ncase, resultplanes(r.ctx), 0);
        const std::vector<CaseRec> recs = somerecords(10000, ncase, r.ds.grids.ngt);
        const int unit = mode == LoadKind::Disturbance ? r.ctx.units.scr1 : r.ctx.units.scr2;
        putcaserecs(r.ctx, unit, recs);
        r.ctx.io.rewind(unit);
        readscr(r.ctx, mode, r.ds.grids, r.ra);
        // The reference array starts from zero with the same sizes and is filled record by record
        // in file order.
        ResultsArray want;
        createresults(r.ctx, want, r.ds.grids.ngt, ncase, ncase, resultplanes(r.ctx), 0);
        for (const CaseRec& rec : recs) {
            const std::int64_t pos = want.row(r.ctx, mode == LoadKind::Disturbance ? RowGroup::DistFirst : RowGroup::Act, rec.lc, rec.entry);
            for (std::size_t c = 0; c < 6; ++c) want.at(pos + 1 + static_cast<std::int64_t>(c)) += rec.v[c];
        }
        // Both stores are compared in both modes: the one being filled has to hold the sums and
        // the other has to be still zero.
        EXPECT_EQ(std::memcmp(r.ra.dist.data(), want.dist.data(), want.dist.size() * sizeof(double)), 0) << codeof(mode);
        EXPECT_EQ(std::memcmp(r.ra.act.data(), want.act.data(), want.act.size() * sizeof(double)), 0) << codeof(mode);
    }
}

// Records in array order, each pair of a case and an entry given several times, fill the
// array on the cores (the blocks of a batch then add to records of their own) with the sums
// of one record at a time in file order, at every thread count; the records travel through
// the scratch channel in memory and moved to the disk.
TEST(ReadScr, RecordsInArrayOrderAddOnTheCoresAsOneAtATime)
{
    const std::int64_t ngt = 30000;
    const int ncase = 2;
    std::vector<CaseRec> recs;
    for (int lc = 1; lc <= ncase; ++lc)
        for (std::int64_t e = 1; e <= ngt; ++e)
            for (int k = 0; k < 1 + static_cast<int>(e % 3); ++k) {
                // The running number makes the values of each record its own, so a record added
                // twice or left out changes a sum.
                const double x = static_cast<double>(recs.size());
                recs.push_back({lc, e, {1.0 / (x + 3.0), 0.1 * x, -x / 7.0, 1e-3 / (x + 1.0), x * x, 0.3}});
            }
    // The reference outlives the run that builds it; that run is needed just for its context and
    // ends with the block.
    ResultsArray want;
    {
        FillRun r;
        createresults(r.ctx, want, ngt, ncase, 0, resultplanes(r.ctx), 0);
        for (const CaseRec& rec : recs) {
            const std::int64_t pos = want.row(r.ctx, RowGroup::DistFirst, rec.lc, rec.entry);
            for (std::size_t c = 0; c < 6; ++c) want.at(pos + 1 + static_cast<std::int64_t>(c)) += rec.v[c];
        }
    }
    for (std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{0}}) {
        for (bool spill : {false, true}) {
            // The thread count is set before FillRun, because it decides whether the scratch files
            // opened there are held in memory.
            testing::ThreadCount count(threads);
            FillRun r;
            createresults(r.ctx, r.ra, ngt, ncase, 0, resultplanes(r.ctx), 0);
            putcaserecs(r.ctx, r.ctx.units.scr1, recs);
            if (spill) {
                ASSERT_TRUE(r.ctx.io.spillscratch());
            }
            // This makes sure the intended path is really tested: in memory with several threads
            // and no move, on the disk otherwise.
            EXPECT_EQ(r.ctx.io.scratchinmemory(r.ctx.units.scr1), !spill && rowthreads() > 1);  // one thread: on the disk
            r.ctx.io.rewind(r.ctx.units.scr1);
            readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra);
            // A comparison of the bytes, since the sums have to agree to the last bit and not just
            // within a tolerance.
            EXPECT_EQ(std::memcmp(r.ra.dist.data(), want.dist.data(), want.dist.size() * sizeof(double)), 0)
                << threads << " " << spill;
        }
    }
}

// A caller about to need more memory than the system gives moves the scratch channels held
// in memory to the disk; one within the memory leaves them where they are.
TEST(ResultsArray, MemoryAskedBeyondWhatIsFreeMovesScratchToTheDisk)
{
    testing::ThreadCount several(2);  // scratch is held in memory only with more than one thread
    FillRun r;
    putcaserec(r.ctx, r.ctx.units.scr1, {1, 1, {1, 2, 3, 4, 5, 6}});
    ASSERT_TRUE(r.ctx.io.scratchinmemory(r.ctx.units.scr1));
    // One byte is a need that can be met, so the scratch file has to stay in memory. A return of 0
    // means the system does not tell its memory.
    const std::uint64_t avail = availablebytes(r.ctx, 1);
    EXPECT_TRUE(r.ctx.io.scratchinmemory(r.ctx.units.scr1));
    if (avail == 0) GTEST_SKIP() << "the system's memory is not known here";
    // No machine has this much memory, so the request forces the move.
    availablebytes(r.ctx, UINT64_MAX);
    EXPECT_FALSE(r.ctx.io.scratchinmemory(r.ctx.units.scr1));
    // scr2 never got a record, yet it is moved as well.
    EXPECT_FALSE(r.ctx.io.scratchinmemory(r.ctx.units.scr2));
    // The record must survive the move and be readable from the new place after a rewind.
    r.ctx.io.rewind(r.ctx.units.scr1);
    CaseRec back;
    ASSERT_TRUE(getcaserec(r.ctx, r.ctx.units.scr1, back));
    EXPECT_EQ(back.v[5], 6.0);
}

TEST(ReadScr, ARecordOutOfRangeDeepInABatchStopsWithItsMessage)
{
    // A case below 1 or a negative entry is out of range in itself. Case 3 is a valid number, but
    // with two cases its rows start after the end of the array, so it gets the capacity message.
    struct Row {
        int lc;
        std::int64_t entry;
        const char* message;
    } rows[] = {{0, 3, " **Error: case scratch record out of range"},
                {1, -1, " **Error: case scratch record out of range"},
                {3, 1, "  **Error: exceeded max array size"}};
    for (const Row& row : rows) {
        FillRun r;
        createresults(r.ctx, r.ra, r.ds.grids.ngt, 2, 0, resultplanes(r.ctx), 0);
        std::vector<CaseRec> recs = somerecords(6000, 2, r.ds.grids.ngt);
        // 5000 good records come before the bad one, so the check has to hold inside a batch and
        // not just at its first record.
        recs[5000].lc = row.lc;
        recs[5000].entry = row.entry;
        putcaserecs(r.ctx, r.ctx.units.scr1, recs);
        r.ctx.io.rewind(r.ctx.units.scr1);
        r.expectstop([&] { readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra); });
        EXPECT_NE(r.screen.find(row.message), std::string::npos) << r.screen;
    }
    // An entry past the last grid that numrow still places within the array (in the next
    // case) is added where numrow places it, as ever.
    FillRun r;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 2, 0, resultplanes(r.ctx), 0);
    putcaserec(r.ctx, r.ctx.units.scr1, {1, r.ds.grids.ngt + 2, {1, 2, 3, 4, 5, 6}});
    r.ctx.io.rewind(r.ctx.units.scr1);
    readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra);
    // Entry 20 of case 1 starts at 19 * 18 = 342, and so does entry 2 of case 2 at 324 + 18.
    EXPECT_EQ(r.ra.get(r.ra.row(r.ctx, RowGroup::DistFirst, 2, 2) + 3), 3.0);
}

TEST(ReadScr, ListedRecordsNameTheirGrid)
{
    FillRun r;
    r.ctx.outopts.diagprt = 4;
    createresults(r.ctx, r.ra, r.ds.grids.ngt, 1, 0, resultplanes(r.ctx), 0);
    // The entries are given in falling order, and each listed line has to name the grid of its own
    // record.
    putcaserecs(r.ctx, r.ctx.units.scr1, std::vector<CaseRec>{{1, 2, {0, 0, 0.5, 0, 0, 0}}, {1, 1, {0, 0, 0.25, 0, 0, 0}}});
    r.ctx.io.rewind(r.ctx.units.scr1);
    readscr(r.ctx, LoadKind::Disturbance, r.ds.grids, r.ra);
    const auto rep = r.report();
    // The columns are case, entry, grid id, row position and value. The position of entry 2 is 18,
    // one entry of 18 planes further than the 0 of entry 1.
    EXPECT_TRUE(contains(rep, "readscr          1         2       102        18    5.00000E-01")) << ::testing::PrintToString(rep);
    EXPECT_TRUE(contains(rep, "readscr          1         1       101         0    2.50000E-01"));
}

// Rigid-body motions that do not fit the model's symmetry are dropped. What stays depends on the
// segment count and the symmetry type together: two segments keep three motions, four keep two,
// six keep just the third, and no segments keep all six.
TEST(AugRbAct, SymmetryKeepsItsDegreesOfFreedom)
{
    struct Row {
        int nseg;
        SymmType symm;
        std::vector<int> dofs;
    } rows[] = {{2, SymmType::SS, {1, 3, 5}}, {2, SymmType::AA, {2, 4, 6}}, {4, SymmType::SA, {1, 5}},
                {4, SymmType::AS, {2, 4}},    {0, SymmType::SS, {1, 2, 3, 4, 5, 6}}, {6, SymmType::SS, {3}}};
    for (const Row& row : rows) {
        FillRun r;
        auto& ctx = r.ctx;
        ctx.runcontrol.soltype = SolType::Act;
        ctx.runcontrol.nseg = row.nseg;
        ctx.runcontrol.symmtype = row.symm;
        ctx.cardcounts.arbaug = 6;
        // All six motions are asked for on slot 1, so whatever is missing afterwards was dropped
        // because of the symmetry.
        for (int d = 1; d <= 6; ++d) ctx.arbaug.slot[static_cast<std::size_t>(d)] = 1, ctx.arbaug.dof[static_cast<std::size_t>(d)] = d;
        // Two actuator cases are there already, so the added ones have to start at row 3.
        ctx.casecnt.nactrun = 2;
        CaseTab tab;
        createcasetab(ctx, tab);
        // Room is made for all six motions, as the array is sized before the dropping takes place.
        createresults(ctx, r.ra, r.ds.grids.ngt, 1, 2 + 6, resultplanes(ctx), 0);
        augrbact(ctx, tab, r.ds.grids, r.ra);
        ASSERT_EQ(ctx.casecnt.nat, 2 + static_cast<int>(row.dofs.size()));
        for (std::size_t i = 0; i < row.dofs.size(); ++i) {
            // The added cases are marked by a negative id: motion 3 gives -103. They follow one
            // another without gaps, whatever was dropped between them.
            EXPECT_EQ(tab.actrow(3 + static_cast<int>(i)).actsub, -(100 + row.dofs[i]));
            EXPECT_EQ(tab.actrow(3 + static_cast<int>(i)).actsrc, 7);
        }
    }
}

TEST(AugRbAct, RotationMovesEachPointOfTheSurface)
{
    FillRun r;
    auto& ctx = r.ctx;
    ctx.runcontrol.soltype = SolType::Act;
    ctx.cardcounts.arbaug = 1;
    ctx.arbaug.slot[1] = 1, ctx.arbaug.dof[1] = 6;
    // Index 5 is entry 6. The point is moved off both axes so that the two in-plane displacements
    // differ.
    r.ds.grids.gridxyz[5][0] = 2, r.ds.grids.gridxyz[5][1] = 3, r.ds.grids.gridxyz[5][2] = 0;
    CaseTab tab;
    createcasetab(ctx, tab);
    createresults(ctx, r.ra, r.ds.grids.ngt, 1, 1, resultplanes(ctx), 0);
    augrbact(ctx, tab, r.ds.grids, r.ra);
    std::int64_t p = r.ra.row(ctx, RowGroup::Act, 1, 6);
    // A unit rotation about z moves the point (2, 3, 0) by (-3, 2, 0), and the rotation itself is
    // stored as 1.0 in the sixth value.
    EXPECT_EQ(r.ra.get(p + 1), -3.0);
    EXPECT_EQ(r.ra.get(p + 2), 2.0);
    EXPECT_EQ(r.ra.get(p + 3), 0.0);
    EXPECT_EQ(r.ra.get(p + 6), 1.0);
    EXPECT_EQ(r.ra.get(r.ra.row(ctx, RowGroup::Act, 1, 17) + 6), 0.0);  // the segment slot keeps zero
}

// The results phase on records written straight to the scratch file.
struct ResultsFillRun : FillRun {
    ResultsFillRun()
    {
        // A fit run stores 12 planes, enough for the derived scalars in planes 7 to 9.
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.casecnt.ndt = 1;
        createcasetab(ctx, ds.cases.tab);
        ds.cases.tab.dist.resize(1);
    }
    void record(int entry, std::array<double, 6> v) { putcaserec(ctx, ctx.units.scr1, {1, entry, v}); }
    // Reads plane k, counted from 1, of an entry of case 1. Planes 1 to 6 are the displacements as
    // read; the derived scalars begin at 7.
    double value(int entry, int k)
    {
        const ResultsArray& ra = ds.cases.results;
        return ra.get(ra.row(ctx, RowGroup::DistFirst, 1, entry) + k);
    }
};

TEST(ResultsPhase, SagAndProjectedScalars)
{
    {
        ResultsFillRun r;  // SAG, no slot with an axis of its own
        r.record(1, {0.1, 0.2, 0.3, 0, 0, 0});
        r.record(18, {0.1, 0.2, 0.3, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        // In a plain SAG run planes 7, 8 and 9 all take the z displacement.
        EXPECT_EQ(r.value(1, 7), 0.3);
        EXPECT_EQ(r.value(1, 8), 0.3);
        EXPECT_EQ(r.value(1, 9), 0.3);
        EXPECT_EQ(r.value(18, 9), 0.0);  // a lens grid keeps zero
    }
    {
        ResultsFillRun r;  // NORM: the displacement along the grid's normal
        r.ctx.runcontrol.dispcomp = DispComp::Norm;
        // The projection is 1.0 * 0.6 + 2.0 * 0 + 3.0 * 0.8. Plane 7 stays the plain z
        // displacement, since the switch to NORM acts on plane 9.
        r.ds.grids.gridnorm[0] = {0.6, 0.0, 0.8};
        r.record(1, {1.0, 2.0, 3.0, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        EXPECT_DOUBLE_EQ(r.value(1, 9), 0.6 + 2.4);
        EXPECT_EQ(r.value(1, 7), 3.0);
    }
    {
        ResultsFillRun r;  // a grazing-incidence shape: the inward radial motion
        r.ctx.surftab.geomtype[1] = 150;
        // At 90 degrees the radial direction is y, so an outward motion of 0.001 gives -0.001. The
        // 0.5 along z must not enter.
        r.ds.grids.gridxyz[1][4] = 90.0;
        r.record(2, {0.0, 0.001, 0.5, 0, 0, 0});
        resultsphase(r.ctx, r.ds);
        EXPECT_DOUBLE_EQ(r.value(2, 7), -0.001);
        EXPECT_DOUBLE_EQ(r.value(2, 8), -0.001);
        EXPECT_DOUBLE_EQ(r.value(2, 9), -0.001);
    }
}

TEST(ResultsPhase, ProjectionDirectionIsChosenAfreshForEveryGrid)
{
    ResultsFillRun r;
    // Slot 1's fit frame is turned about x so that its y axis is the vertex z axis: the
    // sag axis surfnormals leaves for it.
    r.ctx.surftab.fcidmode[1] = FitFrame::Cid;
    // The directions are indexed by slot number, so index 1 belongs to slot 1. With y as the axis
    // the projected value is the 0.2 of the record.
    r.ds.grids.sagcos[1] = {0.0, 1.0, 0.0};
    r.record(16, {0.1, 0.2, 0.3, 0, 0, 0});  // last grid of slot 1
    r.record(17, {0.1, 0.2, 0.3, 0, 0, 0});  // the segment's grid right after it
    resultsphase(r.ctx, r.ds);
    EXPECT_NEAR(r.value(16, 9), 0.2, 1e-15);
    EXPECT_EQ(r.value(17, 9), 0.3);  // not the previous grid's axis
}

// A surface of `n` entries, more than one block of the loops on the cores: slots 1 (flat),
// 2 (a grazing-incidence shape) and lens (-1) and unused (0) entries mixed.
void widemodel(RunContext& ctx, GridArrays& g, std::int64_t n)
{
    creategridarrays(g, n, 1);
    ctx.surftab.geomtype[2] = 150;
    for (std::int64_t k = 0; k < n; ++k) {
        const auto e = static_cast<std::size_t>(k);
        // The first match wins: row 33 divides by 11 and by 3 and is a lens entry. Row 19995
        // divides by 3 alone of the three and lies on slot 2, which is used below.
        const int slot = k % 11 == 0 ? -1 : k % 17 == 0 ? 0 : k % 3 == 0 ? 2 : 1;
        // The grid ids fall as the rows rise, so a mix-up of id and row order cannot go unseen.
        g.gridtab[e] = {slot, static_cast<std::int32_t>(100000 - k), 0, 0, 0};
        const double x = static_cast<double>(k % 97), y = static_cast<double>(k / 97);
        // The fourth and fifth values are the radius and the angle in degrees, for which atan2 is
        // multiplied by 180 / pi.
        g.gridxyz[e] = {x, y, 0, std::hypot(x, y), std::atan2(y, x) * 57.29577951308232, x, y, 0, 0, 0};
        const double nz = 1.0 / std::sqrt(1.0 + 1e-4 * static_cast<double>(k % 13));
        g.gridnorm[e] = {0.01 * static_cast<double>(k % 13) * nz, 0, nz};
    }
    g.ngt = n;
}

TEST(ResultsPhase, SagScalarsOnTheCoresAreThoseOfOneCore)
{
    std::vector<double> first;
    // The count 1 has to come first: its results are the reference that the other counts are
    // compared with.
    for (int cores : {1, 2, 3, 5, 64}) {
        for (DispComp dispcomp : {DispComp::Sag, DispComp::Norm}) {
            ResultsFillRun r;
            widemodel(r.ctx, r.ds.grids, 20000);
            r.ctx.runcontrol.dispcomp = dispcomp;
            r.ctx.casecnt.ndt = 2;
            createcasetab(r.ctx, r.ds.cases.tab);
            r.ds.cases.tab.dist.resize(2);
            // 30000 records on 20000 entries give some pairs two records and others one, so sums
            // are formed as well.
            putcaserecs(r.ctx, r.ctx.units.scr1, somerecords(30000, 2, 20000));
            {
                // The limit on the cores lasts for this block and ends with the guard.
                FirstCores guard(cores);
                resultsphase(r.ctx, r.ds);
            }
            const auto& d = r.ds.cases.results.dist;
            std::vector<double> got(d.begin(), d.end());
            // The code of the direction setting is added as a last value, so comparing with the
            // wrong half of the reference would fail.
            got.push_back(codeof(dispcomp));
            if (cores == 1) {
                first.insert(first.end(), got.begin(), got.end());
                continue;
            }
            // The reference holds the Sag run and then the Norm run, of equal length, so the
            // second starts at the middle.
            const std::size_t at = dispcomp == DispComp::Sag ? 0 : first.size() / 2;
            ASSERT_EQ(std::memcmp(got.data(), first.data() + at, got.size() * sizeof(double)), 0) << cores << " " << codeof(dispcomp);
        }
    }
    // The values themselves: a flat grid's sag, a grazing-incidence grid's radial motion.
    ResultsFillRun r;
    widemodel(r.ctx, r.ds.grids, 20000);
    r.record(2, {0.1, 0.2, 0.3, 0, 0, 0});
    r.record(19996, {0.1, 0.2, 0.3, 0, 0, 0});  // row 19995: slot 2
    r.record(12, {0.1, 0.2, 0.3, 0, 0, 0});     // row 11: a lens entry
    resultsphase(r.ctx, r.ds);
    EXPECT_EQ(r.value(2, 7), 0.3);
    EXPECT_EQ(r.value(2, 9), 0.3);
    // The table holds degrees, so the angle goes to radians first. The expected value is minus the
    // displacement along the radius, (0.1, 0.2) times (cos, sin).
    const double th = r.ds.grids.gridxyz[19995][4] * 0.017453292519943295;
    EXPECT_DOUBLE_EQ(r.value(19996, 7), -(0.1 * std::cos(th) + 0.2 * std::sin(th)));
    EXPECT_EQ(r.value(12, 9), 0.0);
}

TEST(ResultsPhase, NegativeCombinationSwitchGivesAMessage)
{
    ResultsFillRun r;
    // The switch is refused even though no record was written, so the stop does not depend on the
    // data.
    r.ctx.distsel.comb = -1;
    r.expectstop([&] { resultsphase(r.ctx, r.ds); });
    EXPECT_NE(r.screen.find("DISTYP combination switch is negative"), std::string::npos);
}

TEST(ResultsPhase, StatesTheArraySize)
{
    ResultsFillRun r;
    r.ctx.outopts.diagprt = 3;
    resultsphase(r.ctx, r.ds);
    auto rep = r.report();
    // The bytes count what is stored, 18 grids * 12 planes * 8 bytes = 1728, while mxx in the next
    // line counts all 18 planes, 18 * 18 = 324.
    EXPECT_TRUE(contains(rep, "  Results array size   =             1728 bytes"));
    EXPECT_TRUE(contains(rep, "  Total Array Size mxx=        324 = #grids*(#dist*18 + #act*6)"));
}

}  // namespace
}  // namespace marvex
