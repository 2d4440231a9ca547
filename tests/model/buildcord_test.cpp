// Resolution of coordinate-system definitions: chains, forms, duplicates, limits, the
// vertex-system checks and the table report.
#include "model/buildcord.hpp"

#include <memory>

#include "common/fortran_format.hpp"
#include "modeltest.hpp"

namespace marvex {
namespace {

// The table built and checked, as the model read does once the deck's fields that name a
// system are judged.
void buildchecked(RunContext& ctx, CordCards& cards, int& count)
{
    buildcord(ctx, cards, count);
    cordchecks(ctx);
}

// A set of definition cards filled from index 1, with count as the index of the last one.
// buildcord takes count by reference and raises it when it appends further cards, so it may differ
// after a build.
struct Defs {
    std::unique_ptr<CordCards> cards = std::make_unique<CordCards>();
    int count = 0;

    int add(int id, CordKind type, int ref, Vec3 a, Vec3 b, Vec3 c, CordForm form = CordForm::ThreePoints, Vec3 d = {0, 0, 0}, AngUnit angunit = AngUnit::Deg)
    {
        // The index is returned so that a test can alter a single field of the card afterwards.
        int k = ++count;
        CordCards& x = *cards;
        x.cid[k] = id;
        x.type[k] = type;
        x.rid[k] = ref;
        x.form[k] = form;
        x.angunit[k] = angunit;
        x.a[k] = a;
        x.b[k] = b;
        x.c[k] = c;
        x.d[k] = d;
        return k;
    }
    // A rectangular system at `origin` of `ref`, axes parallel to the reference axes.
    int shifted(int id, int ref, Vec3 o)
    {
        // In the three-point form A is the origin, B lies on the z axis and C fixes the side
        // towards x. Adding 1 to z and to x therefore gives axes parallel to the reference,
        // provided that the reference is rectangular.
        return add(id, CordKind::Rect, ref, o, {o[0], o[1], o[2] + 1}, {o[0] + 1, o[1], o[2]});
    }
};

const CordEntry& buildcord_entry(const RunContext& ctx, int id)
{
    int k = findcord(ctx.cordtab, id);
    EXPECT_GE(k, 0) << id;
    // A failed EXPECT does not end the function, so a missing id falls back to entry 0, the basic
    // system, rather than indexing with a negative number.
    return ctx.cordtab.entries[static_cast<std::size_t>(std::max(k, 0))];
}

// The expected values are listed row by row. Column c holds the direction of the system's own axis
// c in basic components, so a system whose x axis is basic y has 0, 1, 0 down its first column.
void expectmatrix(const CordEntry& e, std::array<double, 9> rows)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.axis(r, c), rows[static_cast<std::size_t>(3 * r + c)], 1e-12) << r << c;
}

// The basic system is an entry of its own, so the count is 1 without any card. In the second run a
// slot names system 5, which nothing defines, and that stops the run.
TEST(BuildCord, NoDefinitionsLeaveTheBasicSystem)
{
    test::ModelRun run;
    run.addslot(1, 1, 0);
    Defs defs;
    buildchecked(run.ctx, *defs.cards, defs.count);
    ASSERT_EQ(run.ctx.cordtab.entries.size(), 1u);
    EXPECT_EQ(run.ctx.cardcounts.cord, 1);

    test::ModelRun missing;
    missing.addslot(1, 1, 0);
    missing.addslot(2, 1, 5);
    EXPECT_EQ(missing.stopcode([&] { buildchecked(missing.ctx, *defs.cards, defs.count); }), 1);
    EXPECT_EQ(test::splitlines(missing.screen).back(), "     **Error: Coord Sys NOT found =       5");
}

