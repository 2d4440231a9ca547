// The least-squares rigid-body equations read back from the written file: every equation
// gives its node's component for a rigid motion of the grids in their own axes (CD
// systems for NASTRAN, nodal angles for ANSYS), for every form, shape and symmetry; held
// components get no equation; the datum slot's equations give the motion relative to the
// datum. Then the card layouts, the PS table and the id checks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "common/rotmat3.hpp"
#include "eqngen/eqncards.hpp"
#include "eqngen/rbcoef.hpp"
#include "eqngen/writerbe3.hpp"
#include "eqngen/writerbeqn.hpp"
#include "records/polytype.hpp"
#include "surface/gridarrays.hpp"
#include "eqnfilereader.hpp"
#include "eqnslots.hpp"
#include "../driver/driverfixture.hpp"
#include "../support/cordentry.hpp"

namespace marvex {
namespace {

using testing::EqnShape;

// Cosine of 30 degrees. With 0.5 as the sine it makes the axes of system 20.
constexpr double kC30 = 0.8660254037844386;

// Five slots: a sphere cap (covered by the datum), a flat disc in z = 0, a paraboloid of
// revolution given as radius against axial position, a one-grid slot, and the datum (VCID
// 40, rotated and moved). Grids cycle through CD 0, 20 (rotated rectangular) and 30
// (cylindrical, moved), and carry ANSYS nodal angles.
struct EqnRun : testing::DriverRun {
    GridArrays g;
    std::map<std::int64_t, std::size_t> entryof;  // grid id -> entry

    EqnRun()
    {
        // The table is reset before the three systems are added, so that lookups by id start from
        // a known state.
        resetcord(ctx.cordtab);
        // The nine numbers are the x, y and z axes in basic components, one after the other.
        // System 20 is turned by 30 degrees about z, system 30 has its cylinder axis along basic
        // -y, and system 40 is turned by 90 degrees about z.
        testing::addcord(ctx.cordtab, 20, CordKind::Rect, {kC30, 0.5, 0, -0.5, kC30, 0, 0, 0, 1}, {0, 0, 0});
        testing::addcord(ctx.cordtab, 30, CordKind::Cyl, {1, 0, 0, 0, 0, 1, 0, -1, 0}, {5, -3, 2});
        testing::addcord(ctx.cordtab, 40, CordKind::Rect, {0, 1, 0, -1, 0, 0, 0, 0, 1}, {100, 20, -30});
        creategridarrays(g, 200, 1);
        // Runs on through the slots and is not reset between them, so it is at the same time the
        // table entry and the part that makes grid ids unique.
        std::size_t e = 0;
        auto addslot = [&](int slot, const RbCoefSlot& in) {
            for (std::size_t k = 0; k < in.ngrids(); ++k, ++e) {
                // Thousands give the slot and the rest the running entry. The arrays have room for
                // 200 grids, so the ids of one slot can't run into those of the next.
                const int gid = static_cast<int>(1000 * slot + e);
                // The || binds before the ?:, so entries with remainder 1 and those of the datum
                // slot that are not a multiple of 3 get system 20. System 30 is left for remainder
                // 2 in the other slots.
                const int cd = e % 3 == 0 ? 0 : e % 3 == 1 || slot == 5 ? 20 : 30;  // cylindrical only where VCID is basic
                g.gridtab[e] = {slot, gid, 0, cd, slot == 5 ? 40 : 0};
                g.gridxyz[e] = {in.x[k], in.y[k], in.z[k], std::hypot(in.x[k], in.y[k]), in.thetadeg[k], 0, 0, 0, 0, 0};
                g.gridwt[e] = {in.w[k], in.w[k], 0.0};
                // The three angles repeat after 7, 5 and 4 entries, so the same combination
                // returns only after 140. Neighbouring grids thus have different axes, and a
                // mix-up of angles between nodes shows.
                g.gridextra[e] = {10.0 * static_cast<double>(e % 7), 5.0 * static_cast<double>(e % 5), -8.0 * static_cast<double>(e % 4)};
                entryof[gid] = e;
            }
            auto& st = ctx.surftab;
            const auto us = static_cast<std::size_t>(slot);
            st.id[us] = 10 * slot;
            st.vcid[us] = slot == 5 ? 40 : 0;
            st.geomtype[us] = in.shape.geomtype;
            for (std::size_t i = 1; i <= 6; ++i) st.geomprm[us][i] = in.shape.geomprm[i];
            ctx.fitopts.rbsub[us] = 1;
        };
        addslot(1, testing::eqnslot(EqnShape::Sphere, 3, 8));
        addslot(2, testing::eqnslot(EqnShape::Flat, 3, 8));
        addslot(3, testing::eqnslot(EqnShape::Revolution, 3, 8));
        RbCoefSlot one;
        // A slot with a single grid can't determine rotations from translations, so its equations
        // must use the rotations of the grid itself.
        one.x = {10}, one.y = {-5}, one.z = {3}, one.thetadeg = {-26.6}, one.w = {0.7};
        addslot(4, one);
        addslot(5, testing::eqnslot(EqnShape::Flat, 1, 6));
        g.ngt = static_cast<std::int64_t>(e);
        // The datum is a slot but not a surface, hence four surfaces in five slots.
        ctx.cardcounts.nsurf = 4;
        ctx.cardcounts.nslot = 5;
        ctx.cardcounts.datum = 1;
        ctx.cardcounts.datsur = 1;
        // The datum's range holds SID 10 alone, which is slot 1. Only the equations of that slot
        // may therefore contain the datum's motion.
        ctx.datumlist.id[1] = 50, ctx.datumlist.first[1] = 10, ctx.datumlist.last[1] = 10;
        ctx.outopts.diagprt = 0;
    }

