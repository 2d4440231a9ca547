// The linear optics models from the optics program (see calclom.hpp).
#include "syswfe/calclom.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "run/ifacemsgs.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The all-model position of (slot s, column j, plane p): column-major (nsurf, ncol, planes).
std::size_t calclom_at(const SysWfeState& st, int s, int j, std::int64_t p)
{
    // All three positions count from 1. With allnsurf = 3 and allncol = 10, slot 2, column 4,
    // plane 2 lands at 1 + 3·(3 + 10·1) = 40. The shape comes from the state, so createallmodels
    // must have set it first.
    return static_cast<std::size_t>(s - 1) +
           static_cast<std::size_t>(st.allnsurf) *
               (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(st.allncol) * static_cast<std::size_t>(p - 1));
}

// The columns requested per slot and their totals over the models.
struct LomSlotCounts {
    // Both vectors have nsurf + 1 entries; entry 0 stays unused so that the slot number is the
    // index.
    std::vector<int> nrbslot;  // per slot (index s): rigid-body columns, the power column included
    std::vector<int> ncomp;    // per slot (index s): motion components
    std::int64_t nrb = 0, npoly = 0;  // the sizes of the two sensitivity tables expected
};

// The request to the optics program and the per-slot tables its spans point to. It stays
// where it is filled: the arguments point into it.
struct LomRequest {
    // These run from 0, slot s at s - 1, unlike the run's own tables, which are indexed by the
    // slot number itself.
    std::vector<int> sid, sign, optid, ptyp, nmax, mmax, subtrb, subtpow, ifit;
    std::vector<double> offx, offy, fnorm1;
    std::vector<int> fields, waves;
    std::string version, optfile;
    GetLomArgs a;
};

// Columns requested per slot, and where each goes: the motion components in their own
// planes, the power column in plane 7.
LomSlotCounts calclom_slotcounts(RunContext& ctx, const SysColumns& cols, int nsurf, int nlom, const std::vector<int>& nzp)
{
    SysWfeState& st = ctx.syswfe;
    LomSlotCounts n;
    n.nrbslot.assign(static_cast<std::size_t>(nsurf) + 1, 0);
    n.ncomp.assign(static_cast<std::size_t>(nsurf) + 1, 0);
    std::int64_t sumrb = 0, sumzp = 0;
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int rb = ctx.fitopts.rbsub[ss];
        // Any setting other than these two requests no motion columns. With all six motions and
        // the power column a slot asks for 7 columns, with two motions and no power for 2.
        n.ncomp[ss] = rb == kRbsubDec ? 2 : rb == kRbsubAll ? 6 : 0;
        n.nrbslot[ss] = n.ncomp[ss] + (ctx.fitopts.powsub[ss] > kPowsubNone ? 1 : 0);
        // Kept in the state because calclom_zerorows later uses these counts to decide which slots
        // to touch.
        st.lomnrb[ss] = n.nrbslot[ss];
        st.lomnpol[ss] = nzp[ss];
        sumrb += n.nrbslot[ss];
        sumzp += nzp[ss];
    }
    // Each requested column carries 2·nzpsys values per model: 2 models, 7 columns over the slots
    // and nzpsys = 10 give 2·7·2·10 = 280. The polynomial table has a further factor of 2 because
    // nzp counts terms and each term has two coefficients: 12 terms give 2·12·4·10 = 960.
    // calclom_store walks the tables by ncol and ncoef, so these must be twice nzpsys and twice
    // nzp for the counts to agree.
    n.nrb = static_cast<std::int64_t>(nlom) * sumrb * 2 * cols.nzpsys;
    n.npoly = static_cast<std::int64_t>(nlom) * sumzp * 4 * cols.nzpsys;
    return n;
}

