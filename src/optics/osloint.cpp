// OSLO interferogram files: the name, the value list in standard or Fringe order, the
// units of the wavelength and of birefringence, the comment header and the values.
#include "optics/osloint.hpp"

#include <algorithm>
#include <vector>

#include "arrays/arrfiles.hpp"
#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"
#include "optics/oslorb.hpp"
#include "poly/polyname.hpp"
#include "poly/zrnindex.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Number of term rows that can be read without leaving either table. Each row takes two
// coefficients, so nzc 10, 12 rows and 18 coefficients give 9. Without a term table the result is
// 0, and the callers then write zeros.
int osloint_rows(const OsloIntCall& c)
{
    if (c.terms == nullptr) return 0;
    return std::max(0, std::min({c.terms->nzc, static_cast<int>(c.terms->rows.size()), static_cast<int>(c.coef.size() / 2)}));
}

}  // namespace

// Indexes the slot tables without a check, so the slot must already be in range; osloint tests it
// first. Birefringence is tested before the other path types so that it keeps its own name part.
std::string oslointname(const RunContext& ctx, const OsloIntCall& c)
{
    const SolType sol = ctx.runcontrol.soltype;
    // Surface runs of every other type (RACK, STATE, MULTI among them) are surface data.
    const char* kindpart = sol == SolType::Bire ? "_bir" : opticalpathsol(sol) ? "_opd" : "_sur";
    const int type = ctx.fitopts.fittype[static_cast<std::size_t>(c.slot)];
    // Every type but ZFR is named "_zrn" here. That holds because osloint turns away the other
    // families before it asks for the name.
    const char* family = type == polytype::ZFR ? "_zfr" : "_zrn";
    return jobstem(ctx) + kindpart + family + "_s" + numfield(ctx.surftab.opticid[static_cast<std::size_t>(c.slot)], 3) +
           "_c" + numfield(c.lc, 3) + wavelengthpart(ctx, c.wvl) + ".int";
}

std::vector<double> oslointvalues(const RunContext& ctx, const OsloIntCall& c)
{
    const auto ss = static_cast<std::size_t>(c.slot);
    const int type = ctx.fitopts.fittype[ss];
    const int nmax = ctx.fitopts.maxn[ss];
    const int rows = osloint_rows(c);
    std::vector<double> w;
    if (type == polytype::ZRN) {
        // Per radial order: the cosine parts for m falling, then the sine parts for m rising.
        for (int n = 0; n <= nmax; ++n) {
            // Each order n yields n+1 places. For n = 2 they are cosine m = 2, cosine m = 0, sine
            // m = 2; for n = 3, cosine 3 and 1, then sine 1 and 3. The m = 0 term has no sine part
            // and is skipped, so orders 0 to 4 add up to 15 values.
            std::vector<std::pair<int, int>> parts;  // (m, part)
            for (int m = n; m >= n % 2; m -= 2) parts.emplace_back(m, 0);
            for (int m = n % 2; m <= n; m += 2)
                if (m > 0) parts.emplace_back(m, 1);
            for (auto [m, part] : parts) {
                // A term that was not fitted keeps its place as 0. Leaving it out would shift
                // every later value, as the values carry no index. The first row that matches n
                // and m is used.
                double v = 0.0;
                for (int j = 0; j < rows; ++j) {
                    const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
                    if (t.n != n || t.m != m) continue;
                    v = c.coef[static_cast<std::size_t>(2 * j + part)];
                    break;
                }
                w.push_back(v);
            }
        }
    } else if (type == polytype::ZFR) {
        w.assign(37, 0.0);
        for (int j = 0; j < rows; ++j) {
            const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
            for (int part = 0; part <= 1; ++part) {
                if ((part == 0 ? t.a : t.b) != 1) continue;
                // The row number passed is counted from 1, hence j + 1. A part whose flag is not 1
                // has been skipped above, and one whose Fringe place lies outside 1 to 37 is
                // dropped below.
                const int k = zrnindex(*c.terms, j + 1, std::max(0, nmax), part, ZrnNumbering::Fringe);
                if (k >= 1 && k <= 37) w[static_cast<std::size_t>(k - 1)] = c.coef[static_cast<std::size_t>(2 * j + part)];
            }
        }
    }
    return w;
}

