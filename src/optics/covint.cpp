// CODE V interferogram files: the file name, the data label, the coefficient list in CODE
// V's standard Zernike or Fringe order, the comment header and the attachment commands.
#include "optics/covint.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "arrays/arrfiles.hpp"
#include "arrays/arrname.hpp"
#include "arrays/intrecord.hpp"
#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"
#include "poly/polyname.hpp"
#include "poly/zrnindex.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The diffractive flag outranks the solution type, so a grating's path difference keeps the DIF
// label in a thermal or stress run too. A solution type without a case of its own is labelled as
// surface deformation, DIS.
std::string covint_label(const RunContext& ctx, int diffractive)
{
    if (diffractive == 1) return "L'DIF'";
    switch (ctx.runcontrol.soltype) {
    case SolType::Dndt: return "L'TOP'";
    case SolType::Dnds: return "L'SOP'";
    case SolType::Bire: return "L'BIR'";
    case SolType::Dnde: return "L'EOP'";
    case SolType::Aero: return "L'AOP'";
    default: return "L'DIS'";
    }
}

// A positive stored name length is the whole test for "named". It decides between SID and optics
// number in the surface field and whether covintname may use the name. The slot indexes the table
// unchecked: covint tests its range first, a direct caller of covintname must do so itself.
bool covint_named(const RunContext& ctx, int slot)
{
    return ctx.surftab.longnamelen[static_cast<std::size_t>(slot)] > 0;
}

// The surface field: the optics surface number, or the SID for a surface with a name line.
std::string covint_surffield(const RunContext& ctx, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    return numfield(covint_named(ctx, slot) ? ctx.surftab.id[ss] : ctx.surftab.opticid[ss], 3);
}

// The SID that the messages name: the fit slot's, or the surface's for a grating's phase
// slot, which has none of its own.
int covint_sid(const RunContext& ctx, const CovIntCall& c)
{
    // Slots count from 1 and kMaxSlots itself is a valid index. A fit slot outside that range, or
    // one whose stored id is 0, falls through to the surface's own SID.
    const int own = c.fitslot >= 1 && c.fitslot <= static_cast<int>(kMaxSlots)
                        ? ctx.surftab.id[static_cast<std::size_t>(c.fitslot)]
                        : 0;
    return own != 0 ? own : ctx.surftab.id[static_cast<std::size_t>(c.slot)];
}

// The term rows of the call that hold coefficients: the listed terms, within the table and
// the coefficient vector.
int covint_rows(const CovIntCall& c)
{
    if (c.terms == nullptr) return 0;
    // The smallest of the three sizes wins, so neither the rows nor the coefficients are read past
    // their end. With nzc 10, 12 rows and 18 coefficients the result is min(10, 12, 9) = 9. A
    // negative nzc gives 0.
    return std::max(0, std::min({c.terms->nzc, static_cast<int>(c.terms->rows.size()), static_cast<int>(c.coef.size() / 2)}));
}

// Standard order: per radial order n the cosine parts for m = n, n-2, .. and then the sine
// parts for m rising; ZRN1 values turned from RMS to amplitude normalisation.
std::vector<double> covint_zernike(const CovIntCall& c, int nmax, bool rms)
{
    const int rows = covint_rows(c);
    std::vector<double> w;
    // The loop walks the places of the standard order, not the fitted rows, because the file
    // identifies a coefficient by position alone. A term the fit lacks is therefore written as 0
    // and the list has (nmax+1)(nmax+2)/2 entries: nmax 2 gives 1 + 2 + 3 = 6.
    for (int n = 0; n <= nmax; ++n) {
        std::vector<std::pair<int, int>> parts;  // (m, part)
        // For n = 3 the places are cosine m = 3, cosine m = 1, sine m = 1, sine m = 3. The m = 0
        // term has no sine part and is left out of the second loop, so order n contributes n + 1
        // places.
        for (int m = n; m >= n % 2; m -= 2) parts.emplace_back(m, 0);
        for (int m = n % 2; m <= n; m += 2)
            if (m > 0) parts.emplace_back(m, 1);
        for (auto [m, part] : parts) {
            double v = 0.0;
            for (int j = 0; j < rows; ++j) {
                const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
                // The first row with this n and m supplies the value and ends the search; a later
                // duplicate row would be ignored.
                if (t.n != n || t.m != m) continue;
                // An RMS-normalised coefficient is multiplied by the peak of its unit-RMS
                // polynomial: for n = 2 that is sqrt(3) = 1.732 at m = 0 and sqrt(6) = 2.449 at m
                // = 2. The other families already hold amplitude coefficients and keep a factor of
                // 1.
                const double g = !rms ? 1.0 : m == 0 ? std::sqrt(n + 1.0) : std::sqrt(2.0 * (n + 1.0));
                v = c.coef[static_cast<std::size_t>(2 * j + part)] * g;
                break;
            }
            w.push_back(v);
        }
    }
    return w;
}

