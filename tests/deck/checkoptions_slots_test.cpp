// Option checks on the surface slots: segments, datums, gratings and the prescribed
// polynomial coefficients.
#include <gtest/gtest.h>

#include <cmath>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::card;
using testing::CheckRun;
using testing::hasrun;
using testing::splitlines;

// Feeds decks with segments, datums, gratings and coefficient cards through run and checks the
// slots they end up in. Derived entries, such as a segment's coefficients or a datum's ranges, are
// appended to the lists that the cards filled, so the tests look at both the slot tables and the
// list counts. A hook sets a count close to its limit where a test needs a full list. Faulty input
// either ends the run with status 1 or is counted as an input error with status 0, and the tests
// keep the two apart.
const std::string kCheckoptionsslotsOut = "OUTNAME%job";

// An empty fixture for the suite name; ctx is shared by the run calls of one test and describes
// the latest of them.
class SlotChecks : public CheckRun {};

TEST_F(SlotChecks, SegmentsInheritTheirParent)
{
    // The parent carries a value for each field that the loop below compares, and the segments
    // give just a name and a selection. The SEGMENT cards stand before surface 2, yet the surfaces
    // take slots 1 and 2 and the segments 3 and 4.
    std::vector<std::string> deck = {
        kCheckoptionsslotsOut,
        card({"SURFACE", "1", "M1", "SEGMENT", "5", "3", "NEG", "7", "8"}),
        card({"SURGEOM", "1", "ZRN", "-2000.", "-1.", "", "", "50."}),
        card({"", "MM", "0.5"}),
        card({"SURPOLY", "1", "2", "2", "2.54", "5.08"}),
        card({"SURPOLY", "1", "4", "0", "25.4"}),
        card({"SEGMENT", "1", "11", "S1", "PROP"}),
        card({"SEGMENT", "1", "12", "S2", "NODE"}),
        card({"SURFACE", "2", "M2"}),
    };
    ASSERT_EQ(run(deck), 0) << screen;
    const SurfTab& s = ctx.surftab;
    // The pairing is 1 for a parent, 0 for a surface without segments and 2 for a segment.
    EXPECT_EQ(s.pairing[1], 1);
    EXPECT_EQ(s.pairing[2], 0);
    EXPECT_EQ(s.nchild[1], 2);
    for (std::size_t h : {3u, 4u}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(s.pairing[h], 2);
        EXPECT_EQ(s.pairslot[h], 1);
        EXPECT_EQ(s.vcid[h], 5);
        EXPECT_EQ(s.geomtype[h], 10);
        EXPECT_EQ(s.roc[h], -2000.0);
        EXPECT_EQ(s.conic[h], -1.0);
        EXPECT_EQ(s.normlen[h], 50.0);
        EXPECT_EQ(s.nodeoffset[h], 0.5);
        EXPECT_EQ(s.opticid[h], 3);
        EXPECT_EQ(s.sign[h], -1);
        EXPECT_EQ(s.matid[h], 7);
        EXPECT_EQ(s.matcid[h], 8);
        EXPECT_EQ(s.geomunit[h], GeomUnit::Mm);
        // The parent's prescribed coefficients, placed for the segment too (mm to inch).
        EXPECT_EQ(s.npolycoef[h], 11);
        // The term (2, 2) takes positions 5 and 6, and 2.54 mm / 25.4 = 0.1 inch, with 0.2 for its
        // partner.
        EXPECT_DOUBLE_EQ(s.polycoef[h][5], 0.1);
        EXPECT_DOUBLE_EQ(s.polycoef[h][6], 0.2);
        EXPECT_DOUBLE_EQ(s.polycoef[h][11], 1.0);
    }
    EXPECT_EQ(s.seltype[3], 1);  // the segment's own selection stays
    EXPECT_EQ(s.seltype[4], 3);
    // The parent's two SURPOLY cards are copied for each of two segments: entries 1 and 2 are the
    // parent's, 3 and 4 belong to segment 11, and 5 and 6 to segment 12.
    ASSERT_EQ(ctx.cardcounts.surpoly, 6);
    EXPECT_EQ(ctx.surfpoly.sid[3], 11);
    EXPECT_EQ(ctx.surfpoly.sid[5], 12);
    EXPECT_EQ(ctx.surfpoly.n[6], 4);
    // The copied list entry keeps the value from the card, 25.4, while the slot's own coefficient
    // is the converted 1.0. Converting the list as well would scale a segment twice.
    EXPECT_EQ(ctx.surfpoly.coef[6], 25.4);
    EXPECT_EQ(ctx.cardcounts.inputerror, 0);
}

