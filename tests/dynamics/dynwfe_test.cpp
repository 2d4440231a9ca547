// The system wavefront error of harmonic and random dynamics runs: the peak over one cycle
// of the motion, the superposition of the modes through the LOM records written by lomio,
// the response files, the random N-sigma values, zero crossings and mode shares against
// trapezoid sums, the report tables and notes, the mode-contribution and check files, and
// the stops on LOM records out of order or of another coefficient count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

#include "../dynamics/dyntest.hpp"
#include "common/fortran_format.hpp"
#include "modal/modalsolve.hpp"
#include "run/runbanner.hpp"
#include "dynamics/dynwfe.hpp"
#include "dynamics/dynwfereport.hpp"
#include "syswfe/lomio.hpp"

namespace marvex {
namespace {

using dyntest::DynRun;
using dyntest::linesof;
constexpr double kDynwfeTestPi = 3.141592653589793;

// R(t) of complex coefficients c with weights w.
double dynwfetest_rmsat(double t, const std::vector<std::complex<double>>& c, const std::vector<double>& w)
{
    double s = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        // Each coefficient swings as w |C| cos(t + arg C), and the RMS at one instant is the root
        // of the sum of squares of these values.
        const double v = w[k] * std::abs(c[k]) * std::cos(t + std::arg(c[k]));
        s += v * v;
    }
    return std::sqrt(s);
}

// Takes the same two steps from complex coefficients to a peak that the library offers:
// wfemagphase splits each into magnitude and phase, and wfepeak finds the largest RMS from those
// and the weights.
WfePeak dynwfetest_peak(const std::vector<std::complex<double>>& c, const std::vector<double>& w)
{
    std::vector<double> a(c.size()), phi(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) wfemagphase(c[k], a[k], phi[k]);
    return wfepeak(a, phi, w);
}

// The closed form of the largest RMS over a cycle: R^2 = (sum w^2 |C|^2 + |sum w^2 C^2|) / 2.
double dynwfetest_closedform(const std::vector<std::complex<double>>& c, const std::vector<double>& w)
{
    // Each squared term is w^2 |C|^2 (1 + cos(2t + 2 arg C)) / 2. The constant parts add up to s /
    // 2; the swinging parts add up to the real part of q e^(2it) / 2, which is largest at |q| / 2.
    // For C = 1 and i with unit weights s is 2 and q is 0, so the RMS stays at 1 through the whole
    // cycle.
    double s = 0.0;
    std::complex<double> q{};
    for (std::size_t k = 0; k < c.size(); ++k) {
        s += w[k] * w[k] * std::norm(c[k]);
        q += w[k] * w[k] * c[k] * c[k];
    }
    return std::sqrt((s + std::abs(q)) / 2.0);
}

// Checks the peak in two independent ways: against the closed form, and against samples of the
// motion, none of which may exceed it.
TEST(DynWfePeak, LargestRmsOverTheCycle)
{
    const std::complex<double> i(0.0, 1.0);
    struct Case {
        const char* what;
        std::vector<std::complex<double>> c;
        std::vector<double> w;
    } cases[] = {
        // weights 0.5 and 2 on phases 0 and 60 degrees: the peak phase of A^2 weighted by w
        // (not w^2) lies far from the largest RMS
        {"different weights and phases", {3.0, std::polar(1.0, kDynwfeTestPi / 3.0), 0.2 * i}, {0.5, 2.0, 1.0}},
        {"one coefficient", {std::polar(2.0, 1.0)}, {0.7}},
        {"opposite phases", {1.0, -2.0}, {1.0, 0.5}},
        {"quarter-cycle apart, equal", {1.0, i}, {1.0, 1.0}},
        {"all zero", {0.0, 0.0}, {1.0, 2.0}},
    };
    for (const Case& k : cases) {
        const WfePeak p = dynwfetest_peak(k.c, k.w);
        const double exact = dynwfetest_closedform(k.c, k.w);
        // The tolerance scales with the squared RMS. The floor of 1e-300 keeps it above zero in
        // the all-zero case.
        EXPECT_NEAR(p.r * p.r, exact * exact, 1e-12 * std::max(exact * exact, 1e-300)) << k.what;
        // The 3600 samples are 0.1 degree apart and cover one full cycle. The factor just above 1
        // leaves room for rounding when a sample falls on the peak itself.
        for (int j = 0; j < 3600; ++j) EXPECT_GE(p.r * (1.0 + 1e-12), dynwfetest_rmsat(j * kDynwfeTestPi / 1800.0, k.c, k.w)) << k.what << j;
    }
    // The first case is where weighting A^2 by w instead of w^2 loses: its phase gives less.
    const Case& k = cases[0];
    // Weighting by w alone gives a = 4.5 - 1 - 0.04 = 3.46 and b = 1.732 for the first case, so
    // psi is about -13.3 degrees. Weighting by w^2 gives 0.21 and 3.464, which puts the peak near
    // -43.3 degrees.
    double a = 0.0, b = 0.0;
    for (std::size_t j = 0; j < k.c.size(); ++j) {
        a += k.w[j] * std::norm(k.c[j]) * std::cos(2.0 * std::arg(k.c[j]));
        b += k.w[j] * std::norm(k.c[j]) * std::sin(2.0 * std::arg(k.c[j]));
    }
    const double psi = std::atan2(-b, a) / 2.0;
    // The extremes of the squared RMS lie a quarter cycle apart, so both candidates are tried and
    // the better one kept. It reaches about 2.00 against a true peak of 2.21, well under the 0.99
    // limit.
    const double missed = std::max(dynwfetest_rmsat(psi, k.c, k.w), dynwfetest_rmsat(psi + kDynwfeTestPi / 2.0, k.c, k.w));
    EXPECT_LT(missed, 0.99 * dynwfetest_peak(k.c, k.w).r);
    // In phase (or opposite): the square root of the sum of (w |C|)^2.
    const std::vector<std::complex<double>> inphase = {std::polar(2.0, 0.4), std::polar(3.0, 0.4), std::polar(1.0, 0.4 + kDynwfeTestPi)};
    const std::vector<double> w = {0.5, 1.5, 3.0};
    // The weighted magnitudes are 0.5 * 2 = 1, 1.5 * 3 = 4.5 and 3 * 1 = 3. All three peak at the
    // same instant, the half-cycle shift of the last changing only its sign, so the peak is
    // sqrt(30.25) = 5.5.
    EXPECT_NEAR(dynwfetest_peak(inphase, w).r, std::sqrt(1.0 + 20.25 + 9.0), 1e-12);
}

TEST(DynWfeLabels, TermNamesAndColumnLabels)
{
    struct Case {
        int n, m;
        const char* name;
    } cases[] = {{0, 0, "Bias"},           {2, 0, "Power (Defocus)"}, {12, 0, "Qin Spherical"}, {1, 1, "Tilt"},
                 {9, 1, "Qua Coma"},       {11, 1, ""},               {4, 2, "Sec Astigmatism"}, {7, 3, "Ter Trefoil"},
                 {6, 4, "Sec Tetrafoil"},  {12, 4, ""},               {8, 8, "Pri Octafoil"},    {3, 2, ""},
                 {31, 1, ""},              {11, 11, ""},              {14, 0, ""}};
    // A pair without a name must still give 15 blanks, since the report relies on the fixed width
    // to keep its columns in line.
    for (const Case& c : cases) EXPECT_EQ(wfetermname(c.n, c.m), padto(c.name, 15)) << c.n << " " << c.m;
    // Both wave numbers take three columns each, so labels of one-digit and two-digit numbers are
    // equally long, 12 characters.
    EXPECT_EQ(wfecoeflabel(4, 2), " WFE  4  2  ");
    EXPECT_EQ(wfecoeflabel(12, 10), " WFE 12 10  ");
}

// One surface, nm modes, LOM records of nc coefficients written through lomio.
struct WfeRun {
    DynRun r;
    int nm = 2, nc = 0;
    // z holds the coefficients column by column, nc per mode; w has one weight per coefficient and
    // e one surface share per mode.
    std::vector<double> z, w, e;
    // Six columns of nc rows each, stored column by column. Just the first nc / 2 rows are filled,
    // because a term owns two coefficients.
    std::vector<int> terms;
    // psd stays empty in a harmonic run, and factors() then writes no PSD lines.
    std::vector<double> f, psd;
    std::vector<std::complex<float>> q;  // step-major
    ErrNetTable errnet;
    RunBanner banner{"1.0", "MARVEX  ", "MARVEX ENGINE  ", "Version = 1.0       ", "18-DEC-2026", "10:00:00"};

