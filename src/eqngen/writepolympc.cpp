// Polynomial coefficient equations, CORR forms. In the SAG form the fitter's operator goes
// through the rigid-body coefficient builder of the form (removal by SUBT and the sliding
// correction) and acts on the grids' translations along their own axes; in the NORM form
// each grid's normal displacement enters directly and the rigid-body node's components
// take away the part its motion makes.
#include "eqngen/writepolympc.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/fortran_append.hpp"
#include "common/fortran_format.hpp"
#include "eqngen/cardblock.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polycards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/polyresidual.hpp"
#include "eqngen/rbcoef.hpp"
#include "poly/fitsensitivity.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Coefficients whose size is not above this limit are left out of the MPC cards; the residual
// equations get the same limit as their threshold.
constexpr double kPolympcDrop = 1e-7;

const char* polympc_family(int t)
{
    switch (t) {
    case polytype::ZRN: return "$ Born & Wolf Zernikes normalized to unit amplitude";
    case polytype::ZRN1: return "$ Noll Zernikes normalized to unit RMS";
    case polytype::ZFR: return "$ Fringe Zernikes normalized to unit amplitude";
    case polytype::ZFR1: return "$ Fringe Zernikes normalized to unit RMS";
    case polytype::EZRN: return "$ Elliptic Zernikes normalized to unit amplitude";
    case polytype::EZRN1: return "$ Elliptic Zernikes normalized to unit RMS";
    case polytype::ZFE: return "$ Extended Zernikes normalized to unit amplitude";
    case polytype::ZFE1: return "$ Extended Zernikes normalized to unit RMS";
    case polytype::AZRN: return "$ Annular Zernikes normalized to unit amplitude";
    case polytype::AZRN1: return "$ Annular Zernikes normalized to unit RMS";
    case polytype::ASPH: return "$ Aspheres normalized to unit amplitude";
    case polytype::ASPH1: return "$ Aspheres normalized to unit RMS";
    case polytype::ASPHE: return "$ Even Aspheres normalized to unit amplitude";
    case polytype::ASPHE1: return "$ Even Aspheres normalized to unit RMS";
    case polytype::XY: return "$ XY normalized to unit amplitude";
    case polytype::XY1: return "$ XY normalized to unit RMS";
    case polytype::CHBY: return "$ Chebyshev normalized to unit amplitude";
    // A type without a line of its own gives a null pointer, which the caller tests before
    // writing.
    default: return nullptr;
    }
}

