// End to end: volume heat loads through a lens (SLOAD3D, COMP3D). A square-section lens of
// hexahedra takes a uniform entrance map and an exit map attenuated by Beer-Lambert; the
// surface, volume and exit powers must account for the incident power, and the SLOAD cards
// must add up to the FEA totals of the report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "../support/runbinary.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "lensdeck3d.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;

// Keeps the text of the output files, not their paths, because the run folder is local to
// sload3de2e_run. An empty bdf or nod means the run did not write that file.
struct Sload3dRun {
    BinaryRun run;
    std::string rep, bdf, nod;
};

struct Sload3dCase {
    LensBlock lens;
    std::string sol = "SLOAD3D";
    double s1abs = 0.1, s2abs = 0.2, vabs = 0.025;
    int nstep = 10, npix = 8;
    std::string shape = "FLAT";
    // Each position is a fraction of the centre thickness: 0 is the entrance, 1 the exit.
    std::vector<double> mids;       // positions of middle planes (flat, R 0)
    int exitpix = 0;                // another exit map size (0: the same)
    // Any value above 0 replaces the sequence number of every middle map, so it suits a case with
    // a single entry in mids.
    int midmissing = 0;             // a QMAP3M with this sequence number instead of 1
    std::vector<std::string> extra; // further deck cards
};

// Writes the model, the maps and the deck into a fresh folder, runs the engine there and reads
// back what it left. The status is returned unchecked, because the fault tests expect a stopped
// run and still look at its screen and report.
Sload3dRun sload3de2e_run(const Sload3dCase& c)
{
    TempDir dir;
    const LensBlock& b = c.lens;
    writelines(dir.path / "lens.bdf", lensdeck_bdf(b));
    std::vector<std::string> deck = lensdeck_deck(c.sol, b);
    const double v = 1.0;
    // Flux just inside the entrance, 0.9 for the default s1abs of 0.1. The exit and middle maps
    // both start from it, so all the maps describe one beam.
    const double t1 = v * (1.0 - c.s1abs);
    // The ray of every pixel runs straight up from the flat entrance to the exit surface.
    auto exitv = [&](double x, double y) { return t1 * std::exp(-c.vabs * (b.thick + b.sag2(x, y))); };
    lensdeck_map(dir.file("in.txt"), b.a, c.npix, c.npix, [&](double, double) { return v; });
    // Only the exit map changes size. With exitpix 4 it has 4 x 4 pixels against 8 x 8 at the
    // entrance.
    const int ne = c.exitpix > 0 ? c.exitpix : c.npix;
    lensdeck_map(dir.file("out.txt"), b.a, ne, ne, exitv);
    deck.push_back(card({"QMAP3D", "7", "1", "1.", "1.", fmt_f(c.s1abs, 8, 4), fmt_f(c.s2abs, 8, 4), fmt_f(c.vabs, 8, 5),
                         std::to_string(c.nstep)}));
    // The empty first field makes this a continuation of the QMAP3D card, so it must follow that
    // card directly. The two file lines after it name the entrance map first and the exit map
    // second.
    deck.push_back(card({"", "CODEV", "", "", "", c.shape}));
    deck.push_back("%       in.txt");
    deck.push_back("%       out.txt");
    for (std::size_t k = 0; k < c.mids.size(); ++k) {
        const double zeta = c.mids[k];
        const std::string name = "mid" + std::to_string(k + 1) + ".txt";
        // The flux at depth zeta times the centre thickness. It is the same for every pixel, which
        // matches the exit map only when the exit face is flat.
        lensdeck_map(dir.file(name), b.a, c.npix, c.npix, [&](double, double) { return t1 * std::exp(-c.vabs * b.thick * zeta); });
        const int seq = c.midmissing > 0 ? c.midmissing : static_cast<int>(k) + 1;
        deck.push_back(card({"QMAP3M", "7", "1", std::to_string(seq), fmt_f(zeta, 8, 5), "0."}));
        deck.push_back("%       " + name);
    }
    deck.insert(deck.end(), c.extra.begin(), c.extra.end());
    writelines(dir.path / "lens.dat", deck);
    Sload3dRun r;
    r.run = runbinary(dir.path, {"lens.dat"});
    r.rep = readfile(dir.path / "lens.fit");
    // Existence is tested first since a stopped run or another lens position leaves no such file.
    // The strings then stay empty.
    if (fs::exists(dir.path / "lens_sload_L001_c001.bdf")) r.bdf = readfile(dir.path / "lens_sload_L001_c001.bdf");
    if (fs::exists(dir.path / "lens_sload_L001_c001.nod")) r.nod = readfile(dir.path / "lens_sload_L001_c001.nod");
    // Read last so that the temperature listing, when there is one, takes the place of the load
    // listing in nod.
    if (fs::exists(dir.path / "lens_Tef.nod")) r.nod = readfile(dir.path / "lens_Tef.nod");
    return r;
}