    std::vector<std::string> write(FeaProg prog, const EqnNumbering& num)
    {
        // The program is chosen for each call. The file is opened for replacement and closed
        // before it is read, so the lines returned are those of this call.
        ctx.runcontrol.feaprog = prog;
        ctx.io.open(ctx.units.eqnbdf, dir.file("job_mpc.bdf"), FileStatus::Replace);
        writerbeqn(ctx, num, g, ds.model.elemtab, ds.banner);
        ctx.io.close(ctx.units.eqnbdf);
        return lines(dir.file("job_mpc.bdf"));
    }

    // The axes (columns, in basic = VCID 0 axes) along which entry e's components are taken.
    Mat3 ownaxes(FeaProg prog, std::size_t e) const
    {
        // ANSYS takes a node's components along axes turned by its nodal angles, so the CD system
        // plays no part here.
        if (prog == FeaProg::Ansys) return rotmat3({g.gridextra[e][0], g.gridextra[e][1], g.gridextra[e][2]});
        const int cd = g.gridtab[e][3];
        const CordEntry& c = ctx.cordtab.entries[static_cast<std::size_t>(findcord(ctx.cordtab, cd))];
        // Rectangular axes are the same at every point and can be returned as they are.
        if (c.type != CordKind::Cyl) return c.m;
        // cylindrical: radial, tangential and axial directions at the grid
        Vec3 loc{};
        // Projects the offset from the origin on the three axes to get local coordinates. The
        // stored position is used as basic, which holds because cylindrical systems occur only in
        // slots with VCID 0.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) loc[static_cast<std::size_t>(i)] += c.axis(j, i) * (g.gridxyz[e][static_cast<std::size_t>(j)] - c.origin[static_cast<std::size_t>(j)]);
        const double th = std::atan2(loc[1], loc[0]);
        // The directions in local components: a grid on the local y axis has an angle of 90
        // degrees, its radial direction is local y and its tangential one local -x.
        const double dirs[3][3] = {{std::cos(th), std::sin(th), 0}, {-std::sin(th), std::cos(th), 0}, {0, 0, 1}};
        Mat3 m{};
        // Turns each direction into basic components and stores it as a column, in the same
        // arrangement as the rectangular case.
        for (int col = 0; col < 3; ++col)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[static_cast<std::size_t>(col * 3 + i)] += c.axis(i, j) * dirs[col][j];
        return m;
    }
};

// Displacement and rotation of a point x under the motion v about the point o (all basic).
std::array<double, 6> wrbtest_movepoint(const std::array<double, 6>& v, const Vec3& x, const Vec3& o)
{
    const Vec3 r{x[0] - o[0], x[1] - o[1], x[2] - o[2]};
    // Translation plus the cross product of the rotation with the lever arm. A rotation of 1e-5
    // about z moves a point 10 along x by 1e-4 in y. The rotations are the same at every point.
    return {v[0] + v[4] * r[2] - v[5] * r[1], v[1] + v[5] * r[0] - v[3] * r[2], v[2] + v[3] * r[1] - v[4] * r[0], v[3], v[4], v[5]};
}

// Each slot gets a random rigid motion, every term of an equation is given the value its grid
// would show, and the sum must return the slot's own motion component. The equations are read from
// the file, so formats and ids are tested along with the coefficients.
TEST(WriteRbEqn, RigidMotionIsReproducedByEveryEquation)
{
    struct Sym {
        int nseg;
        SymmType symmtype;
    } syms[] = {{0, SymmType::SS}, {2, SymmType::SS}, {4, SymmType::AS}};
    // The seed is fixed and the generator's sequence is laid down by the C++ standard. Taking a
    // remainder instead of a library distribution keeps the numbers the same on each platform.
    std::mt19937_64 gen(3);
    // Gives values from -scale to scale in steps of a thousandth: a remainder of 0 gives -1, 1000
    // gives 0 and 2000 gives 1 times the scale.
    auto draw = [&gen](double scale) { return scale * (static_cast<double>(gen() % 2001) / 1000.0 - 1.0); };
    for (FeaProg prog : {FeaProg::Nastran, FeaProg::Ansys})
        for (EqnCorr form : {EqnCorr::Corr, EqnCorr::Corr1, EqnCorr::Corr2})
            for (const Sym& sym : syms) {
                SCOPED_TRACE(::testing::Message() << "prog " << static_cast<int>(prog) << " form " << codeof(form) << " nseg " << sym.nseg);
                EqnRun run;
                RunContext& ctx = run.ctx;
                ctx.paramcopy.eqncorr = form;
                ctx.runcontrol.nseg = sym.nseg, ctx.runcontrol.symmtype = sym.symmtype;
                const EqnNumbering num;
                const std::vector<std::string> lines = run.write(prog, num);
                std::vector<testing::ReadEqn> eqns;
                std::map<std::int64_t, testing::ReadGrid> grids;
                if (prog == FeaProg::Nastran) testing::readnastran(lines, eqns, grids);
                else testing::readansys(lines, eqns);

                // The mask marks the components that the symmetry leaves free, and ps holds the
                // digits of those constrained on the rigid-body GRID. Motions are drawn through
                // the mask, since a held component can't move.
                const std::array<bool, 6> mask = rbcoefmask(sym.nseg, sym.symmtype, 0);
                const int ps = rbpscode(sym.nseg, sym.symmtype, 0);
                std::map<int, std::array<double, 6>> motion;  // per slot, masked, in its VCID
                for (int s = 1; s <= 5; ++s)
                    for (std::size_t c = 0; c < 6; ++c) motion[s][c] = mask[c] ? draw(c < 3 ? 1e-3 : 1e-5) : 0.0;
                // The datum moves the whole assembly under slot 1 as well (full models only).
                std::array<double, 6> vd = sym.nseg == 0 ? motion[5] : std::array<double, 6>{};
                // The axes of VCID 40. The datum's motion is expressed along them and must be
                // turned into basic before it can move a grid of slot 1.
                const Mat3 md = ctx.cordtab.entries[static_cast<std::size_t>(findcord(ctx.cordtab, 40))].m;
                std::array<double, 6> vdb{};  // the datum's motion in basic axes
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        vdb[static_cast<std::size_t>(i)] += md[static_cast<std::size_t>(j * 3 + i)] * vd[static_cast<std::size_t>(j)];
                        vdb[static_cast<std::size_t>(3 + i)] += md[static_cast<std::size_t>(j * 3 + i)] * vd[static_cast<std::size_t>(3 + j)];
                    }
                // Returns the value that a node shows in one component along its own axes, which
                // is what a term multiplies. The rigid-body node of the datum is the exception, as
                // its value is already given in VCID 40.
                auto value = [&](std::int64_t id, int comp) -> double {
                    if (id == num.rbnode(5)) return vd[static_cast<std::size_t>(comp - 1)];
                    const std::size_t e = run.entryof.at(id);
                    const int s = run.g.gridtab[e][0];
                    const Vec3 x{run.g.gridxyz[e][0], run.g.gridxyz[e][1], run.g.gridxyz[e][2]};
                    std::array<double, 6> u{};
                    if (s == 5) {  // datum grids: positions in VCID 40, its motion about its origin
                        // Only the directions are turned and the origin of VCID 40 is left out.
                        // The motion is taken about that origin, so the lever arm is the same with
                        // or without it.
                        Vec3 xb{};
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) xb[static_cast<std::size_t>(i)] += md[static_cast<std::size_t>(j * 3 + i)] * x[static_cast<std::size_t>(j)];
                        std::array<double, 6> vb{};
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j) {
                                vb[static_cast<std::size_t>(i)] += md[static_cast<std::size_t>(j * 3 + i)] * motion[5][static_cast<std::size_t>(j)];
                                vb[static_cast<std::size_t>(3 + i)] += md[static_cast<std::size_t>(j * 3 + i)] * motion[5][static_cast<std::size_t>(3 + j)];
                            }
                        u = wrbtest_movepoint(vb, xb, {0, 0, 0});
                    } else {
                        u = wrbtest_movepoint(motion[s], x, {0, 0, 0});
                        // The grids of slot 1 show their own motion and that of the datum. The
                        // equation must take the second away again, because the expected result
                        // further down is motion[1] alone. Here the lever arm starts at the origin
                        // of VCID 40.
                        if (s == 1) {
                            const std::array<double, 6> ind = wrbtest_movepoint(vdb, x, {100, 20, -30});
                            for (std::size_t i = 0; i < 6; ++i) u[i] += ind[i];
                        }
                    }
                    // own axes in basic; components along them
                    const Mat3 ax = run.ownaxes(prog, e);
                    // Component 5, for example, gives half = 3 and axis = 1: the rotation vector
                    // projected on the second axis.
                    const std::size_t half = comp <= 3 ? 0 : 3, axis = static_cast<std::size_t>((comp - 1) % 3);
                    return ax[axis * 3] * u[half] + ax[axis * 3 + 1] * u[half + 1] + ax[axis * 3 + 2] * u[half + 2];
                };
                std::map<int, int> count;
                for (const testing::ReadEqn& eq : eqns) {
                    // Node ids step by 1000 from the base, so 9003000 belongs to slot 3.
                    const int s = static_cast<int>((eq.node - num.eqnbase) / 1000);
                    ++count[s];
                    if (prog == FeaProg::Nastran) {
                        EXPECT_FALSE(pscomponent(ps, eq.comp)) << "slot " << s << " comp " << eq.comp;
                    }
                    // The coefficients are written with nine significant digits: each term
                    // may carry half a unit of the ninth digit, and no more.
                    double sum = 0.0, size = 0.0;
                    // The sizes are added up without sign, because terms that cancel in the sum
                    // still bring their full rounding error.
                    for (const testing::ReadTerm& t : eq.terms) {
                        sum += t.coef * value(t.id, t.comp);
                        size += std::abs(t.coef * value(t.id, t.comp));
                    }
                    const double want = motion[s][static_cast<std::size_t>(eq.comp - 1)];
                    // Half a unit in the ninth digit is at most 5e-9 of a coefficient, reached
                    // near a leading 1. The tiny constant covers equations whose terms are all
                    // zero.
                    EXPECT_NEAR(sum, want, 5.01e-9 * size + 1e-18) << "slot " << s << " comp " << eq.comp;
                }
                // NASTRAN must write exactly one equation for each component that PS leaves free.
                int held = 0;
                for (int c = 1; c <= 6; ++c) held += pscomponent(ps, c) ? 1 : 0;
                int on = 0;
                for (bool b : mask) on += b ? 1 : 0;
                for (int s = 1; s <= 5; ++s) {
                    // In ANSYS the count follows the mask, except for slot 4 with its single grid
                    // and slot 1, which get all six.
                    if (prog == FeaProg::Nastran) EXPECT_EQ(count[s], 6 - held) << "slot " << s;
                    else EXPECT_EQ(count[s], s == 4 || s == 1 ? 6 : on) << "slot " << s;  // slot 1 also holds datum terms
                }
                if (prog == FeaProg::Nastran) {
                    ASSERT_EQ(grids.size(), 5u);
                    for (const auto& [id, gr] : grids) EXPECT_EQ(gr.ps, ps);
                }
            }
}

