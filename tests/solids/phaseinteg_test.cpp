// The phase-map path step on a square mesh around the origin: the radial integral of a
// linear field (exact for the trapezoid), paths of zero length, of less than one step and
// of 2.5 steps, the polar angle choosing the component, a node of weight 0 and a mesh
// that does not hold the origin; and the cross product and the cell of a point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solids/phaseinteg.hpp"

namespace marvex {
namespace {

// Nodes at (-2 + 0.5 i, -2 + 0.5 j), i, j = 0..8, shifted by dx; quadrilateral faces;
// a 4 x 4 cell grid over the box.
struct PhaseDisc {
    HitMesh mesh;
    std::vector<std::array<double, 10>> nodes;
    std::array<double, 2> boxmin{}, boxmax{};
    explicit PhaseDisc(double dx = 0.0)
    {
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                const double x = -2.0 + 0.5 * i + dx, y = -2.0 + 0.5 * j;
                const double r = std::hypot(x, y), th = std::atan2(y, x) * 57.29577951308232;
                nodes.push_back({x, y, 0.0, r, th, x, y, 0.0, r, th});
                mesh.gid.push_back(1000 + j * 9 + i + 1);
            }
        boxmin = {-2.0 + dx, -2.0};
        boxmax = {2.0 + dx, 2.0};
        int eid = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const int c1 = j * 9 + i + 1;
                mesh.faces.push_back({4, ++eid, {c1, c1 + 1, c1 + 10, c1 + 9}});
                mesh.facecell.push_back(phasecell({-1.75 + 0.5 * i + dx, -1.75 + 0.5 * j}, {4, 4}, boxmax, boxmin));
            }
        preparehitmesh(mesh);
    }
    int at(double x, double y) const
    {
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (std::abs(nodes[k][0] - x) < 1e-12 && std::abs(nodes[k][1] - y) < 1e-12) return static_cast<int>(k);
        return -1;
    }
};

constexpr double kPhaseC = 3e-4, kPhaseN0 = 1.5, kPhaseW = 5e-4;

std::vector<double> phasetest_field(const PhaseDisc& d, double cx, double cy)
{
    std::vector<double> v;
    for (const auto& n : d.nodes) {
        v.push_back(cx * n[0]);
        v.push_back(cy * n[1]);
        v.push_back(0.0);
    }
    return v;
}

PhaseIntegInput phasetest_input(const PhaseDisc& d, const std::vector<double>& w, const std::vector<double>& data, double step)
{
    PhaseIntegInput in;
    in.pass = 2;
    in.mesh = &d.mesh;
    in.nodes = d.nodes;
    in.weights = w;
    in.ncell = {4, 4};
    in.boxmax = d.boxmax;
    in.boxmin = d.boxmin;
    in.step = step;
    in.ncomp = 3;
    in.data = data;
    in.tol = 0.01;
    in.wavelength = kPhaseW;
    in.scale = kPhaseN0;
    return in;
}

// The field (c x, c y) has the radial part c r: every node gets n0 c r^2 / (2 W).
TEST(PhaseInteg, RadialFieldIsIntegratedExactly)
{
    PhaseDisc d;
    const std::vector<double> w(d.nodes.size(), 1.0);
    const std::vector<double> data = phasetest_field(d, kPhaseC, kPhaseC);
    for (double step : {0.6, 0.25, 3.0}) {
        std::vector<double> res(d.nodes.size(), -1.0);
        std::vector<std::string> lines;
        phaseinteg(phasetest_input(d, w, data, step), res, lines);
        EXPECT_TRUE(lines.empty());
        for (std::size_t k = 0; k < d.nodes.size(); ++k) {
            const double r = d.nodes[k][3];
            EXPECT_NEAR(res[k], kPhaseN0 * kPhaseC * r * r / (2.0 * kPhaseW), 1e-12) << step << " " << k;
        }
    }
}

