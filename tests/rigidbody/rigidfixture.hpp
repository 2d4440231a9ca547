// Test support for the rigid-body routines: a run at its defaults with three surface
// slots — a concave sphere cap (R = 1000, 61 nodes), a flat disc (61 nodes) and a slot of
// one node — and a results array holding planes 1-12 for the given cases. Weights grow
// with the radius and are normalised per slot, as the surface set-up leaves them.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "cases/resultsarray.hpp"
#include "rigidbody/rbres.hpp"
#include "fitviews/resultsview.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

inline constexpr double kCapRadius = 1000.0;

struct RigidRun : DriverRun {
    GridArrays g;
    ResultsArray ra;
    RbRes rb;
    int nslot = 3;

    explicit RigidRun(std::int64_t ndt = 2, std::int64_t nat = 0)
    {
        creategridarrays(g, 130, 1);
        std::size_t e = 0;
        auto add = [&](int slot, double x, double y, double z, std::array<double, 3> n) {
            const double r = std::hypot(x, y);
            const double th = std::atan2(y, x) * 57.29577951308232;
            g.gridtab[e] = {slot, static_cast<int>(1000 * slot + e), 0, 0, 0};
            g.gridxyz[e] = {x, y, z, r, th, x, y, z, r, th};
            g.gridnorm[e] = n;
            const double w = 1.0 + r / 100.0;
            g.gridwt[e] = {w, w, 0.0};
            ++e;
        };
        for (int slot = 1; slot <= 2; ++slot) {
            for (int ring = 0; ring <= 5; ++ring) {
                const int count = ring == 0 ? 1 : 12;
                for (int k = 0; k < count; ++k) {
                    const double r = 20.0 * ring, t = 2.0 * M_PI * k / count + 0.1 * ring;
                    const double x = r * std::cos(t), y = r * std::sin(t);
                    if (slot == 1) {
                        const double z = kCapRadius - std::sqrt(kCapRadius * kCapRadius - r * r);
                        add(1, x, y, z, {-x / kCapRadius, -y / kCapRadius, (kCapRadius - z) / kCapRadius});
                    } else {
                        add(2, x, y, 0.0, {0, 0, 1});
                    }
                }
            }
        }
        add(3, 10.0, 0.0, 5.0, {0, 0, 1});
        g.ngt = static_cast<std::int64_t>(e);
        normaliseweights();
        ctx.cardcounts.nslot = nslot;
        for (int s = 1; s <= nslot; ++s) {
            ctx.surftab.id[static_cast<std::size_t>(s)] = 10 * s;
            ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = 1;
        }
        std::array<bool, kRecordValues> planes{};
        for (int p = 0; p < 12; ++p) planes[static_cast<std::size_t>(p)] = true;
        createresults(ctx, ra, g.ngt, ndt, nat, planes, 0);
    }

    void normaliseweights()
    {
        for (int col = 0; col < 2; ++col) {
            std::vector<double> tot(static_cast<std::size_t>(nslot) + 1);
            for (std::int64_t e = 0; e < g.ngt; ++e)
                tot[static_cast<std::size_t>(g.gridtab[static_cast<std::size_t>(e)][0])] += g.gridwt[static_cast<std::size_t>(e)][static_cast<std::size_t>(col)];
            for (int s = 1; s <= nslot; ++s) g.slotwt[static_cast<std::size_t>(s)][static_cast<std::size_t>(col)] = tot[static_cast<std::size_t>(s)];
            for (std::int64_t e = 0; e < g.ngt; ++e) {
                auto& w = g.gridwt[static_cast<std::size_t>(e)][static_cast<std::size_t>(col)];
                w /= tot[static_cast<std::size_t>(g.gridtab[static_cast<std::size_t>(e)][0])];
            }
        }
    }

    double* vals(std::int64_t lc, std::int64_t e) { return sixvalues(ra, false, lc, e); }
    double value9(std::int64_t lc, std::int64_t e) { return vals(lc, e)[planeplace(ra, 9)]; }

    // Writes the rigid motion T + R x (r - p0), rotations R, into case lc of the slot's nodes.
    void rigidmotion(int slot, std::int64_t lc, std::array<double, 3> t, std::array<double, 3> r,
                     std::array<double, 3> p0)
    {
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (g.gridtab[ie][0] != slot) continue;
            const double dx = g.gridxyz[ie][0] - p0[0], dy = g.gridxyz[ie][1] - p0[1], dz = g.gridxyz[ie][2] - p0[2];
            double* u = vals(lc, e);
            u[0] = t[0] + r[1] * dz - r[2] * dy;
            u[1] = t[1] + r[2] * dx - r[0] * dz;
            u[2] = t[2] + r[0] * dy - r[1] * dx;
            u[3] = r[0];
            u[4] = r[1];
            u[5] = r[2];
        }
    }
};

}  // namespace marvex::testing