// With one grid at the origin and with parallel axes there is no lever arm and no rotation, so
// each component of the node is simply that of the grid.
TEST(WriteRbEqn, OneGridAtTheOriginInItsVcidGivesUnitTerms)
{
    testing::DriverRun run;
    RunContext& ctx = run.ctx;
    resetcord(ctx.cordtab);
    GridArrays g;
    creategridarrays(g, 1, 1);
    g.gridtab[0] = {1, 77, 0, 0, 0};
    // Dividing by the sum of these weights would give no finite number, so the unit coefficients
    // below prove that they were not used.
    g.gridwt[0] = {0.0, 0.0, 0.0};  // not looked at for one grid
    g.ngt = 1;
    ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
    ctx.surftab.id[1] = 5;
    ctx.runcontrol.feaprog = FeaProg::Nastran;
    ctx.io.open(ctx.units.eqnbdf, run.dir.file("one.bdf"), FileStatus::Replace);
    writerbeqn(ctx, EqnNumbering{}, g, run.ds.model.elemtab, run.ds.banner);
    ctx.io.close(ctx.units.eqnbdf);
    std::vector<testing::ReadEqn> eqns;
    std::map<std::int64_t, testing::ReadGrid> grids;
    const std::vector<std::string> lines = testing::DriverRun::lines(run.dir.file("one.bdf"));
    testing::readnastran(lines, eqns, grids);
    ASSERT_EQ(eqns.size(), 6u);
    for (int r = 1; r <= 6; ++r) {
        // An ASSERT, since the next line takes the first term without a further check.
        ASSERT_EQ(eqns[static_cast<std::size_t>(r - 1)].terms.size(), 1u);
        const testing::ReadTerm t = eqns[static_cast<std::size_t>(r - 1)].terms[0];
        EXPECT_EQ(t.id, 77);
        EXPECT_EQ(t.comp, r);
        EXPECT_DOUBLE_EQ(t.coef, 1.0);
    }
    EXPECT_EQ(lines[3], "$ MPC to calc RB=average surface motion     Surf#=  1     SID=       5");
}

