// Enclosing-face interpolation of one case at a located point (see faceinterp.hpp).
#include "surface/faceinterp.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/channels.hpp"
#include "records/datakind.hpp"
#include "surface/anglefix.hpp"
#include "surface/cubicinterp.hpp"
#include "surface/shapefun.hpp"

namespace marvex {

namespace {

// Node data of one entry for the case: the values (six, or the one value in component 3)
// and the corner value and slopes the cubic schemes use.
struct NodeData {
    std::array<double, 6> v{};
    double z = 0.0, dwdy = 0.0, dwdx = 0.0;
};

NodeData nodedata(const FaceCall& call, std::int32_t g, bool slopes = true)
{
    NodeData d;
    if (datakind::sixcomponents(call.kind)) {
        for (int c = 0; c < 6; ++c) d.v[static_cast<std::size_t>(c)] = call.field.at(g, c);
        d.z = d.v[2];
        if (slopes) {
            const NodeSlopes& t = call.slopes;
            const std::int32_t at = t.at != nullptr && g >= 1 && static_cast<std::size_t>(g) <= t.n ? t.at[g - 1] : -1;
            if (at >= 0) {
                d.dwdy = t.v[2 * at];
                d.dwdx = t.v[2 * at + 1];
            } else {
                d.dwdy = std::tan(d.v[3]);
                d.dwdx = -std::tan(d.v[4]);
            }
        }
    } else if (datakind::onevalue(call.kind)) {
        d.v[2] = call.field.at(g, 0);
        d.z = d.v[2];
    }
    return d;
}

bool layerkind(int kind) { return kind >= datakind::kOpd && kind <= datakind::kCao; }

// Coefficients a of the polynomial of m terms through the node values vv (a = M vv) and its
// value at the point's terms, summed in term order.
template <int Mt>
double faceisopoly(const double* M, const double* vv, const double* terms, double* a)
{
#pragma GCC unroll 8
    for (int i = 0; i < Mt; ++i) {
        a[i] = 0.0;
#pragma GCC unroll 8
        for (int j = 0; j < Mt; ++j) a[i] += M[i + 8 * j] * vv[j];
    }
    double s = 0.0;
#pragma GCC unroll 8
    for (int i = 0; i < Mt; ++i) s += a[i] * terms[i];
    return s;
}

// The same for nc node fields at once (vv[q], q < nc), each with the operations of its own
// faceisopoly: the matrix is read once for all of them.
template <int Mt>
void faceisopolys(const double* M, const double (*vv)[8], int nc, const double* terms, double (*a)[8], double* s)
{
    for (int q = 0; q < nc; ++q)
        for (int i = 0; i < Mt; ++i) a[q][i] = 0.0;
#pragma GCC unroll 8
    for (int i = 0; i < Mt; ++i)
#pragma GCC unroll 8
        for (int j = 0; j < Mt; ++j) {
            const double mij = M[i + 8 * j];
            for (int q = 0; q < nc; ++q) a[q][i] += mij * vv[q][j];
        }
    for (int q = 0; q < nc; ++q) {
        double sum = 0.0;
#pragma GCC unroll 8
        for (int i = 0; i < Mt; ++i) sum += a[q][i] * terms[i];
        s[q] = sum;
    }
}

// The trace of a call when its lines are wanted, else nullptr.
const InterpTrace* facetracelines(const FaceCall& call)
{
    return call.trace != nullptr && call.trace->lines() ? call.trace : nullptr;
}

std::int32_t faceelemid(const FaceIndex& ix, std::int32_t elem) { return (*ix.elems)[static_cast<std::size_t>(elem)].eid(); }

bool facesamenodes(const std::int32_t* a, const std::int32_t* b, int n)
{
    bool same = true;
    for (int k = 0; k < n; ++k) same = same && a[k] == b[k];
    return same;
}

// The kept ISO matrix of element `elem` for node list g (nn nodes, coordinates xy relative
// to node 1), formed now when the element has none; nullptr when the index keeps none or
// keeps one for another node list (the caller then forms it itself).
const IsoMatrix* cachediso(const FaceIndex& ix, std::int32_t elem, const std::array<std::int32_t, 8>& g, int nn,
                           const double* xy)
{
    const FaceCache* c = ix.cache.get();
    if (c == nullptr || elem < 0 || static_cast<std::size_t>(elem) >= c->nelem()) return nullptr;
    const auto& slots = c->iso();
    const auto e = static_cast<std::size_t>(elem);
    const IsoMatrix* m = slots.get(e);
    if (m == nullptr) {
        auto fresh = std::make_unique<IsoMatrix>();
        fresh->g = g;
        fresh->nn = nn;
        fresh->singular = shapefun(nn, xy, fresh->M);
        m = slots.publish(e, std::move(fresh));
    }
    return m->nn == nn && facesamenodes(m->g.data(), g.data(), 8) ? m : nullptr;
}

// The same for the plate system of a quadrilateral (corners g, coordinates xy relative to
// corner 1) and of a triangle (corners g, coordinates xy as the scheme uses them).
const QuadPlate* cachedquad(const FaceIndex& ix, std::int32_t elem, const std::array<std::int32_t, 4>& g,
                            const double* xy)
{
    const FaceCache* c = ix.cache.get();
    if (c == nullptr || elem < 0 || static_cast<std::size_t>(elem) >= c->nelem()) return nullptr;
    const auto& slots = c->quad();
    const auto e = static_cast<std::size_t>(elem);
    const QuadPlateEntry* q = slots.get(e);
    if (q == nullptr) {
        auto fresh = std::make_unique<QuadPlateEntry>();
        fresh->g = g;
        quadplate(xy, fresh->qp);
        q = slots.publish(e, std::move(fresh));
    }
    return facesamenodes(q->g.data(), g.data(), 4) ? &q->qp : nullptr;
}

const TriPlate* cachedtri(const FaceIndex& ix, std::int32_t elem, const std::array<std::int32_t, 3>& g,
                          const double* xy)
{
    const FaceCache* c = ix.cache.get();
    if (c == nullptr || elem < 0 || static_cast<std::size_t>(elem) >= c->nelem()) return nullptr;
    const auto& slots = c->tri();
    const auto e = static_cast<std::size_t>(elem);
    const TriPlateEntry* t = slots.get(e);
    if (t == nullptr) {
        auto fresh = std::make_unique<TriPlateEntry>();
        fresh->g = g;
        triplate(xy, fresh->tp);
        t = slots.publish(e, std::move(fresh));
    }
    return facesamenodes(t->g.data(), g.data(), 3) ? &t->tp : nullptr;
}

// Tz and its slopes (and the cross slope of the grid formats) from a plate cubic.
void storecubic(const CubicValue& cv, const FaceCall& call, FaceResult& res)
{
    res.val[2] = cv.w;
    res.val[3] = std::atan(cv.wy);
    res.val[4] = -std::atan(cv.wx);
    if (crossslopeformat(call.format)) res.val[5] = std::atan(cv.wxy);
}

// Linear scheme on the enclosing triangle, with the cross slope of the grid formats and,
// when cubic is set, the triangle cubic correction.
void linearscheme(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, bool cubic, std::span<double> xo,
                  FaceResult& res)
{
    res.val.fill(0.0);
    res.scheme = cubic ? FaceScheme::TriCubic : FaceScheme::Linear;
    const double w[3] = {1.0 - h.xi - h.eta, h.xi, h.eta};
    const InterpTrace* tl = facetracelines(call);
    if (tl)
        tl->io->write(tl->unit, "(2X,5I9,3F7.3)",
                      {tl->ptid, faceelemid(ix, h.elem), tl->gid(h.g[0]), tl->gid(h.g[1]), tl->gid(h.g[2]), w[0], w[1], w[2]});
    if (!datakind::nodefieldkind(call.kind)) {
        res.xorecord = call.layers && call.layers->nlay > 0;
        return;
    }
    NodeData nd[3];
    for (int k = 0; k < 3; ++k) {
        nd[k] = nodedata(call, h.g[static_cast<std::size_t>(k)]);
        if (call.kind <= datakind::kCorrResidual) {
            for (int c = 0; c < 6; ++c) res.val[static_cast<std::size_t>(c)] += w[k] * nd[k].v[static_cast<std::size_t>(c)];
        } else {
            res.val[2] += w[k] * nd[k].v[2];
        }
    }
    int nlay = call.layers ? call.layers->nlay : 0;
    if (nlay > 0) {
        if (layerkind(call.kind)) {
            for (int j = 1; j <= nlay && static_cast<std::size_t>(j) <= xo.size(); ++j) {
                double s = 0.0;
                for (int k = 0; k < 3; ++k) s += w[k] * call.layers->value(h.g[static_cast<std::size_t>(k)], j);
                xo[static_cast<std::size_t>(j - 1)] = s;
            }
        }
        res.xorecord = true;
    }

    // Corner coordinates as the search used them.
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const auto& p = ix.pos[static_cast<std::size_t>(h.g[static_cast<std::size_t>(k)] - 1)];
        x[k] = p[0];
        y[k] = p[1];
    }
    if (ix.ztheta) anglefix(y, 3);

