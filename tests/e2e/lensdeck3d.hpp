// Test support for the lens heat-load runs: a square-section lens of side 2a and on-axis
// thickness T, meshed with m x m x mz hexahedra of 8 or 20 nodes, its entrance face z = 0
// (CQUAD4, property 1) and its exit face (CQUAD4 on the corner grids, property 3) in the
// exit vertex system CORD2R 10 at (0, 0, T), flat or a sphere of radius r2. The deck runs
// the lens with a solution, FE units mm; maps are plain grid files.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "../support/e2edeck.hpp"

namespace marvex::testing::e2e {

struct LensBlock {
    int m = 4, mz = 4;
    double a = 1.0, thick = 2.0;
    bool quad20 = false;
    double r2 = 0.0;  // exit radius of curvature (0 flat)

    int step() const { return quad20 ? 2 : 1; }
    int nxy() const { return step() * m + 1; }
    // Grid id of lattice point (I, J, K) of the fine lattice (midside points included).
    int gid(int I, int J, int K) const { return 1 + I + nxy() * (J + nxy() * K); }
    double sag2(double x, double y) const
    {
        if (r2 == 0.0) return 0.0;
        const double c = 1.0 / r2, rr = x * x + y * y;
        return c * rr / (1.0 + std::sqrt(1.0 - c * c * rr));
    }
    double x(int I) const { return -a + 2.0 * a * I / (step() * m); }
    // Height of lattice point K at (x, y): the columns stretch to the exit surface.
    double z(int K, double xx, double yy) const { return (thick + sag2(xx, yy)) * K / (step() * mz); }
    // Nodal volume share of grid (I, J, K) of the 8-node mesh of a flat block.
    double nodevolume(int I, int J, int K) const
    {
        const double ve = (2.0 * a / m) * (2.0 * a / m) * (thick / mz);
        auto count = [](int i, int n) { return (i == 0 || i == n) ? 1 : 2; };
        return ve / 8.0 * count(I, m) * count(J, m) * count(K, mz);
    }
};

inline std::string lensdeck_num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%8.5f", v);
    return b;
}

inline std::vector<std::string> lensdeck_bdf(const LensBlock& b, const std::vector<std::string>& more = {})
{
    const std::string t = lensdeck_num(b.thick), t1 = lensdeck_num(b.thick + 1.0);
    std::vector<std::string> l = {card({"PSHELL", "1", "1", "1."}), card({"PSHELL", "3", "1", "1."}),
                                  card({"PSOLID", "2", "1"}), card({"MAT1", "1", "7.+4", "", ".17"}),
                                  card({"CORD2R", "10", "0", "0.", "0.", t, "0.", "0.", t1}) + "+C10",
                                  card({"+C10", "1.", "0.", t})};
    l.insert(l.end(), more.begin(), more.end());
    const int s = b.step(), n = b.nxy(), nz = s * b.mz + 1;
    for (int K = 0; K < nz; ++K)
        for (int J = 0; J < n; ++J)
            for (int I = 0; I < n; ++I) {
                if ((I % 2) + (J % 2) + (K % 2) > 1 && s == 2) continue;
                const double x = b.x(I), y = b.x(J);
                l.push_back(card({"GRID", std::to_string(b.gid(I, J, K)), "", lensdeck_num(x), lensdeck_num(y),
                                  lensdeck_num(b.z(K, x, y))}));
            }
    int eid = 1;
    int cont = 1;
    auto hexa = [&](const std::vector<int>& g) {
        std::vector<std::string> f = {"CHEXA", std::to_string(eid++), "2"};
        std::size_t k = 0;
        for (; k < 6; ++k) f.push_back(std::to_string(g[k]));
        std::string tag = "+H" + std::to_string(cont++);
        l.push_back(card(f) + tag);
        while (k < g.size()) {
            std::vector<std::string> c = {tag};
            for (int q = 0; q < 8 && k < g.size(); ++q) c.push_back(std::to_string(g[k++]));
            if (k < g.size()) {
                tag = "+H" + std::to_string(cont++);
                l.push_back(card(c) + tag);
            } else {
                l.push_back(card(c));
            }
        }
    };
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    for (int k = 0; k < b.mz; ++k)
        for (int j = 0; j < b.m; ++j)
            for (int i = 0; i < b.m; ++i) {
                const int ci[8][3] = {{i, j, k}, {i + 1, j, k}, {i + 1, j + 1, k}, {i, j + 1, k},
                                      {i, j, k + 1}, {i + 1, j, k + 1}, {i + 1, j + 1, k + 1}, {i, j + 1, k + 1}};
                std::vector<int> g;
                for (const auto& c : ci) g.push_back(b.gid(s * c[0], s * c[1], s * c[2]));
                if (b.quad20)
                    for (const auto& e : edges) {
                        const auto& p = ci[e[0]];
                        const auto& q = ci[e[1]];
                        g.push_back(b.gid(p[0] + q[0], p[1] + q[1], p[2] + q[2]));
                    }
                hexa(g);
            }
    for (int face = 0; face < 2; ++face) {
        const int K = face == 0 ? 0 : s * b.mz;
        for (int j = 0; j < b.m; ++j)
            for (int i = 0; i < b.m; ++i)
                l.push_back(card({"CQUAD4", std::to_string(eid++), face == 0 ? "1" : "3", std::to_string(b.gid(s * i, s * j, K)),
                                  std::to_string(b.gid(s * (i + 1), s * j, K)), std::to_string(b.gid(s * (i + 1), s * (j + 1), K)),
                                  std::to_string(b.gid(s * i, s * (j + 1), K))}));
    }
    l.push_back("ENDDATA");
    return l;
}

