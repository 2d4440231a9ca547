// The nodal result files of every post-processor on a hand-filled run: names, headers,
// grid selection and every value against its source.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "nodal/feanodout.hpp"
#include "nodal/nodalkinds.hpp"
#include "nodalfixture.hpp"
#include "rigidbody/diffopd.hpp"

namespace marvex {
namespace {

using testing::NodalFix;
using testing::numbersof;

// A layer that records nothing: for runs whose post-processor writes files.
NodalFeaLayer nolayer()
{
    // All three members are filled, so a call through one returns 0 or does nothing. The order
    // follows the member order of the struct: results, coordinate system, status.
    return {[](const NodResultsCall&) { return 0; }, [](const CordSysCall&) { return 0; }, [](int) {}};
}

// The thirteen values of entry e in case c of a first pass.
std::array<double, 13> firstpass(NodalFix& f, std::int64_t e, std::int64_t c)
{
    // Expected values come from the fixture's held table, not from the files, so a test compares
    // two independent paths. Entries, cases and held columns count from 1; the returned array
    // counts from 0.
    const SolType sol = f.ctx.runcontrol.soltype;
    std::array<double, 13> v{};
    // Output column k is held column 6 + k over 0.5: k = 1 puts held column 7 in v[0], and k = 12
    // puts held column 18 in v[11].
    for (int k = 1; k <= 12; ++k) v[static_cast<std::size_t>(k - 1)] = f.held(6 + k, e, c) / 0.5;
    // The first two columns of a Dndt run are temperatures and are passed on undivided, so the
    // quotients stored by the loop are overwritten here.
    if (sol == SolType::Dndt) v[0] = f.held(7, e, c), v[1] = f.held(8, e, c);
    const auto& w = f.ds.grids.gridwt[static_cast<std::size_t>(e - 1)];
    // For path solutions v[11] keeps the quotient of held column 18, the path length, and the
    // weight goes last. For the others the weight replaces that quotient and the third grid value,
    // the error, goes last.
    if (opticalpathsol(sol)) {
        v[12] = w[0];
    } else {
        v[11] = w[0];
        v[12] = w[2];
    }
    return v;
}

// The tolerance is relative above magnitude 1 and absolute below it. With rel = 1e-5, a wanted 200
// allows 2e-3, while a wanted 0.25 or 0 allows 1e-5, so small or zero values do not demand an
// exact match.
void expectnear(double got, double want, double rel = 1e-5)
{
    EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want)));
}

// The first number of a row is the grid id; v holds the rest, so v[0] is result column 1.
struct GridRow {
    int id = 0;
    std::vector<double> v;
};

// Data rows of a file: header lines skipped, `per` lines joined into one row.
std::vector<GridRow> gridrows(const std::vector<std::string>& lines, std::size_t header, std::size_t per)
{
    std::vector<GridRow> rows;
    // A group of fewer than `per` lines at the end is dropped, and a file no longer than its
    // header gives no rows. With header 4, per 3 and 13 lines, rows start at indices 4, 7 and 10.
    for (std::size_t i = header; i + per <= lines.size(); i += per) {
        std::vector<double> n;
        // A PATRAN grid spreads its id and 13 values over three lines; appending the numbers in
        // line order restores one flat list.
        for (std::size_t k = 0; k < per; ++k) {
            const auto more = numbersof(lines[i + k]);
            n.insert(n.end(), more.begin(), more.end());
        }
        GridRow r;
        // at(0) throws when the group holds no number, which fails the test here and also keeps
        // begin() + 1 below within the vector.
        r.id = static_cast<int>(n.at(0));
        r.v.assign(n.begin() + 1, n.end());
        rows.push_back(r);
    }
    return rows;
}

