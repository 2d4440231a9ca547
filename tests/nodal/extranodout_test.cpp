// Extra nodal result files from hand-written fit column data on the fit's scratch channel.
#include <gtest/gtest.h>

#include <cmath>

#include "nodal/extranodout.hpp"
#include "nodalfixture.hpp"
#include "poly/nodxtrace.hpp"

namespace marvex {
namespace {

using testing::NodalFix;
using testing::numbersof;

// Column k of entry e in case c: the data (k = 0), then less 0.01 per term removed.
double fitcolumn(int k, std::int64_t e, std::int64_t c) { return 3.0 + static_cast<double>(e) + c / 10.0 - 0.01 * k; }

// The fit's blocks of a fit of `nterms` terms: slot 1 (entries 1..3) and slot 3 (shared,
// entries 7..9) for every case.
void writefit(NodalFix& f, int nterms)
{
    const int scr = f.ctx.units.scr4;
    // The channel has to be open before the first block is written, and extranodout later reads
    // the blocks from the same unit.
    f.ctx.io.open(scr, "", FileStatus::Scratch, FileForm::Unformatted);
    // Slot 2 gets no block at all, which stands for a surface that was not fitted.
    for (int slot : {1, 3}) {
        NodxBlock b;
        b.slot = slot;
        // One column more than there are terms, because column 0 holds the data before any term is
        // removed.
        b.ncol = nterms + 1;
        b.entry = slot == 1 ? std::vector<std::int64_t>{1, 2, 3} : std::vector<std::int64_t>{7, 8, 9};
        b.npts = 3;
        b.value.resize(static_cast<std::size_t>(3 * b.ncol));
        for (std::int64_t c = 1; c <= NodalFix::kCases; ++c) {
            b.lc = static_cast<int>(c);
            // Values lie column after column, three points each: the second point of column 1 goes
            // to index 1 * 3 + 1 = 4.
            for (int k = 0; k < b.ncol; ++k)
                for (int j = 0; j < 3; ++j) b.value[static_cast<std::size_t>(k * 3 + j)] = fitcolumn(k, b.entry[static_cast<std::size_t>(j)], c);
            writenodxblock(f.ctx.io, scr, b);
        }
    }
}

// The values of grid rows: `per` lines joined after `head` header lines.
std::vector<std::vector<double>> rowsof(const std::vector<std::string>& lines, std::size_t head, std::size_t per)
{
    std::vector<std::vector<double>> out;
    // Stops before a group that lacks some of its lines, so trailing lines never make a short row.
    for (std::size_t i = head; i + per <= lines.size(); i += per) {
        std::vector<double> n;
        for (std::size_t k = 0; k < per; ++k) {
            const auto more = numbersof(lines[i + k]);
            n.insert(n.end(), more.begin(), more.end());
        }
        out.push_back(n);
    }
    return out;
}

TEST(ExtraNodalFiles, ColumnsHoldTheInputAndTheDataAfterEachTerm)
{
    // PATRAN and FEMAP files have at least 25 value columns and grow with the fit: 9 terms fill 10
    // of them, 30 terms need 31. COSMOS stays at 10 and warns. The PATRAN grid id and values
    // spread over several lines, 5 for 25 columns and 7 for 31, which is what per joins again.
    struct Row {
        const char* what;
        FeaPost post;
        int nterms;
        const char* file;
        std::size_t head, per;
        int ncol;             // values per grid
        const char* warning;  // nullptr: none
    };
    const Row rows[] = {
        {"PATRAN, 9 terms", FeaPost::Patran, 9, "run1_surx_c007.nod", 4, 5, 25, nullptr},
        {"PATRAN, 30 terms", FeaPost::Patran, 30, "run1_surx_c007.nod", 4, 7, 31, nullptr},
        {"FEMAP, 9 terms", FeaPost::Femap, 9, "run1_surx_c007.csv", 1, 1, 25, nullptr},
        {"FEMAP, 30 terms", FeaPost::Femap, 30, "run1_surx_c007.csv", 1, 1, 31, nullptr},
        {"COSMOS, 9 terms", FeaPost::Cosmos, 9, "run1_surx_c007.nod", 2, 1, 10,
         "   nodal file results for COSMOS (10) were"},
        {"COSMOS, 30 terms", FeaPost::Cosmos, 30, "run1_surx_c007.nod", 2, 1, 10,
         "   nodal file results for COSMOS (10) were"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NodalFix f;
        f.ctx.runcontrol.feapost = r.post;
        // The fit blocks must be on the scratch channel before extranodout runs, since they are
        // its source of column data.
        writefit(f, r.nterms);
        extranodout(f.ctx, f.tables());
        // The stored count follows the fit even for COSMOS, whose files hold fewer columns: 30
        // terms give 31 there too.
        EXPECT_EQ(f.ctx.outopts.nodxcols, std::max(25, r.nterms + 1));
        ASSERT_TRUE(f.exists(r.file));
        const auto lines = f.file(r.file);
        const auto rows = rowsof(lines, r.head, r.per);
        ASSERT_EQ(rows.size(), 3u);  // grids 101..103: no weight at 104, slot 2 unfitted, slot 3 shared
        for (std::size_t i = 0; i < 3; ++i) {
            const auto e = static_cast<std::int64_t>(i) + 1;
            // One number more than the value columns, because each row starts with the grid id.
            ASSERT_EQ(rows[i].size(), static_cast<std::size_t>(r.ncol) + 1);
            EXPECT_EQ(rows[i][0], 100.0 + static_cast<double>(e));
            for (int k = 0; k < r.ncol; ++k) {
                // Columns beyond the last term are filled with 0. For the first grid in case 7 the
                // input column is (3 + 1 + 0.7) / 0.5 = 9.4.
                const double want = k <= r.nterms ? fitcolumn(k, e, 7) / 0.5 : 0.0;
                EXPECT_NEAR(rows[i][static_cast<std::size_t>(k + 1)], want, 1e-5 * std::max(1.0, std::fabs(want))) << k;
            }
            // A fit of 30 terms keeps its residual after the last term in the last column.
            if (r.nterms == 30 && r.post != FeaPost::Cosmos) {
                // Column 30 of the first grid is (4.7 - 0.3) / 0.5 = 8.8. Had the file ended at 25
                // columns, this residual would be lost.
                EXPECT_NEAR(rows[i].back(), fitcolumn(30, e, 7) / 0.5, 1e-9);
            }
        }
        if (r.post == FeaPost::Patran) {
            EXPECT_EQ(lines[0], "! Marvex: " + padto("run1_surx_c007.nod", 63));
            EXPECT_EQ(lines[1], "        6        0            0.0        0       " + std::to_string(r.ncol));
            EXPECT_EQ(lines[2], "! 0=id,1=input, 2+=after each poly removed");
        }
        if (r.post == FeaPost::Femap) {
            std::string title = "\"Node  \",\"Input     \",\"Minus-K1  \"";
            EXPECT_EQ(lines[0].substr(0, title.size()), title);
            // The title of the id column comes first, so the commas equal the number of value
            // columns.
            EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), r.ncol);
        }
        if (r.post == FeaPost::Cosmos) {
            EXPECT_EQ(lines[0], "       6       0      10");
            EXPECT_EQ(lines[1], "          Input      Minus-K1   Minus-K2   Minus-K3   Minus-K4   Minus-K5   "
                                "Minus-K6   Minus-K7   Minus-K8   Minus-K9   ");
        }
        const auto warn = f.warnings();
        if (r.warning) {
            EXPECT_TRUE(testing::contains(warn, r.warning));
        } else {
            EXPECT_TRUE(warn.empty());
        }
        // Characters 11 to 13 of the name are the case number, so swapping them checks that cases
        // 1 to 7 each got a file.
        for (int c = 1; c <= 7; ++c) EXPECT_TRUE(f.exists(std::string(r.file).replace(11, 3, nodcasetag(c))));
    }
}

TEST(ExtraNodalFiles, AnsysMacrosCarryAtMostTwentyFiveColumns)
{
    // Switching a label off removes its column altogether, so label 2 as NULL leaves 24 of the 25
    // DNSOL lines per grid.
    struct Row {
        const char* what;
        int nterms;
        int nullat;  // label switched off (0: none)
        int dnsol;   // DNSOL lines per grid
        std::vector<std::string> warnings;
    };
    const Row rows[] = {
        {"9 terms, no APLTDOF card", 9, 0, 25, {" **Warning: Default APLTDOF found.", "   Execution of extra nodal plotting files"}},
        {"30 terms", 30, 0, 25,
         {"   nodal file results for ANSYS (25) were", " **Warning: Default APLTDOF found."}},
        {"label 2 NULL", 9, 2, 24, {" **Warning: Non-default APLTDOF found.", "   When plotting extra nodal data be"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NodalFix f;
        f.ctx.runcontrol.feapost = FeaPost::Ansys;
        if (r.nullat > 0) {
            // Labels count from 1 and column k gets TE followed by k + 1, so the input is TE2 and
            // Minus_K1 is TE3. The NULL has to be set after this loop, which would otherwise
            // overwrite it.
            for (int k = 1; k <= 25; ++k) f.ctx.apltdof[static_cast<std::size_t>(k)] = padto("TE" + std::to_string(k + 1), 9);
            f.ctx.apltdof[static_cast<std::size_t>(r.nullat)] = padto("NULL", 9);
        }
        writefit(f, r.nterms);
        extranodout(f.ctx, f.tables());
        const auto lines = f.file("run1_surx_c007.nod");
        EXPECT_EQ(lines.back(), "/GOPR");
        // Only the macro for default labels opens with /PREP7; a deck with its own labels starts
        // differently.
        EXPECT_EQ(lines[0] == "/PREP7", r.nullat == 0);
        int dnsol = 0, sets = 0, dofs = 0;
        for (const std::string& l : lines) {
            if (l.rfind(" DNSOL,", 0) == 0 || l.rfind("DNSOL,", 0) == 0) ++dnsol;
            if (l.rfind("*SET,", 0) == 0) ++sets;
            // Counts commas rather than lines, since a DOF line may carry several labels, each
            // with a comma before it.
            if (l.rfind("DOF,", 0) == 0) dofs += static_cast<int>(std::count(l.begin(), l.end(), ','));
            if (r.nullat == 2) {
                // With label 2 off, neither the parameter nor its label may turn up on any line.
                EXPECT_EQ(l.find("Minus_K1,"), std::string::npos) << l;
                EXPECT_EQ(l.find(",TE3"), std::string::npos) << l;
            }
        }
        // Three grids are written, each with one DNSOL line per active label, while the parameters
        // and DOF labels appear once per file.
        EXPECT_EQ(dnsol, 3 * r.dnsol);
        EXPECT_EQ(sets, r.dnsol);
        EXPECT_EQ(dofs, r.dnsol);
        EXPECT_TRUE(testing::contains(lines, "*SET,Input,'TE2'"));
        // Parameter names hold no hyphen: the column Minus-K1 is the parameter Minus_K1.
        if (r.nullat != 2) {
            EXPECT_TRUE(testing::contains(lines, "*SET,Minus_K1,'TE3'"));
        }
        for (const std::string& l : lines) {
            if (l.rfind("*SET,", 0) == 0) {
                // The search starts behind "*SET," so the text tested ends at the comma after the
                // parameter name; a hyphen in the value part would not count.
                EXPECT_EQ(l.substr(0, l.find(',', 5)).find('-'), std::string::npos) << l;
            }
        }
        // The first grid's input column.
        for (const std::string& l : lines) {
            if (l.find("DNSOL,") == std::string::npos) continue;
            // Field 1 is the grid, field 2 the label and field 4 the value, expected as 4.7 / 0.5
            // = 9.4. The break below limits the check to the first DNSOL line.
            const auto n = testing::dnsolfields(l);
            ASSERT_EQ(n.size(), 5u) << l;
            EXPECT_EQ(std::stoi(n[1]), 101);
            EXPECT_EQ(n[2], "TE2");
            EXPECT_NEAR(std::stod(n[4]), fitcolumn(0, 1, 7) / 0.5, 1e-9);
            break;
        }
        const auto warn = f.warnings();
        for (const std::string& w : r.warnings) EXPECT_TRUE(testing::contains(warn, w)) << w;
    }
}

TEST(ExtraNodalFiles, OtherPostProcessorsGetNoFile)
{
    for (FeaPost post : {FeaPost::None, FeaPost::AnsysMch, FeaPost::Abaqus, FeaPost::Nx}) {
        NodalFix f;
        f.ctx.runcontrol.feapost = post;
        // The fit data is present here too, so the missing files follow from the post-processor
        // setting and not from an empty channel.
        writefit(f, 4);
        extranodout(f.ctx, f.tables());
        EXPECT_FALSE(f.exists("run1_surx_c001.nod"));
        EXPECT_FALSE(f.exists("run1_surx_c001.csv"));
    }
}

TEST(ExtraNodalFiles, PathRunsUseTheirStems)
{
    // The stem follows the solution type: opdx for Dndt and birx for Bire, while Dnde keeps the
    // surx of the surface runs.
    for (auto [sol, name] : {std::pair{SolType::Dndt, "run1_opdx_c002.nod"}, std::pair{SolType::Bire, "run1_birx_c002.nod"},
                             std::pair{SolType::Dnde, "run1_surx_c002.nod"}}) {
        NodalFix f(sol, true);
        writefit(f, 3);
        extranodout(f.ctx, f.tables());
        EXPECT_TRUE(f.exists(name)) << name;
    }
}

}  // namespace
}  // namespace marvex
