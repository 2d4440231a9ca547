// OSLO polynomial writer: guards, the capability table with its warning blocks, the
// notices, the prescription merge and the Fringe, asphere and XY writers with their check
// table.
#include "optics/oslopol.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "optics/oslorb.hpp"
#include "optics/surpolyconv.hpp"
#include "poly/polyname.hpp"
#include "poly/zrnindex.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Both ends of the range are included.
bool oslopol_in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The header of a written polynomial: "//", GTO and ASP with the form and highest index.
void oslopol_header(RunContext& ctx, int optid, int numw, const char* form, int high, int highw)
{
    // Writes only the opening lines. The caller must follow with one coefficient line for each
    // index from 0 to high, so high is the last index and not the count.
    const int unit = covunit(ctx);
    ctx.io.write(unit, "//");
    ctx.io.write(unit, "GTO " + oslonumber(optid, numw) + ";");
    ctx.io.write(unit, "ASP(" + oslonumber(optid, numw) + "," + form + "," + oslonumber(high, highw) + ");");
}

// The index counts from 0, so Fringe place 1 is written as index 0.
void oslopol_coefline(RunContext& ctx, int index, int optid, double v)
{
    ctx.io.write(covunit(ctx), "AS_(" + oslonumber(index, 5) + "," + oslonumber(optid, 3) + "," + oslovalue(v) + ");");
}

// The prescription added to the fitted coefficients, with its notice and comment lines.
// False when the conversion refused (it has written why).
bool oslopol_merge(RunContext& ctx, SurpolyCache& cache, const OsloPolCall& c, std::vector<double>& coef)
{
    const int unit = covunit(ctx);
    SurpolyStatus status = SurpolyStatus::Converted;
    // Changes coef in place. oslopol passes its own copy, still in the units of the fit, so the
    // scaling that follows applies to the fitted and the prescription part alike.
    surpolyconv(ctx, cache, SurpolyCall{c.slot, c.terms, c.rmax, unit, "//"}, coef, status);
    if (status != SurpolyStatus::Converted) return false;
    if (c.lc == 1)
        writewarn(ctx, {" ", " **Warning: Fitted Poly added to Prescription",
                        covtextint("   when written to SCP file for SID=", ctx.surftab.id[static_cast<std::size_t>(c.slot)])});
    // These comment lines land before the polynomial header, because the callers merge before they
    // write it.
    ctx.io.write(unit, "// SurPoly Coeff added to Fitted Coeff for following");
    ctx.io.write(unit, "// SurPoly renormalized to Fnorm & scaled to SCP units");
    return true;
}

}  // namespace

// Returns the row of the first rule that refuses the pair of surface shape and fitted family, or 0
// when it can be written. The order decides which reason the user reads: a ZRN fit on an off-axis
// surface gives 3, not 5, while a fit of 50 to 59 on the same surface gives 1. The row numbers
// must stay in step with oslorefusal.
int oslocapability(int shape, int fit, bool offaxis, int aspmaxn, int fringeok)
{
    const bool asphshape = shape == polytype::ASPH || shape == polytype::ASPHE;
    const bool zrnshape = shape == polytype::ZRN || shape == polytype::ZFR;
    if (oslopol_in(fit, 50, 59)) return 1;
    if (oslopol_in(fit, 100, 199)) return 2;
    if (offaxis) return 3;
    if (oslopol_in(fit, 20, 29)) return 4;
    if (fit == polytype::ZRN || fit == polytype::ZRN1 || fit == polytype::ZFR1) return 5;
    if (fit == polytype::EZRN || fit == polytype::EZRN1) return 6;
    if (fit == polytype::ASPH1 || fit == polytype::ASPHE1) return 7;
    if (oslopol_in(fit, 34, 37)) return 8;
    if (fit == polytype::XY1) return 9;
    // From here on the surface shape matters as well. An XY fit passes on a surface without a
    // conflicting shape but gives 10 on an asphere.
    if (asphshape && fit != polytype::ZFR && fit != polytype::ASPH && fit != polytype::ASPHE) return 10;
    if (zrnshape && fit != polytype::ZFR) return 11;
    // Reached for a Zernike surface only with a ZFR fit, since the row above took all others. Such
    // a surface therefore passes only when fringeok is 1.
    if (zrnshape && fringeok != 1) return 12;
    if (shape == polytype::XY && fit != polytype::XY) return 13;
    if (shape == polytype::BICONIC) return 14;
    if (shape == polytype::ANAMOR) return 15;
    // Concerns the ZFR fit alone: with aspmaxn 0 an ASPH or ASPHE fit on the same asphere still
    // returns 0.
    if (asphshape && fit == polytype::ZFR && aspmaxn == 0) return 16;
    return 0;
}