// Each row runs the whole writer for one post-processor, then checks the case 7 file in three
// steps: header text, grid ids, and each carried value against firstpass. Case 7 is used because
// its number also appears in the loadcase header line.
TEST(NodalFiles, EachTableFormatCarriesTheSelectedGridsAndTheirValues)
{
    struct Row {
        const char* what;
        FeaPost post;
        SolType sol;
        const char* file;
        std::vector<std::string> header;
        std::size_t per;     // lines per grid
        // firstcol counts from 1. COSMOS carries ten columns from column 3, that is 3 to 12, so
        // its file lacks the two FEA columns and the error; the other formats here carry all 13.
        int firstcol, ncol;  // columns carried
    };
    const std::string fitlegend = "! 0=id,1-6=Input Surf, 7-11=Corrected Surf, 12=Wt 13=ErrP";
    const Row rows[] = {
        {"PATRAN", FeaPost::Patran, SolType::Fit, "run1_sur_c007.nod",
         {"! Marvex: " + padto("run1_sur_c007.nod", 63), "        6        0            0.0        0       13",
          fitlegend, "! Loadcase =   7       FEA Case ID =      107      ScaleInp   = 1.5000E+00"},
         3, 1, 13},
        {"PATRAN, actuator correction", FeaPost::Patran, SolType::Act, "run1_sur_c007.nod",
         {"! Marvex: " + padto("run1_sur_c007.nod", 63), "        6        0            0.0        0       13",
          fitlegend, "! Loadcase =   7       FEA Case ID =      107      ScaleInp   = 1.5000E+00"},
         3, 1, 13},
        {"COSMOS", FeaPost::Cosmos, SolType::Fit, "run1_sur_c007.nod",
         {"       6       0      10",
          "          Input      Input-BFP  Input-Pow  Input-All  Actuated   Corrected  Corr-BFP   Corr-Pow   "
          "Corr-All   AreaWt"},
         1, 3, 10},
        {"FEMAP", FeaPost::Femap, SolType::Fit, "run1_sur_c007.csv",
         {"\"Node  \",\"FEA_Z     \",\"FEA_Z_fix \",\"Input     \",\"Input-BFP \",\"Input-Pow \",\"Input-All \","
          "\"Actuated  \",\"Corrected \",\"Corr-BFP  \",\"Corr-Pow  \",\"Corr-All  \",\"AreaWt    \",\"Error \""},
         1, 1, 13},
        {"ANSYS Mechanical", FeaPost::AnsysMch, SolType::Fit, "run1_sur_c007.csv", {nodmechtitle(NodKind::Fit)}, 1, 1,
         13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The second fixture argument is set for the actuator run, whose corrected columns must
        // hold values; the fit runs leave it off and expect zeros there.
        NodalFix f(r.sol, r.sol == SolType::Act);
        f.ctx.runcontrol.feapost = r.post;
        feanodout(f.ctx, f.tables(), nolayer());
        ASSERT_TRUE(f.exists(r.file));
        const auto lines = f.file(r.file);
        // Stops the row when the file is shorter than its header, since the next loop indexes
        // lines by header position.
        ASSERT_GE(lines.size(), r.header.size());
        for (std::size_t k = 0; k < r.header.size(); ++k) EXPECT_EQ(lines[k], r.header[k]) << k;
        // Grids 101..103: entry 4 has no weight, slot 2 is not fitted, slot 3 shares grids.
        const auto got = gridrows(lines, r.header.size(), r.per);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, 101 + static_cast<int>(i));
            const auto want = firstpass(f, static_cast<std::int64_t>(i) + 1, 7);
            ASSERT_EQ(got[i].v.size(), static_cast<std::size_t>(r.ncol));
            const double rel = r.post == FeaPost::Cosmos ? 1e-3 : 1e-5;  // COSMOS keeps four digits
            // firstcol - 1 + k turns a file column into an index of the 13 values. For COSMOS, k =
            // 0 reads want[2], the input surface, and k = 9 reads want[11], the weight.
            for (int k = 0; k < r.ncol; ++k)
                expectnear(got[i].v[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(r.firstcol - 1 + k)], rel);
        }
        // Guards against a comparison of zeros with zeros: v[6] is column 7, the first corrected
        // one, and must be non-zero with the correction on. In a plain fit the source itself is
        // exactly zero.
        if (r.sol == SolType::Act) {
            EXPECT_NE(got[0].v[6], 0.0);  // the corrected columns are held
        }
        if (r.sol == SolType::Fit) {
            EXPECT_EQ(firstpass(f, 1, 7)[6], 0.0);
        }
        // Every case gets its file.
        for (int c = 1; c <= 7; ++c) EXPECT_TRUE(f.exists(std::string(r.file).replace(10, 3, nodcasetag(c))));
    }
}