TEST_F(SlotChecks, SegmentWithoutParentIsAnInputError)
{
    // Segment 21 names surface 9, which the deck does not define. Surface 1 is there with a shape
    // of its own, so a wrong match would leave traces.
    ASSERT_EQ(run({card({"SURFACE", "1", "M1", "SEGMENT", "5"}), card({"SURGEOM", "1", "CONIC", "100."}),
                   card({"SEGMENT", "9", "21", "S1"})}),
              0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Error: SEGMENT on deck line 3, field 2, columns 9-16:",
                                    "   surface 9 is not defined"}));
    // Nothing is taken from slot 0 or from another surface.
    EXPECT_EQ(ctx.surftab.pairing[2], 2);
    // The slot keeps its mark as a segment, and parent slot 0 means that no parent was found. Code
    // that follows pairslot has to allow for 0.
    EXPECT_EQ(ctx.surftab.pairslot[2], 0);
    EXPECT_EQ(ctx.surftab.geomtype[2], 0);
    EXPECT_EQ(ctx.surftab.roc[2], 0.0);
    EXPECT_EQ(ctx.surftab.nchild[1], 0);
}

TEST_F(SlotChecks, SegmentCopiesBeyondTheSurpolyLimitStop)
{
    std::vector<std::string> deck = {kCheckoptionsslotsOut, card({"SURFACE", "1", "M1", "SEGMENT"}), card({"SURGEOM", "1", "ZRN"})};
    // Copying doubles the cards: 2401 + 2401 = 4802 exceeds the limit of 4800, whereas 2400 cards
    // would fill the list exactly.
    for (int k = 0; k < 2401; ++k) deck.push_back(card({"SURPOLY", "1", "0", "0", "1."}));
    deck.push_back(card({"SEGMENT", "1", "11"}));
    EXPECT_EQ(run(deck), 1);
    const std::vector<std::string> stop = {"", "  **Program stopped because Array limit violations",
                                           "  while copying segments to parent surface"};
    EXPECT_EQ(splitlines(screen), stop);
    // The report names the list and its limit ahead of the stop lines; the screen shows the stop
    // lines alone.
    std::vector<std::string> want = {"", "  **Exceeded limit on # of SURPOLY  per run =    4800"};
    want.insert(want.end(), stop.begin(), stop.end());
    EXPECT_TRUE(hasrun(report(), want));
}

TEST_F(SlotChecks, DatumTakesTheSelectionOfItsReferenceSurface)
{
    // DATDEF 1 ties the master datum to surface 1, which is selected by property ranges, and
    // DATDFS ties set 1 to surface 2, which is selected by component name. This covers both kinds
    // of copied selection.
    ASSERT_EQ(run({card({"SURFACE", "1", "M1", "PROP", "5"}), card({"SURDEF", "1", "10", "20"}),
                   card({"SURDEF", "1", "30", "40"}), card({"SURFACE", "2", "M2", "NAME", "6"}),
                   card({"SURDEF1", "2"}), "%       PART_B", card({"DATUM", "SURFACE", "9"}), card({"DATDEF", "1"}),
                   card({"DATUMS", "1", "D1", "SURFACE"}), card({"DATDFS", "1", "2"})}),
              0)
        << screen;
    const SurfTab& s = ctx.surftab;
    ASSERT_EQ(ctx.cardcounts.nslot, 4);
    // The master datum (slot 4) takes surface 1's property ranges, the set (slot 3) the
    // component of surface 2.
    EXPECT_EQ(s.seltype[4], 1);
    EXPECT_EQ(s.vcid[4], 5);
    EXPECT_EQ(s.seltype[3], 4);
    EXPECT_EQ(s.vcid[3], 6);
    const RangeList& r = ctx.surfrange;
    // Two SURDEF entries, two datum references and two copied ranges make 6. Spent references stay
    // in place with SID 0, so the copies come after them.
    ASSERT_EQ(ctx.cardcounts.surdef, 6);
    EXPECT_EQ(r.sid[3], 0);  // the DATDEF entry is spent
    EXPECT_EQ(r.sid[4], 0);
    // The master datum has the SID 90000000, and set 1 has the next number up.
    EXPECT_EQ(r.sid[5], 90000000);
    EXPECT_EQ(r.first[5], 10);
    EXPECT_EQ(r.last[5], 20);
    EXPECT_EQ(r.sid[6], 90000000);
    EXPECT_EQ(r.first[6], 30);
    // The component list holds the original of surface 2 and the copy for the set; the name is
    // compared with its padding to 64 characters.
    ASSERT_EQ(ctx.cardcounts.surdef1, 2);
    EXPECT_EQ(ctx.surfcomp.sid[2], 90000001);
    EXPECT_EQ(ctx.surfcomp.name[2], padto("PART_B", 64));
}

