// The output rows of the state-space model: counts, summary, order table and row values of
// the five blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/channels.hpp"
#include "dynamics/ssresprows.hpp"
#include "sstest.hpp"
#include "syswfe/lomio.hpp"

namespace marvex {
namespace {

using sstest::SsRun;

// Matches a whole line, so extra text on either side makes it fail. The newline in front is
// required too, which means that the very first line of a text is never found.
bool hasline(const std::string& text, const std::string& line) { return text.find("\n" + line + "\n") != std::string::npos; }

// Slots 5, 8 and 9 with two modes; slot 5 fits ZRN terms (N,M) (0,0) A only, (1,1) A and B,
// (2,2) not in use; slot 8 a ZFR (1,1); slot 9 has no polynomial.
void polysurfaces(SsRun& run)
{
    run.setup({5, 8, 9}, {4.0, 9.0});
    // Coefficients encode their place: 100 * term + 10 * part + mode, with part 0 for A and 1 for
    // B. Slot 8 uses the negative, so a value shows which surface, term and mode it came from.
    run.fit(1, 10, {{{0, 0, 1, 1, 0}, {1, 1, 1, 1, 1}, {2, 2, 0, 1, 1}}},
            [](int t, int p, int i) { return 100.0 * t + 10.0 * p + i; });
    run.fit(2, 12, {{{1, 1, 1, 1, 1}}}, [](int t, int p, int i) { return -(100.0 * t + 10.0 * p + i); });
    run.ctx.fitopts.fittype[3] = 0;
}

// Rows follow slot order, not the order of the id list: {8, 5, 8, 77} puts surface 5 first with 3
// rows, then surface 8 twice with 2 rows each, 7 in all. The surface count in the summary is 4
// because it includes the unmatched 77.
TEST(SsRespRows, SurfacePolynomialSelectors)
{
    struct Case {
        SsSurfSel polyout;
        std::vector<int> ids;
        int npoly, nsurf;
        std::vector<std::string> lines;
        std::vector<int> unmatched;
    };
    // The unused term (2,2) is still listed in the order table but adds no row, so it repeats the
    // number of the last row written, "3    3", and the next surface starts at 4.
    const std::string a00 = "SurfID=       5 ZRN  A   for N,M =  0  0", a11 = "SurfID=       5 ZRN  A,B for N,M =  1  1",
                      a22 = "SurfID=       5 ZRN  A,B for N,M =  2  2", b11 = "SurfID=       8 ZFR  A,B for N,M =  1  1";
    const std::vector<Case> cases = {
        {SsSurfSel::All, {}, 5, 2, {"        1    1  " + a00, "        2    3  " + a11, "        3    3  " + a22, "        4    5  " + b11}, {}},
        // a surface listed twice gets its rows twice; an unmatched id only a warning
        {SsSurfSel::Sid, {8, 5, 8, 77}, 7, 4,
         {"        1    1  " + a00, "        2    3  " + a11, "        3    3  " + a22, "        4    5  " + b11, "        6    7  " + b11},
         {77}},
    };
    for (const Case& c : cases) {
        SsRun run;
        polysurfaces(run);
        run.ctx.ssopts.polyout = c.polyout;
        // The count is raised before it is used as an index because entry 1 is the first one in
        // the list.
        for (int id : c.ids) run.ctx.ssopts.polysurf[static_cast<std::size_t>(++run.ctx.ssopts.npolysurf)] = id;
        const SsRespMat m = ssresprows(run.ctx, run.data(), {});
        ASSERT_EQ(m.nresp, c.npoly);
        const std::string rep = run.report();
        EXPECT_TRUE(hasline(rep, "    Response DOF for SurfPoly=" + fmt_i(c.npoly, 5) + "  # Surfaces =" + fmt_i(c.nsurf, 5))) << rep;
        EXPECT_TRUE(hasline(rep, "    Response DOF Total       =" + fmt_i(c.npoly, 5)));
        for (const std::string& l : c.lines) EXPECT_TRUE(hasline(rep, "    " + l.substr(4))) << l << "\n" << rep;
        // values: the A row of (0,0), the A and B rows of (1,1), then slot 8
        EXPECT_EQ(m.row(1)[1], 102.0);
        // Row 2 is term 2 A in mode 1: 100*2 + 10*0 + 1 = 201. Row 5 is slot 8, term 1 B, mode 2:
        // -(100 + 10 + 2) = -112, in both cases.
        EXPECT_EQ(m.row(2)[0], 201.0);
        EXPECT_EQ(m.row(3)[0], 211.0);
        EXPECT_EQ(m.row(5)[1], -112.0);
        const std::string warn = run.file("warnings.txt");
        for (int id : c.unmatched) EXPECT_NE(warn.find("SSURPOL surface Id=" + fmt_i(id, 8)), std::string::npos) << warn;
        if (c.unmatched.empty()) {
            EXPECT_EQ(warn.find("SSURPOL"), std::string::npos);
        }
    }
}

// The ids 9, 42, 5 come out as surface 5 in rows 1 to 6, surface 9 in rows 7 to 12, the node in
// row 13, and the six rows for the unmatched 42 at the very end, 14 to 19.
TEST(SsRespRows, RigidBodyUnmatchedIdKeepsZeroRowsAtTheEnd)
{
    SsRun run;
    // The fitted polynomials add no rows here because polyout is left unset; the setup is reused
    // for its three slots and two modes.
    polysurfaces(run);
    for (int s = 1; s <= 3; ++s)
        for (int i = 1; i <= 2; ++i)
            for (int d = 0; d < 6; ++d) run.rbset.at(s, i)[static_cast<std::size_t>(d)] = 10.0 * s + d + 0.5 * i;
    SsOpts& so = run.ctx.ssopts;
    so.rbout = SsSurfSel::Sid;
    for (int id : {9, 42, 5}) so.rbsurf[static_cast<std::size_t>(++so.nrbsurf)] = id;
    so.nodeout = SsNodeSel::Node;
    run.xnode(900, {0, 1, 0, 0, 0, 0});
    std::vector<double> noderows(12, 0.0);
    // The node rows store the modes of one record side by side, so record k, mode i is at nmode *
    // (k - 1) + i - 1. Record 2 in mode 1 is therefore element 2.
    noderows[2 * 1 + 0] = 7.0;  // record 2 (DOF 2), mode 1
    noderows[2 * 1 + 1] = 8.0;
    const SsRespMat m = ssresprows(run.ctx, run.data(), noderows);
    ASSERT_EQ(m.nresp, 18 + 1);
    const std::string rep = run.report();
    // The summary counts the unmatched surface and its six rows, while the order table leaves it
    // out.
    EXPECT_TRUE(hasline(rep, "    Response DOF for Surf RB =   18  # Surfaces =    3"));
    EXPECT_TRUE(hasline(rep, "        1    6  SurfID=       5 RB   Tx,Ty,TZ,RX,RY,RZ"));
    EXPECT_TRUE(hasline(rep, "        7   12  SurfID=       9 RB   Tx,Ty,TZ,RX,RY,RZ"));
    EXPECT_EQ(rep.find("SurfID=      42"), std::string::npos);
    // The node begins at 13 and not at 19: rows of an unmatched surface do not shift the blocks
    // that follow.
    EXPECT_TRUE(hasline(rep, "       13   13  NodeID=     900 Disp DOF=010000"));
    EXPECT_EQ(m.row(1)[0], 10.5);
    // Row 9 is the third component of slot 3 in mode 2: 30 + 2 + 0.5 * 2 = 33.
    EXPECT_EQ(m.row(9)[1], 32.0 + 1.0);
    EXPECT_EQ(m.row(13)[0], 7.0);
    for (int r = 14; r <= 19; ++r) EXPECT_EQ(m.row(r)[0] + m.row(r)[1], 0.0) << r;
    const std::string warn = run.file("warnings.txt");
    EXPECT_NE(warn.find("SSURRB surface Id=      42"), std::string::npos);
    EXPECT_NE(warn.find("six zero rows"), std::string::npos);

    // ALL: every slot, in slot order.
    SsRun all;
    polysurfaces(all);
    all.ctx.ssopts.rbout = SsSurfSel::All;
    EXPECT_EQ(ssresprows(all.ctx, all.data(), {}).nresp, 18);
    EXPECT_TRUE(hasline(all.report(), "       13   18  SurfID=       9 RB   Tx,Ty,TZ,RX,RY,RZ"));
}

// Each row is the sum over a surface's six rigid-body motions times their coefficients. With roc3d
// set, a seventh coefficient times the curvature result is added.
TEST(SsRespRows, LineOfSightWithAndWithoutCurvature)
{
    for (int roc3d : {0, 1}) {
        SsRun run;
        run.setup({3, 4}, {2.0});
        run.ctx.cardcounts.nsurf = 1;  // slot 2 is a segment and does not enter
        run.ctx.sysopt.losflag = 1;
        run.ctx.sysopt.roc3d = roc3d;
        run.ctx.ssopts.losout = 1;
        run.rbset.at(1, 1) = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
        run.rbset.at(2, 1) = {100.0, 100.0, 100.0, 100.0, 100.0, 100.0};
        run.curvres.rocres(1, 1)[0] = 0.5;
        for (int pos = 1; pos <= 8; ++pos) {
            for (int d = 1; d <= 7; ++d) run.los.at(1, d, pos) = pos + 0.1 * d;
            // Slot 2 gets a non-zero coefficient so that wrongly including it would show: it would
            // add 100 * 1.0 to each row.
            run.los.at(2, 1, pos) = 1.0;
        }
        const SsRespMat m = ssresprows(run.ctx, run.data(), {});
        ASSERT_EQ(m.nresp, 6);
        // Of the eight coefficient positions only these six become rows; 3 and 6 are skipped.
        const int pos[6] = {1, 2, 4, 5, 7, 8};
        for (int c = 0; c < 6; ++c) {
            double want = 0.0;
            // For position 1 this is the sum of (1 + 0.1 d) * d for d = 1 to 6, which is 21 + 9.1
            // = 30.1. Curvature adds 1.7 * 0.5 = 0.85.
            for (int d = 1; d <= 6; ++d) want += (pos[c] + 0.1 * d) * d;
            if (roc3d == 1) want += (pos[c] + 0.7) * 0.5;
            EXPECT_NEAR(m.row(c + 1)[0], want, 1e-12) << "roc3d " << roc3d << " row " << c + 1;
        }
        const std::string rep = run.report();
        EXPECT_TRUE(hasline(rep, "    Response DOF for LOS     =    6"));
        EXPECT_TRUE(hasline(rep, "        1    6  LOS LI-TX,LI-TY,LI-RX,LI-RY,LO-RX,LO-RY"));
    }
    // The line-of-sight switch off: no rows and no summary line.
    SsRun off;
    off.setup({3}, {2.0});
    // losout alone is not enough: losflag is not set in this run, so the request yields nothing.
    off.ctx.ssopts.losout = 1;
    EXPECT_EQ(ssresprows(off.ctx, off.data(), {}).nresp, 0);
    EXPECT_EQ(off.report().find("Response DOF for LOS"), std::string::npos);
    EXPECT_TRUE(hasline(off.report(), "    Response DOF Total       =    0"));
}

// Component names appear in the order table for the first program only; the second case expects
// the same lines without them. Node 901 is not in the component table and shows the text for an
// unknown name.
TEST(SsRespRows, ExtraNodesWithComponentNames)
{
    struct Case {
        FeaProg prog;
        std::string first, second;
    };
    const std::string base1 = "        1    3  NodeID=     900 Disp DOF=101010", base2 = "        4    4  NodeID=     901 Disp DOF=000001";
    const std::vector<Case> cases = {
        {FeaProg::Ansys, base1 + " Comp=" + padto("BENCH", 64), base2 + " Comp=Name Not Found"},
        {FeaProg::Nastran, base1, base2},
    };
    for (const Case& c : cases) {
        SsRun run;
        run.setup({1}, {1.0, 2.0});
        run.ctx.runcontrol.feaprog = c.prog;
        run.comps.ncomp = 2;
        run.comps.compnam = {"", "MIRROR", "BENCH"};
        run.comps.nnode = 3;
        run.comps.compnode = {{0, 0, 0}, {1, 1, 900}, {1, 2, 900}, {1, 1, 55}};  // the last row of 900 wins
        run.ctx.ssopts.nodeout = SsNodeSel::Node;
        run.xnode(900, {1, 0, 1, 0, 1, 0});
        run.xnode(901, {0, 0, 0, 0, 0, 1});
        std::vector<double> noderows(12 * 2);
        // Each element holds its own index, so an expected value can be worked out from the
        // layout: record 3, mode 2 is (3 - 1) * 2 + 1 = 5, and record 12, mode 1 is 11 * 2 = 22.
        for (std::size_t k = 0; k < noderows.size(); ++k) noderows[k] = static_cast<double>(k);
        const SsRespMat m = ssresprows(run.ctx, run.data(), noderows);
        ASSERT_EQ(m.nresp, 4);
        EXPECT_EQ(m.row(2)[1], 5.0);   // record 3, mode 2
        EXPECT_EQ(m.row(4)[0], 22.0);  // record 12 (node 2, DOF 6), mode 1
        const std::string rep = run.report();
        EXPECT_TRUE(hasline(rep, c.first)) << rep;
        EXPECT_TRUE(hasline(rep, c.second)) << rep;
        EXPECT_TRUE(hasline(rep, "    Response DOF for X Nodes =    4  # X Nodes  =    2"));
    }
}

// Two linear optics models of three system terms each on the LOM scratch channel, as the
// system analysis writes them.
void lomgroups(SsRun& run, int rows2)
{
    RunContext& ctx = run.ctx;
    const int u = ctx.units.dynscr1;
    ASSERT_TRUE(ctx.io.open(u, "", FileStatus::Scratch, FileForm::Unformatted));
    ctx.io.setrecordmarker(u, 4);
    for (int k = 1; k <= 2; ++k) {
        LomRecord r;
        r.l = k;
        r.nsurf = ctx.cardcounts.nsurf;
        // rows2 sets the row count of the second group only: 6 matches the first group, any other
        // number makes the two differ.
        r.s = r.n = k == 1 ? 6 : rows2;
        r.ncols = run.nmode;
        r.mxz = 3;
        r.type = 10;
        r.nzpsys = 3;
        r.create();
        // The columns are term number, N, M, in use, A, B. Term 2 is not in use and term 1 has no
        // B, so of the six coefficient rows only 1, 5 and 6 become output.
        const int terms[3][6] = {{1, 0, 0, 1, 1, 0}, {2, 1, 1, 0, 1, 1}, {3, 2, 2, 1, 1, 1}};
        for (int j = 0; j < 3 && j < r.s; ++j)
            for (int col = 0; col < 6; ++col) r.terms[static_cast<std::size_t>(j + r.s * col)] = terms[j][col];
        // Both arrays count rows from 0 and coef is stored column by column, one column per mode.
        // Row 5 of group 1 in mode 2 holds 1000 + 50 + 2 = 1052, and its weight is 0.5 * 5 = 2.5.
        for (int j = 0; j < r.s; ++j) {
            r.zwt[static_cast<std::size_t>(j)] = 0.5 * (j + 1);
            for (int i = 0; i < r.ncols; ++i) r.coef[static_cast<std::size_t>(j + r.s * i)] = 1000.0 * k + 10.0 * (j + 1) + i + 1;
        }
        lomio(ctx, LomDir::Write, r, u);
    }
    ctx.paramcopy.syswfe = 1;
    ctx.syspairs = {{1, 1}, {2, 1}};
    ctx.syswfe.lomattr = {{0.0, 0.5, 1.0, 632.8, 1.0}, {1.25, -0.5, 1.0, 632.8, 1.0}};
}

TEST(SsRespRows, SystemPolynomialsOfEveryLom)
{
    for (SsSysOut sysout : {SsSysOut::Rms, SsSysOut::Mag}) {
        SsRun run;
        run.setup({1}, {1.0, 2.0});
        lomgroups(run, 6);
        // Cleared first so that the later check for 10 proves that the type was taken from the
        // records, as is nzpsys.
        run.ctx.sysopt.fitwfe = 0;
        run.ctx.ssopts.sysout = sysout;
        const SsRespMat m = ssresprows(run.ctx, run.data(), {});
        ASSERT_EQ(m.nresp, 6);  // per LOM: term 1 A, term 3 A and B
        EXPECT_EQ(run.ctx.sysopt.fitwfe, 10);
        EXPECT_EQ(run.ctx.syswfe.nzpsys, 3);
        const bool rms = sysout == SsSysOut::Rms;
        // RMS output scales each coefficient by the weight of its row, 0.5, 2.5 and 3.0 for rows
        // 1, 5 and 6. Magnitude output leaves the coefficients as they are.
        const double f1 = rms ? 0.5 : 1.0, f5 = rms ? 2.5 : 1.0, f6 = rms ? 3.0 : 1.0;
        EXPECT_DOUBLE_EQ(m.row(1)[0], 1011.0 * f1);
        EXPECT_DOUBLE_EQ(m.row(2)[1], 1052.0 * f5);
        // Output row 6 is the B part of term 3 in the second group, coefficient row 6 in mode 1:
        // 2000 + 60 + 1.
        EXPECT_DOUBLE_EQ(m.row(6)[0], 2061.0 * f6);
        const std::string rep = run.report();
        const std::string kind = rms ? " WFE RMS" : " WFE MAG";
        for (const std::string& l : {"        1    1  LOM  1" + kind + "  ZRN  A   for N,M =  0  0",
                                     "        1    1  LOM  1" + kind + "  ZRN  A,B for N,M =  1  1",
                                     "        2    3  LOM  1" + kind + "  ZRN  A,B for N,M =  2  2",
                                     "        5    6  LOM  2" + kind + "  ZRN  A,B for N,M =  2  2",
                                     std::string("    Response DOF for SysPoly =    6"), std::string("    System WFE polynomial type = ZRN   "),
                                     std::string("    LOM# Fld# Wvl#    X-ang    Y-ang    Wavelength"),
                                     std::string("       2    2    1    1.250   -0.500    6.3280E+02nm"),
                                     std::string("    WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES")})
            EXPECT_TRUE(hasline(rep, l)) << l << "\n" << rep;
        EXPECT_TRUE(hasline(rep, rms ? "    Sys Poly written in terms of WFE RMS, not poly magnitude"
                                      : "    To get Total WFE RMS, Convert Mag to RMS. RSS the poly WFE RMS"));
    }
}

// The groups have 6 and 8 rows. The run must stop with code 1, and the message must name the
// differing group and both sizes.
TEST(SsRespRows, LomGroupsOfDifferentSizesStop)
{
    SsRun run;
    run.setup({1}, {1.0, 2.0});
    lomgroups(run, 8);
    run.ctx.ssopts.sysout = SsSysOut::Rms;
    EXPECT_EQ(run.stopcode([&] { ssresprows(run.ctx, run.data(), {}); }), 1);
    EXPECT_NE(run.screen.find("LOM   2 has 8 polynomial rows, the first LOM 6"), std::string::npos) << run.screen;
}

TEST(SsRespRows, PolynomialLabels)
{
    EXPECT_EQ(polylabel(10), "ZRN  ");
    EXPECT_EQ(polylabel(11), "ZRN1 ");
    EXPECT_EQ(polylabel(12), "ZFR  ");
    EXPECT_EQ(polylabel(40), "XY   ");
    // A type without a name of its own falls back to its number, right-aligned in the same five
    // characters, so the columns after the label stay in place.
    EXPECT_EQ(polylabel(20), "   20");
}

}  // namespace
}  // namespace marvex