    if (crossslopeformat(call.format)) {
        double sum = 0.0;
        int nq = 0;
        for (int a = 0; a < 3; ++a) {
            int b = (a + 1) % 3;
            if (std::fabs(y[b] - y[a]) > 1e-6) sum += (nd[b].dwdx - nd[a].dwdx) / (y[b] - y[a]), ++nq;
            if (std::fabs(x[b] - x[a]) > 1e-6) sum += (nd[b].dwdy - nd[a].dwdy) / (x[b] - x[a]), ++nq;
        }
        // A triangle with no edge longer than 1e-6 has no slope change to measure: 0.
        res.val[5] = nq > 0 ? std::atan(sum / nq) : 0.0;
    }

    if (!cubic) return;
    for (double wk : w)
        if (std::fabs(wk - 1.0) < 1e-6) return;  // on a corner: the corner's own values
    double xy[16] = {};
    double z[3], sy[3], sx[3];
    for (int k = 0; k < 3; ++k) {
        xy[k] = x[k];
        xy[8 + k] = y[k];
        z[k] = nd[k].z;
        sy[k] = nd[k].dwdy;
        sx[k] = nd[k].dwdx;
    }
    CubicValue cv;
    // A triangular element keeps its plate system for the points and cases that follow.
    const TriPlate* tp = (*ix.elems)[static_cast<std::size_t>(h.elem)].nn() == 3 ? cachedtri(ix, h.elem, h.g, xy) : nullptr;
    const int singular = tp ? tricubic(*tp, h.px, h.py, z, sy, sx, cv, call.trace)
                            : tricubic(xy, h.px, h.py, z, sy, sx, cv, call.trace);
    if (singular != 0) return;
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s = std::max({s, std::fabs(sx[k]), std::fabs(sy[k])});
    double zlo = std::min({z[0], z[1], z[2]}), zhi = std::max({z[0], z[1], z[2]});
    double reach = 100.0 * s * std::sqrt(h.area);
    if (!(cv.w >= zlo - reach && cv.w <= zhi + reach)) {
        if (tl) {
            tl->io->write(tl->unit, "(3X,'Tria cubic intrp > bounds -use linear for grid=',I9)", {tl->ptid});
            tl->io->write(tl->unit, "(3X,'w=',1PE10.2,' lowbd=',1PE10.2,' uprbd=',1PE10.2)",
                          {cv.w, zlo - reach, zhi + reach});
        }
        return;
    }
    storecubic(cv, call, res);
}

// The element of a polynomial scheme as its steps see it: its node entries in the order of
// the face, their coordinates and the point's relative to the first node, and the nodes'
// data for the case.
struct PolyElem {
    int nn = 0;
    bool corners = false;  // 3 or 4 corners, with virtual mid-side nodes
    std::array<std::int32_t, 8> g{};
    double xy[16] = {};  // x of node k at xy[k], y at xy[8 + k]
    double xr = 0.0, yr = 0.0;
    NodeData nd[8];
};

// The node entries in the order of the face: a reversed face takes its nodes the other way
// round.
void polyelem_nodes(const FaceIndex& ix, const FaceHit& h, PolyElem& e)
{
    ElemView r = (*ix.elems)[static_cast<std::size_t>(h.elem)];
    e.nn = r.nn();
    const int nn = e.nn;
    if (nn == 3) {
        e.g[0] = h.g[0], e.g[1] = h.g[1], e.g[2] = h.g[2];
    } else {
        constexpr int fwd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        constexpr int rev6[6] = {1, 3, 2, 6, 5, 4};
        constexpr int rev4[4] = {1, 4, 3, 2};
        constexpr int rev8[8] = {1, 4, 3, 2, 8, 7, 6, 5};
        const int* order = fwd;
        if (h.reversed) order = nn == 4 ? rev4 : (nn == 6 ? rev6 : rev8);
        for (int k = 0; k < nn; ++k) e.g[static_cast<std::size_t>(k)] = r.grid(order[k]);
    }
    e.corners = nn == 3 || nn == 4;
}

// The coordinates relative to the first node, the angle wrap of a (z, theta) slot undone.
void polyelem_frame(const FaceIndex& ix, const FaceHit& h, PolyElem& e)
{
    const int nn = e.nn;
    double x[8] = {}, y[8] = {};
    for (int k = 0; k < nn; ++k) {
        const auto& p = ix.pos[static_cast<std::size_t>(e.g[static_cast<std::size_t>(k)] - 1)];
        x[k] = p[0];
        y[k] = p[1];
    }
    double px = h.px, py = h.py0;
    if (ix.ztheta && anglefix(y, nn) == 1 && py < -90.0) py += 360.0;
    for (int k = 0; k < nn; ++k) e.xy[k] = x[k] - x[0], e.xy[8 + k] = y[k] - y[0];
    e.xr = px - x[0];
    e.yr = py - y[0];
}

void polyscheme_tracenodes(const FaceIndex& ix, const FaceHit& h, const InterpTrace& tl, const PolyElem& e)
{
    std::vector<FArg> items{faceelemid(ix, h.elem)};
    for (int k = 0; k < e.nn; ++k) items.emplace_back(tl.gid(e.g[static_cast<std::size_t>(k)]));
    tl.io->write(tl.unit, "(5X,'Elem enclosing=',I8,' g1=',I8,' g2=',I8,' g3=',I8,' g4=',I8)", items);
    for (int k = 0; k < e.nn; ++k)
        tl.io->write(tl.unit, "(5X,'Rel Corner Loc=',I8,'  x=',F8.3,'  y=',F8.3,' dz=',E13.5)",
                     {tl.gid(e.g[static_cast<std::size_t>(k)]), e.xy[k], e.xy[8 + k], e.nd[k].z});
}

// The element's matrix: kept in the index for the points and cases that follow (formed
// afresh in Mfresh, with its trace lines, when they are asked for).
const double* polyscheme_matrix(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, const InterpTrace* tl,
                                const PolyElem& e, double* Mfresh, int& singular)
{
    const IsoMatrix* im = tl ? nullptr : cachediso(ix, h.elem, e.g, e.nn, e.xy);
    if (im) {
        singular = im->singular;
        return im->M;
    }
    singular = shapefun(e.nn, e.xy, Mfresh, call.trace);
    return Mfresh;
}

// The values at the polynomial's nodes: the element's own nodes first, then the virtual
// mid-side nodes of a corner element as the means of their corners.
void polyscheme_nodevalues(const PolyElem& e, const double* v, double* vv)
{
    const int nn = e.nn;
    for (int k = 0; k < nn; ++k) vv[k] = v[k];
    if (e.corners)
        for (int j = 0; j < nn; ++j) vv[nn + j] = 0.5 * (v[j] + v[(j + 1) % nn]);
}

// The plate cubic of a quadrilateral at the point; 0 when solved, else singular.
int polyscheme_platecubic(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, const PolyElem& e, CubicValue& cv)
{
    double z[4], sy[4], sx[4];
    for (int k = 0; k < 4; ++k) z[k] = e.nd[k].z, sy[k] = e.nd[k].dwdy, sx[k] = e.nd[k].dwdx;
    const std::array<std::int32_t, 4> g4 = {e.g[0], e.g[1], e.g[2], e.g[3]};
    const QuadPlate* qp = cachedquad(ix, h.elem, g4, e.xy);
    return qp ? quadcubic(*qp, e.xr, e.yr, z, sy, sx, cv, call.trace) : quadcubic(e.xy, e.xr, e.yr, z, sy, sx, cv, call.trace);
}

// The components the polynomial gives (all six, or Tz alone for one-value kinds, less those
// the plate cubic gives), formed together; returns the tangent of Tz's xy coefficient, the
// cross slope of a corner element.
double polyscheme_components(const double* M, int m, const double* terms, const PolyElem& e, const FaceCall& call,
                             bool cubicleft, FaceResult& res)
{
    int comps[6], nc = 0;
    for (int c = 0; c < 6; ++c) {
        if (call.kind >= datakind::kOpd && c != 2) continue;
        if (cubicleft && c >= 2 && c <= 4) continue;
        comps[nc++] = c;
    }
    double vvs[6][8], coefs[6][8], vals[6];
    for (int q = 0; q < nc; ++q) {
        const auto c = static_cast<std::size_t>(comps[q]);
        double v[8];
        for (int k = 0; k < e.nn; ++k) v[k] = e.nd[k].v[c];
        polyscheme_nodevalues(e, v, vvs[q]);
    }
    if (m == 8)
        faceisopolys<8>(M, vvs, nc, terms, coefs, vals);
    else
        faceisopolys<6>(M, vvs, nc, terms, coefs, vals);
    double cross = 0.0;
    for (int q = 0; q < nc; ++q) {
        res.val[static_cast<std::size_t>(comps[q])] = vals[q];
        if (comps[q] == 2) cross = std::tan(coefs[q][3]);
    }
    return cross;
}

// The extra output layers of the one-value kinds, each by its own polynomial.
void polyscheme_layers(const double* M, int m, const double* terms, const PolyElem& e, const FaceCall& call,
                       std::span<double> xo)
{
    for (int j = 1; j <= call.layers->nlay && static_cast<std::size_t>(j) <= xo.size(); ++j) {
        double v[8], vv[8], a[8];
        for (int k = 0; k < e.nn; ++k)
            v[k] = layerkind(call.kind) ? call.layers->value(e.g[static_cast<std::size_t>(k)], j) : 0.0;
        polyscheme_nodevalues(e, v, vv);
        xo[static_cast<std::size_t>(j - 1)] = m == 8 ? faceisopoly<8>(M, vv, terms, a) : faceisopoly<6>(M, vv, terms, a);
    }
}

// The polynomial schemes over the element's nodes (3 or 4 corners with virtual mid-side
// nodes, or the 6 or 8 nodes of a quadratic face).
void polyscheme(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, std::span<double> xo, FaceResult& res)
{
    PolyElem e;
    polyelem_nodes(ix, h, e);
    polyelem_frame(ix, h, e);
    const int nn = e.nn;
    // CUBIC on a quadrilateral takes Tz and its slopes from the plate cubic, which needs the
    // nodes' slopes; the polynomial alone needs their values.
    const bool platecubic = nn == 4 && call.method == InterpMethod::Cubic;
    const bool known = datakind::nodefieldkind(call.kind);
    if (known)
        for (int k = 0; k < nn; ++k) e.nd[k] = nodedata(call, e.g[static_cast<std::size_t>(k)], platecubic);

    const InterpTrace* tl = facetracelines(call);
    if (tl && e.corners) polyscheme_tracenodes(ix, h, *tl, e);

    double Mfresh[64];
    int singular = 0;
    const double* M = polyscheme_matrix(ix, h, call, tl, e, Mfresh, singular);
    if (singular != 0) {
        linearscheme(ix, h, call, call.method == InterpMethod::Cubic, xo, res);
        return;
    }
    const int m = shapeterms(nn);
    res.val.fill(0.0);
    res.scheme = e.corners ? FaceScheme::CornerPoly : FaceScheme::ElemPoly;
    const double xr = e.xr, yr = e.yr;
    const double terms[8] = {1.0, xr, yr, xr * yr, xr * xr, yr * yr, xr * xr * yr, xr * yr * yr};

    // The plate cubic of a quadrilateral (CUBIC), solved before the polynomial when no trace
    // is written, so that the polynomial is formed only for the components the cubic leaves
    // to it; the trace lists the polynomial's Tz and keeps the described order.
    int cubicfailed = -1;  // -1: not solved yet
    CubicValue cv;
    if (platecubic && !tl && known) cubicfailed = polyscheme_platecubic(ix, h, call, e, cv);
    const bool cubicleft = cubicfailed == 0;  // Tz, its slopes (and the cross slope) come from the cubic

    auto interiorline = [&] {
        if (tl && e.corners)
            tl->io->write(tl->unit, "(5X,'Interior ptLoc=',8X,'  x=',F8.3,'  y=',F8.3,' dz=',E13.5)", {xr, yr, res.val[2]});
    };
    if (!known) {
        interiorline();
        if (call.layers && call.layers->nlay > 0) {
            for (int j = 1; j <= call.layers->nlay && static_cast<std::size_t>(j) <= xo.size(); ++j)
                xo[static_cast<std::size_t>(j - 1)] = 0.0;
            res.xorecord = true;
        }
        return;
    }
    const double cross = polyscheme_components(M, m, terms, e, call, cubicleft, res);
    interiorline();
    if (e.corners && crossslopeformat(call.format)) res.val[5] = std::atan(cross);

    if (call.layers && call.layers->nlay > 0 && call.kind >= datakind::kOpd) {
        polyscheme_layers(M, m, terms, e, call, xo);
        res.xorecord = true;
    }

    if (platecubic) {
        if (cubicfailed < 0) cubicfailed = polyscheme_platecubic(ix, h, call, e, cv);
        if (cubicfailed != 0) {
            // A singular plate system: the linear values of the enclosing triangle.
            linearscheme(ix, h, call, false, xo, res);
            return;
        }
        res.scheme = FaceScheme::QuadCubic;
        storecubic(cv, call, res);
    }
}

// The node entries of the faces the points lie in, each once, and where each entry is in
// that list.
void facenodes(const FaceIndex& ix, FacePoints& fp)
{
    fp.nodeat.assign(ix.pos.size(), -1);
    fp.nodes.clear();
    for (const FaceHit& h : fp.hits) {
        if (h.elem < 0) continue;
        ElemView r = (*ix.elems)[static_cast<std::size_t>(h.elem)];
        for (int k = 1; k <= r.nn(); ++k) {
            const std::int32_t g = r.grid(k);
            if (g < 1 || static_cast<std::size_t>(g) > fp.nodeat.size()) continue;
            std::int32_t& at = fp.nodeat[static_cast<std::size_t>(g - 1)];
            if (at >= 0) continue;
            at = static_cast<std::int32_t>(fp.nodes.size());
            fp.nodes.push_back(g);
        }
    }
}

// Asks the memory for the kept matrices of element `elem` (the ISO matrix, and the plate
// system of CUBIC), when it has them.
void faceprefetch(const FaceCache& cache, std::int32_t elem, InterpMethod method)
{
    if (elem < 0 || static_cast<std::size_t>(elem) >= cache.nelem()) return;
    auto fetch = [](const void* p, std::size_t bytes) {
        const char* c = static_cast<const char*>(p);
        for (std::size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
    };
    const auto e = static_cast<std::size_t>(elem);
    if (const IsoMatrix* m = cache.iso().get(e)) fetch(m, sizeof(IsoMatrix));
    if (method != InterpMethod::Cubic) return;
    if (const QuadPlateEntry* q = cache.quad().get(e)) fetch(q, sizeof(QuadPlateEntry));
    if (const TriPlateEntry* t = cache.tri().get(e)) fetch(t, sizeof(TriPlateEntry));
}

}  // namespace

void faceeval(const FaceIndex& ix, const FaceHit& hit, const FaceCall& call, std::span<double> xo, FaceResult& res)
{
    res = FaceResult{};
    if (hit.elem < 0) return;
    res.notfound = 0;
    int nn = (*ix.elems)[static_cast<std::size_t>(hit.elem)].nn();
    if (const InterpTrace* tl = facetracelines(call))
        tl->io->write(tl->unit,
                      "(5X,'Tria enclosing=',I8,' g1=',I8,' g2=',I8,' g3=',I8,/,5X,'            zp=',F8.3,' xp=',F8.3,"
                      "' yp=',F8.3)",
                      {faceelemid(ix, hit.elem), tl->gid(hit.g[0]), tl->gid(hit.g[1]), tl->gid(hit.g[2]),
                       hit.xi + hit.eta, hit.xi, hit.eta});
    if (call.method == InterpMethod::Linear) {
        linearscheme(ix, hit, call, false, xo, res);
    } else if (call.method == InterpMethod::Cubic && nn == 3) {
        linearscheme(ix, hit, call, true, xo, res);
    } else if (nn == 3 || nn == 4 || nn == 6 || nn == 8) {
        polyscheme(ix, hit, call, xo, res);
    } else {
        linearscheme(ix, hit, call, false, xo, res);
    }
}

void facesearchline(const InterpTrace* trace, const FaceHit& hit, const FaceSearchState& st)
{
    if (trace == nullptr || !trace->lines()) return;
    trace->io->write(trace->unit, "(2X,'hit-search=',5I8)", {hit.pass, hit.tested, hit.elem < 0 ? 1 : 0, st.ix, st.iy});
}

FaceResult faceinterp(const FaceIndex& ix, FaceSearchState& st, std::array<double, 2>& pt, const FaceCall& call,
                      std::span<double> xo)
{
    FaceHit h = facelocate(ix, pt[0], pt[1], st);
    FaceResult res;
    faceeval(ix, h, call, xo, res);
    facesearchline(call.trace, h, st);
    if (h.elem >= 0) pt[1] = h.py;
    return res;
}

void faceinterppoints(const FaceIndex& ix, FacePoints& fp, FaceSearchState& st, const FaceCall& call,
                      std::vector<FaceResult>& out)
{
    std::size_t n = fp.pts.size();
    out.resize(n);
    // With trace lines every point is searched as a single call would search it, and its
    // search line written; without them a located point keeps its face.
    const bool lines = call.trace != nullptr && call.trace->lines();
    const bool relocate = !fp.located || lines;
    fp.hits.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The search state moves on as it would point by point; only a point whose choice
        // depended on it is searched again.
        if (relocate || fp.hits[i].stateful)
            fp.hits[i] = facelocate(ix, fp.pts[i][0], fp.pts[i][1], st);
        else
            pointcell(ix.cells, fp.pts[i][0], fp.pts[i][1], st);
    }
    if (!fp.located) fp.nodes.clear();
    fp.located = true;

