// The 3D polynomial gradient-index database read back record by record, its loader macros
// line by line, and the table file's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"
#include "cyllens_fixture.hpp"
#include "run/runbanner.hpp"
#include "solids/fit3dpoly.hpp"
#include "solids/opticmat.hpp"
#include "solids/udg3dp.hpp"
#include "solids/udgloaders.hpp"
#include "common/fortran_format.hpp"

namespace marvex {
namespace {

using testing::CylLens;
using testing::CylLensSpec;

using Udg3dpTest = testing::InTempDir;

// A record read back: its integers and reals in order.
struct Udg3dpRec {
    // Keeps the raw bytes of one record and a read offset. The test names the type of every value,
    // so the reads must follow the layout exactly: an integer moves the offset by 4 bytes and a
    // real by 8, and one wrong step shifts all later values of the record.
    std::vector<unsigned char> b;
    std::size_t at = 0;
    int i4()
    {
        std::int32_t v = 0;
        // Copied with memcpy because a value need not sit on its natural boundary: after the five
        // integers of the header record the first real starts at byte 20, which is no multiple of
        // 8.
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
    // True once the offset has reached the record's end. Asked after the last expected value, it
    // shows that the record holds nothing more; five integers and two reals, for instance, need a
    // record of exactly 36 bytes.
    bool done() const { return at == b.size(); }
};

struct Udg3dpFile {
    ChannelTable io;
    // A failed open is only recorded as a test failure, and the object is still built. The channel
    // keeps its place in the file, so the records come out strictly in the order they were
    // written.
    explicit Udg3dpFile(const std::string& name) { EXPECT_TRUE(io.open(1, name, FileStatus::Old, FileForm::Unformatted)); }
    Udg3dpRec next()
    {
        Udg3dpRec r;
        EXPECT_EQ(io.readrecord(1, r.b), RecRead::Ok);
        return r;
    }
    // Tests for the end by trying a read, so a record that is still there is consumed. Use it
    // after the last expected record and not as a loop condition around next().
    bool atend()
    {
        std::vector<unsigned char> b;
        return io.readrecord(1, b) == RecRead::End;
    }
};

// Two lenses, the second without FIT3DP, two evaluation wavelengths and two cases.
struct Udg3dpLenses : CylLens {
    // The temperature is 20 + c (x + z) + lens, so lens and case both change it. A mix-up of
    // either in the code under test shows up as a wrong temperature range.
    Udg3dpLenses() : CylLens(specs2(), 2, [](double x, double, double z, int lens, int c) { return 20.0 + c * (x + z) + lens; })
    {
        // The count and the values are set together, and slot 0 of the list stays unused because
        // the numbering starts at 1.
        ctx.cardcounts.evlwvl = 2;
        ctx.evlwvl.wl[1] = 500.0;
        ctx.evlwvl.wl[2] = 600.0;
    }
    static std::vector<CylLensSpec> specs2()
    {
        CylLensSpec a, b;
        a.a = 2, a.b = 2, a.lmax = 1;
        // With no 3D fit for the second lens, the fit returns one lens out of two. The tests can
        // then tell what is written per fitted lens from what is written for every lens.
        b.fit3d = Fit3dForm::None;
        return {a, b};
    }
};

TEST_F(Udg3dpTest, DatabaseHoldsTheLayoutsRecords)
{
    Udg3dpLenses L;
    std::vector<Fit3dLens> fits = fit3dpoly(L.ctx, L.call(true));
    ASSERT_EQ(fits.size(), 1u);
    const Fit3dLens& f = fits[0];
    LensMaterialTables tabs;
    // The expected index tables come from the same library routine, called with the table size
    // kUdgTablePoints. This part of the test therefore checks how the tables are laid out in the
    // file, not the index values themselves.
    calcnabs(L.ctx, kUdgTablePoints, L.g, L.ra, tabs);

    Udg3dpFile db("lens_udg_3dp.sdb");
    Udg3dpRec h = db.next();
    EXPECT_EQ(h.i4(), 1);     // nlenfit
    EXPECT_EQ(h.i4(), 2);     // ndt
    EXPECT_EQ(h.i4(), 1000);  // mxz3d
    EXPECT_EQ(h.i4(), 1001);
    EXPECT_EQ(h.i4(), 2);
    EXPECT_DOUBLE_EQ(h.r8(), 1.0);
    EXPECT_DOUBLE_EQ(h.r8(), 1.0);
    EXPECT_TRUE(h.done());
    Udg3dpRec r = db.next();
    EXPECT_EQ(r.i4(), 3);
    EXPECT_EQ(r.i4(), 5);
    r = db.next();
    EXPECT_DOUBLE_EQ(r.r8(), 20.0);
    EXPECT_DOUBLE_EQ(r.r8(), f.tempmax);
    EXPECT_DOUBLE_EQ(r.r8(), f.tempmin);
    // The maximum is taken over both cases and lies in case 2 of lens 1, at x = 10 and z = 5: 20 +
    // 2 · 15 + 1 = 51. The fixed number backs up the comparison above, which only sets the file
    // against the fit's own result.
    EXPECT_DOUBLE_EQ(f.tempmax, 20.0 + 2 * (10.0 + 5.0) + 1);
    r = db.next();
    EXPECT_EQ(r.i4(), 10);
    EXPECT_EQ(r.i4(), 1);
    EXPECT_EQ(r.i4(), f.nnz);
    r = db.next();
    EXPECT_DOUBLE_EQ(r.r8(), 10.0);
    EXPECT_DOUBLE_EQ(r.r8(), 10.0);
    EXPECT_DOUBLE_EQ(r.r8(), 4.0);  // field 4 blank: the axial extent
    r = db.next();
    // All the integers of all the terms share one record, term after term, and done() then rules
    // out a surplus. The coefficients follow in a record of their own in the same term order, so
    // term and coefficient are matched by position alone.
    for (const auto& t : f.terms)
        for (int v : t) EXPECT_EQ(r.i4(), v);
    EXPECT_TRUE(r.done());
    r = db.next();
    for (double c : f.coef) EXPECT_DOUBLE_EQ(r.r8(), c);
    EXPECT_TRUE(r.done());
    r = db.next();
    EXPECT_DOUBLE_EQ(r.r8(), 500.0);
    EXPECT_DOUBLE_EQ(r.r8(), 600.0);
    EXPECT_TRUE(r.done());
    // The index tables are there for both lenses, although lens 2 has no fit. Each lens takes one
    // record of absolute indices, one per wavelength, and 1001 point records of three reals, which
    // makes 2 · 1002 = 2004 records.
    for (int l = 1; l <= 2; ++l) {
        r = db.next();
        for (int w = 1; w <= 2; ++w) EXPECT_DOUBLE_EQ(r.r8(), tabs.nabs[tabs.at(l, w)]);
        for (int p = 1; p <= 1001; ++p) {
            r = db.next();
            // ASSERT ends the test at the first wrong point; with EXPECT, one shifted record would
            // report thousands of failures.
            for (int c = 0; c <= 2; ++c) ASSERT_DOUBLE_EQ(r.r8(), tabs.tab(l, p, c)) << l << " " << p;
            ASSERT_TRUE(r.done());
        }
    }
    EXPECT_TRUE(db.atend());
}

// The loaders of two lenses (the second without FIT3DP) and two cases, line by line.
TEST_F(Udg3dpTest, LoadersCarryTheMacroLines)
{
    RunBanner banner;
    // The blanks matter for the expected heading: those around the product name are dropped, the
    // trailing ones of the version stay, and the date keeps its leading blank while its year
    // shrinks to two digits, so " 5-Mar-2026" prints as " 5-Mar-26".
    banner.product = " Marvex ";
    banner.version = "Version = 2.3.4     ";
    banner.date = " 5-Mar-2026";
    banner.time = "10:11:12";
    for (OptProg prog : {OptProg::Codev, OptProg::Zemax}) {
        SCOPED_TRACE(codeof(prog));
        Udg3dpLenses L;
        L.ctx.runcontrol.optprog = prog;
        // Lens 1's first surface is an even asphere with two prescription terms.
        L.ctx.surftab.geomtype[1] = 32;
        // The normalizing length enters the Zemax terms as coefficient · length^n. Term 1 has n =
        // 4 and gives 1e-3 · 2^4 = 1.6e-2; term 2 has n = 6 and gives 2e-3 · 2^6 = 1.28e-1.
        L.ctx.surftab.normlen[1] = 2.0;
        L.ctx.surftab.geomunit[1] = GeomUnit::NotGiven;
        L.ctx.cardcounts.surpoly = 3;
        for (int e = 1; e <= 3; ++e) {
            // The third term carries id 99 instead of 11 and must not reach the loader of this
            // surface. The Zemax lines below accordingly give a term count of 1 + 1 and no third
            // value.
            L.ctx.surfpoly.sid[static_cast<std::size_t>(e)] = e == 3 ? 99 : 11;
            L.ctx.surfpoly.n[static_cast<std::size_t>(e)] = 2 * e + 2;
            L.ctx.surfpoly.coef[static_cast<std::size_t>(e)] = 1e-3 * e;
        }
        Fit3dCall call = L.call(true);
        // Only the pointer is handed over, so the banner has to live through the fit, which writes
        // the loaders itself.
        call.banner = &banner;
        fit3dpoly(L.ctx, call);
        const std::string full = (dir / "lens_udg_3dp.sdb").string();
        const std::vector<std::string> head = {"!", "! Marvex Version = 2.3.4     ",
                                               "! Marvex DNDT UDG database written  5-Mar-26  10:11:12",
                                               "! 3D Polynomial fit to Temp", "! " + full, "!"};
        for (int c = 1; c <= 2; ++c) {
            const std::string name = std::string(prog == OptProg::Codev ? "lens_cov_udg_c00" : "lens_zmx_udg_c00") + std::to_string(c) +
                                     (prog == OptProg::Codev ? ".seq" : ".zpl");
            const std::vector<std::string> lines = testing::splitlines(slurp(dir / name));
            // Has to be an ASSERT, since the lines are indexed right after it.
            ASSERT_GT(lines.size(), head.size()) << name;
            for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
            std::vector<std::string> want;
            if (prog == OptProg::Codev) {
                // These 21 lines are the fixed start of the macro. The case number enters in the
                // ^udg_command3 line only, and both lenses are listed with their surfaces 3 and 6.
                want = {"num ^surfidx ^surfid(2) ^surfgss(2) ^wvlid ^wvlval ^indxval",
                        "str ^pwl_command ^prv_indx_command ^udg_command1 ^udg_command2 ^udg_command3 ^udg_command4",
                        "str ^wvlstr ^surfidstr ^surfidxstr ^indxstr ^glasnamstr",
                        "^surfid(1)==3",
                        "^surfid(2)==6",
                        "^surfgss(1)==1.00000000E-01",
                        "^surfgss(2)==2.00000000E-01",
                        "^pwl_command == 'PWL'",
                        "^udg_command3 == 'UDG C2'",
                        "^udg_command4 == 'UDG C3'",
                        "for ^wvlid 1 (NUM W)",
                        "  ^pwl_command == concat(^pwl_command,' ')",
                        "  ^wvlval==(wl w^wvlid)",
                        "  ^wvlstr == num_to_str(^wvlval)",
                        "  ^pwl_command == concat(^pwl_command,^wvlstr)",
                        "  ^udg_command3 == concat(^udg_command3,' ')",
                        "  ^udg_command3 == concat(^udg_command3,'" + std::to_string(c) + "')",
                        "  ^udg_command4 == concat(^udg_command4,' ')",
                        "  ^udg_command4 == concat(^udg_command4,^wvlstr)",
                        "end for",
                        "for ^surfidx 1 2"};
                // The closing lines assign the user-defined glass to surface 3 alone, because lens
                // 2 on surface 6 has no fit.
                const std::vector<std::string> tail = {"  end", "end for", "!", "GLA S003 'L001'", "UMR S003 GL1 GRN marvex_codev_udg_3dp",
                                                       "UMF S003 GL1 GRN 'lens_udg_3dp.sdb'"};
                for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[head.size() + i], want[i]) << i;
                // Fixes the total at 6 + 56 = 62 lines. Between the start and the closing lines,
                // just two lines are compared by text; for the others this count is the check.
                ASSERT_EQ(lines.size(), head.size() + 48 + 2 + 2 + 4);
                for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[lines.size() - tail.size() + i], tail[i]) << i;
                EXPECT_EQ(lines[head.size() + 30], "  ^prv_indx_command == '\"'");
                EXPECT_EQ(lines[head.size() + 36], "    ^indxval == absf(index(^surfid(^surfidx),1,^wvlid,1,0,0,0))");
            } else {
                // The database path travels as numbers: EDVA slot 1 holds its length, and the
                // character codes follow from slot 2, one line each. A path of 30 characters fills
                // slots 2 to 31, so the last line carries length + 1.
                want = {"SURP 003, SDLL, marvex_zemax_udg_3dp.dll", "SURP 003, TYPE, USERSURF", "SURP 003, PARM,  1.00000E-01, 1",
                        "SURP 003, PARM,  " + std::to_string(c) + ", 2", "SURP 003,PARM,1,3",
                        "SURP 003,PARM, 1.600000000000000E-02, 4", "SURP 003,PARM, 1.280000000000000E-01, 5",
                        "SURP   3, EDVA," + fmt_i(static_cast<long>(full.size()), 3) + ",   1"};
                for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[head.size() + i], want[i]) << i;
                ASSERT_EQ(lines.size(), head.size() + want.size() + full.size());
                EXPECT_EQ(lines[head.size() + want.size()], fmt("(\"SURP   3, EDVA,\",I3,\",   2\")", {static_cast<int>(full[0])}));
                EXPECT_EQ(lines.back(), fmt("(\"SURP   3, EDVA,\",I3,\", \",I3)",
                                            {static_cast<int>(full.back()), static_cast<long>(full.size() + 1)}));
            }
        }
    }
}