// Fringe order: 37 entries, each fitted part at its Fringe number.
std::vector<double> covint_fringe(const CovIntCall& c, int nmax)
{
    // The length is fixed at 37 whatever nmax is, so places without a fitted part stay 0 and the
    // count in the header line does not vary.
    std::vector<double> w(37, 0.0);
    const int rows = covint_rows(c);
    for (int j = 0; j < rows; ++j) {
        const TermRow& t = c.terms->rows[static_cast<std::size_t>(j)];
        for (int part = 0; part <= 1; ++part) {
            // The row's a and b flags tell whether its cosine and its sine part were fitted; a
            // part whose flag is not 1 leaves its place at 0.
            if ((part == 0 ? t.a : t.b) != 1) continue;
            // zrnindex is given the row counted from 1, hence j + 1, while the coefficient pair is
            // addressed from 0. A part numbered outside 1 to 37 has no place in the list and is
            // dropped.
            const int k = zrnindex(*c.terms, j + 1, nmax, part, ZrnNumbering::Fringe);
            if (k >= 1 && k <= 37) w[static_cast<std::size_t>(k - 1)] = c.coef[static_cast<std::size_t>(2 * j + part)];
        }
    }
    return w;
}

// The same lines go to two places: to the warnings and, as comments, into the sequence file, so a
// reader of that file sees why the surface has no INT command.
void covint_refuse(RunContext& ctx, const CovIntCall& c, int type)
{
    std::vector<std::string> lines = {" ", " **Warning: CodeV - INT files only supported for ZRN and ZFR polynomial types",
                                      "   ZFR1, and other types NOT supported"};
    if (type == polytype::ZFR1) lines.push_back("   Change ZFR1 to ZFR and rerun");
    lines.push_back(covtextint("   NO INT written for SID=", covint_sid(ctx, c)));
    lines.push_back("   Alternative: use HitMap");
    // Only case 1 raises the warning, which keeps a run with many cases from repeating it; the
    // sequence file gets its comment lines in each refused case.
    if (c.lc == 1)
        for (const std::string& l : lines) writewarn(ctx, l);
    // In the sequence file they are comments: CODE V reads every other line as a command.
    const int unit = covunit(ctx);
    for (const std::string& l : lines) ctx.io.write(unit, "!" + l);
}

// The coefficient lines: one blank, then three values per line in 23 columns.
void covint_coeflines(RunContext& ctx, int unit, const std::vector<double>& w)
{
    // Seven values give lines of 3, 3 and 1. The last line is cut at the end of the list, not
    // filled up with zeros.
    for (std::size_t i = 0; i < w.size(); i += 3) {
        std::string line = " ";
        // Adding 0.0 turns a negative zero into a plain one. Such zeros do arise, since covint
        // multiplies unfitted entries by a sign that may be -1.
        for (std::size_t k = i; k < std::min(w.size(), i + 3); ++k) line += fmt_e(w[k] + 0.0, 23, 14, 0, 1);
        ctx.io.write(unit, line);
    }
    // A list that ends on a full line is followed by an empty one: 6 values give two full lines
    // and an empty line, while 37 values end on a line with one value and get none.
    if (w.size() % 3 == 0) ctx.io.write(unit, "");
}

}  // namespace

