// The interpolation core's report lines: the per-point trace at print level DEBUG (the
// enclosing face, the weights, the element polynomial, the plate cubics, the search) and
// the plate cubic's messages at every print level above NONE.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "surface/cubicinterp.hpp"
#include "surface/faceinterp.hpp"
#include "surface/shapefun.hpp"
#include "facepatch.hpp"

namespace marvex {
namespace {

using namespace testpatch;

// A trace whose lines land in a string (the screen channel, captured); node entry e has grid
// id 100 + e.
struct TraceSink {
    // The trace is given the address of io, and io the address of out, so a sink must stay where
    // it was built. A copy would go on pointing at the members of the original.
    ChannelTable io;
    std::string out;
    std::vector<std::array<std::int32_t, 5>> gridtab;
    InterpTrace trace;

    explicit TraceSink(int diagprt, int ptid = 7, std::size_t nodes = 25)
    {
        io.capturescreen(&out);
        // Rows start at index 0 while node entries start at 1, so entry e sits at e - 1. Node 5
        // therefore prints as grid 105.
        for (std::size_t e = 1; e <= nodes; ++e) gridtab.push_back({1, static_cast<std::int32_t>(100 + e), 0, 0, 1});
        // The table has to be full before this line, because the trace is handed gridtab as it
        // stands here.
        trace = InterpTrace{&io, 6, diagprt, ptid, gridtab};
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> l;
        std::istringstream in(out);
        for (std::string s; std::getline(in, s);) l.push_back(s);
        return l;
    }
    // The lines reduced to their labels (the text up to the first '=' without the leading
    // blanks), for checking the order of a call's lines.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> l;
        for (const std::string& s : lines()) {
            std::size_t b = s.find_first_not_of(' '), e = s.find('=');
            // The '=' is kept, so "     Epsilon= 0.1" becomes "Epsilon=". A line without '=' is
            // kept from its first nonblank to its end, which is how the weights line shows up. A
            // wholly blank line would make substr throw, so the captured lines must hold some
            // text.
            l.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b + 1));
        }
        return l;
    }
};

FaceResult traced(const Patch& p, const FaceIndex& ix, double x, double y, InterpMethod method, const InterpTrace& tr)
{
    // A new search state for each call means that no result or search line depends on a point
    // looked up before.
    FaceSearchState st;
    FaceCall call;
    call.method = method;
    call.field = field6(p);
    call.trace = &tr;
    std::array<double, 2> pt{x, y};
    return faceinterp(ix, st, pt, call, {});
}

std::vector<std::string> repeat(const std::string& s, int n) { return std::vector<std::string>(static_cast<std::size_t>(n), s); }

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(InterpTrace, LinearSchemeLines)
{
    Patch p = patch(3);
    fill(p, planefield());
    FaceIndex ix = index(p);
    TraceSink sink(4);
    // (0.3, 0.45) lies in element 2, the triangle of nodes 1, 5, 4 (grids 101, 105, 104):
    // xi = 0.3, eta = 0.15.
    FaceResult r = traced(p, ix, 0.3, 0.45, InterpMethod::Linear, sink.trace);
    ASSERT_EQ(r.notfound, 0);
    const std::vector<std::string> l = sink.lines();
    ASSERT_EQ(l.size(), 4u) << sink.out;
    EXPECT_EQ(l[0], "     Tria enclosing=       2 g1=     101 g2=     105 g3=     104");
    EXPECT_EQ(l[1], "                 zp=   0.450 xp=   0.300 yp=   0.150");
    // The line opens with the sink's point id 7 and the element 2. The weights follow the order of
    // the grids: 1 - 0.3 - 0.15 = 0.55 at grid 101, xi = 0.3 at 105 and eta = 0.15 at 104.
    EXPECT_EQ(l[2], "          7        2      101      105      104  0.550  0.300  0.150");
    // The search line is compared in two pieces, so the eight characters between them are left
    // open.
    EXPECT_EQ(l[3].substr(0, 21), "  hit-search=       1") << l[3];
    EXPECT_EQ(l[3].substr(29), "       0       1       1") << l[3];
}

