// The polynomial coefficient equations read back from the written file and evaluated on a
// displacement field of known terms plus a rigid motion: the scalar points give the
// engine's own fit coefficients of the same field (in waves) in every form that removes
// the same rigid-body part as the fit, DEC slots remove the components of their own form
// and say so, and the dummy grids weighted as the DEQATN cards weigh them give the fit's
// residual RMS and peak-to-valley.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "eqngen/polycards.hpp"
#include "eqngen/polyeqnslot.hpp"
#include "eqngen/writepolympc.hpp"
#include "polyeqnrun.hpp"

namespace marvex {
namespace {

using testing::PolyEqnRun;
using testing::PolyShape;
using testing::PolyEqnTerm;

// At three digits slot 1 owns the ids from 9001000 on, so 9001001 is its first scalar point and
// 9001999 the last that fits.
constexpr std::int64_t kPolyFirstSpoint = 9001001;

// Field of the tests that compare coefficients. The residual test adds a (4, 4) term of its own,
// because it needs a part that the fit can't take up.
const std::vector<PolyEqnTerm> kPolyTerms = {{2, 0, 3.0e-4, 0.0}, {2, 2, 1.0e-4, -2.0e-4}, {3, 1, -5.0e-5, 8.0e-5}, {4, 0, 2.0e-5, 0.0}};
// Three translations come first, then three rotations. None of the six is zero, so one run moves
// the surface in every component that a form may have to remove.
const std::array<double, 6> kPolyRigid = {1.0e-3, -2.0e-3, 5.0e-4, 1.0e-5, -2.0e-5, 3.0e-5};

// The fit column (1-based) of each scalar point: cosine parts, and sine parts of M > 0.
std::vector<int> polytest_columns(const FitSlotResult& res)
{
    // Each term occupies two fit columns, also at M = 0, where the sine column is skipped here but
    // still counted. Terms with M = 0, 1, 0 therefore give columns 1, 3, 4, 5. The scalar points
    // are numbered without such gaps, so this list is the only link between the two numberings.
    std::vector<int> cols;
    for (int k = 0; k < res.nterms; ++k) {
        cols.push_back(2 * k + 1);
        if (res.terms.rows[static_cast<std::size_t>(k)].m != 0) cols.push_back(2 * k + 2);
    }
    return cols;
}

// Looks up consecutive scalar point ids from the first one on. Scalar points are stored under
// component 0, unlike grids, whose keys carry a component from 1 to 6.
std::vector<double> polytest_spoints(const std::map<std::pair<std::int64_t, int>, double>& val, std::size_t count)
{
    std::vector<double> out;
    for (std::size_t j = 0; j < count; ++j) {
        const auto it = val.find({kPolyFirstSpoint + static_cast<std::int64_t>(j), 0});
        // A point without an equation becomes NaN, which fails an EXPECT_NEAR comparison because
        // no comparison with NaN is true. The list keeps its length, so index j still means scalar
        // point j + 1.
        out.push_back(it == val.end() ? std::nan("") : it->second);
    }
    return out;
}

// Used for trace messages. The last branch takes whatever is not one of the first three forms.
const char* polytest_formname(EqnCorr f)
{
    return f == EqnCorr::NoCorr ? "NOCORR" : f == EqnCorr::Corr ? "CORR" : f == EqnCorr::Corr1 ? "CORR1" : "CORR2";
}

// The engine fits the same displacements on which the written equations are evaluated. Both sides
// share the field and the rigid motion, so a difference can only come from the equations or from
// their rounding on the cards.
TEST(WritePolyMpc, ScalarPointsAreTheFitCoefficientsOfTheField)
{
    struct Case {
        PolyShape shape;
        bool norm;
        // Goes into rbsub of slot 1. With 1 the fit below works on the field less its
        // least-squares motion, with -1 on the field as it stands. The DEC setting, 0, has its own
        // test below.
        int subt;
        EqnCorr form;
    };
    std::vector<Case> cases;
    for (PolyShape s : {PolyShape::Flat, PolyShape::Sphere})
        for (bool norm : {false, true})
            for (int subt : {1, -1}) {
                // NOCORR runs on both shapes and the other three forms on the flat one alone,
                // which makes 2 x 2 x 2 + 4 x 3 = 20 cases.
                cases.push_back({s, norm, subt, EqnCorr::NoCorr});
                if (s == PolyShape::Flat)
                    for (EqnCorr f : {EqnCorr::Corr, EqnCorr::Corr1, EqnCorr::Corr2}) cases.push_back({s, norm, subt, f});
            }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.shape == PolyShape::Flat ? "flat" : "sphere") << (c.norm ? " NORM" : " SAG")
                                          << " SUBT " << c.subt << " " << polytest_formname(c.form));
        PolyEqnRun run(c.shape);
        run.ctx.runcontrol.dispcomp = c.norm ? DispComp::Norm : DispComp::Sag;
        // The slot tables count from 1, so index 1 is the first slot. This and dispcomp are set
        // before write, so that the cards and the later engine fit work under the same options.
        run.ctx.fitopts.rbsub[1] = c.subt;
        const std::vector<std::string> text = run.write(c.form);
        const auto u = run.field(kPolyTerms, kPolyRigid);
        // The motion is found again from the field instead of being taken from kPolyRigid, since
        // the polynomial terms can have a least-squares rigid part of their own on the sampled
        // grids.
        const std::array<double, 6> rb = run.lsrigid(u);
        // The empty braces give six zeros, so for SUBT -1 the engine fits the field with nothing
        // removed.
        const std::array<double, 6> removed = c.subt == 1 ? rb : std::array<double, 6>{};
        const FitSlotResult fit = run.enginefit(u, removed);
        const std::vector<int> cols = polytest_columns(fit);
        // NOCORR equations refer to a rigid-body motion that has to be supplied, so rb is handed
        // in. For the other forms the null pointer means that the grid displacements must be
        // enough.
        const auto val = run.evaluate(text, u, c.form == EqnCorr::NoCorr ? &rb : nullptr);
        const std::vector<double> got = polytest_spoints(val, cols.size());
        double big = 0.0;
        // The columns are 1-based while rawcoef counts from 0, hence the - 1 here and in the
        // comparison below.
        for (std::size_t j = 0; j < cols.size(); ++j) big = std::max(big, std::abs(fit.rawcoef[static_cast<std::size_t>(cols[j] - 1)]));
        // Without a coefficient of real size the comparison would hold for a field of zeros. The
        // largest one also sets the tolerance: rounding nine-digit factors leaves an error that
        // follows the size of the whole sum, and a coefficient near zero could not meet a bound
        // relative to itself.
        ASSERT_GT(big, 0.01);
        for (std::size_t j = 0; j < cols.size(); ++j)
            EXPECT_NEAR(got[j], fit.rawcoef[static_cast<std::size_t>(cols[j] - 1)], 1e-8 * big) << "scalar point " << j + 1;
    }
}