// Fixed fields of the loaders: an OPTID of 1000 stops naming the lens; case 1000 gets a
// name of its own.
TEST_F(Udg3dpTest, LoaderFieldsAreNeverCut)
{
    EXPECT_EQ(udgcasetext(7), "007");
    EXPECT_EQ(udgcasetext(1000), "1000");
    {
        Udg3dpLenses L;
        L.ctx.runcontrol.optprog = OptProg::Zemax;
        // The number needs four digits, but the surface field of the Zemax lines is three wide.
        // The run has to stop and name the optic and the lens instead of writing a cut number.
        L.ctx.surftab.opticid[1] = 1000;
        const std::string screen = testing::screenofstop(L.ctx, [&] { fit3dpoly(L.ctx, L.call(true)); });
        EXPECT_NE(screen.find("OPTID=      1000"), std::string::npos) << screen;
        EXPECT_NE(screen.find("LENID=     101"), std::string::npos) << screen;
    }
    Udg3dpLenses L;
    L.ctx.runcontrol.optprog = OptProg::Codev;
    // Counted from 1 with slot 0 unused: lens 1 is fitted and lens 2 is not. The loaders are
    // called directly here, without a fit and with no banner.
    std::vector<char> fitted = {0, 1, 0};
    udg3dploaders(L.ctx, nullptr, "lens_udg_3dp.sdb", "/x/lens_udg_3dp.sdb", 1000, fitted);
    EXPECT_TRUE(std::filesystem::exists(dir / "lens_cov_udg_c999.seq"));
    // Case 1000 widens the name to four digits, so it cannot fall onto the file of another case.
    EXPECT_TRUE(std::filesystem::exists(dir / "lens_cov_udg_c1000.seq"));
    const std::string last = slurp(dir / "lens_cov_udg_c1000.seq");
    EXPECT_NE(last.find("  ^udg_command3 == concat(^udg_command3,'1000')"), std::string::npos);
}

