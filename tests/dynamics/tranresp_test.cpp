// The transient response with modal coordinates written to the modal-factor scratch
// channel by the test: the superposed histories and their peaks, the surface RMS against
// node sums, the line of sight of parent and segment blocks, every line of the files and
// the report, and the stops on a short scratch file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dyntest.hpp"
#include "dynamics/losblockmat.hpp"
#include "dynamics/surfmodal.hpp"
#include "dynamics/tranreport.hpp"
#include "dynamics/tranresp.hpp"
#include "los/loscoeftab.hpp"
#include "modal/tranresponse.hpp"

namespace marvex {
namespace {

using dyntest::linesof;
using dyntest::occurrences;
// Used both to build the modal coordinates and to work out the expected rows, so the two sides
// share the same rounding of 2π.
constexpr double kTranTwoPi = 6.283185307179586;

// Adds to the dynamics run what a transient response needs: the vertex motions and line-of-sight
// coefficients, and helpers that write the scratch channel and open the output files. A test calls
// slotsof first, then fills motions and coefficients, writes the steps, opens the files it wants
// to read back and calls go.
struct TranRun : dyntest::DynRun {
    // One entry of six motions per slot and mode, with the modes of a slot next to each other.
    // These feed the line of sight, while the rigid-body histories come from modalrb, which rb()
    // fills.
    std::vector<std::array<double, 6>> rbres;
    LosCoefTab los;

    TranRun() { ctx.runcontrol.soltype = SolType::Tran; }

    // The order matters: the base call sets up modalrb and the slot count, which then size rbres
    // and the coefficient table. Both are replaced here, so anything written through vertex or los
    // before this call is lost.
    void slotsof(std::vector<int> sids, int nseg, int nm)
    {
        slots(std::move(sids), nseg, nm);
        rbres.assign(modalrb.size(), {});
        los = LosCoefTab(ctx.cardcounts.nslot);
    }
    // Slot and mode count from 1. With two modes, slot 2 mode 1 is entry (2 - 1)·2 + 1 - 1 = 2.
    // The reference is good until slotsof assigns the vector again.
    std::array<double, 6>& vertex(int slot, int mode) { return rbres[static_cast<std::size_t>((slot - 1) * nmode + mode - 1)]; }

