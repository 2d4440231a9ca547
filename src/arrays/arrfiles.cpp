// Array file opening and comment headers (see arrfiles.hpp).
#include "arrays/arrfiles.hpp"

#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/intrecord.hpp"
#include "arrays/checkrows.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/openoutput.hpp"

namespace marvex {

namespace {

void arrfiles_open(RunContext& ctx, int unit, const std::string& name)
{
    openoutput(ctx, unit, name);
}

// Title lines, run stamp, (case description,) case titles and the case and optic lines.
void arrfiles_head(const RunContext& ctx, const ArrHeader& h, bool casedesc, std::vector<std::string>& out)
{
    const std::size_t ss = static_cast<std::size_t>(h.def.slot);
    // Title lines count from 1, and the clamp keeps a count outside the table from driving the
    // loop past it.
    const int ntitle = std::clamp(ctx.titles.count, 0, static_cast<int>(kMaxTitles));
    for (int t = 1; t <= ntitle; ++t) out.push_back("! " + std::string(ctx.titles.line[static_cast<std::size_t>(t)]));
    if (h.banner != nullptr)
        out.push_back(fmt("(A2,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {"! ", padto(h.banner->maker, 15),
                                                                 padto(h.banner->product, 8), padto(h.banner->version, 20),
                                                                 padto(h.banner->date, 11), padto(h.banner->time, 8)}));
    const std::string rule = "! " + std::string(78, '-');
    // Case lines with lc 0 go into the header of every case, the others only into that of their
    // own case.
    if (casedesc && h.cases != nullptr && !h.cases->caselines.empty()) {
        out.push_back(rule);
        for (const CaseLine& l : h.cases->caselines)
            if (l.lc == 0 || l.lc == h.lc) out.push_back("! " + padto(l.text, 80));
    }
    out.push_back(rule);
    // These blanks and zeros stand when there is no case table or lc lies outside it, so the
    // header keeps the same number of lines either way.
    int subcase = 0, src = 0;
    std::string title(60, ' '), subtitle(60, ' '), label(60, ' ');
    if (h.cases != nullptr && h.lc >= 1 && h.lc <= static_cast<int>(h.cases->dist.size())) {
        const CaseRow& row = h.cases->row(h.lc);
        subcase = row.subcase, src = row.srctype;
        title = padto(row.title, 60), subtitle = padto(row.subtitle, 60), label = padto(row.label, 60);
    }
    out.push_back("! " + title);
    out.push_back("! " + subtitle);
    out.push_back("! " + label);
    out.push_back(fmt("('! Loadcase=',I4,4X,A11,'=',I8,4X,'Surface Sign=',I2)",
                      {h.lc, srclongname(src), subcase, ctx.surftab.sign[ss]}));
    out.push_back(fmt("('! Optic-Id=',I4,4X,'Optic Label =',A16)",
                      {ctx.surftab.opticid[ss], padto(ctx.surftab.label[ss], 16)}));
    out.push_back("! ");
}

}  // namespace

double wvlum(const RunContext& ctx, double lambda)
{
    return lambda * lenunitsize(ctx.runcontrol.lenunit).micrometres;
}

ArrFileNames arropen(RunContext& ctx, int kind, int e, int s, int lc, const std::string& surfpart, int wave, int layer,
                     bool hitrun)
{
    const HitReq& h = ctx.hitreq;
    const auto se = static_cast<std::size_t>(e);
    const int fmtcode = h.format[se];
    // Both channels are reused from array to array. The second is closed even if this array opens
    // none, so that it does not stay attached to the previous array's file.
    ctx.io.close(ctx.units.gridcsv);
    ctx.io.close(ctx.units.arrcomp);
    ArrFileNames n;
    // The part that keeps apart arrays which would share a file name is asked for only outside the
    // hit-map run.
    const std::string own = hitrun ? "" : arrkindpart(ctx, kind, s);
    n.first = arrfilename(ctx, kind, surfpart, lc, wave, layer, own + std::string(arrextension(fmtcode, h.grd[se])));
    arrfiles_open(ctx, ctx.units.gridcsv, n.first);
    // n.second stays empty in all other cases, and arrinterp relies on that to decide whether to
    // write the second header and to finish a second file.
    if (fmtcode == arrfmt::kGrdint && !hitrun) {
        n.second = arrfilename(ctx, kind, surfpart, lc, 0, 0, own + "x2.int");
        arrfiles_open(ctx, ctx.units.arrcomp, n.second);
    }
    // Reached only after the files are open, so the check file gets no row for an array whose
    // opening stopped the run.
    if (checkrowson(ctx))
        ctx.io.write(ctx.units.check, "('$ HITOUT  ',2I8)", {s, lc});
    return n;
}

// The lines are gathered in file order and cut to record length at the end. The caller writes them
// before any array values.
std::vector<std::string> arrcomment(const RunContext& ctx, const ArrHeader& h)
{
    std::vector<std::string> out;
    arrfiles_head(ctx, h, !h.hitrun, out);
    if (h.layer > 0) out.push_back(fmt("('! Extra Output Loop#=',I4)", {h.layer}));
    const SolType st = ctx.runcontrol.soltype;
    // The solution type picks at most one branch, and a type that matches none adds no data line.
    if (st == SolType::Dndt) {
        out.push_back("! dn/dT wavefront");
    } else if (st == SolType::Dnds) {
        out.push_back("! dn/ds wavefront");
    } else if (st == SolType::Dnde) {
        out.push_back("! dn/de wavefront");
    } else if (st == SolType::Aero) {
        out.push_back("! dn/dD wavefront");
    } else if (st == SolType::Bire) {
        // A birefringence run yields two kinds of data with different units, so the kind decides
        // the line; any other kind gets none.
        if (h.kind == datakind::kBire) out.push_back("! BIR wavefront units=nm/cm");
        if (h.kind == datakind::kCao) out.push_back("! CAO wavefront rel +Y axis  units=deg");
    } else if (st == SolType::Act && h.kind == datakind::kDiffractive) {
        // A diffractive array must be caught before the surface branch, which would otherwise
        // label it as displacement; that branch excludes the kind as well.
        out.push_back("! Diffractive DOPD");
    } else if (surfacedatasol(st) && h.kind != datakind::kDiffractive) {
        out.push_back(h.sagnorm == DispComp::Norm ? "! Surface NORMAL displacement" : "! Surface SAG displacement");
        // Only the interferogram format has an SSZ scale, so the wavelength that gives it meaning
        // is stated for that format alone.
        if (h.fmt == arrfmt::kGrdint)
            out.push_back(fmt("('! Array data divided by SSZ is waves at ',1PE12.5,' microns')", {h.wvlum}));
    }
    if (!h.hitrun)
        for (std::string& l : filegeometry(ctx, h.def)) out.push_back(std::move(l));
    // This comes last so that the geometry lines are covered too. It is needed because a case line
    // padded to 80 characters is 82 long with its "! " prefix.
    for (std::string& l : out) l = intrecord(l);
    return out;
}

// Leaves out the case description, data line and geometry block whatever the run. The caller asks
// for it only when arropen returned a second file name.
std::vector<std::string> arrcomment2(const RunContext& ctx, const ArrHeader& h)
{
    std::vector<std::string> out;
    arrfiles_head(ctx, h, false, out);
    out.push_back("! This is file 2 for more resoltion");
    out.push_back("! See file 1 for details");
    for (std::string& l : out) l = intrecord(l);
    return out;
}

}  // namespace marvex
