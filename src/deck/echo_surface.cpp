// Echo sections of the optics: every surface slot with its selection, shape, prescribed
// polynomial, apertures, weights and segments; every lens; the fitting options per slot
// (with the equation settings of EQNGEN runs) and the grating/phase fits.
#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "deck/echo_lines.hpp"
#include "deck/echo_words.hpp"

namespace marvex::echo {

namespace {

// Prints the optics tables of the context, one block per surface slot or lens. surfaces and
// lensdata get the entries that belong to a block from the EchoIndex, while fitoptions and
// gratingfits read arrays held per slot. Two kinds of key are in use: selection ranges and
// polynomial terms are grouped by surface id, but apertures, obstructions and segments by slot
// number, and a mix-up would print the data of another surface. Slots, lenses and entries count
// from 1, and surfecho_at changes only the type of the number.
std::size_t surfecho_at(int k)
{
    return static_cast<std::size_t>(k);
}

int slotcount(const RunContext& ctx)
{
    // The clamp keeps the loops inside the surface table even when the card count is negative or
    // above the capacity.
    return std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
}

// The range lines of a selection by property, element or node ids.
template <class Ranges>
void surfecho_rangelines(EchoOut& out, int seltype, const Ranges& ranges, const std::vector<int>& entries)
{
    // Surfaces and lenses share this function, so Ranges only needs the arrays `first` and `last`.
    // The node label is the fallback of the choice, but it is printed only if selbyrange accepts
    // the type; a named or other selection leaves before the loop.
    const char* label = seltype == kSelProp ? "Pid = Prop/MatId=" : seltype == kSelElem ? "Elem Id Range   =" : "Node Id Range   =";
    if (!selbyrange(seltype)) return;
    for (int e : entries) out.ipair(label, ranges.first[surfecho_at(e)], ranges.last[surfecho_at(e)]);
}

bool tworadii(int geomtype)
{
    // The test takes in each code from BICONIC to YTOROID, so a shape numbered between them is
    // also printed with two radii and two conic constants.
    return geomtype >= polytype::BICONIC && geomtype <= polytype::YTOROID;
}

// Each entry gives three lines: shape, size and offset with rotation. Both tables have the same
// layout, and `aperture` changes nothing but the labels.
void shapes(EchoOut& out, const ShapeTab& tab, const std::vector<int>& entries, bool aperture)
{
    for (int e : entries) {
        auto se = surfecho_at(e);
        const char* frame = tab.frame[se] == AperFrame::Vcid ? "VCID" : "FCID";
        // A logic value that is neither And nor Or gives an empty text. Its A4 field still takes
        // four columns, and T48 sets the shape word at column 48 in any case.
        const char* logic = tab.logic[se] == AperLogic::And ? "AND" : tab.logic[se] == AperLogic::Or ? "OR" : "";
        out.put(fmt("(2X,A17,I8,2X,A4,2X,A4,T48,A)", {aperture ? "Aperture Shape  =" : "Obstruct Shape  =",
                                                       tab.shape[se], frame, logic, apershapeword(tab.shape[se])}));
        // What the two sizes mean depends on the shape, so the word beside them is looked up by
        // the shape code: for code 4 they are a radius and a half-angle.
        out.put(fmt("(2X,A17,1PE12.5,2X,E12.5,T48,A)", {aperture ? "Aperture Size   =" : "Obstruction Size=",
                                                         tab.d1[se], tab.d2[se], apersizeword(tab.shape[se])}));
        out.rtriple(aperture ? "Aper Offset     =" : "Obst Offset     =", tab.x0[se], tab.y0[se], tab.rot[se]);
    }
}

void surfaceblock(EchoOut& out, const EchoIndex& index, int k)
{
    const RunContext& ctx = out.ctx;
    const SurfTab& s = ctx.surftab;
    auto sk = surfecho_at(k);
    const int sid = s.id[sk];
    out.title("SURFACE DATA");
    out.ival("Surface #       =", k);
    out.ival("Sid =Surface Id =", sid);
    out.text("Surface Label   =", s.label[sk]);
    out.ival("Surf definition =", s.seltype[sk], surfdefword(s.seltype[sk]));
    out.ival("Vertex Coord-Id =", s.vcid[sk]);
    out.ival("Optic-Surf-Id # =", s.opticid[sk]);
    out.ival("Surface Sign    =", s.sign[sk], signword(s.sign[sk]));
    out.ival("Material ID     =", s.matid[sk]);
    out.ival("Material Cord-Id=", s.matcid[sk]);
    out.ival("Grating type    =", codeof(s.gratype[sk]), gratingword(codeof(s.gratype[sk])));
    out.ival("Grating order   =", s.diforder[sk]);
    // The ranges are looked up by the surface id, not by the slot k.
    surfecho_rangelines(out, s.seltype[sk], ctx.surfrange, index.rangesbysid[sid]);

    const int g = s.geomtype[sk];
    out.ival("Surface Geom    =", g, geometryword(g));
    // Shapes with separate x and y values print both as pairs; the others print only the first
    // radius and conic constant, and rocy and conicy are left out.
    if (tworadii(g)) {
        out.rpair("RoCx, RoCy      =", s.roc[sk], s.rocy[sk]);
        out.rpair("Ckx,  Cky       =", s.conic[sk], s.conicy[sk]);
    } else {
        out.rval("RoC = Rad-Curv  =", s.roc[sk]);
        out.rval("Ck  = Conic-Con =", s.conic[sk]);
    }
    out.rval("Normalizing Rad =", s.normlen[sk]);
    const auto& p = ctx.surfpoly;
    for (int e : index.polybysid[sid]) {
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,2X,E12.5)",
                    {"Surface Polynom =", p.n[surfecho_at(e)], p.m[surfecho_at(e)], p.coef[surfecho_at(e)], p.coef2[surfecho_at(e)]}));
    }
    out.rpair("Offset X,Y      =", s.offx[sk], s.offy[sk]);

    out.empty();
    out.ival("# Apertures     =", s.naper[sk]);
    // Apertures and obstructions are grouped by slot, so k is the key here and not sid. The count
    // printed above comes from the surface table and the lines from the index.
    shapes(out, ctx.apertab, index.apersbyslot[k], true);
    out.empty();
    out.ival("# Obstructions  =", s.nobst[sk]);
    shapes(out, ctx.obsttab, index.obstsbyslot[k], false);

    out.ipair("PolyFit Area Wt =", codeof(s.fitwt[sk]), s.fitwtid[sk], areaweightword(codeof(s.fitwt[sk])));
    out.ipair("R-B,Roc Area Wt =", codeof(s.rbwt[sk]), s.rbwtid[sk], areaweightword(codeof(s.rbwt[sk])));
    out.ival("Number Segments =", s.nseg[sk]);
    const int nsurf = std::clamp(ctx.cardcounts.nsurf, 0, static_cast<int>(kMaxSlots));
    for (int j : index.segsbyparent[k]) {
        // Segments take the slots after the nsurf surfaces: with nsurf 3, segment 2 is in slot 5.
        const int slot = nsurf + j;
        // A segment whose slot would lie past the surface table is left out, because its offsets
        // could not be read.
        if (slot > static_cast<int>(kMaxSlots)) continue;
        // The segment id is read by the segment number j, but the offsets by its slot, as they are
        // kept in the surface table.
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,2X,E12.5)",
                    {"  Segment Data  =", ctx.segtab.segid[surfecho_at(j)], slot, s.offx[surfecho_at(slot)], s.offy[surfecho_at(slot)]}));
    }
}