// The ANSYS macros: DOF set from the deck's labels, or the default set when it gives none.
TEST(NodalFiles, AnsysMacrosFollowTheDofLabels)
{
    struct Row {
        const char* what;
        std::vector<std::string> labels;  // labels 1..25; empty: no APLTDOF card
        std::vector<std::string> head;    // the macro up to the first DNSOL line
        // Number of value lines per grid, equal to the number of the 13 columns whose label is not
        // NULL.
        int dnsolpergrid;
        const char* warning;
    };
    std::vector<std::string> defaults;
    // Label k is TE(k+1), so label 1 is TE2 and label 13, the last one a result column uses, is
    // TE14.
    for (int k = 1; k <= 25; ++k) defaults.push_back("TE" + std::to_string(k + 1));
    std::vector<std::string> null3 = defaults;
    // Index 2 is label 3, TE4 by default. The expected macro must then lose TE4 from its DOF list
    // and from its *SET lines, and have no value line for column 3.
    null3[2] = "NULL";
    const std::vector<std::string> allnull(25, "NULL");
    // The element type block is expected with the default DOF set alone; the two rows with
    // non-default labels start directly at /POST1.
    const std::vector<std::string> etblock = {"/PREP7", "/NERR,0", "ETCHG,STT", "*DO,_ET,1,ETYIQR(0,14)",
                                              "   DOFS=ETYIQR(_et,-34)", "   *IF,DOFS,LE,0,CYCLE",
                                              "   *IF,DOFS,NE,524288,THEN", "      ET,_ET,0", "   *ENDIF", "*ENDDO",
                                              "FINI"};
    // One parameter per result column, in column order, each set to the name of the DOF label that
    // carries it.
    const std::vector<std::string> sets = {"*SET,fea_z,'TE2'", "*SET,fea_z_w_radial_fix,'TE3'",
                                           "*SET,input_before_fit,'TE4'", "*SET,input_bfp,'TE5'",
                                           "*SET,input_power,'TE6'", "*SET,input_allterms,'TE7'",
                                           "*SET,actuators_only,'TE8'", "*SET,corrected,'TE9'",
                                           "*SET,corr_bfp,'TE10'", "*SET,corr_power,'TE11'",
                                           "*SET,corr_allterms,'TE12'", "*SET,area_wt,'TE13'",
                                           "*SET,Z_err,'TE14'"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<std::string> post = {"/POST1", "/GRAPHICS,FULL", "NSEL,ALL"};
    std::vector<std::string> sets3 = sets;
    // The third entry is input_before_fit, the column whose label is NULL in that row.
    sets3.erase(sets3.begin() + 2);
    // DOF commands hold ten labels at most: 13 labels split into 10 and 3, and 12 into 10 and 2.
    // With NULL at label 3 the later labels move up, so TE12 closes the first command. Default
    // labels given on a card must yield the same macro and warning as no card.
    const Row rows[] = {
        {"no APLTDOF card", {},
         join({etblock, post, {"DOF,TE2,TE3,TE4,TE5,TE6,TE7,TE8,TE9,TE10,TE11", "DOF,TE12,TE13,TE14"}, sets, {"/NOPR"}}),
         13, " **Warning: Default APLTDOF found."},
        {"the default labels given", defaults,
         join({etblock, post, {"DOF,TE2,TE3,TE4,TE5,TE6,TE7,TE8,TE9,TE10,TE11", "DOF,TE12,TE13,TE14"}, sets, {"/NOPR"}}),
         13, " **Warning: Default APLTDOF found."},
        {"label 3 NULL", null3,
         join({post, {"DOF,TE2,TE3,TE5,TE6,TE7,TE8,TE9,TE10,TE11,TE12", "DOF,TE13,TE14"}, sets3, {"/NOPR"}}), 12,
         " **Warning: Non-default APLTDOF found."},
        {"all labels NULL", allnull, join({post, {"/NOPR"}}), 0, " **Warning: Non-default APLTDOF found."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NodalFix f;
        f.ctx.runcontrol.feapost = FeaPost::Ansys;
        // The label table counts from 1 and holds names padded to 9 characters. An empty list
        // skips the loop and leaves the table as the fixture set it.
        for (std::size_t k = 0; k < r.labels.size(); ++k) f.ctx.apltdof[k + 1] = padto(r.labels[k], 9);
        feanodout(f.ctx, f.tables(), nolayer());
        const auto lines = f.file("run1_sur_c007.nod");
        // The extra line is the closing /GOPR. This also keeps the unsigned subtraction below from
        // wrapping when the file is too short.
        ASSERT_GE(lines.size(), r.head.size() + 1);
        for (std::size_t k = 0; k < r.head.size(); ++k) EXPECT_EQ(lines[k], r.head[k]) << k;
        EXPECT_EQ(lines.back(), "/GOPR");
        // What lies between the head and /GOPR must be value lines: three grids times the columns
        // that are on, so 39, 36 or 0.
        const std::size_t ndnsol = lines.size() - r.head.size() - 1;
        EXPECT_EQ(ndnsol, static_cast<std::size_t>(3 * r.dnsolpergrid));
        // DNSOL,id,label,,value for every column that is on.
        std::size_t at = r.head.size();
        for (int g = 0; g < 3 && r.dnsolpergrid > 0; ++g) {
            const auto want = firstpass(f, g + 1, 7);
            for (int k = 1; k <= 13; ++k) {
                const std::string label = r.labels.empty() ? defaults[static_cast<std::size_t>(k - 1)]
                                                           : r.labels[static_cast<std::size_t>(k - 1)];
                // A NULL column is skipped before `at` moves on, so the next line in the file is
                // matched with the next column that is on.
                if (label == "NULL") continue;
                const std::string& l = lines[at++];
                const auto n = testing::dnsolfields(l);
                // The fourth field is empty because of the double comma, and it still counts:
                // command, id, label, empty, value make five.
                ASSERT_EQ(n.size(), 5u) << l;
                EXPECT_EQ(std::stoi(n[1]), 101 + g);
                EXPECT_EQ(n[2], label);
                EXPECT_EQ(n[3], "");
                expectnear(std::stod(n[4]), want[static_cast<std::size_t>(k - 1)]);
            }
        }
        const auto warn = f.warnings();
        EXPECT_TRUE(testing::contains(warn, r.warning));
        // The first check shows the warning is present; the count shows it is given once per run,
        // not once for each of the seven cases.
        EXPECT_EQ(std::count(warn.begin(), warn.end(), std::string(r.warning)), 1);
    }
}

// Every result name becomes an ANSYS parameter: it starts with a letter and holds only
// letters, digits and underscores, at most 32 of them, or ANSYS rejects the macro.
TEST(NodalFiles, ResultNamesAreValidAnsysParameters)
{
    for (NodKind k : {NodKind::Fit, NodKind::Diff, NodKind::Dndt, NodKind::Dnds, NodKind::Bire, NodKind::Dnde,
                      NodKind::Aero}) {
        for (int col = 1; col <= kNodCols; ++col) {
            const std::string_view name = uptoblank(nodresultname(k, col));
            // Columns without a result name are blank for some kinds and have no rule to meet;
            // front() below also needs a non-empty name.
            if (name.empty()) continue;
            // The cast matters: isalpha and isalnum are undefined for negative values other than
            // EOF, which a plain char may hold.
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name.front()))) << name;
            EXPECT_LE(name.size(), 32u) << name;
            for (char ch : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') << name;
        }
    }
}

