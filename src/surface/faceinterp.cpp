// Enclosing-face interpolation of one case at a located point (see faceinterp.hpp).
#include "surface/faceinterp.hpp"

#include <algorithm>
#include <cmath>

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

NodeData nodedata(const FaceCall& call, std::int32_t g)
{
    NodeData d;
    if (call.kind >= 1 && call.kind <= 5) {
        for (int c = 0; c < 6; ++c) d.v[static_cast<std::size_t>(c)] = call.field.at(g, c);
        d.z = d.v[2];
        d.dwdy = std::tan(d.v[3]);
        d.dwdx = -std::tan(d.v[4]);
    } else if (call.kind >= 6 && call.kind <= 9) {
        d.v[2] = call.field.at(g, 0);
        d.z = d.v[2];
    }
    return d;
}

bool layerkind(int kind) { return kind >= 6 && kind <= 8; }

// Linear scheme on the enclosing triangle, with the cross slope of the grid formats and,
// when cubic is set, the triangle cubic correction.
void linearscheme(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, bool cubic, std::span<double> xo,
                  FaceResult& res)
{
    res.val.fill(0.0);
    res.scheme = cubic ? 2 : 1;
    if (call.kind > 9 || call.kind < 1) {
        res.xorecord = call.layers && call.layers->nlay > 0;
        return;
    }
    const double w[3] = {1.0 - h.xi - h.eta, h.xi, h.eta};
    NodeData nd[3];
    for (int k = 0; k < 3; ++k) {
        nd[k] = nodedata(call, h.g[static_cast<std::size_t>(k)]);
        if (call.kind <= 5) {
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

    if (call.format == kFmtZdat || call.format == kFmtZgarr) {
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
    if (tricubic(xy, h.px, h.py, z, sy, sx, cv) != 0) return;
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s = std::max({s, std::fabs(sx[k]), std::fabs(sy[k])});
    double zlo = std::min({z[0], z[1], z[2]}), zhi = std::max({z[0], z[1], z[2]});
    double reach = 100.0 * s * std::sqrt(h.area);
    if (!(cv.w >= zlo - reach && cv.w <= zhi + reach)) return;
    res.val[2] = cv.w;
    res.val[3] = std::atan(cv.wy);
    res.val[4] = -std::atan(cv.wx);
    if (call.format == kFmtZdat || call.format == kFmtZgarr) res.val[5] = std::atan(cv.wxy);
}

// The polynomial schemes over the element's nodes (3 or 4 corners with virtual mid-side
// nodes, or the 6 or 8 nodes of a quadratic face).
void polyscheme(const FaceIndex& ix, const FaceHit& h, const FaceCall& call, std::span<double> xo, FaceResult& res)
{
    ElemView r = (*ix.elems)[static_cast<std::size_t>(h.elem)];
    int nn = r.nn();
    std::array<std::int32_t, 8> g{};
    if (nn == 3) {
        g[0] = h.g[0], g[1] = h.g[1], g[2] = h.g[2];
    } else {
        constexpr int fwd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        constexpr int rev6[6] = {1, 3, 2, 6, 5, 4};
        constexpr int rev4[4] = {1, 4, 3, 2};
        constexpr int rev8[8] = {1, 4, 3, 2, 8, 7, 6, 5};
        const int* order = fwd;
        if (h.reversed) order = nn == 4 ? rev4 : (nn == 6 ? rev6 : rev8);
        for (int k = 0; k < nn; ++k) g[static_cast<std::size_t>(k)] = r.grid(order[k]);
    }

    double x[8] = {}, y[8] = {};
    for (int k = 0; k < nn; ++k) {
        const auto& p = ix.pos[static_cast<std::size_t>(g[static_cast<std::size_t>(k)] - 1)];
        x[k] = p[0];
        y[k] = p[1];
    }
    double px = h.px, py = h.py0;
    if (ix.ztheta && anglefix(y, nn) == 1 && py < -90.0) py += 360.0;
    double xy[16] = {};
    for (int k = 0; k < nn; ++k) xy[k] = x[k] - x[0], xy[8 + k] = y[k] - y[0];
    double xr = px - x[0], yr = py - y[0];

    double M[64];
    if (shapefun(nn, xy, M) != 0) {
        linearscheme(ix, h, call, call.method == kInterpCubic, xo, res);
        return;
    }
    int m = shapeterms(nn);
    bool corners = nn == 3 || nn == 4;
    res.val.fill(0.0);
    res.scheme = corners ? 3 : 5;
    const double terms[8] = {1.0, xr, yr, xr * yr, xr * xr, yr * yr, xr * xr * yr, xr * yr * yr};

    // Coefficients of the polynomial through node values v (own nodes first, then the
    // virtual mid-side nodes as corner means); returns the value at the point.
    double a[8];
    auto fit = [&](const double* v) {
        double vv[8];
        for (int k = 0; k < nn; ++k) vv[k] = v[k];
        if (corners)
            for (int e = 0; e < nn; ++e) vv[nn + e] = 0.5 * (v[e] + v[(e + 1) % nn]);
        double s = 0.0;
        for (int i = 0; i < m; ++i) {
            a[i] = 0.0;
            for (int j = 0; j < m; ++j) a[i] += M[i + 8 * j] * vv[j];
            s += a[i] * terms[i];
        }
        return s;
    };

    if (call.kind < 1 || call.kind > 9) {
        if (call.layers && call.layers->nlay > 0) {
            for (int j = 1; j <= call.layers->nlay && static_cast<std::size_t>(j) <= xo.size(); ++j)
                xo[static_cast<std::size_t>(j - 1)] = 0.0;
            res.xorecord = true;
        }
        return;
    }
    NodeData nd[8];
    for (int k = 0; k < nn; ++k) nd[k] = nodedata(call, g[static_cast<std::size_t>(k)]);
    double cross = 0.0;
    for (int c = 0; c < 6; ++c) {
        if (call.kind >= 6 && c != 2) continue;
        double v[8];
        for (int k = 0; k < nn; ++k) v[k] = nd[k].v[static_cast<std::size_t>(c)];
        res.val[static_cast<std::size_t>(c)] = fit(v);
        if (c == 2) cross = std::tan(a[3]);
    }
    if (corners && (call.format == kFmtZdat || call.format == kFmtZgarr)) res.val[5] = std::atan(cross);

    if (call.layers && call.layers->nlay > 0 && call.kind >= 6) {
        for (int j = 1; j <= call.layers->nlay && static_cast<std::size_t>(j) <= xo.size(); ++j) {
            double v[8];
            for (int k = 0; k < nn; ++k)
                v[k] = layerkind(call.kind) ? call.layers->value(g[static_cast<std::size_t>(k)], j) : 0.0;
            xo[static_cast<std::size_t>(j - 1)] = fit(v);
        }
        res.xorecord = true;
    }

    if (nn == 4 && call.method == kInterpCubic) {
        double z[4], sy[4], sx[4];
        for (int k = 0; k < 4; ++k) z[k] = nd[k].z, sy[k] = nd[k].dwdy, sx[k] = nd[k].dwdx;
        CubicValue cv;
        if (quadcubic(xy, xr, yr, z, sy, sx, cv) != 0) {
            // A singular plate system: the linear values of the enclosing triangle.
            linearscheme(ix, h, call, false, xo, res);
            return;
        }
        res.scheme = 4;
        res.val[2] = cv.w;
        res.val[3] = std::atan(cv.wy);
        res.val[4] = -std::atan(cv.wx);
        if (call.format == kFmtZdat || call.format == kFmtZgarr) res.val[5] = std::atan(cv.wxy);
    }
}

}  // namespace

void faceeval(const FaceIndex& ix, const FaceHit& hit, const FaceCall& call, std::span<double> xo, FaceResult& res)
{
    res = FaceResult{};
    if (hit.elem < 0) return;
    res.notfound = 0;
    int nn = (*ix.elems)[static_cast<std::size_t>(hit.elem)].nn();
    if (call.method == kInterpLinear) {
        linearscheme(ix, hit, call, false, xo, res);
    } else if (call.method == kInterpCubic && nn == 3) {
        linearscheme(ix, hit, call, true, xo, res);
    } else if (nn == 3 || nn == 4 || nn == 6 || nn == 8) {
        polyscheme(ix, hit, call, xo, res);
    } else {
        linearscheme(ix, hit, call, false, xo, res);
    }
}

FaceResult faceinterp(const FaceIndex& ix, FaceSearchState& st, std::array<double, 2>& pt, const FaceCall& call,
                      std::span<double> xo)
{
    FaceHit h = facelocate(ix, pt[0], pt[1], st);
    FaceResult res;
    faceeval(ix, h, call, xo, res);
    if (h.elem >= 0) pt[1] = h.py;
    return res;
}

void faceinterppoints(const FaceIndex& ix, FacePoints& fp, FaceSearchState& st, const FaceCall& call,
                      std::vector<FaceResult>& out)
{
    std::size_t n = fp.pts.size();
    out.resize(n);
    if (!fp.located) {
        fp.hits.resize(n);
        for (std::size_t i = 0; i < n; ++i) fp.hits[i] = facelocate(ix, fp.pts[i][0], fp.pts[i][1], st);
        fp.located = true;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // The search state moves on as it would point by point; only a point whose
            // choice depended on it is searched again.
            if (fp.hits[i].stateful)
                fp.hits[i] = facelocate(ix, fp.pts[i][0], fp.pts[i][1], st);
            else
                pointcell(ix.cells, fp.pts[i][0], fp.pts[i][1], st);
        }
    }
    for (std::size_t i = 0; i < n; ++i) faceeval(ix, fp.hits[i], call, {}, out[i]);
}

}  // namespace marvex
