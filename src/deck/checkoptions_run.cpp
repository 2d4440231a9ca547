// Option checks on the run-wide options: symmetry, solution type, PARAM working copies,
// binary result files, units and wavelengths, file kinds, state-space lists and the
// field/wavelength pairs of the system wavefront analysis.
#include <string_view>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/checkoptions_steps.hpp"

namespace marvex::optchecks {

namespace {


bool runchk_startswith(std::string_view text, std::string_view head)
{
    return text.substr(0, head.size()) == head;
}

// The binary form a result file name announces: OP2 for ".op2", OP4 for ".op4", text OP4
// for ".op4x" (either case), punch text for none. Every position is searched and the last
// match wins, so ".op4x" gives text OP4 although ".op4" matches at the same place.
ResultForm binaryform(std::string_view name)
{
    ResultForm form = ResultForm::Punch;
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::string_view at = name.substr(i);
        if (runchk_startswith(at, ".op2") || runchk_startswith(at, ".OP2")) form = ResultForm::Op2;
        if (runchk_startswith(at, ".op4") || runchk_startswith(at, ".OP4")) form = ResultForm::Op4;
        if (runchk_startswith(at, ".op4x") || runchk_startswith(at, ".OP4X")) form = ResultForm::Op4Text;
    }
    return form;
}

// True when the name, cut at its first blank, ends in the three letters given in lower or
// upper case.
bool endswith3(std::string_view name, std::string_view lower, std::string_view upper)
{
    std::string_view head = uptoblank(name);
    if (head.size() < 3) return false;
    std::string_view tail = head.substr(head.size() - 3);
    return tail == lower || tail == upper;
}

}  // namespace

void symmetry(RunContext& ctx)
{
    RunControl& rc = ctx.runcontrol;
    if (rc.axisym != 0 || rc.nseg < 1) return;
    if (rc.nseg % 2 != 0) stoprun(ctx, {" **ERROR: number symm sections must be EVEN"});
    if (rc.nseg == 2) {
        if (rc.symmtype == SymmType::SA) rc.symmtype = SymmType::SS;
        if (rc.symmtype == SymmType::AS) rc.symmtype = SymmType::AA;
    }
    if ((rc.symmtype == SymmType::SA || rc.symmtype == SymmType::AS) && (rc.nseg / 2) % 2 != 0)
        stoprun(ctx, {" **ERROR: Symmetry rules violated", " **For SA or AS nseg must 4,8,12,etc"});
}

void solution(RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    // The first line is the message users know; the second names the card they need.
    if (sol == SolType::State && ctx.ssopts.ssgen == 0)
        stoprun(ctx, {" **ERROR: State space requires SSEQN input", "   the card SSGEN YES asks for the state-space equations"});
    if (sol == SolType::Rack) {
        ctx.outopts.rackout1 = RackOut::Segments;
        ctx.outopts.rackout2 = RackOut::Nodes;
    }
}

void paramcopies(RunContext& ctx)
{
    ParamCopy& p = ctx.paramcopy;
    p.syswfe = ctx.sysopt.syswfe;
    p.nclos3d = ctx.iparam[kParamNclos3d];
    if (p.nclos3d == 0) p.nclos3d = 8;
    p.noroc = ctx.iparam[kParamNoroc];
    p.omacwrt = static_cast<Omacwrt>(ctx.iparam[kParamOmacwrt]);
    p.wfebias = ctx.iparam[kParamWfebias];
    p.wfetilt = ctx.iparam[kParamWfetilt];
    p.eqncorr = static_cast<EqnCorr>(ctx.iparam[kParamEqncorr]);
    p.eqnblk.fill(ctx.iparam[kParamEqnblk]);
    p.dr3test = ctx.iparam[kParamDr3test];
    p.omitpth = ctx.iparam[kParamOmitpth];
    p.keepamvx = ctx.iparam[kParamKeepamvx];
    p.xhitout = ctx.iparam[kParamXhitout];
    p.check = ctx.iparam[kParamCheck];
    p.dfreq = ctx.rparam[kParamDfreq];
    p.pretol = ctx.rparam[kParamPretol];
}

