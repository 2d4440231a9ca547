// Zemax polynomial writer: guards, the XY tilt prescription turned into Zernike tilt,
// the capability checks with their warning blocks, and the coefficient scale.
#include "optics/zmxpol.hpp"

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "records/cordtab.hpp"
#include "optics/surpolyconv.hpp"
#include "optics/zmxcaps.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxmultizone.hpp"
#include "optics/zmxsurf.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"

namespace marvex {

namespace {

// An XY prescription that holds only the x and y tilt terms becomes the same tilt in the
// Zernike family the surface is fitted with, once per run, so that the prescription and
// the fit can be written as one Zernike surface.
void zmxpol_xytilt(RunContext& ctx, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    SurfTab& st = ctx.surftab;
    const int fit = ctx.fitopts.fittype[ss];
    if (st.xytiltzrn[ss] == 1 || st.geomtype[ss] != polytype::XY) return;
    if (fit != polytype::ZRN && fit != polytype::ZRN1 && fit != polytype::ZFR) return;
    if (st.npolycoef[ss] >= 4 || st.normlen[ss] == 0.0) return;
    auto& c = st.polycoef[ss];
    const int p00 = polypos(polytype::XY, 0, 0), px = polypos(polytype::XY, 1, 0), py = polypos(polytype::XY, 0, 1);
    if (std::fabs(c[static_cast<std::size_t>(p00)]) > 1e-20) return;
    // The tilt's radius: the prescription's second radius, else the fit's radius.
    const double r1 = st.normlen2[ss] != 0.0 ? st.normlen2[ss] : ctx.fitopts.normrad[ss];
    const double r2 = st.normlen[ss];
    double x = c[static_cast<std::size_t>(px)] * r1 / r2, y = c[static_cast<std::size_t>(py)] * r1 / r2;
    if (fit == polytype::ZRN1) x /= 2.0, y /= 2.0;
    c[static_cast<std::size_t>(p00)] = c[static_cast<std::size_t>(px)] = c[static_cast<std::size_t>(py)] = 0.0;
    st.geomtype[ss] = fit;
    const int pos = polypos(fit, 1, 1);
    c[static_cast<std::size_t>(pos)] = x;
    c[static_cast<std::size_t>(pos + 1)] = y;
    st.npolycoef[ss] = pos + 1;
    st.normlen[ss] = r1;
    st.xytiltzrn[ss] = 1;
}

// The refusal block: to the warnings file (case 1, or every case where the row says so)
// naming the SID, and to the macro for every case naming the Zemax surface number.
void zmxpol_refusal(RunContext& ctx, const ZmxCapRow& row, int lc, int sid, int number)
{
    const bool towarn = lc == 1 || row.everycase;
    auto block = [&](bool macro) {
        std::vector<std::string> lines{" ", row.first};
        for (const std::string& l : row.follow) {
            if (l == "#")
                lines.push_back(macro ? zmxtextint("   NO polynomials written for optic#=", number)
                                      : zmxtextint("   NO polynomials written for SID=", sid));
            else if (l == "@")
                lines.push_back(zmxtextint("   Polynomials written for SID=", sid));
            else
                lines.push_back(l);
        }
        return lines;
    };
    if (towarn)
        for (const std::string& l : block(false)) writewarn(ctx, l);
    if (row.stops)
        for (const std::string& l : block(true)) ctx.io.write(zmxunit(ctx), l);
}

// Off-axis offsets of the fit frame from the vertex, in the vertex frame: the fit
// frame's origin where the table has it, else the SUROFF offsets.
void zmxpol_offsets(RunContext& ctx, int slot, double& x, double& y)
{
    const auto ss = static_cast<std::size_t>(slot);
    const SurfTab& st = ctx.surftab;
    x = st.offx[ss], y = st.offy[ss];
    const int fcid = st.fcid[ss], vcid = st.vcid[ss];
    if (fcid == vcid || findcord(ctx.cordtab, fcid) < 0 || findcord(ctx.cordtab, vcid) < 0) return;
    const CordEntry& f = ctx.cordtab.entries[static_cast<std::size_t>(findcord(ctx.cordtab, fcid))];
    Vec3 out{}, nat{};
    transpt(ctx, vcid, 0, {f.origin[0], f.origin[1], f.origin[2]}, out, nat);
    x = out[0], y = out[1];
}

}  // namespace

const char* zmxtypename(int fit, int shape, bool phaseform)
{
    using namespace polytype;
    if (phaseform) {
        switch (fit) {
        case ZRN:
        case ZRN1: return "SZERNPHA";
        case ZFR: return "FZERNPHA";
        case ASPHE: return "BINARY_2";
        case XY: return "BINARY_1";
        default: return "";
        }
    }
    switch (fit) {
    case ZRN:
    case ZRN1: return shape == YTOROID ? "" : "SZERNSAG";
    case ZFR: return "FZERNSAG";
    case ASPH:
    case ASPHE: return "XOSPHERE";
    case XY: return "XPOLYNOM";
    case CHBY:
    case CHBY1: return "CHEBYSHV";
    default: return "";
    }
}

void zmxpol(RunContext& ctx, SurpolyCache& cache, const ZmxPolCall& call)
{
    const int s = call.slot, fi = call.fititem;
    if (s < 1 || s > static_cast<int>(kMaxSlots) || fi < 1 || fi > static_cast<int>(kMaxSlots)) return;
    const auto ss = static_cast<std::size_t>(s), fs = static_cast<std::size_t>(fi);

    // 1. Guards.
    if (ctx.paramcopy.omacwrt == Omacwrt::SubOnly) return;
    if (ctx.surftab.mzgroup[ss] < 0) return;  // a zone: its group's master writes it
    const int fit = call.terms != nullptr ? ctx.fitopts.fittype[fs] : 0;
    if (fit == polytype::NONE) return;
    if (ctx.model.nodcnt.perslot[ss] < 2) return;

    const bool phasemode = call.mode == ZmxPolMode::Phase;
    const bool opd = opticalpathsol(ctx.runcontrol.soltype);
    const bool phaseform = phasemode || opd;
    const int radcor = ctx.runcontrol.radcor;

    // 2. An XY tilt prescription under a Zernike fit.
    if (!opd) zmxpol_xytilt(ctx, s);

    const SurfTab& st = ctx.surftab;
    const int shape = st.geomtype[ss], sid = st.id[ss];
    int number = st.opticid[ss];
    if (phasemode && st.difoptic[ss] != 0) number = st.difoptic[ss];

    // 3-4. What Zemax can carry.
    ZmxCapInput in;
    in.fit = fit, in.shape = shape, in.n = ctx.fitopts.maxn[fs], in.m = ctx.fitopts.maxm[fs];
    in.offaxis = isoffaxis(st.fcidmode[ss]);
    in.dispcomp = ctx.runcontrol.dispcomp;
    in.conic = st.conic[ss];
    in.aspmaxn = st.aspmaxn[ss];
    in.phaseform = opd, in.phasemode = phasemode, in.radcor = radcor;
    const ZmxCapRow row = zmxcapability(in);
    if (row.row != 0) {
        zmxpol_refusal(ctx, row, call.lc, sid, number);
        if (row.stops) return;
    }
    const bool checked = !phasemode && !totalposradcor(radcor);

    // 5. Notes on Zernike prescriptions renormalised to the fit.
    if (call.lc == 1) {
        const char* fam = (shape == polytype::ZRN || shape == polytype::ZRN1) && (fit == polytype::ZRN || fit == polytype::ZRN1)   ? "ZRN"
                          : (shape == polytype::ZFR || shape == polytype::ZFR1) && (fit == polytype::ZFR || fit == polytype::ZFR1) ? "ZFR"
                                                                                       : nullptr;
        if (fam != nullptr) {
            std::string head = " **Warning: ";
            head.append(fam).append(" SURPOLY renormalized");
            writewarn(ctx, {" ", head, "   Normalized to Fnorm and combined with ZRN", "   when written to ZPL file"});
        }
    }

    // Surface 0 is Zemax's object surface: a surface numbered below 1 is not addressed.
    const bool pntr = zmxpntr(ctx, call.kind);
    if (!pntr && number < 1) {
        if (call.lc == 1)
            writewarn(ctx, {" ", " **Warning: Zemax - optic number below 1",
                            zmxtextint("   NO polynomials written for SID=", sid)});
        return;
    }

    // 7. Coefficient scale: optics lengths, except path differences and phase in waves.
    const SolType sol = ctx.runcontrol.soltype;
    const bool waves = phasemode || sol == SolType::Dndt || sol == SolType::Dnds || sol == SolType::Dnde ||
                       sol == SolType::Aero;
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;

    ZmxSurfJob job;
    job.call = &call;
    job.fit = fit, job.shape = shape;
    job.phaseform = phaseform;
    job.offaxis = checked && !opd && in.offaxis;  // 6. marked when row 1 passed
    job.s = waves ? 1.0 : ctx.optunitfactor * lambda;
    job.number = number;
    job.pntr = pntr;
    if (job.offaxis) zmxpol_offsets(ctx, s, job.offx, job.offy);
    if (!phaseform && st.mzgroup[ss] > 0 && isasphere(fit))
        zmxmultizone(ctx, job);
    else
        zmxsurface(ctx, cache, job);
}

}  // namespace marvex