    // Opens the unformatted scratch unit that writelom() appends to, so records can be written as
    // soon as the polynomial is set. The modes get the frequencies 10, 20 and so on, and the
    // ErrNet entries start at 0.
    explicit WfeRun(SolType sol, int modes = 2)
    {
        nm = modes;
        RunContext& c = r.ctx;
        c.runcontrol.soltype = sol;
        r.slots({10}, 0, nm);
        c.dyninp.nsigma = 3.0;
        for (int m = 0; m < nm; ++m) r.modefreq[static_cast<std::size_t>(m)] = 10.0 * (m + 1);
        errnet.nslot = 1;
        errnet.ndt = nm;
        errnet.v.assign(static_cast<std::size_t>(nm), 0.0);
        const int u = c.units.dynscr1;
        EXPECT_TRUE(c.io.open(u, "", FileStatus::Scratch, FileForm::Unformatted));
        c.io.setrecordmarker(u, 4);
    }

    // Terms (n, m) with their in-use entry; coefficients 2t-1 and 2t per term.
    void polynomial(const std::vector<std::array<int, 3>>& t, const std::vector<double>& weights)
    {
        nc = 2 * static_cast<int>(t.size());
        terms.assign(static_cast<std::size_t>(nc) * 6, 0);
        for (std::size_t k = 0; k < t.size(); ++k) {
            // One row of the term table: running number, n, m, the in-use entry, 1, and a last
            // column that is 1 for m above 0. The term {12, 4, 1} in third place becomes 3, 12, 4,
            // 1, 1, 1.
            const int v[6] = {static_cast<int>(k + 1), t[k][0], t[k][1], t[k][2], 1, t[k][1] > 0 ? 1 : 0};
            for (std::size_t col = 0; col < 6; ++col) terms[k + static_cast<std::size_t>(nc) * col] = v[col];
        }
        w = weights;
        z.assign(static_cast<std::size_t>(nc * nm), 0.0);
        e.assign(static_cast<std::size_t>(nm), 1.0);
    }
    // Coefficient and mode both count from 1. polynomial() must have run first, since it sizes z
    // and sets nc; with nc = 4, coefficient 3 of mode 2 is entry 2 + 4 = 6.
    double& zat(int c, int m) { return z[static_cast<std::size_t>((c - 1) + nc * (m - 1))]; }