// System 3 is given in cylindrical coordinates: radius 1 at 90 degrees is the point (0, 1, 0), and
// system 2 coincides with basic in origin and axes. The entry keeps the reference id from the
// card, 2, even though its origin is already in basic. The final count is three cards plus the
// basic system.
TEST(BuildCord, ThreePointDefinitions)
{
    test::ModelRun run;
    Defs defs;
    defs.add(4, CordKind::Rect, 0, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
    defs.add(2, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    defs.add(3, CordKind::Rect, 2, {1, 90, 0}, {1, 90, 1}, {2, 90, 0});  // in the cylindrical system 2
    buildchecked(run.ctx, *defs.cards, defs.count);
    const CordEntry& c4 = buildcord_entry(run.ctx, 4);
    EXPECT_EQ(c4.origin, (std::array<double, 3>{1, 2, 3}));
    expectmatrix(c4, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    const CordEntry& c3 = buildcord_entry(run.ctx, 3);
    EXPECT_NEAR(c3.origin[0], 0, 1e-12);
    EXPECT_NEAR(c3.origin[1], 1, 1e-12);
    EXPECT_NEAR(c3.origin[2], 0, 1e-12);
    EXPECT_EQ(c3.ref, 2);
    EXPECT_EQ(run.ctx.cardcounts.cord, 4);
}

// Systems 1 and 2 hold the same numbers, read once as columns and once as rows, so their matrices
// are transposes of each other. In the angle forms B carries the three angles; 90 degrees about z
// gives the same matrix as the row form, and system 4 repeats it in radians. System 5 has axes of
// length 2, 3 and 4 and must come out equal to system 1.
TEST(BuildCord, AxisAndAngleForms)
{
    test::ModelRun run;
    Defs defs;
    defs.add(1, CordKind::Rect, 0, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, CordForm::AxisColumns, {0, 0, 1});
    defs.add(2, CordKind::Rect, 0, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, CordForm::AxisRows, {0, 0, 1});
    defs.add(3, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 90}, {0, 0, 0}, CordForm::AnglesXyz);
    defs.add(4, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1.5707963267948966}, {0, 0, 0}, CordForm::AnglesXyz, {0, 0, 0}, AngUnit::Rad);
    defs.add(5, CordKind::Rect, 0, {0, 0, 0}, {0, 2, 0}, {-3, 0, 0}, CordForm::AxisColumns, {0, 0, 4});  // axes are normalised
    buildchecked(run.ctx, *defs.cards, defs.count);
    expectmatrix(buildcord_entry(run.ctx, 1), {0, -1, 0, 1, 0, 0, 0, 0, 1});
    expectmatrix(buildcord_entry(run.ctx, 2), {0, 1, 0, -1, 0, 0, 0, 0, 1});
    expectmatrix(buildcord_entry(run.ctx, 3), {0, 1, 0, -1, 0, 0, 0, 0, 1});
    expectmatrix(buildcord_entry(run.ctx, 4), {0, 1, 0, -1, 0, 0, 0, 0, 1});
    expectmatrix(buildcord_entry(run.ctx, 5), {0, -1, 0, 1, 0, 0, 0, 0, 1});
}

TEST(BuildCord, EulerOrdersMultiplyTheFirstNamedAxisRightmost)
{
    // About x by 90 degrees, then about z by 90 degrees (order XYZ): Rz * Rx.
    Vec3 angles{90, 0, 90};
    Mat3 m = eulermat(angles, CordForm::AnglesXyz, AngUnit::Deg);
    EXPECT_NEAR(angles[0], 1.5707963267948966, 1e-15);  // degrees turned into radians in place
    // Rz(90) * Rx(90), rows: Rz = [0 1 0; -1 0 0; 0 0 1], Rx = [1 0 0; 0 0 1; 0 -1 0]
    std::array<double, 9> rows{0, 0, 1, -1, 0, 0, 0, -1, 0};
    // Mat3 is stored by columns, hence 3 * c + r, while the expected values are written by rows.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[static_cast<std::size_t>(3 * c + r)], rows[static_cast<std::size_t>(3 * r + c)], 1e-12);
    // A fresh vector is needed because the first call has left radians in angles. Passing it again
    // as degrees would turn 1.5708 into about 0.0274.
    Vec3 same{90, 0, 90};
    Mat3 zyx = eulermat(same, CordForm::AnglesZyx, AngUnit::Deg);  // Rx * Rz
    // One element is enough to tell the orders apart: row 1, column 2 is 1 in this product and 0
    // in the XYZ one above.
    EXPECT_NEAR(zyx[static_cast<std::size_t>(3 * 1 + 0)], 1.0, 1e-12);  // row 1 of Rx*Rz = [0 1 0]
}

TEST(BuildCord, ReverseChainOfNineteenResolvesTwentyStops)
{
    // Listed this way round, a system can only be converted once the one after it has been, so
    // each pass settles a single level. Nineteen levels resolve; with twenty, the passes run out
    // and system 1 is left over.
    for (int levels : {19, 20}) {
        test::ModelRun run;
        Defs defs;
        // System i is given in system i + 1; the last in basic.
        for (int i = 1; i <= levels; ++i) defs.shifted(i, i == levels ? 0 : i + 1, {1, 0, 0});
        int code = run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); });
        if (levels == 19) {
            // stopcode gives -1 when the run was not stopped, and the stop's code otherwise.
            EXPECT_EQ(code, -1);
            // Nineteen shifts of 1 along parallel axes add up to 19.
            EXPECT_NEAR(buildcord_entry(run.ctx, 1).origin[0], 19.0, 1e-12);
            EXPECT_EQ(run.ctx.cordtab.entries[1].id, 19);  // converted in pass 1
        } else {
            EXPECT_EQ(code, 1);
            auto screen = test::splitlines(run.screen);
            ASSERT_EQ(screen.size(), 5u) << run.screen;
            EXPECT_EQ(screen[2], "     **Number coord sys converted =   19");
            EXPECT_EQ(screen[3], "     **Number coord sys in file   =   20");
            EXPECT_EQ(screen[4], listdirected({"     Not converted=", 1}));
        }
    }
}

