// The system active control run on LOM records in memory: one slot whose sensitivities are
// rigid-body only and actuators whose influence functions are pure rigid-body motions, so
// that ZACT = S·actrb exactly. The strokes are the minimiser of the zwt-weighted system
// error (computed here by a stacked least-squares solve), the corrected coefficients are
// the input plus ZACT·C, two models add their weighted equations and write the combined
// outputs before each model's, the gain matrix gives the strokes, and a model number that
// does not match stops the run.
#include "syswfe/sysactive.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "actuators/acecon.hpp"
#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "fitviews/fittypes.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runbanner.hpp"
#include "surface/gridarrays.hpp"
#include "syswfe/lomio.hpp"
#include "syswfefixture.hpp"

namespace marvex::testing {
namespace {

constexpr int kSysActiveNat = 3, kSysActiveNdt = 2;

// One slot with one node, three actuators of FE-result kind, two disturbance cases.
struct SysActiveRun : SysWfeRun {
    RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", "17-Dec-2026", "10:11:12"};
    SysColumns cols;
    ResultsArray ra;
    GridArrays g;
    CaseTab tab;
    RbRes rb;
    CurvRes curv;
    Acecon acecon;
    std::vector<FitSlotResult> fits;
    // One flag per actuator, counted from 0: 1 lets it take part, 0 leaves it without a stroke. A
    // test that changes the flags has to do so before run(), which passes them on.
    std::vector<int> sel = std::vector<int>(kSysActiveNat, 1);
    std::vector<double> actrms = std::vector<double>(kSysActiveNat, 0.0);
    std::vector<std::array<double, 2>> actcurv;
    std::vector<FitCaseInfo> cases;
    std::vector<Eigen::MatrixXd> sens, syscoef;  // per model: ncol × 6 rigid-body sensitivities, ncol × ndt coefficients
    std::vector<double> weights;

