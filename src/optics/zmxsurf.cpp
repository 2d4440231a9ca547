// Zemax polynomial coefficients and surface lines: the prescription merge, the
// coefficients in Zemax's numbering and normalisation, and the lines of the standard
// Zernike, extended odd asphere, XY, Chebyshev and binary phase surfaces.
#include "optics/zmxsurf.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "optics/surpolyconv.hpp"
#include "optics/zmxbiconic.hpp"
#include "optics/zmxlines.hpp"
#include "poly/zrnindex.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// One stored value for the trace: orders, position and the coefficient before scaling.
struct ZmxTraceItem {
    bool sine = false;
    int n = 0, m = 0, pos = 0;
    double coef = 0.0;
};

// The coefficients in Zemax order, w[1..nz].
struct ZmxCoefs {
    // Index 0 is a placeholder, so Zemax's positions, which start at 1, index w directly.
    std::vector<double> w = std::vector<double>(1, 0.0);
    // The highest position stored, not the number of values stored; it sets how many values are
    // written.
    int nz = 0;
    std::vector<ZmxTraceItem> trace;

    // Skipped positions read as zero: a first put at position 5 gives nz = 5 with zeros at 1 to 4.
    // A second put at the same position replaces the value.
    void put(int pos, double v)
    {
        if (pos >= static_cast<int>(w.size())) w.resize(static_cast<std::size_t>(pos) + 1, 0.0);
        w[static_cast<std::size_t>(pos)] = v;
        nz = std::max(nz, pos);
    }
    // Positions past the stored range read as 0, so callers can loop to nz without checking the
    // size of w.
    double at(int i) const { return i < static_cast<int>(w.size()) ? w[static_cast<std::size_t>(i)] : 0.0; }
};

// A prescription can be added when it belongs to the same polynomial family as the fit, even if
// its normalisation differs, since surpolyconv renormalises it.
bool zmxsurf_mergepair(int fit, int shape)
{
    // The range test relies on the Zernike type codes lying together between ZRN and ZFR.
    if ((fit >= polytype::ZRN && fit <= polytype::ZFR) && (shape >= polytype::ZRN && shape <= polytype::ZFR)) return true;
    if ((fit == polytype::XY || fit == polytype::AXAY) && shape == polytype::XY) return true;
    if ((fit == polytype::CHBY || fit == polytype::CHBY1) && (shape == polytype::CHBY || shape == polytype::CHBY1)) return true;
    return isasphere(fit) && (shape == polytype::ASPH || shape == polytype::ASPHE);
}

// 1. The prescription added to the fitted coefficients; false when it cannot be.
bool zmxsurf_merge(RunContext& ctx, SurpolyCache& cache, const ZmxSurfJob& job, std::vector<double>& coef)
{
    const ZmxPolCall& c = *job.call;
    const int radcor = ctx.runcontrol.radcor;
    // Returning true here means that the fitted coefficients go on unchanged, not that a merge
    // took place.
    if (c.mode != ZmxPolMode::Surface || job.phaseform || totalposradcor(radcor) || !zmxsurf_mergepair(job.fit, job.shape)) return true;
    const int unit = zmxunit(ctx);
    SurpolyStatus status = SurpolyStatus::Converted;
    // The conversion adds the prescription to coef in place, while the values are still in
    // term-row order and unscaled.
    surpolyconv(ctx, cache, SurpolyCall{c.slot, c.terms, c.rmax, unit}, coef, status);
    // On failure the caller writes no surface lines, so the macro never gets a polynomial that
    // lacks its prescription.
    if (status != SurpolyStatus::Converted) return false;
    const int sid = ctx.surftab.id[static_cast<std::size_t>(c.slot)];
    // The warnings file is told once, in case 1, while the two macro notes below are written for
    // each merged case.
    if (c.lc == 1) {
        if (job.fit >= polytype::ZRN && job.fit <= polytype::ZFR)
            writewarn(ctx, {" ", " **Warning: Fitted Poly added to Prescription",
                            zmxtextint("   when written to ZPL file for SID=", sid), "   Exception: Odd-Asphere poly can NOT be",
                            "   represented by Zernikes"});
        else if (isasphere(job.fit))
            writewarn(ctx, {" ", " **Warning: Polynomial fit of disturbance", "   added to user supplied prescription",
                            "   polynomials when written to ZPL file", zmxtextint("   for surface SID=", sid) + "."});
        else
            writewarn(ctx, {" ", " **Warning: Fitted Poly added to Prescription",
                            zmxtextint("   when written to ZPL file for SID=", sid)});
    }
    ctx.io.write(unit, "! SurPoly Coeff added to Fitted Coeff for following");
    ctx.io.write(unit, "! SurPoly renormalized to Fnorm and scaled to zpl units");
    return true;
}