inline std::vector<std::string> lensdeck_deck(const std::string& sol, const LensBlock& b)
{
    std::vector<std::string> d = {"OUTNAME%lens",
                                  card({"SOL", sol, "0.0005", "SAG", "LIN"}),
                                  card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
                                  "MODFILE%lens.bdf",
                                  card({"DIAGPRT", "STD"}),
                                  card({"MAT", "5", "GLASS", "ISO", "NONE", "NONE", "NONE", "ISO"}),
                                  card({"MATN1", "5", "1.5"}),
                                  card({"SURFACE", "1", "FACE", "PROP", "0", "", "", "5"}),
                                  card({"SURDEF", "1", "1"}),
                                  card({"SURFACE", "2", "EXIT", "PROP", "10"}),
                                  card({"SURDEF", "2", "3"}),
                                  card({"LENS", "1", "LENS1", "PROP", "1", "2"}),
                                  card({"LENDEF", "1", "2"})};
    if (b.r2 != 0.0) d.push_back(card({"SURGEOM", "2", "CONIC", lensdeck_num(b.r2), "0."}));
    return d;
}

// A plain map file of nx x ny pixels over [-a, a]^2, value f(x, y) at the pixel centre.
template <class F>
void lensdeck_map(const std::string& path, double a, int nx, int ny, F f)
{
    std::ofstream out(path);
    out << fmt("(6(1X,G14.7))", {-a, a, -a, a, 0.0, 0.0}) << "\n" << nx << " " << ny << "\n";
    const double dx = 2.0 * a / nx, dy = 2.0 * a / ny;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) out << " " << fmt_e(f(-a + dx * (i + 0.5), -a + dy * (j + 0.5)), 16, 9, 0, 1);
        out << "\n";
    }
}

// The value after `label` on the first line that holds it (-1e30 when there is none).
inline double lensdeck_after(const std::string& text, const std::string& label, std::size_t from = 0)
{
    const std::size_t at = text.find(label, from);
    if (at == std::string::npos) return -1e30;
    const std::size_t end = text.find('\n', at);
    double v = -1e30;
    readreal(std::string_view(text).substr(at + label.size(), end - at - label.size()), 0, v);
    return v;
}

// The loads of the SLOAD* cards of a bulk-data file by grid id.
inline std::map<int, double> lensdeck_sloads(const std::string& text)
{
    std::map<int, double> out;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        const std::string_view line = std::string_view(text).substr(p, e - p);
        if (line.substr(0, 8) == "SLOAD*  " && line.size() >= 56) {
            std::int64_t gid = 0;
            double v = 0.0;
            readint(line.substr(32, 8), gid);
            readreal(line.substr(40, 16), 0, v);
            out[static_cast<int>(gid)] += v;
        }
        p = e + 1;
    }
    return out;
}

}  // namespace marvex::testing::e2e
