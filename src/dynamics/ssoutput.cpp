// The state-space model of a dynamics run (see ssoutput.hpp).
//
// A is 2N x 2N with three nonzero diagonals, B holds the modal forces in its lower half,
// C the response rows (and their velocity and acceleration forms), D the static
// feed-through to the accelerations. Every matrix is written row by row from that
// structure; only the response rows and the forced-DOF rows (N values each) are held.
#include "dynamics/ssoutput.hpp"

#include <Eigen/Core>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "dynamics/readmfm.hpp"
#include "dynamics/ssmatfiles.hpp"
#include "dynamics/ssresprows.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// nrec records of ndt reals from the state-space scratch file, row-major.
std::vector<double> ssoutput_readrows(RunContext& ctx, int unit, int nrec, int ndt, int& recno)
{
    // The file is read by position alone, so successive calls must follow the order in which the
    // records were written. The caller's recno runs on across calls, so that a failure names the
    // record within the whole file. A negative nrec yields no rows.
    std::vector<double> rows(static_cast<std::size_t>(std::max(nrec, 0)) * static_cast<std::size_t>(ndt));
    std::vector<unsigned char> rec;
    const std::size_t bytes = static_cast<std::size_t>(ndt) * sizeof(double);
    for (int k = 0; k < nrec; ++k) {
        ++recno;
        // A record longer than ndt reals is accepted and its tail ignored; a shorter one stops the
        // run.
        if (ctx.io.readrecord(unit, rec) != RecRead::Ok || rec.size() < bytes)
            stoprun(ctx, {" **Error: the state-space scratch file of the modal set-up cannot be read",
                          listdirected({"   channel", unit, " record", recno})});
        if (bytes > 0) std::memcpy(rows.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(ndt), rec.data(), bytes);
    }
    return rows;
}

// Counts the flags above zero: {1, 1, 0, 0, 0, 2} gives 3.
int ssoutput_flags(const std::array<int, 6>& dof)
{
    int n = 0;
    for (int f : dof) n += f > 0 ? 1 : 0;
    return n;
}

}  // namespace

// Sizes follow from the model alone, so writer and summary agree. With ndt = 3, nresp = 2 and
// accel set, A has 6 rows, B 6, C 6 and D 6; without accel C has 2 and D none.
std::int64_t ssmatrows(const SsModel& m, char which)
{
    switch (which) {
    case 'A':
    case 'B': return 2 * static_cast<std::int64_t>(m.ndt);
    case 'C': return m.accel ? 3 * static_cast<std::int64_t>(m.nresp) : m.nresp;
    case 'D': return m.accel ? 3 * static_cast<std::int64_t>(m.nresp) : 0;
    default: return 0;
    }
}

std::int64_t ssmatcols(const SsModel& m, char which)
{
    switch (which) {
    case 'A':
    case 'C': return 2 * static_cast<std::int64_t>(m.ndt);
    case 'B':
    case 'D': return m.nforce;
    default: return 0;
    }
}

