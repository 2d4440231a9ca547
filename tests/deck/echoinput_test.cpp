// The input echo of the report: the lines that carry values, section by section.
#include <gtest/gtest.h>

#include "checkrun.hpp"

namespace marvex {
namespace {

using testing::at48;
using testing::card;
using testing::CheckRun;
using testing::hasline;
using testing::hasrun;

// Runs small decks through the fixture and compares blocks of the resulting report with literal
// lines. A test hands card lines to echo(), which names the output, runs the deck and gives the
// report back line by line. Values that a test does not put on cards go straight into the
// RunContext through the adjust callback, into tables filled from index 1, usually along with
// their count. hasrun then looks for a block of lines and hasline for a single one. Three tests
// share kMedDeck, so a card changed there can upset each of them.
class Echo : public CheckRun {
protected:
    std::vector<std::string> echo(const std::vector<std::string>& deck, const std::function<void(RunContext&)>& adjust = {})
    {
        // A test may call this twice, as the one for ACT and FIT runs does: with the first report
        // left in place, its ADAPTIVE CONTROL DATA block would still be found after the second
        // run. Where the file does not exist yet, remove() returns false and does not throw.
        std::filesystem::remove(dir / "job.fit");  // the report is appended to otherwise
        // OUTNAME goes ahead of the deck's own cards. The name given here has to match the job.fit
        // removed above.
        std::vector<std::string> lines = {"OUTNAME%job"};
        lines.insert(lines.end(), deck.begin(), deck.end());
        // A wrong status is recorded without leaving the function, so the caller's comparisons
        // still run. The screen text is added to the failure to show what the run complained
        // about.
        EXPECT_EQ(run(lines, adjust, true), 0) << screen;
        return report();
    }
};

// One surface with geometry, aperture, obstruction and fit, at print level MED. Several cards stop
// short, so the echo also shows what blank fields turn into: FITPOLY gives no orders, and SURAPER
// and SUROBST one semi-axis each. The real values carry a decimal point because a number without
// one is read with three implied decimals, 50 as 0.05.
const std::vector<std::string> kMedDeck = {
    card({"SOL", "FIT", "0.6328"}),
    card({"FEAPROG", "NASTRAN", "MM", "PATRAN"}),
    card({"OPTPROG", "CODEV", "IN"}),
    card({"SYMM", "SS", "4"}),
    card({"DIAGPRT", "MED"}),
    "MODFILE%model.bdf",
    card({"SURFACE", "1", "M1", "PROP", "5"}),
    card({"SURDEF", "1", "10", "20"}),
    card({"SURGEOM", "1", "ZRN", "-2000.", "-1."}),
    card({"SURPOLY", "1", "2", "2", "0.5", "0.25"}),
    card({"SUROFF", "1", "1.", "2."}),
    card({"SURAPER", "1", "ELLI", "50.", "", "", "", "", "VCID"}),
    card({"SUROBST", "1", "ELLI", "10."}),
    card({"FITPOLY", "1", "ZFR"}),
    card({"SUBT", "1", "ALL", "ROC1D"}),
};

TEST_F(Echo, RunOptionsAtMed)
{
    const auto lines = echo(kMedDeck);
    // Keywords come back as a code with a text beside it: NASTRAN, PATRAN and CODEV as 1, MM as 1,
    // IN and SS as 0. The single SURFACE card is counted against the limit of 999; without
    // coordinate system or lens cards those two counts stay 0.
    EXPECT_TRUE(hasrun(lines, {
                                  "",
                                  "  ECHO OF INPUT DATA",
                                  "  Output file name=job",
                                  at48("  Analysis Type   =       0", "FIT"),
                                  "  Wavelength      =  6.3280E-01",
                                  at48("  Sag/Norm        =       0", "0=Sag,1=Norm"),
                                  at48("  Radial Correctn =       0", "-1=No,0=Lin,1=NL,2=NLT"),
                                  at48("  FE Analysis Prog=       1", "NASTRAN"),
                                  at48("  FE Units        =       1", "mm"),
                                  at48("  FE Graphics Prog=       1", "PATRAN"),
                                  at48("  Optics Anly Prog=       1", "CODEV"),
                                  at48("  Optics Units    =       0", "in"),
                                  "  Number Symm Sect=       4",
                                  at48("  Type Symm BC    =       0", "Symm-Symm"),
                                  at48("  # surfaces input=       1", "Limit =  999"),
                                  at48("  # cord sys input=       0", "Limit = 5000"),
                                  at48("  # lenses input  =       0", "Limit =  200"),
                              }));
    // These sections depend on something this deck lacks: the parameter tables on print level
    // DEBUG, the array section on an output request, the adaptive section on an ACT solution.
    // Tests further down turn each of them on.
    EXPECT_FALSE(hasline(lines, "  Integer Params"));
    EXPECT_FALSE(hasline(lines, "  ARRAY OUTPUT"));
    EXPECT_FALSE(hasline(lines, "  ADAPTIVE CONTROL DATA"));
}

TEST_F(Echo, SurfaceAndFittingSections)
{
    const auto lines = echo(kMedDeck);
    // Some values reach more than one line. The 5 of SURFACE is echoed as the vertex and as the
    // material coordinate id, and the single sizes 50. and 10. fill both semi-axes of the aperture
    // and the obstruction. The aperture is in VCID, as its card says, while the obstruction leaves
    // that field blank and shows FCID. No card gives a normalizing radius, and it is echoed as 1.
    EXPECT_TRUE(hasrun(lines, {
                                  "",
                                  "  SURFACE DATA",
                                  "  Surface #       =       1",
                                  "  Sid =Surface Id =       1",
                                  "  Surface Label   =M1",
                                  at48("  Surf definition =       1", "By Property range"),
                                  "  Vertex Coord-Id =       5",
                                  "  Optic-Surf-Id # =       1",
                                  at48("  Surface Sign    =       1", "CodeV int only: + =>bump"),
                                  "  Material ID     =       0",
                                  "  Material Cord-Id=       5",
                                  at48("  Grating type    =       0", "No grating/phase"),
                                  "  Grating order   =       0",
                                  "  Pid = Prop/MatId=      10            20",
                                  at48("  Surface Geom    =      10", "ZRN"),
                                  "  RoC = Rad-Curv  =-2.00000E+03",
                                  "  Ck  = Conic-Con =-1.00000E+00",
                                  "  Normalizing Rad = 1.00000E+00",
                                  at48("  Surface Polynom =       2             2", " 5.00000E-01   2.50000E-01"),
                                  "  Offset X,Y      = 1.00000E+00   2.00000E+00",
                                  "",
                                  "  # Apertures     =       1",
                                  at48("  Aperture Shape  =       1  VCID", "Elliptical"),
                                  at48("  Aperture Size   = 5.00000E+01   5.00000E+01", "Semi-axes X, Y"),
                                  "  Aper Offset     = 0.00000E+00   0.00000E+00   0.00000E+00",
                                  "",
                                  "  # Obstructions  =       1",
                                  at48("  Obstruct Shape  =       1  FCID", "Elliptical"),
                                  at48("  Obstruction Size= 1.00000E+01   1.00000E+01", "Semi-axes X, Y"),
                                  "  Obst Offset     = 0.00000E+00   0.00000E+00   0.00000E+00",
                                  at48("  PolyFit Area Wt =       0             0", "Element area"),
                                  at48("  R-B,Roc Area Wt =      -1             0", "Same as above"),
                                  "  Number Segments =       0",
                              }));
    // FITPOLY names ZFR without any orders, so type 12 brings its own limits, N = 12 and M = 5. On
    // the SUBT card, ALL gives the 1 of the rigid body line and ROC1D the 3 of the power line.
    EXPECT_TRUE(hasrun(lines, {
                                  "",
                                  "  FITTING OPTIONS",
                                  "  Surface SID     =       1",
                                  at48("  RB Subtract     =       1", "Rigid Body motion"),
                                  at48("  Power Subtract  =       3", "Best delta-RoC"),
                                  at48("  Polynomial Type =      12", "Fringe Zernike AMP=1"),
                                  at48("  Max N           =      12", "Radial/x wave number"),
                                  at48("  Max M           =       5", "Circumf/y wave number"),
                              }));
    // The grating section and the PolCalc block appear in GratingFitsAndEquationSettings, which
    // has a FITPHA card and an EQNGEN solution. A FIT run of a plain surface must show neither.
    EXPECT_FALSE(hasline(lines, "  GRATING/PHASE FITTING OPTIONS"));
    EXPECT_FALSE(hasline(lines, "  PolCalc         =       0"));
}

TEST_F(Echo, OutputAndInputFiles)
{
    const auto lines = echo(kMedDeck);
    // No card of the deck picks a disturbance source, so DisFEA stands at 1 and the other four at
    // 0. No card asks for output files either, hence the column of zeros. Three lines share the
    // label "Dyn file output" and differ just in the text beside it, so their order matters here.
    // Print Level 2 comes from DIAGPRT MED.
    EXPECT_TRUE(hasrun(lines, {
                                  "",
                                  "  DISTURBANCE DATA",
                                  "  DisFEA          =       1",
                                  "  DisVEC          =       0",
                                  "  DisPOL          =       0",
                                  "  DisHI           =       0",
                                  "  DisZRN          =       0",
                                  "",
                                  "  OUTPUT FILES: 0=no,1=yes",
                                  at48("  Sum1 file output=       0", "R-B Summary-Sort1"),
                                  at48("  Sum2 file output=       0", "R-B Summary-Sort2"),
                                  at48("  Nod file output =       0", "Nodal plot file"),
                                  at48("  Opt file output =       0", "Opics Prog files"),
                                  at48("  Dis file output =       0", "FE Displacements"),
                                  at48("  Res file output =       0", "FE Residuals"),
                                  at48("  Act file output =       0", "Actuator Values"),
                                  at48("  Cor1 file output=       0", "Correctability-Sort1"),
                                  at48("  Cor2 file output=       0", "Correctability-Sort2"),
                                  at48("  Sub file output =       0", "SubSeq- Nastran form"),
                                  at48("  Cof1 file output=       0", "Poly Coeff-Sort1"),
                                  at48("  Cof2 file output=       0", "Poly Coeff-Sort2"),
                                  at48("  Cof3 file output=       0", "Poly Coeff-Sort3"),
                                  at48("  Cof4 file output=       0", "Poly Coeff-Sort4"),
                                  at48("  Cof5 file output=       0", "Poly Coeff-Sort5"),
                                  at48("  Dyn file output =       0", "Max Transfer function"),
                                  at48("  Dyn file output =       0", "PSD Response"),
                                  at48("  Dyn file output =       0", "Transfer function"),
                                  at48("  Print Level     =       2", "1=STD,2=MED,3=HIGH"),
                                  "  Sort1=For each loadcase, list all surfaces",
                                  "  Sort2=For each surface, list all loadcases",
                                  "  Sort3=Coefficients in Optic Program order",
                                  "  Sort4=Coefficients in SURPOLY input form",
                                  "  Sort5=Coefficients in DPINP distubance form",
                                  "",
                                  "  INPUT FILES",
                                  "",
                                  "  FEA Model File  =",
                                  "    model.bdf",
                              }));
    // MODFILE is the one input file card in the deck, so its name has to close the report. A file
    // listed without having been given would show up after it.
    EXPECT_EQ(lines.back(), "    model.bdf");
}

TEST_F(Echo, NoInputFilesLeavesTheTitleAlone)
{
    const auto lines = echo({card({"DIAGPRT", "MED"})});
    // size() is unsigned: with fewer than two lines, size() - 2 would wrap round to a huge index,
    // so the test has to end here instead of going on.
    ASSERT_GE(lines.size(), 2u);
    // The blank line stands before the title and none follows it. The blank between title and
    // names belongs to the entries, as the block in EveryInputFileCard shows.
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "  INPUT FILES");
}

TEST_F(Echo, EveryInputFileCard)
{
    // The model and optical files come from cards, the other seven are set in the context. There
    // each name goes with a count, a flag or a form that marks it as present, so setting a name
    // alone is not the whole of a case.
    const auto lines = echo({"MODFILE%m.bdf", "OPTFILE%lens.seq"}, [](RunContext& r) {
        r.dffile.form = DfForm::Single;
        // Names are stored blank-padded to kFileLen, whereas the expected lines below end with the
        // last letter of the name.
        r.dffile.name = padto("dist.pch", kFileLen);
        r.cardcounts.vecfile = 1;
        r.filenames.vecfile = padto("v.csv", kFileLen);
        r.cardcounts.dhinp = 1;
        // Hit map names sit in a table of their own. Index 1 goes with the dhinp count of 1, and
        // set() is handed the name without padding.
        r.distinp.hitinp.file.set(1, "map.int");
        r.distinp.polyfile.given = 1;
        r.distinp.polyfile.name = padto("p.txt", kFileLen);
        r.affile.given = 1;
        r.affile.name = padto("act.pch", kFileLen);
        r.aceopt.filegiven = 1;
        r.aceopt.file = padto("c.txt", kFileLen);
        r.wfefile.given = 1;
        r.wfefile.name = padto("lom.csv", kFileLen);
    });
    // An entry is a blank line, a title and the name indented by four columns. The nine entries
    // are compared as one block, so the order of the files is checked along with their names.
    EXPECT_TRUE(hasrun(lines, {"  INPUT FILES", "", "  FEA Model File  =", "    m.bdf", "", "  Optical Model File  =",
                               "    lens.seq", "", "  FEA Results File=", "    dist.pch", "", "  Vector Inp  File=", "    v.csv",
                               "", "  HitMap Inp File =", "    map.int", "", "  Poly Input File =", "    p.txt", "",
                               "  Actuator File   =", "    act.pch", "", "  Constraint File =", "    c.txt", "",
                               "  System Sens File=", "    lom.csv"}));
}

TEST_F(Echo, DebugAddsTheParameterTables)
{
    const auto lines = echo({card({"DIAGPRT", "DEBUG"}), card({"PARAM", "MAXPOL", "25"})});
    // Integers print ten to a line and reals five, so a parameter's number follows from its place:
    // MAXPOL, set to 25, opens the second line and is integer 11. The -1 is integer 3 and the 1 is
    // integer 14. PARAM sets just MAXPOL, so the other nonzero entries are defaults, and changing
    // one of them means changing this block.
    EXPECT_TRUE(hasrun(lines, {
                                  "",
                                  "  Integer Params",
                                  "       0       0      -1       0       0       0       0       0       0       0",
                                  "      25       0       0       1       0       0       0       0       0       0",
                                  "       0       0       0       0       0       0       0       0       0       0",
                                  "       0       0       0       0       0       0       0       0       0       0",
                                  "",
                                  "  Real Params",
                                  "    0.00000E+00    0.00000E+00    1.00000E-10    1.00000E-18    1.00000E-03",
                                  "    0.00000E+00    1.00000E-03    1.00000E-02",
                              }));
    // The table of eight reals ends with a short second line of three, and nothing may follow it
    // in the report.
    EXPECT_EQ(lines.back(), "    0.00000E+00    1.00000E-03    1.00000E-02");
}

TEST_F(Echo, UnnamedSolutionCodePrintsBlanks)
{
    // MESH has the code -4 but no text to go beside it. The run has to get through with that place
    // blank, which is why the expected line stops after the number.
    const auto lines = echo({card({"SOL", "MESH"})});
    EXPECT_TRUE(hasline(lines, "  Analysis Type   =      -4"));
}

TEST_F(Echo, TwoRadiusShapesSegmentsAndRanges)
{
    // Surface 1 is made up of segments, so SURDEF and SEGOFF name 11, the id of the segment, and
    // not the surface. NODE on the SEGMENT card makes the 5 and 9 of SURDEF print as a node range.
    const auto lines = echo({card({"SURFACE", "1", "M1", "SEGMENT"}), card({"SURGEOM", "1", "BICONIC", "100.", "-1.", "200.", "-2."}),
                             card({"SEGMENT", "1", "11", "S1", "NODE"}), card({"SURDEF", "11", "5", "9"}),
                             card({"SEGOFF", "11", "3.", "4."})});
    // SURGEOM gives radius and conic constant for one direction and then for the other: 100., -1.,
    // 200., -2. The report groups them by quantity, both radii on one line and both conics on the
    // next, so a mix-up of the middle two values shows here.
    EXPECT_TRUE(hasrun(lines, {at48("  Surface Geom    =       2", "BICONIC"), "  RoCx, RoCy      = 1.00000E+02   2.00000E+02",
                               "  Ckx,  Cky       =-1.00000E+00  -2.00000E+00"}));
    // The offset 3., 4. from SEGOFF has no line of its own: it stands beside the segment's id.
    EXPECT_TRUE(hasrun(lines, {"  Number Segments =       1",
                               at48("    Segment Data  =      11             2", " 3.00000E+00   4.00000E+00")}));
    EXPECT_TRUE(hasline(lines, at48("  Surf definition =      99", "Segmented Optic")));
    EXPECT_TRUE(hasline(lines, "  Node Id Range   =       5             9"));
}

TEST_F(Echo, LensData)
{
    // The lens refers to its entrance and exit surfaces by id, so the deck declares surfaces 10
    // and 20 to go with it.
    const auto lines = echo({card({"SURFACE", "10", "A"}), card({"SURFACE", "20", "B"})}, [](RunContext& r) {
        r.cardcounts.lens = 1;
        r.lenstab.id[1] = 7;
        r.lenstab.sel[1] = 2;
        r.lenstab.sid1[1] = 10;
        r.lenstab.sid2[1] = 20;
        r.lenstab.nstep[1] = 10;
        r.cardcounts.lendef = 1;
        // The range belongs to the lens through its id, 7, and not through the index 1 that both
        // tables happen to share. With sel at 2 it is printed as an element range, 100 to 200.
        r.lensrange.lensid[1] = 7;
        r.lensrange.first[1] = 100;
        r.lensrange.last[1] = 200;
    });
    // Neither the deck nor the lambda sets the search tolerance, so the 1.0E-02 is its default.
    EXPECT_TRUE(hasrun(lines, {"", "  LENS DATA", "  Lens #          =       1", "  Lenid =Lens Id  =       7",
                               "  Entrance SID    =      10", "  Exit SID        =      20", "  Integration step=      10",
                               "  Search Tolerance= 1.00000E-02", at48("  Lens definition =       2", "By Element range"),
                               "  Elem Id Range   =     100           200"}));
}

TEST_F(Echo, GratingFitsAndEquationSettings)
{
    // The card with the blank keyword continues SURFACE and marks it as GRT, so it has to stay
    // directly behind it.
    const auto lines = echo({card({"SOL", "EQNGEN"}), card({"SURFACE", "1", "G1"}), card({"", "GRT"}),
                             card({"SURGRT", "1", "1", "0.01", "MM", "", "", "", "4"}), card({"FITPHA", "1", "XY", "4", "3"})});
    // XY, 4 and 3 on the FITPHA card come out as type 40 with N = 4 and M = 3.
    EXPECT_TRUE(hasrun(lines, {"", "  GRATING/PHASE FITTING OPTIONS", "  Surface SID     =       1", "  Optic ID        =       4",
                               at48("  Polynomial Type =      40", "XY Poly AMP=1"),
                               at48("  Max N           =       4", "Radial/x wave number"),
                               at48("  Max M           =       3", "Circumf/y wave number")}));
    // The deck has no FITPOLY card, so the first line, Max M = 6, is the default of the surface
    // fit; the grating fit, with its 3, cannot be taken for it. The MPC ids, start ids and grid
    // increment stand on no card either and show the defaults of an EQNGEN run.
    EXPECT_TRUE(hasrun(lines, {at48("  Max M           =       6", "Circumf/y wave number"), "  PolCalc         =       0",
                               "  Poly MPC ID     =       1", "  Poly Start ID   =       9", "  ResCalc         =       0",
                               "  Res  MPC ID     =       1", "  Res  Start ID   =       9", "  Grid Inc        =  100000",
                               "  LOSCalc         =       0", "  LOS  MPC ID     =       1", "  LOS  Start ID   =       9",
                               "  WFECalc         =       0", "  WFE  MPC ID     =       1", "  WFE  Start ID   =       9"}));
}

TEST_F(Echo, DisturbanceCasesAndPolynomials)
{
    // Two ways of naming a surface meet here: polyprm is filled at index 1, the place of the
    // single surface, while polyinp.sid holds that surface's id, 3.
    const auto lines = echo({card({"SURFACE", "3", "M3"})}, [](RunContext& r) {
        r.distsel.pol = DataSource::Data;
        r.cardcounts.dfcase = 1;
        r.dfcase.lo[1] = 101;
        r.dfcase.hi[1] = 105;
        r.dfcase.factor[1] = r.dfcase.factor2[1] = 2.0;
        r.cardcounts.dfcase1 = 1;
        r.dfcase1.lo[1] = r.dfcase1.hi[1] = 7;
        r.dfcase1.factor[1] = r.dfcase1.factor2[1] = 1.0;
        // This rule is the 3 at the end of the DFCASE1 line. DFCASE entries are given no rule, and
        // their line ends after the two factors.
        r.dfcase1.step[1] = StepRule::Ranges;
        r.cardcounts.dfrange = 1;
        r.dfrange.lo[1] = 0.5;
        r.dfrange.hi[1] = 1.5;
        // The owner is the index of the dfcase1 entry, 1, and not its case number, 7. The limits
        // 0.5 and 1.5 follow that entry as the STEP line.
        r.dfrange.owner[1] = 1;
        r.cardcounts.dlcomb = 1;
        r.dlcomb.lid[1] = 900;
        r.dlcomb.caseid[1] = 101;
        r.dlcomb.factor[1] = -1.0;
        r.dlcomb.source[1] = 1;
        r.distinp.polyprm.type[1] = 10;
        r.distinp.polyprm.comp[1] = DispComp::Norm;
        r.cardcounts.dpinp = 2;
        for (std::size_t k : {1u, 2u}) {
            r.distinp.polyinp.lid[k] = 5;
            r.distinp.polyinp.sid[k] = 3;
            r.distinp.polyinp.n[k] = 2;
            // Gives m = 0 for the first term and m = 2 for the second, the one difference between
            // the two, so the echo shows both terms and their order. k is unsigned, hence the
            // cast.
            r.distinp.polyinp.m[k] = static_cast<int>(2 * k - 2);
            r.distinp.polyinp.a[k] = 0.001;
            r.distinp.polyinp.b[k] = 45.0;
        }
    });
    // The combination line reads case 900 from case 101, with factor -1 and source 1. The form of
    // data is not set above and prints as 0, magnitude and phase, which is how the 0.001 and 45.0
    // of the two terms are meant.
    EXPECT_TRUE(hasrun(lines, {
                                  at48("  DisPOL          =       1", "DATA in Mvx file"),
                                  "  DisHI           =       0",
                                  "  DisZRN          =       0",
                                  "",
                                  at48("  DFCASE          =     101           105", " 2.00000E+00   2.00000E+00"),
                                  "",
                                  at48("  DFCASE1         =       7             7", " 1.00000E+00   1.00000E+00 3"),
                                  "  STEP            =                   5.00000E-01   1.50000E+00",
                                  at48("  Lin Combination =     900           101", "-1.00000E+00       1"),
                                  "  Surface SID     =       3",
                                  at48("  Polynomial Type =      10", "Standard Zernike AMP=1"),
                                  at48("  Component       =       1", "Surface Normal"),
                                  at48("  Form of data    =       0", "Magnitude & Phase"),
                                  at48("  ZC L,S,N,M,Mg,Ph=   5   3         2   0", " 1.00000E-03    45.0"),
                                  at48("  ZC L,S,N,M,Mg,Ph=   5   3         2   2", " 1.00000E-03    45.0"),
                              }));
}

TEST_F(Echo, AdaptiveControlOfActRuns)
{
    // Both runs below get this same data, so the solution type alone decides whether the section
    // is printed.
    auto act = [](RunContext& r) {
        // The count is 2 while entry 1 is the one filled in. The expected block goes from the line
        // of that entry straight on to the sensor.
        r.cardcounts.afcase = 2;
        r.afcase.lo[1] = 1;
        r.afcase.hi[1] = 10;
        r.afcase.lower[1] = -1.0;
        r.afcase.upper[1] = 1.0;
        r.sensortab.npairs = 1;
        // A sensor stores the slot of its surface, and the report prints the id found there. With
        // 101 in slot 1 the two cannot be confused.
        r.sensortab.slot[1] = 1;
        r.sensortab.node[1] = 1001;
    };
    const auto lines = echo({card({"SOL", "ACT"}), card({"SURFACE", "101", "M1"})}, act);
    EXPECT_TRUE(hasrun(lines, {"", "  ADAPTIVE CONTROL DATA",
                               at48("  Act Range/Limits=       1            10", "-1.00000E+00   1.00000E+00"),
                               "  Sensor: SID=     101  Node ID=    1001"}));
    const auto fit = echo({card({"SOL", "FIT"}), card({"SURFACE", "101", "M1"})}, act);
    // The limits and the sensor are still in the context of the FIT run but must not be printed.
    EXPECT_FALSE(hasline(fit, "  ADAPTIVE CONTROL DATA"));
}

TEST_F(Echo, ArrayOutputOfTheFirstRequest)
{
    const auto lines = echo({card({"SURFACE", "1", "M1"})}, [](RunContext& r) {
        r.cardcounts.hitout = 1;
        r.hitreq.sid[1] = 1;
        r.hitreq.kind[1] = 2;
        r.hitreq.format[1] = 1;
        r.hitreq.norm[1] = DispComp::Norm;
        r.hitreq.interp[1] = InterpMethod::Iso;
        // The request is square, 64 by 64 points from -10 to 10 in both directions, so the X and Y
        // lines show equal values.
        r.hitreq.nx[1] = r.hitreq.ny[1] = 64;
        r.hitreq.x0[1] = r.hitreq.y0[1] = -10.0;
        r.hitreq.x1[1] = r.hitreq.y1[1] = 10.0;
        r.hitreq.angle[1] = 30.0;
    });
    // Several settings share a number, so the label has to tell them apart: kind is the 2 of the
    // first line and Iso the 2 of "Interp order", format the 1 of "Interp type" and Norm the 1 of
    // "Normal option". The vis files line is 0 because nothing above asks for them.
    EXPECT_TRUE(hasrun(lines, {"", "  ARRAY OUTPUT", at48("  Array Interpoltn=       2", "0=no,1=inp,2=mod,3=act"),
                               at48("  Interp type     =       1", "1=cov,3/4=zmx,6=grid"),
                               at48("  Normal option   =       1", "0=axial,1=normal"),
                               at48("  Interp order    =       2", "2=iso,3=cubic,4=nclos"),
                               at48("  Write vis files =       0", "0=no,1=vec,2=nod,3=both"), "  Surface number  =       1",
                               "  angle (deg)     = 3.00000E+01", "  Nx Ny =# points =      64            64",
                               "  Xo Xe           =-1.00000E+01   1.00000E+01", "  Yo Ye           =-1.00000E+01   1.00000E+01"}));
}

TEST_F(Echo, NothingWithoutAReport)
{
    // run() is called directly because echo() would add an OUTNAME card. The deck asks for print
    // level MED, but with no output named the run has to end with status 0 and leave no entries
    // behind.
    EXPECT_EQ(run({card({"DIAGPRT", "MED"})}, {}, true), 0);
    EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace marvex