// Under DEC each form removes its own components, and every DEC slot is named in a warning.
TEST(WritePolyMpc, DecRemovesTheComponentsOfEachForm)
{
    // The table pairs a form with a motion it removes or leaves. On the flat, 1e-3 along z
    // vanishes from the sag under CORR, CORR1 and CORR2, but stays under NOCORR, and under NORM
    // also with CORR. The toroid keeps its rotation about z, and the sphere loses its two sideways
    // translations.
    struct Case {
        PolyShape shape;
        bool norm;
        EqnCorr form;
        // Translations along x, y and z in places 0 to 2, rotations about them in places 3 to 5.
        std::array<double, 6> motion;
        bool reaches;  // the motion reaches the coefficients
        int spoint;    // scalar point that carries it (0: any), with its value in waves
        double value;
    } cases[] = {
        {PolyShape::Flat, false, EqnCorr::Corr, {0, 0, 1e-3, 0, 0, 0}, false, 0, 0},
        {PolyShape::Flat, false, EqnCorr::Corr1, {0, 0, 1e-3, 0, 0, 0}, false, 0, 0},
        {PolyShape::Flat, false, EqnCorr::Corr2, {0, 0, 1e-3, 0, 0, 0}, false, 0, 0},
        {PolyShape::Flat, false, EqnCorr::NoCorr, {0, 0, 1e-3, 0, 0, 0}, true, 1, 1e-3 / testing::kPolyLambda},
        {PolyShape::Flat, true, EqnCorr::NoCorr, {0, 0, 1e-3, 0, 0, 0}, true, 1, 1e-3 / testing::kPolyLambda},
        {PolyShape::Flat, true, EqnCorr::Corr, {0, 0, 1e-3, 0, 0, 0}, true, 1, 1e-3 / testing::kPolyLambda},
        {PolyShape::Toroid, true, EqnCorr::NoCorr, {0, 0, 0, 0, 0, 1e-3}, true, 0, 0},
        {PolyShape::Toroid, true, EqnCorr::Corr2, {0, 0, 0, 0, 0, 1e-3}, true, 0, 0},
        {PolyShape::Sphere, true, EqnCorr::NoCorr, {2e-3, -1e-3, 0, 0, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Only the z translation and the z rotation are printed, which is what the flat and toroid
        // rows use. The sphere row moves in x and y and shows as 0/0.
        SCOPED_TRACE(::testing::Message() << polytest_formname(c.form) << (c.norm ? " NORM" : " SAG") << " motion "
                                          << c.motion[2] << "/" << c.motion[5]);
        PolyEqnRun run(c.shape);
        run.ctx.runcontrol.dispcomp = c.norm ? DispComp::Norm : DispComp::Sag;
        // Zero is the DEC setting, under which the form itself decides which components are taken
        // out.
        run.ctx.fitopts.rbsub[1] = 0;
        const std::vector<std::string> text = run.write(c.form);
        // No polynomial terms are given, so whatever turns up in the scalar points is rigid motion
        // that the form left in.
        const auto u = run.field({}, c.motion);
        const std::array<double, 6> rb = run.lsrigid(u);
        const auto val = run.evaluate(text, u, c.form == EqnCorr::NoCorr ? &rb : nullptr);
        const std::vector<double> got = polytest_spoints(val, 16);
        double big = 0.0;
        for (double v : got) big = std::max(big, std::abs(v));
        // What remains of a removed motion is the rounding of the written coefficients, so the
        // bound is small but not zero.
        if (!c.reaches) {
            EXPECT_LT(big, 1e-7);
        }
        // When the motion spreads over several scalar points no single value is expected, only
        // that some coefficient exceeds one wave.
        if (c.reaches && c.spoint == 0) {
            EXPECT_GT(big, 1.0);
        }
        if (c.spoint > 0) {
            // The expected value also scales the tolerance, so a row that names a scalar point
            // needs a positive value.
            EXPECT_NEAR(got[static_cast<std::size_t>(c.spoint - 1)], c.value, 1e-8 * c.value);
        }
        const std::string warn = run.warnings();
        const auto at = warn.find("surface SID=10 has SUBT DEC");
        // This has to be an ASSERT: the next line computes with the position found, and npos + 30
        // would wrap round to the start of the text.
        ASSERT_NE(at, std::string::npos) << warn;
        // The matched phrase is 27 characters long, so a search from 30 characters on can't find
        // it again and meets only a second warning.
        EXPECT_EQ(warn.find("has SUBT DEC", at + 30), std::string::npos) << "one warning per slot";
    }
}

// The response cards of an equation file as NASTRAN reads them.
struct PolyRespCards {
    std::map<std::int64_t, std::int64_t> dresp1;  // id -> grid of its displacement
    struct Dresp2 {
        // The label is cut out with its blanks, so all eight columns are compared, as in "
        // max008".
        std::string label, what;  // label and field 4 (equation id or MAX/MIN)
        std::string kind;         // DRESP1 or DRESP2 list
        std::vector<std::int64_t> list;
    };
    std::map<std::int64_t, Dresp2> dresp2;
    std::map<std::int64_t, std::string> deqatn;  // id -> the text of columns 17-72 and 9-72 joined
    // The map sorts by id, so the order in the file is kept apart for the layout test.
    std::vector<std::int64_t> dresp2order;
};

// Goes through the text once and sorts the response cards by kind. The DRESP2 and DEQATN branches
// move i forward over their own continuation lines, so the line after a card is looked at only
// when the card is complete. Ids seen twice are reported for DRESP1 and DRESP2, because emplace
// refuses the second one.
PolyRespCards polytest_respcards(const std::vector<std::string>& text)
{
    PolyRespCards out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string& l = text[i];
        // On an empty line l[0] is the closing null character, which the language allows to be
        // read, so the test for emptiness can come afterwards.
        if (l[0] != '$') {
            EXPECT_LE(l.size(), 72u) << l;  // the banner's title line is a comment
        }
        EXPECT_FALSE(l.empty()) << "empty line " << i;
        // For lines that do not begin with DRESP the search starts at npos and finds nothing. A
        // DRESP line must hold no asterisk, which would mark a large-field card, while the offsets
        // used here are those of eight-column fields.
        EXPECT_EQ(l.find('*', l.rfind("DRESP", 0) == 0 ? 0 : std::string::npos), std::string::npos) << l;
        if (l.rfind("DRESP1  ", 0) == 0) {
            const std::int64_t id = std::stoll(testing::eqnfield(l, 8, 8));
            EXPECT_EQ(l.substr(16, 1), "d") << l;
            EXPECT_EQ(l.substr(24, 4), "DISP") << l;
            // Field n begins at offset 8(n - 1). Offset 48 is thus field 7, the displacement
            // component, and offset 64 below is field 9, the grid.
            EXPECT_EQ(l.substr(48, 1), "3") << l;
            EXPECT_TRUE(out.dresp1.emplace(id, std::stoll(testing::eqnfield(l, 64, 8))).second) << l;
        } else if (l.rfind("DRESP2  ", 0) == 0) {
            const std::int64_t id = std::stoll(testing::eqnfield(l, 8, 8));
            PolyRespCards::Dresp2 d{l.substr(16, 8), testing::eqnfield(l, 24, 8), "", {}};
            // A list line starts with eight blanks and has something after them. One with a
            // closing parenthesis in the ninth column is the tail of a formula, and reading it as
            // ids would make stoll throw.
            while (i + 1 < text.size() && text[i + 1].rfind("        ", 0) == 0 && text[i + 1].size() > 8 &&
                   text[i + 1].substr(0, 8) == "        " && text[i + 1][8] != ')') {
                const std::string& c = text[++i];
                const std::string kind = testing::eqnfield(c, 8, 8);
                // A continuation line may leave this field blank, in which case the kind named
                // earlier stays in force.
                if (!kind.empty()) d.kind = kind;
                // Ids follow in eight-column steps from offset 16 up to the end of the line, so a
                // line may hold fewer than the full number.
                for (std::size_t at = 16; at < c.size(); at += 8) d.list.push_back(std::stoll(testing::eqnfield(c, at, 8)));
            }
            EXPECT_TRUE(out.dresp2.emplace(id, d).second) << l;
            out.dresp2order.push_back(id);
        } else if (l.rfind("DEQATN  ", 0) == 0) {
            const std::int64_t id = std::stoll(testing::eqnfield(l, 8, 8));
            // The eight leading blanks of each continuation are dropped when the text is joined,
            // so a term split between two lines is whole again for the regular expression that
            // reads the weights.
            std::string t = l.substr(17);
            while (i + 1 < text.size() && text[i + 1].rfind("        ", 0) == 0) t += text[++i].substr(8);
            out.deqatn[id] = t;
        }
    }
    return out;
}

// Weighted RMS and peak-to-valley of the dummy grids through the response cards: each RMS
// block's DEQATN weights its arguments, which are the DRESP1s of its list in order.
void polytest_residualstats(const PolyRespCards& rc, const std::map<std::pair<std::int64_t, int>, double>& val,
                            std::int64_t base, double& rms, double& ptv)
{
    // Matches one weighted square and captures its weight and argument number. From
    // "1.250E-03*x0012**2" come 0.00125 and 12, and argument 12 is the twelfth id of the block's
    // list.
    const std::regex term("([-+]?[0-9]\\.[0-9]+E[-+][0-9]+)\\*x([0-9]{4})\\*\\*2");
    // The start values lie far outside the range of a residual, so the first grid replaces both.
    double sum = 0.0, hi = -1e300, lo = 1e300;
    // Id base + 1 is the total RMS and its list names the blocks. It must be in the file, because
    // at() throws otherwise, so this function can't serve a run that writes peak-to-valley
    // responses alone.
    const auto& total = rc.dresp2.at(base + 1);
    for (std::int64_t block : total.list) {
        const auto& d = rc.dresp2.at(block);
        EXPECT_EQ(d.kind, "DRESP1");
        const std::string& eq = rc.deqatn.at(block);
        int count = 0;
        for (auto it = std::sregex_iterator(eq.begin(), eq.end(), term); it != std::sregex_iterator(); ++it, ++count) {
            const double w = std::stod((*it)[1]);
            const std::size_t k = static_cast<std::size_t>(std::stoi((*it)[2]));
            // Argument numbers count from 1 and the list from 0. The chain runs from argument to
            // DRESP1 id to grid, whose component 3 carries the residual.
            const std::int64_t grid = rc.dresp1.at(d.list.at(k - 1));
            const double r = val.at({grid, 3});
            sum += w * r * r;
        }
        // The regular expression passes over a term written in another way, so the number of
        // matches is held against the length of the list.
        EXPECT_EQ(static_cast<std::size_t>(count), d.list.size());
        // The extremes are taken over the grids of the RMS lists and not through the MAX and MIN
        // cards, whose own numbering and lists are checked elsewhere.
        for (std::int64_t id : d.list) {
            const double r = val.at({rc.dresp1.at(id), 3});
            hi = std::max(hi, r), lo = std::min(lo, r);
        }
    }
    // No division by a sum of weights follows, so the weights on the cards have to carry that
    // normalisation already.
    rms = std::sqrt(sum);
    ptv = hi - lo;
}

// The dummy grids get their values from the evaluated equations, then the statistics are formed as
// the response cards prescribe and compared with those of the engine's fit.
TEST(WritePolyMpc, DummyGridsGiveTheResidualOfTheFit)
{
    struct Case {
        PolyShape shape;
        bool norm;
        int subt;
        EqnCorr form;
        double tol;  // the NOCORR weights carry four digits
    } cases[] = {
        {PolyShape::Flat, false, 1, EqnCorr::NoCorr, 1e-3},  {PolyShape::Flat, true, 1, EqnCorr::NoCorr, 1e-3},
        {PolyShape::Sphere, false, 1, EqnCorr::NoCorr, 1e-3}, {PolyShape::Sphere, true, -1, EqnCorr::NoCorr, 1e-3},
        {PolyShape::Flat, false, 1, EqnCorr::Corr, 1e-6},    {PolyShape::Flat, true, 1, EqnCorr::Corr2, 1e-6},
    };
    std::vector<PolyEqnTerm> terms = kPolyTerms;
    terms.push_back({4, 4, 4.0e-5, -1.0e-5});  // beyond the fitted orders: the residual
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << polytest_formname(c.form) << (c.norm ? " NORM" : " SAG") << " SUBT " << c.subt);
        PolyEqnRun run(c.shape);
        run.ctx.runcontrol.dispcomp = c.norm ? DispComp::Norm : DispComp::Sag;
        run.ctx.fitopts.rbsub[1] = c.subt;
        const std::vector<std::string> text = run.write(c.form);
        const auto u = run.field(terms, kPolyRigid);
        const std::array<double, 6> rb = run.lsrigid(u);
        const FitSlotResult fit = run.enginefit(u, c.subt == 1 ? rb : std::array<double, 6>{});
        const auto val = run.evaluate(text, u, c.form == EqnCorr::NoCorr ? &rb : nullptr);
        const PolyRespCards rc = polytest_respcards(text);
        double rms = 0.0, ptv = 0.0;
        // 9001000 is the base of slot 1. The response ids 9001001 and 9001002 equal those of two
        // scalar points, which does no harm because responses and points are numbered separately
        // in NASTRAN.
        polytest_residualstats(rc, val, 9001000, rms, ptv);
        // Entry 4 is compared with the RMS and entry 5 with the peak-to-valley. The lower limit
        // makes sure that the added term really left a residual.
        ASSERT_GT(fit.stat(4, 0), 0.01);
        EXPECT_NEAR(rms, fit.stat(4, 0), c.tol * fit.stat(4, 0));
        // The extremes use no weights, so the four-digit rounding does not touch them and the
        // tighter bound holds for every form.
        EXPECT_NEAR(ptv, fit.stat(5, 0), 1e-6 * fit.stat(5, 0));
        EXPECT_EQ(rc.deqatn.at(9001002), "ptv(p,v)=p-v");
        // The final maximum and minimum sit at base + 300 and base + 600, with their blocks
        // numbered upward from there.
        EXPECT_EQ(rc.dresp2.at(9001002).list, (std::vector<std::int64_t>{9001300, 9001600}));
        // In ids these are 9001101 and 9001001, then 9001301, 9001601, 9001300 and 9001600, and
        // last 9001002.
        EXPECT_EQ(rc.dresp2.size(), 7u);  // rms block and total, max and min block and final, ptv
    }
}