// The request: the run's settings, every slot's surface and fit, the fields and wavelengths.
void calclom_request(RunContext& ctx, const SysColumns& cols, int nsurf, LomRequest& q)
{
    const std::size_t ns = static_cast<std::size_t>(nsurf);
    for (std::vector<int>* v : {&q.sid, &q.sign, &q.optid, &q.ptyp, &q.nmax, &q.mmax, &q.subtrb, &q.subtpow, &q.ifit}) v->resize(ns);
    for (std::vector<double>* v : {&q.offx, &q.offy, &q.fnorm1}) v->resize(ns);
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s), i = ss - 1;
        q.sid[i] = ctx.surftab.id[ss];
        q.sign[i] = ctx.surftab.sign[ss];
        q.optid[i] = ctx.surftab.opticid[ss];
        q.offx[i] = ctx.surftab.offx[ss];
        q.offy[i] = ctx.surftab.offy[ss];
        q.ptyp[i] = ctx.fitopts.fittype[ss];
        q.nmax[i] = ctx.fitopts.maxn[ss];
        q.mmax[i] = ctx.fitopts.maxm[ss];
        q.fnorm1[i] = ctx.fitopts.normrad[ss];
        q.subtrb[i] = ctx.fitopts.rbsub[ss];
        q.subtpow[i] = ctx.fitopts.powsub[ss];
        q.ifit[i] = ctx.surftab.fitflag[ss];
    }
    // The lists are appended to, so the request has to start out empty.
    for (int f = 1; f <= ctx.sysopt.nfld; ++f) q.fields.push_back(ctx.sysopt.fld[static_cast<std::size_t>(f)]);
    for (int w = 1; w <= ctx.sysopt.nwvl; ++w) q.waves.push_back(ctx.sysopt.wvl[static_cast<std::size_t>(w)]);
    // Eight blanks and a terminator, which is what an optics program other than the two below is
    // sent as its version.
    q.version.assign(9, ' ');
    const OptProg prog = ctx.runcontrol.optprog;
    if (prog == OptProg::Codev || prog == OptProg::Zemax)
        q.version.replace(0, 8, std::string(ctx.verlabel[prog == OptProg::Codev ? kParamCovver : kParamZosver]));
    q.version[8] = '\0';
    q.optfile = std::string(rtrim(ctx.filenames.optfile));

    // The pointers and spans are set only now, when every string and vector has its final content.
    // Growing one of them after this point could move its storage and leave the argument pointing
    // at freed memory.
    GetLomArgs& a = q.a;
    a.printlevel = ctx.outopts.diagprt;
    a.optprog = codeof(prog);
    a.version = q.version.c_str();
    a.modelfile = q.optfile.c_str();
    a.wavelength = ctx.solreals.wavelength;
    a.units = codeof(ctx.runcontrol.lenunit);
    a.dispcomp = codeof(ctx.runcontrol.dispcomp);
    a.systype = cols.type;
    a.sysmaxn = cols.nmax;
    a.sysmaxm = cols.mmax;
    a.nsurfp = nsurf;
    a.sid = q.sid;
    a.sign = q.sign;
    a.optid = q.optid;
    a.offx = q.offx;
    a.offy = q.offy;
    a.surftype = q.ptyp;
    a.surfmaxn = q.nmax;
    a.surfmaxm = q.mmax;
    a.fnorm1 = q.fnorm1;
    a.subtrb = q.subtrb;
    a.subtpow = q.subtpow;
    a.ifit = q.ifit;
    a.fields = q.fields;
    a.wavelengths = q.waves;
    a.wfdata = ctx.sysopt.wfdata;
    a.losdel = {ctx.sysopt.objindex, ctx.sysopt.raystep, ctx.sysopt.rayconv, ctx.sysopt.raysurftol};
    a.wfedel = {ctx.sysopt.wfedel[0], ctx.sysopt.wfedel[1], ctx.sysopt.wfedel[2], ctx.sysopt.wfedel[3]};
}

// The request as sent (DIAGPRT 3 and above).
void calclom_listrequest(RunContext& ctx, const LomRequest& q, int nsurf, const std::vector<int>& nzp)
{
    const int rep = ctx.units.report;
    const GetLomArgs& a = q.a;
    // A fixed 0 in the listing, not a value taken from the request.
    ctx.io.writelist(rep, {"optrestyp = ", 0});
    ctx.io.writelist(rep, {"oprog = ", a.optprog});
    ctx.io.writelist(rep, {"optfile = ", q.optfile});
    ctx.io.writelist(rep, {"wvl = ", a.wavelength});
    ctx.io.writelist(rep, {"funit = ", a.units});
    ctx.io.writelist(rep, {"asag = ", a.dispcomp});
    ctx.io.writelist(rep, {"ptypsys = ", a.systype});
    ctx.io.writelist(rep, {"nmaxsys = ", a.sysmaxn});
    ctx.io.writelist(rep, {"mmaxsys = ", a.sysmaxm});
    ctx.io.writelist(rep, {"nsurfp = ", nsurf});
    for (int s = 1; s <= nsurf; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        ctx.io.writelist(rep, {"Surface ", s});
        ctx.io.writelist(rep, {"  sid = ", q.sid[i]});
        ctx.io.writelist(rep, {"  optid = ", q.optid[i]});
        ctx.io.writelist(rep, {"  ptyp = ", q.ptyp[i]});
        ctx.io.writelist(rep, {"  nmax = ", q.nmax[i]});
        ctx.io.writelist(rep, {"  mmax = ", q.mmax[i]});
        ctx.io.writelist(rep, {"  fnorm1 = ", q.fnorm1[i]});
        ctx.io.writelist(rep, {"  subtrb = ", q.subtrb[i]});
        ctx.io.writelist(rep, {"  subtpow = ", q.subtpow[i]});
        ctx.io.writelist(rep, {"  ifit = ", q.ifit[i]});
        // nzp is indexed by slot number, the request's vectors from 0, hence the i + 1.
        ctx.io.writelist(rep, {"  nzp  = ", nzp[i + 1]});
    }
    for (int i = 0; i < 4; ++i)
        ctx.io.writelist(rep, {"losdel(" + std::to_string(i + 1) + ") = ", a.losdel[static_cast<std::size_t>(i)]});
    for (int i = 0; i < 4; ++i)
        ctx.io.writelist(rep, {"wfedel(" + std::to_string(i + 1) + ") = ", a.wfedel[static_cast<std::size_t>(i)]});
}