// Sets only the entries that can be nonzero, so the row must arrive zeroed and hold ssmatcols
// values. r counts from 1 to ssmatrows.
void ssmatrow(const SsModel& m, char which, std::int64_t r, double* row)
{
    const int n = m.ndt;
    const std::int64_t nresp = m.nresp;
    switch (which) {
    case 'A':  // x' = [0 I; -w^2 -2 zeta w] x
        // With n = 3, row 2 sets the 1 at index 4, which says that the rate of displacement 2 is
        // velocity 2. Row 5 is mode index 1 and sets indices 1 and 4.
        if (r <= n) {
            row[n + r - 1] = 1.0;
        } else {
            const auto i = static_cast<std::size_t>(r - n - 1);
            row[i] = -m.omega2[i];
            row[static_cast<std::size_t>(n) + i] = -2.0 * m.zeta[i] * m.omega[i];
        }
        break;
    case 'B':  // the modal forces drive the modal accelerations
        // The upper half stays zero, since a force does not enter the displacement rates directly.
        if (r > n) {
            const auto i = static_cast<std::size_t>(r - n - 1);
            for (int f = 1; f <= m.nforce; ++f) row[f - 1] = m.forcerow(f)[i];
        }
        break;
    case 'C': {  // displacements, velocities, accelerations of the response rows
        // The rows come in blocks of nresp: with nresp = 4, row 10 gives block 2 and response row
        // 10 - 8 = 2. The maximum keeps the division defined when there are no responses.
        const std::int64_t block = (r - 1) / std::max<std::int64_t>(nresp, 1);
        const double* p = m.resp.row(static_cast<int>(r - block * nresp));
        if (block == 0) {
            std::copy_n(p, n, row);
        } else if (block == 1) {
            std::copy_n(p, n, row + n);
        } else {
            // Accelerations are not states, so each modal acceleration is replaced by its row in
            // the lower half of A, scaled by the response value. The part that comes straight from
            // the forces is in D.
            for (int i = 0; i < n; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                row[i] = -m.omega2[ui] * p[i];
                row[n + i] = -2.0 * m.zeta[ui] * m.omega[ui] * p[i];
            }
        }
        break;
    }
    case 'D':  // the static feed-through of each force to the accelerations
        // Displacements and velocities have no direct force term, so the first 2 * nresp rows stay
        // zero. With nresp = 4, row 9 is the first row of feed.
        if (r > 2 * nresp) {
            const double* p = m.feed.data() + static_cast<std::size_t>(r - 2 * nresp - 1) * static_cast<std::size_t>(m.nforce);
            std::copy_n(p, m.nforce, row);
        }
        break;
    default: break;
    }
}