// A radially measured slot: a pure rigid motion leaves no coefficient and no residual.
TEST(WritePolyMpc, RadialSlotRigidMotionLeavesNothing)
{
    for (EqnCorr form : {EqnCorr::NoCorr, EqnCorr::Corr, EqnCorr::Corr2}) {
        SCOPED_TRACE(polytest_formname(form));
        PolyEqnRun run(PolyShape::Cylinder, 4, 12, polytype::FLG, 2, 2);
        const std::vector<std::string> text = run.write(form);
        const auto u = run.field({}, kPolyRigid);
        const std::array<double, 6> rb = run.lsrigid(u);
        const auto val = run.evaluate(text, u, form == EqnCorr::NoCorr ? &rb : nullptr);
        // The loop below checks only what it finds, so the counts afterwards prove that there were
        // points and dummy grids to check.
        int spoints = 0, dummies = 0;
        for (const auto& [key, v] : val) {
            // Covers 9001001 to 9001999, the whole range that slot 1 can use for scalar points.
            if (key.first >= kPolyFirstSpoint && key.first < kPolyFirstSpoint + 999) {
                ++spoints;
                EXPECT_NEAR(v, 0.0, 1e-6) << key.first;  // the motion is several waves
            }
            // Dummy grids are numbered 100000 above the grids they stand for, which separates them
            // from both the model grids and the scalar points.
            if (key.first > 100000 && key.first < 200000) {
                ++dummies;
                EXPECT_NEAR(v, 0.0, 1e-6) << key.first;  // the motion is several waves
            }
        }
        EXPECT_GT(spoints, 4);
        EXPECT_EQ(dummies, static_cast<int>(run.n()));
    }
}

