// Line of sight per load case: totals per case, maxima, racking, surface shares, check
// lines and the design response.
#include "los/losreport.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/codes.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Indexed by position minus 1. Positions 1 to 3 are the image translations X, Y and their vector,
// 4 to 6 the image rotations, 7 to 9 the object rotations, so a block starts at 1, 4 or 7 and its
// vector is always the third entry. The loops below rely on that spacing of three.
constexpr const char* kLosPosNames[9] = {"LI-TX", "LI-TY", "LI-TV", "LI-RX", "LI-RY", "LI-RV", "LO-RX", "LO-RY", "LO-RV"};
// Lies below any absolute value, so the first case replaces it. A maximum that still holds it has
// seen no case.
constexpr double kLosSentinel = -1.0e20;
// Both limits count the cell of the total. With 244 surfaces a line set has 245 cells: the header
// breaks after 244 and the case line stays whole.
constexpr int kLosHeadCells = 244;   // cells of a csv header line after the heading
constexpr int kLosCaseCells = 245;   // numbers of a csv case line after the identifier

// Working values: case i (1..), surface s (0 = total, 1..nsurf), position 1..9.
struct LosWork {
    int nsurf = 0;
    std::int64_t ncase = 0;
    std::vector<double> v;

    // Position runs fastest, then surface, then case. With nsurf = 2, case 2, surface 1, position
    // 3 is (1 * 3 + 1) * 9 + 2 = 38. The report rows depend on this order, since they print three
    // or six neighbouring values from one address.
    std::size_t index(std::int64_t i, int s, int pos) const
    {
        return (static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nsurf + 1) + static_cast<std::size_t>(s)) * 9 +
               static_cast<std::size_t>(pos - 1);
    }
    double& at(std::int64_t i, int s, int pos) { return v[index(i, s, pos)]; }
    double at(std::int64_t i, int s, int pos) const { return v[index(i, s, pos)]; }
};

// Holds references and a plain pointer, so the tables must outlive it.
struct LosCalc {
    const LosCoefTab& coef;
    const RbSet& rb;
    const CurvRes* curv;
    bool roc3d;

    // Gives 0 when the curvature option is off, the table is absent or the slot or case lies past
    // its end, so term() can add the product without further tests. Slot and case count from 1.
    double droc(int slot, std::int64_t i) const
    {
        if (!roc3d || curv == nullptr || slot > curv->nslot || i > curv->ncase) return 0.0;
        return curv->rocres(slot, i)[0];
    }
    // The change of position pos by surface s (its coefficients) moving as slot `moved`.
    double term(int s, int moved, std::int64_t i, int pos) const
    {
        // The slot must exist in the motion table. The totals loop ensures it by limiting nsurf,
        // the racking by testing the segment slot first.
        const std::array<double, 6>& m = rb.at(moved, i);
        double sum = 0.0;
        for (int d = 1; d <= 6; ++d) sum += coef.at(s, d, pos) * m[static_cast<std::size_t>(d - 1)];
        // The seventh coefficient multiplies the change of radius of curvature; the first six
        // belong to the rigid-body motions.
        if (roc3d) sum += coef.at(s, 7, pos) * droc(moved, i);
        return sum;
    }
};

std::string losreport_dash() { return "  " + std::string(78, '-'); }

std::string losreport_colline(const char* first, int p0, int p1)
{
    std::string l = std::string("     ") + first;
    // Seven blanks and a five-letter name make 12 characters, the width of a value in
    // losreport_row; the eight characters before them match the width of the identifier.
    for (int p = p0; p <= p1; ++p) l += std::string(7, ' ') + kLosPosNames[p - 1];
    return l;
}

std::string losreport_row(std::string head, const double* vals, int n)
{
    for (int k = 0; k < n; ++k) head += fmt_e(vals[k], 12, 4, 0, 1);
    return head;
}

const char* losreport_subtitle(LosMode mode)
{
    switch (mode) {
    case LosMode::Static: return "LoS of static load cases";
    case LosMode::Adaptive: return "LoS of adaptively corrected static load cases";
    case LosMode::Modes: return "LoS of mode shape vectors";
    // Without a subtitle the heading leaves the line out.
    default: return nullptr;
    }
}