void equationblock(EchoOut& out)
{
    // There is one set of equation settings for the run, so the same lines appear under each slot.
    const EqnOpt& e = out.ctx.eqnopt;
    out.ival("PolCalc         =", e.pol);
    out.ival("Poly MPC ID     =", e.polmpc);
    out.ival("Poly Start ID   =", e.polstart);
    out.ival("ResCalc         =", e.res);
    out.ival("Res  MPC ID     =", e.resmpc);
    out.ival("Res  Start ID   =", e.resstart);
    out.ival("Grid Inc        =", e.gridinc);
    out.ival("LOSCalc         =", e.los);
    out.ival("LOS  MPC ID     =", e.losmpc);
    out.ival("LOS  Start ID   =", e.losstart);
    out.ival("WFECalc         =", e.wfe);
    out.ival("WFE  MPC ID     =", e.wfempc);
    out.ival("WFE  Start ID   =", e.wfestart);
}

}  // namespace

void surfaces(EchoOut& out, const EchoIndex& index)
{
    const int n = slotcount(out.ctx);
    for (int k = 1; k <= n; ++k) surfaceblock(out, index, k);
}

void lensdata(EchoOut& out, const EchoIndex& index)
{
    const RunContext& ctx = out.ctx;
    const LensTable& l = ctx.lenstab;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    // After the option checks the lens surface references are slots; the echo names the
    // surfaces by their ids, as the deck did.
    auto sidof = [&ctx](int slot) {
        // The range test comes before the table access: a reference of 0, or one past the last
        // slot, is shown as id 0.
        return slot >= 1 && slot <= static_cast<int>(kMaxSlots) ? ctx.surftab.id[surfecho_at(slot)] : 0;
    };
    for (int j = 1; j <= nlens; ++j) {
        auto sj = surfecho_at(j);
        out.title("LENS DATA");
        out.ival("Lens #          =", j);
        out.ival("Lenid =Lens Id  =", l.id[sj]);
        out.ival("Entrance SID    =", sidof(l.sid1[sj]));
        out.ival("Exit SID        =", sidof(l.sid2[sj]));
        out.ival("Integration step=", l.nstep[sj]);
        out.rval("Search Tolerance=", l.stol[sj]);
        out.ival("Lens definition =", l.sel[sj], lensdefword(l.sel[sj]));
        // The ranges are grouped by the lens id from the deck, not by the lens number j.
        surfecho_rangelines(out, l.sel[sj], ctx.lensrange, index.lensrangesbyid[l.id[sj]]);
    }
}