// In these runs column 12 is the path length and column 13 the weight, where surface runs have the
// weight and the error. Each solution type also has its own file stem and legend, the latter on
// the third header line.
TEST(NodalFiles, PathRunsCarryThePathLengthAndTheWeight)
{
    struct Row {
        SolType sol;
        const char* file;
        const char* legend;
    };
    const Row rows[] = {
        {SolType::Dndt, "run1_opd_c007_w02.nod", "! 0=id,1=T,2=Tav-T0,3-6=OPD,12=Len 13=Wt"},
        {SolType::Dnds, "run1_opd_c007.nod", "! 0=id,OPD,DOPD,3-6=OPD,Bir,CAO,dB11,dB22,TotBiref,Len,Wt"},
        {SolType::Bire, "run1_bir_c007.nod", "! 0=id,OPD,DOPD,3-6=BIR,Ellip,CAO,dB11,dB22,TotBiref,Len,Wt"},
        {SolType::Dnde, "run1_sur_c007.nod", "! 0=id,1=AvgE,2=Deln,3-6=OPD,12=Len,13=Wt"},
        {SolType::Aero, "run1_opd_c007.nod", "! 0=id,1=D,2=Dav,3-6=OPD,12=Len 13=Wt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        NodalFix f(r.sol, true);
        // Several wavelengths are set and the tables are made for wavelength 2, yet only the Dndt
        // file name carries the _w02 tag; the other four rows expect names without it.
        f.ctx.cardcounts.evlwvl = 3;
        feanodout(f.ctx, f.tables(2), nolayer());
        ASSERT_TRUE(f.exists(r.file));
        const auto lines = f.file(r.file);
        EXPECT_EQ(lines[2], r.legend);
        const auto got = gridrows(lines, 4, 3);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto e = static_cast<std::int64_t>(i) + 1;
            const auto want = firstpass(f, e, 7);
            for (int k = 0; k < 13; ++k) expectnear(got[i].v[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)]);
            // These checks repeat columns 12 and 13 without firstpass, so an error in that
            // helper's choice of columns cannot hide a swapped length and weight.
            expectnear(got[i].v[11], f.held(18, e, 7) / 0.5);  // the path length
            expectnear(got[i].v[12], 0.25);                    // the weight
            // Dividing by 0.5 would double the temperature, so a scaled value cannot pass here.
            if (r.sol == SolType::Dndt) expectnear(got[i].v[0], f.held(7, e, 7));  // temperatures undivided
        }
    }
}