std::string covintname(RunContext& ctx, const CovIntCall& c)
{
    const auto ss = static_cast<std::size_t>(c.slot);
    const std::string stem = jobstem(ctx);
    const std::string field = covint_surffield(ctx, c.slot);
    // Trial files return early: their name carries no data, family or wavelength part, only
    // surface and trial number. The leaf uses the file name of the job stem without its directory,
    // because the folder part in front already contains the full stem.
    if (c.kind == OptFileKind::Trial) {
        const std::string leaf =
            std::filesystem::path(stem).filename().string() + "_s" + field + "_mc" + numfield(c.lc, 6) + ".int";
        return (std::filesystem::path(stem + "_montedir") / leaf).string();
    }
    const SolType sol = ctx.runcontrol.soltype;
    // The tag is settled by successive overrides, so the order of these three statements matters:
    // the solution type gives the first choice, a diffractive call replaces it, and the fit slot
    // just past the last surface slot, with syswfe set, replaces both.
    std::string data = surfacedatasol(sol) ? "_sur" : sol == SolType::Bire ? "_bir" : "_opd";
    if (c.diffractive == 1) data = "_dif";
    if (c.fitslot == ctx.cardcounts.nslot + 1 && ctx.paramcopy.syswfe == 1) data = "_sys";
    const int type = ctx.fitopts.fittype[static_cast<std::size_t>(c.fitslot)];
    // ZRN1 shares the "_zrn" tag because covint renormalises its coefficients to ZRN before
    // writing them.
    const std::string family = type == polytype::ZFR ? "_zfr" : "_zrn";
    std::string part = field;
    if (covint_named(ctx, c.slot) && covfnam(ctx)) {
        const ArrSurfName sn = arrsurfname(ctx, c.slot, true);
        // An empty refusal text means the name can be used in a file name. Otherwise the part
        // keeps the number set above, and the file is still written.
        if (sn.refused.empty()) {
            part = sn.text;
        } else {
            CovNameNotes* notes = c.names;
            // The flag is kept per slot in the caller's notes, so one surface warns once over all
            // cases. Without a notes object nothing is remembered and each call warns again.
            const bool warned = notes != nullptr && ss < notes->filewarned.size() && notes->filewarned[ss] != 0;
            if (!warned) {
                if (notes != nullptr) {
                    // The vector grows on demand; resizing adds zeros, so flags of lower slots
                    // survive.
                    if (notes->filewarned.size() <= ss) notes->filewarned.resize(ss + 1, 0);
                    notes->filewarned[ss] = 1;
                }
                writewarn(ctx, {" ", " **Warning: CodeV - surface name cannot be part of a file name",
                                "   " + sn.refused,
                                covtextint("   INT files named by number for SID=", ctx.surftab.id[ss])});
            }
        }
    }
    // With surface 5, case 2 and a ZRN fit of surface data, the stem is followed by
    // "_sur_zrn_s005_c002", then the wavelength part and ".int".
    return stem + data + family + "_s" + part + "_c" + numfield(c.lc, 3) + wavelengthpart(ctx, c.wvl) + ".int";
}