void fitoptions(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    const FitOpts& f = ctx.fitopts;
    const int n = slotcount(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = surfecho_at(k);
        out.title("FITTING OPTIONS");
        out.ival("Surface SID     =", ctx.surftab.id[sk]);
        out.ival("RB Subtract     =", f.rbsub[sk], rbsubword(f.rbsub[sk]));
        out.ival("Power Subtract  =", f.powsub[sk], powsubword(f.powsub[sk]));
        out.ival("Polynomial Type =", f.fittype[sk], polytypeword(f.fittype[sk]));
        out.ival("Max N           =", f.maxn[sk], "Radial/x wave number");
        out.ival("Max M           =", f.maxm[sk], "Circumf/y wave number");
        // Inside the loop, so that the settings follow the fit options of each surface; other
        // solution types do not print them.
        if (ctx.runcontrol.soltype == SolType::Eqngen) equationblock(out);
    }
}

void gratingfits(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    const FitOpts& f = ctx.fitopts;
    const SurfTab& s = ctx.surftab;
    const int n = slotcount(ctx);
    for (int k = 1; k <= n; ++k) {
        auto sk = surfecho_at(k);
        // A diffraction order of 0 marks a surface without a grating or phase fit. Negative orders
        // pass this test and are printed.
        if (s.diforder[sk] == 0) continue;
        out.title("GRATING/PHASE FITTING OPTIONS");
        out.ival("Surface SID     =", s.id[sk]);
        // The optic id comes from the surface table, while the polynomial settings below come from
        // the fit options; both are read at the same slot.
        out.ival("Optic ID        =", s.difoptic[sk]);
        out.ival("Polynomial Type =", f.phatype[sk], polytypeword(f.phatype[sk]));
        out.ival("Max N           =", f.phamaxn[sk], "Radial/x wave number");
        out.ival("Max M           =", f.phamaxm[sk], "Circumf/y wave number");
    }
}

}  // namespace marvex::echo
