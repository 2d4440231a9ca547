// End to end through the engine binary: a lens of two stacked CHEXA between a CQUAD4
// entrance face (z = 0) and a CQUAD4 exit face (z = 2, its own vertex system), with the
// element strains of one case in a punch file. SOL DNDE integrates the paths, stores the
// path differences and fits them on the entrance surface, and ends normally; SOL DNDT does
// the same with the nodal temperatures of a case, once per evaluation wavelength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../model/bulkreadback.hpp"
#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"
#include "lensdeck3d.hpp"

namespace marvex::testing::e2e {
namespace {

using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

std::string lenspathe2e_num(double x) { return fmt("(F8.3)", {x}); }

std::vector<std::string> lenspathe2e_bdf()
{
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSHELL", "3", "1", "1."}),
                                  card({"PSOLID", "2", "1"}), card({"MAT1", "1", "7.+4", "", ".17"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", "2.", "0.", "0.", "3."}) + "+C10",
                                  card({"+C10", "1.", "0.", "2."})};
    const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 4; ++c)
            l.push_back(card({"GRID", std::to_string(1 + 4 * layer + c), "", lenspathe2e_num(sq[c][0]),
                              lenspathe2e_num(sq[c][1]), lenspathe2e_num(layer)}));
    l.push_back(card({"CQUAD4", "1", "1", "1", "2", "3", "4"}));
    l.push_back(card({"CQUAD4", "2", "3", "9", "10", "11", "12"}));
    l.push_back(card({"CHEXA", "101", "2", "1", "2", "3", "4", "5", "6"}) + "+H1");
    l.push_back(card({"+H1", "7", "8"}));
    l.push_back(card({"CHEXA", "102", "2", "5", "6", "7", "8", "9", "10"}) + "+H2");
    l.push_back(card({"+H2", "11", "12"}));
    l.push_back("ENDDATA");
    return l;
}

// One CHEXA strain (or stress) block, every value the same.
std::vector<std::string> lenspathe2e_pch(double e, const char* kind = "$ELEMENT STRAINS")
{
    std::vector<std::string> pch = {"$TITLE   =LOAD", "$SUBTITLE=", "$LABEL   =", kind, "$REAL OUTPUT",
                                    "$SUBCASE ID =           1", fmt("(A,I12)", {"$ELEMENT TYPE =", 67})};
    for (int eid : {101, 102}) {
        pch.push_back(fmt("(I10,10X,I8,A)", {eid, 0, "GRID CS  8 GP"}));
        for (int L = 1; L <= 7 * 9; ++L) {
            if ((L - 1) % 7 == 0)
                pch.push_back(fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", e, e}));
            else
                pch.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", e, e, e}));
        }
    }
    return pch;
}

std::vector<std::string> lenspathe2e_deck(const std::string& sol)
{
    return {"OUTNAME%lens",
            card({"SOL", sol, "0.0005", "SAG", "LIN"}),
            card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
            "MODFILE%lens.bdf",
            "DFFILE% lens.pch",
            card({"DIAGPRT", "STD"}),
            card({"DISTYP", "NO", "ALL"}),
            card({"MAT", "5", "GLASS", "ISO", "NONE", "NONE", "NONE", "ISO"}),
            card({"MATN1", "5", "1.5"}),
            card({"MATEO1", "5", "0.3"}),
            card({"SURFACE", "1", "FACE", "PROP", "0", "", "", "5"}),
            card({"SURDEF", "1", "1"}),
            card({"FITPOLY", "1", "ZFR", "1"}),
            card({"SURFACE", "2", "EXIT", "PROP", "10"}),
            card({"SURDEF", "2", "3"}),
            card({"LENS", "1", "LENS1", "PROP", "1", "2"}),
            card({"LENDEF", "1", "2"})};
}

TEST(LensPathEndToEnd, StrainOpticRunIntegratesFitsAndEndsNormally)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_pch(0.001));
    writelines(dir.path / "lens.dat", lenspathe2e_deck("DNDE"));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    EXPECT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("  Begin dnde integration of 3D Solid\n  Lens#       =   1 LenID=       1  #steps =   10"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("  On-axis Thickness =  2.0000E+00"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Point search summary:  ncell ="), std::string::npos) << rep;
    EXPECT_NE(run.screen.find("  Begin dnde integration solid#  ="), std::string::npos) << run.screen;
    EXPECT_EQ(rep.find("NOT found"), std::string::npos) << rep;
    EXPECT_NE(run.screen.find("   Begin Polynomial Fit"), std::string::npos) << run.screen;
}

// The fit report of a stress-optic run names the polarisation the paths were integrated
// with, right after its "Fit:" line: the lens's own EVECL vector or the EVECD default,
// normalised; a run without one (or with one of Ex^2 + Ey^2 not above 1E-6) and a
// birefringence run write no such line.
TEST(LensPathEndToEnd, StressOpticFitReportNamesTheInputEVector)
{
    struct Row {
        const char* what;
        const char* sol;
        std::vector<std::string> cards;
        const char* line;  // the line after the Fit: line, "" for none
    };
    const std::vector<Row> rows = {
        {"no polarisation", "DNDS", {}, ""},
        {"EVECL along x", "DNDS", {card({"EVECL", "1", "1.", "0."})}, "     Input E vector=   1.00000   0.00000"},
        {"EVECL normalised", "DNDS", {card({"EVECL", "1", "3.", "4."})}, "     Input E vector=   0.60000   0.80000"},
        {"EVECD default", "DNDS", {card({"EVECD", "0.", "-2."})}, "     Input E vector=   0.00000  -1.00000"},
        {"tiny EVECL takes EVECD", "DNDS", {card({"EVECL", "1", ".0005", ".0005"}), card({"EVECD", "1.", "1."})},
         "     Input E vector=   0.70711   0.70711"},
        {"tiny EVECL alone", "DNDS", {card({"EVECL", "1", ".0005", ".0005"})}, ""},
        {"birefringence", "BIRE", {card({"EVECL", "1", "1.", "0."})}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
        writelines(dir.path / "lens.pch", lenspathe2e_pch(-10.0, "$ELEMENT STRESSES"));
        std::vector<std::string> deck = lenspathe2e_deck(r.sol);
        deck[7] = card({"MAT", "5", "GLASS", "ISO", "ISO", "NONE", "NONE", "NONE"});
        deck[9] = card({"MATSO1", "5", "5.-7", "3.-6"});
        deck.insert(deck.end(), r.cards.begin(), r.cards.end());
        writelines(dir.path / "lens.dat", deck);
        const BinaryRun run = runbinary(dir.path, {"lens.dat"});
        const std::string rep = readfile(dir.path / "lens.fit");
        ASSERT_EQ(run.status, 0) << run.screen << rep;
        const std::string fit = std::string(r.sol) == "DNDS" ? "     Fit: dn/ds OPD vs Radial position (r)"
                                                             : "     Fit: BIR vs Radial position (r)";
        const std::size_t at = rep.find(fit);
        ASSERT_NE(at, std::string::npos) << rep;
        // The report's lines are blank-padded: the line after the Fit: line, less its blanks.
        const std::size_t from = rep.find('\n', at) + 1;
        std::string next = rep.substr(from, rep.find('\n', from) - from);
        next.erase(next.find_last_not_of(' ') + 1);
        if (*r.line != '\0') {
            EXPECT_EQ(next, r.line) << rep.substr(at, 300);
        } else {
            EXPECT_EQ(rep.find("Input E vector="), std::string::npos) << rep.substr(at, 300);
        }
    }
}

// The output block of a strain-optic run: its CODE V sequence file, the nodal result file
// of the case and the extra nodal file of the fit.
TEST(LensPathEndToEnd, StrainOpticRunWritesCodevAndNodalFiles)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_pch(0.001));
    std::vector<std::string> deck = lenspathe2e_deck("DNDE");
    deck.push_back(card({"OPTPROG", "CODEV", "MM"}));
    deck.push_back(card({"OUTOPT", "YES"}));
    deck.push_back(card({"OUTNOD", "YES"}));
    deck.push_back(card({"OUTNODX", "YES"}));
    writelines(dir.path / "lens.dat", deck);
    auto run = runbinary(dir.path, {"lens.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    auto has = [&](const std::string& prefix, const std::string& suffix) {
        for (const std::string& n : names)
            if (n.rfind(prefix, 0) == 0 && n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        return false;
    };
    std::string all;
    for (const std::string& n : names) all += n + " ";
    EXPECT_TRUE(has("lens_cov", ".seq")) << all;
    EXPECT_TRUE(has("lens_", "_c001.nod")) << all;
    EXPECT_TRUE(has("lens_surx", ".nod")) << all;
}

// OUTRVIZ in a strain-optic run writes the paths as a NASTRAN file that the engine's own
// bulk-data reader takes back: a start and an end grid per entrance node, in the basic
// system since the entrance surface has no vertex system, from the node to the exit face
// z = 2, and one PLOTEL per path joining them, ids counted up from the offset.
TEST(LensPathEndToEnd, RayPathPlotFileReadsBackAsThePaths)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_pch(0.001));
    std::vector<std::string> deck = lenspathe2e_deck("DNDE");
    deck.push_back(card({"OUTRVIZ", "YES", "5000"}));
    writelines(dir.path / "lens.dat", deck);
    auto run = runbinary(dir.path, {"lens.dat"});
    ASSERT_EQ(run.status, 0) << run.screen;
    ASSERT_TRUE(std::filesystem::exists(dir.path / "lens_vray.bdf")) << run.screen;

    RunContext ctx;
    test::BulkBack back = test::readbulkback(ctx, (dir.path / "lens_vray.bdf").string(), false);
    ctx.io.closeall();
    ASSERT_EQ(back.grids.size(), 8u);
    std::vector<std::pair<double, double>> starts;
    for (std::size_t k = 0; k < back.grids.size(); k += 2) {
        const GridCard& a = back.grids[k];
        const GridCard& b = back.grids[k + 1];
        EXPECT_EQ(a.gid, 5001 + static_cast<int>(k));
        EXPECT_EQ(b.gid, a.gid + 1);
        EXPECT_EQ(a.cp, 0);
        EXPECT_EQ(b.cp, 0);
        EXPECT_NEAR(a.xyz[2], 0.0, 1e-6) << a.gid;
        EXPECT_NEAR(b.xyz[2], 2.0, 1e-6) << b.gid;
        EXPECT_NEAR(b.xyz[0], a.xyz[0], 1e-6) << b.gid;
        EXPECT_NEAR(b.xyz[1], a.xyz[1], 1e-6) << b.gid;
        starts.emplace_back(a.xyz[0], a.xyz[1]);
    }
    std::sort(starts.begin(), starts.end());
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(starts, corners);
    EXPECT_EQ(std::count(back.others.begin(), back.others.end(), "PLOTEL"), 4);

    // The PLOTEL fields: element id = its first grid, joining the start and end grid.
    std::istringstream text(readfile(dir.path / "lens_vray.bdf"));
    std::string line;
    int path = 0;
    while (std::getline(text, line)) {
        if (line.rfind("PLOTEL", 0) != 0) continue;
        const int a = 5001 + 2 * path++;
        EXPECT_EQ(std::stoi(line.substr(8, 8)), a) << line;
        EXPECT_EQ(std::stoi(line.substr(16, 8)), a) << line;
        EXPECT_EQ(std::stoi(line.substr(24, 8)), a + 1) << line;
    }
    EXPECT_EQ(path, 4);
}

// A thermo-optic deck: the lens material with a constant dn/dT, the lens at Tref 20, the
// nodal temperatures of one case in a punch file.
std::vector<std::string> lenspathe2e_dndtdeck(std::vector<std::string> extra)
{
    std::vector<std::string> deck = lenspathe2e_deck("DNDT");
    deck[7] = card({"MAT", "5", "GLASS", "ISO", "NONE", "ISO", "NONE", "NONE"});
    deck[9] = card({"MATTO1", "5", "2.-6"});
    deck[15] = card({"LENS", "1", "LENS1", "PROP", "1", "2", "", "20."});
    deck.insert(deck.end(), extra.begin(), extra.end());
    return deck;
}

std::vector<std::string> lenspathe2e_temps(double t)
{
    std::vector<std::string> temps = {"$TITLE   =HOT", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT",
                                      "$SUBCASE ID =           3"};
    for (int g = 1; g <= 12; ++g) temps.push_back("TEMP    " + fmt("(I8,I8,F8.2)", {3, g, t}));
    return temps;
}

// A thermo-optic run of three evaluation wavelengths integrates the lens once and makes
// three output passes, each with its banner and its fit of the path differences.
TEST(LensPathEndToEnd, ThermoOpticRunMakesAPassPerWavelength)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
    writelines(dir.path / "lens.dat", lenspathe2e_dndtdeck({card({"EVLWVL", "450.", "550.", "650."})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    EXPECT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("  DNDT Analysis options\n\n    Write OPD files\n    Use Element interpolation\n    Use 1 Surface OPD"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("  Begin dndt1 integration of 3D Solid\n  Lens#       =   1 LenID=       1  #steps =   10"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("  Begin DNDT material property calculation"), std::string::npos) << rep;
    // Each pass fits the same path difference, 2e-6 x 10 x 2 mm, in waves of its own
    // wavelength, which is the run wavelength of the pass.
    struct Pass {
        const char* banner;
        const char* wavelength;
        const char* piston;
    };
    std::size_t pos = 0;
    for (const Pass& p : {Pass{"**Begin LOOP =01 on WaveLength =  450.000 nm", "Wavelength = 4.5000E-04mm", "Bias/Piston         0.08889"},
                          Pass{"**Begin LOOP =02 on WaveLength =  550.000 nm", "Wavelength = 5.5000E-04mm", "Bias/Piston         0.07273"},
                          Pass{"**Begin LOOP =03 on WaveLength =  650.000 nm", "Wavelength = 6.5000E-04mm", "Bias/Piston         0.06154"}}) {
        pos = rep.find(p.banner, pos);
        ASSERT_NE(pos, std::string::npos) << p.banner << "\n" << rep;
        EXPECT_NE(rep.find(p.wavelength, pos), std::string::npos) << p.banner;
        EXPECT_NE(rep.find(p.piston, pos), std::string::npos) << p.banner;
    }
    std::size_t fits = 0;
    for (std::size_t at = run.screen.find("Begin Polynomial Fit"); at != std::string::npos;
         at = run.screen.find("Begin Polynomial Fit", at + 1))
        ++fits;
    EXPECT_EQ(fits, 3u) << run.screen;
    EXPECT_EQ(rep.find("NOT found"), std::string::npos) << rep;
}

// Each wavelength pass of a thermo-optic run writes its own surface data table of the path
// differences (OUTDATA OPD) and its own Zemax macro of the fitted path difference, named
// with the pass.
TEST(LensPathEndToEnd, ThermoOpticPassesWriteDataTablesAndZemaxMacros)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
    writelines(dir.path / "lens.dat",
               lenspathe2e_dndtdeck({card({"EVLWVL", "450.", "650."}), card({"OUTDATA", "OPD"}),
                                     card({"OPTPROG", "ZEMAX", "MM"}), card({"OUTOPT", "YES"})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    EXPECT_EQ(run.status, 0) << run.screen;
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) all += e.path().filename().string() + " ";
    for (const char* name : {"lens_zmx_opd_c001_w01.zpl", "lens_zmx_opd_c001_w02.zpl"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.path / name)) << name << "\n" << all;
        const std::string zpl = readfile(dir.path / name);
        EXPECT_NE(zpl.find("ZERN"), std::string::npos) << name << "\n" << zpl;
    }
    for (const char* name : {"lens_data_01_w01.csv", "lens_data_01_w02.csv"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.path / name)) << name << "\n" << all;
        const std::string csv = readfile(dir.path / name);
        // The grids of the lens surfaces, each with its weight and the case's path difference.
        std::size_t rows = 0;
        for (int g = 1; g <= 4; ++g)
            if (csv.find(fmt("(I10,A)", {g, ","})) != std::string::npos) ++rows;
        EXPECT_EQ(rows, 4u) << name << "\n" << csv;
        // 2e-6 per degree x 10 degrees x 2 mm on the entrance grids, in the FE length unit.
        EXPECT_NE(csv.find(",  2.500000000E-01,  4.000000000E-05\n"), std::string::npos) << name << "\n" << csv;
    }
}

// The two-surface method with element temperatures: half the lens's path difference on
// each surface, both halves fitted in every wavelength pass in that pass's waves. Each
// pass takes its own wavelength's index change; a dn/dT without dispersion gives every
// pass the same path difference in FE units.
TEST(LensPathEndToEnd, TwoSurfaceRunStoresHalfOnEachSurface)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
    writelines(dir.path / "lens.dat",
               lenspathe2e_dndtdeck({card({"EVLWVL", "450.", "550.", "650."}), card({"OPDPRM1", "ELEM", "SURF2"}),
                                     card({"FITPOLY", "2", "ZFR", "1"})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("    Use Element interpolation\n    Use 2 Surface OPD"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Begin dndt2 integration of 3D Solid\n  Lens#       =   1 LenID=       1  #steps =   10"),
              std::string::npos)
        << rep;
    EXPECT_NE(run.screen.find("  Begin dndt2 integration solid# ="), std::string::npos) << run.screen;
    EXPECT_NE(rep.find("  Begin Phase Map calc on SID=       2"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("SURF2 path differences use the index change of the"), std::string::npos) << rep;
    // 2e-6 x 10 x 2 mm / 2 on the entrance surface, in waves of each pass.
    std::size_t pos = 0;
    for (const auto& p : {std::pair<const char*, const char*>{"**Begin LOOP =01", "Bias/Piston         0.04444"},
                          {"**Begin LOOP =02", "Bias/Piston         0.03636"},
                          {"**Begin LOOP =03", "Bias/Piston         0.03077"}}) {
        pos = rep.find(p.first, pos);
        ASSERT_NE(pos, std::string::npos) << p.first << "\n" << rep;
        EXPECT_NE(rep.find(p.second, pos), std::string::npos) << p.first << "\n" << rep;
        // The other half on the exit surface.
        const std::size_t exit = rep.find("Surface SID =        2", pos);
        ASSERT_NE(exit, std::string::npos) << p.first << "\n" << rep;
        EXPECT_NE(rep.find(p.second, exit), std::string::npos) << p.first << "\n" << rep;
    }
    EXPECT_EQ(rep.find("NOT found"), std::string::npos) << rep;
    EXPECT_EQ(rep.find("node not found"), std::string::npos) << rep;
}

// The two-surface method with a dn/dT that differs between the evaluation wavelengths (the
// dispersion formula 2e-6 / lambda^2, lambda in micrometres: 8e-6 at 500 nm and 2e-6 at
// 1000 nm): each pass fits its own wavelength's path difference, so the pistons in waves of
// each pass are in the ratio 4 x 1000 / 500 = 8.
TEST(LensPathEndToEnd, TwoSurfacePassesFollowTheDispersionOfDnDt)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
    std::vector<std::string> deck =
        lenspathe2e_dndtdeck({card({"EVLWVL", "500.", "1000."}), card({"OPDPRM1", "ELEM", "SURF2"}), card({"FITPOLY", "2", "ZFR", "1"}),
                              card({"DNDTDSP", "4", "0.", "2."})});
    deck[9] = card({"MATTO1", "5", "", "DATA", "DISP", "4"});
    writelines(dir.path / "lens.dat", deck);
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    // 8e-6 x 10 x 2 mm / 2 = 8e-5 mm: 0.16 waves of 500 nm; 2e-5 mm: 0.02 waves of 1000 nm.
    std::size_t pos = 0;
    for (const auto& p : {std::pair<const char*, const char*>{"**Begin LOOP =01", "Bias/Piston         0.16000"},
                          {"**Begin LOOP =02", "Bias/Piston         0.02000"}}) {
        pos = rep.find(p.first, pos);
        ASSERT_NE(pos, std::string::npos) << p.first << "\n" << rep;
        EXPECT_NE(rep.find(p.second, pos), std::string::npos) << p.first << "\n" << rep.substr(pos, 4000);
        const std::size_t exit = rep.find("Surface SID =        2", pos);
        ASSERT_NE(exit, std::string::npos) << p.first << "\n" << rep;
        EXPECT_NE(rep.find(p.second, exit), std::string::npos) << p.first << "\n" << rep.substr(exit, 4000);
    }
    EXPECT_EQ(rep.find("SURF2 path differences use the index change of the"), std::string::npos) << rep;
}

// The two-surface method on the lens temperature polynomial: the fit runs first, the rays
// take their temperatures from it, and half of the uniform heating's path difference lands
// on each surface.
TEST(LensPathEndToEnd, TwoSurfaceRunOnTheLensPolynomial)
{
    TempDir dir;
    writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
    writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
    writelines(dir.path / "lens.dat",
               lenspathe2e_dndtdeck({card({"OPDPRM1", "3DP", "SURF2"}), card({"FIT3DP", "1", "ZPOW", "1"}),
                                     card({"FITPOLY", "2", "ZFR", "1"})}));
    auto run = runbinary(dir.path, {"lens.dat"});
    const std::string rep = readfile(dir.path / "lens.fit");
    ASSERT_EQ(run.status, 0) << run.screen << rep;
    EXPECT_NE(rep.find("    Use 3D Poly interpolation\n    Use 2 Surface OPD"), std::string::npos) << rep;
    const std::size_t fit = rep.find("  Begin 3D Polynomial Fit of Lens#=");
    const std::size_t integ = rep.find("  Begin dndt2 integration of 3D Solid");
    ASSERT_NE(fit, std::string::npos) << rep;
    ASSERT_NE(integ, std::string::npos) << rep;
    EXPECT_LT(fit, integ);
    // 2e-6 x 10 x 2 mm / 2 = 2e-5 mm on each surface: 0.04 waves of 0.0005 mm.
    const std::size_t first = rep.find("Bias/Piston         0.04000", integ);
    ASSERT_NE(first, std::string::npos) << rep.substr(integ);
    const std::size_t exit = rep.find("Surface SID =        2", integ);
    ASSERT_NE(exit, std::string::npos) << rep.substr(integ);
    EXPECT_NE(rep.find("Bias/Piston         0.04000", exit), std::string::npos) << rep.substr(exit);
    EXPECT_EQ(rep.find("did not find 3D polyfit"), std::string::npos) << rep;
}

// The two-surface method stops without a temperature source; a database run without its
// kind stops.
TEST(LensPathEndToEnd, ThermoOpticStops)
{
    struct Case {
        std::vector<std::string> extra;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{card({"OPDOPT", "DLLDB"})}, " **Error: OPDOPT DLLDB asks for a gradient-index database, but OPDPRM2 names none"},
        {{card({"OPDPRM1", "", "SURF2"})}, " **Error: OPDPRM1 field 2 gives no temperature source for the two-surface method (SURF2)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
        writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
        writelines(dir.path / "lens.dat", lenspathe2e_dndtdeck(c.extra));
        auto run = runbinary(dir.path, {"lens.dat"});
        EXPECT_EQ(run.status, 1) << c.text << "\n" << run.screen;
        EXPECT_NE(run.screen.find(c.text), std::string::npos) << run.screen;
    }
}


// The database and lens-fit steps by OPDOPT, OPDPRM1 and OPDPRM2: which of the element
// database, the lens fit with or without its database and the integration run, and which
// files exist.
TEST(LensPathEndToEnd, DatabaseAndLensFitStepsFollowTheOptions)
{
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        bool elemdb, polydb, fit, integrate;
        const char* loader;  // text of the CODE V loader of case 1, "" for none
    };
    const std::vector<Case> cases = {
        {"DLLDB ELEM", {card({"OPDOPT", "DLLDB"}), card({"OPDPRM2", "ELEM"})}, true, false, false, false, "marvex_codev_udg_interp"},
        {"DLLDB 3DP", {card({"OPDOPT", "DLLDB"}), card({"OPDPRM2", "3DP"})}, false, true, true, false, "marvex_codev_udg_3dp"},
        {"BOTH ELEM database, 3DP integration",
         {card({"OPDOPT", "BOTH"}), card({"OPDPRM2", "ELEM"}), card({"OPDPRM1", "3DP"})}, true, false, true, true,
         "marvex_codev_udg_interp"},
        {"BOTH 3DP database, 3DP integration",
         {card({"OPDOPT", "BOTH"}), card({"OPDPRM2", "3DP"}), card({"OPDPRM1", "3DP"})}, false, true, true, true, "marvex_codev_udg_3dp"},
        {"OPD 3DP", {card({"OPDPRM1", "3DP"})}, false, false, true, true, ""},
        {"OPD ELEM", {}, false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> extra = c.cards;
        extra.push_back(card({"FIT3DP", "1", "ZPOW", "1"}));
        extra.push_back(card({"OPTPROG", "CODEV", "MM"}));
        writelines(dir.path / "lens.bdf", lenspathe2e_bdf());
        writelines(dir.path / "lens.pch", lenspathe2e_temps(30.0));
        writelines(dir.path / "lens.dat", lenspathe2e_dndtdeck(extra));
        auto run = runbinary(dir.path, {"lens.dat"});
        const std::string rep = readfile(dir.path / "lens.fit");
        EXPECT_EQ(run.status, 0) << run.screen << rep;
        EXPECT_EQ(std::filesystem::exists(dir.path / "lens_udg.sdb"), c.elemdb);
        EXPECT_EQ(std::filesystem::exists(dir.path / "lens_udg_3dp.sdb"), c.polydb);
        std::size_t fits = 0;
        for (std::size_t at = rep.find("  Begin 3D Polynomial Fit of Lens#="); at != std::string::npos;
             at = rep.find("  Begin 3D Polynomial Fit of Lens#=", at + 1))
            ++fits;
        EXPECT_EQ(fits, c.fit ? 1u : 0u) << rep;
        EXPECT_EQ(rep.find("  Begin dndt1 integration of 3D Solid") != std::string::npos, c.integrate) << rep;
        EXPECT_EQ(rep.find("  OPD data summary") != std::string::npos, c.integrate) << rep;
        const bool loader = std::filesystem::exists(dir.path / "lens_cov_udg_c001.seq");
        EXPECT_EQ(loader, *c.loader != 0);
        if (loader) {
            EXPECT_NE(readfile(dir.path / "lens_cov_udg_c001.seq").find(c.loader), std::string::npos);
        }
    }
}

// Every file of a run, by name; the report without the lines that carry the clock time.
std::map<std::string, std::string> lenspathe2e_outputs(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        std::string text = readfile(e.path());
        if (name == "lens.fit") {
            std::istringstream in(text);
            std::string kept;
            const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
            for (std::string l; std::getline(in, l);)
                if (!std::regex_search(l, clock)) kept += l + "\n";
            text = kept;
        }
        out[name] = text;
    }
    return out;
}

// A thermo-optic and a birefringence run on a block lens of 6 x 6 x 4 hexahedra (49
// entrance nodes, so the paths fall into several blocks of the point location), with the
// per-path rows, two extra-output layers and the ray-path plot: every file the run writes is
// the same, byte for byte, on one thread and on several.
TEST(LensPathEndToEnd, OutputsDoNotDependOnTheThreadCount)
{
    LensBlock b;
    b.m = 6, b.mz = 4, b.a = 1.0, b.thick = 2.0;
    for (const char* sol : {"DNDT", "BIRE"}) {
        SCOPED_TRACE(sol);
        std::map<std::string, std::string> runs[2];
        const char* counts[2] = {"1", "3"};
        for (int t = 0; t < 2; ++t) {
            TempDir dir;
            writelines(dir.path / "lens.bdf", lensdeck_bdf(b));
            std::vector<std::string> deck = lensdeck_deck(sol, b);
            deck[4] = card({"DIAGPRT", "3"});
            deck.insert(deck.begin() + 4, "DFFILE% lens.pch");
            deck.push_back(card({"DISTYP", "NO", "ALL"}));
            deck.push_back(card({"LENXO", "1", "2"}));
            deck.push_back(card({"OUTRVIZ", "YES"}));
            deck.push_back(card({"FITPOLY", "1", "ZFR", "2"}));
            std::vector<std::string> pch;
            if (std::string(sol) == "DNDT") {
                deck[6] = card({"MAT", "5", "GLASS", "ISO", "NONE", "ISO", "NONE", "NONE"});
                deck.push_back(card({"MATTO1", "5", "2.-6"}));
                deck[deck.size() - 7] = card({"LENS", "1", "LENS1", "PROP", "1", "2", "", "20."});
                pch = {"$TITLE   =HOT", "$SUBTITLE=", "$LABEL   =", "$TEMPERATURE", "$REAL OUTPUT", "$SUBCASE ID =           1"};
                for (int K = 0; K <= b.mz; ++K)
                    for (int J = 0; J <= b.m; ++J)
                        for (int I = 0; I <= b.m; ++I)
                            pch.push_back("TEMP    " + fmt("(I8,I8,F8.3)", {1, b.gid(I, J, K), 20.0 + 3.0 * b.x(I) + 2.0 * b.x(J) * b.x(J) + K}));
            } else {
                deck[6] = card({"MAT", "5", "GLASS", "ISO", "ISO", "NONE", "NONE", "NONE"});
                deck.push_back(card({"MATSO1", "5", "5.-7", "3.-6"}));
                deck.push_back(card({"EVECD", "1.", "0."}));
                pch = {"$TITLE   =LOAD", "$SUBTITLE=", "$LABEL   =", "$ELEMENT STRESSES", "$REAL OUTPUT", "$SUBCASE ID =           1",
                       fmt("(A,I12)", {"$ELEMENT TYPE =", 67})};
                for (int e = 1; e <= b.m * b.m * b.mz; ++e) {
                    pch.push_back(fmt("(I10,10X,I8,A)", {e, 0, "GRID CS  8 GP"}));
                    for (int L = 1; L <= 7 * 9; ++L) {
                        const double v = 1.0 + 0.1 * ((e * 7 + L) % 11);
                        if ((L - 1) % 7 == 0)
                            pch.push_back(fmt("(A6,35X,1PE13.6,5X,E13.6)", {"-CONT-", v, 0.5 * v}));
                        else
                            pch.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v, -0.3 * v, 0.2 * v}));
                    }
                }
            }
            writelines(dir.path / "lens.pch", pch);
            writelines(dir.path / "lens.dat", deck);
            ::setenv("OMP_NUM_THREADS", counts[t], 1);
            const BinaryRun run = runbinary(dir.path, {"lens.dat"});
            ::unsetenv("OMP_NUM_THREADS");
            ASSERT_EQ(run.status, 0) << run.screen << readfile(dir.path / "lens.fit");
            runs[t] = lenspathe2e_outputs(dir.path);
        }
        ASSERT_GT(runs[0].size(), 3u);
        EXPECT_NE(runs[0]["lens.fit"].find("integration of 3D Solid"), std::string::npos);
        for (const auto& [name, text] : runs[0]) {
            const std::string& other = runs[1][name];
            std::size_t at = 0;
            while (at < text.size() && at < other.size() && text[at] == other[at]) ++at;
            EXPECT_EQ(other, text) << name << " differs from byte " << at << ":\n" << text.substr(at, 200);
        }
        EXPECT_EQ(runs[0].size(), runs[1].size());
    }
}

}  // namespace
}  // namespace marvex::testing::e2e