SsModel ssbuildmodel(RunContext& ctx, const SsModeData& md)
{
    const SsOpts& so = ctx.ssopts;
    const int ndt = std::max(md.ndt, 0);
    const int diag = ctx.outopts.diagprt;
    const bool rep = ctx.reportopen();
    const int out = ctx.units.report;
    SsModel m;
    m.ndt = ndt;

    // 1-2. Heading and the nodes the eigenvectors lacked.
    ctx.io.writelist(ctx.units.screen, {"  Begin State Space Output"});
    const std::string dashes = "  " + std::string(78, '-');
    if (rep && diag > kDiagNone) {
        for (const char* l : {"", "", dashes.c_str(), "", "  Begin State Space Output", "", dashes.c_str()}) ctx.io.write(out, l);
        if (ctx.sscount[2] > 0) {
            ctx.io.write(out, "(/,/,2X,'**Warning: some requested nodes missing in eigenvector input')", {});
            ctx.io.write(out, "(2X,'  Number nodes missing =',I5)", {ctx.sscount[2]});
            ctx.io.write(out, "  " + std::string("  See warnings at bottom of fit file for Id"));
            ctx.io.write(out, "    ");
        }
    }

    // 3. The scratch file: forced rows, output node rows, damping.
    const int scr = ctx.units.dynscr2;
    if (!ctx.io.isopen(scr))
        stoprun(ctx, {" **Error: the state-space scratch file of the modal set-up is not there",
                      "   the modal set-up writes it when SSGEN is YES"});
    // The three reads below must stay in this order: forced rows, six records per output node,
    // then one damping record. The damping record is found only by what was read before it, so
    // nforcerec and nxn must match the counts the file was written with.
    ctx.io.rewind(scr);
    int recno = 0;
    const int nforcerec = std::max(ctx.sscount[0], 0);
    const int nxn = so.nodeout != SsNodeSel::None ? so.nxnode : 0;
    const std::vector<double> forcerows = ssoutput_readrows(ctx, scr, nforcerec, ndt, recno);
    const std::vector<double> noderows = ssoutput_readrows(ctx, scr, 6 * nxn, ndt, recno);
    m.zeta = ssoutput_readrows(ctx, scr, 1, ndt, recno);
    m.omega.assign(static_cast<std::size_t>(ndt), 0.0);
    m.omega2 = m.omega;
    for (int i = 0; i < ndt; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        // A mode without a frequency is given 0, which makes its lower row of A zero. A frequency
        // of 10 gives omega 62.83 and omega2 3947.8.
        const double f = ui < md.freq.size() ? md.freq[ui] : 0.0;
        m.omega[ui] = 6.283185307179586 * f;
        m.omega2[ui] = m.omega[ui] * m.omega[ui];
    }

    // 4. Response rows.
    m.resp = ssresprows(ctx, md, noderows);

    // 5. ResVec columns.
    MfmMatrix mfm;
    // Without ResVec the matrix stays empty and ncolres is 0, so the forces of the X nodes start
    // at column 1.
    if (so.resvec == 1) mfm = readmfm(ctx, ctx.filenames.mfmfile, md.modeno, diag);
    const int ncolres = so.resvec == 1 ? mfm.ncolres : 0;

    // 6. Forced DOF counts.
    const bool xforces = so.forcein != SsNodeSel::None && so.nxforce > 0;
    int nxfdof = 0;
    // This count sizes m.force, so it must use the same test, a flag above zero, as the loop that
    // fills the rows below.
    if (xforces)
        for (int n = 1; n <= so.nxforce; ++n) nxfdof += ssoutput_flags(so.xforce.dof[static_cast<std::size_t>(n)]);
    const int nforce = ncolres + nxfdof;
    if (rep) {
        ctx.io.write(out, "(/,4X,'Forced DOF for ResVec  =',I5,2X,'# ResVec   =',I5)", {ncolres, ncolres});
        ctx.io.write(out, "(4X,'Forced DOF for X Nodes =',I5,2X,'# X Nodes  =',I5)", {nxfdof, so.nxforce});
        ctx.io.write(out, "(4X,'Forced DOF Total       =',I5)", {nforce});
    }

    // 7-9. ssforcemat: row f holds the modal force of every mode per unit load at DOF f.
    const bool table = rep && diag > kDiagNone;
    if (table) {
        ctx.io.write(out, "");
        ctx.io.write(out, "    Forced DOF order in matrix B & D");
        ctx.io.write(out, "    Start  End  Description");
    }
    m.nresp = m.resp.nresp;
    m.nforce = nforce;
    m.ncolres = ncolres;
    m.accel = so.accel == 1;
    m.force.assign(static_cast<std::size_t>(nforce) * static_cast<std::size_t>(ndt), 0.0);
    // Each forced DOF has one contiguous row of ndt values, numbered from 1, with the ResVec rows
    // ahead of the X node rows. This order is also the column order of B and D.
    auto forcerow = [&](int f) { return m.force.data() + static_cast<std::size_t>(f - 1) * static_cast<std::size_t>(ndt); };
    for (int c = 1; c <= ncolres; ++c) {
        double* dst = forcerow(c);
        // The reduced matrix is stored by column with modes down, so a ResVec column becomes a
        // force row here.
        for (int i = 1; i <= ndt; ++i) dst[i - 1] = mfm.reducedat(i, c, ndt);
        if (table) ctx.io.write(out, "(4X,2I5,2X,'ResVec # =',I5)", {c, c, c});
    }
    if (xforces) {
        const SsNodeLabels labels = ssnodelabels(ctx, md.comps);
        int f = ncolres;
        for (int n = 1; n <= so.nxforce; ++n) {
            const std::array<int, 6>& dof = so.xforce.dof[static_cast<std::size_t>(n)];
            const int start = f + 1;
            for (int d = 1; d <= 6; ++d) {
                if (dof[static_cast<std::size_t>(d - 1)] <= 0) continue;
                ++f;
                // The scratch file has six records per node whether flagged or not, so the record
                // comes from n and d while f counts flagged DOF only. Node 2, DOF 3 is record
                // index 6 * 1 + 2 = 8. A record beyond those read leaves the force row at zero.
                const std::size_t rec = static_cast<std::size_t>(6 * (n - 1) + d - 1) * static_cast<std::size_t>(ndt);
                if (rec + static_cast<std::size_t>(ndt) <= forcerows.size()) std::copy_n(forcerows.data() + rec, ndt, forcerow(f));
            }
            if (table) ctx.io.write(out, "(4X,2I5,2X,A)", {start, f, ssnodetext(labels, so.xforce.id[static_cast<std::size_t>(n)], dof)});
        }
    }

    if (m.accel) {
        // D(2 nresp + r, f) = sum_i resp(r, i) force(f, i).
        using RowMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
        m.feed.assign(static_cast<std::size_t>(m.nresp) * static_cast<std::size_t>(nforce), 0.0);
        // An empty dimension leaves feed as the zeros assigned above, or empty.
        if (m.nresp > 0 && nforce > 0 && ndt > 0) {
            Eigen::Map<const RowMat> R(m.resp.v.data(), m.nresp, ndt);
            Eigen::Map<const RowMat> F(m.force.data(), nforce, ndt);
            Eigen::Map<RowMat> D(m.feed.data(), m.nresp, nforce);
            // Each entry sums over the modes: response (1, 2) and force (3, 4) give 1 * 3 + 2 * 4
            // = 11. D shares no storage with R or F, so the product can go straight into feed
            // without a temporary. Row-major storage lets ssmatrow copy a row of D in one piece.
            D.noalias() = R * F.transpose();
        }
    }
    return m;
}

