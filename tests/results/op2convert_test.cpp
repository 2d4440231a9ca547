// OP2 result tables converted to punch text: crafted tables for each header form, the
// grid and element selection, split records and both word widths; the real NASTRAN files
// against their reference tables and against the punch file of the same run; truncated
// files stopping cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "common/fortran_format.hpp"
#include "resultstest.hpp"
#include "results/op2convert.hpp"

namespace marvex::testing {

namespace {

// Converts OP2 files to punch text on one output channel and compares that text with what the file
// should give. Crafted files are built word by word with Op2Writer, saved and sent through
// convertfile, which opens the file, converts it, closes it and reads the channel back as lines.
// The writer helpers and the expected-text helpers share one value formula, so a change to either
// needs the same change in the other. Damaged files are converted under stoplines, and the message
// lines are searched. The stored NASTRAN files are reduced to maps by subcase and id before they
// are compared with reference tables or a punch file.
constexpr int kOp2convertOut = 63;

// The text of one conversion and the flag that readop2 sets through its reference argument: 1 for
// the tables headed DISP-BASIC or EIGE-BASIC, 0 for the other headings tried here.
struct Converted {
    std::vector<std::string> lines;
    int pchbasic = 0;
};

Converted convertfile(RunContext& ctx, const std::string& path, int mode, const std::vector<int>& ids)
{
    Op2Stream s;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(op2open(ctx, s, path)) << path;
    Converted c;
    readop2(ctx, mode, s, kOp2convertOut, c.pchbasic, ids);
    op2close(s);
    c.lines = channellines(ctx, kOp2convertOut);
    return c;
}

struct Crafted : ::testing::Test {
    TempDir tmp;
    RunContext ctx;
    // Each call saves to the same file name and so replaces the file of the call before; the
    // writer itself is kept and can be converted again in another mode.
    Converted convert(Op2Writer& w, int mode, const std::vector<int>& ids)
    {
        std::string path = tmp.file("c.op2");
        EXPECT_TRUE(w.save(path));
        return convertfile(ctx, path, mode, ids);
    }
};

// The expected data line: the id in 8 columns, then a comma and 14 columns for each value. Values
// pass through a 32-bit real first because that is what a 4-byte word holds; at seven printed
// digits the 8-byte files give the same text for these numbers.
std::string op2convert_dataline(int grid, std::initializer_list<double> v)
{
    std::string line = fmt_i(grid, 8);
    for (double x : v) line += "," + fmt_e(static_cast<double>(static_cast<float>(x)), 14, 6, 0, 1);
    return line;
}

// A displacement table "OUGV1" with two static subcases over grids 1..5 (value g + c/10 +
// subcase), entries split unevenly over two data records.
void displacements(Op2Writer& w, const std::string& name = "OUGV1", int approach = 1, int device = 1,
                   std::uint64_t word5 = 0, std::uint64_t word6 = 0)
{
    // A zero argument means that the caller gave no word, and the writer's own integer 0 is put in
    // its place.
    if (word5 == 0) word5 = w.I(0);
    if (word6 == 0) word6 = w.I(0);
    w.header(name);
    for (int sc : {1, 2}) {
        // The 8 is the count of words per entry: the id word, one more word and the six values.
        // Word 5 and word 6 carry the mode number, load factor or eigenvalue in the tests that
        // need them.
        w.logical(w.ident(approach, device, 0, sc, word5, word6, 8, "TITLE " + std::to_string(sc), "SUBTITLE", "LABEL"));
        Words d;
        for (int g = 1; g <= 5; ++g) {
            double v[6];
            // Grid 2 in subcase 1 has 3.0, 3.1, 3.2 and so on to 3.5, so a wrong grid, component
            // or subcase shows up in the number itself.
            for (int c = 0; c < 6; ++c) v[c] = g + c / 10.0 + sc;
            w.resultentry(d, g, device, v);
        }
        // The table has 5 entries of 8 words, 40 in all. A cut after 13 words falls inside grid 2,
        // whose entry is words 9 to 16, so the reader has to join the pieces before it takes
        // entries.
        w.logical(d, {13});
    }
    w.endblock();
}

// Grids must be given in table order, since the conversion writes entries as they come in the file
// and not as the id list has them. An empty list leaves the six header lines of each subcase.
std::vector<std::string> expectedstatic(const std::vector<int>& grids, const char* kind = "$DISPLACEMENTS  ")
{
    std::vector<std::string> e;
    for (int sc : {1, 2}) {
        e.push_back("$TITLE   =" + padto("TITLE " + std::to_string(sc), 60));
        e.push_back("$SUBTITLE=" + padto("SUBTITLE", 60));
        e.push_back("$LABEL   =" + padto("LABEL", 60));
        e.push_back(kind);
        e.push_back("$REAL OUTPUT    ");
        e.push_back("$SUBCASE ID =    " + fmt_i(sc, 8));
        for (int g : grids) {
            // The same formula as in displacements(): grid plus subcase, then a tenth more for
            // each component.
            double b = g + sc;
            e.push_back(op2convert_dataline(g, {b, b + 0.1, b + 0.2, b + 0.3, b + 0.4, b + 0.5}));
        }
    }
    return e;
}

TEST_F(Crafted, DisplacementTableWithAndWithoutLabelInBothWordWidths)
{
    for (int width : {4, 8}) {
        for (bool label : {false, true}) {
            Op2Writer w(width);
            if (label) w.label();
            // A block that has nothing to do with results stands in front, so the reader must pass
            // over it by its structure to reach the displacements.
            w.header("GEOM1");
            w.logical({w.I(1), w.I(2)});
            w.endblock();
            displacements(w);
            w.endfile();
            // The ids are out of order on purpose: the text must still list 2, 4, 5, and grids 1
            // and 3 must be absent.
            Converted c = convert(w, kOp2Disp, {4, 2, 5});
            EXPECT_EQ(c.lines, expectedstatic({2, 4, 5})) << "width " << width << " label " << label;
            EXPECT_EQ(c.pchbasic, 0);
        }
    }
}

TEST_F(Crafted, GridIdsRightForEveryDeviceCode)
{
    // An OP2 id word is ten times the id plus the device code, so grid 3 comes as 30 with code 0
    // and as 39 with code 9. The text must be the same for each code.
    for (int device : {0, 1, 2, 4, 9}) {
        Op2Writer w;
        displacements(w, "OUGV1", 1, device);
        Converted c = convert(w, kOp2Disp, {1, 3});
        EXPECT_EQ(c.lines, expectedstatic({1, 3})) << "device code " << device;
    }
}

TEST_F(Crafted, HeaderFormsByBlockNameApproachAndMode)
{
    struct Case {
        const char* block;
        int approach;
        int mode;
        std::vector<std::string> header;  // the lines after the titles, before the data
        int basic;
    };
    Op2Writer f;  // for word values
    // Word 6 prints as the eigenvalue and word 5 as the mode number. This line has no scale factor
    // in its format, unlike the load factor line below, so the two reals look different in the
    // text.
    const std::string eig = "$EIGENVALUE = " + fmt_e(static_cast<double>(1234.5f), 14, 7) + "  MODE =" + fmt_i(3, 6);
    const std::string lf = "$LOAD FACTOR =  " + fmt_e(static_cast<double>(0.75f), 14, 7, 0, 1);
    // An empty string marks the place of the subcase line, which the loop fills in. The block name
    // settles the basic heading and its flag, while approach codes 2 and 3 give eigenvector
    // headings and 10 adds a load factor line.
    std::vector<Case> cases{
        {"BOUGV1", 1, kOp2Disp, {"$DISP-BASIC     ", "$REAL OUTPUT    ", ""}, 1},
        {"OUGV1PAT", 1, kOp2Act, {"$DISP-BASIC     ", "$REAL OUTPUT    ", ""}, 1},
        {"BOPHIG", 2, kOp2Disp, {"$EIGE-BASIC     ", "$REAL OUTPUT    ", "", eig}, 1},
        {"OUGV1", 2, kOp2Disp, {"$EIGENVECTOR    ", "$REAL OUTPUT    ", "", eig}, 0},
        {"OUG1", 3, kOp2Disp, {"$EIGENVECTOR    ", "$REAL OUTPUT    ", "", eig}, 0},
        {"OUGV1", 10, kOp2Disp, {"$DISPLACEMENTS  ", "$REAL OUTPUT    ", "", lf}, 0},
        {"TOUGV1", 1, kOp2Temp, {"$TEMPERATURE    ", "$REAL OUTPUT    ", ""}, 0},
    };
    for (const Case& c : cases) {
        Op2Writer w;
        // Word 5 is a real load factor for approach 10 and an integer mode number otherwise. The
        // static tables carry the 3 and the 1234.5 as well, and their headers must not print them.
        std::uint64_t w5 = c.approach == 10 ? w.R(0.75) : w.I(3);
        displacements(w, c.block, c.approach, 1, w5, w.R(1234.5));
        Converted got = convert(w, c.mode, {2});
        ASSERT_GE(got.lines.size(), 3 + c.header.size()) << c.block;
        for (std::size_t i = 0; i < c.header.size(); ++i) {
            std::string want = c.header[i];
            if (want.empty()) want = "$SUBCASE ID =    " + fmt_i(1, 8);
            EXPECT_EQ(got.lines[3 + i], want) << c.block << " approach " << c.approach;
        }
        EXPECT_EQ(got.lines[3 + c.header.size()].substr(0, 8), fmt_i(2, 8)) << c.block;
        EXPECT_EQ(got.pchbasic, c.basic) << c.block;
    }
}

TEST_F(Crafted, EmptyIdListWritesHeadersOnly)
{
    Op2Writer w;
    displacements(w);
    Converted c = convert(w, kOp2Disp, {});
    // An empty list selects no grid; it does not mean all grids.
    EXPECT_EQ(c.lines, expectedstatic({}));
}

// A stress block with a CQUAD4 table (type 33) and a CTETRA table, and a strain block.
void elementblocks(Op2Writer& w)
{
    w.header("OES1X1");
    w.logical(w.ident(1, 5, 33, 1, w.I(0), w.I(0), 17, "PLATES"));
    // Two plate entries of 17 words with zero values. Their id words 15 and 25 are elements 1 and
    // 2 with device code 5.
    Words q(17 * 2, w.I(0));
    q[0] = w.I(15);
    q[17] = w.I(25);
    w.logical(q);
    w.logical(w.ident(1, 5, 39, 7, w.I(0), w.I(0), 109, "SOLIDS", "SUB", "LAB"));
    Words d;
    // A CTETRA entry has 109 words: 4 in front, then 21 for each of five points, of which the
    // first has grid id 0. The last argument is the base from which the values of the entry count
    // up.
    w.solidentry(d, 11, 5, 3, {0, 101, 102, 103, 104}, 100.0);
    w.solidentry(d, 12, 5, 0, {0, 105, 106, 107, 108}, 200.0);
    // The cut after 150 words falls 41 words into the second element, so element 12 is whole only
    // when both pieces are joined.
    w.logical(d, {150});
    w.endblock();
    w.header("OSTR1X");
    w.logical(w.ident(1, 5, 39, 7, w.I(0), w.I(0), 109, "STRAINS"));
    Words e;
    w.solidentry(e, 12, 5, 0, {0, 105, 106, 107, 108}, 0.5);
    w.logical(e);
    w.endblock();
}

TEST_F(Crafted, SolidStressesOfListedElementsOnly)
{
    Op2Writer w;
    displacements(w);
    elementblocks(w);
    // Id 15 is no element of these tables but equals the raw id word of the first plate. The plate
    // table must leave no trace, not even its titles, and element 11 must be missing from the
    // solids.
    Converted c = convert(w, kOp2Stress, {12, 15});
    std::vector<std::string> e{"$TITLE   =" + padto("SOLIDS", 60), "$SUBTITLE=" + padto("SUB", 60),
                               "$LABEL   =" + padto("LAB", 60),    "$ELEMENT STRESSES",
                               "$REAL OUTPUT    ",                  "$SUBCASE ID =    " + fmt_i(7, 8),
                               "$ELEMENT TYPE =  " + fmt_i(39, 10),
                               "EID=" + fmt_i(12, 8) + "  CID=" + fmt_i(0, 8) + "  ETYP=" + fmt_i(39, 8)};
    const int grids[5] = {0, 105, 106, 107, 108};
    for (int b = 0; b < 5; ++b) {
        std::string line = "GID=" + fmt_i(grids[b], 8);
        // Each point adds 10 and each component adds 1: the third value at grid 105 is 200 + 10 +
        // 2 = 212.
        for (int v = 0; v < 6; ++v) line += fmt_e(200.0 + 10.0 * b + v, 14, 6, 0, 1);
        e.push_back(line);
    }
    EXPECT_EQ(c.lines, e);
}

TEST_F(Crafted, StrainsComeFromTheStrainBlockOnly)
{
    Op2Writer w;
    elementblocks(w);
    Converted c = convert(w, kOp2Strain, {12});
    // Eight header lines and the five points of element 12. Stresses and strains share element
    // type 39 here, so the block name has to tell them apart.
    ASSERT_EQ(c.lines.size(), 8u + 5u);
    EXPECT_EQ(c.lines[0], "$TITLE   =" + padto("STRAINS", 60));
    EXPECT_EQ(c.lines[3], "$ELEMENT STRAINS");
    // Displacement mode passes the element blocks over.
    Converted d = convert(w, kOp2Disp, {12, 105});
    // Not even titles are written for a table that the mode does not want, although element 12 and
    // grid 105 are in the id list.
    EXPECT_TRUE(d.lines.empty());
}

TEST_F(Crafted, TooFewWordsPerEntryStops)
{
    Op2Writer w;
    w.header("OUGV1");
    // The last argument sets 0 words per entry. A record cannot be divided into entries of no
    // length, so the count has to be refused before the data is stepped through.
    w.logical(w.ident(1, 1, 0, 1, w.I(0), w.I(0), 0));
    w.logical({w.I(11), w.I(1)});
    w.endblock();
    std::string path = tmp.file("z.op2");
    ASSERT_TRUE(w.save(path));
    auto lines = stoplines(ctx, [&] { convertfile(ctx, path, kOp2Disp, {1}); });
    EXPECT_TRUE(anyline(lines, "0 words per entry"));
    EXPECT_TRUE(anyline(lines, path));
}

// A valid file of a geometry block and the displacement table.
std::string geomanddisp(int width)
{
    // GEOM1 is data block 1 and the displacement table is data block 2; the doubled-key test picks
    // its block by these numbers. The raw bytes are returned so that a caller can alter them
    // before saving.
    Op2Writer w(width);
    w.label();
    w.header("GEOM1");
    w.logical({w.I(1), w.I(2)});
    w.endblock();
    displacements(w);
    w.endfile();
    return w.bytes;
}

// Word 10 of an identification record set in a valid file to a count the data record of
// the table cannot hold in whole entries: the 40 words of the displacements (5 grids), the
// 218 of the CTETRA stresses (2 elements of 109). Nothing is sized from the count, not
// even at 2^31 - 1 words or 2^40 in a file of 8-byte words, and the stop names the file,
// the table and the record.
TEST_F(Crafted, WordsPerEntryThatTheDataRecordDoesNotHoldStop)
{
    struct Case {
        int width;
        std::uint64_t nwpe;
        bool stresses;
    };
    // The smaller counts fail on the remainder alone: 40 words leave 4 over with 9 and 8 over with
    // 16, and 218 leave 108 over with 110. The large ones exceed the record outright.
    std::vector<Case> cases{{4, 0x7FFFFFFF, false}, {4, 8000, false},        {4, 9, false},
                            {8, 0x7FFFFFFF, false}, {8, std::uint64_t{1} << 40, false}, {8, 16, false},
                            {4, 110, true},         {8, 0x7FFFFFFF, true}};
    for (const Case& c : cases) {
        Op2Writer w(c.width);
        if (c.stresses) {
            elementblocks(w);
        } else {
            w.bytes = geomanddisp(c.width);
        }
        // The stress block's second table holds the solid elements.
        setidentword(w.bytes, c.width, 10, c.nwpe, c.stresses ? 2 : 1);
        std::string path = tmp.file("nwpe.op2");
        ASSERT_TRUE(w.save(path));
        RunContext run;
        // The ids cover both kinds of table, so the selection is not empty in either and cannot be
        // why nothing is converted.
        auto lines = stoplines(run, [&] { convertfile(run, path, c.stresses ? kOp2Stress : kOp2Disp, {1, 2, 3, 11, 12}); });
        // The stress block holds two tables, each an identification record and a data record, so
        // the solid data is logical record 4. In the displacement block the first data record is
        // number 2.
        const std::string what = (c.stresses ? "data block OES1X1, logical record 4: " : "data block OUGV1, logical record 2: ") +
                                 std::string("the identification record gives ") + std::to_string(c.nwpe) +
                                 " words per entry; the " + (c.stresses ? "218" : "40") +
                                 " words of the data record are not a whole number of entries";
        EXPECT_TRUE(anyline(lines, " **Error: OP2 file cannot be read: " + path)) << c.nwpe;
        EXPECT_TRUE(anyline(lines, what)) << what;
    }
}

// A valid file whose end-of-block key is doubled: the copy is a key 0 where a data block
// should begin, the end of the data, and the displacement table after it must not be cut
// off in silence. A doubled key at the end of the last block leaves nothing but keys 0
// behind the end, and the file reads as the valid one.
TEST_F(Crafted, DoubledEndKeyWithTablesAfterItStopsNamingTheOffsets)
{
    for (int width : {4, 8}) {
        const std::string valid = geomanddisp(width);
        // A key is a Fortran record of one word: a 4-byte length, the word and the length again.
        // That makes 12 bytes with 4-byte words and 16 with 8-byte words, and the rest of the file
        // is counted from behind the copy.
        const std::size_t key = 8 + static_cast<std::size_t>(width);
        std::string bytes = valid;
        const std::size_t copy = doubleendkey(bytes, width, 1);
        ASSERT_NE(copy, std::string::npos);
        std::string path = tmp.file("doubled.op2");
        std::ofstream(path, std::ios::binary) << bytes;
        RunContext run;
        auto lines = stoplines(run, [&] { convertfile(run, path, kOp2Disp, {2, 4, 5}); });
        EXPECT_TRUE(anyline(lines, " **Error: OP2 file cannot be read: " + path)) << width;
        EXPECT_TRUE(anyline(lines, ": the key 0 at byte offset " + std::to_string(copy) +
                                       " ends the data, but the file goes on for " +
                                       std::to_string(bytes.size() - copy - key) + " bytes from byte offset " +
                                       std::to_string(copy + key)))
            << width;

        // Bytes after the end key that are not a further key 0.
        path = tmp.file("tail.op2");
        // Five zero bytes are shorter than a key record, so they cannot pass as one more key 0,
        // and the stop counts them from the old end of the file.
        std::ofstream(path, std::ios::binary) << valid << std::string(5, '\0');
        RunContext tail;
        lines = stoplines(tail, [&] { convertfile(tail, path, kOp2Disp, {2}); });
        EXPECT_TRUE(anyline(lines, "but the file goes on for 5 bytes from byte offset " + std::to_string(valid.size())))
            << width;

        bytes = valid;
        ASSERT_NE(doubleendkey(bytes, width, 2), std::string::npos);
        path = tmp.file("lastdoubled.op2");
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(convertfile(ctx, path, kOp2Disp, {2, 4, 5}).lines, expectedstatic({2, 4, 5})) << width;
    }
}

TEST_F(Crafted, ValueThatIsNotANumberStops)
{
    Op2Writer w;
    w.header("OUGV1");
    w.logical(w.ident(1, 1, 0, 1, w.I(0), w.I(0), 8));
    Words d;
    double v[6] = {1, 2, std::nan(""), 4, 5, 6};
    // Grid 3 is the only entry and is selected, and its third component is the NaN. The stop has
    // to name the grid, since a printed NaN would be no usable number in the punch text.
    w.resultentry(d, 3, 1, v);
    w.logical(d);
    w.endblock();
    std::string path = tmp.file("nan.op2");
    ASSERT_TRUE(w.save(path));
    auto lines = stoplines(ctx, [&] { convertfile(ctx, path, kOp2Disp, {3}); });
    EXPECT_TRUE(anyline(lines, "grid 3 holds a value that is not a finite number"));
}

// ---- the real NASTRAN files ----

struct Block {
    long subcase = 0;
    std::vector<std::string> lines;
};

// Data lines by subcase from converted displacement text.
std::map<std::pair<long, long>, std::vector<std::string>> displines(const std::vector<std::string>& lines)
{
    // The subcase line applies to the data lines after it, so sc carries over from line to line
    // and becomes half of the key.
    std::map<std::pair<long, long>, std::vector<std::string>> out;
    long sc = 0;
    for (const std::string& l : lines) {
        if (l.rfind("$SUBCASE ID =", 0) == 0) sc = std::stol(l.substr(17));
        if (l.empty() || l[0] == '$') continue;
        std::vector<std::string> cells;
        std::stringstream ss(l);
        // Blanks are stripped on both sides so that cells compare as plain text, whatever column
        // width they were printed in.
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(std::string(rtrim(c.substr(c.find_first_not_of(' ')))));
        long grid = std::stol(cells[0]);
        // With the grid id removed the vector holds just the values, the same shape that the punch
        // file comparison builds.
        cells.erase(cells.begin());
        // emplace does not replace an existing key, so a grid written twice in one subcase is
        // reported here and not hidden by the map.
        EXPECT_TRUE(out.emplace(std::make_pair(sc, grid), cells).second) << "grid " << grid << " twice in " << sc;
    }
    return out;
}

// Puts a reference number into the form of the converted text, so "0.5" becomes "5.000000E-01".
// With single set, it is first rounded to the 32-bit real that a 4-byte word holds, or the last
// printed digit could differ.
std::string printed(const std::string& cell, bool single)
{
    double v = std::stod(cell);
    if (single) v = static_cast<double>(static_cast<float>(v));
    std::string s = fmt_e(v, 14, 6, 0, 1);
    return std::string(s.substr(s.find_first_not_of(' ')));
}

// One OP2 file with its reference table. The flag single is true for files of 4-byte words, whose
// text must match exactly; otherwise the comparison goes through near32.
struct RealDisp {
    const char* op2;
    const char* csv;
    bool single;
};

// The reference table of the 8-byte file holds its 64-bit values rounded to 32-bit reals
// (nine digits), so the 1PE14.6 print of the exact value may differ from the print of the
// table's value in the last digit; it must lie within half a unit of that digit plus the
// 32-bit rounding of the table's value.
bool near32(const std::string& got, const std::string& ref)
{
    double g = std::stod(got), r = std::stod(ref);
    // A zero reference needs an exact zero, because the logarithm below has no finite value for
    // it.
    if (r == 0.0) return g == 0.0;
    // The weight of the last printed digit. For 2.5E-03 the exponent is -3, so the unit is 1E-09
    // and half of it is allowed for the print, plus a relative 2^-24 for the table's rounding.
    double unit = std::pow(10.0, std::floor(std::log10(std::fabs(r))) - 6);
    return std::fabs(g - r) <= 0.5 * unit + std::fabs(r) * std::ldexp(1.0, -24) + 1e-300;
}

TEST(Op2Real, DisplacementsEqualTheReferenceTables)
{
    MARVEX_NEED_FIXTURES();
    const std::string dir = nastrandir();
    for (RealDisp r : {RealDisp{"plate/plate.op2", "plate_disp.csv", true},
                       RealDisp{"solid_bending/solid_bending.op2", "solid_bending_disp.csv", true},
                       RealDisp{"solid_shell_bar/static_solid_shell_bar.op2", "static_solid_shell_bar_disp.csv", true},
                       RealDisp{"cbush/cbush.op2", "cbush_disp.csv", true},
                       RealDisp{"msc64/d173.op2", "d173_disp.csv", false}}) {
        auto rows = csvrows(dir + "/reference/" + r.csv);
        // A grid has a row in each subcase, so the set reduces the column to distinct ids for the
        // selection.
        std::set<int> grids;
        for (auto& row : rows) grids.insert(std::stoi(row[1]));
        RunContext ctx;
        Converted c = convertfile(ctx, dir + "/" + r.op2, kOp2Disp, std::vector<int>(grids.begin(), grids.end()));
        auto got = displines(c.lines);
        // Equal counts together with the lookup of each row catch both sides: a grid that is
        // missing and one that should not have been converted.
        EXPECT_EQ(got.size(), rows.size()) << r.op2;
        for (auto& row : rows) {
            auto it = got.find({std::stol(row[0]), std::stol(row[1])});
            ASSERT_NE(it, got.end()) << r.op2 << " subcase " << row[0] << " grid " << row[1];
            for (int k = 0; k < 6; ++k) {
                // Columns 0 and 1 are subcase and grid; the six components follow from column 2.
                const std::string& cell = row[static_cast<std::size_t>(2 + k)];
                const std::string& value = it->second[static_cast<std::size_t>(k)];
                if (r.single) {
                    EXPECT_EQ(value, printed(cell, true))
                        << r.op2 << " subcase " << row[0] << " grid " << row[1] << " component " << k + 1;
                } else {
                    EXPECT_TRUE(near32(value, cell))
                        << r.op2 << " subcase " << row[0] << " grid " << row[1] << " component " << k + 1 << ": "
                        << value << " against " << cell;
                }
            }
        }
    }
}

TEST(Op2Real, SolidStressesEqualTheReferenceTables)
{
    MARVEX_NEED_FIXTURES();
    const std::string dir = nastrandir();
    for (auto [op2, csv] : {std::pair{"solid_bending/solid_bending.op2", "solid_bending_solid_stress.csv"},
                            std::pair{"solid_shell_bar/static_solid_shell_bar.op2",
                                      "static_solid_shell_bar_solid_stress.csv"}}) {
        auto rows = csvrows(dir + "/reference/" + csv);
        std::set<int> elems;
        for (auto& row : rows) elems.insert(std::stoi(row[2]));
        RunContext ctx;
        Converted c = convertfile(ctx, dir + "/" + op2, kOp2Stress, std::vector<int>(elems.begin(), elems.end()));
        // (subcase, element, grid) -> the six printed values
        std::map<std::tuple<long, long, long>, std::vector<std::string>> got;
        // The text is nested: a subcase line, then element lines, then the grid lines of each
        // element. Both ids are kept from the last line that gave them.
        long sc = 0, eid = 0;
        for (const std::string& l : c.lines) {
            if (l.rfind("$SUBCASE ID =", 0) == 0) sc = std::stol(l.substr(17));
            if (l.rfind("EID=", 0) == 0) eid = std::stol(l.substr(4, 8));
            if (l.rfind("GID=", 0) != 0) continue;
            std::vector<std::string> v;
            for (int k = 0; k < 6; ++k) {
                // A grid line has 4 characters of label and 8 of id, then fields of 14 without
                // separators, so the third value starts at offset 12 + 28 = 40.
                std::string f = l.substr(12 + 14 * static_cast<std::size_t>(k), 14);
                v.push_back(f.substr(f.find_first_not_of(' ')));
            }
            EXPECT_TRUE(got.emplace(std::make_tuple(sc, eid, std::stol(l.substr(4, 8))), v).second);
        }
        EXPECT_EQ(got.size(), rows.size()) << op2;
        for (auto& row : rows) {
            auto it = got.find({std::stol(row[0]), std::stol(row[2]), std::stol(row[3])});
            ASSERT_NE(it, got.end()) << op2 << " element " << row[2] << " grid " << row[3];
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(it->second[static_cast<std::size_t>(k)], printed(row[static_cast<std::size_t>(4 + k)], true))
                    << op2 << " element " << row[2] << " grid " << row[3] << " value " << k + 1;
        }
    }
}

TEST(Op2Real, CbushGivesTheCasesOfItsPunchFile)
{
    MARVEX_NEED_FIXTURES();
    const std::string dir = nastrandir();
    // The displacement blocks of the punch file: subcase, grid and six values as printed.
    std::ifstream pch(dir + "/cbush/cbush.pch");
    std::map<std::pair<long, long>, std::vector<std::string>> want;
    // A $DISPLACEMENTS line turns collection on and the next $TITLE turns it off, so the other
    // result blocks of the punch file are not taken in.
    bool disp = false;
    long sc = 0;
    std::vector<std::string> pending;
    long grid = 0;
    for (std::string l; std::getline(pch, l);) {
        if (l[0] == '$') {
            if (l.rfind("$DISPLACEMENTS", 0) == 0) disp = true;
            else if (l.rfind("$TITLE", 0) == 0) disp = false;
            if (l.rfind("$SUBCASE ID =", 0) == 0) sc = std::stol(l.substr(13, 60));
            continue;
        }
        if (!disp) continue;
        // Columns 73 to 80 of a punch line are its sequence number, which would otherwise be read
        // as another value.
        std::stringstream ss(l.substr(0, 72));
        std::vector<std::string> tok;
        for (std::string t; ss >> t;) tok.push_back(t);
        if (tok[0] == "-CONT-") {
            // The first line of a grid has its id, a type letter and three values, and the -CONT-
            // line has the rest. The entry is stored here, once both halves are together.
            pending.insert(pending.end(), tok.begin() + 1, tok.end());
            want[{sc, grid}] = pending;
        } else {
            grid = std::stol(tok[0]);
            pending.assign(tok.begin() + 2, tok.end());
        }
    }
    ASSERT_FALSE(want.empty());
    RunContext ctx;
    std::vector<int> ids;
    // A grid that occurs in more than one subcase is listed more than once, and the conversion
    // must still write it once in each.
    for (auto& [k, v] : want) ids.push_back(static_cast<int>(k.second));
    Converted c = convertfile(ctx, dir + "/cbush/cbush.op2", kOp2Disp, ids);
    // The maps are compared whole and as text, so keys and printed digits must both agree with the
    // punch file.
    EXPECT_EQ(displines(c.lines), want);
}

// Truncations of real OP2 files (4- and 8-byte words) at 20 points through each file: each
// stops with status 1 and a message naming the file, never a crash or a hang.
TEST(Op2Real, TruncatedFilesStopCleanly)
{
    MARVEX_NEED_FIXTURES();
    TempDir tmp;
    const std::string path = tmp.file("cut.op2");
    for (const char* file : {"solid_bending/solid_bending.op2", "msc64/d173.op2"}) {
        std::ifstream in(nastrandir() + "/" + file, std::ios::binary);
        // The extra parentheses keep the declaration from being parsed as a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1000u);
        for (int k = 1; k <= 20; ++k) {
            // The small shift varies the alignment of the cuts. It stays below 7 while the part
            // left over is at least a twenty-first of more than 1000 bytes, so each cut is short
            // of the full file.
            std::size_t at = bytes.size() * static_cast<std::size_t>(k) / 21 + static_cast<std::size_t>(k % 7);
            {
                // The inner scope closes the stream, so the cut file is complete on disk before it
                // is read, and trunc removes what a longer cut left behind.
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(at));
            }
            for (int mode : {kOp2Disp, kOp2Stress}) {
                RunContext ctx;
                auto lines = stoplines(ctx, [&] { convertfile(ctx, path, mode, {1, 2, 3}); });
                EXPECT_TRUE(anyline(lines, "OP2 file cannot be read: " + path))
                    << file << " cut at " << at << " mode " << mode;
            }
        }
    }
}

}  // namespace

}  // namespace marvex::testing
