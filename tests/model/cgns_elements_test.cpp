// Read-back of converted element records: selection by property and element ranges, by
// NAME through the owner value of CGNS records, lens and temporary 3-D records, counts.
#include <gtest/gtest.h>

#include <array>

#include "model/cgns_convert.hpp"
#include "model/cgns_convrec.hpp"
#include "model/cgns_elements.hpp"

#include "cgns_fixture.hpp"
#include "cgns_testrun.hpp"

namespace marvex::testing {

namespace {

// Puts hand-written element records on the cfdscr unit and checks what readelemcgns and
// readelemflow leave in the model. A test declares its slots, lenses and ranges, writes records,
// runs one reader with a record count, then inspects keptrecs, temprecs and the elmcnt counters.
// Owners tell the two kinds apart: a slot index is positive, a lens index is negated.
class ConvElemTest : public FlowRunTest {
protected:
    void SetUp() override
    {
        // The base SetUp creates ctx, so it must run before the next line dereferences it.
        FlowRunTest::SetUp();
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job.temp"), FileStatus::Replace));
    }

    void record(int type, int eid, int value, std::vector<std::int64_t> nodes)
    {
        writeconvelem(*ctx, ctx->units.cfdscr, type, eid, value, nodes);
    }

    // The two overloads let temporary records and views into the kept table be compared with the
    // same 24-field vectors.
    static std::vector<int> fields(const ElemRec& r) { return std::vector<int>(r.v.begin(), r.v.end()); }
    static std::vector<int> fields(ElemView r) { return fields(r.toRec()); }
    // Pads with zeros to 24 fields, so a comparison also proves that the fields after the last
    // node are zero.
    static std::vector<int> expect(std::initializer_list<int> v)
    {
        std::vector<int> out(v);
        out.resize(24, 0);
        return out;
    }
    const ElemTable& kept() { return ctx->model.keptrecs; }
    const std::vector<ElemRec>& temp() { return ctx->model.temprecs; }
};

// The same solid is written twice. Value -12 matches slot id 12 and gives a temporary record
// holding 12 without its sign; value 3 matches lens id 3 and gives a kept record. Only the kept
// one counts in total.
TEST_F(ConvElemTest, NameSelectionOfASolidNamedBySurfaceAndLens)
{
    int slot = addslot(12, 4);
    int lens = addlens(3, 4);
    record(17, 3, -12, {13, 14, 15, 16, 17, 18, 19, 20});
    record(17, 3, 3, {13, 14, 15, 16, 17, 18, 19, 20});
    readelemcgns(*ctx, 2);
    ASSERT_EQ(temp().size(), 1u);
    EXPECT_EQ(fields(temp()[0]), expect({slot, 8, 3, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(fields(kept()[0]), expect({-lens, 8, 3, 3, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(ctx->model.elmcnt.total, 1);
    EXPECT_EQ(ctx->model.elmcnt.perlens[1], 1);
    EXPECT_EQ(ctx->model.elmcnt.tempslot[1], 1);
    EXPECT_EQ(ctx->model.elmcnt.temptotal, 1);
}

// The value equals the slot id, yet without the minus sign the solid goes to neither list.
TEST_F(ConvElemTest, PositiveSolidValueIsNoTemporaryForANameSlot)
{
    addslot(12, 4);
    record(17, 3, 12, {1, 2, 3, 4, 5, 6, 7, 8});
    readelemcgns(*ctx, 1);
    EXPECT_TRUE(temp().empty());
    EXPECT_TRUE(kept().empty());
}

TEST_F(ConvElemTest, FaceSelectionByPropertyRange)
{
    struct Case {
        int first, last;
        std::size_t kept;
    };
    // Value 203 is tested against a range of exactly 203, one ending just below it at 202, and a
    // wide one around it.
    for (auto c : {Case{203, 203, 1}, Case{201, 202, 0}, Case{200, 299, 1}}) {
        // The passes share one context, so the slots, ranges and total of the previous case are
        // cleared, and the rewind lets the new record replace the old one.
        ctx->cardcounts.nslot = ctx->cardcounts.surdef = 0;
        ctx->model.elmcnt.total = 0;
        ctx->io.rewind(ctx->units.cfdscr);
        addslot(5, 1);
        addsurdef(5, c.first, c.last);
        record(7, 40, 203, {1, 2, 3, 4});
        readelemcgns(*ctx, 1);
        EXPECT_EQ(kept().size(), c.kept) << c.first << ".." << c.last;
        EXPECT_EQ(ctx->model.elmcnt.total, static_cast<int>(c.kept));
    }
}

// Both faces would match by number: 301 lies in lens 3's range 0 to 1000, and 4 is the id of the
// second lens. They are rejected for being faces.
TEST_F(ConvElemTest, FacesAreNeverLensElements)
{
    addlens(3, 1);
    addlendef(3, 0, 1000);
    addlens(4, 4);
    record(7, 1, 301, {1, 2, 3, 4});
    record(5, 2, 4, {1, 2, 3});
    readelemcgns(*ctx, 2);
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(ctx->model.elmcnt.perlens[1] + ctx->model.elmcnt.perlens[2], 0);
}

TEST_F(ConvElemTest, SolidInASlotRangeIsATemporaryRecordOnly)
{
    int slot = addslot(8, 1);
    addsurdef(8, 200, 200);
    ctx->model.elmcnt.total = 5;  // the driver's running total is not reset
    record(17, 9, 200, {1, 2, 3, 4, 5, 6, 7, 8});
    readelemflow(*ctx, 1);
    EXPECT_TRUE(kept().empty());
    ASSERT_EQ(temp().size(), 1u);
    EXPECT_EQ(fields(temp()[0]), expect({slot, 8, 9, 200, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ctx->model.elmcnt.total, 5);
    EXPECT_EQ(ctx->model.elmcnt.temptotal, 1);
}

TEST_F(ConvElemTest, ElementRangeOfALensKeepsItsHexahedraOnly)
{
    addlens(7, 2);
    addlendef(7, 100, 150);
    // All four solids carry property 100, which lies inside 100 to 150. Only a test on the element
    // number can drop 99 and 151 while keeping both end points.
    for (int eid : {99, 100, 150, 151}) record(17, eid, 100, {1, 2, 3, 4, 5, 6, 7, 8});
    readelemflow(*ctx, 4);
    ASSERT_EQ(kept().size(), 2u);
    EXPECT_EQ(kept()[0].eid(), 100);
    EXPECT_EQ(kept()[1].eid(), 150);
    EXPECT_EQ(kept()[0].owner(), -1);
}

// Value 106 lies in both 100 to 110 and 105 to 120, so one record is kept twice under the segment
// slot, while the parent slot's count stays 0.
TEST_F(ConvElemTest, OverlappingRangesKeepTwiceAndSegmentsGetNoParentCopy)
{
    int parent = addslot(1, 99);
    int seg = addslot(2, 1);
    ctx->surftab.pairing[static_cast<std::size_t>(seg)] = 2;
    ctx->surftab.pairslot[static_cast<std::size_t>(seg)] = parent;
    addsurdef(2, 100, 110);
    addsurdef(2, 105, 120);
    record(7, 1, 106, {1, 2, 3, 4});
    readelemflow(*ctx, 1);
    ASSERT_EQ(kept().size(), 2u);
    EXPECT_EQ(kept()[0].owner(), seg);
    EXPECT_EQ(kept()[1].owner(), seg);
    EXPECT_EQ(ctx->model.elmcnt.perslot[static_cast<std::size_t>(parent)], 0);
    EXPECT_EQ(ctx->model.elmcnt.perslot[static_cast<std::size_t>(seg)], 2);
}

TEST_F(ConvElemTest, CountsAndReportLines)
{
    addslot(5, 1);
    addsurdef(5, 1, 1000);
    for (int e = 1; e <= 40; ++e) record(7, e, 101, {1, 2, 3, 4});
    readelemcgns(*ctx, 50);  // the file is shorter than the count: reading stops at its end
    EXPECT_EQ(kept().size(), 40u);
    auto r = report();
    // The opening line shows the requested count of 50, the closing line the 40 records actually
    // read.
    EXPECT_NE(r.find("   \n   Begin read           50  cgns elements\n   End read           40  cgns elements\n"),
              std::string::npos)
        << r;
}

TEST_F(ConvElemTest, NoRecordsReadsNothing)
{
    addslot(5, 1);
    addsurdef(5, 1, 1000);
    // A stale count shows that the reader clears the per-slot counters even when asked for zero
    // records.
    ctx->model.elmcnt.perslot[1] = 7;
    record(7, 1, 101, {1, 2, 3, 4});
    readelemcgns(*ctx, 0);
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(ctx->model.elmcnt.perslot[1], 0);
    readelemflow(*ctx, 0);
    EXPECT_NE(report().find("   \n  Begin read flow elements\n"), std::string::npos);
}

TEST_F(ConvElemTest, UnreadableRecordStops)
{
    // Written directly because record() takes only integers; the fourth 8-column field, 10x, is
    // not a number.
    ctx->io.write(ctx->units.cfdscr, "       7       4       1     10x       1       2       3       4");
    expectstop([&] { readelemcgns(*ctx, 1); });
    EXPECT_NE(screen.find(" **Format Error while reading elements\n **The following line cannot be read\n"),
              std::string::npos);
}

// A converted CGNS model taken back: the surface WING by name, the lens GLASS by name and
// the structured block's face family 1 by a property range.
TEST_F(ConvElemTest, ConvertedModelReadBack)
{
    // SetUp opens only the report and cfdscr, so this second scratch unit has to be opened before
    // readcgns runs.
    ASSERT_TRUE(ctx->io.open(ctx->units.densscr, path("job_dens.temp"), FileStatus::Replace));
    addsurfname("WING", 12);
    addlensname("GLASS", 3);
    int wing = addslot(12, 4);
    int face = addslot(20, 1);
    addsurdef(20, 101, 101);
    int lens = addlens(3, 4);
    CgnsFixtureSpec spec;
    spec.sections = standardsections();
    spec.solutions = {{"FlowSolution"}};
    writecgnsfixture(path("model.cgns"), spec);
    ctx->filenames.modfile = padto(path("model.cgns"), 492);
    ctx->dffile.name = ctx->filenames.modfile;
    CfdCounts counts;
    readcgns(*ctx, counts);
    // The element count returned by the conversion tells the reader how many records to take back.
    readelemcgns(*ctx, counts.elems);
    // The two triangles of section WING count; the one in section wing does not, so the name match
    // respects case.
    EXPECT_EQ(ctx->model.elmcnt.perslot[static_cast<std::size_t>(wing)], 2);
    EXPECT_EQ(ctx->model.elmcnt.perslot[static_cast<std::size_t>(face)], 2);
    EXPECT_EQ(ctx->model.elmcnt.perlens[static_cast<std::size_t>(lens)], 1);
    // Two WING triangles, two block faces and one GLASS solid make 5; PANEL, wing and LENSFACE add
    // nothing.
    EXPECT_EQ(ctx->model.elmcnt.total, 5);
}

}  // namespace

namespace {

// An id too wide for its 8-column field would corrupt the record for every reader.
TEST_F(ConvElemTest, IdTooWideForItsFieldStops)
{
    // The last node id has nine digits, one more than the field holds, and the stop comes while
    // writing, before any reader is called.
    expectstop([&] { record(17, 1, 100, {1, 2, 3, 4, 5, 6, 7, 100000000}); });
    EXPECT_NE(screen.find(" **Error: node id 100000000 does not fit an 8-column field"), std::string::npos) << screen;
}

}  // namespace

}  // namespace marvex::testing