// A fitting run with a grating: the diffractive pass writes run1_dif_cNNN from the
// diffractive table, columns 7 to 13 zero.
TEST(NodalFiles, GratingRunsWriteADiffractivePass)
{
    for (FeaPost post : {FeaPost::Patran, FeaPost::Femap, FeaPost::Ansys}) {
        SCOPED_TRACE(static_cast<int>(post));
        NodalFix f;
        f.ctx.runcontrol.feapost = post;
        // A second pass is set up by a grating count, a grating in slot 4 whose fit flag is on,
        // and its wave value 0.25, by which OPD columns are divided.
        f.ctx.cardcounts.grating = 1;
        f.ctx.surftab.gratslot[1] = 4;
        f.ctx.surftab.fitflag[4] = 1;
        f.ctx.surftab.difwave[1] = 0.25;
        DiffTab& dt = f.ds.difftab;
        dt.create(9, NodalFix::kCases);
        // Each value encodes its own place: tens for the column, units for the entry, tenths for
        // the case. Column 3, entry 2, case 7 holds 32.7, so a wrong index shows up as a wrong
        // number.
        for (std::int64_t c = 1; c <= NodalFix::kCases; ++c)
            for (std::int64_t e = 1; e <= 9; ++e)
                for (int col = 1; col <= 6; ++col) dt.at(e, col, c) = col * 10.0 + static_cast<double>(e) + c / 10.0;
        feanodout(f.ctx, f.tables(), nolayer());
        const std::string ext = post == FeaPost::Femap ? ".csv" : ".nod";
        // The diffractive pass adds a file; the surface file of the first pass must still be
        // there.
        EXPECT_TRUE(f.exists("run1_sur_c007" + ext));
        ASSERT_TRUE(f.exists("run1_dif_c007" + ext));
        const auto lines = f.file("run1_dif_c007" + ext);
        // The macro has no plain rows for gridrows to read, so this format is checked by its
        // parameter names and warnings, then left.
        if (post == FeaPost::Ansys) {
            EXPECT_TRUE(testing::contains(lines, "*SET,INVDEFF,'TE2'"));  // 1/deff is no ANSYS name
            EXPECT_TRUE(testing::contains(lines, "*SET,dopd_allterms,'TE7'"));
            // The default-set warning after each pass.
            const auto warn = f.warnings();
            EXPECT_EQ(std::count(warn.begin(), warn.end(), std::string(" **Warning: Default APLTDOF found.")), 2);
            continue;
        }
        if (post == FeaPost::Patran) {
            EXPECT_EQ(lines[2], "!0=id,1=1/Deff,2=Dspace,3=DOPD,4=DOPD-BFP,5=DOPD-Pow");
        }
        // PATRAN has four header lines and three lines per grid; FEMAP has one of each.
        const auto got = gridrows(lines, post == FeaPost::Patran ? 4 : 1, post == FeaPost::Patran ? 3 : 1);
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const double e = static_cast<double>(i + 1);
            // Columns 1 and 2 are passed on as held, while 3 to 6 are divided by 0.25. For the
            // first grid in case 7, column 1 is 11.7 and column 3 is 31.7 / 0.25 = 126.8.
            expectnear(got[i].v[0], 10.0 + e + 0.7);
            expectnear(got[i].v[1], 20.0 + e + 0.7);
            for (int col = 3; col <= 6; ++col) expectnear(got[i].v[static_cast<std::size_t>(col - 1)], (col * 10.0 + e + 0.7) / 0.25);
            for (int col = 7; col <= 13; ++col) EXPECT_EQ(got[i].v[static_cast<std::size_t>(col - 1)], 0.0);
        }
    }
}