// RBE3 forms of one slot with the given rigid-body weights (grid ids 101, 102, ...).
struct Rbe3Run : testing::DriverRun {
    GridArrays g;
    // Gives the grids the ids 101, 102 and so on in the order of the weights. A grid of weight
    // zero keeps its id, which makes the gap it leaves in the cards visible.
    explicit Rbe3Run(const std::vector<double>& w, FeaProg prog)
    {
        resetcord(ctx.cordtab);
        creategridarrays(g, static_cast<std::int64_t>(w.size()) + 1, 1);
        for (std::size_t e = 0; e < w.size(); ++e) {
            g.gridtab[e] = {1, static_cast<int>(101 + e), 0, 0, 0};
            g.gridwt[e] = {w[e], w[e], 0.0};
        }
        g.ngt = static_cast<std::int64_t>(w.size());
        ctx.cardcounts.nslot = ctx.cardcounts.nsurf = 1;
        ctx.surftab.id[1] = 5;
        ctx.surftab.vcid[1] = 0;
        ctx.runcontrol.feaprog = prog;
    }
    std::vector<std::string> write()
    {
        ctx.io.open(ctx.units.eqnbdf, dir.file("rbe3.bdf"), FileStatus::Replace);
        // The choice follows the program set in the context, so a test can switch it and call
        // write again on the same grids.
        if (ctx.runcontrol.feaprog == FeaProg::Nastran) writerbe3(ctx, EqnNumbering{}, g, ds.model.elemtab, ds.banner);
        else writerbe3ans(ctx, EqnNumbering{}, g, ds.model.elemtab, ds.banner);
        ctx.io.close(ctx.units.eqnbdf);
        std::vector<std::string> l = lines(dir.file("rbe3.bdf"));
        return l;
    }
};

