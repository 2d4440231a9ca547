// The interferogram writer: scale size, attachment comments, geometry and GRD lines, and
// the iwintegers of both files, which give back the six-digit form of every value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrays/arrkind.hpp"
#include "arrays/intwrite.hpp"
#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "run/runcontext.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

// Two significant digits, so the six-digit rounding of scratchform returns it unchanged and the ==
// tests against it in this file are exact.
constexpr double kIwNoData = 990000000.0;

// Reads the whole file at once; one that can't be opened yields empty text. Call it only after the
// writer's units are closed.
std::vector<std::string> iwlines(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return testing::splitlines(s.str());
}

// The iwintegers after the GRD line of a file.
std::vector<long long> iwintegers(const std::vector<std::string>& lines)
{
    std::vector<long long> out;
    bool after = false;
    for (const std::string& l : lines) {
        // The flag is set after this step, so numbers are taken from the line following GRD
        // onwards. Header and geometry lines never reach the parser, whose fields such as
        // 3.4000E+01 would otherwise give stray integers.
        if (after) {
            std::istringstream in(l);
            for (long long v; in >> v;) out.push_back(v);
        }
        if (l.rfind("GRD ", 0) == 0) after = true;
    }
    return out;
}

// Runs the writer once and keeps both files as lines. The directory is declared before the
// context, so the context is destroyed first.
struct IwWritten {
    testing::TempDir dir;
    RunContext ctx;
    std::vector<std::string> one, two;

    // Writes an nx x ny array of values v (row by row) for data kind `kind`.
    void write(int nx, int ny, const std::vector<double>& v, int kind, OptProg optprog = OptProg::Codev)
    {
        setdefaults(ctx);
        ctx.runcontrol.optprog = optprog;
        // The factor 2 scales lengths: with offset 1 and an aperture from -16 to 16, X-start is 2
        // * (-16 + 1) = -30 and X-end 2 * (16 + 1) = 34. The curvature is 1 / (2 * 50) = 0.01; the
        // conic has no length and stays -1.
        ctx.optunitfactor = 2.0;
        ctx.surftab.offx[1] = 1.0;
        ctx.surftab.roc[1] = 50.0;
        ctx.surftab.conic[1] = -1.0;
        ctx.io.open(ctx.units.gridcsv, dir.file("a.int"), FileStatus::Unknown);
        ctx.io.open(ctx.units.arrcomp, dir.file("ax2.int"), FileStatus::Unknown);
        IntWriter w;
        // The call order is fixed: intbegin with the row length, introw once per row from the top,
        // then intfinish with the definition. v must hold nx * ny values, as each span starts at r
        // * nx.
        intbegin(ctx, w, nx);
        for (int r = 0; r < ny; ++r)
            introw(ctx, w, std::span<const double>(v.data() + static_cast<std::size_t>(r) * nx, static_cast<std::size_t>(nx)));
        IntFinish f;
        f.def.slot = 1, f.def.nx = nx, f.def.ny = ny;
        f.def.xstart = -16.0, f.def.xend = 16.0, f.def.ystart = 16.0, f.def.yend = -16.0;
        // n points span n - 1 intervals, so both counts must exceed 1. dy is negative because the
        // rows run from y = 16 down to -16.
        f.def.dx = 32.0 / (nx - 1), f.def.dy = -32.0 / (ny - 1);
        f.def.radius = 16.0, f.def.xcentre = 1.0, f.def.ycentre = -0.5, f.def.rotang = 30.0;
        f.kind = kind, f.optid3 = "007", f.wvlum = 0.6328;
        intfinish(ctx, w, f);
        // Closing comes before reading back, so that buffered output has reached the files.
        ctx.io.closeall();
        one = iwlines(dir.file("a.int"));
        two = iwlines(dir.file("ax2.int"));
    }
};