// 2-4. The coefficients in the order and normalisation of the Zemax type.
ZmxCoefs zmxsurf_order(const ZmxSurfJob& job, const std::vector<double>& coef, int nrows)
{
    const TermTab& tt = *job.call->terms;
    const int fit = job.fit;
    const double s = job.s;
    ZmxCoefs out;
    // Each row owns two entries, cosine then sine, so row j has its cosine value at 2j. The
    // families without sine terms read just these.
    auto cos = [&](int j) { return coef[static_cast<std::size_t>(2 * j)]; };
    if (fit == polytype::ZRN || fit == polytype::ZRN1 || fit == polytype::ZFR) {
        int maxorder = 0;
        // zrnindex takes the highest order of the whole fit, so it has to be known before any
        // position is asked for.
        for (int j = 0; j < nrows; ++j) maxorder = std::max(maxorder, tt.rows[static_cast<std::size_t>(j)].n);
        const ZrnNumbering code = fit == polytype::ZFR ? ZrnNumbering::Fringe : ZrnNumbering::Noll;
        // The Fringe type is given all 37 terms, with zeros where the fit has none. In Noll
        // numbering nz grows to the highest position used.
        out.nz = fit == polytype::ZFR ? 37 : 0;
        if (out.nz > 0) out.w.resize(38, 0.0);
        for (int j = 0; j < nrows; ++j) {
            const TermRow& t = tt.rows[static_cast<std::size_t>(j)];
            double g = 1.0;
            // Noll's polynomials carry the norm inside them, so a ZRN coefficient is divided by it
            // to describe the same shape: n = 2, m = 0 divides by sqrt(3), and n = 2, m = 2 by
            // sqrt(6). The other two families keep g = 1.
            if (fit == polytype::ZRN) g = t.m == 0 ? std::sqrt(t.n + 1.0) : std::sqrt(2.0 * (t.n + 1.0));
            for (int part = 0; part <= 1; ++part) {
                // Part 0 is the cosine and part 1 the sine. A part is taken when its flag is 1,
                // and a rotationally symmetric term (m = 0) has no sine part.
                if ((part == 0 ? t.a : t.b) != 1 || (part == 1 && t.m == 0)) continue;
                const int pos = zrnindex(tt, j + 1, maxorder, part, code);
                // A term without a position in the chosen numbering is left out.
                if (pos <= 0) continue;
                const double v = coef[static_cast<std::size_t>(2 * j + part)];
                out.put(pos, v * s / g);
                out.trace.push_back({part == 1, t.n, t.m, pos, v});
            }
        }
    } else if (fit == polytype::XY || fit == polytype::AXAY || fit == polytype::CHBY || fit == polytype::CHBY1) {
        // Row 0, the constant, is skipped; for a surface fit, zmxrb can hand it to the axial
        // motion. Row i keeps position i.
        for (int i = 1; i < nrows; ++i) {
            out.put(i, cos(i) * s);
            const TermRow& t = tt.rows[static_cast<std::size_t>(i)];
            out.trace.push_back({false, t.n, t.m, i, cos(i)});
        }
    } else if (isasphere(fit)) {
        const bool even = fit == polytype::ASPHE && !job.phaseform;
        for (int i = 1; i < nrows; ++i) {
            const TermRow& t = tt.rows[static_cast<std::size_t>(i)];
            // The odd asphere type has a place for every power of r, so an even asphere's rows 1,
            // 2, 3 go to positions 2, 4, 6 with zeros at 1, 3, 5. In phase form the type holds
            // even powers alone and row i stays at i.
            const int pos = even ? 2 * i : i;
            if (even) out.put(pos - 1, 0.0);
            out.put(pos, cos(i) * s);
            out.trace.push_back({false, t.n, t.m, pos, cos(i)});
        }
    }
    return out;
}

}  // namespace