    // The records of the modal set-up: per step and mode the time and the coordinate.
    void steps(const std::vector<double>& t, const std::function<double(std::size_t, int)>& q)
    {
        // The channel is closed and deleted first, so that the file holds just the steps given
        // here. The mode loop is the inner one: a step is nmode records in a row with the same
        // time, and the reader counts on that grouping. The callback gets the step and the mode
        // counted from 0, unlike rb and vertex.
        const int scr = ctx.units.modalscr;
        ctx.io.close(scr, CloseMode::Delete);
        ASSERT_TRUE(ctx.io.open(scr, "", FileStatus::Scratch));
        for (std::size_t j = 0; j < t.size(); ++j)
            for (int m = 0; m < nmode; ++m) ctx.io.write(scr, factscrtimerecord(t[j], q(j, m)));
    }
    void openhistory()
    {
        // An ASSERT in a helper returns from the helper alone, so a failed open is recorded but
        // the calling test runs on.
        ASSERT_TRUE(ctx.io.open(ctx.units.dyntran, path("job_dyn_tran.csv"), FileStatus::Replace));
    }
    void opencheck()
    {
        // The check output needs both the flag and an open channel, so the two are set together.
        ctx.paramcopy.check = 1;
        ASSERT_TRUE(ctx.io.open(ctx.units.check, path("job.check"), FileStatus::Replace));
    }
    TranRespIn tinput()
    {
        // Built afresh at each go, so that changes made after slotsof are seen. The results and
        // the coefficients go in as pointers to members of this run, so the input must not outlive
        // it.
        TranRespIn in;
        in.results = &ra;
        in.slotofgrid = slotofgrid;
        in.areawt = areawt;
        in.nslot = ctx.cardcounts.nslot;
        in.ndt = nmode;
        in.modalrb = modalrb;
        in.curv = curv;
        in.rbres = rbres;
        in.loscoef = &los;
        return in;
    }
    TranRespResult go() { return tranresp(ctx, tinput()); }
};

// q1 = cos 2πft moves the surface by unit Tx, q2 = sin 2πft by unit Ty.
TEST(TranResp, CosineAndSineModesFollowTheirHistories)
{
    TranRun r;
    r.slotsof({1}, 0, 2);
    r.rb(1, 1) = {1, 0, 0, 0, 0, 0};
    r.rb(1, 2) = {0, 1, 0, 0, 0, 0};
    r.grids({1}, {1.0});
    // At 2 Hz a step of 0.05 s is a tenth of a period, so the 21 samples cover two whole periods.
    // Crests of the cosine fall on samples and those of the sine fall between them.
    const double f = 2.0, dt = 0.05;
    std::vector<double> t;
    for (int j = 0; j <= 20; ++j) t.push_back(j * dt);
    r.steps(t, [&](std::size_t j, int m) { return m == 0 ? std::cos(kTranTwoPi * f * t[j]) : std::sin(kTranTwoPi * f * t[j]); });
    r.ctx.outopts.dynmaxtf = DynSel::Surf;
    r.openhistory();
    const TranRespResult res = r.go();
    ASSERT_EQ(res.steps.nstep, 21);
    ASSERT_EQ(res.slots.size(), 1u);
    // The rows as written: Tx, Ty and Tv of every step.
    const std::vector<std::string> lines = linesof(r.file("job_dyn_tran.csv"));
    // The file opens with notes whose number is of no interest here, so the column heading is
    // looked up by its text. The first step is on the line after it, and the check that row + 21
    // is a valid line covers the last step read below.
    std::size_t row = 0;
    while (row < lines.size() && lines[row].find("Time,       RB-Tx") == std::string::npos) ++row;
    ASSERT_LT(row + 21, lines.size());
    for (int j = 0; j <= 20; ++j) {
        const std::string& l = lines[row + 1 + static_cast<std::size_t>(j)];
        std::vector<double> v;
        std::istringstream cells(l);
        for (std::string c; std::getline(cells, c, ',');) v.push_back(std::stod(c));
        // The time and eleven quantities make twelve cells, so quantity k of the peaks stands in
        // cell k + 1: Tv is p.max[6] below and v[7] here.
        ASSERT_EQ(v.size(), 12u) << l;
        const double tj = j * dt;
        EXPECT_NEAR(v[0], tj, 1e-12) << l;
        // The cells carry five decimals in the mantissa, so a value near 1 can be off by 5e-6 from
        // rounding alone. A tighter bound would fail on the format, not on the superposition.
        EXPECT_NEAR(v[1], std::cos(kTranTwoPi * f * tj), 1e-5) << l;
        EXPECT_NEAR(v[2], std::sin(kTranTwoPi * f * tj), 1e-5) << l;
        EXPECT_NEAR(v[7], 1.0, 1e-5) << l;
    }
    // The peaks of the sampled histories: cos is 1 at t = 0, 0.5, 1 (the earliest kept)
    // and -1 at 0.25, 0.75; sin peaks at 0.125 + k/2, which the samples miss.
    const TranSurfPeaks& p = res.slots[0];
    // The coordinate passes through text with ten decimals, which holds 1 exactly. At t = 0.5 it
    // reads back as 1 again, and the time of 0 shows that an equal value does not replace the peak
    // already held.
    EXPECT_DOUBLE_EQ(p.max[0], 1.0);
    EXPECT_DOUBLE_EQ(p.maxt[0], 0.0);
    EXPECT_NEAR(p.min[0], -1.0, 1e-10);
    EXPECT_DOUBLE_EQ(p.mint[0], 0.25);
    // The starting values lie outside the range of a sine, so the first sample replaces both. The
    // strict comparisons keep the earliest of equal samples, the same rule as the tested peaks.
    double smax = -2.0, smaxt = 0.0, smin = 2.0, smint = 0.0;
    for (int j = 0; j <= 20; ++j) {
        // The expected sine takes the same trip through ten decimals as the scratch record, which
        // allows an exact comparison. The rounding also decides the time: the samples at 0.1 and
        // 0.15 s are sin 72° and sin 108°, both 0.9510565163 once written, so the earlier one
        // holds the maximum.
        const double s = std::stod(fmt_e(std::sin(kTranTwoPi * f * j * dt), 17, 10));
        if (s > smax) smax = s, smaxt = j * dt;
        if (s < smin) smin = s, smint = j * dt;
    }
    EXPECT_DOUBLE_EQ(p.max[1], smax);
    EXPECT_DOUBLE_EQ(p.maxt[1], smaxt);
    EXPECT_DOUBLE_EQ(p.min[1], smin);
    EXPECT_DOUBLE_EQ(p.mint[1], smint);
    // The length is taken from the superposed Tx and Ty of the same step, and cos² + sin² = 1 at
    // all steps, so its largest and smallest values agree. Lengths added up mode by mode would
    // swing between 1 and √2.
    EXPECT_NEAR(p.max[6], 1.0, 1e-9);
    EXPECT_NEAR(p.min[6], 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(p.max[10], 0.0);  // the grid does not move
}

TEST(TranResp, InPlaneLengthsNeverNegativeAndZeroWhenModesCancel)
{
    TranRun r;
    r.slotsof({1}, 0, 2);
    r.rb(1, 1) = {1, 2, 0, 3, -4, 0};
    r.rb(1, 2) = {-1, -2, 0, -3, 4, 0};
    r.grids({}, {});
    // Mode 2 is the negative of mode 1, so q = (2, 2) at the middle step cancels all components.
    // The outer steps have q = (-1, 0), which leaves translations (-1, -2) and rotations (-3, 4),
    // of lengths √5 and 5.
    r.steps({0.0, 0.1, 0.2}, [](std::size_t j, int m) { return j == 1 ? 2.0 : (m == 0 ? -1.0 : 0.0); });
    const TranRespResult res = r.go();
    const TranSurfPeaks& p = res.slots[0];
    EXPECT_DOUBLE_EQ(p.min[6], 0.0);  // step 2 cancels
    EXPECT_DOUBLE_EQ(p.mint[6], 0.1);
    EXPECT_NEAR(p.max[6], std::sqrt(5.0), 1e-15);
    EXPECT_NEAR(p.max[7], 5.0, 1e-15);
    // The peaks are signed, not largest magnitudes: the maximum of -1, 0, -1 is 0, and its time is
    // that of the step that cancels.
    EXPECT_DOUBLE_EQ(p.max[0], 0.0);  // Tx: -1, 0, -1
    EXPECT_DOUBLE_EQ(p.maxt[0], 0.1);
    EXPECT_DOUBLE_EQ(p.max[10], 0.0);  // no grid entries: S-RMS 0
}

// The surface RMS of a step against the direct node sum √(Σ a·(Σ q·w)²)/λ, for slots with
// more and with fewer grids than modes.
TEST(TranResp, SurfaceRmsEqualsTheNodeSum)
{
    std::mt19937_64 gen(99);
    // The top 53 bits of the generator, scaled by 2^-53, give a number in [0, 1), which is then
    // stretched to [-1, 1). The fixed seed gives the same fields on each run, so a failure can be
    // repeated.
    auto uni = [&] { return static_cast<double>(gen() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
    const int nmode = 6, nstep = 9;
    const double lambda = 0.6328e-3;
    for (int ngrid : {3, 50}) {
        ResultsArray ra = dyntest::resultsof(ngrid, nmode);
        std::vector<std::int64_t> grids;
        std::vector<double> wt(static_cast<std::size_t>(ngrid));
        for (int g = 0; g < ngrid; ++g) {
            grids.push_back(g);
            // The 0.1 keeps the weights away from zero. With the random motions this keeps the
            // expected RMS above zero, which the relative tolerance below needs.
            wt[static_cast<std::size_t>(g)] = 0.1 + std::abs(uni());
            for (int m = 0; m < nmode; ++m) dyntest::normalof(ra, m, g) = 1e-4 * uni();
        }
        TranSteps st;
        st.nstep = nstep;
        for (int j = 0; j < nstep; ++j) {
            st.time.push_back(j * 0.01);
            // The coordinates lie step after step with the modes inside, so mode m of step j is
            // q[j·nmode + m]. The node sum below reads them with that index.
            for (int m = 0; m < nmode; ++m) st.q.push_back(uni());
        }
        // Both explicit forms run for both grid counts, so the Gram form is also tried with 3
        // grids against 6 modes and the node loop with 50.
        for (SlotFieldForm form : {SlotFieldForm::Auto, SlotFieldForm::Gram, SlotFieldForm::Direct}) {
            const SlotModalField field = slotmodalfield(ra, grids, wt, nmode, form);
            std::vector<double> out;
            // The rigid-body and curvature inputs are empty, since just the surface RMS is
            // compared here.
            transurfhistory(st, nmode, {}, {}, field, lambda, out);
            for (int j = 0; j < nstep; ++j) {
                // The modes are summed at a node before squaring, so their cross terms count.
                // Squaring mode by mode would drop them and give another RMS.
                double s = 0.0;
                for (int g = 0; g < ngrid; ++g) {
                    double u = 0.0;
                    for (int m = 0; m < nmode; ++m) u += st.q[static_cast<std::size_t>(j * nmode + m)] * dyntest::normalof(ra, m, g);
                    s += wt[static_cast<std::size_t>(g)] * u * u;
                }
                const double want = std::sqrt(s) / lambda;
                // A step takes kTranSurfQty numbers in the output, with the RMS at offset 10.
                EXPECT_NEAR(out[static_cast<std::size_t>(j) * kTranSurfQty + 10], want, 1e-12 * want)
                    << ngrid << " grids, step " << j;
            }
        }
    }
    // A known field: one mode moving two grids of weight 0.25 by 2 and -2; q = 3 gives
    // √(2·0.25·36) = √18 FE units, in waves of 0.5.
    ResultsArray ra = dyntest::resultsof(2, 1);
    dyntest::normalof(ra, 0, 0) = 2.0;
    dyntest::normalof(ra, 0, 1) = -2.0;
    const std::vector<double> wt = {0.25, 0.25};
    const std::vector<std::int64_t> grids = {0, 1};
    TranSteps st;
    st.nstep = 1;
    st.time = {0.0};
    st.q = {3.0};
    std::vector<double> out;
    // The grids move by 3·2 = 6 and 3·(-2) = -6. Opposite signs must not cancel, as no mean is
    // taken out: 0.25·36 + 0.25·36 = 18, and √18 / 0.5 is about 8.49 waves.
    transurfhistory(st, 1, {}, {}, slotmodalfield(ra, grids, wt, 1), 0.5, out);
    EXPECT_NEAR(out[10], std::sqrt(18.0) / 0.5, 1e-14);
}

// Two surfaces and one segment on surface 2: the parent block and the segment block
// against hand sums, with and without the curvature term; the line-of-sight switch off
// writes no block.
TEST(TranResp, LineOfSightOfParentAndSegmentBlocks)
{
    struct Case {
        const char* what;
        int losflag, roc3d;
        // In the order LITX, LITY, LITV, LIRX, LIRY, LIRV, LORX, LORY, LORV. For the parent, LITX
        // = 2·1·2 = 4 and LITY = 3·1·2 = 6; the curvature term adds 10·0.5·2 = 10 to LITY, which
        // gives 16. LORY = -1·1·2 = -2, and its vector sum LORV is 2.
        std::array<double, 9> parent, segment;  // at q = 2
    };
    // Surface 1: Tx 1; surface 2: Ty 1, dRoC 0.5; segment (relative): Ty -0.5, Rx 0.1, dRoC 0.2.
    // C(1, Tx, LITX) = 2, C(2, Ty, LITY) = 3, C(2, Rx, LIRX) = 4, C(2, dRoC, LITY) = 10,
    // C(1, Tx, LORY) = -1.
    const Case cases[] = {
        {"parent and segment", 1, 0, {4, 6, std::hypot(4, 6), 0, 0, 0, 0, -2, 2}, {4, -3, 5, 0.8, 0, 0.8, 0, -2, 2}},
        {"3DROC adds the curvature term", 1, 1, {4, 16, std::hypot(4, 16), 0, 0, 0, 0, -2, 2},
         {4, 1, std::hypot(4, 1), 0.8, 0, 0.8, 0, -2, 2}},
    };
    for (const Case& c : cases) {
        TranRun r;
        r.slotsof({1, 2, 3, 9}, 1, 1);  // slot 4 the datum
        // Surfaces come first, then segments, then the datum: slots 1 and 2 are surfaces, slot 3
        // is segment 1 and slot 4 is the datum.
        r.ctx.cardcounts.nsurf = 2;
        r.ctx.cardcounts.nseg = 1;
        r.ctx.cardcounts.nslot = 4;
        // The parent table is indexed by segment number, not by slot, so entry 1 belongs to slot
        // 3.
        r.ctx.segtab.parent[1] = 2;
        r.ctx.sysopt.losflag = c.losflag;
        r.ctx.sysopt.roc3d = c.roc3d;
        r.vertex(1, 1) = {1, 0, 0, 0, 0, 0};
        r.vertex(2, 1) = {0, 1, 0, 0, 0, 0};
        // The segment block puts the segment's motion in the place of its parent's and uses the
        // parent's coefficients; surface 1 still adds its part. Hence LITX stays 4, LITY =
        // 3·(-0.5)·2 = -3 and LIRX = 4·0.1·2 = 0.8. With the curvature term LITY gains 10·0.2·2 =
        // 4 and becomes 1.
        r.vertex(3, 1) = {0, -0.5, 0, 0.1, 0, 0};
        r.roc(2, 1) = {0.5, 0};
        r.roc(3, 1) = {0.2, 0};
        // The indices are slot, motion and result, counted from 1. Motions 1 to 6 are the
        // rigid-body ones and 7 is dRoC. The vector sums have numbers among the results as well,
        // so LIRX is 4 and LORY is 8.
        r.los.at(1, 1, 1) = 2;
        r.los.at(2, 2, 2) = 3;
        r.los.at(2, 4, 4) = 4;
        r.los.at(2, 7, 2) = 10;
        r.los.at(1, 1, 8) = -1;
        r.los.at(3, 2, 2) = 50;  // a segment's own coefficients are not read
        r.grids({}, {});
        r.steps({0.0, 1.0}, [](std::size_t j, int) { return j == 0 ? 0.0 : 2.0; });
        const TranRespResult res = r.go();
        ASSERT_EQ(res.slots.size(), 3u) << c.what;  // the datum slot is not processed
        ASSERT_EQ(res.blocks.size(), 2u) << c.what;
        for (std::size_t k = 0; k < 9; ++k) {
            // The first step has q = 0, so each history also holds a zero. The maximum is
            // therefore never below 0 and the minimum never above it: LORY goes from 0 to -2 and
            // has maximum 0 and minimum -2.
            EXPECT_NEAR(res.blocks[0].max[k], std::max(c.parent[k], 0.0), 1e-14) << c.what << " parent " << k;
            EXPECT_NEAR(res.blocks[0].min[k], std::min(c.parent[k], 0.0), 1e-14) << c.what << " parent " << k;
            EXPECT_NEAR(res.blocks[1].max[k], std::max(c.segment[k], 0.0), 1e-14) << c.what << " segment " << k;
            EXPECT_NEAR(res.blocks[1].min[k], std::min(c.segment[k], 0.0), 1e-14) << c.what << " segment " << k;
        }
    }
    TranRun r;
    r.slotsof({1}, 0, 1);
    r.los.at(1, 1, 1) = 1;
    r.vertex(1, 1) = {1, 0, 0, 0, 0, 0};
    r.grids({}, {});
    r.steps({0.0}, [](std::size_t, int) { return 1.0; });
    r.ctx.outopts.dynmaxtf = DynSel::All;
    // The coefficient and the vertex motion are there and the history asks for all results, so
    // nothing but this switch can leave the blocks out.
    r.ctx.sysopt.losflag = 0;
    r.openhistory();
    EXPECT_TRUE(r.go().blocks.empty());
    EXPECT_EQ(occurrences(r.file("job_dyn_tran.csv"), "LoS"), 0u);
}

// A row of a history file: the head and a comma before every cell.
std::string tranrow(const std::string& head, const std::vector<std::string>& cells)
{
    // No comma follows the last cell: head "a" with cells "1" and "2" gives "a,1,2". Lines that do
    // end in a comma have it added by the caller.
    std::string s = head;
    for (const std::string& c : cells) s += "," + c;
    return s;
}

void tranexpectlines(const std::string& text, const std::vector<std::string>& want, const char* file)
{
    const std::vector<std::string> got = linesof(text);
    // The count is expected, not asserted, and the loop stops at the shorter list. A missing line
    // is thus reported together with the first lines that differ, which shows where the text went
    // out of step.
    EXPECT_EQ(got.size(), want.size()) << file << "\n" << text;
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << file << " line " << i + 1;
}

// One surface (SID 10), one segment on it (SID 20) and the datum (SID 30); one mode,
// q = 0 at t = 0 and 2 at t = 0.5; every line of the files and the report.
struct TranFileRun : TranRun {
    TranFileRun()
    {
        // This must stay first, as it sizes the arrays that the lines below fill.
        slotsof({10, 20, 30}, 1, 1);
        ctx.cardcounts.nsurf = 1;  // slot 3 is the datum
        ctx.titles.count = 1;
        ctx.titles.line.set(1, "TRANSIENT TEST");
        ctx.surftab.label.set(2, "SEGMENT A");
        ctx.segtab.parent[1] = 1;
        ctx.sysopt.losflag = 1;
        ctx.outopts.dynmaxtf = DynSel::All;
        ctx.outopts.seg = 1;
        // These two options choose the S-RMS notes in the history: slot 2 gets the BEFORE line,
        // while slot 1 gets the AFTER BFP line and, through its power entry, the RoC/Pow line as
        // well.
        ctx.fitopts.rbsub[2] = -1;  // NONE: the RMS before subtraction
        ctx.fitopts.powsub[1] = 4;
        rb(1, 1) = {1, 0, 0, 0, 0, 0};
        rb(2, 1) = {0, 0.5, 0, 0, 0, 0};
        // The datum's nines should turn up in no output. Should slot 3 be processed by mistake,
        // they would show at once.
        rb(3, 1) = {9, 9, 9, 9, 9, 9};
        roc(1, 1) = {0.25, 0};
        vertex(1, 1) = {1, 0, 0, 0, 0, 0};
        // Twice the Ty set through rb for the same slot, on purpose. The segment history must show
        // 0.5·2 = 1, and its line of sight 3·1·2 = 6; had the line of sight been taken from the rb
        // motion, it would be 3.
        vertex(2, 1) = {0, 1, 0, 0, 0, 0};
        los.at(1, 1, 1) = 2;   // LITX per Tx
        los.at(1, 2, 2) = 3;   // LITY per Ty
        los.at(1, 1, 7) = -1;  // LORX per Tx
        // Grid 0 lies on surface slot 1 with weight 4 and grid 1 on the datum. With the normal
        // motion of 0.5 and q = 2 the surface sum is 4·1² = 4, so S-RMS is 2. The segment has no
        // grid and reads 0.
        grids({1, 3}, {4.0, 1.0});
        dyntest::normalof(ra, 0, 0) = 0.5;
        dyntest::normalof(ra, 0, 1) = 7.0;  // the datum's grid
    }
};

// History cells are 12 characters wide, with the leading blank in the place of the sign. A
// negative value such as -2.00000E+00 fills that place and keeps the width.
const std::string kZ5 = " 0.00000E+00", kH5 = " 5.00000E-01", kOne5 = " 1.00000E+00", kTwo5 = " 2.00000E+00";
// The segment file carries one more decimal than the history file, so its cells are 13 wide.
const std::string kZ6 = " 0.000000E+00", kH6 = " 5.000000E-01", kOne6 = " 1.000000E+00", kTwo6 = " 2.000000E+00";
// The heading of the Time column, "Time" right-aligned in its 12 columns (1PE12.5).
const std::string kTimeHead = "        Time";

TEST(TranResp, FilesAndReportOfSurfaceSegmentAndLineOfSight)
{
    TranFileRun r;
    // The step at rest gives all quantities a zero at t = 0. A history that rises has its maximum
    // at 0.5 and its minimum at 0, and one that never moves keeps time 0 for both.
    r.steps({0.0, 0.5}, [](std::size_t j, int) { return j == 0 ? 0.0 : 2.0; });
    r.openhistory();
    r.opencheck();
    r.go();

    const std::string surfcells =
        ",       RB-Tx,       RB-Ty,       RB-Tz,       RB-Rx,       RB-Ry,       RB-Rz,       RB-Tv,       RB-Rv,"
        "       d-RoC,       d-CoC,       S-RMS";
    const std::string loscells = ",       LI-TX,       LI-TY,       LI-TV,       LI-RX,       LI-RY,       LI-RV,       LO-RX,"
                                 "       LO-RY,       LO-RV";
    const std::vector<std::string> z11(11, kZ5), z9(9, kZ5);
    const std::vector<std::string> notes = {"$ RBCID Coordinate System used for X Y Z", "$ Rigid Body Translations (FE units): RB-Tx...",
                                            "$ Rigid Body Rotations (Radians): RB-Rx...", "$ Net RB Trans of Tx Ty (FE units): RB-Tv",
                                            "$ Net RB Tilt of Rx Ry (Radians): RB-Rv", "$ RoC/CoC Change (FE units): d-RoC d-CoC"};
    const std::vector<std::string> losnotes = {"$ LoS Transient Response Results ", "$ FP Surface Coordinate System used for X Y",
                                               "$ LI => Line of sight in Image Space", "$ LO => Line of sight in Object Space",
                                               "$ TX,TY => Translations (FE units)", "$ RX,RY => Rotations (Radians)",
                                               "$ TV,RV => Vector sum in XY plane"};
    // The expected text is put together in file order: surface SID 10, segment SID 20, the line of
    // sight of the parents, then that of the segment. The lines are compared by position, so a
    // block out of place fails from there on.
    std::vector<std::string> hist = {"", "$ Transient Response Results for SID=      10"};
    hist.insert(hist.end(), notes.begin(), notes.end());
    for (const std::string& l :
         std::vector<std::string>{"$ S-RMS = Surface rms AFTER BFP removed (Waves)", "$ S-RMS = Surface rms AFTER RoC/Pow removed (Waves)",
                                  "", kTimeHead + surfcells + ",", tranrow(kZ5, z11),
                                  tranrow(kH5, {kTwo5, kZ5, kZ5, kZ5, kZ5, kZ5, kTwo5, kZ5, kH5, kZ5, kTwo5}), "",
                                  "   Maximum" + surfcells,
                                  tranrow("       Max", {kTwo5, kZ5, kZ5, kZ5, kZ5, kZ5, kTwo5, kZ5, kH5, kZ5, kTwo5}),
                                  tranrow("      Time", {kH5, kZ5, kZ5, kZ5, kZ5, kZ5, kH5, kZ5, kH5, kZ5, kH5}), "",
                                  tranrow("       Min", z11), tranrow("      Time", z11),
                                  "$ Segment RB motion = Relative = SegmentRB - ParentRB", "",
                                  "$ Transient Response Results for SID=      20"})
        hist.push_back(l);
    hist.insert(hist.end(), notes.begin(), notes.end());
    for (const std::string& l :
         std::vector<std::string>{"$ S-RMS = Surface rms BEFORE BFP removed (Waves)", "", kTimeHead + surfcells + ",",
                                  tranrow(kZ5, z11),
                                  tranrow(kH5, {kZ5, kOne5, kZ5, kZ5, kZ5, kZ5, kOne5, kZ5, kZ5, kZ5, kZ5}), "",
                                  "   Maximum" + surfcells,
                                  tranrow("       Max", {kZ5, kOne5, kZ5, kZ5, kZ5, kZ5, kOne5, kZ5, kZ5, kZ5, kZ5}),
                                  tranrow("      Time", {kZ5, kH5, kZ5, kZ5, kZ5, kZ5, kH5, kZ5, kZ5, kZ5, kZ5}), "",
                                  tranrow("       Min", z11), tranrow("      Time", z11), ""})
        hist.push_back(l);
    hist.insert(hist.end(), losnotes.begin(), losnotes.end());
    for (const std::string& l : std::vector<std::string>{
             "", kTimeHead + loscells, tranrow(kZ5, z9),
             tranrow(kH5, {" 4.00000E+00", kZ5, " 4.00000E+00", kZ5, kZ5, kZ5, "-2.00000E+00", kZ5, kTwo5}), "",
             "   Maximum" + loscells, tranrow("       Max", {" 4.00000E+00", kZ5, " 4.00000E+00", kZ5, kZ5, kZ5, kZ5, kZ5, kTwo5}),
             tranrow("      Time", {kH5, kZ5, kH5, kZ5, kZ5, kZ5, kZ5, kZ5, kH5}), "",
             tranrow("       Min", {kZ5, kZ5, kZ5, kZ5, kZ5, kZ5, "-2.00000E+00", kZ5, kZ5}),
             tranrow("      Time", {kZ5, kZ5, kZ5, kZ5, kZ5, kZ5, kH5, kZ5, kZ5}), "",
             "$ Relative LOS = delta away from Parent LOS", "$ Segment SID=      20  SEGMENT A       ", ""})
        hist.push_back(l);
    hist.insert(hist.end(), losnotes.begin(), losnotes.end());
    for (const std::string& l : std::vector<std::string>{
             "", kTimeHead + loscells, tranrow(kZ5, z9),
             tranrow(kH5, {kZ5, " 6.00000E+00", " 6.00000E+00", kZ5, kZ5, kZ5, kZ5, kZ5, kZ5}), "",
             "   Maximum" + loscells, tranrow("       Max", {kZ5, " 6.00000E+00", " 6.00000E+00", kZ5, kZ5, kZ5, kZ5, kZ5, kZ5}),
             tranrow("      Time", {kZ5, kH5, kH5, kZ5, kZ5, kZ5, kZ5, kZ5, kZ5}), "", tranrow("       Min", z9),
             tranrow("      Time", z9)})
        hist.push_back(l);
    tranexpectlines(r.file("job_dyn_tran.csv"), hist, "history file");

    const std::vector<std::string> z9w(9, kZ6);
    const std::string surfwide = "   RB-TX     ,   RB-TY     ,   RB-TZ     ,   RB-RX     ,   RB-RY     ,   RB-RZ     ,"
                                 "   RB-TV     ,   RB-RV     ,   S-RMS     ,";
    const std::string loswide = "   LI-TX     ,   LI-TY     ,   LI-TV     ,   LI-RX     ,   LI-RY     ,   LI-RV     ,"
                                "   LO-RX     ,   LO-RY     ,   LO-RV     ,";
    // A segment-file row holds the values and their times side by side, with a Time cell between
    // the two groups of nine.
    auto segrow = [](const std::string& head, const std::vector<std::string>& v, const std::vector<std::string>& t) {
        return tranrow(tranrow(head, v) + ",  Time", t);
    };
    tranexpectlines(
        r.file("job_seg_dyn.csv"),
        {"$ TRANSIENT TEST" + std::string(66, ' '), "$ Units=,mm,  S-RMS=,  waves", "$ Peak in RB motion in RBCID system",
         "$ Segment RB motion = Relative = SegmentRB - ParentRB", "$   SID ,  Peak," + surfwide + "  Peak," + surfwide,
         segrow("      10,   Max", {kTwo6, kZ6, kZ6, kZ6, kZ6, kZ6, kTwo6, kZ6, kTwo6}, {kH6, kZ6, kZ6, kZ6, kZ6, kZ6, kH6, kZ6, kH6}),
         segrow("      10,   Min", z9w, z9w),
         segrow("      20,   Max", {kZ6, kOne6, kZ6, kZ6, kZ6, kZ6, kOne6, kZ6, kZ6}, {kZ6, kH6, kZ6, kZ6, kZ6, kZ6, kH6, kZ6, kZ6}),
         segrow("      20,   Min", z9w, z9w), "$ LOS Jitter results caused by segment racking",
         "$ For more complete results use OUTDYN", "$ Peak responses from transient response",
         "$ SID=0=LOS due to parent surface motion", "$ SID>0=LOS due to segment relative",
         "$ Segment Relative = SegmentRB - ParentRB", "$   SID ,  Peak," + loswide + "  Peak," + loswide,
         segrow("       0,   Max", {" 4.000000E+00", kZ6, " 4.000000E+00", kZ6, kZ6, kZ6, kZ6, kZ6, kTwo6},
                {kH6, kZ6, kH6, kZ6, kZ6, kZ6, kZ6, kZ6, kH6}),
         segrow("       0,   Min", {kZ6, kZ6, kZ6, kZ6, kZ6, kZ6, "-2.000000E+00", kZ6, kZ6},
                {kZ6, kZ6, kZ6, kZ6, kZ6, kZ6, kH6, kZ6, kZ6}),
         segrow("      20,   Max", {kZ6, " 6.000000E+00", " 6.000000E+00", kZ6, kZ6, kZ6, kZ6, kZ6, kZ6},
                {kZ6, kH6, kH6, kZ6, kZ6, kZ6, kZ6, kZ6, kZ6}),
         segrow("      20,   Min", z9w, z9w)},
        "segment file");

    const std::string e0 = "  0.00000000E+00", eh = "  5.00000000E-01", e1 = "  1.00000000E+00", e2 = "  2.00000000E+00";
    const std::string e4 = "  4.00000000E+00", e6 = "  6.00000000E+00";
    // A TRANSPK block has four lines: maxima, their times, minima and their times. A LOSPEAK block
    // has just maxima and times, so the -2 of LO-RX does not appear in it. The headings count
    // slots and segments, not SIDs: TRANSPK 2 is SID 20, and LOSPEAK 0 is the parent block.
    tranexpectlines(r.file("job.check"),
                    {"$ TRANSPK        1       1", e2 + e0 + e0 + e0 + e0 + e2 + ",", eh + e0 + e0 + e0 + e0 + eh + ",",
                     e0 + e0 + e0 + e0 + e0 + e0 + ",", e0 + e0 + e0 + e0 + e0 + e0 + ",", "$ TRANSPK        2       1",
                     e0 + e1 + e0 + e0 + e0 + e0 + ",", e0 + eh + e0 + e0 + e0 + e0 + ",", e0 + e0 + e0 + e0 + e0 + e0 + ",",
                     e0 + e0 + e0 + e0 + e0 + e0 + ",", "$ LOSPEAK        0       1", e4 + e0 + e0 + e0 + e0 + e0 + ",",
                     eh + e0 + e0 + e0 + e0 + e0 + ",", "$ LOSPEAK        1       1", e0 + e6 + e0 + e0 + e0 + e0 + ",",
                     e0 + eh + e0 + e0 + e0 + e0 + ","},
                    "check file");

    const std::string z4 = "  0.0000E+00", h4 = "  5.0000E-01";
    // The report is a digest with four decimals: Tv, Rv and S-RMS of a surface, and six of the
    // nine line-of-sight results, without the image-space rotations.
    tranexpectlines(r.report(),
                    {"", "", "  " + std::string(78, '-'), "", "  Peak responses from Transient response",
                     "  For more detailed results use OUTDYN", "    ", "", "     SID    RB       RB-Tv       RB-Rv       S-RMS",
                     "      10   Max  2.0000E+00" + z4 + "  2.0000E+00", "          Time" + h4 + z4 + h4,
                     "      10   Min" + z4 + z4 + z4, "          Time" + z4 + z4 + z4, "",
                     "  Segment RB motion = Relative = SegmentRB - ParentRB", "",
                     "     SID    RB       RB-Tv       RB-Rv       S-RMS", "      20   Max  1.0000E+00" + z4 + z4,
                     "          Time" + h4 + z4 + z4, "      20   Min" + z4 + z4 + z4, "          Time" + z4 + z4 + z4, "",
                     "  Peak LOS from parent surfaces",
                     "  LOS        LI-TX       LI-TY       LI-TV       LO-RX       LO-RY       LO-RV",
                     "   Max  4.0000E+00" + z4 + "  4.0000E+00" + z4 + z4 + "  2.0000E+00", "  Time" + h4 + z4 + h4 + z4 + z4 + h4,
                     "   Min" + z4 + z4 + z4 + " -2.0000E+00" + z4 + z4, "  Time" + z4 + z4 + z4 + h4 + z4 + z4, "",
                     "  Peak LOS from segment relative  SID=      20",
                     "  LOS        LI-TX       LI-TY       LI-TV       LO-RX       LO-RY       LO-RV",
                     "   Max" + z4 + "  6.0000E+00  6.0000E+00" + z4 + z4 + z4, "  Time" + z4 + h4 + h4 + z4 + z4 + z4,
                     "   Min" + z4 + z4 + z4 + z4 + z4 + z4, "  Time" + z4 + z4 + z4 + z4 + z4 + z4, "",
                     " End Transient Analysis", " Time history results in following file", r.path("job") + "_dyn_tran.csv"},
                    "report");
    tranexpectlines(r.file("warnings.txt"),
                    {"", " **Warning: Transient Analysis assumes Eigenvectors are", "   Normalized to Generalized Mass = 1.0"},
                    "warnings");
    // Two, for the surface and the segment; the datum slot must not announce a calculation.
    EXPECT_EQ(occurrences(r.screen, "  Begin Transient Resp calc for Surface ="), 2u) << r.screen;
    EXPECT_NE(r.screen.find("  End Transient Analysis\n"), std::string::npos) << r.screen;
}

// The Time column keeps every kept step apart, however short the steps: microsecond steps,
// and microsecond steps after a long stretch of whole seconds, each time written with its
// exponent letter and as many digits as the shortest step needs next to the largest time.
TEST(TranResp, TheTimeColumnKeepsEveryKeptStepApart)
{
    struct Case {
        const char* what;
        std::vector<double> t;
        int digits;
    };
    // The first list tops out at 4e-5, where six digits part steps of 2e-6 with ease, so the least
    // count applies. In the second, 10.0000001 already has nine significant digits, and ten are
    // expected. Six digits would print all its late steps as 1.00000E+01.
    std::vector<double> micro, late;
    for (int j = 0; j <= 20; ++j) micro.push_back(j * 2.0e-6);
    for (int j = 0; j <= 10; ++j) late.push_back(j * 1.0);
    for (int j = 1; j <= 10; ++j) late.push_back(10.0 + j * 1.0e-7);
    const Case cases[] = {{"steps of 2 microseconds", micro, 6}, {"steps of 0.1 microsecond after 10 s", late, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(trantimedigits(c.t), c.digits) << c.what;
        TranRun r;
        r.slotsof({1}, 0, 1);
        r.grids({1}, {1.0});
        r.steps(c.t, [](std::size_t, int) { return 0.0; });
        r.ctx.outopts.dynmaxtf = DynSel::Surf;
        r.openhistory();
        r.go();
        const std::vector<std::string> lines = linesof(r.file("job_dyn_tran.csv"));
        std::size_t row = 0;
        while (row < lines.size() && lines[row].find("Time,       RB-Tx") == std::string::npos) ++row;
        ASSERT_LT(row + c.t.size(), lines.size()) << c.what;
        // "Time" right-aligned over cells of 1PE(digits+6).(digits-1).
        EXPECT_EQ(lines[row].substr(0, static_cast<std::size_t>(c.digits) + 7),
                  std::string(static_cast<std::size_t>(c.digits) + 2, ' ') + "Time,")
            << c.what;
        // Starts empty, so the first step passes the comparison below. As the times rise,
        // comparing neighbours as text is enough to show that no two cells agree.
        std::string before;
        for (std::size_t j = 0; j < c.t.size(); ++j) {
            const std::string& l = lines[row + 1 + j];
            const std::string cell = l.substr(0, l.find(','));
            EXPECT_EQ(cell.size(), static_cast<std::size_t>(c.digits) + 6) << c.what << ": " << l;
            EXPECT_NE(cell.find('E'), std::string::npos) << c.what << ": " << l;
            EXPECT_NE(cell, before) << c.what << ", step " << j;
            // The written cell must read back as the time itself, not merely differ from its
            // neighbour. The bound is relative above 1 s and absolute below, which lets t = 0
            // pass.
            EXPECT_NEAR(std::stod(cell), c.t[j], 1e-12 * std::max(1.0, c.t[j])) << c.what << ": " << l;
            before = cell;
        }
    }
    // Equal or no times need no more than the least.
    EXPECT_EQ(trantimedigits(std::vector<double>{}), kTranTimeDigitsMin);
    EXPECT_EQ(trantimedigits(std::vector<double>{0.0, 0.0}), kTranTimeDigitsMin);
}

// No steps: every summary holds the starting peaks; DIAGPRT 0 leaves the seven heading
// lines in the report and still writes the whole segment file.
TEST(TranResp, NoStepsAndNoDiagnosticPrint)
{
    TranFileRun r;
    r.ctx.outopts.diagprt = 0;
    // The scratch file is opened but holds no record, which counts as zero whole steps and not as
    // an error.
    r.steps({}, [](std::size_t, int) { return 0.0; });
    r.openhistory();
    const TranRespResult res = r.go();
    EXPECT_EQ(res.steps.nstep, 0);
    const std::string hist = r.file("job_dyn_tran.csv");
    // The starting peaks are -1e20 for a maximum and 1e20 for a minimum, so that a first real
    // value replaces both. With no step they stay and are written as they are, with time 0.
    const std::vector<std::string> big(11, "-1.00000E+20"), small(11, " 1.00000E+20"), zero(11, kZ5);
    EXPECT_NE(hist.find("\n" + tranrow("       Max", big) + "\n" + tranrow("      Time", zero) + "\n\n" +
                        tranrow("       Min", small) + "\n" + tranrow("      Time", zero) + "\n"),
              std::string::npos)
        << hist;
    // Two surface headings, for the surface and the segment, and two line-of-sight headings, for
    // the parent and the segment block: the history keeps its whole layout without steps.
    EXPECT_EQ(occurrences(hist, "      Time,       RB-Tx"), 2u);
    EXPECT_EQ(occurrences(hist, "      Time,       LI-TX"), 2u);
    tranexpectlines(r.report(),
                    {"", "", "  " + std::string(78, '-'), "", "  Peak responses from Transient response",
                     "  For more detailed results use OUTDYN", "    "},
                    "report");
    EXPECT_EQ(r.file("warnings.txt"), "");
    const std::vector<std::string> seg = linesof(r.file("job_seg_dyn.csv"));
    ASSERT_EQ(seg.size(), 20u);
    EXPECT_EQ(seg[5].substr(0, 30), "      10,   Max,-1.000000E+20,");
    EXPECT_EQ(seg[19].substr(0, 30), "      20,   Min, 1.000000E+20,");
    EXPECT_EQ(r.screen.find("Transient"), std::string::npos) << r.screen;
}

TEST(TranResp, ScratchFileThatEndsInsideAStepStops)
{
    struct Case {
        const char* what;
        // The first list has a complete step and one record of a second. The second list has the
        // right number of records for one step of two modes, so the count passes and the stop must
        // come from reading the number.
        std::vector<std::string> records;
        const char* says;
    } cases[] = {
        {"three records of two modes", {factscrtimerecord(0, 1), factscrtimerecord(0, 2), factscrtimerecord(0.1, 3)},
         " **Error: the modal-factor scratch file (channel 201) holds 3 records, not a whole number of steps of 2 modes: "
         "it ends inside step 2"},
        {"an unreadable coordinate", {factscrtimerecord(0, 1), "  0.0000000000E+00      abc"},
         " **Error: modal-factor scratch file (channel 201), line 2: a number cannot be read"},
    };
    for (const Case& c : cases) {
        TranRun r;
        r.slotsof({1}, 0, 2);
        r.grids({}, {});
        const int scr = r.ctx.units.modalscr;
        // The records go in directly, because steps() always writes whole steps of readable
        // numbers and could not produce these files.
        ASSERT_TRUE(r.ctx.io.open(scr, "", FileStatus::Scratch));
        for (const std::string& l : c.records) r.ctx.io.write(scr, l);
        // The stop is caught and handed back as a code, so the loop goes on to the next case. The
        // message is then looked up on the screen, which shows that the run stopped for the
        // intended reason.
        EXPECT_EQ(r.stopcode([&] { r.go(); }), 1) << c.what;
        EXPECT_NE(r.screen.find(c.says), std::string::npos) << c.what << "\n" << r.screen;
    }
}

}  // namespace
}  // namespace marvex