std::vector<double> iwsamples(int n, double peak)
{
    std::vector<double> v(static_cast<std::size_t>(n) * n);
    // The sine gives values of both signs, so rounding is exercised on either side of zero.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = peak * std::sin(0.37 * static_cast<double>(i) + 0.1);
    // A value of exactly the peak fixes the scale size at 10000 / peak, which the tests rely on.
    // Index 40 below needs n of at least 7; for n = 33 it falls in the second row, index 5 in the
    // first.
    v[0] = peak;      // the largest magnitude
    v[5] = kIwNoData;   // two no-data points
    v[40] = kIwNoData;
    return v;
}

TEST(IntWrite, ScratchFormAndScaleSize)
{
    EXPECT_EQ(scratchform(0.123456789), 0.123457);
    EXPECT_EQ(scratchform(-98765.4321), -98765.4);
    EXPECT_EQ(scratchform(kIwNoData), kIwNoData);
    EXPECT_EQ(intssz(0.08), 125000.0);
    // A zero maximum gives 1 instead of a division by zero; otherwise the scale is 10000 /
    // maximum, here 10000 / 0.08 = 125000.
    EXPECT_EQ(intssz(0.0), 1.0);
}

TEST(IntWrite, HeadersOfThe33By33Example)
{
    IwWritten w;
    w.write(33, 33, iwsamples(33, 0.08), datakind::kFitResidual);
    ASSERT_GE(w.one.size(), 8u);
    EXPECT_EQ(w.one[0], "! The following data in VCID (optics units)");
    // Radius and centre are lengths and take the factor 2: 16 becomes 32, 1 becomes 2 and -0.5
    // becomes -1. The rotation of 30 is not scaled.
    EXPECT_EQ(w.one[1], "! INR S007   3.2000E+01");
    EXPECT_EQ(w.one[2], "! INX S007   2.0000E+00");
    EXPECT_EQ(w.one[3], "! INY S007  -1.0000E+00");
    EXPECT_EQ(w.one[4], "! IRO S007   3.0000E+01");
    // The column line names the seven 11-column fields of the geometry line (1PE11.4), so
    // both stay within the 80 characters of an interferogram record.
    EXPECT_EQ(w.one[5], "!   X-start      X-end    Y-start      Y-end       Zoff       Curv      Conic");
    EXPECT_EQ(w.one[6], "-3.0000E+01 3.4000E+01 3.2000E+01-3.2000E+01 0.0000E+00 1.0000E-02-1.0000E+00");
    EXPECT_EQ(w.one[7], "GRD  33  33 SUR WVL  6.32800E-01 SSZ  1.25000E+05 NDA 32767 XSC  1.00000E+00");
    ASSERT_GE(w.two.size(), 2u);
    EXPECT_EQ(w.two[0], w.one[6]);
    // The second file holds what the first one's rounding left over, on a scale 10000 times finer:
    // 125000 * 10000 = 1.25E+09.
    EXPECT_EQ(w.two[1], "GRD  33  33 SUR WVL  6.32800E-01 SSZ  1.25000E+09 NDA 32767 XSC  1.00000E+00");
    // six iwintegers of twelve columns to a line, a row starting a new line
    EXPECT_EQ(w.one[8].size(), 78u);
    // A row of 33 takes five full lines and one of three values, so 6 lines, after 8 header lines:
    // 206 in all.
    EXPECT_EQ(w.one.size(), 8u + 33u * 6u);
    for (const std::vector<std::string>* f : {&w.one, &w.two})
        for (const std::string& l : *f) EXPECT_LE(l.size(), 80u) << l;
}

TEST(IntWrite, OsloAttachmentComments)
{
    IwWritten w;
    // Same geometry factors as above, so the numbers are again 2 * 16 = 32 and 30; only the
    // comment's keyword and layout change with the program.
    w.write(5, 5, std::vector<double>(25, 0.5), datakind::kInput, OptProg::Oslo);
    EXPECT_EQ(w.one[1], "! ITR (007,  3.2000E+01)");
    EXPECT_EQ(w.one[4], "! ITA (007,  3.0000E+01)");
}

