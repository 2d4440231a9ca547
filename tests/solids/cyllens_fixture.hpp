// Test support of the lens temperature polynomial tests: cylindrical lenses of radius R
// between z0 and z0 + T, their nodes on the lattice of a hexahedral mesh in rings (the
// axis node and nr rings of nt nodes) and nz + 1 layers, each node with its share of the
// volume. Lens l has entrance slot 2l - 1 (SID 10 + 2l - 1, OPTID 3l) and exit slot 2l;
// material 5 (index 1.5, dn/dT 2e-6). The temperature of every lens node and case comes
// from a given function. A few hexahedra of lens 1 are put in the element table for the
// database records.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "shapes/polybasis.hpp"
#include "solids/fit3dpoly.hpp"
#include "surface/gridarrays.hpp"

namespace marvex::testing {

struct CylLensSpec {
    double radius = 10.0, thick = 4.0, z0 = 1.0;
    int nr = 5, nt = 12, nz = 4;
    int type = 10, a = 4, b = 4, lmax = 2;
    Fit3dForm fit3d = Fit3dForm::Zpow;
    double znorm = 0.0;
};

struct CylLens {
    using Temp = std::function<double(double x, double y, double z, int lens, int c)>;
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    ResultsArray ra;
    std::vector<CylLensSpec> specs;
    int ncase = 1;

    CylLens(const std::vector<CylLensSpec>& lenses, int cases, const Temp& temp) : specs(lenses), ncase(cases)
    {
        ctx.runcontrol.soltype = SolType::Dndt;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.optunit = LenUnit::Mm;
        ctx.optunitfactor = 1.0;
        ctx.jobname = "lens";
        ctx.solreals.wavelength = 0.0005;
        ctx.solreals.wavelength_nm = 500.0;
        ctx.cellgrid = {4, 4, 2};
        ctx.cardcounts.evlwvl = 1;
        ctx.evlwvl.wl[1] = 500.0;
        ctx.cardcounts.nmat = 1;
        ctx.matprop.matid[1] = 5;
        ctx.matprop.matn[1] = {{{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}}};
        ctx.matprop.matdndt[1][0][0] = 2e-6;
        ctx.matprop.matntyp[1] = IndexRef::Rel;
        ctx.matprop.matnto[1] = 20.0;
        ctx.matprop.totyp[1] = OpticEffect::Iso;
        ctx.matprop.indxtyp[1] = IndexType::Iso;
        ctx.rparam[7] = static_cast<double>(0.001f);
        ctx.iparam[97] = 0;
        const int nl = static_cast<int>(lenses.size());
        ctx.cardcounts.lens = nl;
        ctx.cardcounts.nslot = 2 * nl;
        ctx.opdopt.need3dp = 1;
        std::vector<std::array<double, 4>> pts;  // x, y, z, volume
        std::vector<int> owner;
        for (int l = 1; l <= nl; ++l) {
            const CylLensSpec& s = lenses[static_cast<std::size_t>(l - 1)];
            const auto s1 = static_cast<std::size_t>(2 * l - 1), s2 = s1 + 1;
            auto& st = ctx.surftab;
            st.id[s1] = 10 + static_cast<int>(s1), st.id[s2] = 10 + static_cast<int>(s2);
            st.opticid[s1] = 3 * l, st.opticid[s2] = 3 * l + 1;
            st.matid[s1] = 5;
            st.fitflag[s1] = s.type != 0 ? 1 : 0;
            ctx.fitopts.fittype[s1] = s.type;
            ctx.fitopts.maxn[s1] = s.a;
            ctx.fitopts.maxm[s1] = s.b;
            ctx.fitopts.normrad[s1] = s.radius;
            ctx.fitopts.norm2[s1] = s.radius;
            ctx.fitopts.fit3dtype[s1] = s.fit3d;
            ctx.fitopts.fit3dzord[s1] = s.lmax;
            ctx.fitopts.fit3dzlen[s1] = s.znorm;
            auto& lt = ctx.lenstab;
            const auto sl = static_cast<std::size_t>(l);
            lt.id[sl] = 100 + l;
            lt.sid1[sl] = static_cast<int>(s1), lt.sid2[sl] = static_cast<int>(s2);
            lt.tref[sl] = 20.0;
            lt.stol[sl] = static_cast<double>(0.01f);
            lt.grinparm[sl] = 0.1 * l;
            // A lens of no thickness keeps volume shares of unit thickness.
            const double dr = s.radius / s.nr, dz = (s.thick > 0.0 ? s.thick : 1.0) / s.nz, dt = 2.0 * M_PI / s.nt;
            for (int k = 0; k <= s.nz; ++k) {
                const double vz = (k == 0 || k == s.nz) ? dz / 2 : dz;
                const double z = s.z0 + s.thick * k / s.nz;
                pts.push_back({0.0, 0.0, z, M_PI * dr * dr / 4 * vz});
                owner.push_back(-l);
                for (int i = 1; i <= s.nr; ++i)
                    for (int j = 0; j < s.nt; ++j) {
                        const double r = s.radius * i / s.nr, t = dt * j;
                        const double vr = i == s.nr ? dr / 2 : dr;
                        pts.push_back({r * std::cos(t), r * std::sin(t), z, r * vr * dt * vz});
                        owner.push_back(-l);
                    }
            }
            g.lensboxmin[sl] = {-s.radius, -s.radius, s.z0};
            g.lensboxmax[sl] = {s.radius, s.radius, s.z0 + s.thick};
        }
        const auto ngt = static_cast<std::int64_t>(pts.size());
        creategridarrays(g, ngt, 3);
        g.ngt = ngt;
        for (std::size_t e = 0; e < pts.size(); ++e) {
            const auto& p = pts[e];
            const double r = std::hypot(p[0], p[1]);
            const double th = r > 0.0 ? std::atan2(p[1], p[0]) * 180.0 / M_PI : 0.0;
            g.gridtab[e] = {owner[e], 5000 + static_cast<std::int32_t>(e) + 1, 0, 0, 0};
            g.gridxyz[e] = {p[0], p[1], p[2], r, th, p[0], p[1], p[2], r, th};
            g.gridwt[e] = {0.0, 0.0, 0.0};
            g.gridvol[e] = p[3];
        }
        for (int k = 0; k < 3; ++k) {
            ElemRec r;
            r.at(1) = -1;
            r.at(2) = 8;
            r.at(3) = 900 + k;
            r.at(4) = 2;
            for (int j = 1; j <= 8; ++j) r.grid(j) = 1 + k + j;
            elems.push_back(r);
            g.elemcell[static_cast<std::size_t>(k)] = {k + 1, 1, 2};
        }
        createresults(ctx, ra, ngt, ncase, 0, resultplanes(ctx), 0);
        settemps(temp);
    }

