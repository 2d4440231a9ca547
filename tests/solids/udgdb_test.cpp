// The element-interpolation gradient-index database read back record by record, scrambled
// and not, its dump, its loaders and its table checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"
#include "cyllens_fixture.hpp"
#include "common/fortran_format.hpp"
#include "run/runbanner.hpp"
#include "solids/udgdb.hpp"

namespace marvex {
namespace {

using testing::CylLens;
using testing::CylLensSpec;

using UdgDbTest = testing::InTempDir;

// A cursor over one record's bytes. The tests assign a fresh copy from the record list for each
// record, which also puts the offset back to 0.
struct UdgDbRec {
    std::vector<unsigned char> b;
    std::size_t at = 0;
    int i4()
    {
        std::int32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        at += 4;
        return v;
    }
    double r8()
    {
        double v = 0;
        std::memcpy(&v, b.data() + at, 8);
        at += 8;
        return v;
    }
    std::size_t size() const { return b.size(); }
};

// Reads the whole file at once, so the tests can check the number of records first and then index
// or skip them. Reading stops at the first result other than Ok, and a broken record therefore
// shows up as a count that is too small.
std::vector<UdgDbRec> udgdbtest_records(const std::string& name)
{
    ChannelTable io;
    EXPECT_TRUE(io.open(1, name, FileStatus::Old, FileForm::Unformatted));
    std::vector<UdgDbRec> out;
    // Serves as the read buffer for every record. Nothing is taken from it here, so each copy in
    // the list starts at offset 0.
    UdgDbRec r;
    while (io.readrecord(1, r.b) == RecRead::Ok) out.push_back(r);
    return out;
}

// Two lenses, two cases, a SELLM set and two TABLE points.
struct UdgDbLenses : CylLens {
    // In 20 + c x + z + lens the case scales x only, so the two cases give different temperatures
    // wherever x is not 0.
    UdgDbLenses() : CylLens(specs2(), 2, [](double x, double, double z, int lens, int c) { return 20.0 + c * x + z + lens; })
    {
        ctx.cardcounts.sellm = 1;
        ctx.sellmtab.id[1] = 44;
        for (std::size_t q = 0; q < 6; ++q) ctx.sellmtab.c[1][q] = 1.0 + static_cast<double>(q);
        ctx.cardcounts.table = 2;
        ctx.tabdata.id[1] = ctx.tabdata.id[2] = 8;
        // The abscissae 10 and 30 are in rising order, as the table check wants. A later test
        // breaks this by changing the second one.
        ctx.tabdata.x[1] = 10.0, ctx.tabdata.x[2] = 30.0;
        ctx.tabdata.y[1] = 1e-6, ctx.tabdata.y[2] = 3e-6;
        ctx.matprop.matdndt[1][1][0] = 7.0;  // (2,1): second in the written order
    }
    static std::vector<CylLensSpec> specs2()
    {
        CylLensSpec a;
        a.nr = 2, a.nt = 4, a.nz = 1;
        return {a, a};
    }
};

UdgDbInput udgdbtest_input(CylLens& L, std::uint64_t seed = 12345)
{
    UdgDbInput in;
    // Grids, elements and results are passed as pointers into the fixture, which must outlive the
    // input. The fixed default seed makes the scale factors the same in every run.
    in.grids = &L.g;
    in.elems = &L.elems;
    in.results = &L.ra;
    in.seed = seed;
    return in;
}

// Records 1 to 13 in order, coordinates and temperatures as they are when PARAM 97 is 0.
TEST_F(UdgDbTest, RecordsOneToThirteenInOrder)
{
    UdgDbLenses L;
    ASSERT_TRUE(writeudgdb(L.ctx, udgdbtest_input(L)));
    const std::vector<UdgDbRec> recs = udgdbtest_records("lens_udg.sdb");
    const std::size_t ngt = static_cast<std::size_t>(L.g.ngt), ne = L.elems.size();
    // In file order: 2 headers, ngt grid and ne element records, 1 of scale factors, ngt of
    // coordinates, 3 for each of 2 lenses, ngt temperatures for each of 2 cases, 1 of extremes, 2
    // for the medium, 4 for the one material, 1 SELLM set and 2 table points. That is 4 ngt + ne +
    // 19. The assertion also guards the indexing that follows.
    ASSERT_EQ(recs.size(), 2 + ngt + ne + 1 + ngt + 3 * 2 + 2 * ngt + 1 + 2 + 4 * 1 + 1 + 2);
    std::size_t k = 0;
    UdgDbRec r = recs[k++];
    for (int v : {static_cast<int>(ngt), static_cast<int>(ne), 24, 2, 2, 4, 4, 2, 1001}) EXPECT_EQ(r.i4(), v);
    r = recs[k++];
    for (int v : {1, 1, 2, 0, 0, 0}) EXPECT_EQ(r.i4(), v);
    for (std::size_t e = 0; e < ngt; ++e) {
        r = recs[k++];
        ASSERT_EQ(r.size(), 20u);
        for (int q = 0; q < 5; ++q) EXPECT_EQ(r.i4(), L.g.gridtab[e][static_cast<std::size_t>(q)]);
    }
    for (std::size_t e = 0; e < ne; ++e) {
        r = recs[k++];
        // Three cell numbers and the 24 entries of the element make 27 integers. The element
        // entries are counted from 1, the cell numbers from 0.
        ASSERT_EQ(r.size(), 27u * 4);
        for (int q = 0; q < 3; ++q) EXPECT_EQ(r.i4(), L.g.elemcell[e][static_cast<std::size_t>(q)]);
        for (int q = 1; q <= 24; ++q) EXPECT_EQ(r.i4(), L.elems[e].toRec().at(q));
    }
    r = recs[k++];
    // The factors are written even when nothing is scaled. They follow from the seed alone, so the
    // test can compute them again.
    const std::array<double, 4> sfx = udgscalefactors(12345);
    for (double v : sfx) EXPECT_DOUBLE_EQ(r.r8(), v);
    EXPECT_DOUBLE_EQ(r.r8(), 1.0);
    EXPECT_DOUBLE_EQ(r.r8(), 1.0);
    for (std::size_t e = 0; e < ngt; ++e) {
        r = recs[k++];
        // Three weights and ten coordinates, 13 reals or 104 bytes. Scrambling changes the order
        // and scale of the ten, not the size of the record.
        ASSERT_EQ(r.size(), 13u * 8);
        for (int q = 0; q < 3; ++q) EXPECT_DOUBLE_EQ(r.r8(), L.g.gridwt[e][static_cast<std::size_t>(q)]);
        for (int q = 0; q < 10; ++q) EXPECT_DOUBLE_EQ(r.r8(), L.g.gridxyz[e][static_cast<std::size_t>(q)]);
    }
    for (int l = 1; l <= 2; ++l) {
        r = recs[k++];
        // Gives 1 and 3 for lens 1, and 3 and 6 for lens 2; the second number is the surface that
        // the loaders address.
        EXPECT_EQ(r.i4(), 2 * l - 1);
        EXPECT_EQ(r.i4(), 3 * l);
        EXPECT_EQ(r.i4(), 5);
        r = recs[k++];
        EXPECT_DOUBLE_EQ(r.r8(), 20.0);
        // The value has passed through single precision. 0.01f widened to double is about 2e-10
        // off 0.01, far more than EXPECT_DOUBLE_EQ allows, so a plain 0.01 would fail here.
        EXPECT_DOUBLE_EQ(r.r8(), static_cast<double>(0.01f));
        r = recs[k++];
        for (double v : {10.0, -10.0, 10.0, -10.0, 5.0, 1.0}) EXPECT_DOUBLE_EQ(r.r8(), v);
    }
    // Start values far outside the temperatures, so that the first one replaces both. The extremes
    // run over both cases, because the file holds one pair for all.
    double tmax = -1e20, tmin = 1e20;
    for (int c = 1; c <= 2; ++c)
        for (std::size_t e = 0; e < ngt; ++e) {
            r = recs[k++];
            ASSERT_EQ(r.size(), 8u);
            // The result rows count grids from 1, hence the + 1. The case is the outer loop, as in
            // the file.
            const double t = L.ra.get(L.ra.row(L.ctx, RowGroup::DistFirst, c, static_cast<std::int64_t>(e) + 1, 3));
            EXPECT_DOUBLE_EQ(r.r8(), t);
            tmax = std::max(tmax, t), tmin = std::min(tmin, t);
        }
    r = recs[k++];
    EXPECT_DOUBLE_EQ(r.r8(), tmax);
    EXPECT_DOUBLE_EQ(r.r8(), tmin);
    // The two medium records are stepped over without a look at their values; the index must still
    // move on by both.
    k += 2;  // medium
    r = recs[k++];
    EXPECT_EQ(r.i4(), 5);
    r = recs[k++];
    r = recs[k++];
    EXPECT_DOUBLE_EQ(r.r8(), 1.5);
    EXPECT_DOUBLE_EQ(r.r8(), 0.0);
    r = recs[k++];
    EXPECT_DOUBLE_EQ(r.r8(), 2e-6);
    // This is the entry (2,1) set in the fixture. Finding it second shows that the first subscript
    // runs fastest.
    EXPECT_DOUBLE_EQ(r.r8(), 7.0);
    r = recs[k++];
    EXPECT_EQ(r.i4(), 44);
    for (int q = 0; q < 6; ++q) EXPECT_DOUBLE_EQ(r.r8(), 1.0 + q);
    for (int p = 1; p <= 2; ++p) {
        r = recs[k++];
        EXPECT_EQ(r.i4(), 8);
        EXPECT_DOUBLE_EQ(r.r8(), p == 1 ? 10.0 : 30.0);
    }
    // Every record has been visited, so the order above covers the whole file.
    EXPECT_EQ(k, recs.size());
    EXPECT_FALSE(std::filesystem::exists(dir / "lens_check.txt"));
}

// PARAM 97 with a fixed seed: record 6 holds the coordinates in the documented order times
// sfx1 and sfx2, record 8 the temperatures times sfx4; record 9 stays unscaled. PARAM 99
// writes the dump.
TEST_F(UdgDbTest, ScrambledRecordsAndTheDump)
{
    UdgDbLenses L;
    // Any other setup stays as in the unscaled test, so the differences in the file come from
    // these two parameters and the seed.
    L.ctx.iparam[97] = 1;
    L.ctx.iparam[99] = 99;
    ASSERT_TRUE(writeudgdb(L.ctx, udgdbtest_input(L, 77)));
    const std::array<double, 4> sfx = udgscalefactors(77);
    // A factor in [1, 2) is never zero, so a reader can divide it out again.
    for (double v : sfx) {
        EXPECT_GE(v, 1.0);
        EXPECT_LT(v, 2.0);
    }
    EXPECT_EQ(udgscalefactors(77), sfx);
    EXPECT_NE(udgscalefactors(78), sfx);
    const std::vector<UdgDbRec> recs = udgdbtest_records("lens_udg.sdb");
    const std::size_t ngt = static_cast<std::size_t>(L.g.ngt), ne = L.elems.size();
    // Steps over the 2 headers, the grid and element records and the record of factors, and lands
    // on the first coordinate record.
    std::size_t k = 2 + ngt + ne + 1;
    for (std::size_t e = 0; e < ngt; ++e) {
        UdgDbRec r = recs[k++];
        // The weights are read only to move the offset past their 24 bytes.
        for (int q = 0; q < 3; ++q) r.r8();
        // Position i holds coordinate kUdgScramOrder[i]. Positions 0 to 4 are multiplied by the
        // first factor and 5 to 9 by the second, so the factor depends on the place in the record
        // and not on the coordinate.
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_DOUBLE_EQ(r.r8(), L.g.gridxyz[e][static_cast<std::size_t>(kUdgScramOrder[i])] * (i < 5 ? sfx[0] : sfx[1]));
    }
    // Three records for each of the two lenses.
    k += 6;
    double tmax = -1e20;
    for (int c = 1; c <= 2; ++c)
        for (std::size_t e = 0; e < ngt; ++e) {
            UdgDbRec r = recs[k++];
            const double t = L.ra.get(L.ra.row(L.ctx, RowGroup::DistFirst, c, static_cast<std::int64_t>(e) + 1, 3));
            EXPECT_DOUBLE_EQ(r.r8(), t * sfx[3]);
            // Collected before scaling, because the record of extremes holds the plain
            // temperatures.
            tmax = std::max(tmax, t);
        }
    UdgDbRec r = recs[k++];
    EXPECT_DOUBLE_EQ(r.r8(), tmax);
    const std::string dump = slurp(dir / "lens_check.txt");
    for (const char* t : {"mxeid  =          24", "jscram =           1", "$ mat  =           1", "sellmid=          44", "$GID\n",
                          "$GXY in optic units\n", "$GWT\n", "$EID\n", "$ECELL\n"})
        EXPECT_NE(dump.find(t), std::string::npos) << t << "\n" << dump;
    // Element records take 20 integers on a line and 4 on the next.
    const std::size_t eid = dump.find("$EID\n");
    const std::vector<std::string> lines = testing::splitlines(dump.substr(eid));
    EXPECT_EQ(lines[1].size(), 160u);
    EXPECT_EQ(lines[2].size(), 32u);
}

// The loaders of the element database: CODE V and Zemax, line by line.
TEST_F(UdgDbTest, LoadersCarryTheMacroLines)
{
    RunBanner banner;
    banner.product = " Marvex ";
    banner.version = "Version = 2.3.4     ";
    banner.date = "15-Mar-2026";
    banner.time = "10:11:12";
    for (OptProg prog : {OptProg::Codev, OptProg::Zemax, OptProg::Oslo}) {
        // All passes share one directory. A loader left by an earlier program would spoil the
        // check that OSLO gets none.
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        UdgDbLenses L;
        L.ctx.surftab.matid[3] = 5;
        L.ctx.runcontrol.optprog = prog;
        UdgDbInput in = udgdbtest_input(L);
        in.banner = &banner;
        ASSERT_TRUE(writeudgdb(L.ctx, in));
        if (prog == OptProg::Oslo) {
            // The database is still written for OSLO, as the assertion above demands; only the
            // loaders are left out.
            EXPECT_FALSE(std::filesystem::exists(dir / "lens_cov_udg_c001.seq"));
            continue;
        }
        const std::string name = prog == OptProg::Codev ? "lens_cov_udg_c002.seq" : "lens_zmx_udg_c002.zpl";
        const std::vector<std::string> lines = testing::splitlines(slurp(dir / name));
        std::vector<std::string> want = {"!", "! Marvex Version = 2.3.4     ", "! Marvex DNDT UDG database written 15-Mar-26  10:11:12",
                                         "! lens_udg.sdb", "!"};
        if (prog == OptProg::Codev) {
            // Each lens gives a private glass entry, and after END a block ties that glass to the
            // lens's surface, 3 or 6. C1 carries the surface, C2 the case and C3 the wavelength.
            // The file is compared as a whole, so an extra line fails too.
            for (const char* l : {"PRV", "!", "PWL   5.00000E+02", "'LENS001'   1.500000000000", "UDG   1.00000E-01", "UDG C1   3.0",
                                  "UDG C2   2.0", "UDG C3   5.00000E+02", "!", "PWL   5.00000E+02", "'LENS002'   1.500000000000",
                                  "UDG   2.00000E-01", "UDG C1   6.0", "UDG C2   2.0", "UDG C3   5.00000E+02", "END", "!",
                                  "GLA S003 'LENS001'", "UMR S003 GL1 GRN marvex_codev_udg_interp", "UMF S003 GL1 GRN 'lens_udg.sdb'", "!",
                                  "GLA S006 'LENS002'", "UMR S006 GL1 GRN marvex_codev_udg_interp", "UMF S006 GL1 GRN 'lens_udg.sdb'"})
                want.push_back(l);
            EXPECT_EQ(lines, want);
        } else {
            const std::string path = (dir / "lens_udg_interp.sdb").string();
            for (int o : {3, 6}) {
                want.push_back(fmt("(\"SURP \",I3,\", SDLL, marvex_zemax_udg_interp.dll\")", {o}));
                want.push_back(fmt("(\"SURP \",I3,\", TYPE, USERSURF\")", {o}));
                // The integer division turns surface 3 into 0.1 and surface 6 into 0.2, the same
                // values as in the CODE V entries.
                want.push_back(fmt("(\"SURP \",I3,\", PARM,\",1PE13.5,\", 1\")", {o, 0.1 * (o / 3)}));
                want.push_back(fmt("(\"SURP \",I3,\", PARM,  2, 2\")", {o}));
                // One line per character with slots counted from 1 and no length entry in front.
                // The cast to unsigned char keeps codes above 127 from turning negative.
                for (std::size_t i = 0; i < path.size(); ++i)
                    want.push_back(fmt("(\"SURP \",I3,\", EDVA,\",I3,\", \",I3)", {o, static_cast<int>(static_cast<unsigned char>(path[i])),
                                                                                    static_cast<long>(i + 1)}));
            }
            EXPECT_EQ(lines, want);
        }
    }
}

// The table checks: a material table without points or going back leaves no database (the
// file removed, exit status 1 at End-of-Job); equal abscissae pass; a medium table without
// points only writes its line.
TEST_F(UdgDbTest, TableChecksLeaveNoDatabase)
{
    // The flag ok drives four checks: the return value, the existence of the database, the
    // incomplete-output flag and the screen message. The text is looked for in the report whether
    // or not the database survives.
    struct Case {
        const char* name;
        int tabid, medtid;
        double x2;
        bool ok;
        const char* text;
    };
    // The fixture's points belong to table 8 and start at x = 10. Table 9 therefore has no points,
    // 5 as second abscissa goes back, and 10 repeats the first, which is allowed.
    for (const Case& c : {Case{"material table without points", 9, 0, 30.0, false, "  **Table data NOT Found Table=       9"},
                          Case{"decreasing table", 8, 0, 5.0, false, "  **Table data NOT increasing order Table=       8"},
                          Case{"equal abscissae", 8, 0, 10.0, true, ""},
                          Case{"medium table without points", 0, 9, 30.0, true, "  **Table data NOT Found Table=       9"}}) {
        SCOPED_TRACE(c.name);
        UdgDbLenses L;
        L.ctx.matprop.totabid[1] = c.tabid;
        L.ctx.matprop.totabty[1] = TableForm::Linlin;
        L.ctx.matprop.medtid = c.medtid;
        L.ctx.tabdata.x[2] = c.x2;
        ASSERT_TRUE(L.ctx.io.open(L.ctx.units.report, "lens.fit", FileStatus::Unknown));
        std::string screen;
        L.ctx.io.capturescreen(&screen);
        EXPECT_EQ(writeudgdb(L.ctx, udgdbtest_input(L)), c.ok);
        L.ctx.io.capturescreen(nullptr);
        L.ctx.io.close(L.ctx.units.report);
        const std::string rep = slurp(dir / "lens.fit");
        // An empty text means that no message is expected, and the search is skipped since it
        // would match anything.
        if (*c.text) {
            EXPECT_NE(rep.find(c.text), std::string::npos) << rep;
        }
        EXPECT_EQ(std::filesystem::exists(dir / "lens_udg.sdb"), c.ok);
        EXPECT_EQ(L.ctx.outputincomplete, !c.ok);
        EXPECT_EQ(screen.find(" **Errors: can not continue, see fit file") != std::string::npos, !c.ok) << screen;
        // Leaves no database for the next case, whose existence check would otherwise see this
        // one.
        std::filesystem::remove(dir / "lens_udg.sdb");
    }
}

}  // namespace
}  // namespace marvex
