// The displacement summary on a small plate model with known displacement fields: the
// report table, the comma-separated lines and the check blocks against hand values for
// every stage code, with and without slopes and report output; the order of the two
// summary files; the rigid-body columns in the frames the deck asks for; the RMS scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "reportfixture.hpp"
#include "report/dispsum.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex::testing {
namespace {

// Index into ctx.iparam of the entry that picks the frame of the rigid-body columns; the tests
// below store -1, -2 or a coordinate system id there.
constexpr int kOutsmcs = 3;

// Slots 1 and 2: four nodes of weight 1/4 on a cross of radius 10 (polar angles 0, 90,
// 180 and -90 degrees); slot 3: two nodes without weight. Case 1 a piston (and a tilt of
// the node rotations about x), case 2 a tilt, case 3 a sag pattern, all scaled by the
// slot number. The stored fit value (value 9) holds the field, the translation along z
// twice it and the corrected value (value 14) three times it, so each stage code shows
// which it read.
struct PlateRun : ReportRun {
    static constexpr double kCross[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    // With weights of 1/4 these give mean 0.5, mean square 6/4 = 1.5, maximum 2 and minimum -1,
    // the factors handfigures uses for case 3.
    static constexpr double kSag[4] = {1, -1, 2, 0};

    // ndt is the number of load cases. The entries must be added slot by slot and in the order of
    // k, because the loop below finds a node again by its position alone.
    explicit PlateRun(std::int64_t ndt = 3)
    {
        std::vector<ReportEntry> e;
        for (int s = 1; s <= 2; ++s)
            for (int k = 0; k < 4; ++k) e.push_back({s, 100 * s + k, kCross[k][0], kCross[k][1], 0.0, 0.25});
        e.push_back({3, 301, 5, 0, 0, 0.0});
        e.push_back({3, 302, -5, 0, 0, 0.0});
        build(3, e, ndt);
        for (std::int64_t c = 1; c <= ndt; ++c)
            for (int s = 1; s <= 2; ++s)
                for (int k = 0; k < 4; ++k) {
                    // Entry numbers count from 1 across the slots: slot 1 has 1 to 4 and slot 2
                    // has 5 to 8, so s = 2, k = 1 gives 6. Slot 3 follows with 9 and 10 and gets
                    // no field.
                    const std::int64_t n = 4 * (s - 1) + k + 1;
                    const double f = field(s, c, k);
                    plane(c, n, 9) = f;
                    plane(c, n, 14) = 3 * f;
                    six(c, n)[2] = 2 * f;
                    // Only case 1 has rotations, so the slope figures of the other cases must come
                    // out as zero.
                    if (c == 1) six(c, n)[3] = 0.001;
                }
        for (int s = 1; s <= 3; ++s)
            for (std::int64_t c = 1; c <= ndt; ++c) {
                // The values differ by slot, case and component, so that a column taken from the
                // wrong place shows up in the compared lines.
                ds.rbres.dist.at(s, c) = {0.1 * s + 0.01 * c, -0.2 * s, 0.3 * c, 1e-4 * s, -2e-4 * c, 3e-5 * s * c};
                ds.curv.rocres(s, c)[0] = 1e-4 * s * c;
            }
        // 400 over four nodes is 100 per node, whose square root is the factor 10 in the total
        // error of handfigures. The slope weight of 0.5 gives displacement and slope equal shares
        // there.
        g.slotwt[1][0] = g.slotwt[2][0] = 400.0;  // area over node count: 100
        ctx.fitopts.slpwt[1] = ctx.fitopts.slpwt[2] = 0.5;
    }

    static double field(int s, std::int64_t c, int k)
    {
        // Constant over the nodes, hence no peak-to-valley; case 2 is linear in x and gives 1, 0,
        // -1, 0 times 0.001 s on the cross. Case 3 and later ones share the sag pattern.
        if (c == 1) return 0.002 * s;
        if (c == 2) return 0.001 * s * kCross[k][0] / 10.0;
        return 0.001 * s * kSag[k];
    }

    void run(int code)
    {
        // The fixture's tables are handed over as they stand at this moment, so a test has to
        // change options, frames or motions before it calls run.
        dispsum(ctx, static_cast<SumKind>(code), DispSumData{g, ra, tab, ds.rbres, ds.curv, ds.fitaxes, stamp});
    }
};

// The twelve figures of slot s (1 or 2) in case c when the source holds m times the field.
std::array<double, 12> handfigures(int s, std::int64_t c, double m, bool slopes)
{
    // Order of the figures: RMS, peak-to-valley, maximum, minimum and average of the displacement;
    // RMS and largest value of the vector slope, then of slope 1 and of slope 2; last the total
    // error.
    std::array<double, 12> r{};
    const double a = 0.001 * s * m;
    // The RMS is taken about zero, not about the mean: the piston of case 1 has RMS 2a although it
    // does not vary. For the tilt it is the root of (1 + 0 + 1 + 0)/4, that is 1/sqrt(2).
    if (c == 1) r = {2 * a, 0.0, 2 * a, 2 * a, 2 * a};
    else if (c == 2) r = {a / std::sqrt(2.0), 2 * a, a, -a, 0.0};
    else r = {a * std::sqrt(1.5), 3 * a, 2 * a, -a, 0.5 * a};
    // The rotation is about x at all four nodes, so it is wholly radial slope at two of them and
    // wholly circumferential at the other two. Each component thus has RMS t/sqrt(2) and largest
    // value t.
    const double t = c == 1 ? std::tan(0.001) : 0.0;
    // The vector slope is the angle itself, while the components go through the tangent. The ten
    // digits of the csv column tell 0.001 from tan(0.001) = 0.00100000033.
    r[5] = c == 1 ? 0.001 : 0.0;
    r[6] = r[5];
    r[7] = t / std::sqrt(2.0);
    r[8] = t;
    r[9] = t / std::sqrt(2.0);
    r[10] = t;
    // Slot 1, case 1 with m = 1: 0.5 * 0.002 + 0.5 * 0.001 * 10 = 0.006.
    r[11] = slopes ? 0.5 * r[0] + 0.5 * r[5] * 10.0 : r[0];
    return r;
}

std::array<double, 12> sentinels(bool)
{
    // Expected for a slot whose nodes have no weight: maximum -1e20 and minimum 1e20, so their
    // difference, the peak-to-valley, is -2e20. The RMS values and averages are zero rather than
    // the result of a division by zero weight.
    return {0.0, -2e20, -1e20, 1e20, 0.0, 0.0, 1e20, 0.0, 1e20, 0.0, 1e20, 0.0};
}

std::string csvline(std::int64_t c, int s, const Vec6& rb, double droc, const std::array<double, 12>& f)
{
    // Thirteen values follow the surface id: six motions, the change of radius and the first six
    // figures. The last of these is the vector slope RMS, so it does not depend on the slopes
    // switch.
    return fmt("(I5,',',I8,',',I6,',',1PE12.5,',',I8,13(',',1PE16.9))",
               {static_cast<long long>(c), 100 + static_cast<int>(c), static_cast<int>(c), 0.5 * static_cast<double>(c),
                10 * s, rb[0], rb[1], rb[2], rb[3], rb[4], rb[5], droc, f[0], f[1], f[2], f[3], f[4], f[5]});
}

TEST(DisplacementSummary, FiguresOfEveryStageAgainstHandValues)
{
    struct Row {
        int code;
        double m;  // multiple of the field the stage reads
        const char* title;
    } rows[] = {{1, 1.0, "  INPUT SURFACE: Displacement data summary"},
                {2, 1.0, "  MODIFIED SURFACE: Displacement data summary"},
                {3, 2.0, "  INPUT SURFACE: Displacement data summary"},
                {4, 3.0, "  ACTUATOR CORRECTED SURFACE: Displacement data summary"}};
    for (const Row& row : rows)
        for (bool slopes : {false, true})
            for (int diag : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << "code " << row.code << " slopes " << slopes << " DIAGPRT " << diag);
                // A new run for each combination, since the files are compared as a whole and must
                // not hold lines of an earlier stage.
                PlateRun run;
                run.ctx.fitopts.real3any = slopes ? 1 : 0;
                run.ctx.outopts.diagprt = diag;
                run.ctx.outopts.sum1 = run.ctx.outopts.sum2 = 1;
                run.ctx.paramcopy.check = 1;
                run.openjob(run.ctx.units.sum1, "_sum1.csv");
                run.openjob(run.ctx.units.sum2, "_sum2.csv");
                run.openjob(run.ctx.units.check, ".check");
                run.run(row.code);

                const auto rep = run.report();
                const auto sum2 = run.jobfile(run.ctx.units.sum2, "_sum2.csv");
                const auto sum1 = run.jobfile(run.ctx.units.sum1, "_sum1.csv");
                const auto check = run.jobfile(run.ctx.units.check, ".check");
                // DIAGPRT rules the report table alone; the check blocks are compared for both
                // settings.
                if (diag == 0) {
                    EXPECT_TRUE(rep.empty());
                } else {
                    EXPECT_TRUE(contains(rep, row.title));
                }

                std::vector<std::string> want2, wantcheck, wantrep;
                // Slot outside, case inside: this is the order of the report, of the check blocks
                // and of sum2. Only sum1 turns it round.
                for (int s = 1; s <= 3; ++s)
                    for (std::int64_t c = 1; c <= 3; ++c) {
                        const auto f = s <= 2 ? handfigures(s, c, row.m, slopes) : sentinels(slopes);
                        const Vec6& rb = run.ds.rbres.dist.at(s, c);
                        const double droc = 1e-4 * s * static_cast<double>(c);
                        want2.push_back(csvline(c, s, rb, droc, f));
                        wantcheck.push_back(fmt("(A10,2I8)", {"$ OUTSUM  ", s, static_cast<long long>(c)}));
                        wantcheck.push_back(fmt("(1P,6E16.8,',')", {rb[0], rb[1], rb[2], rb[3], rb[4], rb[5]}));
                        // The check block stops at the average; neither a slope figure nor the
                        // total error is in it.
                        wantcheck.push_back(fmt("(1P,6E16.8,',')", {droc, f[0], f[1], f[2], f[3], f[4]}));
                        // The sixth column changes its meaning: the total error when the model has
                        // slopes, otherwise the vector slope RMS.
                        wantrep.push_back(fmt("(I8,I4,1P,6E11.3)", {10 * s, static_cast<long long>(c), f[0], f[1], f[2], f[3],
                                                                     f[4], slopes ? f[11] : f[5]}));
                        if (slopes) wantrep.push_back(fmt("(12X,1P,6E11.3)", {f[5], f[6], f[7], f[8], f[9], f[10]}));
                    }
                EXPECT_EQ(check, wantcheck);
                if (diag == 1) {
                    ASSERT_GE(rep.size(), wantrep.size());
                    // Only the end of the report is compared, because the heading above the table
                    // differs in length from stage to stage.
                    EXPECT_EQ(std::vector<std::string>(rep.end() - static_cast<std::ptrdiff_t>(wantrep.size()), rep.end()),
                              wantrep);
                }
                // Codes 2 and 4 head the files with a block; every code but 1 writes the lines.
                const std::size_t head = row.code == 2 ? 7 : row.code == 4 ? 4 : 0;
                // Both files were opened and switched on, yet code 1 must leave them empty; its
                // figures show only in the report and the check file.
                if (row.code == 1) {
                    EXPECT_TRUE(sum2.empty());
                    EXPECT_TRUE(sum1.empty());
                    continue;
                }
                // Three slots by three cases give nine lines after the heading: 16 in all for code
                // 2, 13 for code 4 and 9 for code 3.
                ASSERT_EQ(sum2.size(), head + want2.size());
                EXPECT_EQ(std::vector<std::string>(sum2.begin() + static_cast<std::ptrdiff_t>(head), sum2.end()), want2);
                ASSERT_EQ(sum1.size(), sum2.size());
                if (head > 0) {
                    EXPECT_EQ(sum1[0], stampline(run.stamp));
                }
            }
}

TEST(DisplacementSummary, ReportBlockOfTheModifiedSurfaceWithSlopes)
{
    PlateRun run(1);
    run.ctx.fitopts.real3any = 1;
    run.ctx.outopts.diagprt = 1;
    run.run(2);
    // The whole report is compared, so nothing may stand before or after the table. The total
    // error of slot 2 is 0.5 * 0.004 + 0.5 * 0.001 * 10 = 0.007; slot 3, without weight, still
    // gets its two lines.
    const std::vector<std::string> want = {
        "",
        "  ------------------------------------------------------------------------------",
        "",
        "  MODIFIED SURFACE: Displacement data summary",
        "     AFTER radial correction",
        "     AFTER any Rigid-Body, RoC or Power subtractions",
        "     Results are in FE Units =mm",
        "     SID = Surface Id, Lid = Loadcase#",
        "     DS = Surface SAG displacement component",
        "     Warning: Slope-RMS is ONLY meaningful if FE data includes slopes",
        "     Err-Tot=weighted error of DS & Slope using SLPFIT",
        "     SlopV=vector sum of Slop1 and Slop2",
        "     Slop1=Slope in R conv, or Z for XRay",
        "     Slop2=Slope in T=Circumf direction",
        "     Slope-Abs=max absolute value of slope error",
        "",
        "     SID LID     DS-RMS     DS-PTV     DS-Max     DS-Min     DS-Avg    Err-Tot",
        "              SlopV-RMS  SlopV-Abs  Slop1-RMS  Slop1-Abs  Slop2-RMS  Slop2-Abs",
        "      10   1  2.000E-03  0.000E+00  2.000E-03  2.000E-03  2.000E-03  6.000E-03",
        "              1.000E-03  1.000E-03  7.071E-04  1.000E-03  7.071E-04  1.000E-03",
        "      20   1  4.000E-03  0.000E+00  4.000E-03  4.000E-03  4.000E-03  7.000E-03",
        "              1.000E-03  1.000E-03  7.071E-04  1.000E-03  7.071E-04  1.000E-03",
        "      30   1  0.000E+00 -2.000E+20 -1.000E+20  1.000E+20  0.000E+00  0.000E+00",
        "              0.000E+00  1.000E+20  0.000E+00  1.000E+20  0.000E+00  1.000E+20"};
    EXPECT_EQ(run.report(), want);
}

TEST(DisplacementSummary, StageLinesFollowTheRadialCorrectionAndComponent)
{
    // For code 1, radcor 0 gives both the radial line and the line on subtractions, 1 gives only
    // the latter and -1 neither. Codes 3 and 4 print no radial line even with radcor 0.
    struct Row {
        int code, radcor;
        DispComp dispcomp;
        std::vector<std::string> want;  // the lines after the rule's blank line
    } rows[] = {
        {1, 0, DispComp::Sag, {"  INPUT SURFACE: Displacement data summary", "     AFTER radial correction",
                   "     BEFORE any Rigid-Body, RoC or Power subtractions", "     Results are in FE Units =mm",
                   "     SID = Surface Id, Lid = Loadcase#", "     DS = Surface SAG displacement component"}},
        {1, 1, DispComp::Norm, {"  INPUT SURFACE: Displacement data summary", "     BEFORE any Rigid-Body, RoC or Power subtractions",
                   "     Results are in FE Units =mm", "     SID = Surface Id, Lid = Loadcase#",
                   "     DS = Surface NORMAL displacement component"}},
        {1, -1, DispComp::Sag, {"  INPUT SURFACE: Displacement data summary", "     Results are in FE Units =mm"}},
        {3, 0, DispComp::Sag, {"  INPUT SURFACE: Displacement data summary", "     AFTER fitted polynomials subtracted",
                   "     Results are in FE Units =mm"}},
        {4, 0, DispComp::Sag, {"  ACTUATOR CORRECTED SURFACE: Displacement data summary", "     Results are in FE Units =mm"}},
    };
    for (const Row& row : rows) {
        PlateRun run(1);
        run.ctx.outopts.diagprt = 1;
        run.ctx.runcontrol.radcor = row.radcor;
        run.ctx.runcontrol.dispcomp = row.dispcomp;
        run.run(row.code);
        // The lines are taken in one run from the title on, so an extra line between two expected
        // ones fails as much as a missing one.
        EXPECT_EQ(linesfrom(run.report(), row.want[0], row.want.size()), row.want) << "code " << row.code;
    }
}

// Two slots and three cases: sum2 in slot order, sum1 in case order with the same texts;
// the residual lines follow the modified-surface lines without a block of their own; the
// actuator stage heads its lines with a block again.
TEST(DisplacementSummary, SummaryFilesHoldTheSameLinesInTwoOrders)
{
    PlateRun run;
    // Slot 3 drops out although its nodes stay in the model; the summary goes by this count.
    run.ctx.cardcounts.nslot = 2;
    run.ctx.outopts.sum1 = run.ctx.outopts.sum2 = 1;
    run.openjob(run.ctx.units.sum1, "_sum1.csv");
    run.openjob(run.ctx.units.sum2, "_sum2.csv");
    // The order of the three calls fixes the layout: the residual lines of code 3 carry no heading
    // and belong to whatever block stands before them.
    run.run(2);
    run.run(3);
    run.run(4);
    const auto sum1 = run.jobfile(run.ctx.units.sum1, "_sum1.csv");
    const auto sum2 = run.jobfile(run.ctx.units.sum2, "_sum2.csv");
    // Heading 7, modified surface 6, residuals 6, heading 4, actuator stage 6: 29 lines, with the
    // data starting at 7, 13 and 23.
    ASSERT_EQ(sum2.size(), 7u + 6 + 6 + 4 + 6);
    ASSERT_EQ(sum1.size(), sum2.size());
    const std::vector<std::string> head = {stampline(run.stamp),
                                           "$ MODIFIED SURFACE SUMMARY: Displacement data summary",
                                           "$ AFTER radial correction: AFTER any Rigid-Body: RoC or Power subtractions "
                                           "selected by user",
                                           "$ See fit file for subtraction options selected for each surface",
                                           "$ All results including RMS reported in FE units = mm",
                                           "$ R-B motion reported in surface VCID or FCID",
                                           "$ LID, Subcase, Step#,     StepVal,     SID,      RB-Tx     ,      RB-Ty     ,"
                                           "      RB-Tz     ,      RB-Rx     ,      RB-Ry     ,      RB-Rz     ,      d-RoC"
                                           "     ,        RMS     ,        P-V     ,        Max     ,        Min     ,     "
                                           "   Avg     ,      Slope"};
    for (std::size_t k = 0; k < head.size(); ++k) {
        EXPECT_EQ(sum2[k], head[k]);
        EXPECT_EQ(sum1[k], head[k]);
    }
    // Each block of six lines: sum2 (slot, case) = sum1 (case, slot).
    for (std::size_t start : {7u, 13u, 23u}) {
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < 3; ++c) {
                const std::string& a = sum2[start + static_cast<std::size_t>(3 * s + c)];
                const std::string& b = sum1[start + static_cast<std::size_t>(2 * c + s)];
                EXPECT_EQ(a, b) << "block at " << start << " slot " << s + 1 << " case " << c + 1;
                EXPECT_EQ(a.substr(0, 5), fmt_i(c + 1, 5));
                // Column 35 follows from the widths before it with their commas: 5 + 1 + 8 + 1 + 6
                // + 1 + 12 + 1. The surface id is ten times the slot number.
                EXPECT_EQ(a.substr(35, 8), fmt_i(10 * (s + 1), 8));
            }
    }
    // 19 is the first line after the heading and the two blocks of six. This heading has only four
    // lines: stamp, title, frame and column names.
    EXPECT_EQ(sum2[19], stampline(run.stamp));
    EXPECT_EQ(sum2[20], "$ ACTUATOR CORRECTED SURFACE SUMMARY: Displacement data summary");
    EXPECT_EQ(sum2[21], "$ R-B motion reported in surface VCID or FCID");
    EXPECT_EQ(sum2[22], head[6]);
}