// Weights are divided by the first one. In the last case 0.218 / 0.2 = 1.09 falls into the group
// of 1.0 and is written with that value, while 0.22 / 0.2 = 1.1 opens its own. A single grid keeps
// its weight and takes all six components, since its translations alone could not define the
// rotations.
TEST(WriteRbe3, NastranElementLinesAndGrouping)
{
    struct Case {
        std::vector<double> w;
        std::vector<std::string> body;  // the lines after the GRID card
    } cases[] = {
        {{0.5},
         {"RBE3     9001000         9001000  1234560.500000  123456     101", "$ End RBE3, Number Grids=    1  Number Lines=    1"}},
        {std::vector<double>(8, 0.125),
         {"RBE3     9001000         9001000  123456 1.00000     123     101",
          "+        1.00000     123     102     103     104     105     106     107",
          "+        1.00000     123     108", "$ End RBE3, Number Grids=    8  Number Lines=    3"}},
        // five grids: wt 1.0 opens, 1.0 heads a group that 1.09 joins and 1.1 does not;
        // a weight of 0 is never written
        {{0.2, 0.2, 0.218, 0.0, 0.22},
         {"RBE3     9001000         9001000  123456 1.00000     123     101",
          "+        1.00000     123     102     103", "+        1.10000     123     105",
          "$ End RBE3, Number Grids=    4  Number Lines=    3"}},
    };
    for (const Case& c : cases) {
        Rbe3Run run(c.w, FeaProg::Nastran);
        const std::vector<std::string> l = run.write();
        // The node's card is expected at index 5, so at least six lines must exist before it is
        // read.
        ASSERT_GE(l.size(), 6u);
        EXPECT_EQ(l[5], "GRID     9001000       0     0.0     0.0     0.0       0       0");
        EXPECT_EQ(std::vector<std::string>(l.begin() + 6, l.end()), c.body);
    }
}