void losreport_heading(RunContext& ctx, bool image, LosMode mode)
{
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, losreport_dash());
    static const char* const img[] = {"Line-of-Sight IMAGE SPACE error", "FP Surface Coordinate System used for X Y",
                                      "LI    => Line of sight in Image Space", "TX,TY => Translations (FE units)",
                                      "RX,RY => Rotations (Radians)", "TV,RV => Vector sum in XY plane",
                                      "Max   => Largest abs value"};
    static const char* const obj[] = {"Line-of-Sight OBJECT SPACE error", "FP Surface Coordinate System used for X Y",
                                      "LO    => Line of sight in Object Space", "RX,RY => Rotations (Radians)",
                                      "RV    => Vector sum in XY plane", "Max   => Largest abs value"};
    if (image)
        for (const char* l : img) ctx.io.write(rep, std::string("  ") + l);
    else
        for (const char* l : obj) ctx.io.write(rep, std::string("  ") + l);
    if (const char* sub = losreport_subtitle(mode)) ctx.io.write(rep, std::string("  ") + sub);
    ctx.io.write(rep, "");
    ctx.io.write(rep, image ? losreport_colline("LID", 1, 6) : losreport_colline("LID", 7, 9));
}

// Racking of every segment against its parent, for the positions of one pass.
void losreport_racking(RunContext& ctx, const LosCalc& calc, int nsurf, std::int64_t ncase, bool image, bool rows)
{
    const int rep = ctx.units.report;
    const bool open = ctx.reportopen();
    if (open) {
        ctx.io.write(rep, "");
        ctx.io.write(rep, losreport_dash());
        ctx.io.write(rep, "  Racking LOS = Delta away from Parent LOS");
        ctx.io.write(rep, image ? "  Line-of-Sight IMAGE SPACE error" : "  Line-of-Sight OBJECT SPACE error");
    }
    const int nseg = ctx.cardcounts.nseg;
    const int p0 = image ? 1 : 7;
    const int ncol = image ? 6 : 3;
    for (std::int64_t i = 1; i <= ncase; ++i) {
        if (open) {
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  LID=" + fmt_i(i, 8));
            ctx.io.write(rep, "");
            ctx.io.write(rep, image ? losreport_colline("SID", 1, 6) : losreport_colline("SID", 7, 9));
        }
        // These maxima start afresh for each load case and run over the segments, unlike those of
        // losreport, which run over the cases.
        std::array<double, 6> mx;
        mx.fill(kLosSentinel);
        for (int j = 1; j <= nseg; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            // Segment slots follow the surface slots: with 5 surfaces, segment 2 is slot 7. The
            // deck's surface count is used here, not the possibly smaller nsurf argument.
            const int slot = ctx.cardcounts.nsurf + j;
            const int parent = ctx.segtab.parent[jj];
            // A segment without a row in the motion table leaves the parent on its own motion, and
            // its row then equals the ordinary total.
            const bool known = slot <= calc.rb.nslot;
            std::array<double, 6> r{};
            const int comps[2] = {p0, p0 + 1};
            const int roff[2] = {0, 1};
            for (int half = 0; half < (image ? 2 : 1); ++half) {
                for (int k = 0; k < 2; ++k) {
                    // The second half shifts the pair by three: positions 1 and 2 become 4 and 5.
                    // The object pass has only the pair 7 and 8.
                    const int pos = comps[k] + 3 * half;
                    double sum = 0.0;
                    // The parent surface keeps its own coefficients but moves as the segment; the
                    // other surfaces keep their own motion.
                    for (int s = 1; s <= nsurf; ++s) sum += calc.term(s, known && s == parent ? slot : s, i, pos);
                    r[static_cast<std::size_t>(roff[k] + 3 * half)] = sum;
                }
                r[static_cast<std::size_t>(2 + 3 * half)] = std::hypot(r[static_cast<std::size_t>(3 * half)], r[static_cast<std::size_t>(1 + 3 * half)]);
            }
            for (int k = 0; k < ncol; ++k) mx[static_cast<std::size_t>(k)] = std::max(mx[static_cast<std::size_t>(k)], std::abs(r[static_cast<std::size_t>(k)]));
            if (rows && open) ctx.io.write(rep, losreport_row(fmt_i(ctx.segtab.segid[jj], 8), r.data(), ncol));
        }
        if (rows && open) ctx.io.write(rep, losreport_row("     Max", mx.data(), ncol));
    }
}