// A slot walked only for its residual, with rings x spokes + 1 weighted grids.
struct PolyLayoutRun : PolyEqnRun {
    PolyLayoutRun(int rings, int spokes, int digits, ResResp type) : PolyEqnRun(PolyShape::Flat, rings, spokes)
    {
        // The fit and its coefficient equations are switched off, which leaves the residual part.
        // The digits given here decide how many ids a slot owns: 1000 for three digits, 100 for
        // two.
        ctx.fitopts.fittype[1] = 0;
        ctx.eqnopt.pol = 0;
        ctx.eqnopt.resndig = digits;
        ctx.eqnopt.resresp = type;
    }
};

TEST(WritePolyMpc, ResponseLayoutAndNumbering)
{
    struct Case {
        int rings, spokes, digits;
        ResResp type;
        // An RMS block takes 700 grids and a peak-to-valley block 98, both rounded up: 701 grids
        // give 2 and 8. The second level appears only above 98 blocks and gathers 98 of them at a
        // time, so 99 blocks make 2 groups.
        std::size_t nrms, npv, ngroups;
        const char* lastlabel;  // label of the last first-level block
    } cases[] = {
        {3, 233, 3, ResResp::Both, 1, 8, 0, "  max008"},     // 700 grids: one RMS block
        {7, 100, 3, ResResp::Both, 2, 8, 0, "  max008"},     // 701: two
        {1, 97, 3, ResResp::Pv, 0, 1, 0, "  max001"},      // 98: one peak-to-valley block
        {2, 49, 2, ResResp::Pv, 0, 2, 0, "  max002"},      // 99: two, term digits 2
        {3, 3201, 3, ResResp::Pv, 0, 98, 0, "  max098"},   // 9,604: 98 blocks, no second level
        {98, 98, 3, ResResp::Pv, 0, 99, 2, "  max099"},    // 9,605: 99 blocks in two groups
        {100, 693, 3, ResResp::Rms, 100, 0, 0, ""},         // 69,301: a 100th RMS block, "  rms100"
        {3, 947, 2, ResResp::Both, 5, 29, 0, "  max029"},    // 2,842 at t = 2: the max ids end below the min ids
    };
    for (const Case& c : cases) {
        const std::size_t n = static_cast<std::size_t>(c.rings * c.spokes + 1);
        SCOPED_TRACE(::testing::Message() << n << " grids, t = " << c.digits << ", type " << codeof(c.type));
        PolyLayoutRun run(c.rings, c.spokes, c.digits, c.type);
        const std::vector<std::string> text = run.write(EqnCorr::NoCorr);
        const PolyRespCards rc = polytest_respcards(text);
        EXPECT_EQ(rc.dresp1.size(), n);
        // A slot's ids are divided by o1, a tenth of its range: RMS blocks start after base + o1,
        // maxima at base + 3 o1, minima at base + 6 o1. With two digits base is 900100 and o1 is
        // 10, so 29 maximum blocks end at 900159, just below the final minimum 900160.
        const std::int64_t t = c.digits == 3 ? 1000 : 100, o1 = t / 10;
        const std::int64_t base = 9 * t * 1000 + t;
        const std::size_t npv = c.npv;
        // The expected sequence, not just the expected set: a block stands before the response
        // that lists it, and a maximum directly before its minimum.
        std::vector<std::int64_t> want;
        if (run.ctx.eqnopt.resresp != ResResp::Pv) {
            for (std::size_t b = 1; b <= c.nrms; ++b) want.push_back(base + o1 + static_cast<std::int64_t>(b));
            want.push_back(base + 1);
        }
        if (run.ctx.eqnopt.resresp != ResResp::Rms) {
            for (std::size_t b = 1; b <= npv; ++b) want.push_back(base + 3 * o1 + static_cast<std::int64_t>(b)), want.push_back(base + 6 * o1 + static_cast<std::int64_t>(b));
            // Groups continue the block numbers: after 99 blocks they are 100 and 101.
            for (std::size_t k = 1; k <= c.ngroups; ++k)
                want.push_back(base + 3 * o1 + static_cast<std::int64_t>(npv + k)), want.push_back(base + 6 * o1 + static_cast<std::int64_t>(npv + k));
            want.push_back(base + 3 * o1), want.push_back(base + 6 * o1), want.push_back(base + 2);
        }
        EXPECT_EQ(rc.dresp2order, want);
        if (c.nrms > 0) {
            const auto& last = rc.dresp2.at(base + o1 + static_cast<std::int64_t>(c.nrms));
            // Block numbers have at least two digits, so 1 becomes "01" and 100 stays as it is.
            // The label is then filled with blanks on the left to eight characters.
            const std::string num = (c.nrms < 10 ? "0" : "") + std::to_string(c.nrms);
            EXPECT_EQ(last.label, std::string(8 - 3 - num.size(), ' ') + "rms" + num);
            // The last block takes what the full ones leave: 701 - 700 = 1 grid, or all 700 when
            // the first block is also the last.
            EXPECT_EQ(last.list.size(), n - 700 * (c.nrms - 1));
            EXPECT_EQ(rc.deqatn.at(base + o1 + static_cast<std::int64_t>(c.nrms)).rfind("f" + num + "(x0001", 0), 0u);
            const std::string& root = rc.deqatn.at(base + 1);
            EXPECT_NE(root.find(")=sqrt(x0001"), std::string::npos) << root;
            EXPECT_EQ(root.back(), ')');
            EXPECT_EQ(rc.dresp2.at(base + 1).list.size(), c.nrms);
        }
        if (npv > 0) {
            EXPECT_EQ(rc.dresp2.at(base + 3 * o1 + static_cast<std::int64_t>(npv)).label, c.lastlabel);
            EXPECT_EQ(rc.dresp2.at(base + 3 * o1 + 1).what, "MAX");
            EXPECT_EQ(rc.dresp2.at(base + 6 * o1 + 1).label, "  min001");
            const auto& fin = rc.dresp2.at(base + 3 * o1);
            EXPECT_EQ(fin.label, "  max000");
            EXPECT_EQ(fin.kind, "DRESP2");
            // The final response lists the level directly below it, which is the groups if there
            // are any and the blocks otherwise.
            EXPECT_EQ(fin.list.size(), c.ngroups > 0 ? c.ngroups : npv);
            if (c.ngroups > 0) {
                // For 99 blocks and 2 groups the last group is number 99 + 2 = 101.
                EXPECT_EQ(rc.dresp2.at(fin.list.back()).label, "  max101");
            }
        }
        std::vector<testing::ReadEqn> eqns;
        std::map<std::int64_t, testing::ReadGrid> grids;
        testing::readnastran(text, eqns, grids, true);
        EXPECT_EQ(eqns.size(), n);
        EXPECT_EQ(grids.size(), n);
        // The first model grid is 1001, and the default increment of 100000 gives its dummy.
        EXPECT_EQ(grids.begin()->first, 101001);
        // Digit 3 is the only one absent, because component 3 is the one that the equation sets
        // and the DRESP1 card reads.
        EXPECT_EQ(grids.begin()->second.ps, 12456);
    }
}

