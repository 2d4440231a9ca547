// The layout fitness: the factor form against the grid sums it replaces, the outputs it
// returns, the surfaces it judges, the singular stop and the bounded stage under LIMIT.
#include "actuators/genfitness.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/normframe.hpp"
#include "genmodel.hpp"

namespace marvex::testing {
namespace {

// Four corners of a square and its centre, all on the default surface; a third value in an entry
// names another one.
const std::vector<GenModelAct> kFitActs = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.0, 0.0}};

// Fixture with two independent routes to one fitness: direct() sums over the grid points, and
// evaluate() uses the factors prepared by factors(). Both read the slope fraction from `ctx`, so
// it must be set before either is used.
class GenFitness : public GenModel {
protected:
    // The fitness by the grid sums of the normal equations and of the corrected values.
    FitnessResult direct(const std::vector<int>& flags)
    {
        const double sf = ctx.actctl.slopefrac, lam = ctx.solreals.wavelength;
        std::vector<int> used;
        // Turns the 0/1 flags into actuator numbers counted from 1, the form in which the lambda
        // below takes a load case.
        for (std::size_t j = 0; j < flags.size(); ++j)
            if (flags[j] == 1) used.push_back(static_cast<int>(j + 1));
        const auto nk = static_cast<Eigen::Index>(used.size());
        const auto nd = static_cast<Eigen::Index>(ra.ndt);
        FitnessResult out;
        const int per = side * side;
        for (int s = 1; s <= ctx.cardcounts.nsurf; ++s) {
            // The surface has area 4, shared by its grid points, and h is the side of one share:
            // 25 points would give sqrt(4 / 25) = 0.4.
            const double h = std::sqrt(4.0 / per);
            auto values = [&](std::int64_t e, bool act, std::int64_t lc, double& p, double& t1, double& t2) {
                // Entry e and case lc count from 1. The records lie case after case with ngt
                // entries each, hence the offset (lc - 1) * ngt + (e - 1) times the record length.
                const auto ie = static_cast<std::size_t>(e - 1);
                const double* v = act ? ra.act.data() + ((lc - 1) * ra.ngt + (e - 1)) * kActValues
                                      : ra.dist.data() + ((lc - 1) * ra.ngt + (e - 1)) * kRecordValues;
                // The two record kinds keep the displacement in different places, index 2 for
                // actuators and 8 for disturbances, while the rotations are at 3 to 5 in both.
                p = act ? v[2] : v[8];
                const std::array<double, 3> rot = {v[3], v[4], v[5]};
                const double th = grids.gridxyz[ie][4] * kDegToRad;
                t1 = t2 = 0.0;
                // Each unit vector is taken into the local frame of the grid point and weighted
                // with its rotation component. The sums are the rotation's first two components in
                // that frame, and the third is not used.
                for (int k = 0; k < 3; ++k) {
                    std::array<double, 3> unit{0.0, 0.0, 0.0};
                    unit[static_cast<std::size_t>(k)] = 1.0;
                    const std::array<double, 3> fr = normframe(grids.gridnorm[ie], th, unit);
                    t1 += fr[0] * rot[static_cast<std::size_t>(k)];
                    t2 += fr[1] * rot[static_cast<std::size_t>(k)];
                }
            };
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(nk, nk), b = Eigen::MatrixXd::Zero(nk, nd);
            std::vector<std::int64_t> entries;
            // Each surface gets its own equations from its own grid entries; the corrections found
            // for one surface are not carried to the next.
            for (std::int64_t e = 1; e <= ra.ngt; ++e)
                if (grids.gridtab[static_cast<std::size_t>(e - 1)][0] == s) entries.push_back(e);
            for (std::int64_t e : entries) {
                const double w = grids.gridwt[static_cast<std::size_t>(e - 1)][0];
                std::vector<double> p(static_cast<std::size_t>(nk)), t1(p), t2(p);
                for (Eigen::Index k = 0; k < nk; ++k)
                    values(e, true, used[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k)], t1[static_cast<std::size_t>(k)],
                           t2[static_cast<std::size_t>(k)]);
                for (Eigen::Index k = 0; k < nk; ++k) {
                    const auto uk = static_cast<std::size_t>(k);
                    for (Eigen::Index l = 0; l < nk; ++l) {
                        const auto ul = static_cast<std::size_t>(l);
                        // The slope fraction weighs slopes against displacements, and h * h gives
                        // the slope products the unit of the displacement products. With a
                        // fraction of 0 the displacements remain alone, with 1 the slopes.
                        a(k, l) += w * (sf * h * h * (t1[uk] * t1[ul] + t2[uk] * t2[ul]) + (1 - sf) * p[uk] * p[ul]);
                    }
                    for (Eigen::Index c = 0; c < nd; ++c) {
                        double pc, c1, c2;
                        values(e, false, c + 1, pc, c1, c2);
                        b(k, c) += w * (sf * h * h * (c1 * t1[uk] + c2 * t2[uk]) + (1 - sf) * pc * p[uk]);
                    }
                }
            }
            // The right side is negated because a correction has to cancel the disturbance: a case
            // equal to twice an actuator's shape gives -2.
            const Eigen::MatrixXd x = a.fullPivLu().solve(-b);
            for (Eigen::Index c = 0; c < nd; ++c) {
                // The residual is formed point by point and then squared. When a case is almost
                // fully corrected this subtracts nearly equal numbers, which limits the accuracy
                // the tests can ask for.
                double dsum = 0.0, gsum = 0.0;
                for (std::int64_t e : entries) {
                    const double w = grids.gridwt[static_cast<std::size_t>(e - 1)][0];
                    double ec, r1, r2;
                    values(e, false, c + 1, ec, r1, r2);
                    for (Eigen::Index k = 0; k < nk; ++k) {
                        double pk, q1, q2;
                        values(e, true, used[static_cast<std::size_t>(k)], pk, q1, q2);
                        ec += x(k, c) * pk;
                        r1 += x(k, c) * q1;
                        r2 += x(k, c) * q2;
                    }
                    dsum += w * ec * ec;
                    gsum += w * h * h * (r1 * r1 + r2 * r2);
                }
                const double v = (sf > 0 ? std::sqrt(sf * gsum + (1 - sf) * dsum) : std::sqrt(dsum)) / lam;
                // The worst case over the surfaces decides. The displacement and slope values are
                // taken from that same case, so they need not be the largest of their kind.
                if (v > out.fitness) {
                    out.fitness = v;
                    out.disprms = std::sqrt(dsum) / lam;
                    // gsum already contains h * h, so dividing by h gives back the slope itself;
                    // unlike the displacement it is not divided by the wavelength.
                    out.sloperms = std::sqrt(gsum) / h;
                }
            }
        }
        return out;
    }

    FitnessResult evaluate(const FitnessFactors& f, const std::vector<int>& flags)
    {
        FitnessResult r;
        boundsearch(ctx, f, flags, 0, acecon, derived, r);
        return r;
    }
};