// A value is recovered as i1 / ssz + i2 / (10000 * ssz), and must match its six-digit form, not
// the full double.
TEST(IntWrite, IntegersOfBothFilesGiveBackTheSixDigitForm)
{
    for (int kind : {datakind::kFitResidual, datakind::kDiffractive}) {
        SCOPED_TRACE(kind);
        IwWritten w;
        const std::vector<double> v = iwsamples(33, 0.08);
        w.write(33, 33, v, kind);
        const std::vector<long long> i1 = iwintegers(w.one), i2 = iwintegers(w.two);
        // The sizes are asserted before the loop indexes all three vectors with one k.
        ASSERT_EQ(i1.size(), v.size());
        ASSERT_EQ(i2.size(), v.size());
        // Diffractive data are stored with the opposite sign, so s turns them back before the
        // comparison.
        const double ssz = 125000.0, s = kind == datakind::kDiffractive ? -1.0 : 1.0;
        long long top = 0, rest = 0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (v[k] == kIwNoData) {
                EXPECT_EQ(i1[k], 32767);
                EXPECT_EQ(i2[k], 32767);
                // Skipped before the maxima are taken, since 32767 would otherwise hide the true
                // largest integer.
                continue;
            }
            top = std::max(top, std::abs(i1[k]));
            rest = std::max(rest, std::abs(i2[k]));
            const double back = s * (static_cast<double>(i1[k]) / ssz + static_cast<double>(i2[k]) / (10000.0 * ssz));
            // Half a unit of the second file is 0.5 / 1.25e9 = 4e-10, which is 5e-9 * 0.08; the
            // extra 0.0001 leaves room for floating-point error. The next check allows the first
            // file alone half of its own unit, 4e-6.
            EXPECT_NEAR(back, scratchform(v[k]), 5.0001e-9 * 0.08) << k;
            EXPECT_NEAR(s * static_cast<double>(i1[k]) / ssz, scratchform(v[k]), 0.5 / ssz + 1e-12) << k;
        }
        // The peak gives 0.08 * 125000 = 10000. The first rounding leaves at most half a unit,
        // hence at most 5000 in the second file.
        EXPECT_EQ(top, 10000);
        EXPECT_LE(rest, 5000);
        if (kind == datakind::kDiffractive) {
            EXPECT_NE(w.two[1].find(" WFR WVL "), std::string::npos);
        }
    }
}

TEST(IntWrite, AllZeroOrNoDataArraysTakeScaleSizeOne)
{
    IwWritten w;
    std::vector<double> v(9, 0.0);
    // The no-data value must stay out of the maximum: counted, it would make the scale about 1e-5
    // instead of 1.
    v[4] = kIwNoData;
    w.write(3, 3, v, datakind::kInput);
    EXPECT_NE(w.one[7].find(" SSZ  1.00000E+00"), std::string::npos) << w.one[7];
    const std::vector<long long> i1 = iwintegers(w.one);
    ASSERT_EQ(i1.size(), 9u);
    EXPECT_EQ(i1[0], 0);
    EXPECT_EQ(i1[4], 32767);
}

TEST(IntWrite, WideArraysKeepEveryDigitOfTheirSize)
{
    IwWritten w;
    w.write(1200, 2, std::vector<double>(2400, 1.0), datakind::kInput);
    std::string grd;
    for (const std::string& l : w.one)
        if (l.rfind("GRD ", 0) == 0) grd = l;
    // The size 33 is written in four columns with its blanks. 1200 takes a fifth so that a blank
    // still parts it from GRD, making this prefix 12 characters instead of 11. If no GRD line was
    // found, grd is empty and the comparison fails without an exception.
    EXPECT_EQ(grd.substr(0, 12), "GRD 1200   2");
}

}  // namespace
}  // namespace marvex
