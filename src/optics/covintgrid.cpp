// CODE V grid interferogram attachment: names, data labels and the six-line blocks.
#include "optics/covintgrid.hpp"

#include "arrays/arrkind.hpp"
#include "arrays/arrname.hpp"
#include "optics/covlines.hpp"
#include "optics/gridattach.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The data kind whose array files the attachment names.
int covintgrid_datakind(const RunContext& ctx, int diffractive, int pass)
{
    // The choices here run parallel to those in covintgrid_label: a block is right only if both
    // get the same diffractive flag and pass. The pass matters for birefringence alone.
    if (diffractive == 1) return datakind::kDiffractive;
    const SolType sol = ctx.runcontrol.soltype;
    if (sol == SolType::Bire) return pass == 2 ? datakind::kCao : datakind::kBire;
    return opticalpathsol(sol) ? datakind::kOpd : datakind::kInput;
}

std::string covintgrid_label(const RunContext& ctx, int diffractive, int pass)
{
    if (diffractive == 1) return "L'GGR'";
    switch (ctx.runcontrol.soltype) {
    case SolType::Dndt: return "L'TGR'";
    case SolType::Dnds: return "L'SGR'";
    case SolType::Bire: return pass == 2 ? "L'CGR'" : "L'BGR'";
    case SolType::Dnde: return "L'EGR'";
    case SolType::Aero: return "L'AGR'";
    default: return "L'DGR'";
    }
}

// Writes a comment line and five commands. Radius, centres and rotation are the array's placement
// for this slot and are written as stored, with no unit factor applied here.
void covintgrid_block(RunContext& ctx, const std::string& ref, const std::string& label, const std::string& name, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    const ArrPlace& p = ctx.arrplace;
    const int unit = covunit(ctx);
    ctx.io.write(unit, "!");
    ctx.io.write(unit, "INT " + ref + " " + label + " '" + name + "'");
    ctx.io.write(unit, "INR " + ref + " " + label + " " + covvalue(p.radius[ss]));
    ctx.io.write(unit, "INX " + ref + " " + label + " " + covvalue(p.xcentre[ss]));
    ctx.io.write(unit, "INY " + ref + " " + label + " " + covvalue(p.ycentre[ss]));
    ctx.io.write(unit, "IRO " + ref + " " + label + " " + covvalue(p.rotang[ss]));
}

}  // namespace

CovGridNames covgridnames(const RunContext& ctx, int lc, int slot, int wvl, int diffractive, int pass, int hitkind)
{
    const SolType sol = ctx.runcontrol.soltype;
    const int kind = covintgrid_datakind(ctx, diffractive, pass);
    const std::string surfpart = arrsurfname(ctx, slot, covfnam(ctx)).text;
    // The wavelength index enters the name only in a Dndt run with more than one evaluation
    // wavelength; otherwise 0 is passed on.
    const int wave = sol == SolType::Dndt && ctx.cardcounts.evlwvl > 1 ? wvl : 0;
    // Only plain surface data take the part of their HITOUT kind; for path, birefringence and
    // diffractive data hitkind has no effect on the name.
    const std::string own = kind == datakind::kInput && diffractive != 1 ? arrkindpart(ctx, hitkind, slot) : "";
    CovGridNames n;
    n.first = arrfilename(ctx, kind, surfpart, lc, wave, 0, own + ".int");
    // The second name stays empty for other solutions, and covintgrid reads that emptiness as "no
    // companion block".
    if (surfacedatasol(sol)) n.second = arrfilename(ctx, kind, surfpart, lc, wave, 0, own + "x2.int");
    return n;
}

void covintgrid(RunContext& ctx, int lc, int slot, int wvl, int diffractive, CovNameNotes* names, int hitkind)
{
    // This test stands first, so a surface without an attached grid gets no commands and no
    // warning about its name either.
    if (!gridattached(ctx, slot)) return;
    const std::string ref = covsurfref(ctx, slot, names);
    // Birefringence needs two files per surface, BGR from pass 1 and CGR from pass 2, each with
    // its own block.
    const int passes = ctx.runcontrol.soltype == SolType::Bire ? 2 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
        const CovGridNames n = covgridnames(ctx, lc, slot, wvl, diffractive, pass, hitkind);
        covintgrid_block(ctx, ref, covintgrid_label(ctx, diffractive, pass), n.first, slot);
        // The companion is a second attachment on the same surface with the same placement, so it
        // needs a label of its own beside DGR.
        if (!n.second.empty()) covintgrid_block(ctx, ref, "L'DG2'", n.second, slot);
    }
}

}  // namespace marvex