TEST(BuildCord, ThreeLevelChainInReverseOrderComposesTheRotations)
{
    test::ModelRun run;
    Defs defs;
    // 30 in 20, 20 in 10, 10 in basic, listed deepest first: passes 3, 2 and 1.
    // 10: origin (1, 0, 0), turned +90 degrees about z (its x axis is basic y).
    // 20: origin (0, 2, 0) of 10, its z axis along -y of 10, its x axis along x of 10.
    // 30: origin (0, 0, 3) of 20, axes parallel to 20's.
    defs.add(30, CordKind::Rect, 20, {0, 0, 3}, {0, 0, 4}, {1, 0, 3});
    defs.add(20, CordKind::Rect, 10, {0, 2, 0}, {0, 1, 0}, {1, 2, 0});
    defs.add(10, CordKind::Rect, 0, {1, 0, 0}, {1, 0, 1}, {1, 1, 0});
    buildchecked(run.ctx, *defs.cards, defs.count);
    const auto& e = run.ctx.cordtab.entries;
    ASSERT_EQ(e.size(), 4u);
    // Entries follow the order of conversion, not that of the cards, with the basic system at
    // index 0. A reference thus stands before the systems that depend on it.
    EXPECT_EQ((std::vector<int>{e[1].id, e[2].id, e[3].id}), (std::vector<int>{10, 20, 30}));
    expectmatrix(buildcord_entry(run.ctx, 10), {0, -1, 0, 1, 0, 0, 0, 0, 1});
    // 20's axes in basic: x = 10's x = basic y; y = 10's z = basic z; z = -(10's y) = basic x.
    expectmatrix(buildcord_entry(run.ctx, 20), {0, 0, 1, 1, 0, 0, 0, 1, 0});
    expectmatrix(buildcord_entry(run.ctx, 30), {0, 0, 1, 1, 0, 0, 0, 1, 0});
    // 20's origin: (1, 0, 0) + 2 * (10's y = -basic x); 30's: that + 3 * (20's z = basic x).
    EXPECT_EQ(buildcord_entry(run.ctx, 20).origin, (std::array<double, 3>{-1, 0, 0}));
    EXPECT_EQ(buildcord_entry(run.ctx, 30).origin, (std::array<double, 3>{2, 0, 0}));
}