// The operator of a slot on the report, row by row (DIAGPRT above 3): under `label`, each
// fit column's coefficients of the 3N translations, six to a line, then the sizes.
void polympc_dumpoperator(RunContext& ctx, const PolyEqnSlot& ps, const char* label, const std::vector<double>& c)
{
    if (ctx.outopts.diagprt <= kDiagHigh || !ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const auto nz = static_cast<std::size_t>(ps.ncol);
    const std::size_t ncols = 3 * ps.n;
    std::int64_t nnz = 0;
    for (double v : c) nnz += v != 0.0 ? 1 : 0;
    std::string line;
    for (std::size_t k = 0; k < nz; ++k) {
        ctx.io.write(rep, "  " + std::string(label) + "  row=" + fmt_i(static_cast<std::int64_t>(k + 1), 8));
        line.clear();
        for (std::size_t j = 0; j < ncols; ++j) {
            // The matrix is stored column by column with nz rows, so one printed row is read with
            // a stride of nz.
            line += fmt_e(c[k + nz * j], 12, 4, 0, 1);
            // The second condition writes a short last line: 9 coefficients give one line of six
            // and one of three.
            if ((j + 1) % 6 == 0 || j + 1 == ncols) {
                ctx.io.write(rep, line);
                line.clear();
            }
        }
    }
    // This counts term rows, not fit columns; a term row stands for a cosine and a sine column.
    const auto mxz = static_cast<std::int64_t>(ps.terms != nullptr ? ps.terms->rows.size() : 0);
    ctx.io.writelist(rep, {" mxz =", mxz});
    ctx.io.writelist(rep, {" nzc =", static_cast<std::int64_t>(nz)});
    ctx.io.writelist(rep, {" nnz =", nnz});
    ctx.io.writelist(rep, {" nsiz=", static_cast<std::int64_t>(nz)});
    ctx.io.writelist(rep, {" msiz=", static_cast<std::int64_t>(ncols)});
    ctx.io.writelist(rep, {" ngs =", static_cast<std::int64_t>(ps.n)});
}

// Rows cols[b] of the column-major matrix m (leading dimension ld, ncols columns), times
// scale, as a block with leading dimension cols.size(): rows[b + nb * j] = scale x
// m[cols[b] + ld * j], the layout the rigid-body correction works on.
void polympc_gatherrows(const double* m, std::size_t ld, std::size_t ncols, double scale, std::span<const int> cols,
                        std::vector<double>& rows)
{
    const std::size_t nb = cols.size();
    rows.resize(nb * ncols);
    // The selected rows are packed together column by column. With cols = {0, 2} and ld = 3,
    // column j = 1 copies m[3] and m[5] to rows[2] and rows[3]. Each cols[b] must be below ld, as
    // nothing here checks it.
    for (std::size_t j = 0; j < ncols; ++j) {
        const double* mj = m + ld * j;
        double* rj = rows.data() + nb * j;
        for (std::size_t b = 0; b < nb; ++b) rj[b] = mj[static_cast<std::size_t>(cols[b])] * scale;
    }
}

// The comment lines before the MPC of a fit column (1-based).
void polympc_comment(CardBlock& out, const PolyEqnSlot& ps, int column)
{
    // Fit columns come in pairs, two to a term row: columns 1 and 2 belong to row 0, columns 5 and
    // 6 to row 2. The odd one of a pair is the cosine and the even one the sine.
    const TermRow& row = ps.terms->rows[static_cast<std::size_t>((column + 1) / 2 - 1)];
    std::string& t = out.text;
    t += "$\n";
    t += column % 2 == 1 ? "$ Cos Coef=A  K=" : "$ Sin Coef=B  K=";
    appendfmt_i(t, row.k, 3);
    t += "   N=";
    appendfmt_i(t, row.n, 3);
    t += "   M=";
    appendfmt_i(t, row.m, 3);
    t += "\n$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->\n";
}

// The fit columns that get a scalar point, in column order, with their positions.
struct PolyMpcColumn {
    int column = 0;        // 1-based fit column
    std::size_t pos = 0;   // its position in the SPOINT table
};

std::vector<PolyMpcColumn> polympc_columns(const PolyEqnSlot& ps, const std::vector<int>& map)
{
    std::vector<PolyMpcColumn> cols;
    // The map runs from position to fit column, and this loop turns it round. With map = {3, 1}
    // the result is column 1 at position 1, then column 3 at position 0. Columns the map does not
    // name are left out, and a column named twice keeps its later position.
    for (int k = 1; k <= ps.ncol; ++k) {
        // The size of the map is one past its last position and so serves as the mark for a column
        // that was not found.
        std::size_t pos = map.size();
        for (std::size_t j = 0; j < map.size(); ++j)
            if (map[j] == k) pos = j;
        if (pos != map.size()) cols.push_back({k, pos});
    }
    return cols;
}

}  // namespace

void polympc_header(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, bool orders)
{
    const int unit = ctx.units.eqnbdf;
    if (ctx.outopts.diagprt > kDiagNone) {
        reportlines(ctx, {" ", " Begin Write MPC for Polynomial Coef"});
        ctx.io.write(ctx.units.screen, "  Begin Write MPC for Polynomial Coef");
    }
    writeeqnbanner(ctx, unit, '$', banner);
    ctx.io.write(unit, "$ MPCs to calc Polynomial Coef");
    const std::string ids = "Surf#=" + fmt_i(ps.slot, 3) + "     SID=" + fmt_i(ps.sid, 8);
    if (orders)
        ctx.io.write(unit, "$ Max N=" + fmt_i(ps.maxn, 3) + "     Max M=" + fmt_i(ps.maxm, 3) + "     " + ids);
    else
        ctx.io.write(unit, "$ " + ids);
    ctx.io.write(unit, "$ Rmax=" + fmt_e(ps.rmax, 10, 3, 0, 1) + "     Wavelength=" + fmt_e(ps.lambda, 10, 3, 0, 1));
    ctx.io.write(unit, "$");
}

