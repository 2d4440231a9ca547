// End to end through the engine binary: a FIT deck on a 3 x 3 quad surface whose grids
// give their results in a turned CORD2R, with two punch subcases selected by DFCASE with a
// factor of 2: the load-case table of the report and the punch copy in the surface frame;
// the same cases read from an OP2 file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/e2edeck.hpp"
#include "../support/runbinary.hpp"
#include "../support/tempdir.hpp"
#include "../results/op2writer.hpp"
#include "../support/textfiles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {
namespace {

namespace fs = std::filesystem;
using testing::readfile;
using testing::runbinary;
using testing::TempDir;
using testing::writelines;

TEST(CasesEndToEnd, FitDeckReportsItsCasesAndCopiesThemInTheSurfaceFrame)
{
    TempDir dir;
    writelines(dir.path / "quad.bdf", quadbdf());
    writelines(dir.path / "quad.pch", quadpch());
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                "MODFILE%quad.bdf", "DFFILE% quad.pch", card({"DIAGPRT", "STD"}), card({"PARAM", "OUTNAS", "YES"}),
                card({"DISTYP", "NO", "RANGES"}), card({"DFCASE", "1", "2", "2.0", "2.0"}),
                card({"SURFACE", "1", "QUAD", "PROP", "7"}), card({"SURDEF", "1", "1"})});
    auto run = runbinary(dir.path, {"quad.dat"});
    const std::string rep = readfile(dir.path / "quad.fit");
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(rep.find("  # FEA Disturbance case=        2\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        1   FEA         1        1    1.0000E+00    2.0000E+00\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("        2   FEA         2        1    1.0000E+00    2.0000E+00\n"), std::string::npos) << rep;
    ASSERT_TRUE(fs::exists(dir.path / "quad_copy.pch"));
    const std::string copy = readfile(dir.path / "quad_copy.pch");
    // Grid 106 gave T1 = 0.006, R3 = 0.00006 in the turned system: T2 and R3 in the
    // surface's vertex frame, doubled.
    EXPECT_NE(copy.find("       106       G      0.000000E+00      1.200000E-02      0.000000E+00\n"
                        "-CONT-                  0.000000E+00      0.000000E+00      1.200000E-04\n"),
              std::string::npos)
        << copy;
}

// T1 and R3 of grid 100 + n in subcase sc: binary fractions, exact in punch text and in
// 4-byte OP2 reals alike.
double quadt1(int sc, int n) { return sc * n / 16.0; }
double quadr3(int sc, int n) { return sc * n / 64.0; }

// The punch lines and the OP2 file of the same two displacement subcases.
std::vector<std::string> exactpch()
{
    std::vector<std::string> l;
    for (int sc = 1; sc <= 2; ++sc) {
        for (const std::string& h : punchdisphead(sc)) l.push_back(h);
        for (int n = 1; n <= 16; ++n) punchdisp(l, 100 + n, {quadt1(sc, n), 0.0, 0.0, 0.0, 0.0, quadr3(sc, n)});
    }
    return l;
}

// The OP2 file of the same cases, after a geometry block when asked.
std::string exactop2bytes(bool geometry)
{
    testing::Op2Writer w;
    w.label();
    if (geometry) {
        w.header("GEOM1");
        w.logical({w.I(1), w.I(2)});
        w.endblock();
    }
    w.header("OUGV1");
    for (int sc = 1; sc <= 2; ++sc) {
        w.logical(w.ident(1, 1, 0, sc, w.I(0), w.I(0), 8, "CASE " + std::to_string(sc)));
        testing::Words d;
        for (int n = 1; n <= 16; ++n) {
            const double v[6] = {quadt1(sc, n), 0.0, 0.0, 0.0, 0.0, quadr3(sc, n)};
            w.resultentry(d, 100 + n, 1, v);
        }
        w.logical(d);
    }
    w.endblock();
    w.endfile();
    return w.bytes;
}

bool exactop2(const fs::path& path)
{
    testing::Op2Writer w;
    w.bytes = exactop2bytes(false);
    return w.save(path.string());
}

// The lines of a text that do not start with '$' (the data of a punch file).
std::vector<std::string> datalines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.empty() || l[0] != '$') out.push_back(l);
    return out;
}