// The axes of system 4 can be checked by hand. Its z axis runs from (0, 2, 0) to (0, 3, 0), which
// is basic y. C minus A is (0, -2, 2); taking away the part along z leaves (0, 0, 2), so x is
// basic z, and y = z cross x is basic x. The origin's height of 5 comes from system 3.
TEST(BuildCord, SphericalReferenceTakesRadiusAndTwoAngles)
{
    test::ModelRun run;
    Defs defs;
    defs.add(3, CordKind::Sph, 0, {0, 0, 5}, {0, 0, 6}, {1, 0, 5});
    // R 2, theta 90 (in the x-y plane), phi 90 (towards y): local (0, 2, 0) of system 3.
    defs.add(4, CordKind::Rect, 3, {2, 90, 90}, {3, 90, 90}, {2, 0, 0});
    buildchecked(run.ctx, *defs.cards, defs.count);
    const CordEntry& c4 = buildcord_entry(run.ctx, 4);
    EXPECT_NEAR(c4.origin[0], 0, 1e-12);
    EXPECT_NEAR(c4.origin[1], 2, 1e-12);
    EXPECT_NEAR(c4.origin[2], 5, 1e-12);
    // z along the radius (basic y), x towards the pole point C = (0, 0, 2) of system 3.
    expectmatrix(c4, {0, 1, 0, 0, 0, 1, 1, 0, 0});
}

// Circular references and references to an undefined id end alike: the systems simply stay
// unconverted when the passes are over. In the first case only system 10, given in basic, is
// converted; 7 names itself and 8 and 9 name each other. The leftovers are listed in card order.
TEST(BuildCord, UnresolvableReferencesStopAfterTheLastPass)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> defs;  // (id, ref), each shifted by (1, 0, 0)
        int converted;
        std::vector<int> left;
    } cases[] = {
        {"self and mutual references", {{7, 7}, {8, 9}, {9, 8}, {10, 0}}, 1, {7, 8, 9}},
        {"a reference that no card defines", {{5, 0}, {6, 77}}, 1, {6}},
    };
    for (const Case& c : cases) {
        test::ModelRun run;
        run.openreport();
        Defs defs;
        for (auto [id, ref] : c.defs) defs.shifted(id, ref, {1, 0, 0});
        EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1) << c.what;
        std::vector<std::string> want{"", "", "     **Number coord sys converted =" + fmt_i(c.converted, 5),
                                      "     **Number coord sys in file   =" + fmt_i(static_cast<int>(c.defs.size()), 5)};
        for (int id : c.left) want.push_back(listdirected({"     Not converted=", id}));
        EXPECT_EQ(test::splitlines(run.screen), want) << c.what;
        // The list of leftovers has to reach the report as well as the screen.
        EXPECT_NE(run.report().find("     Not converted="), std::string::npos) << c.what;
    }
}