// The table file: comment and blank lines do not count; more than 4800 points leave the
// database out (removed, exit status 1 at End-of-Job) and write no loaders; an unreadable
// line stops the run.
TEST_F(Udg3dpTest, TableFileLimitsEndTheDatabase)
{
    {
        Udg3dpLenses L;
        L.ctx.runcontrol.optprog = OptProg::Codev;
        std::vector<std::string> lines = {"$ comment", "", "! another"};
        // Makes 4801 points, one more than the limit. The abscissae rise steadily from 0 to 4800,
        // so their order is no cause for an error.
        for (int k = 0; k < 4801; ++k) lines.push_back(" 7 " + std::to_string(k) + ". 1.0");
        {
            std::ofstream out(dir / "tab.txt");
            for (const std::string& s : lines) out << s << "\n";
        }
        L.ctx.cardcounts.tabfile = 1;
        ASSERT_TRUE(L.ctx.io.open(L.ctx.units.tab, "tab.txt", FileStatus::Old));
        ASSERT_TRUE(L.ctx.io.open(L.ctx.units.report, "lens.fit", FileStatus::Unknown));
        std::string screen;
        L.ctx.io.capturescreen(&screen);
        fit3dpoly(L.ctx, L.call(true));
        // Capturing ends before the string goes out of scope, and the report unit is closed before
        // its text is read back from disk.
        L.ctx.io.capturescreen(nullptr);
        L.ctx.io.close(L.ctx.units.report);
        EXPECT_NE(screen.find(" **Errors: can not continue, see fit file"), std::string::npos) << screen;
        EXPECT_TRUE(L.ctx.outputincomplete);
        // The count stays at the limit and does not take in the point that went over it. The fit
        // returns normally here; the error shows in the flag, the messages and the absent files.
        EXPECT_EQ(L.ctx.cardcounts.table, 4800);
        EXPECT_FALSE(std::filesystem::exists(dir / "lens_udg_3dp.sdb"));
        EXPECT_FALSE(std::filesystem::exists(dir / "lens_cov_udg_c001.seq"));
        const std::string rep = slurp(dir / "lens.fit");
        EXPECT_NE(rep.find("  **Exceeded limit on # of TABLE    per run =    4800"), std::string::npos) << rep;
    }
    Udg3dpLenses L;
    {
        std::ofstream out(dir / "tab.txt");
        // The first line is readable, so the message must quote the second one, whose abscissa is
        // not a number. Unlike too many points, this ends the run, hence the stop capture around
        // the call.
        out << " 7 1. 2.\n 7 x 3.\n";
    }
    L.ctx.cardcounts.tabfile = 1;
    ASSERT_TRUE(L.ctx.io.open(L.ctx.units.tab, "tab.txt", FileStatus::Old));
    const std::string screen = testing::screenofstop(L.ctx, [&] { fit3dpoly(L.ctx, L.call(true)); });
    EXPECT_NE(screen.find(" **Format Error while reading table file\n **The following line cannot be read\n  7 x 3."),
              std::string::npos)
        << screen;
}

// The fit of an integration run writes no database and no loaders.
TEST_F(Udg3dpTest, FitWithoutDatabaseWritesNoDatabase)
{
    Udg3dpLenses L;
    L.ctx.runcontrol.optprog = OptProg::Codev;
    // The lens is still fitted and returned. CODE V is selected on purpose, as without a program
    // that has loaders their absence would prove nothing.
    ASSERT_EQ(fit3dpoly(L.ctx, L.call(false)).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "lens_udg_3dp.sdb"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lens_cov_udg_c001.seq"));
}

}  // namespace
}  // namespace marvex