// The EQNEXT design response after one case of a pass.
void losreport_design(const RunContext& ctx, bool image, const std::array<double, 9>& mx, int& dr3id, double& dresp, bool& matched,
                      double& best)
{
    // Under DR3TEST the caller's identifier is overwritten before the matching below uses it, and
    // the caller sees the new value.
    if (ctx.paramcopy.dr3test != 0 && ctx.cardcounts.eqnext > 0) dr3id = ctx.eqnext.dr3id[1];
    const SolType sol = ctx.runcontrol.soltype;
    if (ctx.cardcounts.eqnext <= 0 || (sol != SolType::Fit && sol != SolType::Act)) return;
    for (int e = 1; e <= ctx.cardcounts.eqnext; ++e) {
        const auto ee = static_cast<std::size_t>(e);
        const EqnExt& x = ctx.eqnext;
        if (x.dr3id[ee] != dr3id || x.sol[ee] != sol || x.qty[ee] != EqnQty::Los) continue;
        if (x.space[ee] != (image ? EqnSpace::Img : EqnSpace::Obj)) continue;
        // Position 0 means that the component does not exist in this space. The entry still counts
        // as a match, with the value 0.
        int pos = 0;
        if (image) {
            // Codes 7 and 8 pick the vector sums at positions 3 and 6; codes 0, 3 and 6 have no
            // position.
            static const int imgpos[9] = {0, 1, 2, 0, 4, 5, 0, 3, 6};  // by EQNEXT component code 0..8
            if (x.comp[ee] >= EqnComp::Tx && x.comp[ee] <= EqnComp::Rv) pos = imgpos[codeof(x.comp[ee])];
        } else {
            if (x.comp[ee] == EqnComp::Rx) pos = 7;
            else if (x.comp[ee] == EqnComp::Ry) pos = 8;
            else if (x.comp[ee] == EqnComp::Rv) pos = 9;
        }
        // mx holds the running maxima over the cases so far, so the value can only grow from case
        // to case and is final after the last one.
        const double value = pos > 0 ? mx[static_cast<std::size_t>(pos - 1)] : 0.0;
        best = std::max(best, std::abs(value));
        matched = true;
    }
    // The best value is kept across both passes: if an image and an object entry match, the larger
    // one becomes the response. Without a match dresp stays as passed.
    if (matched) dresp = best;
}

// One csv line set: head, then cells each preceded by a comma, at most `per` cells on the
// first line and on each continuation line.
void losreport_csvcells(RunContext& ctx, int unit, std::string line, const std::vector<std::string>& cells, int per)
{
    int on = 0;
    for (const std::string& c : cells) {
        // The full line goes out only when another cell is waiting, so a count that just fills a
        // line leaves no empty one behind. With per = 244, 500 cells give lines of 244, 244 and
        // 12, and a continuation line starts with a comma.
        if (on == per) {
            ctx.io.write(unit, line);
            line.clear();
            on = 0;
        }
        line += ',';
        line += c;
        ++on;
    }
    ctx.io.write(unit, line);
}