TEST(BuildCord, DuplicateIdsMustAgreeWithinTheTolerance)
{
    {
        test::ModelRun run;
        Defs defs;
        defs.shifted(7, 0, {1, 0, 0});
        defs.shifted(7, 0, {1 + 5e-7, 0, 0});
        buildchecked(run.ctx, *defs.cards, defs.count);
        // A repeat that agrees is accepted but not merged: the basic system and both cards make
        // three entries. The difference of 5e-7 passes here, while 2e-6 is refused below.
        EXPECT_EQ(run.ctx.cordtab.entries.size(), 3u);
    }
    // Each case breaks the agreement in one way: a shifted origin, another type, another
    // reference. In the last, system 5 coincides with basic, so both cards describe the same
    // place, yet they still count as inconsistent because the reference ids differ.
    struct Case {
        CordKind type2;
        int ref2;
        double dx;
    } cases[] = {{CordKind::Rect, 0, 2e-6}, {CordKind::Cyl, 0, 0}, {CordKind::Rect, 5, 0}};
    for (const Case& c : cases) {
        test::ModelRun run;
        Defs defs;
        defs.shifted(5, 0, {0, 0, 0});
        defs.shifted(7, 0, {1, 0, 0});
        int k = defs.shifted(7, c.ref2, {1 + c.dx, 0, 0});
        // shifted always makes a rectangular card, so the type is changed afterwards; the three
        // points stay equal and the type is the only difference.
        defs.cards->type[k] = c.type2;
        EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1);
        auto screen = test::splitlines(run.screen);
        ASSERT_EQ(screen.size(), 3u);
        EXPECT_EQ(screen[1], "**Error: multiple definition of coord id=       7");
        EXPECT_EQ(screen[2], "  These are inconsistent - can not continue");
    }
}

TEST(BuildCord, VertexSystemMustBeRectangular)
{
    test::ModelRun run;
    run.openreport();
    run.ctx.outopts.diagprt = 0;
    // The slot names system 2 as its vertex system. The cylindrical definition is valid in itself,
    // as the three-point test shows; the stop comes from using it for a surface.
    run.addslot(1, 1, 2);
    Defs defs;
    defs.add(2, CordKind::Cyl, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1);
    EXPECT_EQ(test::splitlines(run.screen).back(), "     **Error: Surf Coord Sys NOT rect =       2");
    EXPECT_EQ(run.report(), "");  // DIAGPRT 0: the screen only
}

// System 50 comes from the deck and refers to system 10 from the model, so both sets must be in
// one list before references are resolved. Its origin is (5, 0, 0) plus (0, 0, 1). The caller's
// count becomes 2, the cards without the basic system, while cardcounts.cord is 3 and includes it.
TEST(BuildCord, DeckSystemsFollowTheModelsAndDeckCountBecomesTheTableCount)
{
    test::ModelRun run;
    run.addcord(50, CordKind::Rect, 10, {0, 0, 1}, {0, 0, 2}, {1, 0, 1});
    Defs defs;
    defs.shifted(10, 0, {5, 0, 0});
    buildchecked(run.ctx, *defs.cards, defs.count);
    EXPECT_EQ(defs.count, 2);
    ASSERT_EQ(run.ctx.cordtab.entries.size(), 3u);
    EXPECT_EQ(run.ctx.cordtab.entries[2].id, 50);
    EXPECT_EQ(run.ctx.cordtab.entries[2].origin, (std::array<double, 3>{5, 0, 1}));
    EXPECT_EQ(run.ctx.cardcounts.cord, 3);
}

TEST(BuildCord, LimitsOfTheTableAreChecked)
{
    {
        // 5000 definitions do not fit beside the basic system.
        test::ModelRun run;
        Defs defs;
        // The basic system takes one of the 5000 places, so 5000 cards make 5001 entries, one too
        // many.
        for (int i = 1; i <= 5000; ++i) defs.shifted(i, 0, {static_cast<double>(i), 0, 0});
        EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1);
        auto screen = test::splitlines(run.screen);
        ASSERT_EQ(screen.size(), 4u);
        EXPECT_EQ(screen[2], "     **Error: Number of cord sys =  5001");
        EXPECT_EQ(screen[3], "     is greater than array size  =  5000");
    }
    {
        // The deck's cards appended to the model's would overrun the list.
        test::ModelRun run;
        Defs defs;
        // Here 4999 model cards would just fit with the basic system, but the two deck cards bring
        // the list to 5001. This ends with a message of its own, the first line on the screen,
        // rather than the table-size error above.
        for (int i = 1; i <= 4999; ++i) defs.shifted(i, 0, {0, 0, 0});
        run.addcord(6000, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
        run.addcord(6001, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1}, {1, 0, 0});
        EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1);
        EXPECT_EQ(test::splitlines(run.screen)[0], listdirected({"**Error: too many coordinate systems"}));
    }
}