std::vector<std::int64_t> polympc_spoints(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<int>& map)
{
    const EqnOpt& e = ctx.eqnopt;
    const std::int64_t nsp = static_cast<std::int64_t>(map.size());
    const std::int64_t pd = polyeqn_pow10(e.numpdig);
    // Numbers within a slot run from 1 to pd - 1, because pd itself would run into the next slot's
    // range. With pd = 100 a slot can have 99 coefficients, and the hundredth is refused. A
    // negative pd is refused as well.
    if (pd < 0 || nsp >= pd) {
        const char* lines[] = {" **Error: more poly terms than numbering allows", "   Increase NUMPDIG on EQNPOL or fit fewer poly",
                               "   Can NOT continue"};
        ctx.io.write(ctx.units.screen, "");
        for (const char* l : lines) ctx.io.write(ctx.units.screen, l);
        if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {"", lines[0], lines[1], lines[2]});
        writewarn(ctx, {"", lines[0], lines[1], lines[2],
                        "   surface SID=" + fmt_i(ps.sid, 0) + " gets no polynomial equations: " + fmt_i(nsp, 0) +
                            " coefficients, NUMPDIG " + fmt_i(e.numpdig, 0)});
        ctx.outputincomplete = true;
        // The callers take an empty vector as the signal to give the slot no equations, and they
        // test it before they use the first and last numbers.
        return {};
    }
    const std::int64_t pb = polyeqn_pow10(e.polsdig + e.numpdig);
    std::int64_t first = -1;
    // The number is built from three parts: the start value, the slot and the position. With
    // polstart = 9, pb = 100000, pd = 1000 and slot 4, the first number is 900000 + 4000 + 1 =
    // 904001. The division in the test keeps polstart * pb within eight digits without forming the
    // product first.
    if (pb > 0 && e.polstart <= 99999999 / pb) first = e.polstart * pb + static_cast<std::int64_t>(ps.slot) * pd + 1;
    std::vector<std::int64_t> sp;
    // When no first number could be built, every position gets -1. The vector keeps its full
    // length, so this case does not look like the refusal above.
    for (std::int64_t j = 0; j < nsp; ++j) sp.push_back(first < 0 ? -1 : first + j);
    return sp;
}