TEST_F(SlotChecks, DatumFailures)
{
    // A datum of this kind with no DATDEF at all stops the run. The case below has the card but
    // names a missing surface, and there the run goes on.
    EXPECT_EQ(run({kCheckoptionsslotsOut, card({"SURFACE", "1", "M1"}), card({"DATUM", "SURFACE"})}), 1);
    EXPECT_EQ(splitlines(screen), (std::vector<std::string>{"", "  **Could NOT find DATDEF of DATUM surface=90000000"}));
    EXPECT_TRUE(hasrun(report(), {"", "  **Could NOT find DATDEF of DATUM surface=90000000"}));

    // A reference surface no card gives: an input error naming the DATDEF card.
    EXPECT_EQ(run({kCheckoptionsslotsOut, card({"SURFACE", "1", "M1"}), card({"DATUM", "SURFACE"}), card({"DATDEF", "7"})}), 0);
    EXPECT_EQ(ctx.cardcounts.inputerror, 1);
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Error: DATDEF on deck line 4, field 2, columns 9-16: surface 7 is not defined"}));
}

TEST_F(SlotChecks, DatumCopiesBeyondTheRangeListStop)
{
    // The reference surface's two ranges do not both fit into the full range list.
    EXPECT_EQ(run({kCheckoptionsslotsOut, card({"SURFACE", "1", "M1"}), card({"SURDEF", "1", "10", "20"}), card({"SURDEF", "1", "30", "40"}),
                   card({"DATUM", "SURFACE"}), card({"DATDEF", "1"})},
                  [](RunContext& r) { r.cardcounts.surdef = 999; }),
              1);
    // The count must stop at the limit, since a higher value would send later loops past the last
    // entry.
    EXPECT_EQ(ctx.cardcounts.surdef, 1000);
    const std::vector<std::string> want = {"", "  **Exceeded limit on # of SURDEF   per run =    1000", "",
                                           "  **Program stopped because Array limit violations"};
    EXPECT_TRUE(hasrun(report(), want));
}

TEST_F(SlotChecks, DatumsDroppedByNodatumAndPathIntegration)
{
    const std::vector<std::string> deck = {card({"SURFACE", "1", "M1"}), card({"DATUMS", "1", "D1", "PROP"}),
                                           card({"DATUM", "PROP"})};
    // One surface, one datum set and the master datum give 3 slots, the starting point for the two
    // runs that drop the datums.
    ASSERT_EQ(run(deck), 0);
    EXPECT_EQ(ctx.cardcounts.nslot, 3);
    for (const std::string& extra : {card({"PARAM", "NODATUM", "YES"}), card({"SOL", "DNDT"})}) {
        SCOPED_TRACE(extra);
        std::vector<std::string> d = deck;
        d.push_back(extra);
        ASSERT_EQ(run(d), 0);
        EXPECT_EQ(ctx.cardcounts.nslot, 1);
        // The datum counters are cleared together with the slots, so that nothing later looks for
        // datums without a slot.
        EXPECT_EQ(ctx.cardcounts.datum + ctx.cardcounts.ndatums, 0);
    }
}