// With two digits, 2,843 grids need 30 maximum blocks, which end at base + 60, the final minimum.
// 13,301 grids need 20 RMS blocks, which end at base + 30, the final maximum.
TEST(WritePolyMpc, ResponseIdsThatDoNotFitStop)
{
    struct Case {
        int rings, spokes, digits;
        ResResp type;
        const char* says;
    } cases[] = {
        {1, 10, 1, ResResp::Both, "do not fit 1 term digits"},
        {2, 1421, 2, ResResp::Pv, "to 3 or more"},        // 2,843 grids at t = 2: max ids reach the min ids
        {19, 700, 2, ResResp::Rms, "to 3 or more"},        // 13,301: the RMS blocks reach the max ids
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        PolyLayoutRun run(c.rings, c.spokes, c.digits, c.type);
        run.expectstop([&] { run.write(EqnCorr::NoCorr); });
        // The text is part of what is tested, since it has to name the surface and the number of
        // digits that would do.
        EXPECT_NE(run.screen.find(c.says), std::string::npos) << run.screen;
        EXPECT_NE(run.screen.find("surface SID=10"), std::string::npos) << run.screen;
    }
    // The dummy id is the grid id plus the increment, so 1001 + 1 meets the second grid.
    PolyLayoutRun run(2, 1421, 2, ResResp::Both);
    run.ctx.eqnopt.gridinc = 1;  // dummy grid 1002 is a grid of the model
    run.expectstop([&] { run.write(EqnCorr::NoCorr); });
    EXPECT_NE(run.screen.find("dummy GRID id 1002 repeats a grid id of the model"), std::string::npos) << run.screen;
}