    // Appends one LOM record and, in step with it, one entry each to the LOM pairs and the LOM
    // attributes, so the order of calls is the order in which the records are read back. A count
    // given in ncoef makes a record of that size in place of the polynomial's, for the tests of
    // mismatched records.
    void writelom(int l, int ncoef = -1)
    {
        const int n = ncoef < 0 ? nc : ncoef;
        LomRecord rec;
        rec.l = l;
        rec.nsurf = 1;
        rec.s = n;
        rec.ncols = nm;
        rec.n = n;
        rec.mxz = 1;
        rec.type = 10;
        rec.nzpsys = n / 2;
        rec.create();
        for (int c = 0; c < std::min(n, nc); ++c) {
            // The record is stored with n rows per mode and z with nc, so each side needs its own
            // stride; they differ when ncoef is given.
            for (int m = 0; m < nm; ++m) rec.coef[static_cast<std::size_t>(c + n * m)] = z[static_cast<std::size_t>(c + nc * m)];
            rec.zwt[static_cast<std::size_t>(c)] = w[static_cast<std::size_t>(c)];
        }
        for (int k = 0; k < n / 2 && k < nc / 2; ++k)
            for (int col = 0; col < 6; ++col)
                rec.terms[static_cast<std::size_t>(k + n * col)] = terms[static_cast<std::size_t>(k + nc * col)];
        for (int m = 0; m < nm; ++m) rec.surfrmsfrac[static_cast<std::size_t>(m)] = e[static_cast<std::size_t>(m)];
        lomio(r.ctx, LomDir::Write, rec, r.ctx.units.dynscr1);
        // The X value follows the LOM number, which tells the records apart: LOM 1 gets 0.5, and
        // the report test looks for that value together with -0.25 and 632.8 nm.
        r.ctx.syspairs.push_back({l, 1});
        r.ctx.syswfe.lomattr.push_back({0.5 * l, -0.25, 1.0, 632.8, 1.0});
    }

    // Factors on the scratch channel (and the PSD lines after them in a random run).
    void factors()
    {
        const int scr = r.ctx.units.modalscr;
        // Deleting and reopening the scratch file makes the records start from an empty file on
        // every call.
        r.ctx.io.close(scr, CloseMode::Delete);
        ASSERT_TRUE(r.ctx.io.open(scr, "", FileStatus::Scratch));
        // Modes run inside frequency steps, the same order as q, so q must hold nm values for each
        // entry of f.
        for (std::size_t s = 0; s < f.size(); ++s)
            for (int m = 0; m < nm; ++m) r.ctx.io.write(scr, factscrfreqrecord(f[s], q[s * static_cast<std::size_t>(nm) + static_cast<std::size_t>(m)]));
        // The PSD lines follow the last factor record, one line per step with the frequency and
        // the value in 17 columns each.
        for (std::size_t s = 0; s < psd.size(); ++s) r.ctx.io.write(scr, fmt_e(f[s], 17, 10) + fmt_e(psd[s], 17, 10));
    }

    // The test itself opens the response files, because syswfe is called here without the set-up
    // step that would otherwise do it.
    void openfile(int unit, const char* name) { ASSERT_TRUE(r.ctx.io.open(unit, r.path(name), FileStatus::Replace)); }

    void run(int ncmax = 100)
    {
        // The factors are written here and not when the data are set, so f, q and psd can be
        // changed up to this call. The LOM records, by contrast, must already have been written.
        factors();
        DynWfeIn in;
        in.nm = nm;
        in.ns = static_cast<int>(f.size());
        in.ncmax = ncmax;
        in.modeno = r.modeno;
        in.modefreq = r.modefreq;
        in.errnet = &errnet;
        in.banner = &banner;
        syswfe(r.ctx, in);
    }

    // The complex response of coefficient c (1-based) to all modes (or mode m alone) at step s.
    std::complex<double> resp(std::size_t s, int c, int only = 0)
    {
        // The sum is formed in double, but from the single-precision factors, because those are
        // the values handed to the scratch channel. Passing 0 for the mode takes all modes, as
        // modes count from 1.
        std::complex<double> t{};
        for (int m = 1; m <= nm; ++m) {
            if (only && m != only) continue;
            const std::complex<float> qq = q[s * static_cast<std::size_t>(nm) + static_cast<std::size_t>(m - 1)];
            t += std::complex<double>(qq.real(), qq.imag()) * zat(c, m);
        }
        return t;
    }
    std::vector<std::complex<double>> allresp(std::size_t s, int only = 0)
    {
        std::vector<std::complex<double>> v;
        for (int c = 1; c <= nc; ++c) v.push_back(resp(s, c, only));
        return v;
    }
};

// Splits a row at its commas and converts each cell. std::stod throws on a cell without a number,
// so callers cut off a text label first. A comma at the end of the line adds no cell.
std::vector<double> dynwfetest_cells(const std::string& line)
{
    std::vector<double> v;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) v.push_back(std::stod(cell));
    return v;
}