TEST_F(GenFitness, FactorFormAgreesWithTheGridSums)
{
    struct Case {
        const char* what;
        double sf;
        std::vector<int> used;
        double rest;  // the uncorrectable part of case 1 relative to its correctable part
    } table[] = {
        {"displacement only", 0.0, {1, 2, 5}, 0.3},
        {"with slopes", 0.4, {1, 3, 4}, 0.3},
        {"slopes only", 1.0, {2, 3, 4, 5}, 0.3},
        {"a case corrected to 1e-6 of its input", 0.0, {1, 2, 3, 4, 5}, 1.0e-6},
        {"the same with slopes", 0.25, {1, 2, 3, 4, 5}, 1.0e-6},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Reading an empty deck for each row starts it afresh. The slope fraction comes after that
        // and before factors(), so the factors and the grid sums use the same value.
        deck({});
        ctx.actctl.slopefrac = c.sf;
        // Case 2 lies fully within actuators 1 and 5 and is doubled on the second surface. It
        // covers a disturbance that some of the layouts can remove and others cannot.
        model(2, kFitActs, {{{1.0, -2.0, 0.5, 0.7, 1.5}, c.rest, 1.0}, {{0.2, 0.0, 0.0, 0.0, 0.1}, 0.0, 2.0}});
        const FitnessFactors f = factors();
        const FitnessResult got = evaluate(f, flags(c.used));
        const FitnessResult want = direct(flags(c.used));
        // The tolerances below are relative to this value; at zero they would ask for exact
        // equality.
        ASSERT_GT(want.fitness, 0.0);
        EXPECT_NEAR(got.fitness, want.fitness, 1e-10 * want.fitness);
        EXPECT_NEAR(got.disprms, want.disprms, 1e-10 * want.disprms);
        // The slope of a case corrected to 1e-6 is itself a difference of near-equal sums: the
        // grid sums carry a relative error of about 1e-10 there.
        EXPECT_NEAR(got.sloperms, want.sloperms, 1e-8 * want.sloperms);
        EXPECT_DOUBLE_EQ(got.spacing, std::sqrt(4.0 / (side * side)));
        EXPECT_DOUBLE_EQ(got.wavelength, 1.0e-3);
        EXPECT_DOUBLE_EQ(got.slopefrac, c.sf);
    }
}

