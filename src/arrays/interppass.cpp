// The interpolation pass of one request, slot and case (see interppass.hpp).
#include "arrays/interppass.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "arrays/arrkind.hpp"
#include "arrays/arrtables.hpp"
#include "arrays/kindfield.hpp"
#include "common/fortran_format.hpp"
#include "poly/fitparallel.hpp"
#include "fitviews/fittypes.hpp"
#include "fitviews/defxyz.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/faceinterp.hpp"
#include "surface/gridarrays.hpp"
#include "surface/sectorexpand.hpp"

namespace marvex {

namespace {

// The case whose deformed positions the slot's nodes take: 0 for the set-up's positions
// (the linear path, the first array call of the nonlinear path, and slots described in
// axial position and azimuth, which always use their frame coordinates).
std::int64_t interppass_poscase(const RunContext& ctx, const ArrTables& t, bool ztheta, std::int64_t lc)
{
    if (ztheta || ctx.runcontrol.radcor < kRadcorNl || t.defxyz == nullptr || t.grids == nullptr) return 0;
    // A table with fewer entries than the grid, or without this case, falls back to the set-up's
    // positions, because interppass_positions reads a row for any grid entry of the slot.
    if (t.defxyz->ngt < t.grids->ngt || lc > t.defxyz->ncase) return 0;
    return lc;
}

// The in-plane positions of every node entry: the set-up's, or for the slot's own entries
// the deformed x and y of case poscase.
std::vector<std::array<double, 2>> interppass_positions(const ArrTables& t, int slot, bool ztheta,
                                                        std::int64_t poscase)
{
    const GridArrays& g = *t.grids;
    // The count is limited to the stored entries, so a negative or too large ngt cannot stretch
    // the span beyond the array.
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    std::vector<std::array<double, 2>> pos = slotpositions(std::span(g.gridxyz.data(), ngt), ztheta);
    if (poscase > 0)
        for (std::size_t k = 0; k < ngt; ++k)
            if (g.gridtab[k][0] == slot) {
                // The deformation table counts entries from 1 while k counts from 0.
                const double* q = t.defxyz->at(static_cast<std::int64_t>(k) + 1, poscase);
                pos[k] = {q[0], q[1]};
            }
    return pos;
}

// The same box and cell counts go to the closest-node index and the face index. The box arrays are
// indexed by the slot number itself, unlike the fit table, which uses slot - 1.
CellBox interppass_cells(const RunContext& ctx, const GridArrays& g, int slot)
{
    const auto ss = static_cast<std::size_t>(slot);
    CellBox b;
    b.xmin = g.surfboxmin[ss][0], b.xmax = g.surfboxmax[ss][0];
    b.ymin = g.surfboxmin[ss][1], b.ymax = g.surfboxmax[ss][1];
    b.ncx = ctx.cellgrid.nx, b.ncy = ctx.cellgrid.ny;
    return b;
}

// The method a request interpolates with: NCLOS, or the face method nearest to its number
// (LINEAR below, CUBIC above).
InterpMethod interppass_method(InterpMethod m)
{
    // NCLOS has to leave before the clamp, whose result always lies in the range from LINEAR to
    // CUBIC.
    if (m == InterpMethod::Nclos) return m;
    return static_cast<InterpMethod>(std::clamp(codeof(m), codeof(InterpMethod::Linear), codeof(InterpMethod::Cubic)));
}

// The slot's search structures for the positions of case poscase, built when first asked
// for `method` (none: only the slot's element count).
ArrSlotSearch& interppass_search(const RunContext& ctx, const ArrTables& t, ArrSearches& all, int slot,
                                 std::int64_t lc, std::optional<InterpMethod> method)
{
    // Growing the list may move its entries, so a reference obtained for one slot should not be
    // held across a call for a higher slot.
    if (all.slots.size() <= static_cast<std::size_t>(slot)) all.slots.resize(static_cast<std::size_t>(slot) + 1);
    ArrSlotSearch& s = all.slots[static_cast<std::size_t>(slot)];
    const bool ztheta = isgrazing(ctx.surftab.geomtype[static_cast<std::size_t>(slot)]);
    const std::int64_t poscase = interppass_poscase(ctx, t, ztheta, lc);
    // A new slot or position case drops all indexes of the entry, since they were built from other
    // coordinates. On the linear path poscase stays 0, so cases 1, 2 and 3 share one set; when
    // deformed positions are used, going from case 2 to case 3 discards it.
    if (s.slot != slot || s.poscase != poscase) {
        s = ArrSlotSearch{};
        s.slot = slot, s.poscase = poscase, s.ztheta = ztheta;
        for (std::size_t e = 0; e < t.elems->size(); ++e)
            if ((*t.elems)[e].owner() == slot) ++s.nelem;
    }
    // Returning here gives the caller the element count before any index is built, so it can still
    // change the method.
    if (!method) return s;
    const GridArrays& g = *t.grids;
    const bool axi = ctx.runcontrol.axisym == 1;
    const auto ngt = static_cast<std::size_t>(std::clamp<std::int64_t>(g.ngt, 0, static_cast<std::int64_t>(g.gridxyz.size())));
    if (method == InterpMethod::Nclos && !s.node) {
        std::vector<double> rad(ngt);
        // The radii come from the set-up's coordinates even when `pos` holds deformed ones.
        for (std::size_t k = 0; k < ngt; ++k) rad[k] = g.gridxyz[k][kNodeR];
        const auto pos = interppass_positions(t, slot, ztheta, poscase);
        s.node = std::make_unique<ClosestNodeIndex>(buildnodeindex(slot, ztheta, std::span(g.gridtab.data(), ngt),
                                                                   std::span(g.gridcell.data(), std::min(ngt, g.gridcell.size())),
                                                                   pos, rad, interppass_cells(ctx, g, slot)));
    } else if (method != InterpMethod::Nclos && axi && !s.axi) {
        // Here the radius is the in-plane x of the chosen position case, so unlike the
        // closest-node index it follows the deformation. Positions are requested without the
        // axial-azimuth form.
        std::vector<double> rad(ngt);
        const auto pos = interppass_positions(t, slot, false, poscase);
        for (std::size_t k = 0; k < ngt; ++k) rad[k] = pos[k][0];
        s.axi = std::make_unique<AxiIndex>(buildaxiindex(slot, *t.elems, std::move(rad), std::span(g.gridwt.data(), ngt)));
    } else if (method != InterpMethod::Nclos && !axi && !s.face) {
        s.face = std::make_unique<FaceIndex>(buildfaceindex(slot, ztheta, *t.elems, g.elemcell,
                                                            interppass_positions(t, slot, ztheta, poscase),
                                                            std::span(g.gridwt.data(), ngt), interppass_cells(ctx, g, slot)));
    }
    return s;
}

// The fit of the slot for case lc as polypoint reads it (no terms when the slot has no fit).
PolyFitAt interppass_fit(const RunContext& ctx, const ArrTables& t, int slot, std::int64_t lc)
{
    PolyFitAt fit;
    const auto ss = static_cast<std::size_t>(slot);
    fit.ptype = ctx.surftab.fitflag[ss] == 1 ? ctx.fitopts.fittype[ss] : 0;
    // A zero normalising radius is replaced by 1.
    fit.l1 = ctx.fitopts.normrad[ss] != 0.0 ? ctx.fitopts.normrad[ss] : 1.0;
    fit.l2 = ctx.fitopts.norm2[ss];
    fit.nt = 0;
    // The early returns leave nt at 0 and the coefficients empty, which interppass turns into zero
    // values rather than no-data points.
    if (t.fits == nullptr || static_cast<std::size_t>(slot) > t.fits->size()) return fit;
    const FitSlotResult& r = (*t.fits)[ss - 1];
    if (!r.fitted || fit.ptype == polytype::NONE) return fit;
    fit.nt = r.terms.nzc;
    fit.terms = r.terms.rows;
    // Coefficients lie case after case, nzc per case. With nzc = 10 and lc = 3 the span covers
    // elements 20 to 29, and the array must hold at least 30. It is a view into the fit result, so
    // that result must outlive the returned fit.
    if (lc >= 1 && lc <= r.ncases && r.coef.size() >= static_cast<std::size_t>(r.nzc) * static_cast<std::size_t>(lc))
        fit.coef = std::span(r.coef).subspan(static_cast<std::size_t>(r.nzc) * static_cast<std::size_t>(lc - 1),
                                             static_cast<std::size_t>(r.nzc));
    return fit;
}

// Switches a request to the closest-node method when its slot has no elements to interpolate on.
// The change is written into the request table itself, so later passes of the same request also
// see the new method and the count of 3.
void interppass_fallback(RunContext& ctx, ArrPass& pass, int sid)
{
    HitReq& h = ctx.hitreq;
    const auto se = static_cast<std::size_t>(pass.req);
    writewarn(ctx, " ");
    for (const std::string& l :
         fmtrecords("(/,2X,'**Warning: Surface SID =',I8,' has NO elements',/,2X,"
                    "'  Interpolation changed to Closest Node Method',/,2X,'  NCLOS=3')",
                    {sid}))
        writewarn(ctx, l);
    h.interp[se] = InterpMethod::Nclos;
    h.nclos[se] = 3;
}

}  // namespace

// Prepares the state that successive interppass calls reuse. `inside` lists the indices of the
// points within the apertures in ascending order: of five points with 1 and 3 outside, it holds
// {0, 2, 4}. Later work arrays are indexed by position in this list, not by point number.
ArrPass beginpass(int e, int kind, ArrPlaced placed)
{
    ArrPass p;
    p.req = e, p.kind = kind;
    p.placed = std::move(placed);
    for (std::size_t i = 0; i < p.placed.pts.size(); ++i)
        if (!p.placed.pts[i].outside) p.inside.push_back(static_cast<std::int32_t>(i));
    return p;
}

// Computes raw values for the inside points into a compact array, by polynomial, closest node or
// face, then spreads them back to the full point list with expansion and output conversion. The
// pass keeps its basis, located faces and search cells between calls, so one pass object must stay
// with one request and its placed points; `out` is refilled completely on each call.
void interppass(RunContext& ctx, const ArrTables& t, ArrSearches& searches, ArrPass& pass, std::int64_t lc,
                bool slopes, ArrPassValues& out)
{
    const ArrDef& def = pass.placed.def;
    const int s = def.slot;
    const auto ss = static_cast<std::size_t>(s), se = static_cast<std::size_t>(pass.req);
    const int fmtcode = ctx.hitreq.format[se];
    const double nodata = nodataval(fmtcode);
    const std::size_t npts = pass.placed.pts.size();
    const ArrVec marker{0.0, 0.0, nodata, 0.0, 0.0, 0.0};
    out.vraw.assign(npts, marker);
    out.vout.assign(npts, marker);
    out.nodata.assign(npts, 1);
    out.outside = static_cast<std::int64_t>(npts - pass.inside.size());
    out.noface = 0;
    const auto nin = static_cast<std::int64_t>(pass.inside.size());
    std::vector<ArrVec> raw(pass.inside.size());
    // Starts as found for every point; only the interpolation branches clear it, so polynomial
    // points always reach the output loop.
    std::vector<std::uint8_t> found(pass.inside.size(), 1);
    auto pt = [&](std::int64_t j) -> const ArrPt& { return pass.placed.pts[static_cast<std::size_t>(pass.inside[static_cast<std::size_t>(j)])]; };

    if (pass.kind == datakind::kPolynomials) {
        // The polynomial is known everywhere: no point of it is a no-face point.
        const PolyFitAt fit = interppass_fit(ctx, t, s, lc);
        // The basis depends on the points and the terms of the fit, not on the case, so later
        // cases only supply other coefficients. It is rebuilt once if slopes are requested after a
        // basis without them was made.
        if (!pass.hasbasis || (slopes && !pass.basis.slopes)) {
            std::vector<double> x(pass.inside.size()), y(pass.inside.size());
            for (std::int64_t j = 0; j < nin; ++j) x[static_cast<std::size_t>(j)] = pt(j).xr, y[static_cast<std::size_t>(j)] = pt(j).yr;
            pass.basis = polyarraybasis(fit, x, y, slopes);
            pass.hasbasis = true;
        }
        const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
        // A slot or case without coefficients yields zeros, and these still count as data.
        if (fit.coef.empty()) raw.assign(pass.inside.size(), ArrVec{});
        else polyarrayeval(pass.basis, fit.coef, lambda, raw);
    } else if (nin > 0) {
        HitReq& h = ctx.hitreq;
        // The order matters: count the elements, let the fallback change the request, and only
        // then read the method. Reading it earlier would ask for a face index on a slot without
        // elements.
        ArrSlotSearch& base = interppass_search(ctx, t, searches, s, lc, std::nullopt);
        if (facemethod(h.interp[se]) && base.nelem == 0) interppass_fallback(ctx, pass, ctx.surftab.id[ss]);
        const InterpMethod method = interppass_method(h.interp[se]);
        ArrSlotSearch& sr = interppass_search(ctx, t, searches, s, lc, method);
        // A field set on the pass takes precedence over the one derived from the results for this
        // kind and case.
        const NodeField field = pass.field != nullptr ? *pass.field : kindfield(ctx, *t.results, t.difftab, pass.kind, lc);
        const bool axi = ctx.runcontrol.axisym == 1;
        if (method == InterpMethod::Nclos) {
            // The closest-node search carries its cell from point to point: one point after
            // another, in point order.
            for (std::int64_t j = 0; j < nin; ++j) {
                // Axisymmetric models use at most two nodes, so a request for 3 becomes 2,
                // including the 3 set by the fallback.
                int n = axi ? std::min(h.nclos[se], 2) : h.nclos[se];
                const FaceResult r = nodeinterp(*sr.node, pass.nodestate, pt(j).xr, pt(j).yr, n, pass.kind, field);
                found[static_cast<std::size_t>(j)] = r.notfound == 0;
                raw[static_cast<std::size_t>(j)] = r.val;
            }
        } else {
            FaceCall call;
            call.method = method;
            call.format = fmtcode;
            call.kind = pass.kind;
            call.field = field;
            // Faces depend on the node positions, not on the load values. While the position case
            // stays the same, as on the linear path, located faces serve the following cases and
            // only the evaluation is repeated.
            if (!axi && pass.hitcase != sr.poscase) {
                // Locate every point once for these node positions, carrying the search cell
                // from point to point as the search does.
                pass.hits.resize(pass.inside.size());
                for (std::int64_t j = 0; j < nin; ++j)
                    pass.hits[static_cast<std::size_t>(j)] = facelocate(*sr.face, pt(j).xr, pt(j).yr, pass.facestate);
                pass.hitcase = sr.poscase;
            } else if (!axi) {
                // The search cell moves on as it would point by point; a point whose face
                // depended on it is searched again.
                for (std::int64_t j = 0; j < nin; ++j) {
                    FaceHit& hit = pass.hits[static_cast<std::size_t>(j)];
                    if (hit.stateful) hit = facelocate(*sr.face, pt(j).xr, pt(j).yr, pass.facestate);
                    else pointcell(sr.face->cells, pt(j).xr, pt(j).yr, pass.facestate);
                }
            }
            // All changes to the search state are finished by now. The blocks only read the
            // located faces and write their own elements of `raw` and `found`, which is why
            // evaluation can run in parallel while location cannot.
            FitChunks chunks(nin);
            foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
                const auto blk = static_cast<std::int64_t>(ublk);
                for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
                    const auto sj = static_cast<std::size_t>(j);
                    FaceResult r;
                    // Axisymmetric points are searched and evaluated in one step and do not use
                    // `pass.hits`, which is not filled for them.
                    if (axi) r = axiinterp(*sr.axi, pt(j).xr, pt(j).yr, pass.kind, field);
                    else faceeval(*sr.face, pass.hits[sj], call, {}, r);
                    found[sj] = r.notfound == 0;
                    raw[sj] = r.val;
                }
            });
        }
    }

    const int nseg = ctx.runcontrol.nseg;
    const SymmType symm = ctx.runcontrol.symmtype;
    // Polynomial values are excluded from the sector expansion; the other kinds are expanded when
    // the model is one of several segments.
    const bool unfold = nseg > 1 && pass.kind != datakind::kPolynomials;
    FitChunks chunks(nin);
    foreachblock(static_cast<std::size_t>(chunks.nblocks), [&](std::size_t ublk) {
        const auto blk = static_cast<std::int64_t>(ublk);
        for (std::int64_t j = chunks.blockbegin(blk); j < chunks.blockend(blk); ++j) {
            const auto sj = static_cast<std::size_t>(j);
            // A point without a face keeps the marker and its no-data flag set at the start.
            if (!found[sj]) continue;
            const ArrPt& p = pt(j);
            ArrVec v = raw[sj];
            if (unfold && p.sectno >= 1) sectorexpand(p.mirsgn, p.pang, p.redang, v.data(), p.sectno, symm);
            // Goes from the compact position back to the point number: with inside = {0, 2, 4},
            // position 1 writes point 2. The numbers are distinct, so blocks never write the same
            // point.
            const auto i = static_cast<std::size_t>(pass.inside[sj]);
            out.vraw[i] = v;
            out.vout[i] = pointvalues(ctx, pass.kind, fmtcode, s, p.xv, p.yv, p.dir, v);
            out.nodata[i] = 0;
        }
    });
    // Summed serially after the blocks, so they need no shared counter. Outside points are not in
    // `found` and are counted separately.
    for (std::uint8_t f : found) out.noface += f ? 0 : 1;
}

}  // namespace marvex