// Two modes with different phases, two terms of different weights.
void dynwfetest_harmdata(WfeRun& t)
{
    // Both coefficients of a term get the same weight, 0.5 for the first term and 2 for the
    // second, so mixing up the terms changes the total.
    t.polynomial({{2, 0, 1}, {2, 2, 1}}, {0.5, 0.5, 2.0, 2.0});
    // Coefficient 1 is moved by both modes, so its response depends on their phases. At the second
    // step it is 2 * 3 + 1.5 at 60 degrees, of magnitude 6.874, which the weight 0.5 turns into
    // 3.437; adding magnitudes would give 3.75.
    t.zat(1, 1) = 3.0, t.zat(2, 1) = 0.5, t.zat(3, 2) = 1.0, t.zat(4, 2) = -2.0, t.zat(1, 2) = 1.5;
    t.f = {1.0, 2.0, 3.5};
    for (std::size_t s = 0; s < t.f.size(); ++s) {
        t.q.push_back({static_cast<float>(1.0 + s), 0.0f});
        // Mode 2 falls from 1.5 over 1.0 to 0.5 while mode 1 rises from 1 to 3, so the balance
        // between the modes changes at each step.
        t.q.push_back(std::polar(static_cast<float>(0.5 * (3.0 - s)), static_cast<float>(kDynwfeTestPi / 3.0)));
    }
}

TEST(DynWfe, HarmonicRowsAreTheSuperpositionOfTheModes)
{
    WfeRun t(SolType::Harm);
    dynwfetest_harmdata(t);
    RunContext& c = t.r.ctx;
    c.outopts.dynmaxtf = DynSel::Sys;
    c.outopts.outdyn = DynSel::All;
    c.outopts.dynnsig = DynSel::All;
    t.openfile(c.units.dyntran, "job_dyn_harm.csv");
    t.openfile(c.units.dynmode, "job_dyn_mode%.csv");
    t.writelom(1);
    // Both records carry the same coefficients, so the two blocks must hold the same numbers and
    // differ only in the LOM number of their title.
    t.writelom(2);
    t.run();
    const std::string harm = t.r.file("job_dyn_harm.csv");
    const std::vector<std::string> lines = linesof(harm);
    // A block has 12 lines: a blank, four heading lines, three steps, a blank, the heading of the
    // maxima, the peaks and their frequencies.
    ASSERT_GE(lines.size(), 2u * 12u) << harm;
    for (int l = 0; l < 2; ++l) {
        const std::size_t b = static_cast<std::size_t>(l) * 12;
        EXPECT_EQ(lines[b], "");
        EXPECT_EQ(lines[b + 1], "$ System Analysis results using LOM#" + fmt_i(l + 1, 3));
        EXPECT_EQ(lines[b + 2], "$ Transfer function response:: Total System WFE RMS");
        EXPECT_EQ(lines[b + 3], "$ Polynomial WFE RMS with wave numbers N & M");
        EXPECT_EQ(lines[b + 4], "      Freq, Sys-WFE    , WFE  2  0  , WFE  2  0  , WFE  2  2  , WFE  2  2  ");
        double peak = 0.0, peakf = 0.0;
        for (std::size_t s = 0; s < 3; ++s) {
            const std::vector<double> v = dynwfetest_cells(lines[b + 5 + s]);
            ASSERT_EQ(v.size(), 6u) << lines[b + 5 + s];
            EXPECT_EQ(lines[b + 5 + s].substr(0, 10), fmt_f(t.f[s], 10, 4));
            const std::vector<std::complex<double>> cs = t.allresp(s);
            const double r = dynwfetest_closedform(cs, t.w);
            // The file holds rounded digits, so the values are compared relative to the total and
            // not exactly.
            EXPECT_NEAR(v[1], r, 1e-5 * r) << s;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[2 + k], t.w[k] * std::abs(cs[k]), 1e-5 * r) << s << k;
            // The strict comparison keeps the first frequency when two steps reach the same peak.
            if (r > peak) peak = r, peakf = t.f[s];
        }
        EXPECT_EQ(lines[b + 8], "");
        EXPECT_EQ(lines[b + 9], "   Maximum, Sys-WFE    , WFE  2  0  , WFE  2  0  , WFE  2  2  , WFE  2  2  ");
        EXPECT_EQ(lines[b + 10].substr(0, 10), "      Peak");
        // Cutting 11 characters removes the ten-column label and its comma, so the first cell left
        // is the system total.
        EXPECT_NEAR(dynwfetest_cells(lines[b + 10].substr(11))[0], peak, 1e-5 * peak);
        EXPECT_NEAR(dynwfetest_cells(lines[b + 11].substr(11))[0], peakf, 1e-9);
    }
    // A harmonic run: nothing random, no mode file, a report of the opening and closing lines.
    EXPECT_EQ(t.r.file("job_dyn_mode%.csv"), "");
    EXPECT_EQ(t.r.report(), "   \n  Begin Sys Harmonic/Random\n   \n   \n  End Sys Harmonic/Random\n");
    EXPECT_NE(t.r.screen.find("  Begin Sys Harmonic/Random"), std::string::npos);
    EXPECT_NE(t.r.screen.find("  Begin LOM#="), std::string::npos);
}