void osloint(RunContext& ctx, const OsloIntCall& c)
{
    // 1. Guards.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    // Must come before the slot is used as an index into the tables below.
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(c.slot);
    const int type = ctx.fitopts.fittype[ss];
    if (type == polytype::NONE || ctx.model.nodcnt.perslot[ss] < 2) return;
    const SurfTab& st = ctx.surftab;

    // 2. Only the two Zernike families have an interferogram form.
    if (type != polytype::ZRN && type != polytype::ZFR) {
        // The warning appears for case 1 only, so a run of many cases does not repeat it per case,
        // but every case returns. As this happens before the channel is closed, a file left open
        // by an earlier call stays open.
        if (c.lc == 1)
            writewarn(ctx, {" ", " **Warning: Oslo - INT files only supported for ZRN and ZFR polynomial types",
                            "   ZRN1, ZFR1, and other types NOT supported", covtextint("   NO INT written for SID=", st.id[ss]),
                            "   Alternative: use HitMap"});
        return;
    }

    // 3. The file, replacing the one the previous call left open.
    const int unit = ctx.units.intfile;
    // All interferogram files share this one channel, so the previous file has to be closed before
    // the next name is opened on it.
    ctx.io.close(unit);
    const std::string name = oslointname(ctx, c);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: OSLO interferogram file cannot be opened", "   " + name, "   " + why});

    // 4-7. The values, the wavelength in micrometres, birefringence in nm/cm.
    std::vector<double> w = oslointvalues(ctx, c);
    const SolType sol = ctx.runcontrol.soltype;
    const double um = wvlum(ctx, ctx.solreals.wavelength);
    // Only birefringence values are rescaled; every other type is written as fitted and relies on
    // the WVL entry of the header line. That is why the birefringence header has no WVL.
    if (sol == SolType::Bire)
        for (double& v : w) v *= percm(1000.0 * um, ctx.runcontrol.lenunit);

    // 8. Comment header, title, header line and values.
    writedecktitles(ctx, unit, true);
    if (c.frame != nullptr) ctx.io.write(unit, stampline(*c.frame));
    ctx.io.write(unit, "! " + std::string(60, '-'));
    ctx.io.write(unit, "! " + std::string(18, '-'));
    const int optid = st.opticid[ss];
    ctx.io.write(unit, "! Loadcase=" + widenint(c.lc, 4));
    ctx.io.write(unit, "! Optic # =" + widenint(optid, 4) + "    Optic Label=" + padto(st.label[ss], 16));
    std::string name7;
    polyname7(type, name7);
    ctx.io.write(unit, "! " + padto(name7, 7) + " Polynomial Coefficients");
    const std::string wavefront = pathwavefrontline(sol, "opd");
    if (!wavefront.empty()) ctx.io.write(unit, wavefront);
    // Brings the normalization radius and the offsets to the length units of the optics files. The
    // three lines that use it are "!" comments, so they inform the reader and are not part of the
    // data.
    const double f = ctx.optunitfactor;
    const std::string o3 = numfield(optid, 3);
    ctx.io.write(unit, "!  ITR (" + o3 + " " + oslovalue(f * ctx.fitopts.normrad[ss]) + ")");
    ctx.io.write(unit, "!  ITX (" + o3 + "," + oslovalue(f * st.offx[ss]) + ")");
    ctx.io.write(unit, "!  ITY (" + o3 + "," + oslovalue(f * st.offy[ss]) + ")");
    // Title line, the first one without "!". The family header must follow it directly, and then
    // the values.
    ctx.io.write(unit, "S" + o3 + " C" + numfield(c.lc, 3));
    // The count is taken from the list itself, so it agrees with the values written below: 37 for
    // ZFR, 15 for ZRN with maximum order 4.
    const std::string head = (type == polytype::ZFR ? "ZFR " : "ZRN ") + widenint(static_cast<long long>(w.size()), 4);
    if (sol == SolType::Bire)
        ctx.io.write(unit, head + " BIR SSZ 1.0 ");
    else
        ctx.io.write(unit, head + (opticalpathsol(sol) ? " WFR" : " SUR") + " SSZ 1.0 WVL " + fmt_e(um, 13, 5, 0, 1));
    for (std::size_t i = 0; i < w.size(); i += 6) {
        std::string line = " ";
        // Adding 0.0 turns a negative zero into a plain zero, so no "-0.0" field appears in the
        // file.
        for (std::size_t k = i; k < std::min(w.size(), i + 6); ++k) line += fmt_e(w[k] + 0.0, 13, 5, 0, 1);
        ctx.io.write(unit, line);
    }
    // Adds an empty line when the last value line is full or there are no values. ZRN of order 2
    // has 6 values and gets it; the 37 Fringe values end in a line of one and do not.
    if (w.size() % 6 == 0) ctx.io.write(unit, "");
}

}  // namespace marvex