TEST_F(GenFitness, WithoutSlopesTheFitnessIsTheDisplacementRms)
{
    deck({});
    model(1, kFitActs, {{{1.0, 1.0, 0.0, 0.0, 0.0}, 0.5}, {{0.0, 0.0, 1.0, 1.0, 1.0}, 0.1}});
    const FitnessResult r = evaluate(factors(), flags({1, 2}));
    EXPECT_GT(r.fitness, 0.0);
    // A slope fraction of 0 leaves the displacement as the whole fitness, yet the slope is still
    // computed and returned.
    EXPECT_DOUBLE_EQ(r.fitness, r.disprms);
    EXPECT_GT(r.sloperms, 0.0);
}

TEST_F(GenFitness, EverySurfaceIsJudged)
{
    // The second surface carries three times the first one's disturbance: it decides.
    deck({});
    model(2, kFitActs, {{{1.0, 0.0, 0.0, 0.0, 0.0}, 0.5, 3.0}});
    const FitnessFactors f = factors();
    const FitnessResult both = evaluate(f, flags({1, 2}));
    // A copy cut to one slot holds the first surface alone, so the same factors serve for both
    // evaluations.
    FitnessFactors first = f;
    first.slots.resize(1);
    const FitnessResult one = evaluate(first, flags({1, 2}));
    // Residuals scale with the disturbance, so three times the input gives three times the
    // fitness, and the larger surface sets the result.
    EXPECT_NEAR(both.fitness, 3.0 * one.fitness, 1e-12 * both.fitness);
}

TEST_F(GenFitness, ASurfaceNoUsedActuatorReachesStops)
{
    deck({});
    // Actuators 1 and 2 act on surface 1 and actuator 3 on surface 2. With {1, 3} each surface has
    // one actuator; with {1, 2} the second has none, its matrix is zero and the run stops.
    std::vector<GenModelAct> acts = {{-0.5, 0.0, 1}, {0.5, 0.0, 1}, {0.0, 0.0, 2}};
    model(2, acts, {{{1.0, 1.0, 1.0}, 0.1}});
    const FitnessFactors f = factors();
    std::string screen;
    ctx.io.capturescreen(&screen);
    EXPECT_TRUE(runs([&] { evaluate(f, flags({1, 3})); }));
    EXPECT_FALSE(runs([&] { evaluate(f, flags({1, 2})); }));
    // The capture ends before the local string goes out of scope, so output written later does not
    // go to a dead object.
    ctx.io.capturescreen(nullptr);
    EXPECT_NE(screen.find("  ***ACTUATOR MATRIX IS SINGULAR => CANNOT SOLVE"), std::string::npos) << screen;
}

TEST_F(GenFitness, LimitSearchesOnlyTheCasesLeavingABound)
{
    deck({});
    model(1, kFitActs, {{{0.2, 0.3, 0.0, 0.0, 0.0}, 0.2}, {{2.0, 0.3, 0.0, 0.0, 0.0}, 0.2}});
    acecon.lower(1) = -0.5;  // the corrections are the negated multiples: case 2 needs -2
    const FitnessFactors f = factors();
    // Evaluated while the limits are still off, to give the reference for the bounded result.
    const FitnessResult open = evaluate(f, flags({1, 2, 5}));
    ctx.actctl.limits = 1;
    ctx.actctl.optmeth = OptMeth::Maxval;
    ctx.outopts.diagprt = 2;
    const FitnessResult bounded = evaluate(f, flags({1, 2, 5}));
    const std::string rep = report();
    // Case 1 needs about -0.2 from actuator 1, inside the bound of -0.5, so its unbounded solution
    // stands and no search is begun for it.
    EXPECT_EQ(rep.find("  Begin bounded search for loadcase =       1"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Begin bounded search for loadcase =       2"), std::string::npos) << rep;
    EXPECT_NE(rep.find("  Unbounded surface RMS="), std::string::npos);
    // Held at -0.5 instead of -2, actuator 1 leaves much of case 2 uncorrected. The margin of one
    // percent keeps rounding from passing as an effect of the bound.
    EXPECT_GT(bounded.fitness, open.fitness * 1.01) << rep;
}

TEST_F(GenFitness, EndOfSurfaceLinesListTheUsedActuatorsAndErrors)
{
    deck({});
    model(1, kFitActs, {{{1.0, 0.0, 0.0, 0.0, 0.0}, 0.2}});
    derived.diaglevel = 1;
    FitnessResult r;
    // Called directly and not through evaluate(), which passes generation 0: the number 3 has to
    // appear in the heading. Actuators are listed by id, so flags 1 and 4 show as 11 and 14.
    boundsearch(ctx, factors(), flags({1, 4}), 3, acecon, derived, r);
    const std::string rep = report();
    EXPECT_NE(rep.find("  Surface =       1  Generation=       3\n  Actuators used in this generation\n"
                       "         11       14\n  Surface error for each load case\n  " + fmt_e(r.fitness, 14, 3, 0, 1) + "\n"),
              std::string::npos)
        << rep;
}

}  // namespace
}  // namespace marvex::testing