TEST(WritePolyMpc, ScalarPointCapacity)
{
    PolyEqnRun run(PolyShape::Flat);
    PolyEqnSlot ps;
    ps.slot = 1, ps.sid = 10;
    // Three digits leave 999 numbers after the base, so this length just fits and one more is
    // refused below.
    const std::vector<std::int64_t> ok = polympc_spoints(run.ctx, ps, std::vector<int>(999, 1));
    ASSERT_EQ(ok.size(), 999u);
    EXPECT_EQ(ok.front(), kPolyFirstSpoint);
    EXPECT_EQ(ok.back(), 9001999);
    // Checked before the refused call, which sets the same flag on the same context.
    EXPECT_FALSE(run.ctx.outputincomplete);
    // Too many terms do not stop the run: the caller gets an empty list, and the flag records that
    // output is missing.
    EXPECT_TRUE(polympc_spoints(run.ctx, ps, std::vector<int>(1000, 1)).empty());
    EXPECT_TRUE(run.ctx.outputincomplete);
    EXPECT_NE(run.screen.find(" **Error: more poly terms than numbering allows\n   Increase NUMPDIG on EQNPOL or fit fewer poly\n"
                              "   Can NOT continue"),
              std::string::npos)
        << run.screen;

    // NUMPDIG 1: the 16 coefficients are refused, the slot gets nothing, the run is incomplete
    PolyEqnRun small(PolyShape::Flat);
    small.ctx.eqnopt.numpdig = 1, small.ctx.eqnopt.resndig = 1;
    const std::vector<std::string> text = small.write(EqnCorr::NoCorr);
    // rfind with position 0 tests whether the line begins with the word, without searching the
    // rest.
    for (const std::string& l : text) EXPECT_NE(l.rfind("SPOINT", 0), 0u) << l;
    EXPECT_TRUE(small.ctx.outputincomplete);
    EXPECT_NE(small.warnings().find("more poly terms than numbering allows"), std::string::npos);

    // one coefficient: one scalar point and no "THRU"
    PolyEqnRun one(PolyShape::Flat, 3, 8, polytype::ZRN, 0, 0);
    const std::vector<std::string> t1 = one.write(EqnCorr::NoCorr);
    EXPECT_TRUE(std::find(t1.begin(), t1.end(), "SPOINT   9001001") != t1.end());
    PolyEqnRun fringe(PolyShape::Flat);
    const std::vector<std::string> t16 = fringe.write(EqnCorr::NoCorr);
    // From 9001001 to 9001017 there are 17 points: the 16 positions and the cosine part of the
    // listed last row.
    EXPECT_TRUE(std::find(t16.begin(), t16.end(), "SPOINT   9001001 THRU    9001017") != t16.end());
}