// SEGMENT cards: PATRAN and FEMAP send the grids of segments to the segment file, COSMOS
// keeps them in the case file; shared slots then take part in the case file.
TEST(NodalFiles, SegmentGridsGoToTheSegmentFile)
{
    struct Row {
        FeaPost post;
        const char* casefile;
        // Null when the format has no segment file and its segment grids stay in the case file.
        const char* segfile;
        std::vector<int> caseids, segids;
    };
    const Row rows[] = {
        {FeaPost::Patran, "run1_sur_c007.nod", "run1_sur_c007_seg.nod", {101, 102, 307, 308, 309}, {103}},
        {FeaPost::Femap, "run1_sur_c007.csv", "run1_sur_c007_seg.csv", {101, 102, 307, 308, 309}, {103}},
        {FeaPost::Cosmos, "run1_sur_c007.nod", nullptr, {101, 102, 103, 307, 308, 309}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.casefile);
        NodalFix f;
        f.ctx.runcontrol.feapost = r.post;
        f.ctx.cardcounts.nseg = 1;
        // Index 2 is entry 3, grid 103, so this one grid belongs to a segment. Grids 307 to 309
        // belong to shared slot 3 and are expected in the case file once a segment count is set.
        f.ds.grids.segxref[2][0] = 2;
        feanodout(f.ctx, f.tables(), nolayer());
        const std::size_t head = r.post == FeaPost::Patran ? 4 : r.post == FeaPost::Cosmos ? 2 : 1;
        const std::size_t per = r.post == FeaPost::Patran ? 3 : 1;
        std::vector<int> ids;
        for (const auto& g : gridrows(f.file(r.casefile), head, per)) ids.push_back(g.id);
        EXPECT_EQ(ids, r.caseids);
        // With segments the shared slot is part of the case file, so it must not get a file of its
        // own as it does in a run without them.
        EXPECT_FALSE(f.exists("run1_sur_c007_s003.nod"));
        if (!r.segfile) {
            EXPECT_FALSE(f.exists("run1_sur_c007_seg.nod"));
            continue;
        }
        const auto seg = f.file(r.segfile);
        // The id list is reused, so it is emptied first; otherwise the case file's ids would
        // precede those of the segment file.
        ids.clear();
        for (const auto& g : gridrows(seg, head, per)) ids.push_back(g.id);
        EXPECT_EQ(ids, r.segids);
        if (r.post == FeaPost::Patran) {
            EXPECT_EQ(seg[0], "! Marvex: " + padto("run1_sur_c007_seg.nod", 63));
            EXPECT_EQ(seg[2], "! 0=id,1-6=Input Surf, 7-11=Corrected Surf, 12=Wt 13=ErrP");
        }
    }
}