void covint(RunContext& ctx, const CovIntCall& c)
{
    // 1-3. Guards.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    // Both slots index the tables below, so this test has to come before any lookup.
    if (c.slot < 1 || c.slot > static_cast<int>(kMaxSlots) || c.fitslot < 1 || c.fitslot > static_cast<int>(kMaxSlots))
        return;
    const auto ss = static_cast<std::size_t>(c.slot), fs = static_cast<std::size_t>(c.fitslot);
    // A surface with fewer than two nodes is skipped without a message.
    if (ctx.model.nodcnt.perslot[ss] < 2) return;
    const std::string label = covint_label(ctx, c.diffractive);
    const SolType sol = ctx.runcontrol.soltype;

    // 4. The families an interferogram file can hold.
    const int type = ctx.fitopts.fittype[fs];
    // ZRN1 only earns a notice, again in case 1 alone, and processing goes on; the refusal below
    // is for families that cannot be converted.
    if (type == polytype::ZRN1 && c.lc == 1)
        writewarn(ctx, {" ", " **Warning: CodeV - INT files only supported for ZRN and ZFR polynomial types",
                        "   ZRN1 poly renormalized to ZRN poly", covtextint("   for SID=", covint_sid(ctx, c))});
    // The refusal comes before the file is opened and before any command is written, so a refused
    // surface leaves neither an interferogram file nor an attachment.
    if (type != polytype::ZRN && type != polytype::ZRN1 && type != polytype::ZFR) {
        covint_refuse(ctx, c, type);
        return;
    }

    // 5. The file and its title lines.
    const SurfTab& st = ctx.surftab;
    const int fileunit = ctx.units.intfile;
    // One unit serves every interferogram file, so it is released before the next name is opened
    // on it.
    ctx.io.close(fileunit);
    const std::string name = covintname(ctx, c);
    std::string why;
    if (!ctx.io.open(fileunit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: CODE V interferogram file cannot be opened", "   " + name, "   " + why});
    for (int i = 1; i <= ctx.titles.count && i <= static_cast<int>(kMaxTitles); ++i)
        ctx.io.write(fileunit, intrecord("! " + std::string(ctx.titles.line[static_cast<std::size_t>(i)])));

    // 6. The attachment commands.
    const std::string ref = covsurfref(ctx, c.slot, c.names);
    const double f = ctx.optunitfactor;
    // Radius and offsets are turned from model to optics length units. The radius belongs to the
    // fit slot, as the coefficients are normalised by it, while the offsets belong to the surface
    // slot; for a grating the two slots can differ.
    const double radius = ctx.fitopts.normrad[fs] * f, xoff = st.offx[ss] * f, yoff = st.offy[ss] * f;
    const int unit = covunit(ctx);
    std::string quoted = name;
    // The command names a trial file relative to the job's folder and with a backslash, whereas
    // the file itself was opened under the path built by covintname.
    if (c.kind == OptFileKind::Trial) quoted = jobstem(ctx) + "_montedir\\" + std::filesystem::path(name).filename().string();
    ctx.io.write(unit, "!");
    // INT attaches the file and the next three commands set its radius and offsets. All four must
    // carry the same surface reference and label, since that pair tells CODE V which attachment is
    // meant.
    ctx.io.write(unit, "INT " + ref + " " + label + " '" + quoted + "'");
    ctx.io.write(unit, "INR " + ref + " " + label + " " + covvalue(radius));
    ctx.io.write(unit, "INX " + ref + " " + label + " " + covvalue(xoff));
    ctx.io.write(unit, "INY " + ref + " " + label + " " + covvalue(yoff));

    // 7. The coefficient list.
    const int nmax = std::max(0, ctx.fitopts.maxn[fs]);
    std::vector<double> w = type == polytype::ZFR ? covint_fringe(c, nmax) : covint_zernike(c, nmax, type == polytype::ZRN1);

    // 8-9. Wavelength in microns; sign.
    const double um = wvlum(ctx, c.wavelength);
    // Path differences and diffractive data keep the sign handed in by the caller; only the
    // remaining data take the surface's own sign.
    const int sign = opticalpathsol(sol) ? 1 : c.diffractive == 1 ? 1 : st.sign[ss];
    for (double& v : w) v *= sign;

    // 10. Comment header.
    const auto dash = "! " + std::string(78, '-');
    if (c.frame != nullptr) ctx.io.write(fileunit, stampline(*c.frame));
    ctx.io.write(fileunit, dash);
    ctx.io.write(fileunit, "! Poly coeff expressed in waves at " + fmt_e(um, 12, 5, 0, 1) + " microns");
    ctx.io.write(fileunit, "! Normalization radius expressed in optics units=" + padto(ctx.unitnames[1], 2));
    if (c.frame != nullptr && !c.frame->caselines.empty()) {
        ctx.io.write(fileunit, dash);
        // A description line with case number 0 applies to all cases; the others appear only in
        // the file of their own case.
        for (const CaseLine& l : c.frame->caselines)
            if (l.lc == 0 || l.lc == c.lc) ctx.io.write(fileunit, intrecord("!" + std::string(l.text)));
    }
    ctx.io.write(fileunit, dash);
    std::string nm = fmt_f(1000.0 * um, 9, 3);
    // Nine columns hold up to 99999.999 nm. A longer value comes back as asterisks and is
    // formatted again with width 0, which takes as many columns as it needs.
    if (nm.find('*') != std::string::npos) nm = fmt_f(1000.0 * um, 0, 3);
    // The kind selects the identification lines that follow; a diffractive file matches none of
    // these tests and is identified by its DOPD lines instead.
    if (c.kind == OptFileKind::Surface || c.kind == OptFileKind::SurfaceGrid)
        ctx.io.write(fileunit, "! Loadcase=" + widenint(c.lc, 4) + "    Surface Sign=" + widenint(sign, 2));
    if (c.kind == OptFileKind::Trial)
        ctx.io.write(fileunit, "! MonteCarlo step=" + widenint(c.lc, 8) + "    Surface Sign=" + widenint(sign, 2));
    if (c.kind == OptFileKind::Path || c.kind == OptFileKind::PathGrid) {
        ctx.io.write(fileunit, "! Loadcase=" + widenint(c.lc, 4));
        ctx.io.write(fileunit, "! Wavelength=" + nm + " nm");
    }
    if (c.kind == OptFileKind::Surface || c.kind == OptFileKind::SurfaceGrid || c.kind == OptFileKind::Trial ||
        c.kind == OptFileKind::Path || c.kind == OptFileKind::PathGrid)
        ctx.io.write(fileunit, "! Optic # =" + widenint(st.opticid[ss], 4) + "    Optic Label=" + padto(st.label[ss], 16));
    if (sign == -1) ctx.io.write(fileunit, "! Note: Polynomials defined so +bump is in -Z");
    if (type == polytype::ZRN1) {
        ctx.io.write(fileunit, "! ZRN1 coefficients renormalized to ZRN coefficients");
    } else {
        std::string name7;
        polyname7(type, name7);
        ctx.io.write(fileunit, "! " + padto(name7, 7) + " Polynomial Coefficients");
    }
    // The CODE V files write the path difference "OPD", in the strain-optic line "opd".
    const std::string wavefront = pathwavefrontline(sol, sol == SolType::Dnde ? "opd" : "OPD");
    if (!wavefront.empty()) ctx.io.write(fileunit, wavefront);
    if (c.diffractive == 1) {
        ctx.io.write(fileunit, "! Diffractive DOPD");
        ctx.io.write(fileunit, "! This file ONLY applies to wavelength=" + nm + " nm");
    }
    // The placement is repeated here as comments, so the file on its own still tells which radius
    // and offsets belong to its coefficients.
    ctx.io.write(fileunit, "! INR " + ref + " " + covvalue(radius));
    ctx.io.write(fileunit, "! INX " + ref + " " + covvalue(xoff));
    ctx.io.write(fileunit, "! INY " + ref + " " + covvalue(yoff));
    // The title record has no exclamation mark, because the format expects one title line, then
    // the header line, then the values. Nothing else uncommented may come between them.
    if (c.diffractive == 1)
        ctx.io.write(fileunit, "Diffractive DOPD");
    else if (c.kind == OptFileKind::Trial)
        ctx.io.write(fileunit, ref + " MC" + numfield(c.lc, 6) + " MonteCarlo");
    else
        ctx.io.write(fileunit, ref + " C" + numfield(c.lc, 3));

    // 11. Birefringence in nm/cm.
    if (sol == SolType::Bire)
        for (double& v : w) v *= 1000.0 * um * unitspercm(ctx.runcontrol.lenunit);

    // 12. Header line and coefficients.
    const std::string count = (type == polytype::ZFR ? "ZFR " : "ZRN ") + widenint(static_cast<std::int64_t>(w.size()), 4);
    // Birefringence values were just scaled to nm/cm, so their header needs no wavelength. The
    // scaling takes 1000 um nm per wave times the length units per cm: 0.001 waves per mm at 0.5
    // microns becomes 0.001 x 500 x 10 = 5 nm/cm.
    if (sol == SolType::Bire)
        ctx.io.write(fileunit, count + " BIR SSZ 1.0 ");
    else
        ctx.io.write(fileunit, count + (surfacedatasol(sol) && c.diffractive == 0 ? " SUR" : " WFR") + " SSZ 1.0 WVL " +
                                   fmt_e(um, 13, 5, 0, 1));
    covint_coeflines(ctx, fileunit, w);
    ctx.io.close(fileunit);

    // 13. Check-file copy.
    if (covcheckfile(ctx)) {
        // The copy is made after sign and unit scaling, so it shows the values of the file, not
        // the raw fit.
        ctx.io.write(ctx.units.check, "$ COVINT  " + widenint(c.slot, 8) + widenint(c.lc, 8));
        std::vector<FArg> copy(w.begin(), w.end());
        if (copy.empty())
            ctx.io.write(ctx.units.check, "");
        else
            ctx.io.write(ctx.units.check, "(6(1PE16.8),',')", copy);
    }
}

}  // namespace marvex
