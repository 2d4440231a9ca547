// Universal nodal result files read back against the 2414 dataset record layout.
#include <gtest/gtest.h>

#include <cmath>

#include "nodal/feanodout.hpp"
#include "nodalfixture.hpp"
#include "rigidbody/diffopd.hpp"

namespace marvex {
namespace {

using testing::NodalFix;

// Runs the nodal output on small in-memory models and reads the universal files it leaves in the
// temporary folder. Each test sets the run kind and switches on a NodalFix, calls feanodout with
// the tables built from it, then passes the file's lines to readunv. That reader checks the fixed
// records as it goes and returns one UnvDataset per dataset, so the tests compare just labels,
// names, grid ids and values. Settings must be in place before tables() is called, because the
// tables are built from the run at that moment.
struct UnvDataset {
    int label = 0;
    std::string name, result, created;
    std::vector<int> ids;
    std::vector<double> values;
};

// Reads the datasets of a universal file, checking the fixed records of each.
std::vector<UnvDataset> readunv(const std::vector<std::string>& lines)
{
    std::vector<UnvDataset> out;
    std::size_t i = 0;
    // Splits a record into integers of ten columns. A wrong length is reported without stopping
    // the parse, but an empty record yields no numbers, so the at(0) of a caller then throws.
    auto ints = [](const std::string& l, std::size_t n) {
        std::vector<int> v;
        EXPECT_EQ(l.size(), 10 * n) << l;
        for (std::size_t k = 0; k + 10 <= l.size(); k += 10) v.push_back(std::stoi(l.substr(k, 10)));
        return v;
    };
    // Every access goes through at(), so a file cut short ends the test with an exception instead
    // of reading past the end.
    while (i < lines.size()) {
        UnvDataset d;
        EXPECT_EQ(lines.at(i++), "    -1");
        EXPECT_EQ(lines.at(i++), "  2414");
        d.label = ints(lines.at(i++), 1).at(0);
        d.name = lines.at(i++);
        EXPECT_EQ(d.name.size(), 80u);
        EXPECT_EQ(ints(lines.at(i++), 1), std::vector<int>{1});
        d.result = lines.at(i++);
        EXPECT_EQ(d.result.size(), 80u);
        EXPECT_EQ(lines.at(i++), "NONE");
        EXPECT_EQ(lines.at(i++), "NONE");
        d.created = lines.at(i++);
        EXPECT_EQ(lines.at(i++), "NONE");
        EXPECT_EQ(ints(lines.at(i++), 6), (std::vector<int>{1, 1, 1, 94, 2, 1}));
        EXPECT_EQ(ints(lines.at(i++), 8), (std::vector<int>{1, 0, 1, 0, 1, 0, 0, 0}));
        EXPECT_EQ(ints(lines.at(i++), 2), (std::vector<int>{0, 0}));
        for (int r = 0; r < 2; ++r) EXPECT_EQ(lines.at(i++), "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
        // Data records come in pairs, a ten-column grid id and a thirteen-column value. The
        // six-character delimiter cannot be mistaken for an id record because of its width.
        while (lines.at(i) != "    -1") {
            d.ids.push_back(ints(lines.at(i++), 1).at(0));
            EXPECT_EQ(lines.at(i).size(), 13u);
            d.values.push_back(std::stod(lines.at(i++)));
        }
        ++i;
        out.push_back(d);
    }
    return out;
}

TEST(UniversalFiles, DatasetsFollowTheRunKind)
{
    // cols holds the table column behind each dataset, in file order. A fit run skips columns 7 to
    // 11, the actuated and corrected results, so its list jumps from 6 to 12.
    struct Row {
        SolType sol;
        const char* file;
        std::vector<int> cols;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {SolType::Fit, "run1_sur_c007.unv", {1, 2, 3, 4, 5, 6, 12, 13},
         {"FEA_Z", "FEA_Z_fix", "Input", "Input-BFP", "Input-Pow", "Input-All", "AreaWt", "Error"}},
        {SolType::Act, "run1_sur_c007.unv", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         {"FEA_Z", "FEA_Z_fix", "Input", "Input-BFP", "Input-Pow", "Input-All", "Actuated", "Corrected", "Corr-BFP",
          "Corr-Pow", "Corr-All", "AreaWt", "Error"}},
        {SolType::Bire, "run1_bir_c007.unv", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         {"OPD", "DOPD", "BIR", "BIR-BFP", "BIR-Pow", "BIR-All", "Ellip", "CAO", "dB11a", "dB22a", "TotBiref",
          "Length", "AreaWt"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // All planes are filled, so held() has a stored number to compare with instead of the 0 of
        // a plane the run lacks.
        NodalFix f(r.sol, true);
        f.ctx.runcontrol.feapost = FeaPost::Nx;
        setbannertexts(f.ds.banner, "15-DEC-2026", "09:05:01");
        feanodout(f.ctx, f.tables(), {});
        ASSERT_TRUE(f.exists(r.file));
        const auto ds = readunv(f.file(r.file));
        ASSERT_EQ(ds.size(), r.cols.size());
        for (std::size_t k = 0; k < ds.size(); ++k) {
            // The label is 7, as in the file name, and not the subcase number 107 that the fixture
            // gives this case.
            EXPECT_EQ(ds[k].label, 7);
            EXPECT_EQ(ds[k].name, padto("LOADCASE_NAME_KEY Marvex_LID=007", 80));
            EXPECT_EQ(ds[k].result, padto("RESULT_NAME_KEY " + padto(r.names[k], 10), 80));
            EXPECT_EQ(ds[k].created, "Creation time 15-DEC-26 09:05:01");
            // Grid 104 drops out through its zero weight, slot 2 because it is not fitted, and
            // slot 3, although fitted, because it shares grids.
            EXPECT_EQ(ds[k].ids, (std::vector<int>{101, 102, 103}));
            const int col = r.cols[k];
            for (std::size_t i = 0; i < 3; ++i) {
                const auto e = static_cast<std::int64_t>(i) + 1;
                // Column k is plane 6 + k, in waves. Column 1 of entry 1 in case 7 is 7 + 0.01 +
                // 0.007 = 7.017, and divided by 0.5 gives 14.034. Weights and geometric errors,
                // set below, are not divided.
                double want = f.held(6 + col, e, 7) / 0.5;
                const bool path = opticalpathsol(r.sol);
                if (!path && col == 12) want = 0.25;
                if (!path && col == 13) want = static_cast<double>(e) / 1000.0;
                if (path && col == 13) want = 0.25;
                // Five decimals of mantissa are written, so the tolerance grows with the value;
                // the floor of 1 keeps it from vanishing near zero.
                EXPECT_NEAR(ds[k].values[i], want, 1e-5 * std::max(1.0, std::fabs(want)));
            }
        }
        // Position 10 is where the three case digits start, so this looks for the file of case 1
        // from the same call.
        EXPECT_TRUE(f.exists(std::string(r.file).replace(10, 3, "001")));
    }
}

TEST(UniversalFiles, GratingRunsAndWavelengthPassesGetFilesOfTheirOwn)
{
    {
        NodalFix f;
        f.ctx.runcontrol.feapost = FeaPost::Nx;
        f.ctx.cardcounts.grating = 1;
        // The grating of slot 1 keeps its fit in slot 4, which needs a fit flag of its own.
        f.ctx.surftab.gratslot[1] = 4;
        f.ctx.surftab.fitflag[4] = 1;
        f.ctx.surftab.difwave[1] = 0.25;
        f.ds.difftab.create(9, NodalFix::kCases);
        feanodout(f.ctx, f.tables(), {});
        EXPECT_EQ(readunv(f.file("run1_sur_c001.unv")).size(), 8u);
        const auto dif = readunv(f.file("run1_dif_c001.unv"));
        ASSERT_EQ(dif.size(), 6u);
        EXPECT_EQ(dif[0].result, padto("RESULT_NAME_KEY 1/Deff", 80));
    }
    {
        // The first run has gone out of scope here, so its destructor has already restored the
        // working folder that this one saves as home.
        NodalFix f(SolType::Dndt, true);
        f.ctx.runcontrol.feapost = FeaPost::Nx;
        f.ctx.cardcounts.evlwvl = 2;
        // The tables are rebuilt for each wavelength pass, and the pass number ends up in the file
        // name as _w01 or _w02.
        for (int w = 1; w <= 2; ++w) feanodout(f.ctx, f.tables(w), {});
        for (const char* name : {"run1_opd_c003_w01.unv", "run1_opd_c003_w02.unv"}) {
            ASSERT_TRUE(f.exists(name)) << name;
            const auto ds = readunv(f.file(name));
            ASSERT_EQ(ds.size(), 8u);
            EXPECT_EQ(ds.back().result, padto("RESULT_NAME_KEY AreaW", 80));
            // The stored value is 7 + 0.01 + 0.003 = 7.013; division by the wavelength of 0.5
            // would give 14.026.
            EXPECT_NEAR(ds[0].values[0], f.held(7, 1, 3), 1e-5);  // temperatures undivided
        }
    }
}

TEST(UniversalFiles, NoSelectedGridLeavesTheDatasetHeaders)
{
    NodalFix f;
    f.ctx.runcontrol.feapost = FeaPost::Nx;
    // Slot 2 is unfitted and slot 3 shared already, so clearing slot 1 leaves no grid to write.
    // The file must still appear with its eight datasets, each closed directly after the fixed
    // records.
    f.ctx.surftab.fitflag[1] = 0;
    feanodout(f.ctx, f.tables(), {});
    const auto ds = readunv(f.file("run1_sur_c002.unv"));
    ASSERT_EQ(ds.size(), 8u);
    for (const auto& d : ds) EXPECT_TRUE(d.ids.empty());
}

}  // namespace
}  // namespace marvex