// The members stand in the order in which sload3de2e_sums lists its labels. That function fills
// them by position, so a member added or moved here needs the same change there.
struct Sload3dSums {
    double pin, pt1, p2, pt2, fs1, fs2, qvol, fvol, fabs, lost, miss3d;
};

Sload3dSums sload3de2e_sums(const std::string& rep)
{
    // The labels must match the report to the blank, including the one label that has no blank
    // before its equals sign.
    auto at = [&](const std::string& l) { return lensdeck_after(rep, "  " + l); };
    return {at("Total Q incident on 1st  surf ="), at("Total Q transmitd by 1st surf ="), at("Total Q incident on last surf ="),
            at("Total Q transmitd by last surf="), at("Total FEA  Surface 1 Load     ="), at("Total FEA  Surface 2 Load     ="),
            at("Total QMap Volume Load        ="), at("Total FEA  Volume Load        ="), at("Total FEA Q absorbed=Surf+Vol ="),
            at("Possible energy lost          ="), at("**# 3D Array points NOT found =")};
}

// Adds the loads over all grids. The cards carry surface and volume loads together, so the sum is
// compared with the total absorbed, not with one part of it.
double sload3de2e_total(const std::string& bdf)
{
    double s = 0.0;
    for (const auto& [gid, v] : lensdeck_sloads(bdf)) s += v;
    return s;
}

void sload3de2e_balance(const Sload3dRun& r, double s1abs)
{
    ASSERT_EQ(r.run.status, 0) << r.run.screen << r.rep;
    const Sload3dSums s = sload3de2e_sums(r.rep);
    EXPECT_NEAR(s.pin, 4.0, 1e-9);
    EXPECT_NEAR(s.fs1, s1abs * s.pin, 1e-5 * s.pin);
    // The drop between the maps is held to 1 percent only, while the mesh and map volume loads on
    // the next line must agree to 1e-5.
    EXPECT_NEAR(s.fvol, s.pt1 - s.p2, 0.01 * (s.pt1 - s.p2));
    EXPECT_NEAR(s.fvol, s.qvol, 1e-5 * s.qvol);
    EXPECT_NEAR(s.fs1 + s.fvol + s.fs2 + s.pt2, s.pin, 0.01 * s.pin);
    EXPECT_EQ(s.miss3d, 0.0);
    EXPECT_NEAR(sload3de2e_total(r.bdf), s.fabs, 1e-5 * s.fabs);
}

TEST(Sload3dRun, EnergyBalanceOnEightAndTwentyNodeHexahedra)
{
    for (bool q20 : {false, true}) {
        SCOPED_TRACE(q20 ? "20-node" : "8-node");
        Sload3dCase c;
        c.lens.quad20 = q20;
        const Sload3dRun r = sload3de2e_run(c);
        sload3de2e_balance(r, c.s1abs);
        EXPECT_NE(r.run.screen.find("\n  End-of-Job\n"), std::string::npos) << r.run.screen;
        EXPECT_NE(r.rep.find("  LensID, Exit SID          =       1               2"), std::string::npos) << r.rep;
        // rfind with position 0 can match only at the start of the text, so this checks that the
        // file begins with the line.
        EXPECT_EQ(r.bdf.rfind("$QMAP3D  load for case =     7\n", 0), 0u) << r.bdf;
        EXPECT_EQ(r.nod.rfind("! Marvex: QMAP3D Load\n", 0), 0u) << r.nod;
        EXPECT_NE(r.nod.find("!Cols: 0=Grid, Vol, Surf, Total\n! \n"), std::string::npos);
        // Every card keeps its 16-column fields.
        for (const std::string& l : splitlines(r.bdf)) {
            if (l.rfind("SLOAD*", 0) == 0) {
                // Eight columns of card name and three fields of 16 make 56.
                EXPECT_EQ(l.size(), 56u) << l;
            }
        }
    }
}