// Without segments the grids of shared slot 3 are left out of the case file and go to one with the
// suffix _s003, while slot 1 gets no such file. The count in the second header line is then 3.
TEST(NodalFiles, SharedSlotsGetFilesOfTheirOwn)
{
    NodalFix f;
    feanodout(f.ctx, f.tables(), nolayer());
    ASSERT_TRUE(f.exists("run1_sur_c007_s003.nod"));
    EXPECT_FALSE(f.exists("run1_sur_c007_s001.nod"));
    const auto lines = f.file("run1_sur_c007_s003.nod");
    EXPECT_EQ(lines[0], "! Marvex: " + padto("run1_sur_c007_s003.nod", 63));
    EXPECT_EQ(lines[1], "        3        0            0.0        0       13");
    const auto got = gridrows(lines, 4, 3);
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].id, 307 + static_cast<int>(i));
        // Entries 7 to 9 carry grids 307 to 309, hence i + 7 for the entry. Index 2 is column 3,
        // the input surface.
        expectnear(got[i].v[2], firstpass(f, static_cast<std::int64_t>(i) + 7, 7)[2]);
    }
}

// Case 1 under the common .nod name serves as the probe: both settings must return without
// creating it.
TEST(NodalFiles, NoneAndMentatWriteNothing)
{
    for (FeaPost post : {FeaPost::None, FeaPost::Mentat}) {
        NodalFix f;
        f.ctx.runcontrol.feapost = post;
        feanodout(f.ctx, f.tables(), nolayer());
        EXPECT_FALSE(f.exists("run1_sur_c001.nod"));
    }
}

TEST(NodalFiles, FileNamesCarryEveryDigitOfTheCase)
{
    NodalRun run;
    run.job = "run1";
    run.wvl = 2;
    // The case number is padded to three digits and grows when it needs more, so 1000 and 12345
    // are not cut. Slot 0 gives no slot suffix, slot 3 gives _s003, and the flag adds the run's
    // wavelength as _w02.
    EXPECT_EQ(nodfilename(run, "_sur_c", 7, 0, false, ".nod"), "run1_sur_c007.nod");
    EXPECT_EQ(nodfilename(run, "_sur_c", 7, 3, false, ".nod"), "run1_sur_c007_s003.nod");
    EXPECT_EQ(nodfilename(run, "_opd_c", 12, 0, true, ".nod"), "run1_opd_c012_w02.nod");
    EXPECT_EQ(nodfilename(run, "_sur_c", 1000, 0, false, ".csv"), "run1_sur_c1000.csv");
    EXPECT_EQ(nodfilename(run, "_sur_c", 12345, 0, false, ".unv"), "run1_sur_c12345.unv");
}

}  // namespace
}  // namespace marvex