// A system polynomial of 37 terms: every header and step row of the file on one line, the
// frequency, the total and the 74 coefficients.
TEST(DynWfe, RowsOfManyCoefficientsStayOnOneLine)
{
    WfeRun t(SolType::Harm);
    std::vector<std::array<int, 3>> terms;
    // The wave numbers only fill the table and repeat every nine terms; what counts is the number
    // of terms.
    for (int k = 0; k < 37; ++k) terms.push_back({k % 9, k % 3, 1});
    t.polynomial(terms, std::vector<double>(74, 1.0));
    for (int c = 1; c <= 74; ++c) t.zat(c, 1) = 0.01 * c, t.zat(c, 2) = -0.02 * c;
    t.f = {1.0, 2.0};
    for (std::size_t s = 0; s < 2; ++s) t.q.push_back({1.0f, 0.0f}), t.q.push_back({0.0f, 1.0f});
    t.r.ctx.outopts.dynmaxtf = DynSel::All;
    t.openfile(t.r.ctx.units.dyntran, "job_dyn_harm.csv");
    t.writelom(1);
    t.run();
    const std::vector<std::string> lines = linesof(t.r.file("job_dyn_harm.csv"));
    // One block is 12 lines for three steps, so two steps give 11.
    ASSERT_EQ(lines.size(), 11u);
    // These are the two heading rows, the two step rows and the two rows of maxima. With 1 + 1 +
    // 74 = 76 cells each must have 75 commas; a wrapped row would have fewer.
    for (std::size_t i : {4u, 5u, 6u, 8u, 9u, 10u})
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 75) << i << ": " << lines[i];
}

// The file is open, so its staying empty shows that the selection, and not a closed unit, holds
// the rows back.
TEST(DynWfe, SurfaceSelectionWritesNoSystemRows)
{
    WfeRun t(SolType::Harm);
    dynwfetest_harmdata(t);
    RunContext& c = t.r.ctx;
    c.outopts.dynmaxtf = DynSel::Surf;
    t.openfile(c.units.dyntran, "job_dyn_harm.csv");
    t.writelom(1);
    t.run();
    EXPECT_EQ(t.r.file("job_dyn_harm.csv"), "");
}

// The random run: two modes of different frequencies and a PSD, three used terms and one
// term the table leaves out, ErrNet of the surface per mode.
struct RandData {
    WfeRun t{SolType::Rand};
    RandData()
    {
        // The last entry of 0 keeps the fourth term out of the printed table only. Its
        // coefficients still count in the expected totals, which run over all eight.
        t.polynomial({{2, 0, 1}, {2, 2, 1}, {12, 4, 1}, {4, 0, 0}}, {0.5, 0.5, 2.0, 2.0, 1.5, 1.5, 1.0, 1.0});
        t.zat(1, 1) = 3.0, t.zat(3, 1) = 0.5, t.zat(4, 2) = -2.0, t.zat(1, 2) = 1.5, t.zat(5, 2) = 0.25, t.zat(6, 1) = 0.75;
        // This is the largest coefficient of the set, so a total that dropped the fourth term
        // would be far off.
        t.zat(7, 1) = 9.0;
        t.f = {5.0, 7.0, 10.0, 12.0};
        t.psd = {0.5, 1.0, 2.0, 0.25};
        for (std::size_t s = 0; s < t.f.size(); ++s) {
            // Mode 1 falls from 1 to 0.25 and mode 2 rises from 0.2 to 0.8, with phases drifting
            // in opposite directions, so neither mode alone can stand in for the total.
            t.q.push_back(std::polar(static_cast<float>(1.0 / (1.0 + s)), static_cast<float>(0.3 * s)));
            t.q.push_back(std::polar(static_cast<float>(0.2 * (1.0 + s)), static_cast<float>(-0.7 * s)));
        }
        t.errnet.v = {12.0, 40.0};
        t.e = {0.5, 0.25};
    }
};

// Trapezoid moments of the PSD R(s)^2 P(s) of the peaks r.
std::array<double, 3> dynwfetest_moments(const std::vector<double>& f, const std::vector<double>& p, const std::vector<double>& r)
{
    std::array<double, 3> m{};
    for (std::size_t s = 1; s < f.size(); ++s) {
        // Each interval is weighted with its midpoint frequency: for the first one, from 5 to 7,
        // the width is 2 and the midpoint 6.
        const double df = f[s] - f[s - 1], fm = f[s] - df / 2.0;
        const double a = r[s] * r[s] * p[s], b = r[s - 1] * r[s - 1] * p[s - 1];
        m[0] += (a + b) * df / 2.0;
        m[1] += (a + b) * df * fm / 2.0;
        m[2] += (a + b) * df * fm * fm / 2.0;
    }
    return m;
}