    // The steps follow their dependencies: the fit type, then the column set, then the arrays, and
    // the LOM records last, since writemodel() reads cols and writes through ctx. w needs one
    // entry per model, because minimiser() indexes it by model.
    SysActiveRun(int type, int nlom, std::vector<double> w) : SysWfeRun(1), weights(std::move(w))
    {
        // The type has to be set before columns() is called: that call takes no argument, yet the
        // zwt it returns follows the fit type.
        ctx.sysopt.fitwfe = type;
        cols = columns();
        ctx.syswfe.nzpsys = cols.nzpsys;
        // Entry 0 is a filler because slots count from 1. Six rigid-body columns and no polynomial
        // columns on slot 1 make ZACT the plain product of sensitivities and motions, and let fits
        // stay empty.
        ctx.syswfe.lomnrb = {0, 6};
        ctx.syswfe.lomnpol = {0, 0};
        ctx.syswfe.lomweight = weights;
        for (int k = 1; k <= nlom; ++k) {
            ctx.syspairs.push_back({k, 1});
            ctx.syswfe.lomattr.push_back({0.0, 0.1 * k, 1.0, 632.8, 1.0});
        }
        ctx.solreals.wavelength = 0.5;
        ctx.jobname = dir.file("job");

        ra.ngt = 1;
        ra.ndt = kSysActiveNdt;
        ra.nat = kSysActiveNat;
        ra.stride = kRecordValues;
        // Value p + 1 of a record sits at offset p, so a test finds value 13 of case c at
        // kRecordValues * c + 12.
        for (int p = 0; p < kRecordValues; ++p) ra.slot[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(p);
        ra.mxx = kRecordValues * kSysActiveNdt + kActValues * kSysActiveNat;
        ra.dist.assign(static_cast<std::size_t>(kRecordValues * kSysActiveNdt), 0.0);
        ra.act.assign(static_cast<std::size_t>(kActValues * kSysActiveNat), 0.0);
        // Only the third value of an actuator's record is non-zero: 0.1, 0.2 and 0.3 for the three
        // actuators. With the normal along z, set below, sag and normal displacement are the same
        // number.
        for (int a = 0; a < kSysActiveNat; ++a) ra.act[static_cast<std::size_t>(kActValues * a + 2)] = 0.1 * (a + 1);
        g.ngrid = g.ngt = 1;
        g.gridtab.resize(1);
        g.gridxyz.resize(1);
        g.gridnorm.resize(1);
        g.gridtab[0][0] = 1;
        g.gridnorm[0] = {0.0, 0.0, 1.0};

        tab.act.resize(kSysActiveNat);
        for (int a = 0; a < kSysActiveNat; ++a) {
            tab.act[static_cast<std::size_t>(a)].actsub = 101 + a;
            tab.act[static_cast<std::size_t>(a)].actsrc = srctype::kFea;
        }
        rb.dist.create(1, kSysActiveNdt);
        rb.act.create(1, kSysActiveNat);
        // Each actuator gets its own mix of the six motions. If the columns depended on each
        // other, ZACT would lose rank, the strokes would not be unique, and comparing them with
        // minimiser() would prove nothing.
        for (int a = 1; a <= kSysActiveNat; ++a)
            for (int q = 0; q < 6; ++q) rb.act.at(1, a)[static_cast<std::size_t>(q)] = std::sin(0.9 * a * (q + 1) + 0.2);
        curv.create(1, kSysActiveNdt);
        createacecon(acecon, 1, 1, kSysActiveNat, kSysActiveNdt);
        for (int c = 1; c <= kSysActiveNdt; ++c) {
            FitCaseInfo ci;
            ci.id = 10 * c;
            ci.titles = {padto("Title", 60), padto("Subtitle", 60), padto("Label", 60)};
            cases.push_back(ci);
        }

        ctx.io.open(ctx.units.dynscr1, "", FileStatus::Scratch, FileForm::Unformatted);
        // The marker length is set after the open and before the first record is written. The last
        // test repeats both steps when it opens the unit anew.
        ctx.io.setrecordmarker(ctx.units.dynscr1, 4);
        for (int k = 1; k <= nlom; ++k) writemodel(k, k);
    }

    // Model k's records, carrying the number `label`.
    void writemodel(int k, int label)
    {
        // k alone shapes the numbers, while label goes nowhere but into rec.l, so a test can store
        // ordinary data under a different model number.
        const int ncol = cols.ncol;
        Eigen::MatrixXd s(ncol, 6), coef(ncol, kSysActiveNdt);
        for (int r = 0; r < ncol; ++r) {
            for (int q = 0; q < 6; ++q) s(r, q) = std::sin(0.37 * (r + 1) * (q + 1) + 0.5 * k) + 0.1 * r;  // full rank
            for (int c = 0; c < kSysActiveNdt; ++c) coef(r, c) = std::sin(2.1 * r + 0.6 * c * c + k) * (r % 2 == 0 ? 1.0 : 0.3);
        }
        // The matrices are kept as expected data in call order, so zact(0) belongs to the first
        // model written.
        sens.push_back(s);
        syscoef.push_back(coef);
        LomRecord rec;
        rec.l = label;
        // The sizes go in before create(), which allocates the arrays that the loops below fill by
        // index.
        rec.nsurf = 1;
        rec.s = ncol;
        rec.ncols = kSysActiveNdt;
        rec.n = ncol;
        rec.mxz = 1;
        rec.type = cols.type;
        rec.nzpsys = cols.nzpsys;
        rec.create();
        // The record runs over slots first, then columns, then motions. With one slot the index
        // shrinks to r + ncol * q, so the second motion of the first column sits at ncol.
        for (int r = 0; r < ncol; ++r)
            for (int q = 0; q < 6; ++q) rec.sensrb[static_cast<std::size_t>(r + ncol * q)] = s(r, q);
        // Eigen stores by column, so the copy lays the cases one after the other, with row r of
        // case c at r + ncol * c.
        std::copy(coef.data(), coef.data() + coef.size(), rec.coef.begin());
        for (int j = 0; j < cols.nzpsys; ++j) {
            const TermRow& t = cols.terms.rows[static_cast<std::size_t>(j)];
            const int v[6] = {t.k, t.n, t.m, t.sym, t.a, t.b};
            // The stride between the six term values is ncol, the record's n, although only nzpsys
            // rows are filled. The n of the first term therefore lands at ncol, not at nzpsys.
            for (int c = 0; c < 6; ++c) rec.terms[static_cast<std::size_t>(j + ncol * c)] = v[c];
        }
        rec.zwt = cols.zwt;
        for (int c = 0; c < kSysActiveNdt; ++c) rec.rms[static_cast<std::size_t>(c)] = rmsof(coef.col(c));
        lomio(ctx, LomDir::Write, rec, ctx.units.dynscr1);
    }

    double rmsof(const Eigen::VectorXd& coef) const
    {
        double s = 0.0;
        // zwt sits inside the square here, whereas the strokes weight each squared error by zwt
        // once. With zwt 0.5 and 1 and coefficients 2 and 3 the result is sqrt(1 + 9) = 3.16. A
        // column with zwt 0 adds nothing.
        for (Eigen::Index r = 0; r < coef.size(); ++r) s += std::pow(cols.zwt[static_cast<std::size_t>(r)] * coef(r), 2);
        return std::sqrt(s);
    }

    // ZACT of model k: the sensitivities times the actuators' rigid-body motions (SUBT ALL).
    Eigen::MatrixXd zact(std::size_t k) const
    {
        // Column a - 1 holds the six motions of actuator a, so the product is ncol × nat. sel is
        // not looked at: an unused actuator still has its column here.
        Eigen::MatrixXd t(6, kSysActiveNat);
        for (int a = 1; a <= kSysActiveNat; ++a)
            for (int q = 0; q < 6; ++q) t(q, a - 1) = rb.act.at(1, a)[static_cast<std::size_t>(q)];
        return sens[k] * t;
    }

    // The strokes minimising Σ_k w_k Σ_r rowweight(r)·(S_k(r, c) + Z_k(r, :)·C)², solved as
    // one stacked least-squares problem.
    Eigen::MatrixXd minimiser(bool squared) const
    {
        const auto ncol = static_cast<Eigen::Index>(cols.ncol);
        const auto nl = static_cast<Eigen::Index>(sens.size());
        // Model k fills rows k * ncol to k * ncol + ncol - 1, and one set of strokes has to serve
        // all the models at once. weights must hold an entry for each matrix in sens.
        Eigen::MatrixXd a(ncol * nl, kSysActiveNat), b(ncol * nl, kSysActiveNdt);
        for (Eigen::Index k = 0; k < nl; ++k)
            for (Eigen::Index r = 0; r < ncol; ++r) {
                const double z = cols.zwt[static_cast<std::size_t>(r)];
                // The solver squares each row, so the row is scaled by the square root of its
                // weight: model weight 0.25 and zwt 0.4 give 0.1, hence wt = 0.316. With squared
                // set, zwt² takes the place of zwt.
                const double wt = std::sqrt(weights[static_cast<std::size_t>(k)] * (squared ? z * z : z));
                a.row(k * ncol + r) = wt * zact(static_cast<std::size_t>(k)).row(r);
                // The minus sign comes from asking for S + Z·C = 0, that is Z·C = -S.
                b.row(k * ncol + r) = -wt * syscoef[static_cast<std::size_t>(k)].row(r);
            }
        // QR works on the stacked rows and never forms Zᵀ·Z, so it checks the normal equations by
        // another route. Each column of b is one case and gives one column of strokes.
        return a.colPivHouseholderQr().solve(b);
    }

    // Besides the returned result, the run changes the members handed to it: ra.dist holds the
    // corrected data afterwards. Each test therefore builds its own object and runs it once.
    SysActiveResult run()
    {
        // The values are matched by position, so their order has to follow the members of
        // SysActiveInput.
        SysActiveInput in{g, ra, tab, rb, curv, fits, sel, acecon, 0, actrms, actcurv, cases, 0, banner, 1};
        return sysactive(ctx, in);
    }

    std::string file(const std::string& name)
    {
        // Both units are flushed first, because rows still held in a buffer would not show up when
        // the file is read from disk.
        for (int u : {ctx.units.cofwfe, ctx.units.subseq}) ctx.io.flush(u);
        return slurp(dir.file(name));
    }
};

// Only the first comparison judges the strokes themselves. Coefficients, RMS values and node data
// are then recomputed from the returned strokes, so a failure further down points at the step
// after the solve.
TEST(SysActive, OneModelStrokesMinimiseTheZwtWeightedErrorAndCorrectTheCoefficients)
{
    for (int type : {10, 11}) {
        SCOPED_TRACE(type == 10 ? "ZRN" : "ZRN1");
        SysActiveRun run(type, 1, {1.0});
        const SysActiveResult out = run.run();
        const Eigen::MatrixXd want = run.minimiser(false);
        ASSERT_EQ(out.strokes.rows(), kSysActiveNat);
        ASSERT_EQ(out.strokes.cols(), kSysActiveNdt);
        EXPECT_LT((out.strokes - want).norm(), 1e-9 * want.norm());
        // For type 11 zwt and zwt² are the same weights, since 1² = 1, so this contrast exists for
        // type 10 alone.
        if (type == 10) {
            // zwt², not zwt, would give other strokes.
            EXPECT_GT((run.minimiser(true) - want).norm(), 1e-3 * want.norm());
        }
        const Eigen::MatrixXd corr = run.syscoef[0] + run.zact(0) * out.strokes;
        EXPECT_LT((out.corrcoef - corr).norm(), 1e-12 * corr.norm());
        for (int c = 0; c < kSysActiveNdt; ++c) {
            EXPECT_NEAR(out.inrms[static_cast<std::size_t>(c)], run.rmsof(run.syscoef[0].col(c)), 1e-14);
            EXPECT_NEAR(out.corrrms[static_cast<std::size_t>(c)], run.rmsof(corr.col(c)), 1e-12);
            // For type 11 this follows from the minimum, as zero strokes are also allowed. For
            // type 10 the strokes minimise a sum weighted differently from this RMS, so the drop
            // is a property of the data chosen here.
            EXPECT_LT(out.corrrms[static_cast<std::size_t>(c)], out.inrms[static_cast<std::size_t>(c)]);
            // No stroke limits are put into acecon by the fixture, so the flag has to stay at
            // Unbounded.
            EXPECT_EQ(out.boundstat[static_cast<std::size_t>(c)], StrokeFlag::Unbounded);
            // Value 13 of the node: the stroke-weighted actuator sag.
            double t = 0.0;
            // Strokes 1, -2 and 0.5 would give 0.1 - 0.4 + 0.15 = -0.15.
            for (int a = 0; a < kSysActiveNat; ++a) t += out.strokes(a, c) * 0.1 * (a + 1);
            EXPECT_NEAR(run.ra.dist[static_cast<std::size_t>(kRecordValues * c + 12)], t, 1e-12);
        }
        if (type == 11) {
            // With zwt = 1 the strokes give the smallest corrected RMS of all.
            for (int trial = 0; trial < 6; ++trial) {
                Eigen::MatrixXd d = Eigen::MatrixXd::Zero(kSysActiveNat, kSysActiveNdt);
                // The two remainders visit all six actuator and case pairs once: trial 0 raises
                // actuator 1 in case 1, trial 1 raises actuator 2 in case 2, and trial 3 lowers
                // actuator 1 in case 2.
                d(trial % kSysActiveNat, trial % kSysActiveNdt) = trial < 3 ? 1e-3 : -1e-3;
                const Eigen::MatrixXd other = run.syscoef[0] + run.zact(0) * (out.strokes + d);
                // Each trial moves one case only. The other keeps its RMS, so equality must pass,
                // and 1e-15 absorbs rounding.
                for (int c = 0; c < kSysActiveNdt; ++c)
                    EXPECT_GE(run.rmsof(other.col(c)), out.corrrms[static_cast<std::size_t>(c)] - 1e-15);
            }
        }
    }
}

TEST(SysActive, UnusedActuatorGetsNoStroke)
{
    SysActiveRun run(11, 1, {1.0});
    run.sel = {1, 0, 1};
    const SysActiveResult out = run.run();
    // The comparison is exact, because the stroke of an unused actuator is a set zero and not a
    // small solved number.
    for (int c = 0; c < kSysActiveNdt; ++c) EXPECT_EQ(out.strokes(1, c), 0.0);
    // The two others solve the problem without actuator 2.
    Eigen::MatrixXd z = run.zact(0);
    // zact() takes no notice of sel, so the column is cleared by hand to match a ZACT without
    // actuator 2.
    z.col(1).setZero();
    const Eigen::MatrixXd corr = run.syscoef[0] + z * out.strokes;
    EXPECT_LT((out.corrcoef - corr).norm(), 1e-12);
}

TEST(SysActive, TwoModelsAddTheirWeightedEquationsAndWriteTheCombinationFirst)
{
    SysActiveRun run(10, 2, {0.25, 0.75});
    run.ctx.outopts.diagprt = 1;
    run.ctx.outopts.sys = 1;
    run.ctx.io.open(run.ctx.units.cofwfe, run.dir.file("j_cof_wfe.csv"), FileStatus::Unknown);
    const SysActiveResult out = run.run();
    const Eigen::MatrixXd want = run.minimiser(false);
    EXPECT_LT((out.strokes - want).norm(), 1e-9 * want.norm());
    // Both models share the same strokes; only the corrected coefficients are mixed. Corrected
    // values 2 and 4 would combine to 0.25·2 + 0.75·4 = 3.5.
    const Eigen::MatrixXd comb = 0.25 * (run.syscoef[0] + run.zact(0) * out.strokes) + 0.75 * (run.syscoef[1] + run.zact(1) * out.strokes);
    EXPECT_LT((out.corrcoef - comb).norm(), 1e-12 * comb.norm());
    // The input RMS of the combination is that of the combined input coefficients.
    const Eigen::MatrixXd combin = 0.25 * run.syscoef[0] + 0.75 * run.syscoef[1];
    // This is not the weighted mean of the two RMS values. With zwt 1, coefficients 3 and -1
    // combine to 0.75 - 0.75 = 0, while the mean of their sizes would be 1.5.
    for (int c = 0; c < kSysActiveNdt; ++c) EXPECT_NEAR(out.inrms[static_cast<std::size_t>(c)], run.rmsof(combin.col(c)), 1e-14);

    // Coefficient rows: the combination (model 0), then models 1 and 2.
    std::istringstream rows(run.file("j_cof_wfe.csv"));
    std::vector<std::string> order;
    // The file is boiled down to its headings and the model number in the first five characters of
    // each data row. A number equal to the last kept entry is dropped, so many rows of model 1
    // leave one entry. Blank and other $ lines are passed over.
    for (std::string l; std::getline(rows, l);) {
        if (l.rfind("$ System WFE", 0) == 0) order.push_back(l);
        else if (!l.empty() && l[0] != '$' && (order.empty() || order.back() != l.substr(0, 5))) order.push_back(l.substr(0, 5));
    }
    const std::vector<std::string> expect = {"$ System WFE combined LOM - Corrected", "    0", "$ System WFE for each LOM - Corrected",
                                             "    1", "    2"};
    EXPECT_EQ(order, expect);

    // Report: the frame, TABLE-ACTUATION, the combined tables without a tag, the tag before model 1.
    const std::string rep = run.report();
    const std::size_t begin = rep.find("**Begin SYSTEM WFE Active Control");
    const std::size_t act = rep.find("**TABLE-ACTUATION");
    const std::size_t combined = rep.find("Combined LOM using weighting factors");
    const std::size_t tag = rep.find("**TABLE-SYSCORR-F");
    const std::size_t model1 = rep.find("LOM#     =        1");
    ASSERT_NE(begin, std::string::npos) << rep;
    ASSERT_NE(tag, std::string::npos) << rep;
    EXPECT_LT(begin, act);
    EXPECT_LT(act, combined);
    EXPECT_LT(combined, tag);
    EXPECT_LT(tag, model1);
    // First and last occurrence coincide, so the tag is written once and not again for model 2.
    EXPECT_EQ(tag, rep.rfind("**TABLE-SYSCORR-F"));
    EXPECT_NE(rep.find("  ACTUATOR CORRECTED SYSTEM WFE: Best-Fit ZRN     Polynomial Coefficients"), std::string::npos);
    EXPECT_NE(rep.find("  Results of Actuator Correction on System Response"), std::string::npos);
}

TEST(SysActive, GainMatrixFileGivesTheStrokesAndSubseqListsThem)
{
    SysActiveRun run(10, 1, {1.0});
    run.ctx.outopts.diagprt = 1;
    run.ctx.iparam[59] = 1;  // ACTMAT YES
    run.ctx.outopts.sub = 1;
    run.ctx.runcontrol.feaprog = FeaProg::Nastran;
    run.ctx.io.open(run.ctx.units.subseq, run.dir.file("job.subseq"), FileStatus::Unknown);
    const SysActiveResult out = run.run();
    // The file holds the kept system columns; the columns it leaves out have zwt 0 and no gain.
    std::vector<int> kept;
    for (int k = 1; k <= run.cols.nzpsys; ++k) {
        // Term k owns columns 2k - 1 and 2k, kept when a and b are 1. A third term with a = 1 and
        // b = 0 adds column 5 alone.
        const TermRow& t = run.cols.terms.rows[static_cast<std::size_t>(k - 1)];
        if (t.a == 1) kept.push_back(2 * k - 1);
        if (t.b == 1) kept.push_back(2 * k);
    }
    std::istringstream gtext(run.slurp(run.dir.file("job_act_matG.csv")));
    int a = 0;
    for (std::string line; std::getline(gtext, line); ++a) {
        // Line a belongs to actuator a + 1. The check comes before out.strokes(a, c) is read, so a
        // surplus line ends the test instead of indexing past the matrix.
        ASSERT_LT(a, kSysActiveNat);
        std::vector<double> v;
        std::stringstream ls(line);
        // Fields of blanks only, such as one after a closing comma, are skipped, since std::stod
        // throws on them.
        for (std::string f; std::getline(ls, f, ',');)
            if (f.find_first_not_of(' ') != std::string::npos) v.push_back(std::stod(f));
        ASSERT_EQ(v.size(), kept.size());
        for (int c = 0; c < kSysActiveNdt; ++c) {
            double s = 0.0;
            // kept counts columns from 1, hence the - 1. The product gives the strokes because
            // there is one model and no bounds act.
            for (std::size_t j = 0; j < kept.size(); ++j) s += v[j] * run.syscoef[0](kept[j] - 1, c);
            // The tolerance is absolute for small strokes and relative for large ones: a stroke of
            // 5 allows 6e-9.
            EXPECT_NEAR(s, out.strokes(a, c), 1e-9 * (1.0 + std::fabs(out.strokes(a, c))));
        }
    }
    EXPECT_EQ(a, kSysActiveNat);
    // The report names the full column count ncol, while a line of the file has just the kept
    // columns.
    EXPECT_NE(run.report().find("  Matrix=G    #rows=   3 #cols=" + fmt_i(run.cols.ncol, 4)), std::string::npos);
    const std::string sub = run.file("job.subseq");
    // Load cases are numbered by position, 1 and 2, not by the ids 10 and 20 given in the
    // constructor.
    EXPECT_NE(sub.find("$ LOADCASE=    1\nSUBSEQ ="), std::string::npos) << sub;
    EXPECT_NE(sub.find("$ LOADCASE=    2\nSUBSEQ ="), std::string::npos) << sub;
    EXPECT_EQ(sub.find("WARNING"), std::string::npos);
}

TEST(SysActive, ModelNumberThatDoesNotMatchStops)
{
    SysActiveRun run(10, 1, {1.0});
    run.ctx.outopts.diagprt = 1;
    // The constructor has already written a matching record. Closing the scratch unit and opening
    // it again gives an empty file, so the record written next is the first one read.
    run.ctx.io.rewind(run.ctx.units.dynscr1);
    run.ctx.io.close(run.ctx.units.dynscr1);
    run.ctx.io.open(run.ctx.units.dynscr1, "", FileStatus::Scratch, FileForm::Unformatted);
    run.ctx.io.setrecordmarker(run.ctx.units.dynscr1, 4);
    // The data are those of model 1, but the record says 2.
    run.writemodel(1, 2);
    const std::string screen = run.stopof([&] { run.run(); });
    EXPECT_NE(screen.find("###klom="), std::string::npos) << screen;
    EXPECT_NE(screen.find("###Error in reading LOM"), std::string::npos) << screen;
    const std::string rep = run.report();
    EXPECT_NE(rep.find("###jlom="), std::string::npos);
    // The stop comes before the actuation table is written, so no strokes reach the report.
    EXPECT_EQ(rep.find("TABLE-ACTUATION"), std::string::npos);
}

}  // namespace
}  // namespace marvex::testing