// A plano-convex lens: the exit map follows each pixel's own ray length. With flat areas the
// balance holds; the inclined areas of the curved exit would add power the glass never got.
TEST(Sload3dRun, PlanoConvexBalanceUnderFlatAreas)
{
    Sload3dCase c;
    // The curved exit adds its sag to the thickness, so the ray length, and with it the exit flux,
    // differs from pixel to pixel.
    c.lens.r2 = -3.0;
    const Sload3dRun flat = sload3de2e_run(c);
    sload3de2e_balance(flat, c.s1abs);
    c.shape = "CURV";
    const Sload3dRun curv = sload3de2e_run(c);
    ASSERT_EQ(curv.run.status, 0) << curv.run.screen;
    // The curved run is not put through the balance check, as its volume load is expected to
    // exceed the flat one by more than 0.5 percent.
    EXPECT_GT(sload3de2e_sums(curv.rep).qvol, 1.005 * sload3de2e_sums(flat.rep).qvol);
}

TEST(Sload3dRun, VolumeAbsorptionSlabsAndAreaFlags)
{
    {
        SCOPED_TRACE("Vabs 0");
        Sload3dCase c;
        // Without volume absorption the exit map equals the flux inside the entrance at every
        // pixel, so the loads are compared with exactly zero.
        c.vabs = 0.0;
        const Sload3dRun r = sload3de2e_run(c);
        ASSERT_EQ(r.run.status, 0) << r.run.screen;
        const Sload3dSums s = sload3de2e_sums(r.rep);
        EXPECT_EQ(s.qvol, 0.0);
        EXPECT_EQ(s.fvol, 0.0);
    }
    {
        SCOPED_TRACE("two middle maps");
        Sload3dCase c;
        c.mids = {1.0 / 3.0, 2.0 / 3.0};
        const Sload3dRun r = sload3de2e_run(c);
        sload3de2e_balance(r, c.s1abs);
        std::size_t n = 0;
        for (std::size_t p = r.rep.find("Geometry check on Lens#"); p != std::string::npos; p = r.rep.find("Geometry check on Lens#", p + 1)) ++n;
        // Two middle planes cut the lens into three slabs, and the geometry check is expected once
        // for each.
        EXPECT_EQ(n, 3u);
        EXPECT_NE(r.rep.find("  LensID, Mid hitmap #      =       1               2"), std::string::npos);
    }
    {
        SCOPED_TRACE("FLAT and CURV on flat faces");
        Sload3dCase c;
        const Sload3dRun flat = sload3de2e_run(c);
        c.shape = "CURV";
        const Sload3dRun curv = sload3de2e_run(c);
        EXPECT_EQ(flat.bdf, curv.bdf);
        // Two missing files would also compare equal, so the text must not be empty.
        EXPECT_FALSE(flat.bdf.empty());
    }
}

