// Small FE patches for the interpolation tests: a 2 x 2 patch of 3-, 4-, 6- or 8-node faces
// over [0, 2] x [0, 2] (element edge 1), with node values of a chosen field.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "records/modelrecords.hpp"
#include "surface/faceindex.hpp"
#include "surface/faceinterpdata.hpp"

namespace marvex::testpatch {

struct Patch {
    std::vector<std::array<double, 2>> pos;  // node positions (entry e at row e-1)
    ElemTable elems;
    std::vector<std::array<std::int32_t, 3>> ecell;
    std::vector<std::array<double, 3>> wt;
    CellBox cells{0.0, 2.0, 0.0, 2.0, 2, 2};
    std::vector<double> res;  // 18 values per entry, one case
};

// A field and its slopes: w(x, y), dw/dx, dw/dy.
struct Field {
    std::function<double(double, double)> w, wx, wy;
};

inline Field planefield()
{
    return {[](double x, double y) { return 1.0 + 2.0 * x - 3.0 * y; }, [](double, double) { return 2.0; },
            [](double, double) { return -3.0; }};
}

inline Field quadfield()
{
    return {[](double x, double y) { return 0.5 + x - y + 0.3 * x * x - 0.2 * x * y + 0.4 * y * y; },
            [](double x, double y) { return 1.0 + 0.6 * x - 0.2 * y; },
            [](double x, double y) { return -1.0 - 0.2 * x + 0.8 * y; }};
}

// Node values: Tx = 2 + x - y and Ty = 3x + y (linear), Tz = w, Rx = atan(dw/dy),
// Ry = -atan(dw/dx), Rz = x + 2y; value 9 (optical path) = w, value 14 = 2 w.
inline void fill(Patch& p, const Field& f)
{
    p.res.assign(18 * p.pos.size(), 0.0);
    for (std::size_t i = 0; i < p.pos.size(); ++i) {
        double x = p.pos[i][0], y = p.pos[i][1];
        double* r = p.res.data() + 18 * i;
        r[0] = 2.0 + x - y;
        r[1] = 3.0 * x + y;
        r[2] = f.w(x, y);
        r[3] = std::atan(f.wy(x, y));
        r[4] = -std::atan(f.wx(x, y));
        r[5] = x + 2.0 * y;
        r[8] = f.w(x, y);
        r[13] = 2.0 * f.w(x, y);
    }
}

inline NodeField field6(const Patch& p)
{
    return NodeField{p.res.data(), 18, 6, static_cast<std::int64_t>(p.pos.size())};
}

inline ElemRec elem(int eid, std::initializer_list<int> nodes, int slot = 1)
{
    ElemRec r;
    r.at(1) = slot;
    r.at(2) = static_cast<int>(nodes.size());
    r.at(3) = eid;
    int j = 1;
    for (int g : nodes) r.grid(j++) = g;
    return r;
}

// Nodes on a (2k+1) x (2k+1) lattice of spacing 1/k over [0, 2]^2; node (i, j) is entry
// 1 + i + (2k+1) j.
inline Patch lattice(int k)
{
    Patch p;
    int n = 2 * k + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) p.pos.push_back({static_cast<double>(i) / k, static_cast<double>(j) / k});
    p.wt.assign(p.pos.size(), {1.0, 1.0, 0.0});
    return p;
}

// A 2 x 2 patch of faces with nn nodes (3, 4, 6 or 8), counter-clockwise.
inline Patch patch(int nn)
{
    int k = (nn == 6 || nn == 8) ? 2 : 1;
    Patch p = lattice(k);
    int n = 2 * k + 1;
    auto id = [&](int i, int j) { return 1 + i + n * j; };
    int eid = 1;
    for (int cj = 0; cj < 2; ++cj)
        for (int ci = 0; ci < 2; ++ci) {
            int i = ci * k, j = cj * k;
            std::array<std::int32_t, 3> cell{ci + 1, cj + 1, 1};
            if (nn == 4) {
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}));
                p.ecell.push_back(cell);
            } else if (nn == 3) {
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 1, j), id(i + 1, j + 1)}));
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 1, j + 1), id(i, j + 1)}));
                p.ecell.push_back(cell);
                p.ecell.push_back(cell);
            } else if (nn == 8) {
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j),
                                               id(i + 2, j + 1), id(i + 1, j + 2), id(i, j + 1)}));
                p.ecell.push_back(cell);
            } else {
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 2, j), id(i + 2, j + 2), id(i + 1, j),
                                               id(i + 2, j + 1), id(i + 1, j + 1)}));
                p.elems.push_back(elem(eid++, {id(i, j), id(i + 2, j + 2), id(i, j + 2), id(i + 1, j + 1),
                                               id(i + 1, j + 2), id(i, j + 1)}));
                p.ecell.push_back(cell);
                p.ecell.push_back(cell);
            }
        }
    return p;
}

inline FaceIndex index(const Patch& p, bool ztheta = false)
{
    return buildfaceindex(1, ztheta, p.elems, p.ecell, p.pos, p.wt, p.cells);
}

}  // namespace marvex::testpatch