// Paths of 0, 0.5 (below one step of 0.6) and 1.5 (2.5 steps: two of 1.25 steps) in the
// trace lines, and the angle choosing the component.
TEST(PhaseInteg, StepsAndAngles)
{
    PhaseDisc d;
    const std::vector<double> w(d.nodes.size(), 1.0);
    struct Case {
        double x, y, cx, cy;
        long n;
        double h;
        double want;  // in units of n0 c / (2 W)
    };
    const std::vector<Case> cases = {
        {0.0, 0.0, 1.0, 1.0, 0, 0.0, 0.0},
        {0.5, 0.0, 1.0, 1.0, 0, 0.5, 0.25},
        {1.5, 0.0, 1.0, 1.0, 2, 0.75, 2.25},
        {1.5, 0.0, 1.0, 0.0, 2, 0.75, 2.25},   // theta 0: component 1
        {1.5, 0.0, 0.0, 1.0, 2, 0.75, 0.0},
        {0.0, 1.5, 0.0, 1.0, 2, 0.75, 2.25},   // theta 90: component 2
        {0.0, 1.5, 1.0, 0.0, 2, 0.75, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> data = phasetest_field(d, c.cx * kPhaseC, c.cy * kPhaseC);
        std::vector<double> only(d.nodes.size(), 0.0);
        const int k = d.at(c.x, c.y);
        ASSERT_GE(k, 0);
        only[static_cast<std::size_t>(k)] = 1.0;
        PhaseIntegInput in = phasetest_input(d, only, data, 0.6);
        in.tracelevel = 3;
        std::vector<double> res(d.nodes.size());
        std::vector<std::string> lines;
        phaseinteg(in, res, lines);
        EXPECT_NEAR(res[static_cast<std::size_t>(k)], c.want * kPhaseN0 * kPhaseC / (2.0 * kPhaseW), 1e-12) << c.x << " " << c.y;
        ASSERT_EQ(lines.size(), 2u + static_cast<std::size_t>(c.n <= 1 ? 1 : c.n)) << c.x;
        EXPECT_EQ(lines[0], "");
        char pmap[80];
        std::snprintf(pmap, sizeof pmap, "  pmap%8d%5ld%8.2f%8.4f", d.mesh.gid[static_cast<std::size_t>(k)], c.n, d.nodes[static_cast<std::size_t>(k)][4], c.h);
        EXPECT_EQ(lines[1].substr(0, std::string(pmap).size()), pmap) << lines[1];
        EXPECT_EQ(lines[2].substr(0, 9), c.n <= 1 ? "  step  0" : "  step  1");
    }
}

TEST(PhaseInteg, WeightZeroAndStartOutsideTheMesh)
{
    PhaseDisc d;
    std::vector<double> w(d.nodes.size(), 1.0);
    const int k = d.at(1.0, 1.0);
    w[static_cast<std::size_t>(k)] = 0.0;
    const std::vector<double> data = phasetest_field(d, kPhaseC, kPhaseC);
    PhaseIntegInput in = phasetest_input(d, w, data, 0.6);
    in.tracelevel = 3;
    std::vector<double> res(d.nodes.size(), 7.0);
    std::vector<std::string> lines;
    phaseinteg(in, res, lines);
    EXPECT_EQ(res[static_cast<std::size_t>(k)], 0.0);
    const std::string gid = std::to_string(d.mesh.gid[static_cast<std::size_t>(k)]);
    for (const std::string& l : lines) EXPECT_EQ(l.find("pmap    " + gid), std::string::npos) << l;

    // A mesh that does not hold the origin: the failure line, result 0, for every node.
    PhaseDisc far(5.0);
    const std::vector<double> fw(far.nodes.size(), 1.0);
    const std::vector<double> fdata = phasetest_field(far, kPhaseC, kPhaseC);
    std::vector<double> fres(far.nodes.size(), 7.0);
    lines.clear();
    phaseinteg(phasetest_input(far, fw, fdata, 0.6), fres, lines);
    ASSERT_EQ(lines.size(), far.nodes.size());
    EXPECT_EQ(lines[0], "  ###intgration failed for gid=    1001 kk=");
    for (double r : fres) EXPECT_EQ(r, 0.0);
}

// A path that crosses a hole in the mesh keeps the steps taken before it and names the
// pass: node (2, 2) with steps of 0.6 takes 4 steps of sqrt(0.5); the second point, (1, 1),
// lies in the hole [0.5, 1.5]^2.
TEST(PhaseInteg, PathLeavingTheMeshKeepsItsPartialSum)
{
    PhaseDisc d;
    for (int f : {54, 53, 46, 45}) {
        d.mesh.faces.erase(d.mesh.faces.begin() + f);
        d.mesh.facecell.erase(d.mesh.facecell.begin() + f);
    }
    preparehitmesh(d.mesh);
    const int k = d.at(2.0, 2.0);
    std::vector<double> only(d.nodes.size(), 0.0);
    only[static_cast<std::size_t>(k)] = 1.0;
    const std::vector<double> data = phasetest_field(d, kPhaseC, kPhaseC);
    std::vector<double> res(d.nodes.size());
    std::vector<std::string> lines;
    phaseinteg(phasetest_input(d, only, data, 0.6), res, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "  ###intgration failed for gid=    1081 kk= 2");
    EXPECT_NEAR(res[static_cast<std::size_t>(k)], kPhaseN0 * kPhaseC * 0.5 / (2.0 * kPhaseW), 1e-12);
}

TEST(PhaseInteg, CrossProductAndCells)
{
    std::array<double, 3> c{};
    crossprod({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, c);
    EXPECT_EQ(c, (std::array<double, 3>{0.0, 0.0, 1.0}));
    std::array<double, 3> a{1.0, 2.0, 3.0};
    crossprod(a, {4.0, 5.0, 6.0}, a);  // the result may be one of the inputs
    EXPECT_EQ(a, (std::array<double, 3>{-3.0, 6.0, -3.0}));
    struct Case {
        std::array<double, 2> p;
        std::array<int, 2> cell;
    };
    for (const Case& k : {Case{{-2.0, -2.0}, {1, 1}}, Case{{0.0, -1.0}, {3, 2}}, Case{{2.0, 2.0}, {4, 4}},
                          Case{{-1.999, 1.999}, {1, 4}}, Case{{2.5, -3.0}, {1, 1}}})
        EXPECT_EQ(phasecell(k.p, {4, 4}, {2.0, 2.0}, {-2.0, -2.0}), k.cell) << k.p[0] << " " << k.p[1];
    EXPECT_EQ(phasecell({0.5, 0.5}, {0, 0}, {2.0, 2.0}, {-2.0, -2.0}), (std::array<int, 2>{1, 1}));
}

}  // namespace
}  // namespace marvex
