// Test support for the polynomial fits: the natural meshes of the families (polar disc,
// annulus, ellipse, rectangle, cylinder shell), data made from known coefficients through
// the engine's single-term evaluator, and a one-call fit of a slot.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "run/runcontext.hpp"
#include "poly/fitslot.hpp"
#include "shapes/polybasis.hpp"

namespace marvex::testing {

inline constexpr double kPi = 3.141592653589793;

enum class Mesh { Disc, Annulus, Ellipse, Rectangle, Shell };

// Points of a mesh with equal weights; rn and r2 are the family's normalisers (for the
// annulus r2 is the obscuration ratio, for the shell rn is the half length).
inline FitPoints makemesh(Mesh mesh, double rn, double r2, int rings = 24, int spokes = 64)
{
    FitPoints p;
    auto add = [&](double x, double y, double z) {
        p.x.push_back(x), p.y.push_back(y), p.z.push_back(z);
    };
    switch (mesh) {
    case Mesh::Disc:
    case Mesh::Ellipse:
    case Mesh::Annulus: {
        double inner = mesh == Mesh::Annulus ? r2 : 0.0;
        if (mesh != Mesh::Annulus) add(0.0, 0.0, 0.0);
        for (int i = 0; i < rings; ++i) {
            double f = inner + (1.0 - inner) * (i + 1.0) / rings;
            if (mesh == Mesh::Annulus) f = inner + (1.0 - inner) * i / (rings - 1.0);
            for (int k = 0; k < spokes; ++k) {
                double th = 2.0 * kPi * (k + 0.5 * (i % 2)) / spokes;
                double x = f * rn * std::cos(th);
                double y = f * (mesh == Mesh::Ellipse ? r2 : rn) * std::sin(th);
                add(x, y, 0.0);
            }
        }
        break;
    }
    case Mesh::Rectangle:
        for (int i = 0; i <= rings; ++i)
            for (int k = 0; k <= rings; ++k)
                add(rn * (-1.0 + 2.0 * i / rings), r2 * (-1.0 + 2.0 * k / rings), 0.0);
        break;
    case Mesh::Shell:
        for (int i = 0; i <= rings; ++i)
            for (int k = 0; k < spokes; ++k) {
                double th = 2.0 * kPi * (k + 0.5) / spokes - kPi;
                add(5.0 * std::cos(th), 5.0 * std::sin(th), rn * (-1.0 + 2.0 * i / rings));
            }
        break;
    }
    p.w.assign(p.x.size(), 1.0 / static_cast<double>(p.x.size()));
    return p;
}

// The term's value through polybasis (grazing families take the axial position and the
// angle in degrees).
inline double termvalue(const FitFamily& fam, int n, int m, double a, double b, double x, double y, double z)
{
    double X = x, Y = y;
    if (fam.type >= 100 && fam.grazing) {
        X = z;
        Y = std::sqrt(x * x + y * y) > 1e-10 ? std::atan2(y, x) * 57.29577951308232 : 0.0;
    }
    double r = 0.0, L = fam.rn;
    ShapeDerivs d;
    polybasis(fam.type, n, m, a, b, X, Y, r, L, fam.r2, fam.qbfs, d);
    return d.z;
}

struct KnownFit {
    std::vector<double> coef;   // true coefficients per place and case (nzc x ncases)
    std::vector<double> data;   // d(j, c), j fastest
    FitCaseData cases;
};

// Data of ncases cases from random coefficients on every fitted place of the table.
inline KnownFit knowndata(const FitFamily& fam, const TermTab& tab, const FitPoints& pts, int ncases,
                          unsigned seed = 7)
{
    KnownFit k;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    const int nzc = tab.matsize;
    const std::size_t n = pts.x.size();
    k.coef.assign(static_cast<std::size_t>(nzc) * ncases, 0.0);
    k.data.assign(n * ncases, 0.0);
    for (int c = 0; c < ncases; ++c) {
        for (int row = 0; row < tab.nzc; ++row) {
            const TermRow& t = tab.rows[static_cast<std::size_t>(row)];
            if (t.a) k.coef[static_cast<std::size_t>(2 * row + nzc * c)] = uni(gen);
            if (t.b) k.coef[static_cast<std::size_t>(2 * row + 1 + nzc * c)] = uni(gen);
        }
        for (std::size_t j = 0; j < n; ++j) {
            double v = 0.0;
            for (int row = 0; row < tab.nzc; ++row) {
                const TermRow& t = tab.rows[static_cast<std::size_t>(row)];
                double A = k.coef[static_cast<std::size_t>(2 * row + nzc * c)];
                double B = k.coef[static_cast<std::size_t>(2 * row + 1 + nzc * c)];
                if (A != 0.0 || B != 0.0) v += termvalue(fam, t.n, t.m, A, B, pts.x[j], pts.y[j], pts.z[j]);
            }
            k.data[j + n * static_cast<std::size_t>(c)] = v;
        }
    }
    k.cases.ncases = ncases;
    k.cases.scale = 1.0;
    k.cases.data = CaseView{k.data.data(), 1, static_cast<std::int64_t>(n)};
    return k;
}

}  // namespace marvex::testing