// Gives the message lines for a row of oslocapability. The caller supplies the finished text that
// names the surface, so the same table serves the warnings, which give the surface id, and the
// command file, which gives the optic number. commandfile changes only the wording of row 5. Row 0
// or an unknown row gives an empty list.
std::vector<std::string> oslorefusal(int row, const std::string& number, bool commandfile)
{
    const std::string hit = "   Alternative: use HitMap";
    const std::string zrnonly = " **Warning: Oslo - Only Zernike Fringe supported for Zernike surfaces";
    switch (row) {
    case 1: return {" **Warning: Oslo has NO LEG poly", number};
    case 2: return {" **Warning: Oslo has NO FLG or GRLEG poly", number};
    case 3: return {" **Warning: Oslo - cannot write for Off-Axis", number, "   Alternative: use HitMap or fit to VCID"};
    case 4: return {" **Warning: Oslo has NO Annular Zernikes", number, "   Alternative: use HitMap or Fringe ZFR"};
    case 5:
        return {commandfile ? " **Warning: Oslo has NO ZRN,ZRN1,ZFR1 poly" : " **Warning: Oslo has NO ZRN,ZRN1 or ZFR1 poly",
                number, "   Alternative: use ZFR"};
    case 6: return {" **Warning: Oslo has NO Elliptic Zrn poly", number, hit};
    case 7: return {" **Warning: Oslo has NO ASPH1 or ASPHE1 poly", number, "   Alternative: use ASPH or ASPHE"};
    case 8: return {" **Warning: Oslo has NO QCON or QBFS poly", number, "   Alternative: use ASPH or ASPHE"};
    case 9: return {" **Warning: Oslo has NO XY1 poly", number, "   Alternative: use XY poly"};
    case 10:
        return {" **Warning: Oslo - Only Asph/Zfr poly supported for Aspheric surfaces", number,
                "   Alternative: use HitMap or NLTP", "   Alternative: rerun and fit with ZFR"};
    case 11: return {zrnonly, number, hit, "   Alternative: rerun and fit with ZFR"};
    case 12: return {zrnonly, "   SURPOLY entries include NON-Fringe terms", number, hit};
    case 13:
        return {" **Warning: Oslo - Only XY poly supported for XY surfaces", number, hit,
                "   Alternative: rerun and fit with XY"};
    case 14: return {" **Warning: Oslo - NO poly type supported for Biconic surfaces", number, hit};
    case 15: return {" **Warning: Oslo - NO poly type supported for Anamorphic surfaces", number, hit};
    case 16:
        return {" **Warning: ODD Asph SURPOLY can NOT be,", "   represented as ZRN - so NO DATA written", number};
    default: return {};
    }
}