// The rigid-body columns: the slot's own values; the fit frame's origin for a slot that
// reports in FCID; the origin of the OUTSMCS system in its axes; the VCID itself.
TEST(DisplacementSummary, RigidBodyColumnsInTheFrameAsked)
{
    const Vec6 m{0.1, -0.2, 0.3, 1e-3, -2e-3, 3e-3};
    const double d[3] = {kOffset[0], kOffset[1], kOffset[2]};
    // T + R x d in VCID axes
    const Vec3 moved{m[0] + m[4] * d[2] - m[5] * d[1], m[1] + m[5] * d[0] - m[3] * d[2], m[2] + m[3] * d[1] - m[4] * d[0]};
    // Wanted motion by frame: both frames away from the VCID share the offset origin, and the
    // turned one also has its x axis along the old y and its y axis along the old -x. A system
    // named in OUTSMCS wins over the slot's own FCID, as the last row shows; -2 works like -1 but
    // drops the frame line.
    struct Row {
        int outsmcs, offframe;
        Vec6 want;
        const char* line;  // the frame line of the header block ("" none)
    } rows[] = {
        {-1, 0, m, "$ R-B motion reported in surface VCID or FCID"},
        {-1, 1, {moved[0], moved[1], moved[2], m[3], m[4], m[5]}, "$ R-B motion reported in surface VCID or FCID"},
        {-2, 1, {moved[0], moved[1], moved[2], m[3], m[4], m[5]}, ""},
        {kFcid, 0, {moved[0], moved[1], moved[2], m[3], m[4], m[5]}, "$ R-B motion converted to Coord Sys CID=       8"},
        {kTurned, 0, {moved[1], -moved[0], moved[2], m[4], -m[3], m[5]}, "$ R-B motion converted to Coord Sys CID=       9"},
        {kVcid, 1, m, "$ R-B motion converted to Coord Sys CID=       7"},
    };
    for (const Row& row : rows) {
        PlateRun run(1);
        run.ctx.iparam[kOutsmcs] = row.outsmcs;
        run.ctx.surftab.offframe[1] = static_cast<OffFrame>(row.offframe);
        run.ctx.surftab.fcid[1] = kFcid;
        // Replaces the motion the fixture stored, so it has to come after the construction and
        // before the run.
        run.ds.rbres.dist.at(1, 1) = m;
        run.ctx.outopts.sum2 = 1;
        run.openjob(run.ctx.units.sum2, "_sum2.csv");
        run.run(2);
        const auto sum2 = run.jobfile(run.ctx.units.sum2, "_sum2.csv");
        // Index of the first data line: without the frame line the heading has six lines instead
        // of seven, and the column names move up to index 5.
        const std::size_t first = std::string(row.line).empty() ? 6 : 7;
        ASSERT_GT(sum2.size(), first) << row.outsmcs;
        if (std::string(row.line).empty()) {
            EXPECT_EQ(sum2[5].substr(0, 6), "$ LID,");
        } else {
            EXPECT_EQ(sum2[5], row.line);
        }
        const std::string& l = sum2[first];
        for (std::size_t k = 0; k < 6; ++k) {
            // The surface id ends at column 43 and each value takes a comma and 16 characters, so
            // value k starts at 44 + 17 k: 44, 61, 78 and so on.
            const double got = std::stod(l.substr(44 + 17 * k, 16));
            // The text has ten digits, so a value near 0.1 may be off by 5e-11 from rounding
            // alone. The tolerance holds only while the hand values are short decimals; keep that
            // in mind for new rows.
            EXPECT_NEAR(got, row.want[k], 1e-12) << "OUTSMCS " << row.outsmcs << " value " << k + 1;
        }
        // Where no change of frame is due, the printed digits must match those of the stored
        // motion, with no rounding from a needless transformation.
        if ((row.outsmcs == -1 && row.offframe == 0) || row.outsmcs == kVcid) {
            EXPECT_EQ(l.substr(43, 17 * 6), fmt("(6(',',1PE16.9))", {m[0], m[1], m[2], m[3], m[4], m[5]}));
        }
    }
}

