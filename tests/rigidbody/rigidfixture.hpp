// Test support for the rigid-body routines: a run at its defaults with three surface
// slots — a concave sphere cap (R = 1000, 61 nodes), a flat disc (61 nodes) and a slot of
// one node — and a results array holding planes 1-12 for the given cases. Weights grow
// with the radius and are normalised per slot, as the surface set-up leaves them.
// `BlocksRun` is a larger run whose slots stand across many blocks of the loops that
// share work over the cores, for results built at several thread counts.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Slots 1..5 over several blocks of kRowBlock entries, in this table order: lens entries,
// slot 2 (its first entries without area weight, so whole blocks of it hold none, and a
// scattering of zero weights), entries of slot 9 (above nslot), slot 1 (one entry of
// rigid-body and area weight 1 well inside it), slot 4 (one entry) and slot 5; slot 3 has
// none. Grid ids run backwards. Normals of every kind the slope frame knows; values of
// planes 1-14 and of the actuator cases vary from entry to entry and case to case.
struct BlocksRun : DriverRun {
    GridArrays g;
    ResultsArray ra;
    RbRes rb;
    int nslot = 5;
    static constexpr std::int64_t kSlot1Planted = 8500;  // within slot 1, 0-based

    explicit BlocksRun(std::int64_t ndt = 4, std::int64_t nat = 2)
    {
        struct Stretch {
            int owner;
            std::int64_t n;
        };
        const Stretch table[] = {{-1, 100}, {2, 20000}, {9, 500}, {1, 9000}, {4, 1}, {5, 17000}};
        std::int64_t ngt = 0;
        for (const Stretch& st : table) ngt += st.n;
        creategridarrays(g, ngt, 1);
        std::size_t e = 0;
        for (const Stretch& st : table) {
            for (std::int64_t k = 0; k < st.n; ++k, ++e) addentry(st.owner, k, e, ngt);
        }
        g.ngt = ngt;
        normalise();
        g.gridwt[static_cast<std::size_t>(20600 + kSlot1Planted)] = {1.0, 1.0, 0.0};
        ctx.cardcounts.nslot = nslot;
        for (int s = 1; s <= nslot; ++s) {
            ctx.surftab.id[static_cast<std::size_t>(s)] = 100 + s;
            ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = 1;
        }
        ctx.fitopts.rbsub[2] = 0;
        ctx.surftab.geomtype[5] = 120;
        std::array<bool, kRecordValues> planes{};
        for (int p = 0; p < 14; ++p) planes[static_cast<std::size_t>(p)] = true;
        createresults(ctx, ra, g.ngt, ndt, nat, planes, 0);
        fillvalues();
    }

    double* vals(std::int64_t lc, std::int64_t e) { return sixvalues(ra, false, lc, e); }
    double value9(std::int64_t lc, std::int64_t e) { return vals(lc, e)[planeplace(ra, 9)]; }

    void addentry(int owner, std::int64_t k, std::size_t e, std::int64_t ngt)
    {
        const double r = 1.0 + 0.013 * static_cast<double>(k), t = 0.61 * static_cast<double>(k);
        const double x = r * std::cos(t), y = r * std::sin(t), z = 1e-4 * r * r;
        const double th = std::atan2(y, x) * 57.29577951308232;
        g.gridtab[e] = {owner, static_cast<int>(ngt - static_cast<std::int64_t>(e)), 0, 0, 0};
        g.gridxyz[e] = {x, y, z, r, th, x + 0.5, y - 0.25, z, r, th};
        const double h = std::hypot(0.3, 0.2 * std::sin(t));
        const std::array<double, 3> normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.3 / h * 0.6, 0.2 * std::sin(t) / h * 0.6, 0.8}};
        g.gridnorm[e] = normals[k % 4];
        double w = 1.0 + static_cast<double>(k % 7) / 3.0;
        if ((owner == 2 && k < 9000) || k % 13 == 5) w = 0.0;
        g.gridwt[e] = {w, 0.5 + static_cast<double>(k % 5), 0.0};
    }

    void normalise()
    {
        for (int col = 0; col < 2; ++col) {
            std::vector<double> tot(10);
            for (std::int64_t e = 0; e < g.ngt; ++e) {
                const int s = g.gridtab[static_cast<std::size_t>(e)][0];
                if (s > 0) tot[static_cast<std::size_t>(s)] += g.gridwt[static_cast<std::size_t>(e)][static_cast<std::size_t>(col)];
            }
            for (int s = 1; s <= nslot; ++s) g.slotwt[static_cast<std::size_t>(s)][static_cast<std::size_t>(col)] = tot[static_cast<std::size_t>(s)];
            for (std::int64_t e = 0; e < g.ngt; ++e) {
                const int s = g.gridtab[static_cast<std::size_t>(e)][0];
                if (s > 0 && tot[static_cast<std::size_t>(s)] > 0.0)
                    g.gridwt[static_cast<std::size_t>(e)][static_cast<std::size_t>(col)] /= tot[static_cast<std::size_t>(s)];
            }
        }
    }

    // Values that vary from entry to entry and case to case without a pattern the loops
    // could line up with, cheap enough for runs under the sanitizers.
    static double spread(std::int64_t e, int k, std::int64_t lc)
    {
        const std::int64_t h = (e * 7919 + k * 104729 + lc * 1299709) % 20011;
        return static_cast<double>(h) / 20011.0 - 0.5;
    }

    void fillvalues()
    {
        for (std::int64_t lc = 1; lc <= ra.ndt; ++lc)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                double* u = sixvalues(ra, false, lc, e);
                for (int k = 0; k < 14; ++k) {
                    const int p = planeplace(ra, k + 1);
                    const double scale = k >= 3 && k < 6 ? 1e-4 : 1e-3;
                    if (p >= 0) u[p] = scale * spread(e, k, lc);
                }
                // Case 1 of the lens entries and of slot 9 is left as zero.
                if (lc == 1 && (e <= 100 || (e > 20100 && e <= 20600))) std::fill(u, u + 6, 0.0);
            }
        for (std::int64_t lc = 1; lc <= ra.nat; ++lc)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                double* u = sixvalues(ra, true, lc, e);
                for (int k = 0; k < 6; ++k) u[k] = 1e-3 * spread(e, k + 20, lc + 7);
            }
    }
};

// The bits of an array of numbers (or of records of numbers), for comparisons that must
// hold to the last bit.
template <class T>
std::vector<std::uint64_t> bitsof(const std::vector<T>& values)
{
    static_assert(sizeof(T) % sizeof(double) == 0, "records of doubles");
    std::vector<std::uint64_t> out(values.size() * (sizeof(T) / sizeof(double)));
    if (!out.empty()) std::memcpy(out.data(), values.data(), out.size() * sizeof(std::uint64_t));
    return out;
}

template <class T>
bool samebits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Thread counts the results must not depend on: the first 1, 2, 3 and 5 cores, and all (0).
inline constexpr int kThreadCounts[] = {1, 2, 3, 5, 0};

}  // namespace marvex::testing