TEST(Sload3dRun, MapFaultsStopTheRun)
{
    {
        Sload3dCase c;
        c.exitpix = 4;
        const Sload3dRun r = sload3de2e_run(c);
        EXPECT_EQ(r.run.status, 1);
        EXPECT_NE(r.run.screen.find(" **ERROR: Hit Maps not same size"), std::string::npos) << r.run.screen;
        EXPECT_NE(r.rep.find("      nx="), std::string::npos) << r.rep;
    }
    {
        Sload3dCase c;
        c.mids = {0.5};
        // The only middle map is numbered 2, so the engine must report that number 1 is missing.
        c.midmissing = 2;
        const Sload3dRun r = sload3de2e_run(c);
        EXPECT_EQ(r.run.status, 1);
        EXPECT_NE(r.rep.find("***ERROR: could not find mid hitmap"), std::string::npos) << r.rep;
        EXPECT_NE(r.run.screen.find(" **Error: QMAP3D entry 1 (load id 7, lens id 1) has no QMAP3M middle map number 1"),
                  std::string::npos)
            << r.run.screen;
    }
}

// COMP3D: the TEMPD card holds the base temperature and each lens grid's TEMP card the base
// temperature plus its volume load over its nodal volume.
TEST(Sload3dRun, CompactionTemperatures)
{
    Sload3dCase c;
    // Two elements each way give 3 x 3 x 3 = 27 grids, few enough to check one by one.
    c.lens.m = 2, c.lens.mz = 2;
    const Sload3dRun loads = sload3de2e_run(c);
    ASSERT_EQ(loads.run.status, 0) << loads.run.screen;
    std::map<int, double> qvol;
    const std::vector<std::string> rows = splitlines(loads.nod);
    // The first four rows are skipped as heading. Rows whose fields do not read as numbers are
    // passed over.
    for (std::size_t k = 4; k < rows.size(); ++k) {
        const std::string& l = rows[k];
        std::int64_t gid = 0;
        double q = 0.0;
        if (readint(std::string_view(l).substr(0, 8), gid) && readreal(std::string_view(l).substr(8, 13), 0, q))
            qvol[static_cast<int>(gid)] = q;
    }
    // The same lens and maps run again as COMP3D, so the volume loads of the first run predict the
    // temperatures of the second.
    c.sol = "COMP3D";
    c.extra = {card({"COMPDAT", "0.", "0.", "0.", "0.", "20.", "0."})};
    const Sload3dRun r = sload3de2e_run(c);
    ASSERT_EQ(r.run.status, 0) << r.run.screen << r.rep;
    const std::vector<std::string> bdf = splitlines(r.bdf);
    ASSERT_GE(bdf.size(), 3u) << r.bdf;
    EXPECT_EQ(bdf[0], "$ Marvex: Teff for Compaction, loadcase=     7");
    EXPECT_EQ(bdf[1], "TEMPD*                 7  2.00000000E+01");
    const LensBlock& b = c.lens;
    int ntemp = 0;
    for (int K = 0; K <= b.mz; ++K)
        for (int J = 0; J <= b.m; ++J)
            for (int I = 0; I <= b.m; ++I) {
                const int gid = b.gid(I, J, K);
                // A load of 0.01 on a nodal volume of 0.125 would give 20.08. A grid absent from
                // the load listing counts as zero load and stays at 20.
                const double teff = 20.0 + qvol[gid] / b.nodevolume(I, J, K);
                const std::string want = "TEMP*   " + fmt_i(7, 16) + fmt_i(gid, 16) + " " + fmt_e(teff, 15, 8, 0, 1);
                bool seen = false;
                for (const std::string& l : bdf)
                    if (l.compare(0, 40, want, 0, 40) == 0) {
                        seen = true;
                        ++ntemp;
                        double got = 0.0;
                        readreal(std::string_view(l).substr(41), 0, got);
                        EXPECT_NEAR(got, teff, 1e-4 * teff) << l;
                    }
                EXPECT_TRUE(seen) << gid;
            }
    // Counts every matching card, so a grid written twice fails here although each grid was seen.
    EXPECT_EQ(ntemp, 27);
    EXPECT_EQ(r.nod.rfind("! Marvex: QMAP3D Load\n", 0), 0u) << r.nod;
    EXPECT_NE(r.nod.find("!Cols: 0=Grid, 1=Teff\n"), std::string::npos);
}