TEST(CasesEndToEnd, FitCasesFromAnOp2FileEqualThoseFromThePunchFile)
{
    TempDir dir;
    writelines(dir.path / "quad.bdf", quadbdf());
    writelines(dir.path / "quad.pch", exactpch());
    ASSERT_TRUE(exactop2(dir.path / "quad.op2"));
    std::string fit[2], copy[2];
    const char* dffile[2] = {"DFFILE% quad.pch", "DFFILE% quad.op2"};
    for (int k = 0; k < 2; ++k) {
        writelines(dir.path / "quad.dat",
                   {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                    "MODFILE%quad.bdf", dffile[k], card({"DIAGPRT", "STD"}), card({"PARAM", "OUTNAS", "YES"}),
                    card({"DISTYP", "NO", "RANGES"}), card({"DFCASE", "1", "2", "2.0", "2.0"}),
                    card({"SURFACE", "1", "QUAD", "PROP", "7"}), card({"SURDEF", "1", "1"})});
        auto run = runbinary(dir.path, {"quad.dat"});
        ASSERT_EQ(run.status, 0) << dffile[k] << "\n" << run.screen;
        fit[k] = readfile(dir.path / "quad.fit");
        copy[k] = readfile(dir.path / "quad_copy.pch");
        fs::remove(dir.path / "quad_copy.pch");
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_NE(fit[k].find("        1   FEA         1        1    1.0000E+00    2.0000E+00\n"), std::string::npos) << fit[k];
        EXPECT_NE(fit[k].find("        2   FEA         2        1    1.0000E+00    2.0000E+00\n"), std::string::npos) << fit[k];
    }
    // Grid 106 of subcase 2: T1 = 0.75, R3 = 0.1875 in the turned system, copied as T2 and
    // R3 in the vertex frame and doubled.
    EXPECT_NE(copy[0].find("       106       G      0.000000E+00      1.500000E+00      0.000000E+00\n"
                           "-CONT-                  0.000000E+00      0.000000E+00      3.750000E-01\n"),
              std::string::npos)
        << copy[0];
    EXPECT_EQ(datalines(copy[1]), datalines(copy[0]));
}

// The OP2 file of the cases damaged in two ways: the words per entry of the first
// displacement table set to 8000, more than its data record holds, and the end key of the
// geometry block doubled, so that the file seems to end before its displacements. Each run
// stops naming the file and what is wrong with it, not later for want of cases or data.
TEST(CasesEndToEnd, DamagedOp2FileStopsNamingTheFile)
{
    TempDir dir;
    writelines(dir.path / "quad.bdf", quadbdf());
    writelines(dir.path / "quad.dat",
               {"OUTNAME%quad", card({"SOL", "FIT", "0.6328", "SAG", "LIN"}), card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                "MODFILE%quad.bdf", "DFFILE% quad.op2", card({"DISTYP", "NO", "RANGES"}),
                card({"DFCASE", "1", "2", "2.0", "2.0"}), card({"SURFACE", "1", "QUAD", "PROP", "7"}),
                card({"SURDEF", "1", "1"})});
    for (bool doubled : {false, true}) {
        std::string bytes = exactop2bytes(true);
        if (doubled) {
            ASSERT_NE(testing::doubleendkey(bytes, 4, 1), std::string::npos);
        } else {
            testing::setidentword(bytes, 4, 10, 8000);
        }
        testing::Op2Writer w;
        w.bytes = bytes;
        ASSERT_TRUE(w.save((dir.path / "quad.op2").string()));
        auto run = runbinary(dir.path, {"quad.dat"});
        EXPECT_EQ(run.status, 1) << run.screen;
        EXPECT_NE(run.screen.find(" **Error: OP2 file cannot be read: "), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("quad.op2"), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find(doubled ? "ends the data, but the file goes on" : "8000 words per entry"),
                  std::string::npos)
            << run.screen;
        EXPECT_EQ(run.screen.find("NO Disturbances"), std::string::npos) << run.screen;
        EXPECT_EQ(run.screen.find("Missing nodal data"), std::string::npos) << run.screen;
    }
}

}  // namespace
}  // namespace marvex
