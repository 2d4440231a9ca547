// Fit report of a slot.
#include "poly/polywrite.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "poly/fitlistings.hpp"
#include "poly/polyname.hpp"
#include "poly/polyreport.hpp"

namespace marvex {

namespace {

// Writes the fit report of one slot, one framed block per case. polywrite first stores the family
// name in the result and writes a table tag, then for each case prints the banner, the heading
// from writerheader, the identification lines and the table made by polyreport. The notes that
// follow depend on what was fitted: optical-path solutions print their own notes and leave the
// block early, system responses stop after the normalisation notes, and the rest go on to
// displacement, subtraction and rigid-body lines. The cases share no state except the slot data
// and the result passed in.
const std::string kDashRule = "  " + std::string(78, '-');

// A polarisation whose Ex^2 + Ey^2 is not above this is no polarisation (as in the
// stress-optic integration).
constexpr double kPolywriteEvecTol = 1e-6;

// The electric-field vector of the light entering the lens whose entrance surface is the
// fitted slot: the lens's own (EVECL), else the default (EVECD), normalised as the
// stress-optic integration uses it; 0, 0 when the slot is no lens entrance or neither is set.
std::array<double, 2> polywrite_evector(const RunContext& ctx, int slot)
{
    // Lens numbers are 1-based and the loop includes nlens, so the count is capped at kMaxLens
    // before it is used as an index.
    const int nlens = std::min(ctx.cardcounts.lens, static_cast<int>(kMaxLens));
    for (int l = 1; l <= nlens; ++l) {
        const auto sl = static_cast<std::size_t>(l);
        if (ctx.lenstab.sid1[sl] != slot) continue;
        // The lens's own vector is tried before the default, and the first one long enough is
        // scaled to length 1: (3, 4) has s = 25 and returns (0.6, 0.8). The threshold also keeps
        // the division away from zero.
        for (const Vec<2>& e : {ctx.lenstab.evec[sl], ctx.opdopt.evecdef}) {
            const double s = e[0] * e[0] + e[1] * e[1];
            if (s > kPolywriteEvecTol) return {e[0] / std::sqrt(s), e[1] / std::sqrt(s)};
        }
        // The first lens that matches the slot decides; later lenses with the same entrance
        // surface are not looked at.
        return {0.0, 0.0};
    }
    return {0.0, 0.0};
}
const std::string kEqualRule = "  " + std::string(78, '=');

// Returns the heading for a stage and solution type, and through note an optional line about
// units. An empty heading means the combination has none, and polywrite then prints neither the
// heading nor the note. The note is set to "" at the start, so the caller can test its first
// character on every path.
const char* writerheader(int mode, SolType soltype, const char** note)
{
    *note = "";
    bool plain = surfacesol(soltype);
    switch (mode) {
    case kFitStageInput:
        if (plain) return "INPUT SURFACE: Best-Fit ";
        if (soltype == SolType::Dndt) return "dn/dT OPD: Best-Fit ";
        if (soltype == SolType::Dnds) return "dn/ds OPD: Best-Fit ";
        if (soltype == SolType::Bire) {
            *note = "BIR units are waves/thickness in FE units";
            return "BIR Birefringence: Best-Fit ";
        }
        if (soltype == SolType::Dnde) return "dn/de OPD: Best-Fit ";
        if (soltype == SolType::Aero) return "dn/dD OPD: Best-Fit ";
        return "";
    case kFitStageCorrected:
        if (plain) return "ACTUATOR CORRECTED SURFACE: Best-Fit ";
        // For birefringence the corrected stage carries the crystal axis orientation instead of an
        // actuated surface, which is why this is the one optical-path type with a heading here.
        if (soltype == SolType::Bire) {
            *note = "CAO units are degrees, NOT waves";
            return "CAO Crystal Axis Orientation: Best-Fit ";
        }
        return "";
    case kFitStageSystem: return plain ? "INPUT SYSTEM RESPONSE: Best-Fit " : "";
    case kFitStageSystemCorrected: return plain ? "ACTUATOR CORRECTED SYSTEM RESPONSE: Best-Fit " : "";
    default: return "";
    }
}

// Prints how the polynomials of family t are scaled. The meaning of r2 depends on the family: it
// is a second length for the elliptic and rectangular families, a ratio for the annular ones and
// an angle in degrees for GRLEG, while the other families print rn alone. A code outside the cases
// prints nothing, not even the blank line.
void normalisation(ChannelTable& io, int unit, int t, double rn, double r2)
{
    auto line = [&](const char* f, std::initializer_list<FArg> a) { io.write(unit, f, a); };
    auto blank = [&] { io.write(unit, ""); };
    switch (t) {
    case polytype::ZRN: case polytype::ZFR: case polytype::ZFE: case polytype::ASPH: case polytype::ASPHE:
    case polytype::QCON: case polytype::QBFS: case polytype::XY: case polytype::AXY: case polytype::XAY:
    case polytype::AXAY:
        blank();
        line("(5X,'RNORM: Normalizing Radius (FE units) =',1P,E12.4)", {rn});
        line("(5X,'Polynomials normalized to unit magnitude',' at RNORM = Born&Wolf/CodeV')", {});
        break;
    case polytype::ZRN1: case polytype::ZFR1: case polytype::ZFE1: case polytype::ASPH1: case polytype::ASPHE1:
    case polytype::QCON1: case polytype::QBFS1: case polytype::XY1:
        blank();
        line("(5X,'RNORM: Normalizing Radius (FE units) =',1P,E12.4)", {rn});
        line("(5X,'Polynomials normalized to unit RMS = Noll/Zemax')", {});
        break;
    case polytype::EZRN:
        blank();
        line("(5X,'Elliptic Normalization(FE units) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit magnitude')", {});
        break;
    case polytype::EZRN1:
        blank();
        line("(5X,'Elliptic Normalization(FE units) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit RMS')", {});
        break;
    case polytype::AZRN: case polytype::AZRN1:
        blank();
        line("(5X,'Rmax: Normalizing Radius (FE units) =',1P,E12.4)", {rn});
        // r2 is printed as it comes, already the ratio Rmin/Rmax: an inner radius of 20 with an rn
        // of 100 is expected here as 0.2.
        line("(5X,'Eps:  Rmin/Rmax                     =',1P,E12.4)", {r2});
        line(t == polytype::AZRN ? "(5X,'Polynomials normalized for unit mag at Rmax')" : "(5X,'Polynomials normalized for RMS=1')", {});
        break;
    case polytype::LEG: case polytype::CHBY:
        blank();
        line("(5X,'XNORM,YNORM: Normalization(FE units) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit magnitude',' at XNORM,YNORM')", {});
        break;
    case polytype::LEG1:
        blank();
        line("(5X,'XNORM,YNORM: Normalization(FE units) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit RMS')", {});
        break;
    case polytype::CHBY1:
        blank();
        line("(5X,'XNORM,YNORM: Normalization(FE units) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized by area=XNORM*YNORM')", {});
        break;
    case polytype::FLG: case polytype::FLG1:
        blank();
        line("(5X,'ZNORM: Normalizing Length (FE units) =',1P,E12.4)", {rn});
        line(t == polytype::FLG ? "(5X,'Polynomials normalized to have unit magnitude',' at ZNORM')"
                      : "(5X,'Polynomials normalized to have unit RMS')",
             {});
        break;
    case polytype::GRLEG:
        blank();
        line("(5X,'ZNORM,TNORM: Normalization(FE units,deg) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit magnitude',' at ZNORM,TNORM')", {});
        break;
    case polytype::GRLEG1:
        blank();
        line("(5X,'ZNORM,TNORM: Normalization(FE units.deg) =',2(1P,E12.4))", {rn, r2});
        line("(5X,'Polynomials normalized to have unit RMS')", {});
        break;
    default:
        break;
    }
}

}  // namespace

void polywrite(RunContext& ctx, int unit, int mode, const PolyWriteSlot& ws, const FitRunInfo& run,
               const FitSlotInfo& si, FitSlotResult& res, const std::vector<double>* termrms)
{
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin Polynomial Write "});
    // The name goes into res, not into a local, because writecoef prints res.name7 in its surface
    // line. An unknown code leaves whatever name the result already had.
    polyname7(ws.type, res.name7);
    static const char* const tags[] = {"TABLE-INPUT-F  ", "TABLE-CORR-F   ", "TABLE-SYSINP-F ", "TABLE-SYSCORR-F"};
    ctx.io.write(unit, "");
    // Stages count from 1 and tags from 0, so mode 2 picks "TABLE-CORR-F". A mode outside the four
    // stages falls back to the first tag instead of indexing past the array.
    ctx.io.write(unit, "('**',A15)", {tags[mode >= kFitStageInput && mode <= kFitStageSystemCorrected ? mode - 1 : 0]});
    const SolType soltype = run.soltype;
    for (int c = 0; c < res.ncases; ++c) {
        // run.cases is indexed by the result's case number without a check, so it must hold at
        // least res.ncases entries in the same order.
        const FitCaseInfo& ci = run.cases[static_cast<std::size_t>(c)];
        ctx.io.write(unit, "");
        ctx.io.write(unit, kEqualRule);
        ctx.io.write(unit, "(2X,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {run.maker, run.product, run.version, run.date, run.time});
        ctx.io.write(unit, kDashRule);
        for (const std::string& title : ci.titles) ctx.io.write(unit, "(2X,A60)", {title});
        ctx.io.write(unit, kDashRule);
        if (ws.datakind == FitData::Surface) {
            const char* note = "";
            const char* text = writerheader(mode, soltype, &note);
            // A combination without a heading skips the family line, but the rest of the block is
            // still written.
            if (*text) {
                ctx.io.write(unit, "(2X,A,A7,' Polynomial Coefficients')", {text, res.name7});
                if (*note) ctx.io.write(unit, "(2X,A)", {note});
            }
        } else if (ws.datakind == FitData::Diffractive) {
            ctx.io.write(unit, "(2X,A,A7,' Polynomial Coefficients')", {"Diffractive Delta-OPD: Best-Fit ", res.name7});
        }
        // In a diffractive fit ws.slot is the slot that was fitted, while the report names the
        // surface that carries the grating. Number, surface id, optic id and label therefore all
        // switch together; mixing the two sources would describe two different surfaces.
        int slot = ws.datakind == FitData::Diffractive ? ws.gratslot : ws.slot;
        int sid = ws.datakind == FitData::Diffractive ? ws.gratsid : ws.sid;
        int optid = ws.datakind == FitData::Diffractive ? ws.gratoptid : si.optid;
        const std::string& lbl = ws.datakind == FitData::Diffractive ? ws.gratoptlabel : si.optlabel;
        const std::string_view src = srclongname(ci.source);
        ctx.io.write(unit, "");
        // A linear combination has no single case value or input scale, so both fields are
        // replaced by text. This applies to surface data alone; diffractive data always prints
        // value and scale.
        bool lin = ws.datakind == FitData::Surface && run.lincomb == 1;
        if (lin)
            ctx.io.write(unit, "(T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,'See Linear Combination')", {c + 1, src, ci.id});
        else if (ws.datakind == FitData::Surface && run.casekind == CaseKind::Eigen)
            ctx.io.write(unit, "(T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,'Mode Number= ',I10)", {c + 1, src, ci.id, ci.mode});
        else
            ctx.io.write(unit, "(T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,A12,1P,E11.4)",
                         {c + 1, src, ci.id, run.valuelabel, ci.value});
        if (lin)
            ctx.io.write(unit, "(T5,'Surface# =',I4,T24,'Surface SID = ',I8,T52,'Table above for input')", {slot, sid});
        else
            ctx.io.write(unit, "(T5,'Surface# =',I4,T24,'Surface SID = ',I8,T52,'ScaleInp   =',1P,E11.4)",
                         {slot, sid, ci.scaleinp});
        ctx.io.write(unit, "(T5,'Optic-Id =',I4,T24,'Opt Lbl = ',A16,T52,'Wavelength =',1P,E11.4,A2)",
                     {optid, lbl, ws.wvl, run.unitlabel});
        std::array<double, 6> stats{};
        // Gathers the case's six statistics in the order polyreport expects: RMS and P-V of the
        // input, of the input less rigid body, and of the actuated surface.
        for (int p = 0; p < 6; ++p) stats[static_cast<std::size_t>(p)] = res.stat(p, c);
        // termrms may be null; polyreport reads it just for Zernike rows of the system stages. The
        // returned percentage is not needed here.
        polyreport(ctx.io, unit, mode, c, ws.type, res.terms, res.nzc, res.magphase, res.termstats, stats, run.sysswitch,
                   termrms);

        if (opticalpathsol(soltype)) {
            ctx.io.write(unit, "");
            ctx.io.write(unit, "(5X,'RNORM: Normalizing Radius (FE units) =',1P,E12.4)", {ws.rn});
            ctx.io.write(unit, "(5X,'Polynomials normalized to unit magnitude',' at RNORM = Born&Wolf/CodeV')", std::span<const FArg>());
            const char* fit = "";
            switch (soltype) {
            case SolType::Dndt: fit = "Fit: dn/dT OPD vs "; break;
            case SolType::Dnds: fit = "Fit: dn/ds OPD vs "; break;
            // Follows the same split as the heading: the corrected stage of a birefringence run is
            // the axis orientation.
            case SolType::Bire: fit = mode == kFitStageCorrected ? "Fit: CAO vs " : "Fit: BIR vs "; break;
            case SolType::Dnde: fit = "Fit: dn/de OPD vs "; break;
            case SolType::Aero: fit = "Fit: dn/dD OPD vs "; break;
            default: break;
            }
            ctx.io.write(unit, "(5X,A,'Radial position (r)')", {fit});
            if (soltype == SolType::Dnds) {
                const std::array<double, 2> e = polywrite_evector(ctx, ws.slot);
                // The vector has length 1 or is exactly (0, 0), so this test simply drops the line
                // when no polarisation was found.
                if (e[0] * e[0] + e[1] * e[1] > kPolywriteEvecTol)
                    ctx.io.write(unit, "(5X,'Input E vector=',2F10.5)", {e[0], e[1]});
            }
            // Ends the block for optical-path solutions; the notes below speak of displacements
            // and rigid-body motion, and the normalisation was already printed above.
            continue;
        }
        normalisation(ctx.io, unit, ws.type, ws.rn, ws.r2);
        // System responses stop here, since the remaining notes describe the displacement of one
        // surface.
        if (mode == kFitStageSystem || mode == kFitStageSystemCorrected) continue;
        if (ws.datakind == FitData::Surface) {
            // Grazing surfaces are described by axial position and radial displacement, the others
            // by radial position and axial displacement. With the normal component selected, the
            // displacement text is the same for both.
            bool graz = isgrazing(si.surgeom);
            if (!graz)
                ctx.io.write(unit, "(5X,A,'Radial position (r)')",
                             {run.dispcomp == DispComp::Norm ? "Fit: Surface Normal Displacement (dn) vs " : "Fit: Axial Displacement (dz) vs "});
            else
                ctx.io.write(unit, "(5X,A,'Axial position (z)')",
                             {run.dispcomp == DispComp::Norm ? "Fit: Surface Normal Displacement (dn) vs " : "Fit: Radial Displacement (dr) vs "});
            // A code outside the three known ones gives an empty text, and then no line is
            // printed. The power text below works the same way.
            const char* rbtext = si.rbsub == kRbsubNone ? "Displ: NO R-B " : si.rbsub == kRbsubDec ? "Displ: Decenters " : si.rbsub == kRbsubAll ? "Displ: ALL R-B " : "";
            if (*rbtext) ctx.io.write(unit, "(5X,A,'subtracted prior to Polynomial fit')", {rbtext});
            const char* pw = si.powsub == kPowsubSag ? "Displ: Power(sag) " : si.powsub == kPowsubNorm ? "Displ: Power(norm) "
                           : si.powsub == kPowsubRoc1d ? "Displ: dRoC(1D) " : si.powsub == kPowsubRoc3d ? "Displ: dRoC(3D) " : "";
            if (*pw) ctx.io.write(unit, "(5X,A,'subtracted prior to Polynomial fit')", {pw});
            if (si.fitframe > 0) ctx.io.write(unit, "(5X,'Polynomials calculated relative to ','Offset coordinate system')", std::span<const FArg>());
            std::array<double, 6> rb{};
            // rb and roc may be shorter than the case list; a case beyond their end prints zeros
            // instead of reading past them.
            if (static_cast<std::size_t>(c) < si.rb.size()) rb = si.rb[static_cast<std::size_t>(c)];
            std::array<double, 3> roc{};
            if (static_cast<std::size_t>(c) < si.roc.size()) roc = si.roc[static_cast<std::size_t>(c)];
            ctx.io.write(unit, "");
            // Slots above nsurfslots are segments. Their motion is printed relative to the parent
            // surface, and the radius-of-curvature line is left out.
            if (ws.slot > run.nsurfslots) {
                ctx.io.write(unit, "(5X,'Segmt Rel  Tx,Ty,Tz (FE units=',A2,')',3(1P,E12.4))", {run.unitlabel, rb[0], rb[1], rb[2]});
                ctx.io.write(unit, "(5X,'Segmt Rel  Rx,Ry,Rz (Radians) ',3X,3(1P,E12.4))", {rb[3], rb[4], rb[5]});
                ctx.io.write(unit, "(5X,'Segmt Rel= SegmtRB - ParentRB ')", std::span<const FArg>());
            } else {
                ctx.io.write(unit, "(5X,'Rigid Body Tx,Ty,Tz (FE units=',A2,')',3(1P,E12.4))", {run.unitlabel, rb[0], rb[1], rb[2]});
                ctx.io.write(unit, "(5X,'Rigid Body Rx,Ry,Rz (Radians) ',3X,3(1P,E12.4))", {rb[3], rb[4], rb[5]});
                // The meaning of roc depends on the subtraction: with a power subtraction it holds
                // power and bias change, otherwise its first value is the change in radius and the
                // second is not printed.
                if (si.powsub == kPowsubSag || si.powsub == kPowsubNorm)
                    ctx.io.write(unit, "(5X,'Orig-RoC,Power,dBias(FE units=',A2,')',3(1P,E12.4))",
                                 {run.unitlabel, si.roc0, roc[0], roc[1]});
                else
                    ctx.io.write(unit, "(5X,'Orig-RoC,dRoC       (FE units=',A2,')',2(1P,E12.4))", {run.unitlabel, si.roc0, roc[0]});
            }
            if (si.rbframe == 1) ctx.io.write(unit, "(5X,'Rigid Body calculated relative to ','Offset coordinate system')", std::span<const FArg>());
        }
        ctx.io.write(unit, "");
        ctx.io.write(unit, "(5X,'RMS and Peak-to-Valley (P-V) are calculated on the',' residual surface')", std::span<const FArg>());
        ctx.io.write(unit, "(5X,'after each polynomial term subtracted ','in the order listed above.')", std::span<const FArg>());
        // A flat surface has no finite original radius to take a difference from, so the reader is
        // told that dRoC is the new radius itself.
        if (si.surgeom == polytype::FLAT) ctx.io.write(unit, "(5X,'dRoC = New RoC for initially flat surfaces')", std::span<const FArg>());
        ctx.io.write(unit, "(5X,'Above fit for deformed SURFACE, for reflected',' WAVEFRONT multiply by 2')", std::span<const FArg>());
        if (ws.datakind == FitData::Diffractive) ctx.io.write(unit, "(5X,'Fit: Diffractive Delta-OPD vs ','Radial position (r)')", std::span<const FArg>());
    }
}

}  // namespace marvex