void polympc_cards(RunContext& ctx, const PolyEqnSlot& ps, const std::vector<int>& map,
                   const std::vector<std::int64_t>& sp, PolyMpcForm form, double drop, const PolyMpcRows& rowsof,
                   std::vector<std::int64_t>& spoint)
{
    const int unit = ctx.units.eqnbdf;
    const double nn = static_cast<double>(ps.n);
    const bool sag = form == PolyMpcForm::Sag;
    // Zero marks a fit column without a scalar point; the loop overwrites the entry of each column
    // it writes.
    spoint.assign(static_cast<std::size_t>(ps.ncol), 0);
    const std::vector<PolyMpcColumn> cols = polympc_columns(ps, map);
    CardBlock out(ctx.io, unit);
    // room for every term an equation can have
    std::vector<EqnCoefTerm> terms(3 * ps.n + 6);
    // The terms array is allocated once and reused; only its first nt entries belong to the
    // equation in hand. Three translations per grid and six rigid-body components are the most
    // that can be added.
    std::size_t nt = 0;
    std::vector<int> block;
    std::vector<double> rows;
    // Working in blocks limits the memory to a few operator rows: 20 columns are taken as 8, 8 and
    // 4.
    for (std::size_t b0 = 0; b0 < cols.size(); b0 += kPolyMpcRowBlock) {
        const std::size_t nb = std::min(kPolyMpcRowBlock, cols.size() - b0);
        block.clear();
        // The row source counts fit columns from 0, while PolyMpcColumn counts them from 1.
        for (std::size_t b = 0; b < nb; ++b) block.push_back(cols[b0 + b].column - 1);
        rowsof(block, rows);
        for (std::size_t b = 0; b < nb; ++b) {
            const int k = cols[b0 + b].column;
            const std::size_t pos = cols[b0 + b].pos;
            // SAG rows are interleaved, so row b starts at element b and moves on by nb; normal
            // rows lie whole, one after the other.
            const double* row = rows.data() + (sag ? b : b * ps.n);
            nt = 0;
            std::array<double, 6> rb{};
            for (std::size_t g = 0; g < ps.n; ++g) {
                double t[3] = {0.0, 0.0, 0.0};
                if (sag) {
                    // SAG takes grids of positive weight only, and a NaN weight is skipped too.
                    // The normal form below leaves out just those of weight zero.
                    if (!(ps.w[g] > 0.0)) continue;
                    // Translation m of grid g lies at nb * (3g + m) from the start of the row:
                    // with nb = 8 and g = 2 the offsets are 48, 56 and 64.
                    const double u[3] = {row[nb * 3 * g], row[nb * (3 * g + 1)], row[nb * (3 * g + 2)]};
                    for (int m = 0; m < 3; ++m) t[m] = ps.alongaxes(g, {u[0], u[1], u[2]}, m);
                } else {
                    if (ps.w[g] == 0.0) continue;
                    // The factor N is applied here for the normal form only. SAG rows arrive with
                    // it already in them, so multiplying those again would count it twice.
                    const double a = nn * row[g];
                    for (int m = 0; m < 3; ++m) t[m] = a * ps.diraxes[g][static_cast<std::size_t>(m)];
                    const std::array<double, 6>& r = ps.rigid[g];
                    // The rigid-body sums use the full value of a, before the drop test, so small
                    // grid terms left off the card still count in the node's six coefficients.
                    for (std::size_t i = 0; i < 6; ++i) rb[i] -= a * r[i];
                }
                for (int m = 0; m < 3; ++m)
                    if (std::abs(t[m]) > drop) terms[nt++] = {ps.gid[g], m + 1, t[m]};
            }
            // In the SAG form rb stays zero and this loop adds nothing, as the rigid-body part was
            // removed from the rows themselves.
            for (int i = 0; i < 6; ++i)
                if (std::abs(rb[static_cast<std::size_t>(i)]) > drop) terms[nt++] = {ps.rbnode, i + 1, rb[static_cast<std::size_t>(i)]};
            // The equation needs at least one term beside the scalar point, so component 3 of the
            // first grid is named with a zero coefficient; the equation then sets the scalar point
            // to zero.
            if (nt == 0) terms[nt++] = {ps.firstgrid, 3, 0.0};
            spoint[static_cast<std::size_t>(k - 1)] = sp[pos];
            polympc_comment(out, ps, k);
            // An MPC sets the sum of its terms to zero, so the scalar point's factor of -N times
            // the wavelength makes it equal the grid sum divided by N times the wavelength. With N
            // = 100 and a wavelength of 0.5 the factor is -50, and a sum of 25 gives a coefficient
            // of 0.5 waves.
            appendmpccard(out, ctx.eqnopt.polmpc, {sp[pos], 0, -nn * ps.lambda}, std::span<const EqnCoefTerm>(terms.data(), nt));
            out.full();
        }
    }
    // The block must be emptied before the closing comment, which goes straight to the unit and
    // would otherwise land ahead of cards still held in it.
    out.flush();
    ctx.io.write(unit, "$ End Polynomial MPC");
}