// The sizes this engine expects against those returned; a mismatch stops the run.
void calclom_checksizes(RunContext& ctx, const SysColumns& cols, int nsurf, int nlom, const std::vector<int>& nzp,
                        const LomSlotCounts& n, const GetLomArgs& a)
{
    const int rep = ctx.units.report;
    // Both sets of sizes are listed before they are compared, so that after a stop the report
    // shows which slot or total differs.
    if (ctx.reportopen()) {
        ctx.io.write(rep, "(5X,'Marvex calculated ',A,I6,' getlom =',I6)", {"nzpsys   =", cols.nzpsys, a.nsyscoef2 / 2});
        for (int s = 1; s <= nsurf; ++s) {
            const auto i = static_cast<std::size_t>(s - 1);
            // The per-slot counts returned may be shorter than the slot list; a slot without an
            // entry is listed as 0. They serve the listing only, and the decision below rests on
            // the totals.
            const int grb = i < a.rbcols.size() ? a.rbcols[i] : 0;
            const int gpol = i < a.polycols2.size() ? a.polycols2[i] / 2 : 0;
            ctx.io.write(rep, "(5X,'RB   calculated surf# =',I4,1X,I6,' getlom =',I6)", {s, n.nrbslot[i + 1], grb});
            ctx.io.write(rep, "(5X,'Poly calculated surf# =',I4,1X,I6,' getlom =',I6)", {s, nzp[i + 1], gpol});
        }
        ctx.io.write(rep, "(5X,'Marvex calculated ',A,I6,' getlom =',I6)", {"nrblom   =", static_cast<long long>(n.nrb), a.nrblom});
        ctx.io.write(rep, "(5X,'Marvex calculated ',A,I6,' getlom =',I6)", {"npolylom =", static_cast<long long>(n.npoly), a.npolylom});
        ctx.io.write(rep, "(5X,'Marvex calculated ',A,I6,' getlom =',I6)", {"nsyslom  =", nlom, a.nsyslom});
    }
    // The announced totals must match exactly, while the arrays themselves need only be long
    // enough. This is the one bounds check ahead of calclom_store, which reads both arrays by a
    // running position without testing it.
    if (a.nrblom != n.nrb || a.npolylom != n.npoly || a.nsyslom != nlom ||
        a.rblom.size() < static_cast<std::size_t>(n.nrb) || a.polylom.size() < static_cast<std::size_t>(n.npoly)) {
        if (ctx.reportopen())
            ctx.io.write(rep, "(/,2X,'***Size of LOM does not match expected size, ','cannot continue')", std::span<const FArg>());
        stoprun(ctx, {"  ***Size of LOM does not match expected size, cannot continue"}, StopTo::Screen);
    }
}

// One returned sensitivity; one that is not finite stops the run.
double calclom_value(RunContext& ctx, const std::vector<double>& src, std::size_t pos, int l, int s, int j)
{
    // The caller answers for pos being inside src; calclom_checksizes has compared the lengths
    // beforehand.
    const double v = src[pos];
    // Stopping here keeps a NaN or infinity out of the sensitivity arrays, and the message still
    // knows the model, slot and row it belongs to.
    if (!std::isfinite(v))
        stoprun(ctx, {" **Error: the optics program returned a sensitivity that is not finite",
                      listdirected({"   model =", l, " surface slot =", s, " row =", j})});
    return v;
}