TEST(WriteRbe3, AnsysArraysRbe3AndCerig)
{
    Rbe3Run run(std::vector<double>(23, 0.5), FeaProg::Ansys);
    const std::vector<std::string> l = run.write();
    std::vector<std::string> sets, dims;
    for (const std::string& x : l) {
        // Cutting after 19 characters removes the last digits of the array index, so the
        // comparison below shows how many lines each array takes and in which order.
        if (x.rfind("*SET,", 0) == 0) sets.push_back(x.substr(0, 19));
        if (x.rfind("*DIM,", 0) == 0) dims.push_back(x);
    }
    EXPECT_EQ(dims, (std::vector<std::string>{"*DIM,S0000001,ARRAY,      23", "*DIM,W0000001,ARRAY,      23"}));
    // Ten values fit on a line, so 23 grids need three lines for the ids and three for the
    // weights, starting at indices 1, 11 and 21.
    EXPECT_EQ(sets, (std::vector<std::string>{"*SET,S0000001(00000", "*SET,S0000001(00000", "*SET,S0000001(00000",
                                              "*SET,W0000001(00000", "*SET,W0000001(00000", "*SET,W0000001(00000"}));
    auto find = [&l](const std::string& start) {
        for (const std::string& x : l)
            if (x.rfind(start, 0) == 0) return x;
        return std::string();
    };
    EXPECT_EQ(find("*SET,S0000001(0000021)"), "*SET,S0000001(0000021),     121,     122,     123");
    // The command up to its closing parenthesis takes 22 characters, and ten values follow with 13
    // characters each, comma included.
    EXPECT_EQ(find("*SET,W0000001(0000011)").size(), 22u + 10u * 13u);
    EXPECT_EQ(find("*SET,W0000001(0000001)").substr(22, 13), ", 5.00000E-01");
    EXPECT_EQ(find("RBE3,"), "RBE3, 9001000,ALL ,S0000001,W0000001");
    // The element is numbered one above its node, so the two ids differ.
    EXPECT_EQ(find("EN,"), "EN, 9001001, 9001000");
    EXPECT_EQ(find("! End RBE3"), "! End RBE3, Number Nodes=   23");
    EXPECT_EQ(find("N,"), "N, 9001000,0.0,0.0,0.0");

    // A single node is tied with CERIG, and the file ends without any arrays or RBE3 command.
    Rbe3Run one({0.5}, FeaProg::Ansys);
    const std::vector<std::string> o = one.write();
    const std::vector<std::string> tail(o.end() - 7, o.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"! Node for average surface motion", "CSYS,       0", "N, 9001000,0.0,0.0,0.0",
                                              "NROTAT, 9001000",
                                              "! Link to calc average surface motion     Surf#=  1     SID=       5",
                                              "CERIG,     101, 9001000,ALL", "EN, 9001001, 9001000"}));
}