TEST(DynWfe, RandomNsigmaZeroCrossingsSharesAndReport)
{
    RandData d;
    WfeRun& t = d.t;
    RunContext& c = t.r.ctx;
    c.outopts.diagprt = 1;
    c.outopts.dynmaxtf = DynSel::All;
    c.outopts.outdyn = DynSel::Sys;
    c.outopts.dynnsig = DynSel::Sys;
    c.outopts.sum1 = 1;
    t.openfile(c.units.dyntran, "job_dyn_harm.csv");
    t.openfile(c.units.dynrand, "job_dyn_rand.csv");
    t.openfile(c.units.dynmode, "job_dyn_mode%.csv");
    t.openfile(c.units.sum1, "job_sum1.csv");
    t.writelom(1);
    t.run();

    const std::size_t ns = t.f.size();
    std::vector<double> rtot(ns), r1(ns), r2(ns);
    for (std::size_t s = 0; s < ns; ++s) {
        // The peak is taken anew from each set of responses. Modes interfere, so the total cannot
        // be built from the single-mode peaks.
        rtot[s] = dynwfetest_closedform(t.allresp(s), t.w);
        r1[s] = dynwfetest_closedform(t.allresp(s, 1), t.w);
        r2[s] = dynwfetest_closedform(t.allresp(s, 2), t.w);
    }
    const auto mt = dynwfetest_moments(t.f, t.psd, rtot), m1 = dynwfetest_moments(t.f, t.psd, r1),
               m2 = dynwfetest_moments(t.f, t.psd, r2);
    // The zeroth moment is the mean square, so its root times 3 is the N-sigma value. The root of
    // the second moment over the zeroth is the zero-crossing rate in Hz.
    const double sigma = 3.0 * std::sqrt(mt[0]), zx = std::sqrt(mt[2] / mt[0]);
    // The shares are taken of the sum of the single-mode moments and not of the total's moment,
    // which also holds the cross terms between modes. They therefore add up to 100.
    const double share1 = 100.0 * m1[0] / (m1[0] + m2[0]), share2 = 100.0 * m2[0] / (m1[0] + m2[0]);
    // ModeErr: the surface's share of each mode times its ErrNet.
    const double err1 = 0.5 * 12.0, err2 = 0.25 * 40.0;

    const std::string rep = t.r.report();
    double area = 0.0;
    // The three intervals give 1.5 + 4.5 + 2.25 = 8.25, so the report must show an RMS of about
    // 2.872.
    for (std::size_t s = 1; s < ns; ++s) area += (t.f[s] - t.f[s - 1]) * (t.psd[s] + t.psd[s - 1]) / 2.0;
    EXPECT_NE(rep.find("\n\n  RMS of Input PSD  =  " + fmt_e(std::sqrt(area), 13, 4, 0, 1) + "\n"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Each modes contribution to System WFE PSD for LOM#  1\n"
                       "  Contrib = % of sys WFE from this mode \n"
                       "  ModeErr = % fitting error in each mode = summed over all surfaces\n"
                       "          = sum(ErrNet * Surf_Contribution_to_Mode_WFE)\n"
                       "  SysErr  = Contrib * ModErr = % Error in Sys WFE due to mode fitting\n\n"
                       "   Lid  Mode     Freq     Contrib     ModeErr      SysErr\n"),
              std::string::npos)
        << rep;
    // ModeErr is 0.5 * 12 = 6 for this mode and 0.25 * 40 = 10 for the next; SysErr is the share
    // times that, divided by 100 because both are percentages.
    EXPECT_NE(rep.find("     1     1    10.00     " + fmt_f(share1, 7, 3) + "     " + fmt_f(err1, 7, 3) + "     " +
                       fmt_f(share1 * err1 / 100.0, 7, 3) + "\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("     2     2    20.00     " + fmt_f(share2, 7, 3) + "     " + fmt_f(err2, 7, 3) + "     " +
                       fmt_f(share2 * err2 / 100.0, 7, 3) + "\n"),
              std::string::npos)
        << rep;
    // The N-sigma table: LOM data, column heads, total and the listed coefficients.
    const std::string sp4(4, ' ');
    EXPECT_NE(rep.find("\n    LOM#     =        1  Field #     =        1" + sp4 + "WVL#       =        1\n"
                       "    X val    =   0.5000  Y val       =  -0.2500" + sp4 + "Wavelength = 6.3280E+02nm\n"
                       "    N-sigma  =    3.000" + std::string(28, ' ') + "Poly Type  = ZRN    \n\n"),
              std::string::npos)
        << rep;
    const std::string sp6(6, ' ');
    EXPECT_NE(rep.find("\n" + std::string(39, ' ') + "  N-sigma" + sp6 + "  N-sigma\n" +
                       "      Order    Aberration" + std::string(14, ' ') + "  PolyMag" + sp6 + "  PolyRMS" + sp4 + "  Zero-Xs\n" +
                       "     K  N  M " + std::string(26, ' ') + "  (Waves)" + sp6 + "  (Waves)" + std::string(9, ' ') + "(Hz)\n"),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("\n               System WFE Total" + std::string(19, ' ') + fmt_f(sigma, 13, 6) + "  " + fmt_f(zx, 11, 2) + "\n"),
              std::string::npos)
        << rep;
    // Rows: the M = 0 term once (A), the M = 2 and M = 4 terms twice, the unused term never.
    const std::vector<std::string> lines = linesof(rep);
    // Table rows are picked out by a digit in column 5 and the letter A or B in column 15. Rows of
    // the mode table also have a digit there but a blank in place of the letter.
    std::vector<std::string> rows;
    for (const std::string& l : lines)
        if (l.size() > 16 && l.rfind("   ", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[5])) &&
            (l[15] == 'A' || l[15] == 'B'))
            rows.push_back(l);
    // One row for the M = 0 term and two for each of the other used terms. The row number counts
    // printed rows, not coefficients: row 2 shows coefficient 3.
    ASSERT_EQ(rows.size(), 5u) << rep;
    EXPECT_EQ(rows[0].substr(0, 32), "     1  2  0   A Power (Defocus)");
    EXPECT_EQ(rows[1].substr(0, 32), "     2  2  2   A Pri Astigmatism");
    EXPECT_EQ(rows[2].substr(0, 32), "     3  2  2   B Pri Astigmatism");
    EXPECT_EQ(rows[3].substr(0, 32), "     4 12  4   A                ");
    EXPECT_EQ(rows[4].substr(0, 17), "     5 12  4   B ");
    // Coefficient 1 alone: its peaks are w |C| at every step.
    std::vector<double> rc(ns);
    // With a single coefficient there is nothing to combine, so its largest RMS over the cycle is
    // simply its weighted magnitude.
    for (std::size_t s = 0; s < ns; ++s) rc[s] = t.w[0] * std::abs(t.resp(s, 1));
    const auto mc = dynwfetest_moments(t.f, t.psd, rc);
    const double sig1 = 3.0 * std::sqrt(mc[0]);
    // PolyMag is PolyRMS with the weight divided out, here 1 / 0.5 or twice as large. The
    // zero-crossing rate is the same for both, as the weight cancels in the ratio of moments.
    EXPECT_EQ(rows[0].substr(32), "   " + fmt_f(sig1 / 0.5, 13, 6) + "  " + fmt_f(sig1, 13, 6) + "  " + fmt_f(std::sqrt(mc[2] / mc[0]), 11, 2));
    // Notes of a ZRN polynomial without WFEBIAS and WFETILT.
    EXPECT_NE(rep.find("\n\n  Rmax: Normalizing Radius (FE units) =  1.0000E+00\n"
                       "  Polynomials normalized to have unity magnitude at Rmax\n"
                       "  To see full dyn response use PARAM,OUTDYN,YES\n"
                       "  WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES\n"
                       "  WFE due to Tilt poly was ignored.To add use PARAM,WFETILT,YES\n"
                       "  NOTE: This table is WFE due to disturbance only\n"
                       "  ****  Nominal unperturbed WFE is NOT included\n"
                       "   \n  End Sys Harmonic/Random\n"),
              std::string::npos)
        << rep;
    // The summary line, the PSD rows and the mode file.
    EXPECT_EQ(t.r.file("job_sum1.csv"), "$ \n$ System WFE RMS (waves) N-sigma response\nWFE RMS ," + fmt_e(sigma, 13, 6, 0, 1) + "\n");
    const std::vector<std::string> rl = linesof(t.r.file("job_dyn_rand.csv"));
    ASSERT_GE(rl.size(), 5u + ns + 4u);
    EXPECT_EQ(rl[2], "$ PSD Response funtion:: Total System WFE RMS");
    for (std::size_t s = 0; s < ns; ++s) {
        const std::vector<double> v = dynwfetest_cells(rl[5 + s]);
        // Frequency, total and eight coefficients make 10 cells: the term missing from the report
        // table still has its columns here.
        ASSERT_EQ(v.size(), 10u);
        // The PSD of a response is its squared transfer function times the input PSD at that step.
        EXPECT_NEAR(v[1], rtot[s] * rtot[s] * t.psd[s], 1e-5 * v[1]) << s;
        EXPECT_NEAR(v[2], rc[s] * rc[s] * t.psd[s], 1e-5 * v[2]) << s;
    }
    EXPECT_EQ(t.r.file("job_dyn_mode%.csv"), "$ Each modes % contribution to WFE per LOM\n$ Mode,    Freq ,LOM=  1\n     1,    10.00," +
                                                  fmt_f(share1, 7, 3) + ",\n     2,    20.00," + fmt_f(share2, 7, 3) + ",\n");
    // The harmonic rows of a random run go on to the harmonic file.
    EXPECT_NE(t.r.file("job_dyn_harm.csv").find("$ Transfer function response:: Total System WFE RMS"), std::string::npos);
}