void binaryresults(RunContext& ctx)
{
    if (ctx.runcontrol.feaprog != FeaProg::Nastran) return;
    if (ctx.dffile.form != DfForm::None) ctx.dffile.binform = binaryform(ctx.dffile.name);
    if (ctx.affile.given != 0) ctx.affile.binform = binaryform(ctx.affile.name);
    if (ctx.dffile.binform == ResultForm::Op4 || ctx.affile.binform == ResultForm::Op4)
        stoprun(ctx, {"", "  **Old DMAP alter NOT supported", "   use v2018 alter to write double prec"});
}

void runcopies(RunContext& ctx)
{
    ctx.runcopy.diagprt = ctx.outopts.diagprt;
    ctx.runcopy.nslot = ctx.cardcounts.nslot;
}

void units(RunContext& ctx)
{
    const LenUnit fe = ctx.runcontrol.lenunit, opt = ctx.runcontrol.optunit;
    ctx.unitnames[0] = std::string(unitname(fe));
    ctx.unitnames[1] = std::string(unitname(opt));
    ctx.optunitfactor = knownunit(fe) && knownunit(opt) ? unitscale(fe, opt) : 1.0;
    // The optics unit as the Zemax data files number it.
    switch (opt) {
    case LenUnit::In: ctx.optunitcode = 2; break;
    case LenUnit::Cm: ctx.optunitcode = 1; break;
    case LenUnit::M: ctx.optunitcode = 3; break;
    default: ctx.optunitcode = 0; break;
    }

    // The wavelength in micrometres takes the inch as the single-precision 2.54 cm, so
    // that results keep the values of the single-precision unit constants.
    SolReals& w = ctx.solreals;
    w.wavelength_um = w.wavelength * lenunitsize(fe).micrometres;
    w.wavelength_nm = 1000.0 * w.wavelength_um;
    if (ctx.cardcounts.evlwvl == 0) {
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = w.wavelength_nm;
    }
}

void pretolerance(RunContext& ctx)
{
    if (ctx.pretolsw != -1) return;
    // 10 micrometres in FE units, held in single precision.
    const double tol = static_cast<float>(10.0 / lenunitsize(ctx.runcontrol.lenunit).micrometres);
    for (std::size_t s = 1; s <= kMaxSlots; ++s) ctx.surftab.pretol[s] = tol;
}

void cosmosfiles(RunContext& ctx)
{
    if (ctx.runcontrol.feaprog != FeaProg::Cosmos) return;
    if (endswith3(ctx.filenames.modfile, "gfm", "GFM")) ctx.filenames.modgfm = 1;
    if (endswith3(ctx.dffile.name, "out", "OUT")) ctx.dffile.cosout = 1;
    if (endswith3(ctx.affile.name, "out", "OUT")) ctx.affile.cosout = 1;
}

void statespace(RunContext& ctx)
{
    SsOpts& ss = ctx.ssopts;
    // Node lists whose output or input kind is not selected are not used.
    if (ss.nodeout == SsNodeSel::None) ss.nxnode = ss.nxnodeset = 0;
    if (ss.forcein == SsNodeSel::None) ss.nxforce = ss.nxforceset = 0;
    if (ctx.runcontrol.soltype != SolType::Rand) ctx.outopts.outdyn = DynSel::None;
}

void syspairs(RunContext& ctx)
{
    const SysOpt& s = ctx.sysopt;
    ctx.syspairs.clear();
    if (s.nfld <= 0 || s.nwvl <= 0) return;
    ctx.syspairs.reserve(static_cast<std::size_t>(s.nfld) * static_cast<std::size_t>(s.nwvl));
    for (int f = 1; f <= s.nfld; ++f) {
        for (int w = 1; w <= s.nwvl; ++w)
            ctx.syspairs.push_back({s.fld[static_cast<std::size_t>(f)], s.wvl[static_cast<std::size_t>(w)]});
    }
}

}  // namespace marvex::optchecks
