// Test support for the polynomial equation writers: one surface slot of a few shapes (flat
// disc, sphere cap, toroid, paraboloid of revolution measured radially) in a run context,
// a displacement field of known polynomial terms plus a rigid motion, the equation file
// written for it, and the file's MPCs evaluated on the field in the order written (each
// equation gives its dependent scalar point, dummy grid or rigid-body component).
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/angles.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/polyequations.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/writerbeqn.hpp"
#include "poly/fitbasis.hpp"
#include "poly/fitslot.hpp"
#include "records/polytype.hpp"
#include "surface/gridarrays.hpp"
#include "eqnfilereader.hpp"
#include "../driver/driverfixture.hpp"
#include "../poly/fitsupport.hpp"
#include "../support/cordentry.hpp"

namespace marvex::testing {

enum class PolyShape { Flat, Sphere, Toroid, Cylinder };

struct PolyEqnTerm {
    int n, m;
    double a, b;  // cosine and sine amplitudes, FE length units
};

constexpr double kPolyLambda = 5.0e-4;
constexpr double kPolyRn = 100.0;

struct PolyEqnRun : DriverRun {
    GridArrays g;
    PolyShape shape;
    int family = polytype::ZFR;
    std::vector<std::array<double, 3>> fitaxes;

    // Fringe Zernikes to order (6, 3): 16 coefficients. Grids alternate between the basic
    // system and a turned rectangular CD 20.
    PolyEqnRun(PolyShape s, int rings = 5, int spokes = 12, int fam = polytype::ZFR, int a = 6, int b = 3) : shape(s), family(fam)
    {
        resetcord(ctx.cordtab);
        addcord(ctx.cordtab, 20, CordKind::Rect, {0.8660254037844386, 0.5, 0, -0.5, 0.8660254037844386, 0, 0, 0, 1}, {0, 0, 0});
        std::vector<std::array<double, 8>> pts;  // x y z thdeg w nx ny nz
        const bool cyl = s == PolyShape::Cylinder;
        for (int i = cyl ? 1 : 0; i <= rings; ++i)
            for (int k = 0; k < (i == 0 ? 1 : spokes); ++k) {
                const double t = 2.0 * M_PI * k / spokes + 0.2 * i;
                if (cyl) {
                    const double z = 10.0 * i, r = std::sqrt(80.0 * z);
                    pts.push_back({r * std::cos(t), r * std::sin(t), z, t / kDegToRad, 1.0 + 0.1 * i, -std::cos(t), -std::sin(t), 0.0});
                    continue;
                }
                const double r = kPolyRn * i / rings, x = r * std::cos(t), y = r * std::sin(t);
                double z = 0.0;
                std::array<double, 3> n{0.0, 0.0, 1.0};
                if (s == PolyShape::Sphere) {
                    const double R = 500.0;
                    z = R - std::sqrt(R * R - r * r);
                    n = {-x / R, -y / R, (R - z) / R};
                } else if (s == PolyShape::Toroid) {
                    const double rx = 400.0, ry = 700.0;
                    z = x * x / (2 * rx) + y * y / (2 * ry);
                    const double l = std::sqrt(x * x / (rx * rx) + y * y / (ry * ry) + 1.0);
                    n = {-x / rx / l, -y / ry / l, 1.0 / l};
                }
                pts.push_back({x, y, z, t / kDegToRad, 1.0 + r / 100.0, n[0], n[1], n[2]});
            }
        creategridarrays(g, static_cast<std::int64_t>(pts.size()), 1);
        for (std::size_t e = 0; e < pts.size(); ++e) {
            const auto& p = pts[e];
            const double r = std::hypot(p[0], p[1]);
            g.gridtab[e] = {1, static_cast<int>(1001 + e), 0, e % 2 == 0 ? 0 : 20, 0};
            g.gridxyz[e] = {p[0], p[1], p[2], r, p[3], p[0], p[1], p[2], r, p[3]};
            g.gridwt[e] = {p[4], p[4], 0.0};
            g.gridnorm[e] = {p[5], p[6], p[7]};
        }
        g.ngt = static_cast<std::int64_t>(pts.size());
        auto& st = ctx.surftab;
        st.id[1] = 10, st.vcid[1] = 0, st.fcid[1] = 0, st.fitflag[1] = 1;
        st.geomtype[1] = cyl ? polytype::GRCONIC : s == PolyShape::Flat ? polytype::FLAT : polytype::CONIC;
        if (s == PolyShape::Sphere) st.geomprm[1][1] = 500.0;
        if (cyl) st.geomprm[1][1] = 40.0, st.geomprm[1][2] = -1.0;
        ctx.fitopts.fittype[1] = fam;
        ctx.fitopts.maxn[1] = a, ctx.fitopts.maxm[1] = b;
        ctx.fitopts.normrad[1] = cyl ? 40.0 : kPolyRn;
        ctx.fitopts.rbsub[1] = 1;
        ctx.cardcounts.nslot = 1, ctx.cardcounts.nsurf = 1;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.runcontrol.nseg = 0;
        ctx.solreals.wavelength = kPolyLambda;
        ctx.eqnopt.pol = 1, ctx.eqnopt.res = 1;
        ctx.outopts.diagprt = 0;
    }