    // CUBIC takes the slopes of every node of the faces: formed once per node and case.
    FaceCall withslopes = call;
    if (call.method == InterpMethod::Cubic && datakind::sixcomponents(call.kind)) {
        if (fp.nodes.empty()) facenodes(ix, fp);
        fp.slopes.resize(2 * fp.nodes.size());
        for (std::size_t k = 0; k < fp.nodes.size(); ++k) {
            fp.slopes[2 * k] = std::tan(call.field.at(fp.nodes[k], 3));
            fp.slopes[2 * k + 1] = -std::tan(call.field.at(fp.nodes[k], 4));
        }
        withslopes.slopes = NodeSlopes{fp.slopes.data(), fp.nodeat.data(), fp.nodeat.size()};
    }

    if (call.trace == nullptr) {
        // The element matrices of a point a little ahead are fetched while this one is
        // interpolated (they are formed by the first case; later cases only read them).
        const FaceCache* cache = call.method == InterpMethod::Linear ? nullptr : ix.cache.get();
        constexpr std::size_t ahead = 4;
        for (std::size_t i = 0; i < n; ++i) {
            if (cache != nullptr && i + ahead < n) faceprefetch(*cache, fp.hits[i + ahead].elem, call.method);
            faceeval(ix, fp.hits[i], withslopes, {}, out[i]);
        }
        return;
    }
    // Messages name the point.
    InterpTrace tr = *call.trace;
    withslopes.trace = &tr;
    for (std::size_t i = 0; i < n; ++i) {
        tr.ptid = i < fp.ptids.size() ? fp.ptids[i] : static_cast<int>(i) + 1;
        faceeval(ix, fp.hits[i], withslopes, {}, out[i]);
        facesearchline(&tr, fp.hits[i], st);
    }
}

}  // namespace marvex