// Store the values: model, slot, column, then the system rows in pairs.
void calclom_store(RunContext& ctx, const SysColumns& cols, int nsurf, int mxz, int nlom, const std::vector<int>& nzp,
                   const std::vector<int>& ncoef, const LomSlotCounts& cnt, const GetLomArgs& a)
{
    SysWfeState& st = ctx.syswfe;
    const int n = cols.ncol;
    // The returned values are one unbroken sequence, with the row running fastest, then the
    // column, the slot and the model. The loops have to keep exactly this nesting, since pos alone
    // ties a value to its place.
    std::size_t pos = 0;
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            for (int c = 1; c <= cnt.nrbslot[ss]; ++c) {
                // A slot with two motion components and power has three columns: c = 1 and 2 go to
                // planes 1 and 2, c = 3 to plane 7. Planes 3 to 6 are not written and keep the 0
                // from createallmodels.
                const int plane = c <= cnt.ncomp[ss] ? c : 7;
                // Each model owns seven consecutive planes, so plane 7 of model 2 is plane 14 of
                // the whole array.
                for (int j = 1; j <= n; ++j)
                    st.sensrb[calclom_at(st, s, j, 7 * static_cast<std::int64_t>(l - 1) + plane)] = calclom_value(ctx, a.rblom, pos++, l, s, j);
            }
        }
    // The polynomial sensitivities come in an array of their own, so the position starts over.
    pos = 0;
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            // Such a slot has no values in the returned sequence, so pos must stay where it is for
            // the next slot.
            if (nzp[ss] <= 0) continue;
            for (int c = 1; c <= ncoef[ss]; ++c)
                for (int j = 1; j <= n; ++j) {
                    // The value is taken even when its column lies beyond mxz and is not stored.
                    // Skipping the read would shift every later value by one.
                    const double v = calclom_value(ctx, a.polylom, pos++, l, s, j);
                    if (c <= mxz) st.senszn[calclom_at(st, s, j, static_cast<std::int64_t>(l - 1) * mxz + c)] = v;
                }
        }

    // Field and wavelength attributes of each model.
    for (int l = 1; l <= nlom; ++l) {
        const auto i = static_cast<std::size_t>(l - 1);
        // A missing or non-finite attribute becomes 0 and does not stop the run, unlike a
        // sensitivity.
        auto get = [&](const std::vector<double>& v) { return i < v.size() && std::isfinite(v[i]) ? v[i] : 0.0; };
        // The list is not sized here, so it must already hold nlom entries.
        st.lomattr[i] = {get(a.fieldx), get(a.fieldy), get(a.fieldwt), get(a.wavenm), get(a.wavewt)};
    }
}

// The bias row and both tilt rows are left out unless the deck keeps them.
void calclom_zerorows(RunContext& ctx, const SysColumns& cols, int nsurf, int mxz, int nlom)
{
    SysWfeState& st = ctx.syswfe;
    const int n = cols.ncol;
    // Row numbers count from 1, as calclom_at expects. A list left empty means that its rows are
    // kept.
    std::vector<int> bias, tilt;
    if (ctx.paramcopy.wfebias != 1 && n >= 1) bias.push_back(1);
    if (ctx.paramcopy.wfetilt != 1) tilt = tiltrows(cols);
    const bool trace = ctx.outopts.diagprt > 2 && ctx.reportopen();
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            // Offsets in planes, not in values: a model takes 7 planes in sensrb and mxz in
            // senszn. For model 3 and mxz = 20 they are 14 and 40.
            const std::int64_t rboff = 7 * static_cast<std::int64_t>(l - 1), znoff = static_cast<std::int64_t>(l - 1) * mxz;
            for (const auto& [rows, what] : {std::pair{&bias, "bias"}, std::pair{&tilt, "tilt"}}) {
                if (rows->empty()) continue;
                // Slots without rigid-body or power columns received nothing from calclom_store,
                // so there is nothing to clear.
                if (st.lomnrb[ss] > 0) {
                    for (int row : *rows)
                        for (int p = 1; p <= 7; ++p) st.sensrb[calclom_at(st, s, row, rboff + p)] = 0.0;
                    if (trace)
                        ctx.io.write(ctx.units.report, listdirected({std::string("Zero sensrb ") + what + " for syslom=", l,
                                                                     " surface=", s, " offset=", rboff}));
                }
                if (st.lomnpol[ss] > 0) {
                    for (int row : *rows)
                        for (int t = 1; t <= mxz; ++t) st.senszn[calclom_at(st, s, row, znoff + t)] = 0.0;
                    if (trace)
                        ctx.io.write(ctx.units.report, listdirected({std::string("Zero senszn ") + what + " for syslom=", l,
                                                                     " surface=", s, " offset=", znoff}));
                }
            }
        }
}

}  // namespace