TEST(DynWfe, LargeNsigmaValuesSwitchToTheExponentForm)
{
    RandData d;
    WfeRun& t = d.t;
    t.r.ctx.dyninp.nsigma = 1.0;
    std::vector<double> rc(t.f.size());
    for (std::size_t s = 0; s < t.f.size(); ++s) rc[s] = t.w[0] * std::abs(t.resp(s, 1));
    // This is the 1-sigma RMS of coefficient 1, which does not depend on nsigma. Dividing the
    // wanted value by it gives the multiplier that puts PolyRMS at exactly 123456.
    const double unit = std::sqrt(dynwfetest_moments(t.f, t.psd, rc)[0]);
    t.r.ctx.dyninp.nsigma = 123456.0 / unit;  // PolyRMS of coefficient 1 is 123456
    t.writelom(1);
    t.run();
    const std::string rep = t.r.report();
    const std::size_t row = rep.find("     1  2  0   A Power (Defocus)");
    ASSERT_NE(row, std::string::npos) << rep;
    const std::string line = rep.substr(row, rep.find('\n', row) - row);
    // The name part ends at column 32 and three blanks follow. PolyMag is 246912 and must come in
    // exponent form, while PolyRMS of 123456 in the same row, from column 50, stays in fixed form.
    EXPECT_EQ(line.substr(35, 13), fmt_e(123456.0 / 0.5, 13, 6, 0, 1)) << line;
    EXPECT_EQ(line.substr(50, 13), "123456.000000") << line;
    const std::size_t tot = rep.find("System WFE Total");
    EXPECT_NE(rep.substr(tot, 50).find("E+"), std::string::npos) << rep.substr(tot, 80);
}