TEST(BuildCord, DegenerateDefinitionStopsInsteadOfAZeroMatrix)
{
    test::ModelRun run;
    Defs defs;
    // A, B and C lie on one line, so C minus A has no part at right angles to z and the x axis has
    // no direction. Normalising it would mean dividing by zero.
    defs.add(3, CordKind::Rect, 0, {0, 0, 0}, {0, 0, 1}, {0, 0, 5});  // C on the z axis
    EXPECT_EQ(run.stopcode([&] { buildchecked(run.ctx, *defs.cards, defs.count); }), 1);
    EXPECT_NE(run.screen.find("degenerate, cid=       3"), std::string::npos);
}

TEST(BuildCord, TableReport)
{
    test::ModelRun run;
    run.openreport();
    // At this level the whole table is printed; the count in its heading includes the basic
    // system.
    run.ctx.outopts.diagprt = 2;
    Defs defs;
    defs.add(4, CordKind::Rect, 0, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
    buildchecked(run.ctx, *defs.cards, defs.count);
    auto lines = test::splitlines(run.report());
    std::vector<std::string> want{
        "",
        "  " + std::string(78, '-'),
        "",
        "  # Coordinate Systems  =        2     Limit =    5000",
        "",
        "  Coordinate system data for model",
        "     Cid = Coord sys id",
        "     Type= 1=> Rect; 2=> Cyl; 3=> Sph",
        "     Ref = Reference coord id",
        "",
        "            Cid      Type       Ref     Offset from Basic Origin =top line",
        "                                        Transf matrix to Basic =3x3",
        "",
        "              0         1         0     0.000000     0.000000     0.000000",
        test::indent(35, "     1.000000     0.000000     0.000000"),
        test::indent(35, "     0.000000     1.000000     0.000000"),
        test::indent(35, "     0.000000     0.000000     1.000000"),
        "",
        "              4         1         0     1.000000     2.000000     3.000000",
    };
    // The size is asserted first because the loop indexes lines up to the length of want. The
    // report may be longer: the matrix of system 4 follows the last line compared and is not
    // checked here.
    ASSERT_GE(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << i;
}

// Both slots use fit system 9 with its origin at (0, 3, 4). The first takes the origin's x and y
// as offsets, 0 and 3. With geomtype 100 the offsets are instead the position along z, 4, and the
// angle of the origin about z in degrees: the point (0, 3) lies on the y axis, hence 90.
TEST(BuildCord, OffsetsOfAnExistingFitSystem)
{
    test::ModelRun run;
    int flat = run.addslot(1, 1, 0, 9);
    run.ctx.surftab.fcidmode[flat] = FitFrame::Cid;
    int axial = run.addslot(2, 1, 0, 9);
    run.ctx.surftab.fcidmode[axial] = FitFrame::Cid;
    run.ctx.surftab.geomtype[axial] = 100;
    Defs defs;
    defs.shifted(9, 0, {0, 3, 4});
    buildchecked(run.ctx, *defs.cards, defs.count);
    EXPECT_DOUBLE_EQ(run.ctx.surftab.offx[flat], 0);
    EXPECT_DOUBLE_EQ(run.ctx.surftab.offy[flat], 3);
    EXPECT_DOUBLE_EQ(run.ctx.surftab.offx[axial], 4);
    EXPECT_DOUBLE_EQ(run.ctx.surftab.offy[axial], 90);
}

}  // namespace
}  // namespace marvex