// Sets the shape and zeroes both all-model arrays. It has to run before calclom, which neither
// sizes nor clears them: calclom_at takes its strides from the shape stored here, and places that
// calclom_store leaves out count on being 0.
void createallmodels(RunContext& ctx, int nsurf, int ncol, int mxz, int nlom)
{
    SysWfeState& st = ctx.syswfe;
    // Negative sizes are raised to 0 before the unsigned product, where they would turn into huge
    // numbers. For 10 slots, 20 columns, mxz = 30 and 5 models this gives 10·20·37·5 = 37000
    // values, or 296000 bytes.
    const std::uint64_t values = static_cast<std::uint64_t>(std::max(nsurf, 0)) * static_cast<std::uint64_t>(std::max(ncol, 0)) *
                                 (7u + static_cast<std::uint64_t>(std::max(mxz, 0))) * static_cast<std::uint64_t>(std::max(nlom, 0));
    const std::uint64_t bytes = values * sizeof(double);
    if (ctx.outopts.diagprt > 0 && ctx.reportopen())
        ctx.io.writelist(ctx.units.report, {"  LOM sensitivity arrays, bytes =", static_cast<long long>(bytes)});
    // Shared by the two ways of running short: the estimate made beforehand and an allocation that
    // fails.
    auto nomemory = [&]() {
        const std::string lines[] = {" **Error: Not enough memory for the linear optics model sensitivities",
                                     listdirected({"   Bytes needed    =", static_cast<long long>(bytes)}),
                                     listdirected({"   Surfaces =", nsurf, "  System columns =", ncol, "  Models =", nlom})};
        stoprun(ctx, lines);
    };
    const std::uint64_t limit = availablebytes(ctx, bytes);
    // A limit of 0 switches this test off and leaves the allocation itself to decide.
    if (limit > 0 && bytes > limit) nomemory();
    st.allnsurf = nsurf;
    st.allncol = ncol;
    st.allmxz = mxz;
    st.allnlom = nlom;
    // The estimate does not guarantee the allocation, so a failure is caught and reported with the
    // same message.
    try {
        const auto ns = static_cast<std::size_t>(nsurf) * static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nlom);
        // assign overwrites the old content as well, so a second call leaves no values from an
        // earlier set of models.
        st.sensrb.assign(ns * 7, 0.0);
        st.senszn.assign(ns * static_cast<std::size_t>(mxz), 0.0);
    } catch (const std::bad_alloc&) {
        st.sensrb.clear();
        st.senszn.clear();
        nomemory();
    }
}

// The steps depend on their order: the slot counts feed the size check and the zeroing, the size
// check guards the reads in calclom_store, and the zeroing works on stored values. The optics
// program is reached only through call, which receives the request and returns its results in the
// same structure.
void calclom(RunContext& ctx, const SysColumns& cols, int nsurf, int mxz, int nlom, const std::vector<int>& nzp,
             const std::vector<int>& ncoef, GetLomCall call)
{
    const int rep = ctx.units.report;
    if (ctx.reportopen()) ctx.io.writelist(rep, {"  Begin calc LOM from optics code"});
    const LomSlotCounts cnt = calclom_slotcounts(ctx, cols, nsurf, nlom, nzp);

    // Has to live until the end of the function, because the arguments point into it during the
    // call and the returned tables are read from q.a afterwards.
    LomRequest q;
    calclom_request(ctx, cols, nsurf, q);
    ctx.io.writelist(ctx.units.screen, {" Requesting LOM from optical analysis"});
    if (ctx.outopts.diagprt > 2 && ctx.reportopen()) calclom_listrequest(ctx, q, nsurf, nzp);
    const int status = call(ctx.iface.opt, q.a);
    // Comes before the size check so that the optics program's own messages are handled ahead of a
    // stop over sizes.
    ifacemsgs(ctx, status, ctx.units.warn, rep, "OPT");

    calclom_checksizes(ctx, cols, nsurf, nlom, nzp, cnt, q.a);
    calclom_store(ctx, cols, nsurf, mxz, nlom, nzp, ncoef, cnt, q.a);
    // Must come last: calclom_store writes every row, the bias and tilt rows included, and would
    // undo the zeros.
    calclom_zerorows(ctx, cols, nsurf, mxz, nlom);
}

}  // namespace marvex
