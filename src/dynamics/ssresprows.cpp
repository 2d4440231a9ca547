// The output rows of the state-space model (see ssresprows.hpp).
#include "dynamics/ssresprows.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "common/channels.hpp"
#include "common/codes.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "los/loscoeftab.hpp"
#include "records/comptab.hpp"
#include "records/polytype.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "syswfe/lomio.hpp"

namespace marvex {

namespace {

// The line-of-sight positions of the six rows: LITX, LITY, LIRX, LIRY, LORX, LORY.
constexpr int kSsLosPositions[6] = {1, 2, 4, 5, 7, 8};

// Records 1 and 2 of the next LOM group (id and the four sizes) without moving past them.
struct SsLomHead {
    // The first record supplies id and the second supplies the other four, in the order they stand
    // here. rows is the number of coefficient rows, and `ssresprows_firstlom` stores width as the
    // record's mxz.
    int id = 0, rows = 0, width = 0, type = 0, nterms = 0;
};

// Reads two records, then returns to the offset noted on entry, so a later `lomio` call still
// meets the group at its first record. A closed channel, a failed read or a record shorter than
// the 4 or 16 bytes needed stops the run.
SsLomHead ssresprows_peekhead(RunContext& ctx, int unit)
{
    SsLomHead h;
    const std::int64_t at = ctx.io.recordoffset(unit);
    std::vector<unsigned char> rec;
    std::int32_t v[4] = {0, 0, 0, 0};
    if (!ctx.io.isopen(unit) || ctx.io.readrecord(unit, rec) != RecRead::Ok || rec.size() < 4)
        stoprun(ctx, {" **Error: the LOM scratch records of the system analysis cannot be read",
                      listdirected({"   channel", unit})});
    std::memcpy(v, rec.data(), 4);
    h.id = v[0];
    if (ctx.io.readrecord(unit, rec) != RecRead::Ok || rec.size() < 16)
        stoprun(ctx, {" **Error: the LOM scratch records of the system analysis cannot be read",
                      listdirected({"   channel", unit})});
    // This copy overwrites v[0], so the id has to be saved in h before it. The bytes are taken as
    // 32-bit integers in the machine's own byte order.
    std::memcpy(v, rec.data(), 16);
    h.rows = v[0];
    h.width = v[1];
    h.type = v[2];
    h.nterms = v[3];
    // Without this step the reader would start at the third record of the group and take the wrong
    // data for its header.
    ctx.io.seekrecord(unit, at);
    return h;
}

int ssresprows_term(const LomRecord& r, int j, int col)
{
    return r.terms[static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(r.s) * static_cast<std::size_t>(col - 1)];
}

// The A and B rows a term adds: 0, 1 or 2.
int ssresprows_termrows(int inuse, int a, int b) { return inuse > 0 ? (a > 0 ? 1 : 0) + (b > 0 ? 1 : 0) : 0; }

// The cursor that all row blocks share. Each block appends at the current end, so the order in
// which blocks run decides the row numbers. It holds references only, so the context and the
// matrix must outlive it.
struct SsRowWriter {
    RunContext& ctx;
    SsRespMat& mat;
    bool table;  // order table lines are written
    int r = 0;   // rows filled so far