TEST(WritePolyMpc, MpcCardContinuations)
{
    // Large-field cards come in pairs of lines. The first pair holds the dependent term and one
    // other, each further pair up to two more. With two independent terms the third line is the
    // last one filled, so a bare "*" has to complete the pair.
    struct Case {
        std::size_t terms;
        std::vector<std::string> lines;
    } cases[] = {
        {1, {"MPC*                   1         9001001               0 -5.00000000E-03", "*                   1001               3  1.00000000E+00"}},
        {2, {"MPC*                   1         9001001               0 -5.00000000E-03", "*                   1001               3  1.00000000E+00",
             "*                                   1002               2 -2.50000000E-01", "*"}},
        {3, {"MPC*                   1         9001001               0 -5.00000000E-03", "*                   1001               3  1.00000000E+00",
             "*                                   1002               2 -2.50000000E-01", "*                9001000               6  3.00000000E+00"}},
    };
    const std::vector<EqnCoefTerm> all = {{1001, 3, 1.0}, {1002, 2, -0.25}, {9001000, 6, 3.0}};
    for (const Case& c : cases) {
        testing::DriverRun run;
        run.ctx.io.open(run.ctx.units.eqnbdf, run.dir.file("m.bdf"), FileStatus::Replace);
        // The scalar point goes first with its own coefficient, as the dependent term of the
        // equation. The list then gives the independent ones in their order.
        writepolympccard(run.ctx, run.ctx.units.eqnbdf, 1, {9001001, 0, -5e-3}, {all.begin(), all.begin() + static_cast<long>(c.terms)});
        // The file is closed before it is read back, so that everything written has reached it.
        run.ctx.io.close(run.ctx.units.eqnbdf);
        EXPECT_EQ(testing::DriverRun::lines(run.dir.file("m.bdf")), c.lines);
    }
}