TEST_F(SlotChecks, GratingsGetFitSlots)
{
    // The blank-named card after surface 1 continues it with GRT, and FITPHA supplies the settings
    // that the extra slot must take over.
    const std::vector<std::string> deck = {
        card({"SURFACE", "1", "G1"}), card({"", "GRT"}), card({"SURGRT", "1", "1", "0.01", "MM"}),
        card({"FITPHA", "1", "XY", "4", "3", "25."}), card({"SURFACE", "2", "M2"}),
    };
    ASSERT_EQ(run(deck), 0);
    // Two surfaces and one grating make 3 fit slots; the phase fit goes behind the surfaces.
    EXPECT_EQ(ctx.cardcounts.fitslots, 3);
    const FitOpts& f = ctx.fitopts;
    EXPECT_EQ(f.fittype[3], 40);
    EXPECT_EQ(f.maxn[3], 4);
    EXPECT_EQ(f.maxm[3], 3);
    EXPECT_EQ(f.normrad[3], 25.0);
    // Slot 1 points to its phase fit in slot 3, which is how results of the two are brought
    // together.
    EXPECT_EQ(ctx.surftab.gratslot[1], 3);
    EXPECT_EQ(ctx.surftab.fitflag[3], 1);
    EXPECT_EQ(ctx.outopts.gratfitany, 1);
    EXPECT_DOUBLE_EQ(ctx.surftab.gratfactor[1], 25.4);  // mm lines per inch of the FE model
    // A surface without a grating keeps the neutral factor 1.
    EXPECT_EQ(ctx.surftab.gratfactor[2], 1.0);

    // The same deck made nonlinear loses its grating and the extra slot, so fitslots goes back
    // from 3 to 2, and a warning says why.
    std::vector<std::string> nl = deck;
    nl.push_back(card({"SOL", "FIT", "", "", "NL"}));
    ASSERT_EQ(run(nl), 0);
    EXPECT_EQ(ctx.cardcounts.grating, 0);
    EXPECT_EQ(ctx.cardcounts.fitslots, 2);
    EXPECT_EQ(ctx.outopts.gratfitany, 0);
    EXPECT_TRUE(hasrun(warnings(), {"  ", " **Warning: Diffractive surfaces/gratings are",
                                    "   NOT supported in Nonlinear Analysis", "   Use Linear to get Diffractive results"}));
}

TEST_F(SlotChecks, GratingSlotsBeyondTheCapacityStop)
{
    // The hook fills all 999 slots, so the slot for the grating's phase fit would be number 1000.
    EXPECT_EQ(run({kCheckoptionsslotsOut, card({"SURFACE", "1", "G1"}), card({"", "GRT"}), card({"SURGRT", "1", "1", "0.01", "", "1."})},
                  [](RunContext& r) { r.cardcounts.nslot = 999; }),
              1);
    EXPECT_TRUE(hasrun(report(), {"", "  **Exceeded limit on # of SURFACE  per run =     999", "",
                                  "  **Program stopped because Array limit violations"}))
        << ::testing::PrintToString(report());
}

TEST_F(SlotChecks, GratingLineDensityFactors)
{
    struct Case {
        const char* fe;
        int unit;
        double wave;
        double factor;
    };
    const double twopi = 2.0 * M_PI;
    // The factor is the number of grating units in one FE unit, for units 0 inch, 1 mm, 2 cm and 3
    // m: an inch model with unit 2 gives 2.54. Unit 6 uses 1 / wave, so 0.5 gives 2, and unit 7
    // uses 2 pi / wave. A wave of 0 must not be divided by and gives 1, as does unit 5.
    const std::vector<Case> cases = {
        {"IN", 1, 0, 25.4},        {"IN", 2, 0, 2.54},        {"IN", 3, 0, 0.0254},   {"IN", 0, 0, 1.0},
        {"MM", 0, 0, 0.03937007874015748}, {"MM", 2, 0, 0.1}, {"MM", 3, 0, 0.001},
        {"CM", 0, 0, 0.3937007874015748},  {"CM", 1, 0, 10.0}, {"CM", 3, 0, 0.01},
        {"M", 0, 0, 39.37007874015748},    {"M", 1, 0, 1000.0}, {"M", 2, 0, 100.0},
        {"MM", 6, 0.5, 2.0},       {"MM", 7, 0.5, twopi / 0.5}, {"MM", 6, 0.0, 1.0}, {"MM", 5, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fe) + " " + std::to_string(c.unit));
        ASSERT_EQ(run({card({"FEAPROG", "NASTRAN", c.fe}), card({"SURFACE", "1", "G1"})}, [&c](RunContext& r) {
                      // A nonzero order marks the surface as a grating; the hook sets it along
                      // with the unit and wave in place of a SURGRT card.
                      r.surftab.diforder[1] = 1;
                      r.surftab.difunit[1] = c.unit;
                      r.surftab.difwave[1] = c.wave;
                  }),
                  0);
        EXPECT_DOUBLE_EQ(ctx.surftab.gratfactor[1], c.factor);
    }
}