TEST(InterpTrace, LinesOfEachScheme)
{
    const std::vector<std::string> tria = {"Tria enclosing=", "zp="};
    // A four-node face writes one corner line for each node and eight rows for each matrix. The
    // three-node case below has three corners and six rows, two for each corner. The 8-node face
    // also has eight rows, but neither corner lines nor an interior line.
    const std::vector<std::string> iso8 = join({{"Elem enclosing="}, repeat("Rel Corner Loc=", 4), repeat("BB  row=", 8),
                                                {"Epsilon="}, repeat("BCH row=", 8), repeat("Bin row=", 8),
                                                {"Interior ptLoc="}});
    struct Case {
        const char* what;
        int nn;
        InterpMethod method;
        std::vector<std::string> labels;
    } cases[] = {
        {"ISO on a quadrilateral", 4, InterpMethod::Iso, join({tria, iso8, {"hit-search="}})},
        {"CUBIC on a quadrilateral", 4, InterpMethod::Cubic, join({tria, iso8, {"Q4 Cubic Int: Id="}, {"hit-search="}})},
        {"ISO on a triangle", 3, InterpMethod::Iso,
         join({tria, {"Elem enclosing="}, repeat("Rel Corner Loc=", 3), repeat("BB  row=", 6), {"Epsilon="},
               repeat("BCH row=", 6), repeat("Bin row=", 6), {"Interior ptLoc="}, {"hit-search="}})},
        {"ISO on an 8-node face", 8, InterpMethod::Iso,
         join({tria, repeat("BB  row=", 8), {"Epsilon="}, repeat("BCH row=", 8), repeat("Bin row=", 8), {"hit-search="}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Patch p = patch(c.nn);
        fill(p, quadfield());
        FaceIndex ix = index(p);
        TraceSink sink(4);
        FaceResult r = traced(p, ix, 0.3, 0.45, c.method, sink.trace);
        ASSERT_EQ(r.notfound, 0);
        EXPECT_EQ(sink.labels(), c.labels) << sink.out;
        // The 8-node face is passed over because its expected labels hold no interior line.
        if (c.nn != 8) {
            // The interior line carries the interpolated Tz.
            const std::string dz = fmt("(E13.5)", {r.val[2]});
            bool found = false;
            for (const std::string& l : sink.lines())
                if (l.find("Interior ptLoc=") != std::string::npos) found = l.substr(l.size() - 13) == dz;
            // CUBIC passes either way: its interior line is not required to agree with the
            // returned val[2].
            EXPECT_TRUE(found || c.method == InterpMethod::Cubic) << sink.out;
        }
    }
}

TEST(InterpTrace, CubicTriangleWritesItsCheckLine)
{
    Patch p = patch(3);
    fill(p, quadfield());
    FaceIndex ix = index(p);
    TraceSink sink(4);
    traced(p, ix, 0.7, 0.2, InterpMethod::Cubic, sink.trace);
    std::vector<std::string> lab = sink.labels();
    // Only a minimum is asked for, since a triangle solved again in a turned frame adds lines
    // between the first Epsilon line and the search line. The check also guards the indexing
    // below.
    ASSERT_GE(lab.size(), 5u) << sink.out;
    EXPECT_EQ(lab[2].substr(0, 2), "7 ");  // the weights line starts with the point id
    EXPECT_EQ(lab[3], "Epsilon=") << sink.out;
    EXPECT_EQ(lab.back(), "hit-search=");
}

TEST(InterpTrace, PointOutsideEveryFaceGivesOnlyTheSearchLine)
{
    Patch p = patch(4);
    fill(p, planefield());
    FaceIndex ix = index(p);
    TraceSink sink(4);
    FaceResult r = traced(p, ix, 5.0, 5.0, InterpMethod::Linear, sink.trace);
    EXPECT_EQ(r.notfound, 1);
    const std::vector<std::string> l = sink.lines();
    ASSERT_EQ(l.size(), 1u) << sink.out;
    EXPECT_EQ(l[0].substr(0, 21), "  hit-search=       5");
    // This field repeats notfound: it is 1 here and 0 in the search line of the point that was hit
    // in LinearSchemeLines.
    EXPECT_EQ(l[0].substr(29, 8), "       1");
}

TEST(InterpTrace, NoLinesBelowDebugAndTheSameValues)
{
    for (int nn : {3, 4, 8})
        for (InterpMethod method : {InterpMethod::Linear, InterpMethod::Iso, InterpMethod::Cubic}) {
            Patch p = patch(nn);
            fill(p, quadfield());
            FaceIndex ix = index(p);
            // Levels 3 and 4 lie on either side of the DEBUG threshold, so the pair pins the level
            // at which the lines begin.
            TraceSink quiet(3), loud(4);
            FaceResult a = traced(p, ix, 1.3, 0.6, method, quiet.trace);
            FaceResult b = traced(p, ix, 1.3, 0.6, method, loud.trace);
            EXPECT_EQ(quiet.out, "") << nn << " " << codeof(method);
            EXPECT_NE(loud.out, "") << nn << " " << codeof(method);
            // The values are compared exactly, not within a tolerance, because switching the trace
            // on must not change the arithmetic at all.
            for (int c = 0; c < 6; ++c) EXPECT_EQ(a.val[c], b.val[c]) << nn << " " << codeof(method) << " component " << c;
        }
}

TEST(InterpTrace, PointSetTracesEachPointWithItsIdentifier)
{
    Patch p = patch(4);
    fill(p, planefield());
    FaceIndex ix = index(p);
    TraceSink sink(4);
    FacePoints fp;
    fp.pts = {{0.3, 0.45}, {1.6, 1.2}};
    // The sink was built with point id 7. The lines must carry these ids instead, so the point-set
    // call has to supply the id of each point to the trace.
    fp.ptids = {31, 32};
    FaceSearchState st;
    FaceCall call;
    call.field = field6(p);
    call.trace = &sink.trace;
    std::vector<FaceResult> out;
    faceinterppoints(ix, fp, st, call, out);
    const std::vector<std::string> l = sink.lines();
    ASSERT_EQ(l.size(), 8u) << sink.out;
    // Each point writes four lines, so the weights lines, which start with the point id, are at 2
    // and at 2 + 4 = 6.
    EXPECT_EQ(l[2].substr(0, 11), "         31");
    EXPECT_EQ(l[6].substr(0, 11), "         32");
}

// Corner data of the plane w = c0 + c1 x + c2 y.
struct PlaneCorners {
    // The x values take entries 0 to 7 and the y values 8 to 15, whatever the number of corners.
    // Corner k is at xy[k] and xy[8 + k].
    double xy[16] = {};
    double z[4], sy[4], sx[4];
};

PlaneCorners planecorners(std::initializer_list<std::array<double, 2>> pts)
{
    PlaneCorners c;
    int k = 0;
    for (auto q : pts) {
        c.xy[k] = q[0];
        c.xy[8 + k] = q[1];
        // The slopes below are the exact derivatives of this plane, so values and slopes agree at
        // each corner. The corner (2, 0.3) gets 1 + 1.4 - 0.06 = 2.34.
        c.z[k] = 1.0 + 0.7 * q[0] - 0.2 * q[1];
        c.sx[k] = 0.7;
        c.sy[k] = -0.2;
        ++k;
    }
    return c;
}

TEST(InterpTrace, TriangleCubicTurnAndFailureLines)
{
    struct Case {
        const char* what;
        PlaneCorners c;
        // The expected return value: 0 when one of the attempts solves the system, 1 when the
        // caller's frame and the turned one are both singular. Each attempt writes its own Epsilon
        // line.
        int result;
        std::vector<std::string> lines;
    } cases[] = {
        {"singular in the caller's frame, solved turned", planecorners({{0, 0}, {1, 0}, {0, 1}}), 0,
         {"Epsilon=", "Rotate coord sys in eid=", "Epsilon="}},
        {"collinear corners", planecorners({{0, 0}, {1, 1}, {2, 2}}), 1,
         {"Epsilon=", "Rotate coord sys in eid=", "Epsilon=", "Tria cubic interp singular, use linear interp for grid="}},
        {"regular triangle", planecorners({{0, 0}, {2, 0.3}, {0.5, 1.7}}), 0, {"Epsilon="}},
    };
    for (const Case& c : cases) {
        TraceSink sink(4, 12);
        CubicValue v;
        EXPECT_EQ(tricubic(c.c.xy, 0.2, 0.3, c.c.z, c.c.sy, c.c.sx, v, &sink.trace), c.result) << c.what;
        EXPECT_EQ(sink.labels(), c.lines) << c.what << "\n" << sink.out;
        // The labels stop at '=', so the point id in the failure message needs a check of its own.
        if (c.result == 1) {
            EXPECT_NE(sink.out.find("for grid=          12"), std::string::npos) << sink.out;
        }
        // At level 3 the triangle cubic is silent even for the collinear corners, unlike the
        // quadrilateral cubic, whose singular message already appears at level 1.
        TraceSink quiet(3);
        tricubic(c.c.xy, 0.2, 0.3, c.c.z, c.c.sy, c.c.sx, v, &quiet.trace);
        EXPECT_EQ(quiet.out, "") << c.what;
    }
}

TEST(InterpTrace, QuadrilateralCubicMessages)
{
    struct Case {
        const char* what;
        PlaneCorners c;
        // The singular message needs level 1 or more, while the line with the results needs 4. The
        // singular cases have corners 3 and 4 both at (1, 1).
        int diagprt;
        std::vector<std::string> lines;
    } cases[] = {
        {"singular at STD", planecorners({{0, 0}, {1, 0}, {1, 1}, {1, 1}}), 1, {"Cubic Interpolation singular for grid="}},
        {"singular at NONE", planecorners({{0, 0}, {1, 0}, {1, 1}, {1, 1}}), 0, {}},
        {"regular at HIGH", planecorners({{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.1}}), 3, {}},
        {"regular at DEBUG", planecorners({{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.1}}), 4, {"Q4 Cubic Int: Id="}},
    };
    for (const Case& c : cases) {
        TraceSink sink(c.diagprt, 9);
        CubicValue v;
        quadcubic(c.c.xy, 0.4, 0.6, c.c.z, c.c.sy, c.c.sx, v, &sink.trace);
        EXPECT_EQ(sink.labels(), c.lines) << c.what << "\n" << sink.out;
    }
    // A new sink makes the captured text exactly one line, so the whole of it can be compared.
    TraceSink sink(4, 9);
    PlaneCorners c = planecorners({{0, 0}, {1.2, 0.1}, {1.0, 0.9}, {-0.1, 1.1}});
    CubicValue v;
    ASSERT_EQ(quadcubic(c.xy, 0.4, 0.6, c.z, c.sy, c.sx, v, &sink.trace), 0);
    // The expected text is built from the returned v, so this pins the format and the order w, wx,
    // wy, not the accuracy of the cubic.
    EXPECT_EQ(sink.out, fmt("('  Q4 Cubic Int: Id=',I8,3(1PE12.4))", {9, v.w, v.wx, v.wy}) + "\n");
}

TEST(InterpTrace, ShapeFunctionLines)
{
    // With x in entries 0 to 7 and y from 8 on, the corners are (0, 0), (1, 0), (1.1, 0.9) and
    // (-0.1, 1).
    double quad[16] = {0, 1, 1.1, -0.1, 0, 0, 0, 0, 0, 0, 0.9, 1.0, 0, 0, 0, 0};
    double M[64];
    TraceSink sink(4);
    ASSERT_EQ(shapefun(4, quad, M, &sink.trace), 0);
    const std::vector<std::string> l = sink.lines();
    // Eight BB rows, one Epsilon line, eight BCH rows and eight Bin rows make 25, which places
    // Epsilon at 8, BCH at 9 and Bin at 17.
    ASSERT_EQ(l.size(), 25u) << sink.out;
    // The first corner is the origin, so only the constant term of its row is not zero.
    EXPECT_EQ(l[0], fmt("(5X,A,I1,2X,8E13.5)", {"BB  row=", 1, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(l[8].substr(0, 13), "     Epsilon=");
    EXPECT_EQ(l[8].substr(l[8].size() - 9), "msing=  0");
    // The product of the matrix and its inverse is the identity to rounding.
    EXPECT_NE(l[9].find("BCH row=1    0.10000E+01"), std::string::npos) << l[9];
    EXPECT_EQ(l[17].substr(0, 13), "     Bin row=");
    // A singular node set still writes its lines, with the flag set.
    double line[16] = {0, 1, 2, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0};
    TraceSink singular(4);
    EXPECT_EQ(shapefun(3, line, M, &singular.trace), 1);
    const std::vector<std::string> s = singular.lines();
    // Three nodes give six rows a matrix: 6 + 1 + 6 + 6 = 19, with the Epsilon line at index 6.
    ASSERT_EQ(s.size(), 19u) << singular.out;
    EXPECT_EQ(s[6].substr(s[6].size() - 9), "msing=  1");
}

}  // namespace
}  // namespace marvex