    // Hands out the next row, ndt values that are still zero. The matrix was sized by
    // `ssresprows_counts` beforehand, so every branch that calls this needs a matching branch in
    // the counting.
    double* add()
    {
        ++r;
        return mat.row(r);
    }
    // With the table switched off the text is dropped, while the rows are still filled in the same
    // way.
    void line(int start, int end, const std::string& text)
    {
        if (table) ctx.io.write(ctx.units.report, "(4X,2I5,2X,A)", {start, end, text});
    }
};

// Terms of one polynomial: per term in use its A row and B row, and one order line per term
// whose M is not negative. coef(row) gives coefficient row 2t-1 or 2t of every mode.
template <class TermAt, class Fill>
void ssresprows_terms(SsRowWriter& w, int nterms, const TermAt& termat, const Fill& fill, const std::string& head)
{
    // The six values of a term are, in order, its number, N, M, the in-use flag, the A flag and
    // the B flag. Coefficient rows follow the term number and not the rows written so far: term 3
    // reads rows 5 and 6 even if terms 1 and 2 gave none.
    for (int t = 1; t <= nterms; ++t) {
        const std::array<int, 6> row = termat(t);
        const int before = w.r;
        if (row[3] > 0) {
            if (row[4] > 0) fill(2 * t - 1, w.add());
            if (row[5] > 0) fill(2 * t, w.add());
        }
        const int start = row[3] > 0 && row[4] > 0 ? before + 1 : before;
        // A negative M drops only the table line. Rows the term has added above remain in the
        // matrix and are part of the count.
        if (row[2] < 0) continue;
        w.line(start, w.r, head + (row[2] == 0 ? "A   for N,M =" : "A,B for N,M =") + fmt("(2I3)", {row[1], row[2]}));
    }
}

// A slot outside the table or without a fit has 0 terms. Otherwise the smaller of nzc and the
// table length is taken, which keeps `ssresprows_slotrow` inside the table for every t up to this
// result.
int ssresprows_slotterms(const SsModeData& md, int s)
{
    if (s < 1 || static_cast<std::size_t>(s) > md.fits.size()) return 0;
    const FitSlotResult& f = md.fits[static_cast<std::size_t>(s - 1)];
    return f.fitted ? std::min(f.terms.nzc, static_cast<int>(f.terms.rows.size())) : 0;
}

// Returns the same six-value layout that the system polynomial takes from columns 1 to 6 of its
// term table, so `ssresprows_terms` serves both. s and t must already lie within the range given
// by `ssresprows_slotterms`.
std::array<int, 6> ssresprows_slotrow(const SsModeData& md, int s, int t)
{
    const TermRow& tr = md.fits[static_cast<std::size_t>(s - 1)].terms.rows[static_cast<std::size_t>(t - 1)];
    return {tr.k, tr.n, tr.m, tr.sym, tr.a, tr.b};
}

// Tests the same three flags as `ssresprows_terms`, so the count matches the rows later added. Two
// terms in use, one with A only and one with A and B, give 1 + 2 = 3.
int ssresprows_slotcount(const SsModeData& md, int s)
{
    int n = 0;
    for (int t = 1; t <= ssresprows_slotterms(md, s); ++t) {
        const std::array<int, 6> row = ssresprows_slotrow(md, s, t);
        n += ssresprows_termrows(row[3], row[4], row[5]);
    }
    return n;
}

// Calls each(s) for the slots a surface list selects: every slot (mode 1), or each slot once
// per entry of the list that names it (mode 2), in slot order.
template <class Each>
void ssresprows_forslots(const RunContext& ctx, SsSurfSel mode, int nslot, const ListTab<int>& list, int nlist, const Each& each)
{
    if (mode == SsSurfSel::All) {
        for (int s = 1; s <= nslot; ++s) each(s);
    } else if (mode == SsSurfSel::Sid) {
        // The slot loop is the outer one, so the list's own order has no effect. If slots 1 and 2
        // carry ids 10 and 20, the list 20, 10, 20 calls slot 1 once and then slot 2 twice. Ids
        // that match no slot are passed over.
        for (int s = 1; s <= nslot; ++s)
            for (int e = 1; e <= nlist; ++e)
                if (list[static_cast<std::size_t>(e)] == ctx.surftab.id[static_cast<std::size_t>(s)]) each(s);
    }
}

// Whether the surface polynomial of slot s gives rows: a slot with terms, and under SSURPOL
// ALL one whose fit type is a polynomial.
bool ssresprows_polyslot(const RunContext& ctx, const SsModeData& md, int s)
{
    // The fit type is tested only under ALL; a slot named in a list needs nothing but terms.
    // Counting and filling both ask this function, which keeps their choice of slots the same.
    if (ctx.ssopts.polyout == SsSurfSel::All && ctx.fitopts.fittype[static_cast<std::size_t>(s)] <= polytype::NONE) return false;
    return ssresprows_slotterms(md, s) > 0;
}

// The row counts of each block of the matrix.
struct SsCounts {
    // Decided once during counting and reused when filling, so the six rows are either both
    // counted and written or neither.
    bool losblock = false;
    int nsys = 0, npoly = 0, npolysurf = 0, nrbsurf = 0, nrb = 0, nxdof = 0, nresp = 0;
};

// The first LOM group gives the system polynomial's sizes; lom is sized by it and holds it.
int ssresprows_firstlom(RunContext& ctx, const SsModeData& md, LomRecord& lom)
{
    // The header is peeked first because the record's arrays must have their sizes before the
    // group can be read into them. The type and term count are also stored in the context, where
    // the summary picks up the type for its label.
    const int lomunit = ctx.units.dynscr1;
    if (!ctx.io.isopen(lomunit))
        stoprun(ctx, {" **Error: the LOM scratch records of the system analysis are not there",
                      listdirected({"   channel", lomunit})});
    ctx.io.rewind(lomunit);
    const SsLomHead h = ssresprows_peekhead(ctx, lomunit);
    ctx.sysopt.fitwfe = h.type;
    ctx.syswfe.nzpsys = h.nterms;
    lom.nsurf = std::max(ctx.cardcounts.nsurf, 0);
    lom.s = std::max(h.rows, 0);
    lom.ncols = md.ndt;
    lom.mxz = std::max(h.width, 0);
    lom.create();
    ctx.io.rewind(lomunit);
    ssreadblk(ctx, SsBlkMode::Read, lom, lom.s, lomunit);
    // Each term owns two coefficient rows, so s rows can serve at most s / 2 terms. With 9 rows
    // and 6 terms in the header the result is 4.
    return std::min(h.nterms, lom.s / 2);
}

// Must run before any row is filled, since nresp sizes the matrix. Its conditions mirror those of
// the fill functions, so a change to what one of them writes has to be made here as well.
SsCounts ssresprows_counts(const RunContext& ctx, const SsModeData& md, const LomRecord& lom, int nterms)
{
    const SsOpts& so = ctx.ssopts;
    const int nslot = md.nslot;
    SsCounts n;
    n.losblock = so.losout == 1 && ctx.sysopt.losflag >= 1;
    const int nlos = n.losblock ? 6 : 0;
    if (so.sysout != SsSysOut::None && ctx.paramcopy.syswfe == 1 && nterms > 0) {
        int per = 0;
        for (int j = 1; j <= nterms; ++j)
            per += ssresprows_termrows(ssresprows_term(lom, j, 4), ssresprows_term(lom, j, 5), ssresprows_term(lom, j, 6));
        // The rows per LOM come from the terms of the first group and are multiplied by the number
        // of pairs: 5 rows and 3 pairs give 15. The later groups are therefore expected to have
        // the same flags in use.
        n.nsys = static_cast<int>(ctx.syspairs.size()) * per;
    }
    if (so.polyout == SsSurfSel::All) {
        // The number of surfaces is only printed in the summary and has no part in nresp. With a
        // list it is the number of entries, including repeated ids and ids without a slot.
        for (int s = 1; s <= nslot; ++s)
            if (ctx.fitopts.fittype[static_cast<std::size_t>(s)] != polytype::NONE) ++n.npolysurf;
    } else if (so.polyout == SsSurfSel::Sid) {
        n.npolysurf = so.npolysurf;
    }
    ssresprows_forslots(ctx, so.polyout, nslot, so.polysurf, so.npolysurf, [&](int s) {
        if (ssresprows_polyslot(ctx, md, s)) n.npoly += ssresprows_slotcount(md, s);
    });
    // With a list, the entries are counted rather than the matching slots, so an id without a slot
    // still reserves its six rows. Three entries give 18 rows even if one of them is unknown.
    n.nrbsurf = so.rbout == SsSurfSel::All ? nslot : so.rbout == SsSurfSel::Sid ? so.nrbsurf : 0;
    n.nrb = 6 * n.nrbsurf;
    if (so.nodeout != SsNodeSel::None)
        for (int k = 1; k <= so.nxnode; ++k)
            for (int f : so.xnode.dof[static_cast<std::size_t>(k)]) n.nxdof += f > 0 ? 1 : 0;
    n.nresp = nlos + (so.sysout != SsSysOut::None ? n.nsys : 0) + (so.polyout != SsSurfSel::None ? n.npoly : 0) + n.nrb + n.nxdof;
    return n;
}

// Ids of the surface lists that no slot carries.
void ssresprows_unknownids(RunContext& ctx, int nslot)
{
    // The two lists differ in effect: rigid-body entries are counted by list length and leave zero
    // rows, while polynomial entries are counted through the matching slots and leave nothing. The
    // warnings do not depend on the report's diagnostic level.
    const SsOpts& so = ctx.ssopts;
    auto slotofid = [&](int id) {
        for (int s = 1; s <= nslot; ++s)
            if (ctx.surftab.id[static_cast<std::size_t>(s)] == id) return true;
        return false;
    };
    if (so.rbout == SsSurfSel::Sid)
        for (int e = 1; e <= so.nrbsurf; ++e) {
            const int id = so.rbsurf[static_cast<std::size_t>(e)];
            if (slotofid(id)) continue;
            writewarn(ctx, {fmt("(2X,'**Warning: SSURRB surface Id=',I8,' is no surface slot of the run')", {id}),
                            "    six zero rows for it stand at the end of each displacement, velocity",
                            "    and acceleration block of the state-space matrix C"});
        }
    if (so.polyout == SsSurfSel::Sid)
        for (int e = 1; e <= so.npolysurf; ++e) {
            const int id = so.polysurf[static_cast<std::size_t>(e)];
            if (slotofid(id)) continue;
            writewarn(ctx, {fmt("(2X,'**Warning: SSURPOL surface Id=',I8,' is no surface slot of the run')", {id}),
                            "    it adds no rows to the state-space matrix C"});
        }
}

// The system polynomial's part of the summary: its type, its units and the LOMs.
void ssresprows_syssummary(RunContext& ctx)
{
    const SsOpts& so = ctx.ssopts;
    const int out = ctx.units.report;
    ctx.io.write(out, "");
    ctx.io.write(out, "    System WFE polynomial type = " + polylabel(ctx.sysopt.fitwfe) + " ");
    if (so.sysout == SsSysOut::Rms) {
        ctx.io.write(out, "    Sys Poly written in terms of WFE RMS, not poly magnitude");
        ctx.io.write(out, "    To get Total WFE RMS, RSS the poly WFE RMS");
    } else {
        ctx.io.write(out, "    Sys Poly written in terms of WFE Magnitude, not poly RMS");
        ctx.io.write(out, "    To get Total WFE RMS, Convert Mag to RMS. RSS the poly WFE RMS");
    }
    if (ctx.paramcopy.wfebias == 0) ctx.io.write(out, "    WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES");
    if (ctx.paramcopy.wfetilt == 0) ctx.io.write(out, "    WFE due to Tilt poly was ignored.To add use PARAM,WFETILT,YES");
    ctx.io.write(out, "");
    ctx.io.write(out, "    LOM data");
    ctx.io.write(out, "    LOM# Fld# Wvl#    X-ang    Y-ang    Wavelength");
    const int nlom = static_cast<int>(ctx.syspairs.size());
    for (int k = 1; k <= nlom; ++k) {
        const auto& pair = ctx.syspairs[static_cast<std::size_t>(k - 1)];
        std::array<double, 5> attr{};
        // A pair beyond the end of the attribute table keeps the zeros set above, so its line is
        // still printed.
        if (static_cast<std::size_t>(k) <= ctx.syswfe.lomattr.size()) attr = ctx.syswfe.lomattr[static_cast<std::size_t>(k - 1)];
        ctx.io.write(out, "(3X,3I5,2F9.3,3X,1P,E11.4,'nm')", {k, pair[0], pair[1], attr[0], attr[1], attr[3]});
    }
}

void ssresprows_summary(RunContext& ctx, const SsCounts& n)
{
    const SsOpts& so = ctx.ssopts;
    const int out = ctx.units.report;
    ctx.io.write(out, "");
    if (n.losblock) ctx.io.write(out, "(4X,'Response DOF for LOS     =',I5)", {6});
    if (so.sysout != SsSysOut::None && ctx.paramcopy.syswfe == 1) ctx.io.write(out, "(4X,'Response DOF for SysPoly =',I5)", {n.nsys});
    ctx.io.write(out, "(4X,'Response DOF for SurfPoly=',I5,2X,'# Surfaces =',I5)", {n.npoly, n.npolysurf});
    ctx.io.write(out, "(4X,'Response DOF for Surf RB =',I5,2X,'# Surfaces =',I5)", {n.nrb, n.nrbsurf});
    if (so.nodeout != SsNodeSel::None) ctx.io.write(out, "(4X,'Response DOF for X Nodes =',I5,2X,'# X Nodes  =',I5)", {n.nxdof, so.nxnode});
    ctx.io.write(out, "(4X,'Response DOF Total       =',I5)", {n.nresp});
    ctx.io.write(out, "");
    ctx.io.write(out, "    Surface RB motion in VCID cord system (FE units)");
    ctx.io.write(out, "    Node Displacement in FE output system (FE units)");
    ctx.io.write(out, "    Node Forces       in FE output system (FE units)");
    // A wavelength of zero is printed as 1.
    const double wave = ctx.solreals.wavelength != 0.0 ? ctx.solreals.wavelength : 1.0;
    ctx.io.write(out, "(4X,'Surface Poly wavelength=',1P,E11.4,1X,A2)", {wave, ctx.unitnames[0]});
    ctx.io.write(out, "    Surface Poly written in terms of poly Magnitude, not surface RMS");
    if (so.sysout != SsSysOut::None) ssresprows_syssummary(ctx);
}

// Line of sight of the surfaces proper.
void ssresprows_los(SsRowWriter& w, const SsModeData& md)
{
    const RunContext& ctx = w.ctx;
    const int ndt = md.ndt;
    const int nsurf = std::max(ctx.cardcounts.nsurf, 0);
    double* rows[6];
    // The six rows are taken before the tables are looked at. If the coefficients or the motions
    // are absent they stay zero, but the rows that follow keep their counted positions.
    for (double*& p : rows) p = w.add();
    const bool roc3d = ctx.sysopt.roc3d == 1;
    if (md.los && md.rb) {
        // Only slots present in all three sources contribute, and slots beyond the surfaces proper
        // are left out.
        const int ns = std::min({nsurf, md.los->nslot, md.rb->nslot});
        for (int i = 1; i <= ndt && i <= md.rb->ncase; ++i)
            for (int s = 1; s <= ns; ++s) {
                const std::array<double, 6>& m = md.rb->at(s, i);
                double droc = 0.0;
                if (roc3d && md.curv && s <= md.curv->nslot && i <= md.curv->ncase) droc = md.curv->rocres(s, i)[0];
                for (int c = 0; c < 6; ++c) {
                    const int pos = kSsLosPositions[c];
                    double sum = 0.0;
                    // The response is the sum of coefficient times motion over the six directions.
                    // Coefficients 2 and -1 with motions 0.5 and 0.25, the rest zero, give 1 -
                    // 0.25 = 0.75. The seventh coefficient multiplies the radius change and is
                    // used only when that option is on.
                    for (int d = 1; d <= 6; ++d) sum += md.los->at(s, d, pos) * m[static_cast<std::size_t>(d - 1)];
                    if (roc3d) sum += md.los->at(s, 7, pos) * droc;
                    // Adds up over the surfaces, which works because the matrix starts as zeros.
                    rows[c][i - 1] += sum;
                }
            }
    }
    // The fixed range 1 to 6 holds because this block is filled before all others.
    w.line(1, 6, "LOS LI-TX,LI-TY,LI-RX,LI-RY,LO-RX,LO-RY");
}

// System polynomials of every LOM, read again from the first group on.
void ssresprows_syspolys(SsRowWriter& w, LomRecord& lom, int ndt)
{
    RunContext& ctx = w.ctx;
    const int lomunit = ctx.units.dynscr1;
    const int nlom = static_cast<int>(ctx.syspairs.size());
    // Reading the first group for its sizes moved the channel past it. Without the rewind the loop
    // would begin at the second group.
    ctx.io.rewind(lomunit);
    const bool rms = ctx.ssopts.sysout == SsSysOut::Rms;
    for (int k = 1; k <= nlom; ++k) {
        // The same record is overwritten on each pass, so a LOM's rows have to be copied out
        // before the next read.
        ssreadblk(ctx, SsBlkMode::Read, lom, lom.s, lomunit);
        const int nt = std::min(lom.nzpsys, lom.s / 2);
        const std::string head = "LOM" + fmt("(I3)", {lom.l}) + (rms ? " WFE RMS" : " WFE MAG") + "  " + polylabel(lom.type);
        auto termat = [&](int j) {
            return std::array<int, 6>{ssresprows_term(lom, j, 1), ssresprows_term(lom, j, 2), ssresprows_term(lom, j, 3),
                                      ssresprows_term(lom, j, 4), ssresprows_term(lom, j, 5), ssresprows_term(lom, j, 6)};
        };
        auto fill = [&](int prow, double* dst) {
            // In RMS form each coefficient row is scaled by its own weight: a coefficient of 4
            // with weight 0.5 is stored as 2. In magnitude form the factor is 1.
            const double f = rms ? lom.zwt[static_cast<std::size_t>(prow - 1)] : 1.0;
            for (int i = 1; i <= ndt; ++i)
                dst[i - 1] = lom.coef[static_cast<std::size_t>(prow - 1) + static_cast<std::size_t>(lom.s) * static_cast<std::size_t>(i - 1)] * f;
        };
        ssresprows_terms(w, nt, termat, fill, head);
    }
}

// Fitted surface polynomials.
void ssresprows_surfpolys(SsRowWriter& w, const SsModeData& md)
{
    const RunContext& ctx = w.ctx;
    const SsOpts& so = ctx.ssopts;
    const int ndt = md.ndt;
    ssresprows_forslots(ctx, so.polyout, md.nslot, so.polysurf, so.npolysurf, [&](int s) {
        if (!ssresprows_polyslot(ctx, md, s)) return;
        const FitSlotResult& f = md.fits[static_cast<std::size_t>(s - 1)];
        const std::string head = "SurfID=" + fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 8) + " " +
                                 polylabel(ctx.fitopts.fittype[static_cast<std::size_t>(s)]);
        auto termat = [&](int t) { return ssresprows_slotrow(md, s, t); };
        auto fill = [&](int crow, double* dst) {
            // The row has already been handed out when this test is made, so a coefficient row
            // beyond those fitted gives a zero row and not a missing one.
            if (crow > f.nzc) return;
            for (int i = 1; i <= ndt && i <= f.ncases; ++i) dst[i - 1] = f.coefat(crow - 1, i - 1);
        };
        ssresprows_terms(w, ssresprows_slotterms(md, s), termat, fill, head);
    });
}

// Surface rigid-body motions. An id of SSURRB that no slot carries is counted but not
// filled: the filled rows close up and its six rows stay 0 at the end of the matrix.
void ssresprows_surfrbs(SsRowWriter& w, const SsModeData& md)
{
    const RunContext& ctx = w.ctx;
    const SsOpts& so = ctx.ssopts;
    const int ndt = md.ndt;
    ssresprows_forslots(ctx, so.rbout, md.nslot, so.rbsurf, so.nrbsurf, [&](int s) {
        double* rows[6];
        // Taken even when there are no motions for the slot, so the cursor moves on by the six
        // rows that were counted.
        for (double*& p : rows) p = w.add();
        if (md.rb && s <= md.rb->nslot)
            for (int i = 1; i <= ndt && i <= md.rb->ncase; ++i) {
                const std::array<double, 6>& m = md.rb->at(s, i);
                for (int d = 0; d < 6; ++d) rows[d][i - 1] = m[static_cast<std::size_t>(d)];
            }
        // The six rows just added end at the cursor: with r = 18 the line covers 13 to 18.
        w.line(w.r - 5, w.r, "SurfID=" + fmt_i(ctx.surftab.id[static_cast<std::size_t>(s)], 8) + " RB   Tx,Ty,TZ,RX,RY,RZ");
    });
}

// Extra nodes.
void ssresprows_xnodes(SsRowWriter& w, const SsModeData& md, std::span<const double> noderows)
{
    const RunContext& ctx = w.ctx;
    const SsOpts& so = ctx.ssopts;
    const int ndt = md.ndt;
    const SsNodeLabels labels = ssnodelabels(ctx, md.comps);
    for (int n = 1; n <= so.nxnode; ++n) {
        const auto un = static_cast<std::size_t>(n);
        const IVec<6>& dof = so.xnode.dof[un];
        const int start = w.r + 1;
        for (int d = 1; d <= 6; ++d) {
            if (dof[static_cast<std::size_t>(d - 1)] <= 0) continue;
            double* dst = w.add();
            // The node rows hold all six directions of each node, whether or not they are
            // selected, so the offset depends on n and d and not on the rows written. For n = 2, d
            // = 3 and ndt = 10 it is (6 + 2) * 10 = 80.
            const std::size_t rec = static_cast<std::size_t>(6 * (n - 1) + d - 1) * static_cast<std::size_t>(ndt);
            // A record that does not lie wholly within the data is not copied, and its counted row
            // stays zero.
            if (rec + static_cast<std::size_t>(ndt) <= noderows.size()) std::copy_n(noderows.data() + rec, ndt, dst);
        }
        w.line(start, w.r, ssnodetext(labels, so.xnode.id[un], dof));
    }
}

}  // namespace