void oslopol(RunContext& ctx, SurpolyCache& cache, const OsloPolCall& c)
{
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(c.slot);
    const SurfTab& st = ctx.surftab;

    // 1. Guards.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    // Without a term table the fit type is read as 0, whatever the options table holds for the
    // slot.
    const int fit = c.terms != nullptr ? ctx.fitopts.fittype[ss] : 0;
    if (fit == polytype::NONE || c.writeswitch == 0 || ctx.model.nodcnt.perslot[ss] < 2) return;

    const int shape = st.geomtype[ss], sid = st.id[ss], optid = st.opticid[ss];
    // When this is false the capability table, the notices and every merge are skipped, so the
    // fitted coefficients are written alone, without the prescription.
    const bool checked = !totalposradcor(ctx.runcontrol.radcor);  // NONE, LIN, NL
    const int unit = covunit(ctx);

    // 2. What OSLO can carry.
    if (checked) {
        const int row = oslocapability(shape, fit, isoffaxis(st.fcidmode[ss]), st.aspmaxn[ss], st.fringeok[ss]);
        if (row != 0) {
            // The warning is given for the first case only, while the command file gets the
            // refusal in every case, as the lines below stand outside this test.
            if (c.lc == 1) {
                writewarn(ctx, " ");
                for (const std::string& l : oslorefusal(row, covtextint("   NO polynomials written for SID=", sid), false))
                    writewarn(ctx, l);
            }
            ctx.io.write(unit, " ");
            for (const std::string& l : oslorefusal(row, covtextint("   NO polynomials written for optic#=", optid), true))
                ctx.io.write(unit, l);
            // Leaves before the check table, so a refused slot has no block there.
            return;
        }
        // 3. Notices.
        const bool asphshape = shape == polytype::ASPH || shape == polytype::ASPHE;
        const bool zrnshape = shape == polytype::ZRN || shape == polytype::ZFR;
        if (c.lc == 1 && fit == polytype::ZFR && asphshape && st.aspmaxn[ss] > 0)
            writewarn(ctx, {" ", " **Warning: Asph SURPOLY converted to ZFR,", "   Normalized to Fnorm and combined with ZFR",
                            "   when written to SCP file", "   Asph order > 12 NOT written"});
        if (c.lc == 1 && fit == polytype::ZFR && zrnshape)
            writewarn(ctx, {" ", " **Warning: ZRN SURPOLY renormalized", "   Normalized to Fnorm and combined with ZFR",
                            "   when written to SCP file"});
    }

    // 4. The writer of the fitted family.
    const TermTab& tab = *c.terms;
    // Limits the rows to what both the term table and the coefficient list hold, at two
    // coefficients per row; 18 coefficients allow at most 9 rows. It is never negative, so the
    // loops below simply do nothing on empty input.
    const int nf = std::max(0, std::min({tab.nzc, static_cast<int>(tab.rows.size()), static_cast<int>(c.coef.size() / 2)}));
    // A copy, because the merge adds the prescription into it and the caller's fit has to stay as
    // it was.
    std::vector<double> coef = c.coef;
    // A wavelength that is zero or negative is replaced by 1, which leaves the coefficients
    // unscaled by it instead of turning them all into zeros.
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    // Factor from fitted values to lengths in the units of the command file: with wavelength
    // 0.0006 and unit factor 1, a coefficient of 0.5 becomes 0.0003.
    const double q = ctx.optunitfactor * lambda;
    std::vector<double> buffer;

    if (fit == polytype::ZFR) {
        // 5. Fringe Zernike: 37 places, the ones not fitted written as 0.
        const bool merge = checked && (shape == polytype::ZRN || shape == polytype::ZFR || shape == polytype::ASPH || shape == polytype::ASPHE);
        // A refused conversion ends the call before any header is written, so no half-finished
        // polynomial is left behind. The check table is skipped too.
        if (merge && !oslopol_merge(ctx, cache, c, coef)) return;
        buffer.assign(37, 0.0);
        const int nmax = std::max(0, ctx.fitopts.maxn[ss]);
        for (int k = 0; k < nf; ++k) {
            const TermRow& t = tab.rows[static_cast<std::size_t>(k)];
            for (int part = 0; part <= 1; ++part) {
                if ((part == 0 ? t.a : t.b) != 1) continue;
                const int j = zrnindex(tab, k + 1, nmax, part, ZrnNumbering::Fringe);
                // Place j goes to element j - 1. Places that no term reaches keep the 0 from the
                // assignment above, and places beyond 37 are dropped.
                if (j >= 1 && j <= 37) buffer[static_cast<std::size_t>(j - 1)] = coef[static_cast<std::size_t>(2 * k + part)];
            }
        }
        // Scaled once, after the merge and the sorting into places, so that each value gets the
        // factor exactly one time.
        for (double& v : buffer) v *= q;
        // 36 is the highest index, as the 37 places are written from 0 to 36.
        oslopol_header(ctx, optid, 2, "ZSX", 36, 3);
        for (int j = 0; j < 37; ++j) oslopol_coefline(ctx, j, optid, buffer[static_cast<std::size_t>(j)]);
    } else if (fit == polytype::ASPH || fit == polytype::ASPHE) {
        // 6. Asphere: the cosine values in term order; ASPHE interleaves the odd indices as 0.
        const bool merge = checked && (shape == polytype::ASPH || shape == polytype::ASPHE);
        if (merge && !oslopol_merge(ctx, cache, c, coef)) return;
        // Only the first value of each pair is taken; the second one, the sine part, is not read
        // for an asphere.
        for (int k = 0; k < nf; ++k) buffer.push_back(coef[static_cast<std::size_t>(2 * k)] * q);
        if (fit == polytype::ASPH) {
            oslopol_header(ctx, optid, 3, "ARA", nf - 1, 5);
            for (int k = 0; k < nf; ++k) oslopol_coefline(ctx, k, optid, buffer[static_cast<std::size_t>(k)]);
        } else {
            // Two lines go out per term, so 4 terms give indices 0 to 7: the fitted values stand
            // at 0, 2, 4 and 6, with zeros at 1, 3, 5 and 7. The highest index is then 2 * 4 - 1 =
            // 7.
            oslopol_header(ctx, optid, 2, "ARA", 2 * nf - 1, 3);
            for (int k = 0; k < nf; ++k) {
                oslopol_coefline(ctx, 2 * k, optid, buffer[static_cast<std::size_t>(k)]);
                oslopol_coefline(ctx, 2 * k + 1, optid, 0.0);
            }
        }
    } else if (fit == polytype::XY) {
        // 7. XY, without a prescription merge.
        for (int k = 0; k < nf; ++k) buffer.push_back(coef[static_cast<std::size_t>(2 * k)] * q);
        // The index is the position of the term in the term table, so the order of its rows
        // decides which OSLO coefficient a value becomes.
        oslopol_header(ctx, optid, 3, "ASX", nf - 1, 5);
        for (int k = 0; k < nf; ++k) oslopol_coefline(ctx, k, optid, buffer[static_cast<std::size_t>(k)]);
    } else if (c.lc == 1) {
        // No OSLO form: the surface keeps its nominal shape in OSLO, which the user must know.
        std::string name7 = "code " + std::to_string(fit);
        // Reached by a family without a writer that the capability table did not stop, for example
        // a ZRN fit when that table was skipped. name7 already holds the type number as a fallback
        // text.
        polyname7(fit, name7);
        writewarn(ctx, {" ", " **Warning: Oslo has NO " + std::string(rtrim(name7)) + " poly for this surface",
                        covtextint("   NO polynomials written for SID=", sid), "   Alternative: use HitMap"});
    }

    // 8. Check table.
    if (covcheckfile(ctx)) {
        // Shows the values after merge and scaling, as they went into the command file. For ASPHE
        // the zeros between them are not in the buffer, so 4 terms show as 4 values here against 8
        // lines there.
        ctx.io.write(ctx.units.check, "$ OSLOPOL " + widenint(c.slot, 8) + widenint(c.lc, 8));
        // A family without a writer leaves the buffer empty; its block then consists of the
        // heading and one blank line.
        if (buffer.empty()) {
            ctx.io.write(ctx.units.check, "");
        } else {
            std::vector<FArg> copy(buffer.begin(), buffer.end());
            ctx.io.write(ctx.units.check, "(6(1PE16.8),',')", copy);
        }
    }
}

}  // namespace marvex