// Writes one block per chosen position: a header with the surface identifiers, then a line per
// case with the total and the shares. It reads the finished working values of both passes, so it
// must run after them.
void losreport_csv(RunContext& ctx, const LosReportIn& in, const LosWork& w)
{
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_loss_surf.csv";
    const int unit = ctx.units.losssurf;
    if (!ctx.io.open(unit, name, FileStatus::Replace))
        stoprun(ctx, {" **Error: can NOT open the line-of-sight surface contribution file", "   " + name});
    const int ntitle = std::min(ctx.titles.count, 50);
    for (int t = 1; t <= ntitle; ++t) ctx.io.write(unit, padto(ctx.titles.line[static_cast<std::size_t>(t)], 80));
    ctx.io.write(unit, "$ " + name);
    ctx.io.write(unit, "$ " + padto(in.date, 11) + "  " + padto(in.time, 8));
    ctx.io.write(unit, "$ Surface(SID) contribution(%) to LOS");
    ctx.io.write(unit, "$ These are signed and add to 100% for X & Y");
    ctx.io.write(unit, "$ Vector sums lost sign so do not add to 100");
    const LossComp code = ctx.outopts.loscomp;
    int k0 = codeof(code), k1 = codeof(code);
    // A group code selects three neighbouring positions: the second code of the range gives 3 * 1
    // + 1 = 4, hence 4 to 6.
    if (code >= LossComp::LiTall && code <= LossComp::LoRall) k0 = 3 * (codeof(code) - codeof(LossComp::LiTall)) + 1, k1 = k0 + 2;
    if (code == LossComp::All) k0 = 1, k1 = 9;
    // A code that leads to no position from 1 to 9 falls back to the image translation vector.
    if (k0 < 1 || k1 > 9) k0 = 3, k1 = 3;
    for (int k = k0; k <= k1; ++k) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(w.nsurf) + 1);
        cells.push_back(std::string("  Total-") + kLosPosNames[k - 1]);
        for (int s = 1; s <= w.nsurf; ++s) cells.push_back(fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 8) + "     ");
        losreport_csvcells(ctx, unit, in.mode == LosMode::Modes ? "     Mode#" : "       LID", cells, kLosHeadCells);
        for (std::int64_t i = 1; i <= w.ncase; ++i) {
            std::int64_t id = i;
            // Mode shapes are labelled with their mode number; a case past the end of the list
            // gets 0.
            if (in.mode == LosMode::Modes) id = i <= static_cast<std::int64_t>(in.modeno.size()) ? in.modeno[static_cast<std::size_t>(i - 1)] : 0;
            const double total = w.at(i, 0, k);
            cells.clear();
            cells.push_back(fmt_e(total, 16, 8, 0, 1));
            // Contributions of 3 and -1 to a total of 2 give 150 and -50 percent. For a vector
            // position, (3,0) and (0,4) have a total length of 5 and shares of 60 and 80 percent.
            for (int s = 1; s <= w.nsurf; ++s) {
                // A zero total has no shares: they are written as 0.
                const double pct = total != 0.0 ? 100.0 * w.at(i, s, k) / total : 0.0;
                // A tiny total can make the quotient overflow; such a share is written as 0 to
                // keep the column numeric.
                cells.push_back(fmt_e(std::isfinite(pct) ? pct : 0.0, 16, 8, 0, 1));
            }
            losreport_csvcells(ctx, unit, fmt_i(id, 10), cells, kLosCaseCells);
        }
    }
    ctx.io.close(unit);
}

}  // namespace