    std::size_t n() const { return static_cast<std::size_t>(g.ngt); }

    // The warnings written so far.
    std::string warnings()
    {
        std::string all, w;
        ctx.io.rewind(ctx.units.warn);
        while (ctx.io.read(ctx.units.warn, w)) all += w + "\n";
        return all;
    }
    bool norm() const { return ctx.runcontrol.dispcomp == DispComp::Norm; }

    // The measured direction of entry e (VCID).
    std::array<double, 3> measured(std::size_t e) const
    {
        if (norm()) return g.gridnorm[e];
        if (shape == PolyShape::Cylinder) {
            const double t = g.gridxyz[e][4] * kDegToRad;
            return {-std::cos(t), -std::sin(t), 0.0};
        }
        return {0.0, 0.0, 1.0};
    }

    // Writes the equation file of the form (the rigid-body equations first for the CORR
    // forms) and returns its lines.
    std::vector<std::string> write(EqnCorr form, const std::string& name = "job_mpc.bdf")
    {
        ctx.paramcopy.eqncorr = form;
        ctx.io.open(ctx.units.eqnbdf, dir.file(name), FileStatus::Replace);
        const EqnNumbering num;
        if (form != EqnCorr::NoCorr) writerbeqn(ctx, num, g, ds.model.elemtab, ds.banner);
        polyequations(ctx, g, num, ds.banner, fitaxes, 400, 400);
        ctx.io.close(ctx.units.eqnbdf);
        return lines(dir.file(name));
    }

    // Displacements along VCID: the terms along the measured direction plus the rigid motion.
    std::vector<std::array<double, 3>> field(const std::vector<PolyEqnTerm>& terms, const std::array<double, 6>& v) const
    {
        const FitFamily fam{family, ctx.fitopts.normrad[1], 0.0, 0.0, shape == PolyShape::Cylinder};
        std::vector<std::array<double, 3>> u(n());
        for (std::size_t e = 0; e < n(); ++e) {
            const double x = g.gridxyz[e][0], y = g.gridxyz[e][1], z = g.gridxyz[e][2];
            double s = 0.0;
            for (const PolyEqnTerm& t : terms) s += termvalue(fam, t.n, t.m, t.a, t.b, x, y, z);
            const std::array<double, 3> d = measured(e);
            u[e] = {s * d[0] + v[0] + v[4] * z - v[5] * y, s * d[1] + v[1] + v[5] * x - v[3] * z, s * d[2] + v[2] + v[3] * y - v[4] * x};
        }
        return u;
    }

    // The weighted least-squares rigid motion of the field (rigid-body weights).
    std::array<double, 6> lsrigid(const std::vector<std::array<double, 3>>& u) const
    {
        Eigen::Matrix<double, 6, 6> h = Eigen::Matrix<double, 6, 6>::Zero();
        Eigen::Matrix<double, 6, 1> f = Eigen::Matrix<double, 6, 1>::Zero();
        for (std::size_t e = 0; e < n(); ++e) {
            const double x = g.gridxyz[e][0], y = g.gridxyz[e][1], z = g.gridxyz[e][2], w = g.gridwt[e][1];
            const double rows[3][6] = {{1, 0, 0, 0, z, -y}, {0, 1, 0, -z, 0, x}, {0, 0, 1, y, -x, 0}};
            for (int c = 0; c < 3; ++c) {
                Eigen::Map<const Eigen::Matrix<double, 6, 1>> a(rows[c]);
                h += w * a * a.transpose();
                f += w * a * u[e][static_cast<std::size_t>(c)];
            }
        }
        const Eigen::Matrix<double, 6, 1> s = h.ldlt().solve(f);
        return {s[0], s[1], s[2], s[3], s[4], s[5]};
    }