SsNodeLabels ssnodelabels(const RunContext& ctx, const CompTab* comps)
{
    SsNodeLabels l;
    const FeaProg prog = ctx.runcontrol.feaprog;
    l.named = prog == FeaProg::Ansys || prog == FeaProg::Abaqus || prog == FeaProg::Swsimul;
    l.comps = comps;
    // Leaves the map empty. For a program with named components, every node is then described as
    // "Name Not Found".
    if (!l.named || !comps) return l;
    // Entries count from 1 and element 0 is unused, hence the size less one. An empty table gives
    // -1, which the reserve below raises to 0 and the loop skips.
    const int n = std::min(comps->nnode, static_cast<int>(comps->compnode.size()) - 1);
    l.compofnode.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 1; k <= n; ++k)
        l.compofnode[comps->compnode[static_cast<std::size_t>(k)][2]] = comps->compnode[static_cast<std::size_t>(k)][1];
    return l;
}

std::string ssnodetext(const SsNodeLabels& labels, int id, const std::array<int, 6>& dof)
{
    std::string text = "NodeID=" + fmt_i(id, 8) + " Disp DOF=" + fmt("(6I1)", {dof[0], dof[1], dof[2], dof[3], dof[4], dof[5]});
    if (!labels.named) return text;
    const auto it = labels.compofnode.find(id);
    // Component numbers start at 1, so 0 can stand for a node without a component and fails the
    // range test that follows.
    const int c = it == labels.compofnode.end() ? 0 : it->second;
    if (labels.comps && c >= 1 && static_cast<std::size_t>(c) < labels.comps->compnam.size())
        return text + " Comp=" + padto(labels.comps->compnam[static_cast<std::size_t>(c)], 64);
    return text + " Comp=Name Not Found";
}

