// One deck that uses every keyword of the keyword table once, in each of its small and
// large forms, every card followed by a sentinel card (TABLE with the next number). A
// handler that takes a line that is not its own swallows a sentinel; a handler that leaves
// a line of its own behind hands it to the dispatch, which counts it. Either shows in the
// sentinel list or in the count of dispatched lines.
#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <set>

#include "../support/intempdir.hpp"
#include "../support/stopcapture.hpp"
#include "deck/keywords.hpp"
#include "deckrun.hpp"

namespace marvex {
namespace {

using testing::asmline;
using testing::card;
using testing::DeckRun;
using testing::lcard;
using testing::splitlines;

using WholedeckGroup = std::vector<std::string>;  // the lines of one card

// A large-field continuation line: '*' then 16-column fields.
std::string wholedeck_star(std::initializer_list<std::string_view> fields)
{
    // Four values give the longest line used here, 8 + 4 * 16 = 72 columns.
    std::string line = padto("*", 8);
    // Blank values must be passed as "" to hold their place: {"0", "", "10."} on the SUROFF* card
    // keeps 10. in the third field, as the small form has it two fields after the 0.
    for (std::string_view f : fields) line += padto(f, 16);
    return line;
}

// A file name line for the heat-load and surface data cards of casegroups, which binds a reference
// to it. As a namespace constant it outlives the call.
const std::string kFileLine = "%       some/file.txt";

// These groups come first in the deck. Where a card has both forms, the large one repeats the
// values of the small one, so whichever is read last leaves the same settings for the cards that
// follow.
std::vector<WholedeckGroup> runcontrolgroups()
{
    // Both SOL forms name ACT, so the whole deck runs as that one solution type. Cards meant for
    // another type are still read and counted, but they bring a "has no effect" warning, which the
    // report filter further down takes out. The two file cards have the '%' in column 8 as part of
    // the keyword and appear in one form.
    return {
        {card({"SOL", "ACT", "0.6328"})},
        {lcard({"SOL*", "ACT", "0.6328"})},
        {card({"FEAPROG", "NASTRAN", "MM"})},
        {lcard({"FEAPROG*", "NASTRAN", "MM"})},
        {card({"OPTPROG", "CODEV", "MM"})},
        {lcard({"OPTPROG*", "CODEV", "MM"})},
        {card({"SYMM", "FULL"})},
        {lcard({"SYMM*", "FULL"})},
        {"MODFILE%model.bdf"},
        {"OPTFILE%lens.seq"},
        {card({"PARAM", "MAXPOL", "40"})},
        {lcard({"PARAM*", "MAXPOL", "40"})},
        {card({"DIAGPRT", "STD"})},
        {lcard({"DIAGPRT*", "STD"})},
        {card({"NCELL", "2", "2", "2"})},
        {lcard({"NCELL*", "2", "2", "2"})},
    };
}

// Surface 12 (a grating) and 13 (a phase surface), segments 14 and 15 of surface 12.
std::vector<WholedeckGroup> surfacegroups()
{
    // Surfaces and segments are defined before the cards that refer to them, and later parts of
    // the deck use surface 12 again. The first SURFACE card has NAME on its second line and so a
    // third line with the long name; its 17 characters are checked at the end of the test. Surface
    // 12 is given both SURRB ranges and SURRB1 components, and segment 15 both SEGDEF and SEGDEF1,
    // which is where the "ignored" warnings that the filter accepts can come from. Keywords such
    // as "SURDEF *" have the star after a blank, still within 8 columns.
    return {
        {card({"SURFACE", "12", "M1", "PROP", "0"}), card({"", "GRT", "NAME"}), "%       long/surface/name"},
        {lcard({"SURFACE*", "13", "M2", "NAME", "0"}), wholedeck_star({"13", "POS", "0", "0"}), wholedeck_star({"POLPHA"})},
        {card({"SEGMENT", "12", "14", "S1", "PROP"})},
        {lcard({"SEGMENT*", "12", "15", "S2", "PROP"})},
        {card({"SURDEF", "12", "1", "100"}), asmline("ASM A"), asmline("ASM B")},
        {lcard({"SURDEF*", "12", "101", "200"})},
        {lcard({"SURDEF *", "12", "201", "300"})},
        {card({"SEGDEF", "14", "1", "10"})},
        {lcard({"SEGDEF*", "14", "11", "20"})},
        {lcard({"SEGDEF *", "15", "21", "30"})},
        {card({"SURDEF1", "13"}), asmline("COMPONENT"), asmline("ASM A")},
        {lcard({"SURDEF1*", "13"}), asmline("COMPONENT")},
        {card({"SEGDEF1", "15"}), asmline("COMPONENT")},
        {lcard({"SEGDEF1*", "15"}), asmline("COMPONENT")},
        {card({"SURGEOM", "12", "CONIC", "100.", "-1."}), card({"", "MM", "5."})},
        {lcard({"SURGEOM*", "13", "BICONIC", "100.", "-1."}), wholedeck_star({"90.", "0.", "50.", "50."}), wholedeck_star({"MM", "5."})},
        {card({"SURPOLY", "12", "2", "0", "1."})},
        {lcard({"SURPOLY*", "12", "2", "2", "1."}), wholedeck_star({"0.5"})},
        {card({"SURTILT", "12", "1.", "1."})},
        {lcard({"SURTILT*", "12", "1.", "1."})},
        {card({"SUROFF", "12", "1.", "1.", "", "0", "", "10."})},
        {lcard({"SUROFF*", "12", "1.", "1."}), wholedeck_star({"0", "", "10."})},
        {card({"SEGOFF", "14", "1.", "1."})},
        {lcard({"SEGOFF *", "15", "1.", "1."}), wholedeck_star({"0"})},
        {card({"SURGRT", "12", "1", "0.01", "MM", "0.", "1.", "0."})},
        {lcard({"SURGRT*", "12", "1", "0.01", "MM"}), wholedeck_star({"0.", "1.", "0."})},
        {card({"SURPHA", "13", "1", "", "10.", "10."})},
        {lcard({"SURPHA*", "13", "1", "", "10."}), wholedeck_star({"10.", "WVS"})},
        {card({"SPHAPOL", "13", "1", "0", "1."})},
        {lcard({"SPHAPOL*", "13", "1", "0", "1."}), wholedeck_star({"0.5"})},
        {card({"SURAPER", "12", "ELLI", "10."}), card({"", "OR", "RECT", "1.", "1."})},
        {lcard({"SURAPER*", "12", "ELLI", "10.", "10."}), wholedeck_star({"0.", "0.", "0.", "VCID"})},
        {card({"SEGAPER", "14", "RECT", "1.", "1."})},
        {lcard({"SEGAPER*", "14", "RECT", "1.", "1."}), wholedeck_star({})},
        {card({"WFEAPER", "0", "ELLI", "1."})},
        {lcard({"WFEAPER*", "0", "ELLI", "1."}), wholedeck_star({})},
        {card({"SUROBST", "12", "ELLI", "1."})},
        {lcard({"SUROBST*", "12", "ELLI", "1."}), wholedeck_star({})},
        {card({"SEGOBST", "14", "ELLI", "0.1"})},
        {lcard({"SEGOBST*", "14", "ELLI", "0.1"}), wholedeck_star({})},
        {card({"WFEOBST", "0", "ELLI", "0.1"})},
        {lcard({"WFEOBST*", "0", "ELLI", "0.1"}), wholedeck_star({})},
        {card({"SURWT", "12", "EQUAL"})},
        {lcard({"SURWT*", "12", "EQUAL"}), wholedeck_star({"0"})},
        {card({"SEGWT", "14", "EQUAL"})},
        {lcard({"SEGWT *", "14", "EQUAL"}), wholedeck_star({"0"})},
        {card({"SURRB", "12", "1", "10"})},
        {lcard({"SURRB*", "12", "1", "10"})},
        {card({"SEGRB", "14", "1", "10"}), asmline("ASM B")},
        {lcard({"SEGRB*", "14", "1", "10"})},
        {card({"SURRB1", "12"}), asmline("COMPONENT")},
        {lcard({"SURRB1*", "12"}), asmline("COMPONENT")},
        {card({"SEGRB1", "14"}), asmline("COMPONENT"), asmline("ASM B")},
        {lcard({"SEGRB1*", "14"}), asmline("COMPONENT")},
        {card({"SURMESH", "12", "ELLI", "1000", "10", "6", "2."})},
        {lcard({"SURMESH*", "12", "ELLI", "1000", "10"}), wholedeck_star({"6", "2."})},
        {card({"WFEMESH", "0", "ELLI", "1000", "10"})},
        {lcard({"WFEMESH*", "0", "ELLI", "1000", "10"}), wholedeck_star({"6"})},
        {card({"SLUMP", "12"})},
        {card({"SLUMP1", "12"})},
        {lcard({"SLUMP*", "12"}), wholedeck_star({})},
        {card({"DATUM", "PROP", "0"})},
        {lcard({"DATUM*", "PROP", "0"})},
        {card({"DATUMS", "1", "D1", "PROP"})},
        {lcard({"DATUMS*", "2", "D2", "PROP"})},
        {card({"DATDEF", "1", "100"})},
        {lcard({"DATDEF*", "1", "100"})},
        {lcard({"DATDEF *", "1", "100"}), asmline("ASM A")},
        {card({"DATDFS", "1", "1", "100"})},
        {lcard({"DATDFS*", "2", "1", "100"})},
        {card({"DATDEF1"}), asmline("COMPONENT")},
        {lcard({"DATDEF1*"}), asmline("COMPONENT")},
        {card({"DATDFS1", "1"}), asmline("COMPONENT")},
        {lcard({"DATDFS1*", "2"}), asmline("COMPONENT")},
        {card({"DATSUR", "1", "12"})},
        {lcard({"DATSUR*", "2", "13"})},
        {card({"SUBT", "12", "ALL"})},
        {lcard({"SUBT*", "13", "BFP", "SAG", "CID"}), wholedeck_star({"5"})},
        {card({"FITPOLY", "12", "ZRN"})},
        {lcard({"FITPOLY*", "13", "ZRN"}), wholedeck_star({"100."})},
        {card({"FITPHA", "13", "ZRN"})},
        {lcard({"FITPHA*", "13", "ZRN"}), wholedeck_star({"100."})},
        {card({"FIT3DP", "12", "ZPOW"})},
        {lcard({"FIT3DP*", "12", "ZPOW"})},
        {card({"NOFIT", "12", "4", "2", "1"})},
        {lcard({"NOFIT*", "12", "4", "2"}), wholedeck_star({"1"})},
    };
}

// Builds 26 groups: two for each of three CORD2 keywords, three for each of three CORDM and three
// CORDE keywords, and two CORDN cards. The systems other than CORDN all use id 100, so the same id
// is defined again and again and the deck must run through that without a stop or a message.
std::vector<WholedeckGroup> cordgroups()
{
    std::vector<WholedeckGroup> out;
    // Continuation lines shared by the large forms. Each is a full line of four values, so a
    // handler that reads one line too few leaves a '*' line for the dispatch.
    const std::string p1 = wholedeck_star({"0.", "0.", "0.", "0."}), p2 = wholedeck_star({"0.", "1.", "0.", "0."});
    // kw is a std::string and not a const char*, so that kw + "*" joins text; with two plain
    // literals it would not compile.
    for (std::string kw : {"CORD2R", "CORD2C", "CORD2S"}) {
        out.push_back({card({kw, "100", "0", "0.", "0.", "0.", "0.", "0.", "1."}), card({"", "1.", "0.", "0."})});
        out.push_back({lcard({kw + "*", "100", "0", "0."}), p1, p2});
    }
    for (std::string kw : {"CORDMR", "CORDMC", "CORDMS"}) {
        // The six values on the second line are what sets this family apart from CORD2, whose
        // second line has three.
        out.push_back({card({kw, "100", "0", "0.", "0.", "0.", "0.", "0.", "1."}), card({"", "1.", "0.", "0.", "0.", "1.", "0."})});
        // "CORDMR*" ends in column 7 and "CORDMR *" fills all 8, so the keyword lookup is tried
        // with both spellings of the large form. The braces build two strings that live until the
        // inner loop ends, which makes the reference valid.
        for (const std::string& large : {kw + "*", kw + " *"}) out.push_back({lcard({large, "100", "0", "0."}), p1, p2, wholedeck_star({"1.", "0."})});
    }
    for (std::string kw : {"CORDER", "CORDEC", "CORDES"}) {
        out.push_back({card({kw, "100", "0", "0.", "0.", "0.", "10.", "20.", "30."}), card({"", "XYZ", "DEG"})});
        // The large form ends in a '*' line without values. It belongs to the card and has to be
        // taken by its handler, although there is nothing on it to store.
        for (const std::string& large : {kw + "*", kw + " *"})
            out.push_back({lcard({large, "100", "0", "0."}), p1, wholedeck_star({"XYZ", "DEG"}), wholedeck_star({})});
    }
    out.push_back({card({"CORDN", "101"}), asmline("CS NAME")});
    // The component line may be followed by an assembly line or not: the small CORDN has none and
    // this one has one, so the handler must look at the next line before taking it.
    out.push_back({lcard({"CORDN*", "102"}), asmline("CS NAME"), asmline("ASM A")});
    return out;
}

// The heat-load, material, lens, optical path, case selection, polynomial input,
// combination, actuator and optimiser cards.
std::vector<WholedeckGroup> casegroups()
{
    // A reference is enough here, since each group copies the text into its own strings.
    const std::string& name = kFileLine;
    // Order matters within this part. The MAT and LENS cards stand before the cards that name
    // their ids, and each DFOPT stands before the file card of the kind it selects, so moving a
    // DFFILE card away from its DFOPT changes what is tested. The four lenses differ in how they
    // are selected, and each gets the card that suits it: PROP lens 3 has LENDEF, MESH lens 4
    // LENMESH, NAME lens 5 LENDEF1 and NODE lens 6 LENBND. DFCASE can be listed here because the
    // sentinel of this deck is TABLE.
    return {
        {card({"MAT", "5", "GLASS", "ISO", "ISO", "ISO", "ISO", "ISO"})},
        {lcard({"MAT*", "6", "CRYSTAL", "PRINC", "ORTHO"}), wholedeck_star({"NONE", "NONE", "NONE"})},
        {card({"MAT", "7", "C2", "", "CUBIC2"})},
        {card({"MAT", "8", "T4", "", "TRICL"})},
        {card({"LENS", "3", "L1", "PROP", "12", "12"}), card({"", "0.2"})},
        {lcard({"LENS*", "4", "L2", "MESH", "12"}), wholedeck_star({"12", "10", "20.", "0.1"}), wholedeck_star({"0.3"})},
        {card({"LENS", "5", "L3", "NAME", "12", "12"})},
        {card({"LENS", "6", "L4", "NODE", "12", "12"})},
        {card({"QMAP2D", "1", "12", "", "", "0.5"}), card({"", "ZEMAX", "PNG", "1", "2", "CURV"}), name},
        {lcard({"QMAP2D*", "1", "12"}), lcard({"", "0.5"}), lcard({"", "CODEV"}), lcard({"", "FLAT"}), name},
        {card({"QMAP3D", "1", "3"}), card({"", "ZEMAX"}), name, name},
        {lcard({"QMAP3D*", "1", "3"}), lcard({"", "0.1"}), lcard({"", "ZEMAX"}), lcard({""}), name, name},
        {card({"QMAP3M", "1", "3"}), name},
        {card({"QMAP3DH", "1", "3"}), name, name},
        {lcard({"QMAP3DH*", "1", "3"}), lcard({"", "1."}), name},
        {card({"VOX3D", "1", "3", "", "", "FRED", "CELL"}), card({"", "10", "0.", "1."}), card({"", "10", "0.", "1."}),
         card({"", "10", "0.", "1."}), name},
        {card({"COMPDAT", "1."})},
        {lcard({"COMPDAT*", "1."}), lcard({"", "5."})},
        {card({"APERSCL", "1."})},
        {lcard({"APERSCL*", "1."})},
        {card({"MATN1", "5", "1.5"})},
        {lcard({"MATN1*", "5", "1.5"}), wholedeck_star({"DATA", "CONST", "1"})},
        {card({"MATN2", "6", "1.4", "1.5", "1.6"})},
        {lcard({"MATN2*", "6", "1.4", "1.5", "1.6"}), wholedeck_star({"ABS", "20."})},
        {card({"MATSO1", "5", "1.", "2."})},
        {lcard({"MATSO1*", "5", "1.", "2."})},
        {card({"MATSO2", "7", "1.", "2.", "3."})},
        {lcard({"MATSO2*", "7", "1.", "2.", "3."})},
        {card({"MATSO3", "6", "1.", "2.", "3.", "4.", "5.", "6.", "7."}), card({"", "8.", "9.", "10.", "11.", "12."})},
        {lcard({"MATSO3*", "6", "1.", "2.", "3."}), wholedeck_star({"4.", "5.", "6.", "7."}), wholedeck_star({"8.", "9.", "10.", "11."}), wholedeck_star({"12."})},
        {card({"MATSO4", "8", "1."}), card({"", "1."}), card({"", "1."}), card({"", "1."}), card({"", "1."})},
        {lcard({"MATSO4*", "8", "1."}), wholedeck_star({"1."}), wholedeck_star({"1."}), wholedeck_star({"1."}), wholedeck_star({"1."}), wholedeck_star({"1."}), wholedeck_star({"1."}),
         wholedeck_star({"1."}), wholedeck_star({"1."}), wholedeck_star({"1."})},
        {card({"MATTO1", "5", "1.0-5"})},
        {lcard({"MATTO1*", "5", "1.0-5"}), wholedeck_star({"3", "VRREL"})},
        {card({"MATEO1", "5", "0.1"})},
        {lcard({"MATEO1*", "5", "0.1"})},
        {card({"MATAO1", "5", "0.2"})},
        {lcard({"MATAO1*", "5", "0.2"}), wholedeck_star({"4"})},
        {card({"MATMED", "1.0003"})},
        {lcard({"MATMED*", "1.0003"}), wholedeck_star({"LINLIN", "2"})},
        {lcard({"MATMED *", "1.0003"}), wholedeck_star({"LINLIN", "2"})},
        {card({"MATMED1", "1.0003"}), card({"", "20."})},
        {lcard({"MATMED1*", "1.0003"}), wholedeck_star({"1.0-6"}), wholedeck_star({"20."})},
        {card({"LENDEF", "3", "100", "200"}), asmline("ASM A"), asmline("ASM B")},
        {lcard({"LENDEF*", "3", "300"})},
        {lcard({"LENDEF *", "3", "400"})},
        {card({"LENDEF1", "5"}), asmline("COMPONENT"), asmline("ASM A")},
        {lcard({"LENDEF1*", "5"}), asmline("COMPONENT")},
        {card({"LENBND", "6", "-1.", "1.", "-1.", "1.", "-1.", "1.", "0"})},
        {lcard({"LENBND*", "6", "-1.", "1.", "-1."}), wholedeck_star({"1.", "-1.", "1.", "0"})},
        {card({"LENMESH", "4", "ELLI", "1000", "4", "6", "3", "2."}), card({"", "3."})},
        {lcard({"LENMESH*", "4", "POLARQR", "1000", "4"}), wholedeck_star({"6", "3", "2.", ""}), wholedeck_star({"3.", "3."})},
        {card({"LENXO", "3", "1"})},
        {lcard({"LENXO*", "3", "1"})},
        {card({"OPDOPT", "BOTH"})},
        {card({"OPDPRM1", "3DP", "SURF2", "20"})},
        {card({"OPDPRM2", "ELEM"})},
        {card({"EVECL", "3", "1.", "0."})},
        {lcard({"EVECL*", "3", "1.", "0."})},
        {card({"EVECD", "0.", "1."})},
        {lcard({"EVECD*", "0.", "1."})},
        {card({"DISTYP", "NO", "RANGES"})},
        {lcard({"DISTYP*", "NO", "RANGES"}), wholedeck_star({"FILE", "FILE"})},
        {card({"DFCASE", "1", "2"})},
        {card({"DFCASE1", "1", "2", "", "", "RANGES"}), card({"", "1.", "2.", "3."})},
        {lcard({"DFCASE1*", "1", "2"}), lcard({"", "RANGES"}), wholedeck_star({"1.", "2."})},
        {card({"DFCASEN", "3"}), "%       CASE", card({"", "1.", "", "RANGES"}), card({"", "5."})},
        {lcard({"DFCASEN*", "3"}), wholedeck_star({}), "%       CASE", lcard({"", "1.", "", "RANGES"}), wholedeck_star({}), wholedeck_star({"5."})},
        {card({"DFSTPD1", "RANGES"}), card({"", "1.", "2."})},
        {lcard({"DFSTPD1*", "RANGES"}), wholedeck_star({}), wholedeck_star({"1.", "2."})},
        {card({"DFOPT", "DFFILE"})},
        {"DFFILE% run.pch"},
        {"DFFILE % run.pch"},
        {card({"DFOPT", "DFFILE1"})},
        {"DFFILE1%a.pch", "%       b.pch", "%       c.pch"},
        {card({"DFOPT", "DFFILE2"})},
        {"DFFILE2%a.op2", card({"", "0"}), "%       b.op2", card({"", "100"})},
        {card({"DVCASE", "1", "2", "", "", "0", "CID", "3"})},
        {lcard({"DVCASE*", "1", "2"}), wholedeck_star({"0", "VCID"})},
        {card({"DPPRM", "12", "ZFR"})},
        {lcard({"DPPRM*", "12", "XAY"}), wholedeck_star({"1.", "", "", "5"})},
        {card({"APPRM", "12", "XAY"})},
        {lcard({"APPRM*", "12", "LEG"}), wholedeck_star({"1."})},
        {"DPFILE% d.txt"},
        {"DPFILE % d.txt"},
        {"APFILE% a.txt"},
        {"APFILE % a.txt"},
        {card({"DPINP", "1", "12", "2", "0", "1."})},
        {lcard({"DPINP*", "1", "12", "2", "0"}), wholedeck_star({"1."})},
        {card({"APINP", "1", "12", "2", "0", "1."})},
        {lcard({"APINP*", "1", "12", "2", "0"}), wholedeck_star({"1."})},
        {card({"DPROC", "1", "12", "1."})},
        {lcard({"DPROC*", "1", "12", "1."})},
        {card({"APROC", "1", "12", "1."})},
        {lcard({"APROC*", "1", "12", "1."})},
        {card({"DPCC", "1", "12", "1."})},
        {lcard({"DPCC*", "1", "12", "1."})},
        {card({"APCC", "1", "12", "1."})},
        {lcard({"APCC*", "1", "12", "1."})},
        {card({"DPRB", "1", "12", "1."})},
        {lcard({"DPRB*", "1", "12", "1."}), wholedeck_star({"1."})},
        {card({"APRB", "1", "12", "1."})},
        {lcard({"APRB*", "1", "12", "1."}), wholedeck_star({"1."})},
        {card({"DHINP", "1", "12", "SAG", "CSV"}), card({"", "10", "10"}), name, card({"", "YES"})},
        {lcard({"DHINP*", "1", "12"}), wholedeck_star({}), wholedeck_star({"10", "10"}), wholedeck_star({}), name, wholedeck_star({"NO"})},
        {card({"AHINP", "1", "12"}), card({}), name},
        {lcard({"AHINP*", "1", "12"}), wholedeck_star({}), wholedeck_star({}), wholedeck_star({}), name},
        {card({"DZINP", "1", "12", "", "ZRN", "", "15"}), name, card({"", "YES"})},
        {lcard({"DZINP*", "1", "12"}), wholedeck_star({"", "15"}), name},
        {card({"AZINP", "1", "12"}), name},
        {lcard({"AZINP*", "1", "12"}), wholedeck_star({}), name, wholedeck_star({"NO"})},
        {card({"DLCOMB", "100", "1"})},
        {lcard({"DLCOMB*", "100", "1"})},
        {card({"DLCOMB1", "100", "1", "2."})},
        {lcard({"DLCOMB1*", "100", "1", "2."}), wholedeck_star({"VEC", "TEMP"})},
        {card({"ALCOMB", "100", "1"})},
        {lcard({"ALCOMB*", "100", "1"})},
        {card({"ARBAUG", "12", "YES"})},
        {lcard({"ARBAUG*", "12", "YES"}), wholedeck_star({"YES"})},
        {card({"ACTTYP", "", "RANGES"})},
        {lcard({"ACTTYP*", "", "RANGES"}), wholedeck_star({"FILE"})},
        {card({"ACTPRM", "LIMIT"})},
        {lcard({"ACTPRM*", "LIMIT"})},
        {card({"AFCASE", "1", "2", "-1.", "1."})},
        {lcard({"AFCASE*", "1", "2", "-1.", "1."})},
        {card({"AFCASEN", "5"}), "%       ACT"},
        {lcard({"AFCASEN*", "5"}), "%       ACT"},
        {"AFFILE% act.pch"},
        {"AFFILE % act.pch"},
        {card({"AVCASE", "1", "2"})},
        {lcard({"AVCASE*", "1", "2"}), wholedeck_star({"0", "MCID"})},
        {card({"SENSOR", "12", "101", "102"})},
        {lcard({"SENSOR*", "12", "101"}), wholedeck_star({"102"})},
        {card({"ACEPRM", "BOTH", "GEN", "CSV"})},
        {lcard({"ACEPRM*", "BOTH", "GEN", "CSV"})},
        {"ACEFILE%eqns.txt"},
        {card({"ACEQN", "1", "EQ"}), card({"", "1", "", "1."}), card({"+", "2", "", "1."})},
        {lcard({"ACEQN*", "1", "LT"}), wholedeck_star({"1", "", "1."})},
        {card({"ACEGEN1", "1"}), card({"", "1", "2"})},
        {lcard({"ACEGEN1*", "1"}), wholedeck_star({"1"}), wholedeck_star({"1", "2"})},
        {card({"ADSPRM", "ITMAX", "50"}), card({"", "ZRO", "1.0-7"})},
        {lcard({"ADSPRM*", "ITMAX", "50"}), wholedeck_star({"ZRO", "1.0-7"})},
    };
}

// The dynamics, vector and table, state-space, Monte Carlo, layout search, dispersion,
// output, array, equation, line-of-sight and system wavefront-error cards.
std::vector<WholedeckGroup> dynamicgroups()
{
    // TABLE* is the one table card among the groups, and it has id 1 like the first sentinel. The
    // test takes out exactly one such entry, so a second TABLE card here would upset the sentinel
    // list. Forms are mixed on purpose of coverage: MCCON* is continued by a '*' line and then by
    // a small one, and SSURPOL by a small line marked '*'. The VECTOR ids 1 to 5 follow the card
    // order, so id and table position agree in the checks.
    return {
        {card({"MODFAC", "READ", "2"})},
        {"FACFILE%factors.pch"},
        {card({"HARMTYP", "1", "DATA", "5", "", "LINLIN", "7", "2.", "30."})},
        {lcard({"HARMTYP*", "2", "DATA", "5"}), wholedeck_star({"CONST", "", "1.", "0."})},
        {card({"TRANTYP", "3", "DATA", "5", "", "COS", "9"})},
        {lcard({"TRANTYP*", "4", "DATA", "5"}), wholedeck_star({"COS", "9", "2."})},
        {card({"FREQ", "1.", "100.", "1."})},
        {lcard({"FREQ*", "1.", "100.", "1."})},
        {card({"FREQ4", "5"})},
        {lcard({"FREQ4*", "5"})},
        {card({"TSTEP", "100", "0.001", "1", "50", "0.01"}), card({"", "10", "0.1"})},
        {lcard({"TSTEP*", "100", "0.001", "1", "50"}), wholedeck_star({"0.01", "5"}), wholedeck_star({"20", "0.5"})},
        {card({"PSDTYP", "DATA", "LOGLOG", "7", "", "3."})},
        {lcard({"PSDTYP*", "DATA", "LOGLOG", "7"}), wholedeck_star({"3."})},
        {card({"DMPTYP", "DATA", "CONST", "", "0.02", "0.01"})},
        {lcard({"DMPTYP*", "DATA", "CONST", "", "0.02"}), wholedeck_star({"0.01"})},
        {card({"DMPTYP1", "DATA", "CONST", "", "0.02", "0.01", "NASTDMI", "10.", "10."}), "%       damping.pch"},
        {lcard({"DMPTYP1*", "DATA", "CONST", "", "0.02"}), wholedeck_star({"0.01", "NASTDMI", "10.", "10."}), "%       damping.pch"},
        {"DMPFILE%damping.pch"},
        {card({"VECTOR", "1", "0", "1."}), asmline("LOADED"), asmline("ASM A")},
        {lcard({"VECTOR*", "2", "100", "1.", "0."}), wholedeck_star({"0.", "0.", "0.", "0."})},
        {lcard({"VECTOR *", "3", "0", "1."}), wholedeck_star({"0.", "0."}), asmline("LOADED")},
        {card({"VECTOR1", "4", "100", "1."}), asmline("ASM B")},
        {lcard({"VECTOR1*", "5", "0", "1."}), wholedeck_star({"0."}), asmline("LOADED"), asmline("ASM A"), asmline("ASM B")},
        {lcard({"TABLE*", "1", "0.", "1."})},
        {"VECFILE%vectors.dat"},
        {"OLDFILE%oload.pch"},
        {card({"TABLED4", "2", "0.", "1."}), card({"", "1.", "2."})},
        {lcard({"TABLED4*", "3", "0.", "1.", "0."}), lcard({"", "10."}), wholedeck_star({"1.", "2.", "3.", "4."}), wholedeck_star({"5.", "6.", "7.", "8."})},
        {card({"COSINE", "1", "10.", "0.", "0.", "1."})},
        {lcard({"COSINE*", "2", "10.", "0.", "0."}), wholedeck_star({"1."})},
        {"TABFILE%tables.dat"},
        {card({"SSGEN", "YES"})},
        {card({"SSRESP", "SID", "SID", "NODE", "NO", "YES", "RMS"})},
        {card({"SSFOR", "YES", "NAME"})},
        {card({"SSURPOL", "12", "13"}), card({"*", "14"})},
        {card({"SSURRB", "12"})},
        {card({"SSXNOD", "", "123", "10", "20"}), card({"", "30"}), asmline("ASM A")},
        {card({"SSXFOR", "", "3", "10"}), card({"", "40"})},
        {card({"SSXNOD1", "1", "123"}), asmline("NODESET"), asmline("ASM B")},
        {card({"SSXFOR1", "2", "3"}), asmline("NODESET")},
        {"MFMFILE%modal.op4"},
        {card({"MONTE", "YES", "100", "1", "FEA", "90.", "YES", "NO", "NO"}), card({"", "YES", "50", "YES", "10"})},
        {lcard({"MONTE*", "YES", "100", "1", "FEA"}), wholedeck_star({"90.", "YES", "NO", "NO"}), wholedeck_star({"YES", "50", "YES", "10"})},
        {card({"MCVAR", "1", "V1", "0.", "1.", "UNIF", "0.5", "1", "FEA"}), card({"", "ABS"})},
        {lcard({"MCVAR*", "2", "V2", "0.", "1."}), wholedeck_star({"NORM", "0.5", "2", "VEC"}), wholedeck_star({"DIFF"})},
        {card({"MCCON", "1"}), card({"", "1", "1."}), card({"+", "2", "1."})},
        {lcard({"MCCON*", "2"}), wholedeck_star({"1", "1."}), card({"", "2"})},
        {card({"GENFIX", "FEA", "1", "3"})},
        {lcard({"GENFIX*", "AUG", "1", "2", "1"}), wholedeck_star({"1"})},
        {card({"GENGRP", "1", "FEA", "4", "8", "2"})},
        {lcard({"GENGRP*", "2", "FEA", "9", "12"}), wholedeck_star({"1"})},
        {card({"GENSET", "1", "1", "2"})},
        {lcard({"GENSET*", "2", "1", "2"})},
        {card({"GENAST", "1", "1"})},
        {lcard({"GENAST*", "2", "1"})},
        {card({"GENSED", "1", "1"})},
        {lcard({"GENSED*", "2", "2"})},
        {card({"GENPRM", "30"})},
        {lcard({"GENPRM*", "30"}), wholedeck_star({"4", "60"})},
        {card({"SELLM", "1", "1.", "2.", "3.", "4.", "5.", "0.2"})},
        {lcard({"SELLM*", "2", "1.", "2.", "3."}), wholedeck_star({"4.", "5.", "0.2"})},
        {card({"SELLM1", "3", "1.", "2.", "3.", "4.", "5.", "200."})},
        {lcard({"SELLM1*", "4", "1.", "2.", "3."}), wholedeck_star({"4.", "5.", "200."})},
        {card({"SELLMN", "1", "1.", "0.2", "1.", "0.006", "0.02", "100."})},
        {lcard({"SELLMN*", "2", "1.", "0.2", "1."}), wholedeck_star({"0.006", "0.02", "100."})},
        {card({"DNDTDSP", "1", "1.", "2.", "3.", "4."})},
        {lcard({"DNDTDSP*", "2", "1.", "2.", "3."}), wholedeck_star({"4."})},
        {card({"NDSP", "1", "1.", "2.", "3.", "4.", "5.", "6.", "7."}), card({"", "8."})},
        {lcard({"NDSP*", "2", "1.", "2.", "3."}), wholedeck_star({"4.", "5.", "6.", "7."}), wholedeck_star({"8."})},
        {card({"EVLWVL", "500.", "600."}), card({"", "700."})},
        {lcard({"EVLWVL*", "500.", "600."}), wholedeck_star({"700."})},
        {card({"WAVESHP", "SPHERE", "RECT", "1", "2", "3", "10."})},
        {lcard({"WAVESHP*", "SPHERE", "RECT", "1", "2"}), wholedeck_star({"3", "10."})},
    };
}

// Simple switches are built in a loop and the cards with fields of their own are listed after
// them. The order between the two sets carries no meaning for the sentinels, which are numbered
// after the whole list is joined.
std::vector<WholedeckGroup> outputgroups()
{
    std::vector<WholedeckGroup> out;
    // Twenty keywords of at most 7 characters, which leaves room for the '*' in the 8-column name
    // field; the loop yields 40 groups. OUTJONES fills all 8 columns, so it is listed below in its
    // small form alone.
    for (const char* k : {"OUTNOD", "OUTNODX", "OUTOPT", "OUTDIS", "OUTSPCD", "OUTCORD", "OUTRSD", "OUTCOF1", "OUTCOF2",
                          "OUTCOF3", "OUTCOF4", "OUTCOF5", "OUTSUM1", "OUTSUM2", "OUTCOR1", "OUTCOR2", "OUTSUB", "OUTSYS",
                          "OUTGEOM", "OUTSENS"}) {
        out.push_back({card({k, "YES"})});
        // The conversion is needed because a const char* and a literal cannot be added.
        out.push_back({lcard({std::string(k) + "*", "YES"})});
    }
    // APLTDOF shows how position gives the index. The small form has eight values to a line, so T3
    // is number 9, the blank line stands for 17 to 24 and T25 is number 25. The large form has
    // four to a line, so its lines start at 1, 5, 9 and so on up to A25. The blank line in the
    // middle must not end the card, or T25 would be left over. The EQNEXT* card takes a small
    // continuation line after its '*' line.
    std::vector<WholedeckGroup> more = {
        {card({"OUTJONES", "YES"})},
        {card({"OUTACT", "YES", "100"})},
        {lcard({"OUTACT*", "YES", "100"})},
        {card({"OUTRVIZ", "YES", "9000"})},
        {lcard({"OUTRVIZ*", "YES", "9000"})},
        {card({"OUTDYN", "YES", "SURF", "SYS", "MAG", "ALL"})},
        {lcard({"OUTDYN*", "YES", "SURF", "SYS", "IMAG"})},
        {card({"OUTLOSS", "YES", "LITX"})},
        {lcard({"OUTLOSS*", "YES", "ALL"})},
        {card({"OUTLOSC", "YES"})},
        {lcard({"OUTLOSC*", "YES"})},
        {card({"OUTLOSR", "MODE", "LIRX"})},
        {lcard({"OUTLOSR*", "SURF", "LIRY"})},
        {card({"OUTDATA", "RSD", "100"})},
        {lcard({"OUTDATA*", "OPD", "100"})},
        {card({"OUTVEC", "INPUT", "MOD"})},
        {lcard({"OUTVEC*", "ACT", "RSD"})},
        {card({"OUTSEG", "YES"})},
        {lcard({"OUTSEG*", "YES"})},
        {card({"OUTPLOT", "12", "1", "2", "MAX"})},
        {lcard({"OUTPLOT*", "13", "1", "2", "MID"})},
        {card({"APLTDOF", "UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ", "T1", "T2"}), card({"", "T3"}), card({""}) + "        ",
         card({"", "T25"})},
        {lcard({"APLTDOF*", "UX", "UY", "UZ", "ROTX"}), wholedeck_star({"A5"}), wholedeck_star({"A9"}), wholedeck_star({"A13"}), wholedeck_star({"A17"}), wholedeck_star({"A21"}),
         wholedeck_star({"A25"})},
        {card({"HITOUT", "12", "INPUT", "NORM", "CSV", "NODE", "1", "100", "CENTER"}), card({"", "10", "10", "-1.", "1.", "-1.", "1."}),
         card({"", "CUBIC", "4"})},
        {lcard({"HITOUT*", "12", "RSD", "SAG", "ZGRD"}), wholedeck_star({"", "1", "100", "CORNER"}), wholedeck_star({"10", "10", "-1.", "1."}),
         wholedeck_star({"-1.", "1.", "0.", "PNG"}), wholedeck_star({"NCLOS", "4"})},
        {"GRDFILE%points.grd"},
        {card({"EQNPOL", "YES", "1", "9", "3", "3"})},
        {lcard({"EQNPOL*", "YES", "1", "9", "3"}), wholedeck_star({"3"})},
        {card({"EQNRES", "YES", "1", "9", "100000", "RMS", "3", "3"})},
        {lcard({"EQNRES*", "YES", "1", "9", "100000"}), wholedeck_star({"RMS", "3", "3"})},
        {card({"EQNLOS", "YES", "1", "9", "3", "3", "2"})},
        {lcard({"EQNLOS*", "YES", "1", "9", "3"}), wholedeck_star({"3", "2"})},
        {card({"EQNWFE", "YES", "1", "9", "3", "3"})},
        {lcard({"EQNWFE*", "YES", "1", "9", "3"}), wholedeck_star({"3"})},
        {card({"EQNEXT", "YES", "1", "ACT", "RESRMS", "12"}), card({"", "1", "2", "3", "DRESP1"}), card({"", "4", "5", "6"})},
        {lcard({"EQNEXT*", "YES", "2", "ACT", "LOS"}), wholedeck_star({"12", "TX", "IMG"}), card({"", "1", "2", "3", "DRESP2"})},
        {card({"SYSLOS", "YES", "YES"})},
        {lcard({"SYSLOS*", "YES", "YES"})},
        {card({"LOSRAY", "0", "0.", "0.", "-1.", "0.", "0.", "1."})},
        {lcard({"LOSRAY*", "0", "0.", "0.", "-1."}), wholedeck_star({"0.", "0.", "1."})},
        {card({"LOSDATA", "1.", "", "", "", "FIRST"})},
        {lcard({"LOSDATA*", "1."}), wholedeck_star({"FIRST", "0.001"})},
        {card({"LOSMTF", "DATA", "CONST", "", "1.", "0.5", "0.5", "URAD", "LITV"})},
        {lcard({"LOSMTF*", "DATA", "CONST", "", "1."}), wholedeck_star({"0.5", "0.5", "URAD", "LITV"})},
        {card({"LOSREAD", "NO", "MM", "RAD", "RHS"})},
        {lcard({"LOSREAD*", "NO", "MM", "RAD", "RHS"}), wholedeck_star({"1.", "1."})},
        {card({"LOSCOF", "1", "LITX", "1.", "2.", "3.", "4.", "5.", "6."}), card({"", "7."})},
        {lcard({"LOSCOF*", "1", "LITX", "1.", "2."}), wholedeck_star({"3.", "4.", "5.", "6."}), wholedeck_star({"7."})},
        {card({"SYSWFE", "YES", "OPTMOD", "PNG", "YES"})},
        {lcard({"SYSWFE*", "YES", "FILE", "BOTH", "NO"})},
        {card({"FITWFE", "ZRN", "8", "6"})},
        {card({"SYSFLDN", "1", "2"}), card({"", "3"})},
        {lcard({"SYSFLDN*", "1", "2"}), wholedeck_star({"3"})},
        {card({"SYSWVLN", "1", "2"}), card({"", "3"})},
        {lcard({"SYSWVLN*", "1", "2"}), wholedeck_star({"3"})},
        {card({"WFEDATA", "", "", "", "", "64"})},
        {lcard({"WFEDATA*", "1.0-5"}), lcard({"", "64"})},
        {card({"SYSDATA", "0.1", "3DROC"})},
        {lcard({"SYSDATA*", "0.1", "3DROC"})},
        {"WFEFILE%system.lom"},
    };
    // The strings are copied, since more is a local that ends with this function.
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// The text without the warnings of cards the run's solution type does not read (each a
// block after a blank line: " **Warning: <card> card on deck line <n> has no effect: ...").
std::string wholedeck_withoutunread(const std::string& text)
{
    // Works on the text of the report file, where one run's messages follow each other. Text
    // before the first blank line forms a block of its own and is kept unless it matches.
    std::string out, block;
    std::stringstream in(text);
    // A card the deck's solution type does not read, and a range or component card for a
    // surface whose selection takes no ranges or no components (the deck gives every card
    // form to a few surfaces, so some meet the other form's surface): warned as meant.
    auto meant = [&] {
        // The word " ignored:" is not enough by itself: one of the two phrases about selection or
        // rigid-body weights must be in the same block. A card ignored for another reason
        // therefore stays in the text and fails the test.
        return block.find(" has no effect: SOL ") != std::string::npos ||
               (block.find(" ignored:") != std::string::npos &&
                (block.find(" selects by ") != std::string::npos ||
                 block.find(" takes its rigid-body weights by ") != std::string::npos));
    };
    auto flush = [&] {
        // The test is made on the finished block, because its phrases may stand on different lines
        // of one message.
        if (!meant()) out += block;
        block.clear();
    };
    for (std::string l; std::getline(in, l);) {
        // A blank line closes the message before it. The first one met with nothing gathered
        // flushes an empty block, which adds nothing.
        if (l.find_first_not_of(' ') == std::string::npos) flush();
        block += l + "\n";
    }
    // Without this the message at the very end of the report would go unchecked.
    flush();
    return out;
}

// Joins the parts into one list that both tests use: one looks at the keywords, the other runs the
// cards. A card added to a part is thus covered by both without further changes.
std::vector<WholedeckGroup> wholedeck_everycard()
{
    std::vector<WholedeckGroup> all;
    // The functions have the same type, so the braces form a list of function pointers, called in
    // the order written. That is the order of the deck: surfacegroups must stay before casegroups,
    // whose lenses and inputs refer to surface 12.
    for (auto part : {runcontrolgroups, surfacegroups, cordgroups, casegroups, dynamicgroups, outputgroups}) {
        // The result is held in a variable because begin and end have to come from the same
        // vector; two calls of part() would give iterators into two different ones.
        std::vector<WholedeckGroup> groups = part();
        all.insert(all.end(), groups.begin(), groups.end());
    }
    return all;
}

// The keyword field of a card's first line.
std::string keywordof(const WholedeckGroup& g)
{
    // Cuts at 8 columns and then fills up to 8, so that keywords compare equal whatever follows
    // them: "MODFILE%model.bdf" gives "MODFILE%", and "DFFILE% run.pch" gives "DFFILE% " with a
    // blank at the end. The group must have at least one line, as front() is taken unchecked.
    return padto(std::string_view(g.front()).substr(0, std::min<std::size_t>(g.front().size(), 8)), 8);
}

// Goes through the keyword table and looks for each row in the deck, without running it. A new row
// in the table fails here until a card for it is added to one of the parts above, which keeps the
// run below complete.
TEST(WholeDeckKeywords, EveryKeywordOfTheTableIsUsedAndBelongsToOneCard)
{
    // These two are put in by the run itself and are not in the groups, so their rows would
    // otherwise be reported as unused. TABLE needs padding to 8 columns to match; OUTNAME% already
    // has them.
    std::set<std::string> used{"OUTNAME%", padto("TABLE", 8)};  // the deck's first card and the sentinel
    for (const WholedeckGroup& g : wholedeck_everycard()) used.insert(keywordof(g));

    std::set<std::string> exact;
    for (const CardRow& row : cardrows()) {
        // Padded like the keywords in used, or a short name such as SOL would not be found.
        std::string kw = padto(row.keyword, 8);
        if (row.match == Match::Exact) {
            // insert reports false in second when the keyword was there already, which means two
            // exact rows claim it.
            EXPECT_TRUE(exact.insert(kw).second) << "keyword in two rows: " << kw;
            EXPECT_TRUE(used.count(kw)) << "keyword not in the deck: " << kw;
            // An exact row is settled by now; what follows is for rows that match by prefix.
            continue;
        }
        // A prefix form: some card of the deck uses it, and the keyword reaches this row.
        bool found = false;
        for (const std::string& u : used) {
            // True when u does not start with the row's text. The row's keyword is used unpadded
            // here, as blanks at its end would rule out the longer keywords it is meant to match.
            if (u.compare(0, row.keyword.size(), row.keyword) != 0) continue;
            // This kind of row needs a star somewhere in the name field as well, so the small form
            // of the same card does not count as a use of it.
            if (row.match == Match::PrefixStar && u.find('*') == std::string::npos) continue;
            // Starting with the right text is not sufficient, since another row may take the
            // keyword first. The lookup is asked which handler it gives, and the row counts as
            // used when that is its own.
            if (findcard(u) == row.handler) found = true;
        }
        EXPECT_TRUE(found) << "prefix form not in the deck: " << row.keyword;
    }
}

using WholeDeck = testing::InTempDir;

// The deck is run once, then its report is closed and read, and last the tables are compared. The
// sentinels are TABLE cards, and their ids in order of storage show whether each group ended where
// it should.
TEST_F(WholeDeck, NoLineTakenByTheWrongCardNoneLeftOver)
{
    // The name given on OUTNAME% is the stem of the report read back below, so the two must change
    // together. These two lines also account for the 2 in the dispatched line count.
    std::vector<std::string> deck{"$ whole deck", "OUTNAME%wholedeck"};
    int sentinel = 0;
    for (const WholedeckGroup& g : wholedeck_everycard()) {
        deck.insert(deck.end(), g.begin(), g.end());
        // The number goes up before it is used, so the sentinel after the first group is 1.
        deck.push_back(card({"TABLE", std::to_string(++sentinel)}));
    }
    DeckRun run(deck);
    // Ends the test on a failed run, before a report or table that may be incomplete is looked at.
    ASSERT_EQ(run.status, 0) << run.screen;
    // The deck holds the cards of every solution type: those its type does not read are
    // warned of, and nothing else is (no other warning, no limit message).
    run.ctx.io.close(run.ctx.units.report);  // the report whole, its last lines written
    std::string report = wholedeck_withoutunread(slurp("wholedeck.fit"));
    // Any "**" fails, not just "**Warning", so messages with another heading are caught too.
    EXPECT_EQ(report.find("**"), std::string::npos) << report;
    const RunContext& c = run.ctx;
    // The sentinels, and the one TABLE* card, which has id 1.
    std::vector<int> ids;
    // The table counts from 1 and ids from 0: the entry in slot k goes to ids[k - 1].
    for (int k = 1; k <= c.cardcounts.table; ++k) ids.push_back(c.tabdata.id[static_cast<std::size_t>(k)]);
    // The search starts at the second entry, because the first sentinel has id 1 as well and sits
    // at the front. Stored ids run 1, 2, 3 and so on, with one more 1 where the TABLE* card was
    // read.
    auto tablecard = std::find(ids.begin() + 1, ids.end(), 1);
    // erase must not be given the end iterator, so a missing entry has to stop the test here.
    ASSERT_NE(tablecard, ids.end());
    // Closes the gap: 1, 2, 3, 1, 4 becomes 1, 2, 3, 4, and position and sentinel number agree
    // again.
    ids.erase(tablecard);
    // Guards the loop below, which reads ids up to sentinel - 1.
    ASSERT_EQ(static_cast<int>(ids.size()), sentinel);
    // The number in the message is the position of the group in the joined list, which leads to
    // the card that took or left a line.
    for (int k = 1; k <= sentinel; ++k) EXPECT_EQ(ids[static_cast<std::size_t>(k - 1)], k) << "after card " << k;
    // The TABLE* card is one of the groups and needs no term of its own.
    EXPECT_EQ(c.cardcounts.lines, 2 + 2 * sentinel);  // the title, OUTNAME%, every card and sentinel

    // Values from the last line of some multi-line cards: the lines went to their card.
    EXPECT_EQ(c.surftab.longnamelen[1], 17);
    // Steps are stored one after the other over both cards, three from each. Number 5 is the
    // second of the large card, with its 50 at the end of the first line and its 0.01 at the start
    // of the next, so this checks a step split between lines.
    EXPECT_EQ(c.dyninp.tstep.dt[5], 0.01);
    EXPECT_EQ(c.cardcounts.tstep, 6);
    // The file lines under DMPTYP1 and DMPTYP1* name the same file but belong to those cards;
    // DMPFILE% alone is counted.
    EXPECT_EQ(c.cardcounts.dmpfile, 1);
    // VECTOR1 number 4 has an assembly line and no component line before it.
    EXPECT_NE(c.vectab.asmset[4], 0);
    // Number 5 has a component line and then two assembly lines; both this set and the name below
    // must be filled from them.
    EXPECT_NE(c.vectab.asmset[5], 0);
    EXPECT_EQ(rtrim(c.vectab.name[5]), "LOADED");
    // The card index starts at 1 and the coefficient index at 0, so this is the eighth value of
    // TABLED4*, the last on its fourth line.
    EXPECT_EQ(c.tabled4.a[2][7], 8.0);
    // 10 and 20 from the first line of SSXNOD and 30 from its continuation.
    EXPECT_EQ(c.ssopts.nxnode, 3);
    // The last field of the last line, the same in both forms of MONTE.
    EXPECT_EQ(c.mcprm.cumpsteps, 10);
    // Cards are counted, not the lines with terms below them, of which there are four.
    EXPECT_EQ(c.cardcounts.mccon, 2);
    // The eighth value of NDSP*, alone on its third line.
    EXPECT_EQ(c.ndsp.a[2][7], 8.0);
    // The second card adds to the first, and equal wavelengths are kept: 3 + 3 = 6.
    EXPECT_EQ(c.cardcounts.evlwvl, 6);
    // The large form is read last, so A25 has replaced the T25 of the small one. The blanks belong
    // to the stored text and to the comparison.
    EXPECT_EQ(c.apltdof[25], "A25      ");
    // From the last of the five lines of HITOUT*, the second request.
    EXPECT_EQ(c.hitreq.nclos[2], 4);
    // Two lines with terms under EQNEXT and one under EQNEXT*.
    EXPECT_EQ(c.cardcounts.eqnterm, 3);
    // Both forms list 1, 2 and 3, and the total stays 3, unlike the EVLWVL count above, which
    // grows with each card.
    EXPECT_EQ(c.sysopt.nwvl, 3);
    // On the first line of the small form, but on the second line of the large one.
    EXPECT_EQ(c.sysopt.wfdata, 64);
    // The second lens, LENS*, has this value alone on its third line; the first lens has 0.2.
    EXPECT_EQ(c.lenstab.grinparm[2], 0.3);
    // Twelve is the last of the values on MATSO3, so the lines before it were read in step.
    EXPECT_EQ(c.matprop.socoef[2][5][5], 12.0);
    // The value sits on the second line of ADSPRM, next to the name ZRO.
    EXPECT_EQ(c.optprm.rvalue[9], 1.0e-7);
}

}  // namespace
}  // namespace marvex