    // The engine's fit of the measured displacement less the motion v (in waves), and
    // its statistics in res.
    FitSlotResult enginefit(const std::vector<std::array<double, 3>>& u, const std::array<double, 6>& v)
    {
        std::vector<double> datum(n());
        FitPoints pts;
        double sum = 0.0;
        for (std::size_t e = 0; e < n(); ++e) sum += g.gridwt[e][0];
        for (std::size_t e = 0; e < n(); ++e) {
            const double x = g.gridxyz[e][0], y = g.gridxyz[e][1], z = g.gridxyz[e][2];
            const std::array<double, 3> m{v[0] + v[4] * z - v[5] * y, v[1] + v[5] * x - v[3] * z, v[2] + v[3] * y - v[4] * x};
            const std::array<double, 3> d = measured(e);
            datum[e] = d[0] * (u[e][0] - m[0]) + d[1] * (u[e][1] - m[1]) + d[2] * (u[e][2] - m[2]);
            pts.x.push_back(x), pts.y.push_back(y), pts.z.push_back(z);
            pts.w.push_back(g.gridwt[e][0] / sum), pts.theta.push_back(g.gridxyz[e][4] * kDegToRad);
        }
        FitSettings set;
        set.mxz = 400, set.nseg = 1, set.diagprt = 0, set.stage = 1;
        FitSlotInput in;
        in.slot = 1, in.sid = 10;
        in.family = FitFamily{family, ctx.fitopts.normrad[1], 0.0, 0.0, shape == PolyShape::Cylinder};
        in.a = ctx.fitopts.maxn[1], in.b = ctx.fitopts.maxm[1];
        FitCaseData data;
        data.ncases = 1, data.scale = kPolyLambda;
        data.data = CaseView{datum.data(), 1, 0};
        FitSlotResult res;
        FitBasis basis;
        fitslot(ctx, set, in, pts, data, true, res, basis);
        return res;
    }

    // Component values of every id the equations name: the grids' displacements along
    // their own axes, the rigid-body node (when given) and then each MPC's dependent.
    std::map<std::pair<std::int64_t, int>, double> evaluate(const std::vector<std::string>& text,
                                                            const std::vector<std::array<double, 3>>& u,
                                                            const std::array<double, 6>* rbnode)
    {
        std::map<std::pair<std::int64_t, int>, double> val;
        for (std::size_t e = 0; e < n(); ++e) {
            const int cd = g.gridtab[e][3];
            const CordEntry* c = cd == 0 ? nullptr : &ctx.cordtab.entries[static_cast<std::size_t>(findcord(ctx.cordtab, cd))];
            for (int m = 0; m < 3; ++m) {
                double s = 0.0;
                for (int j = 0; j < 3; ++j) s += (c == nullptr ? (j == m ? 1.0 : 0.0) : c->axis(j, m)) * u[e][static_cast<std::size_t>(j)];
                val[{g.gridtab[e][1], m + 1}] = s;
            }
        }
        if (rbnode != nullptr)
            for (int i = 0; i < 6; ++i) val[{EqnNumbering{}.rbnode(1), i + 1}] = (*rbnode)[static_cast<std::size_t>(i)];
        std::vector<ReadEqn> eqns;
        std::map<std::int64_t, ReadGrid> grids;
        readnastran(text, eqns, grids, true);
        for (const ReadEqn& q : eqns) {
            double s = 0.0;
            for (const ReadTerm& t : q.terms) {
                const auto it = val.find({t.id, t.comp});
                if (it == val.end()) {
                    ADD_FAILURE() << "no value of " << t.id << " component " << t.comp;
                    continue;
                }
                s += t.coef * it->second;
            }
            val[{q.node, q.comp}] = -s / q.headcoef;
        }
        return val;
    }
};

}  // namespace marvex::testing