    void settemps(const Temp& temp)
    {
        for (int c = 1; c <= ncase; ++c)
            for (std::int64_t e = 1; e <= g.ngt; ++e) {
                const auto& p = g.gridxyz[static_cast<std::size_t>(e - 1)];
                ra.at(ra.row(ctx, RowGroup::DistFirst, c, e, 3)) = temp(p[5], p[6], p[7], -g.gridtab[static_cast<std::size_t>(e - 1)][0], c);
            }
    }

    Fit3dCall call(bool database = false)
    {
        Fit3dCall c;
        c.grids = &g;
        c.results = &ra;
        c.temps = temperatureview(ra);
        c.ndt = ncase;
        c.mxz = 500;
        c.database = database;
        return c;
    }

    // The value of fitted lens f's polynomial at (x, y, z) with coefficients coef (c(J, k) at J * ndt + k).
    double polyvalue(const Fit3dLens& f, const std::vector<double>& coef, int c, double x, double y, double z)
    {
        const auto ss = static_cast<std::size_t>(f.slot);
        const int type = ctx.fitopts.fittype[ss];
        double v = 0.0;
        for (int J = 0; J < f.nnz; ++J) {
            const auto& t = f.terms[static_cast<std::size_t>(J)];
            double r = 0.0, L = ctx.fitopts.normrad[ss];
            ShapeDerivs d;
            polybasis(type, t[1], t[2], t[4], t[5], x, y, r, L, ctx.fitopts.norm2[ss], 0.0, d);
            double zl = 1.0;
            for (int q = 0; q < t[3]; ++q) zl *= z / f.znorm;
            v += coef[static_cast<std::size_t>(J) * static_cast<std::size_t>(ncase) + static_cast<std::size_t>(c - 1)] * zl * d.z;
        }
        return v;
    }
};

}  // namespace marvex::testing