std::string polylabel(int type)
{
    switch (type) {
    case polytype::ZRN: return "ZRN  ";
    case polytype::ZRN1: return "ZRN1 ";
    case polytype::ZFR: return "ZFR  ";
    case polytype::XY: return "XY   ";
    default: return fmt_i(type, 5);  // other families: their type code
    }
}

void ssreadblk(RunContext& ctx, SsBlkMode mode, LomRecord& rec, int rcap, int unit)
{
    if (mode != SsBlkMode::Read) return;
    // The row count is compared before the group is read, because the arrays of rec were sized for
    // rcap rows. The peek leaves the channel where it was, so `lomio` then reads the whole group.
    const SsLomHead h = ssresprows_peekhead(ctx, unit);
    if (h.rows != rcap) {
        const std::string lines[] = {
            " **Error: linear optics models of different sizes cannot form one state-space model",
            "   LOM" + fmt("(I4)", {h.id}) + " has " + std::to_string(h.rows) + " polynomial rows, the first LOM " +
                std::to_string(rcap)};
        stoprun(ctx, lines);
    }
    lomio(ctx, LomDir::Read, rec, unit);
}

SsRespMat ssresprows(RunContext& ctx, const SsModeData& md, std::span<const double> noderows)
{
    const SsOpts& so = ctx.ssopts;
    const bool sysswitch = ctx.paramcopy.syswfe == 1;
    LomRecord lom;
    // With the switch off, the LOM channel is not touched and lom stays empty. The zero term count
    // then keeps the counting and the filling away from its term table.
    const int nterms = sysswitch ? ssresprows_firstlom(ctx, md, lom) : 0;
    const SsCounts n = ssresprows_counts(ctx, md, lom, nterms);
    ssresprows_unknownids(ctx, md.nslot);
    const bool rep = ctx.reportopen() && ctx.outopts.diagprt > kDiagNone;
    if (rep) ssresprows_summary(ctx, n);

    // The order table and the rows.
    SsRespMat mat;
    mat.nresp = n.nresp;
    mat.ndt = md.ndt;
    // The zeros are needed: the line-of-sight block adds into its rows, and the other blocks leave
    // values unset where a slot, mode or node record has no data.
    mat.v.assign(static_cast<std::size_t>(n.nresp) * static_cast<std::size_t>(std::max(md.ndt, 0)), 0.0);
    if (rep) {
        const int out = ctx.units.report;
        ctx.io.write(out, "");
        ctx.io.write(out, "    Response DOF order in matrix C");
        ctx.io.write(out, "    Start  End  Description");
    }
    SsRowWriter w{ctx, mat, rep};
    // The order of these calls is the row order of C. Moving one would shift the row numbers of
    // the others, and the line-of-sight block must come first for its fixed range.
    if (n.losblock) ssresprows_los(w, md);
    if (so.sysout != SsSysOut::None && sysswitch && nterms > 0) ssresprows_syspolys(w, lom, md.ndt);
    ssresprows_surfpolys(w, md);
    ssresprows_surfrbs(w, md);
    if (so.nodeout != SsNodeSel::None && so.nxnode > 0) ssresprows_xnodes(w, md, noderows);
    return mat;
}

}  // namespace marvex