// Twelve lenses on one mesh: entry 2 on lens position 12 names its files with three digits
// each, and under COMP3D the grids of every lens get a TEMP card (the base temperature
// where no power reached them).
TEST(Sload3dRun, FileNamesAndTempCardsOfEveryLens)
{
    TempDir dir;
    LensBlock b;
    b.m = 2, b.mz = 2;
    writelines(dir.path / "lens.bdf", lensdeck_bdf(b));
    std::vector<std::string> deck = lensdeck_deck("COMP3D", b);
    // The shared deck's last two cards are dropped, and the loop below writes the LENS and LENDEF
    // cards for all twelve positions.
    deck.pop_back();
    deck.pop_back();
    for (int l = 1; l <= 12; ++l) {
        deck.push_back(card({"LENS", std::to_string(l), "LENS" + std::to_string(l), "PROP", "1", "2"}));
        deck.push_back(card({"LENDEF", std::to_string(l), "2"}));
    }
    deck.push_back(card({"COMPDAT", "0.", "0.", "0.", "0.", "20.", "0."}));
    lensdeck_map(dir.file("in.txt"), b.a, 4, 4, [](double, double) { return 1.0; });
    lensdeck_map(dir.file("out.txt"), b.a, 4, 4, [](double, double) { return 0.8; });
    // Both entries use lens position 12, so their files differ only in the case number: load 3
    // goes to c001 and load 4 to c002.
    for (const char* lid : {"3", "4"}) {
        deck.push_back(card({"QMAP3D", lid, "12", "1.", "1.", "0.1", "0.1", "0.05", "4"}));
        deck.push_back(card({"", "CODEV"}));
        deck.push_back("%       in.txt");
        deck.push_back("%       out.txt");
    }
    writelines(dir.path / "lens.dat", deck);
    const BinaryRun run = runbinary(dir.path, {"lens.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    ASSERT_TRUE(fs::exists(dir.path / "lens_sload_L012_c001.bdf"));
    ASSERT_TRUE(fs::exists(dir.path / "lens_sload_L012_c002.bdf"));
    EXPECT_FALSE(fs::exists(dir.path / "lens_sload_L001_c001.bdf"));
    const std::vector<std::string> bdf = splitlines(readfile(dir.path / "lens_sload_L012_c002.bdf"));
    int ntemp = 0, nbase = 0;
    for (const std::string& l : bdf)
        if (l.rfind("TEMP*   ", 0) == 0) {
            ++ntemp;
            EXPECT_EQ(l.substr(8, 16), fmt_i(4, 16)) << l;
            if (l.substr(40) == "  2.00000000E+01") ++nbase;
        }
    EXPECT_EQ(ntemp, 12 * 27);
    // The eleven lenses without maps must hold the base temperature at all 297 of their grids.
    // Staying below 324 shows that lens 12 was heated somewhere.
    EXPECT_GE(nbase, 11 * 27);
    EXPECT_LT(nbase, 12 * 27);
}

// QMAP3DH entries alone write no loads: the run has nothing to do, and the deck is
// stopped as an input error that names the cards the loads come from.
TEST(Sload3dRun, HitMapListEntriesAloneWarn)
{
    TempDir dir;
    LensBlock b;
    b.m = 2, b.mz = 2;
    writelines(dir.path / "lens.bdf", lensdeck_bdf(b));
    std::vector<std::string> deck = lensdeck_deck("SLOAD3D", b);
    deck.push_back(card({"QMAP3DH", "7", "1", "1.", "1.", "0.1", "0.1", "0.05", "4."}));
    deck.push_back("%       in.txt");
    writelines(dir.path / "lens.dat", deck);
    const BinaryRun run = runbinary(dir.path, {"lens.dat"});
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find(" **The deck has input errors: the analysis was not run."), std::string::npos) << run.screen;
    const std::string rep = readfile(dir.path / "lens.fit");
    EXPECT_NE(rep.find(" **Error: SOL SLOAD3D has nothing to do without a QMAP3D or VOX3D card"), std::string::npos)
        << rep;
    EXPECT_NE(rep.find("   (the flux maps or the voxel map; QMAP3DH entries alone give no loads)"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path / "lens_sload_L001_c001.bdf"));
}

}  // namespace
}  // namespace marvex::testing::e2e