TEST_F(SlotChecks, PrescribedCoefficients)
{
    const std::string s1 = card({"SURFACE", "1", "M1"});
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "ZRN", "500.", "-0.5"}), card({"", "MM"}),
                   card({"SURPOLY", "1", "2", "2", "2.54", "5.08"}), card({"SURPOLY", "1", "4", "0", "25.4"}),
                   card({"SURPOLY", "1", "12", "0", "2.54"})}),
              0);
    // Later runs in this test are read through the same reference, so it always shows the most
    // recent one.
    const SurfTab& s = ctx.surftab;
    // Orders 0 to 11 take 12 * 13 / 2 = 78 positions, which puts (12, 0) at 79.
    EXPECT_EQ(s.npolycoef[1], 79);  // (12, 0) is the first position of order 12
    EXPECT_DOUBLE_EQ(s.polycoef[1][5], 0.1);
    EXPECT_DOUBLE_EQ(s.polycoef[1][6], 0.2);
    EXPECT_DOUBLE_EQ(s.polycoef[1][11], 1.0);
    EXPECT_EQ(s.fringeok[1], 1);  // (12, 0) belongs to the Fringe set
    EXPECT_EQ(s.zrnmaxn[1], 12);
    EXPECT_EQ(s.geomprm[1][1], 500.0);
    EXPECT_EQ(s.geomprm[1][2], -0.5);
    // No card field gives this fifth parameter, so it must come out as 1 and not as 0.
    EXPECT_EQ(s.geomprm[1][5], 1.0);

    // Orders outside the Fringe set; FE units take the coefficients as they stand.
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "ZFR"}), card({"", "FE"}), card({"SURPOLY", "1", "6", "6", "3.", "4."})}), 0);
    EXPECT_EQ(s.fringeok[1], 0);
    // Order 6 starts at 6 * 7 / 2 + 1 = 22, and its last pair, (6, 6), lands at 27 and 28.
    EXPECT_EQ(s.polycoef[1][27], 3.0);
    EXPECT_EQ(s.polycoef[1][28], 4.0);

    // Aspheres: the highest order, or 0 once an odd order occurs.
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "ASPHE"}), card({"", "FE"}), card({"SURPOLY", "1", "6", "0", "1."}),
                   card({"SURPOLY", "1", "4", "0", "2."})}),
              0);
    EXPECT_EQ(s.aspmaxn[1], 6);
    // An asphere term of order n sits at position n + 1: order 6 at 7 and order 4 at 5. The cards
    // come in falling order, so the maximum must not be taken from the last card.
    EXPECT_EQ(s.npolycoef[1], 7);
    EXPECT_EQ(s.polycoef[1][5], 2.0);
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "ASPH"}), card({"SURPOLY", "1", "6", "0", "1."}),
                   card({"SURPOLY", "1", "5", "0", "2."})}),
              0);
    EXPECT_EQ(s.aspmaxn[1], 0);

    // No unit given: optics units (millimetres by default) per inch of the FE model.
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "XY"}), card({"SURPOLY", "1", "1", "0", "2.54"})}), 0);
    // 2.54 mm are 0.1 inch, and the XY term (1, 0) takes position 2, right after the constant.
    EXPECT_DOUBLE_EQ(s.polycoef[1][2], 0.1);

    // Anamorphic pairs: the first value scaled by f^(2N-1), the second as given.
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "ANAMOR"}), card({"", "CM"}), card({"SURPOLY", "1", "3", "0", "1.", "0.7"})}),
              0);
    // For N = 3 the exponent is 2 * 3 - 1 = 5, and f is 2.54, the centimetres in an inch. The pair
    // lands at positions 3 and 4.
    EXPECT_DOUBLE_EQ(s.polycoef[1][3], std::pow(2.54, 5));
    EXPECT_EQ(s.polycoef[1][4], 0.7);
    EXPECT_EQ(s.npolycoef[1], 4);

    // Fourier-Legendre terms keep their sine partner.
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "FLG"}), card({"", "FE"}), card({"SURPOLY", "1", "2", "1", "1.", "2."})}), 0);
    EXPECT_EQ(s.polycoef[1][20], 1.0);
    EXPECT_EQ(s.polycoef[1][21], 2.0);
}