// The matrices go out one after another on the same channel, each call closing the file before it,
// so the last one written stays open.
std::int64_t sswritemodel(RunContext& ctx, const SsModel& m)
{
    const bool rep = ctx.reportopen();
    const int out = ctx.units.report;
    std::int64_t bytes = 0;
    auto matrix = [&](char which, const char* suffix, const char* label) {
        const std::int64_t rows = ssmatrows(m, which), cols = ssmatcols(m, which);
        bytes += sswritematrix(ctx, suffix, rows, cols, [&](std::int64_t r, double* row) { ssmatrow(m, which, r, row); });
        // The heading is tied to A, so A has to be written first for it to stand above the size
        // lines.
        if (rep && which == 'A') {
            ctx.io.write(out, "");
            ctx.io.write(out, "    State Space matrices written to csv files");
        }
        if (rep) ctx.io.write(out, "(4X,A15,2I5)", {label, rows, cols});
    };
    // 10-12. A, B, C and, with velocities and accelerations, D.
    matrix('A', "_ss_matA.csv", "Matrix A size =");
    matrix('B', "_ss_matB.csv", "Matrix B size =");
    matrix('C', "_ss_matC.csv", "Matrix C size =");
    // Without accel D has no rows and feed was not filled, so no file is written for it.
    if (m.accel) matrix('D', "_ss_matD.csv", "Matrix D size =");

    // 13. Totals.
    if (rep) {
        ctx.io.write(out, "");
        ctx.io.write(out, "(4X,'Total  modes  =',I5)", {m.ndt});
        ctx.io.write(out, "(4X,'ResVec modes  =',I5)", {m.ncolres});
    }
    return bytes;
}

// The whole model is built before the first matrix file is opened, so a stop on bad scratch or
// modal-force data comes before this run replaces any of them.
SsOutputSizes ssoutput(RunContext& ctx, const SsModeData& md)
{
    const SsModel m = ssbuildmodel(ctx, md);
    SsOutputSizes sz;
    sz.nmode = m.ndt;
    sz.nresp = m.nresp;
    sz.nforce = m.nforce;
    sz.ncolres = m.ncolres;
    // This counts the velocity and acceleration rows too: 5 responses give 15 with accel and 5
    // without.
    sz.crows = static_cast<int>(ssmatrows(m, 'C'));
    sz.bytes = sswritemodel(ctx, m);
    return sz;
}

}  // namespace marvex