void zmxsurface(RunContext& ctx, SurpolyCache& cache, const ZmxSurfJob& job)
{
    const ZmxPolCall& c = *job.call;
    const auto ss = static_cast<std::size_t>(c.slot), fs = static_cast<std::size_t>(c.fititem);
    const int unit = zmxunit(ctx);
    const int fit = job.fit;
    // A copy, because the merge changes the values and the call's own coefficients must stay as
    // fitted.
    std::vector<double> coef = c.coef;
    // The smallest of the three counts keeps both entries of each row within coef, even if the
    // term table and the coefficients differ in length.
    const int nrows = std::min({c.terms->nzc, static_cast<int>(c.terms->rows.size()), static_cast<int>(coef.size() / 2)});
    coef.resize(static_cast<std::size_t>(2 * std::max(nrows, 0)));

    // The merge must precede the ordering, which scales the values, changes their normalisation
    // and drops the constant of some families.
    if (!zmxsurf_merge(ctx, cache, job, coef)) return;
    const ZmxCoefs z = zmxsurf_order(job, coef, nrows);

    // 5. Trace of the stored values.
    if (ctx.outopts.diagprt > 3 && ctx.reportopen()) {
        for (const ZmxTraceItem& t : z.trace) {
            ctx.io.write(ctx.units.report, listdirected({t.sine ? " sin-----------------" : " cos-----------------"}));
            ctx.io.write(ctx.units.report, "(2X,A,3I5,1PE13.5)", {"fitted :", t.n, t.m, t.pos, t.coef});
        }
    }

    // Biconic and anamorphic prescriptions under a standard Zernike fit have surface
    // types of their own; they take the Zernike values as ordered above.
    if (!job.phaseform && (fit == polytype::ZRN || fit == polytype::ZRN1) && (job.shape == polytype::BICONIC || job.shape == polytype::ANAMOR)) {
        // Both writers get the 1-based values, and none of the standard lines below are written
        // for these shapes.
        if (job.shape == polytype::BICONIC)
            zmxbiconic(ctx, job, z.w, z.nz);
        else
            zmxanamorphic(ctx, job, z.w, z.nz);
        return;
    }

    // 6. The surface type.
    const std::string type = zmxtypename(fit, job.shape, job.phaseform);
    if (!type.empty()) ctx.io.write(unit, "B$=\"" + type + "\"");

    // 7. Property lines, addressed by surface number or through surf_pntr by slot.
    const std::string surp = zmxsurp(job.pntr, job.pntr ? c.slot : job.number);
    auto put = [&](const std::string& tail) { ctx.io.write(unit, surp + tail); };
    const double k = ctx.optunitfactor;
    // Normalisation comes from the fit item, while the diffraction order and SID come from the
    // surface slot; in phase mode the two indices can differ.
    const double fnorm = ctx.fitopts.normrad[fs];
    const int sid = ctx.surftab.id[ss];

    if (!type.empty()) put(",TYPE,B$");
    // PARM takes the value first and the parameter number second, so parameter 0 gets 1 for a
    // surface and the diffraction order for a phase.
    if (c.mode == ZmxPolMode::Surface)
        put(",PARM,1,0");
    else
        put(",PARM," + fmt_i(ctx.surftab.diforder[ss], 12) + ",0");

    const bool binary = job.phaseform && (fit == polytype::ASPHE || fit == polytype::XY);
    if (binary) {
        // The binary phase surfaces have no bias term: the first coefficient is left out.
        writewarn(ctx, {" ", " **Warning: Zemax representation of phase", "   polynomials IGNORES bias phase term.",
                        "   Bias phase has been omitted.",
                        fmt("(4X,A,I8,4X,A,I8,4X,A,1PE12.4)",
                            {"SID=", sid, "LID=", c.lc, "Bias Phase(waves)=", coef.empty() ? 0.0 : coef[0]})});
        if (fit == polytype::XY) put(",PARM,0,9");
    }
    if (job.offaxis) {
        put(",PARM," + zmxe22(job.offx * k) + ", 9");
        put(",PARM," + zmxe22(job.offy * k) + ", 10");
    }

    if (fit == polytype::CHBY || fit == polytype::CHBY1) {
        // Zemax normalises the Chebyshev coefficients by the product of the two lengths.
        const double ylen = ctx.fitopts.norm2[fs];
        // The values already hold one optics length from the scale, and d removes the
        // normalisation: with k = 1, fnorm = 2 and ylen = 3, a CHBY value of 0.6 is written as
        // 0.1. A zero d writes 0 instead of dividing.
        const double d = fit == polytype::CHBY ? k * k * fnorm * ylen : k * k;
        put(",PARM," + fmt_i(ctx.fitopts.maxn[fs], 8) + "," + fmt_i(1, 5));
        put(",PARM," + fmt_i(ctx.fitopts.maxm[fs], 8) + "," + fmt_i(2, 5));
        put(",PARM," + zmxe22(fnorm * k) + "," + fmt_i(3, 5));
        put(",PARM," + zmxe22(ylen * k) + "," + fmt_i(4, 5));
        // Coefficients start at parameter 13, after the orders and lengths. This type uses
        // parameters throughout, so it returns before the extra-data lines.
        for (int i = 1; i <= z.nz; ++i) put(",PARM," + zmxe22(d != 0.0 ? z.at(i) / d : 0.0) + "," + fmt_i(12 + i, 5));
        return;
    }

    // Binary phase coefficients are written in radians: 0.25 waves becomes about 1.5708.
    const double cc = binary ? kZmxTwoPi : 1.0;
    // Extra-data value 1 is the term count, value 2 the normalisation radius, and the coefficients
    // follow from 3; with 37 Fringe terms they fill 3 to 39.
    put(",EDVA," + fmt_i(z.nz, 5) + "," + fmt_i(1, 3));
    put(",EDVA," + zmxe22(fnorm * k) + "," + fmt_i(2, 5));
    for (int i = 1; i <= z.nz; ++i) put(",EDVA," + zmxe22(cc * z.at(i)) + "," + fmt_i(i + 2, 5));

    std::vector<double> table;
    // The check table repeats the values as written, including the factor for radians.
    for (int i = 1; i <= z.nz; ++i) table.push_back(cc * z.at(i));
    zmxchecktable(ctx, c.slot, c.lc, table);
}

void zmxchecktable(RunContext& ctx, int slot, int lc, const std::vector<double>& values)
{
    if (!zmxcheck(ctx)) return;
    const int chk = ctx.units.check;
    ctx.io.write(chk, fmt("(A,2I8)", {"$ ZMXPOL  ", slot, lc}));
    std::vector<FArg> args(values.begin(), values.end());
    if (args.empty())
        ctx.io.write(chk, "");
    else
        ctx.io.write(chk, "(6(1PE16.8),',')", args);
}

}  // namespace marvex