TEST_F(SlotChecks, ToroidsDropOneConic)
{
    const std::string s1 = card({"SURFACE", "1", "M1"});
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "XTOROID", "100.", "-1.", "200.", "-2.", "30.", "40."})}), 0);
    // Entry 0 is unused, and the rest follow the card's fields. XTOROID loses its second conic, so
    // -2 becomes 0 in entry 4.
    EXPECT_EQ(ctx.surftab.geomprm[1], (Vec<7>{0.0, 100.0, -1.0, 200.0, 0.0, 30.0, 40.0}));
    ASSERT_EQ(run({s1, card({"SURGEOM", "1", "YTOROID", "100.", "-1.", "200.", "-2."})}), 0);
    // YTOROID loses the first conic instead and keeps the second, so entries 2 and 4 change roles.
    EXPECT_EQ(ctx.surftab.geomprm[1][2], 0.0);
    EXPECT_EQ(ctx.surftab.geomprm[1][4], -2.0);
}

TEST_F(SlotChecks, SurpolyOnAShapeWithoutPolynomials)
{
    // SID 7 sits in slot 1, so the warning must print the SID while the result is read by slot.
    // There are two SURPOLY cards but one block is expected.
    ASSERT_EQ(run({card({"SURFACE", "7", "M1"}), card({"SURGEOM", "7", "CONIC", "100."}),
                   card({"SURPOLY", "7", "2", "0", "1."}), card({"SURPOLY", "7", "4", "0", "1."})}),
              0);
    EXPECT_EQ(ctx.surftab.npolycoef[1], 0);
    const std::vector<std::string> block = {"  ", " **Warning: SURPOLY defined for surface",
                                            "   type that does NOT support polynomials",
                                            "   SURPOLY ignored for this surface", "   SID =       7"};
    EXPECT_EQ(warnings(), block);  // once per surface
}

TEST_F(SlotChecks, CoefficientsThatHaveNoPlaceStop)
{
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::vector<std::string> screen;
    };
    // Order 13 starts at 13 * 14 / 2 + 1 = 92, so (13, 9) would take 100 and 101, one past the
    // list of 100. Asphere order 100 would need position 101. The other two rows have no position
    // at all: N and M of a ZRN term must both be even or both be odd, and FEA has no term order.
    const std::vector<Case> cases = {
        {"beyond the coefficient list",
         {card({"SURGEOM", "1", "ZRN"}), card({"SURPOLY", "1", "13", "9", "1.", "1."})},
         {" **Error: Surpoly too large"}},
        {"asphere order 100", {card({"SURGEOM", "1", "ASPH"}), card({"SURPOLY", "1", "100", "0", "1."})},
         {" **Error: Surpoly too large"}},
        {"Zernike orders of different parity",
         {card({"SURGEOM", "1", "ZRN"}), card({"SURPOLY", "1", "2", "1", "1."})},
         {" **Error: SURPOLY term N=   2 M=   1 has no position", "   in the polynomial of surface=       1"}},
        {"a shape without a list order",
         {card({"SURGEOM", "1", "FEA"}), card({"SURPOLY", "1", "0", "0", "1."})},
         {" **Error: SURPOLY term N=   0 M=   0 has no position", "   in the polynomial of surface=       1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> deck = {kCheckoptionsslotsOut, card({"SURFACE", "1", "M1"})};
        deck.insert(deck.end(), c.cards.begin(), c.cards.end());
        EXPECT_EQ(run(deck), 1);
        EXPECT_EQ(splitlines(screen), c.screen);
        EXPECT_TRUE(hasrun(report(), c.screen));
    }
    // The last positions of the list are still accepted.
    ASSERT_EQ(run({card({"SURFACE", "1", "M1"}), card({"SURGEOM", "1", "ZRN"}), card({"", "FE"}),
                   card({"SURPOLY", "1", "13", "7", "1.", "2."}), card({"SURFACE", "2", "M2"}),
                   card({"SURGEOM", "2", "ASPH"}), card({"", "FE"}), card({"SURPOLY", "2", "99", "0", "3."})}),
              0);
    // The pair (13, 7) takes 98 and 99, so the count is 99 and the second value is the last one
    // used. Asphere order 99 reaches position 100, the end of the list.
    EXPECT_EQ(ctx.surftab.npolycoef[1], 99);
    EXPECT_EQ(ctx.surftab.polycoef[1][99], 2.0);
    EXPECT_EQ(ctx.surftab.npolycoef[2], 100);
    EXPECT_EQ(ctx.surftab.polycoef[2][100], 3.0);
}

}  // namespace
}  // namespace marvex