bool writepolympc(RunContext& ctx, const PolyEqnSlot& ps, const RunBanner& banner, PolyEqnIds& ids)
{
    const int unit = ctx.units.eqnbdf;
    const EqnOpt& e = ctx.eqnopt;
    const int diag = ctx.outopts.diagprt;
    std::vector<std::int64_t> spoint;  // per fit column
    if (ps.poly) {
        polympc_header(ctx, ps, banner, false);
        if (const char* fam = polympc_family(ps.polytype)) ctx.io.write(unit, fam);
        const std::vector<int> map = polyeqn_positions(ps, false);
        const std::vector<std::int64_t> sp = polympc_spoints(ctx, ps, map);
        // The slot ends here, before any SPOINT, MPC or residual card, though its header comments
        // are already on the file.
        if (sp.empty()) return false;
        // The position word of column 1 decides for the whole type: if it is empty, the order
        // table is left out.
        const char* word0 = polyeqn_posword(ps.polytype, false, 1);
        if (diag > kDiagNone && *word0 != '\0') {
            reportlines(ctx, {"", "  Polynomial order of Spoints", "     K    N    M     TERM    #    Spoint"});
            for (std::size_t j = 0; j < map.size(); ++j) {
                const TermRow& row = ps.terms->rows[static_cast<std::size_t>((map[j] + 1) / 2 - 1)];
                reportlines(ctx, {" " + fmt_i(row.k, 5) + fmt_i(row.n, 5) + fmt_i(row.m, 5) +
                                  fmt_a(polyeqn_posword(ps.polytype, false, map[j]), 9) +
                                  fmt_i(static_cast<std::int64_t>(j + 1), 5) + fmt_i(sp[j], 10)});
            }
        }
        for (std::int64_t id : sp) polyeqn_claimid(ctx, ids, id, "SPOINT", ps.sid);
        // Giving only the first and last number relies on polympc_spoints numbering the positions
        // without gaps.
        ctx.io.write(unit, spointcard(sp.front(), sp.back()));
        if (e.wfe > 0 && ctx.io.isopen(ctx.units.scr6))
            for (std::size_t k = 0; k < sp.size(); ++k)
                ctx.io.writelist(ctx.units.scr6, {codeof(EqnIdRecord::PolySpoint), ps.slot, static_cast<std::int64_t>(k + 1), sp[k]});

        // SAG: the fitter's operator on the VCID translations, scaled by the grid count, through
        // the rigid-body removal and correction of the form. The debug print level lists the
        // whole operator before and after them; otherwise its rows are made a block of fit
        // columns at a time, as the cards take them, and the operator is never held whole.
        const double nn = static_cast<double>(ps.n);
        const auto nz = static_cast<std::size_t>(ps.ncol);
        std::vector<double> c;  // the whole corrected operator, debug listings only
        RbRowCorrection rc;
        if (!ps.norm) {
            // ps.first counts from 0 and the slot description takes a table position counted from
            // 1, hence the added one.
            const RbCoefSlot in = rbcoefslot(ctx, *ps.grids, ps.slot, static_cast<std::int64_t>(ps.first) + 1,
                                             static_cast<std::int64_t>(ps.n));
            const EqnCorr corr = ctx.paramcopy.eqncorr;
            // CORR1 and CORR2 are passed on as they are; every other setting is treated as CORR.
            const EqnCorr form = corr == EqnCorr::Corr2 ? EqnCorr::Corr2 : corr == EqnCorr::Corr1 ? EqnCorr::Corr1 : EqnCorr::Corr;
            if (diag > kDiagHigh) {
                // The listing needs the whole operator scaled and corrected, which is done on a
                // copy so that the fitter's own matrix stays unchanged for later readers.
                c.assign(ps.sens->coefsens.begin(), ps.sens->coefsens.end());
                for (double& v : c) v *= nn;
                polympc_dumpoperator(ctx, ps, "hip1", c);
                rc = rbrowcorrection(ctx, in, form);
                rbcorrectrows(rc, c.data(), ps.ncol);
                polympc_dumpoperator(ctx, ps, "hip2", c);
            } else {
                rc = rbrowcorrection(ctx, in, form);
            }
        }
        const std::size_t stride = ps.norm ? ps.n : 3 * ps.n;
        // There are three sources of rows. The normal form takes them from the fit unscaled; SAG
        // without a listing gathers, scales and corrects just the block; SAG with a listing copies
        // from c, where the factor N and the correction are already in, so the scale is 1 and no
        // second correction follows.
        auto rowsof = [&](const std::vector<int>& block, std::vector<double>& rows) {
            if (ps.norm) {
                polyeqn_sensrows(ps, block, rows);
            } else if (c.empty()) {
                polympc_gatherrows(ps.sens->coefsens.data(), nz, stride, nn, block, rows);
                rbcorrectrows(rc, rows.data(), static_cast<int>(block.size()));
            } else {
                polympc_gatherrows(c.data(), nz, stride, 1.0, block, rows);
            }
        };
        polympc_cards(ctx, ps, map, sp, ps.norm ? PolyMpcForm::Normal : PolyMpcForm::Sag, kPolympcDrop, rowsof, spoint);
    }
    // Residuals do not depend on the coefficient equations being asked for: when ps.poly is false,
    // spoint is handed over empty.
    if (e.res == 1) {
        PolyResidualForm form;
        form.thresh = kPolympcDrop;
        form.sagslopes = true;
        writepolyresidual(ctx, ps, spoint, form, ids);
    }
    return true;
}

}  // namespace marvex