TEST(DisplacementSummary, MissingOutputSystemStopsTheRun)
{
    PlateRun run(1);
    // An id that matches none of the systems used above; the run has to stop with a message naming
    // it, not go on in some other frame.
    run.ctx.iparam[kOutsmcs] = 77;
    run.ctx.outopts.sum2 = 1;
    run.openjob(run.ctx.units.sum2, "_sum2.csv");
    run.expectstop([&] { run.run(2); });
    EXPECT_NE(run.screen.find("***COORDINATE SYSTEM NOT FOUND, CID=          77"), std::string::npos) << run.screen;
}

// Codes 6 and 7 keep one line per slot and case on the RMS scratch: code 7 after code 6,
// and the next code 6 starts it empty.
TEST(DisplacementSummary, RmsScratchOfTheSystemAnalysis)
{
    PlateRun run(2);
    // The report is switched on so that its emptiness at the end is due to the stage codes and not
    // to the option.
    run.ctx.outopts.diagprt = 1;
    const int u = run.ctx.units.statscr;
    // Rewinds and reads up to the end, which leaves the unit behind its last line and not at the
    // start, where a following write would replace what is there.
    auto scratch = [&] {
        std::vector<std::string> l;
        run.ctx.io.rewind(u);
        for (std::string s; run.ctx.io.read(u, s);) l.push_back(s);
        return l;
    };
    run.run(6);
    auto first = scratch();
    ASSERT_EQ(first.size(), 6u);
    // slot, case, DS-RMS of the translation along z (twice the field)
    const double want[6][3] = {{1, 1, 0.004}, {1, 2, 0.002 / std::sqrt(2.0)}, {2, 1, 0.008},
                               {2, 2, 0.004 / std::sqrt(2.0)}, {3, 1, 0.0}, {3, 2, 0.0}};
    // Lines run by slot, then case. The field is doubled since these codes read the translation:
    // slot 1, case 1 gives 2 * 0.002 = 0.004.
    for (std::size_t k = 0; k < 6; ++k) {
        std::istringstream in(first[k]);
        double v[3];
        in >> v[0] >> v[1] >> v[2];
        EXPECT_EQ(v[0], want[k][0]);
        EXPECT_EQ(v[1], want[k][1]);
        // 1e-17 on 0.004 asks the text for some fifteen correct digits, so the scratch must be
        // written with nearly full precision.
        EXPECT_NEAR(v[2], want[k][2], 1e-17);
    }
    run.run(7);
    auto both = scratch();
    ASSERT_EQ(both.size(), 12u);
    // The first six lines must survive code 7, and as the model has not changed, the six it adds
    // are the same texts.
    EXPECT_EQ(std::vector<std::string>(both.begin(), both.begin() + 6), first);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 6, both.end()), first);
    // Had the file been continued, 18 lines would come back here instead of six.
    run.run(6);
    EXPECT_EQ(scratch(), first);
    EXPECT_TRUE(run.report().empty());  // no table for the system analysis
}

}  // namespace
}  // namespace marvex::testing