LosReportOut losreport(RunContext& ctx, const LosReportIn& in, int& dr3id, double& dresp)
{
    LosReportOut out;
    out.maxabs.fill(kLosSentinel);
    // Default tables take the place of null pointers, so the code below can work with references.
    // They are static because calc keeps references to them.
    static const RbSet kNoMotion;
    static const LosCoefTab kNoCoef;
    const RbSet& rb = in.rb != nullptr ? *in.rb : kNoMotion;
    const LosCoefTab& coef = in.coef != nullptr ? *in.coef : kNoCoef;
    const LosCalc calc{coef, rb, in.curv, ctx.sysopt.roc3d == 1};
    LosWork w;
    // The smallest of the three counts keeps the loops inside both tables: 12 surfaces with 12
    // coefficient slots but 10 motion slots give 10. A negative count becomes 0.
    w.nsurf = std::max(0, std::min({ctx.cardcounts.nsurf, coef.nslot, rb.nslot}));
    w.ncase = std::max<std::int64_t>(rb.ncase, 0);
    w.v.assign(static_cast<std::size_t>(w.ncase) * static_cast<std::size_t>(w.nsurf + 1) * 9, 0.0);

    const SolType sol = ctx.runcontrol.soltype;
    const bool racking = ctx.cardcounts.nseg > 0 && sol != SolType::Harm && sol != SolType::Rand && sol != SolType::Tran;
    const bool diag = ctx.outopts.diagprt > 0 && ctx.reportopen();
    const int rep = ctx.units.report;
    // matched and best live outside the loops because losreport_design builds the response up over
    // the cases and passes.
    bool matched = false;
    double best = 0.0;

    // Image space (pass 0) then object space (pass 1).
    for (int pass = 0; pass < 2; ++pass) {
        const bool image = pass == 0;
        const int p0 = image ? 1 : 7;
        const int nhalf = image ? 2 : 1;
        if (diag) losreport_heading(ctx, image, in.mode);
        for (std::int64_t i = 1; i <= w.ncase; ++i) {
            for (int half = 0; half < nhalf; ++half) {
                // The halves of the image pass use positions 1 to 3 and 4 to 6, the object pass 7
                // to 9.
                const int px = p0 + 3 * half, py = px + 1, pv = px + 2;
                double tx = 0.0, ty = 0.0;
                for (int s = 1; s <= w.nsurf; ++s) {
                    const double a = calc.term(s, s, i, px), b = calc.term(s, s, i, py);
                    w.at(i, s, px) = a;
                    w.at(i, s, py) = b;
                    w.at(i, s, pv) = std::hypot(a, b);
                    tx += a;
                    ty += b;
                }
                w.at(i, 0, px) = tx;
                w.at(i, 0, py) = ty;
                // The length is taken from the summed components, not by adding the surfaces'
                // lengths, so opposite motions cancel.
                w.at(i, 0, pv) = std::hypot(tx, ty);
            }
            const int pend = image ? 6 : 9;
            for (int p = p0; p <= pend; ++p) {
                double& m = out.maxabs[static_cast<std::size_t>(p - 1)];
                // The maximum is the second operand's only if it compares greater, so a NaN total
                // leaves the earlier maximum in place.
                m = std::max(m, std::abs(w.at(i, 0, p)));
            }
            if (diag) ctx.io.write(rep, losreport_row(fmt_i(i, 8), &w.v[w.index(i, 0, p0)], image ? 6 : 3));
            // Must follow the update of the maxima, which it reads.
            losreport_design(ctx, image, out.maxabs, dr3id, dresp, matched, best);
        }
        if (diag) {
            ctx.io.write(rep, losreport_row("     Max", &out.maxabs[static_cast<std::size_t>(p0 - 1)], image ? 6 : 3));
            ctx.io.write(rep, "");
            ctx.io.write(rep, losreport_dash());
        }
        if (racking) losreport_racking(ctx, calc, w.nsurf, w.ncase, image, diag);
    }

    // Waits for both passes, since the chosen positions may lie in either space.
    if (ctx.outopts.los == 1) losreport_csv(ctx, in, w);

    // The check lines carry the six image-space totals only, and are skipped when the check unit
    // is not open.
    if (ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check)) {
        ctx.io.write(ctx.units.check, "('$ LOSIMAG ',2I8)", {0, 0});
        for (std::int64_t i = 1; i <= w.ncase; ++i)
            ctx.io.write(ctx.units.check, "(6(1P,E16.8),',')",
                         {w.at(i, 0, 1), w.at(i, 0, 2), w.at(i, 0, 3), w.at(i, 0, 4), w.at(i, 0, 5), w.at(i, 0, 6)});
    }

    // Copies the rows of surface 0 and drops the surface shares: case 2, position 3 goes to
    // element 1 * 9 + 2 = 11.
    out.totals.resize(static_cast<std::size_t>(w.ncase) * 9);
    for (std::int64_t i = 1; i <= w.ncase; ++i)
        for (int p = 1; p <= 9; ++p) out.totals[static_cast<std::size_t>(i - 1) * 9 + static_cast<std::size_t>(p - 1)] = w.at(i, 0, p);
    return out;
}

}  // namespace marvex
