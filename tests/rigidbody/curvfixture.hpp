// Test support for the curvature routines: the rigid-body run of rigidfixture.hpp with its
// sphere cap (slot 1, R = 1000, aperture 100) declared a conic surface, and displacement
// fields, of disturbance or actuator cases, that are the exact sag change of a sphere whose
// radius, bias and vertex moved.
#pragma once

#include <cmath>
#include <string>

#include "rigidfixture.hpp"

namespace marvex::testing {

// The conic sag c·r²/(1 + sqrt(1 − (1 + k)c²r²)), written out independently of the engine.
inline double conicsag(double x, double y, double radius, double k)
{
    const double c = 1.0 / radius, r2 = x * x + y * y;
    return c * r2 / (1.0 + std::sqrt(1.0 - (1.0 + k) * c * c * r2));
}

struct CurvRun : RigidRun {
    explicit CurvRun(std::int64_t ndt = 2, std::int64_t nat = 0) : RigidRun(ndt, nat)
    {
        ctx.surftab.geomtype[1] = 1;
        ctx.surftab.roc[1] = kCapRadius;
        ctx.surftab.conic[1] = 0.0;
        g.aperrmax[1] = 100.0;
        g.aperrmax[2] = 100.0;
        ctx.unitnames[0] = "mm";
        rb.dist.create(nslot, ndt);
    }

    // Slot 1, case lc: uz = bias + sag(R + dR at (x − a, y − b)) − sag(R at (x, y)).
    void spherefield(std::int64_t lc, double dr, double bias, double a = 0.0, double b = 0.0)
    {
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (g.gridtab[ie][0] != 1) continue;
            const double x = g.gridxyz[ie][0], y = g.gridxyz[ie][1];
            vals(lc, e)[2] = bias + conicsag(x - a, y - b, kCapRadius + dr, 0.0) - conicsag(x, y, kCapRadius, 0.0);
        }
    }

    // The same field in actuator case la (its records in the actuator part of the array).
    void actspherefield(std::int64_t la, double dr)
    {
        for (std::int64_t e = 1; e <= g.ngt; ++e) {
            const auto ie = static_cast<std::size_t>(e - 1);
            if (g.gridtab[ie][0] != 1) continue;
            const double x = g.gridxyz[ie][0], y = g.gridxyz[ie][1];
            sixvalues(ra, true, la, e)[2] = conicsag(x, y, kCapRadius + dr, 0.0) - conicsag(x, y, kCapRadius, 0.0);
        }
    }

    // The largest |uz| over slot 1's entries in case lc.
    double maxuz(std::int64_t lc, int slot = 1)
    {
        double m = 0.0;
        for (std::int64_t e = 1; e <= g.ngt; ++e)
            if (g.gridtab[static_cast<std::size_t>(e - 1)][0] == slot) m = std::max(m, std::fabs(vals(lc, e)[2]));
        return m;
    }

    // The undeformed positions laid out as the nonlinear path's deformed-position table.
    std::vector<double> undeformed() const
    {
        std::vector<double> d(static_cast<std::size_t>(3 * g.ngt * ra.ndt));
        for (std::int64_t lc = 1; lc <= ra.ndt; ++lc)
            for (std::int64_t e = 1; e <= g.ngt; ++e)
                for (int i = 0; i < 3; ++i)
                    d[static_cast<std::size_t>(3 * ((lc - 1) * g.ngt + (e - 1)) + i)] =
                        g.gridxyz[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(i)];
        return d;
    }

    // Everything written to the warnings file so far.
    std::string warnings()
    {
        std::string all, w;
        ctx.io.rewind(ctx.units.warn);
        while (ctx.io.read(ctx.units.warn, w)) all += w + "\n";
        return all;
    }
    std::string reporttext()
    {
        std::string all;
        for (const auto& l : report()) all += l + "\n";
        return all;
    }
};

}  // namespace marvex::testing