TEST(WriteRbe3, AnsysDatumSlotGetsNothing)
{
    Rbe3Run run({0.5, 0.5, 0.5, 0.5}, FeaProg::Ansys);
    run.g.gridtab[2][0] = run.g.gridtab[3][0] = 2;  // slot 2 is the datum
    // nsurf stays at 1, so the second slot is the datum and not another surface.
    run.ctx.cardcounts.nslot = 2;
    run.ctx.cardcounts.datum = 1;
    run.ctx.surftab.id[2] = 90000001;
    const std::vector<std::string> l = run.write();
    int nodes = 0;
    for (const std::string& x : l) nodes += x.rfind("N,", 0) == 0 ? 1 : 0;
    EXPECT_EQ(nodes, 1);
    // NASTRAN writes the datum's element like any other
    run.ctx.runcontrol.feaprog = FeaProg::Nastran;
    int elems = 0;
    for (const std::string& x : run.write()) elems += x.rfind("RBE3", 0) == 0 ? 1 : 0;
    EXPECT_EQ(elems, 2);
}

TEST(WriteRbEqn, GeneratedIdsOutsideTheirFieldsOrRepeatingModelIdsStop)
{
    // The node id is the base plus the slot times a power of ten. 99999000 + 1000 is the first
    // number with nine digits, one more than an eight-column field holds, and nine digits put the
    // step itself beyond it. The other rows place a model grid or element on 9001000.
    struct Case {
        std::int64_t base;
        int digits;
        int modelgrid;
        int modelelem;
        bool rbe3;
        const char* says;
    } cases[] = {
        {99999000, 3, 101, 0, false, " **Error: rigid-body GRID id of surface slot 1 is above 99999999: 100000000"},
        {9000000, 9, 101, 0, false, " **Error: rigid-body GRID id of surface slot 1 is above 99999999"},
        {9000000, 3, 9001000, 0, false, " **Error: rigid-body GRID id 9001000 of surface slot 1 repeats a grid id of the model"},
        {9000000, 3, 101, 9001000, true,
         " **Error: element id 9001000 of the rigid-body GRID of surface slot 1 repeats an element id of the model"},
    };
    for (const Case& c : cases) {
        Rbe3Run run({0.5, 0.5}, FeaProg::Nastran);
        run.g.gridtab[1][1] = c.modelgrid;
        // Zero means that no element is added. The id goes in the third value, where the check
        // must find it, and only the RBE3 writer is tried, because MPC equations create no
        // element.
        if (c.modelelem != 0) {
            ElemRec r;
            r.v[0] = 1, r.v[1] = 0, r.v[2] = c.modelelem;
            run.ds.model.elemtab.push_back(r);
        }
        // Base and digits are set together, as the id of a node depends on both.
        EqnNumbering num;
        num.eqnbase = c.base, num.eqndigits = c.digits;
        run.ctx.io.open(run.ctx.units.eqnbdf, run.dir.file("ids.bdf"), FileStatus::Replace);
        const std::string screen = testing::screenofstop(run.ctx, [&] {
            if (c.rbe3) writerbe3(run.ctx, num, run.g, run.ds.model.elemtab, run.ds.banner);
            else writerbeqn(run.ctx, num, run.g, run.ds.model.elemtab, run.ds.banner);
        });
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
        // The message has to name the card fields with which the user can change the numbering.
        EXPECT_NE(screen.find("fields 4 to 6 of EQNPOL, EQNLOS and EQNWFE"), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace marvex