TEST(WritePolyMpc, PrintLevelChangesNoCardAndNoRecord)
{
    std::vector<std::string> text[2], records[2];
    for (int diag : {0, 1}) {
        PolyEqnRun run(PolyShape::Sphere);
        run.ctx.outopts.diagprt = diag;
        run.ctx.eqnopt.wfe = 1;
        // The scratch unit must be open before write, which leaves its records there, and is
        // rewound before they are read.
        run.ctx.io.open(run.ctx.units.scr6, "", FileStatus::Scratch);
        text[diag] = run.write(EqnCorr::Corr);
        run.ctx.io.rewind(run.ctx.units.scr6);
        for (std::string l; run.ctx.io.read(run.ctx.units.scr6, l);) records[diag].push_back(l);
        if (diag == 1) {
            const std::vector<std::string> rep = run.report();
            EXPECT_TRUE(testing::contains(rep, "  Polynomial order of Spoints"));
        }
    }
    EXPECT_EQ(text[0], text[1]);
    // Other parts of the program can read these records, so a print option must not alter them.
    EXPECT_EQ(records[0], records[1]);
    // the rigid-body node, then Fringe (6, 3): 16 positions (the sine halves of the M = 0
    // terms get none) and the cosine part of the listed last row
    EXPECT_EQ(records[0].size(), 18u);
}

// The debug print level dumps the operator before and after the rigid-body builder, one
// block per fit column with six entries to a line and the sizes after each dump; the cards
// stay those of print level 0.
TEST(WritePolyMpc, DebugLevelDumpsTheOperatorTwice)
{
    std::vector<std::string> text[2];
    std::vector<std::string> rep;
    for (int pass : {0, 1}) {
        PolyEqnRun run(PolyShape::Sphere);
        run.ctx.outopts.diagprt = pass == 0 ? 0 : 4;
        text[pass] = run.write(EqnCorr::Corr);
        if (pass == 1) rep = run.report();
    }
    EXPECT_EQ(text[0], text[1]);
    // Returns the number behind the first line that starts with the key. A missing key gives -1,
    // which the positive lower limits below turn into a failure.
    auto value = [&](const std::string& key) {
        for (const std::string& l : rep)
            if (l.rfind(key, 0) == 0) return std::stol(l.substr(key.size()));
        return -1L;
    };
    // list-directed lines: a leading blank before the text
    const long nzc = value("  nzc ="), ngs = value("  ngs =");
    ASSERT_GT(nzc, 0);
    ASSERT_GT(ngs, 0);
    // The operator has three displacement entries for each grid and one column for each
    // coefficient.
    EXPECT_EQ(value("  msiz="), 3 * ngs);
    EXPECT_EQ(value("  nsiz="), nzc);
    for (const char* label : {"  hip1  row=", "  hip2  row="}) {
        SCOPED_TRACE(label);
        long rows = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < rep.size(); ++i)
            if (rep[i].rfind(label, 0) == 0) {
                if (++rows == 1) at = i;
            }
        EXPECT_EQ(rows, nzc);
        // Index 0 stands for "not found", so the assertion keeps the lines below from reading at a
        // position that was never set.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(rep[at], std::string(label) + "       1");
        // the first column's 3N entries, six to a line of 12-column numbers
        const long lines = (3 * ngs + 5) / 6;
        for (long k = 1; k <= lines; ++k) {
            const std::string& l = rep[at + static_cast<std::size_t>(k)];
            const long want = k < lines ? 6 : 3 * ngs - 6 * (lines - 1);
            EXPECT_EQ(static_cast<long>(l.size()), 12 * want) << l;
        }
        // The label is exactly 12 characters long, so this compares the text without the row
        // number and shows that the next column's header follows at once.
        EXPECT_EQ(rep[at + static_cast<std::size_t>(lines) + 1].substr(0, 12), std::string(label).substr(0, 12));
    }
}

TEST(WritePolyMpc, AnsysRunWritesNoNastranCard)
{
    PolyEqnRun run(PolyShape::Flat);
    run.ctx.runcontrol.feaprog = FeaProg::Ansys;
    const std::vector<std::string> text = run.write(EqnCorr::Corr, "job_mpc.inp");
    // An empty file would pass the loop below without a single check.
    EXPECT_FALSE(text.empty());
    for (std::string l : text) {
        // Capitals are forced so that a card in small letters is caught too. toupper needs an
        // unsigned value, since a negative char is outside its domain.
        for (char& ch : l) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const char* card : {"SPOINT", "MPC*", "GRID", "DRESP", "DEQATN", "$"}) EXPECT_NE(l.rfind(card, 0), 0u) << l;
    }
    EXPECT_NE(run.warnings().find("written for NASTRAN only"), std::string::npos);
}

}  // namespace
}  // namespace marvex