TEST(DynWfe, EqualAndOppositeModesGiveNoTotalAndNoShares)
{
    WfeRun t(SolType::Rand);
    t.polynomial({{2, 0, 1}}, {1.0, 1.0});
    t.zat(1, 1) = 2.0, t.zat(1, 2) = 2.0;
    t.f = {1.0, 2.0, 3.0};
    t.psd = {1.0, 1.0, 1.0};
    for (std::size_t s = 0; s < 3; ++s) {
        t.q.push_back({1.0f + static_cast<float>(s), 0.5f});
        // Exactly the negative of the factor of mode 1. With equal coefficients the two responses
        // cancel to a true zero, although each mode alone still moves the wavefront.
        t.q.push_back({-1.0f - static_cast<float>(s), -0.5f});
    }
    t.r.ctx.outopts.dynnsig = DynSel::All;
    t.openfile(t.r.ctx.units.dynmode, "job_dyn_mode%.csv");
    t.writelom(1);
    t.run();
    const std::string rep = t.r.report();
    // With a zero total there is no ratio of moments to take, so the zero-crossing rate must print
    // as 0.00 and the shares below as 0.000, not as the result of dividing zero by zero.
    EXPECT_NE(rep.find("               System WFE Total" + std::string(19, ' ') + "     0.000000         0.00\n"), std::string::npos) << rep;
    EXPECT_EQ(t.r.file("job_dyn_mode%.csv"), "$ Each modes % contribution to WFE per LOM\n$ Mode,    Freq ,LOM=  1\n"
                                             "     1,    10.00,  0.000,\n     2,    20.00,  0.000,\n");
}

TEST(DynWfe, LomRecordsOutOfOrderOrOfAnotherSizeStop)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 2>> loms;  // LOM number, coefficient count (-1 the polynomial's)
        int ncmax;
        std::vector<std::string> screen, report;
    } cases[] = {
        {"second LOM numbered 3", {{1, -1}, {3, -1}}, 100, {"LOM 3 read where LOM 2 was expected"},
         {"  ###klom=", "  ###jlom=", "  ###Error in reading LOM\n"}},
        {"second LOM of 2 coefficients", {{1, -1}, {2, 2}}, 100,
         {"LOM 2 holds 2 system WFE coefficients where LOM 1 holds 4", "share one system polynomial"}, {}},
        {"more coefficients than the tables hold", {{1, -1}}, 2, {"LOM 1 holds 4 system WFE coefficients; the tables hold at most 2"}, {}},
    };
    for (const Case& k : cases) {
        WfeRun t(SolType::Harm);
        dynwfetest_harmdata(t);
        for (const auto& [l, n] : k.loms) t.writelom(l, n);
        // writelom() has listed the pair under the number in the record. Setting it to LOM 2 makes
        // the run expect 2 while the scratch file still delivers 3 in the first case; in the
        // second case the entry already reads so.
        if (k.loms.size() == 2) t.r.ctx.syspairs[1] = {2, 1};
        // stopcode() gives -1 when the call returns normally, so 1 shows that the run stopped and
        // with which status.
        EXPECT_EQ(t.r.stopcode([&] { t.run(k.ncmax); }), 1) << k.what;
        for (const std::string& s : k.screen) EXPECT_NE(t.r.screen.find(s), std::string::npos) << k.what << t.r.screen;
        const std::string rep = t.r.report();
        for (const std::string& s : k.report) EXPECT_NE(rep.find(s), std::string::npos) << k.what << rep;
    }
}

TEST(DynWfe, CheckFileOfParam94)
{
    WfeRun t(SolType::Harm);
    dynwfetest_harmdata(t);
    // This entry turns the check file on. The test opens nothing itself; the file appears in the
    // job's folder under the job name.
    t.r.ctx.iparam[94] = 94;
    t.writelom(1);
    t.run();
    // DynRun::file() flushes a fixed list of units, so the check unit is flushed by its own number
    // before the file is read.
    t.r.ctx.io.flush(kDynWfeCheckUnit);
    const std::vector<std::string> lines = linesof(t.r.file("job_wfe_chk.csv"));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "$ inside rand3 syswfe");
    EXPECT_EQ(lines[1], "$ freq,real-imag mode factors");
    EXPECT_EQ(lines[2].substr(0, 21), "       1,  1.0000E+00");
    // Step, frequency and a real and an imaginary part for each of the two modes make six cells.
    EXPECT_EQ(dynwfetest_cells(lines[2]).size(), 6u);
    // Per step: the step line, then per mode index its magnitudes and phases, its peak line
    // and one line per coefficient; the mode's own peak is |q| times the weighted RSS of
    // its coefficients (they share one phase).
    std::size_t at = 0;
    // The loop keeps the last line that matches. Index 0 can mean "not found", because the first
    // line is the title.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("$freq step=       2  ", 0) == 0) at = i;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(lines[at], "$freq step=       2     1.000");
    EXPECT_EQ(lines[at + 1].substr(0, 9), "       1,");
    const std::string wtot = lines[at + 2];
    ASSERT_EQ(wtot.rfind("$ wtot,vtot=", 0), 0u) << wtot;
    // The factor of mode 1 at the second step is 2, which gives 2 * sqrt(2.25 + 0.0625), about
    // 3.041.
    const double r1 = 2.0 * std::sqrt(std::pow(0.5 * 3.0, 2) + std::pow(0.5 * 0.5, 2));
    EXPECT_NEAR(std::stod(wtot.substr(12, 12)), r1, 1e-4 * r1);
    EXPECT_EQ(lines[at + 3].substr(0, 13), "$ j,zwfe=   1");
    // Weight 0.5 times factor 2 times coefficient 3 gives 3.0. The 13 characters skipped are the
    // label with its coefficient number.
    EXPECT_NEAR(std::stod(lines[at + 3].substr(13, 12)), 0.5 * 2.0 * 3.0, 1e-4);
}

}  // namespace
}  // namespace marvex
