// The engine called as a host program calls it to evaluate a design response: a DR3TEST
// run of the example mirror writes the DRESP cards and the run database and reports its
// response; a test host then passes the same displacements to `runsub` and must get the
// same value, twice in one process, and a status of 1 (never a stop of the host) for an
// unknown id or a damaged database.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "driver/runsub.hpp"
#include "../support/e2edeck.hpp"
#include "../support/intempdir.hpp"
#include "../support/runbinary.hpp"
#include "../support/textfiles.hpp"

namespace marvex {
namespace {

namespace fs = std::filesystem;
using testing::e2e::card;

struct RunsubTest : testing::InTempDir {
    std::map<int, std::array<double, 3>> xyz;  // grid positions of the model (basic system)
    std::map<int, std::array<double, 3>> disp;  // displacements as the punch file holds them

    // An analytic rigid motion (translations and small rotations) plus a bump.
    static std::array<double, 3> motion(const std::array<double, 3>& p)
    {
        const double t[3] = {2.0e-4, -1.0e-4, 3.0e-4}, r[3] = {1.0e-6, -2.0e-6, 0.5e-6};
        const double rr = std::hypot(p[0], p[1]);
        const double bump = 5.0e-5 * std::exp(-((rr - 70.0) * (rr - 70.0)) / 400.0);
        return {t[0] + r[1] * p[2] - r[2] * p[1], t[1] + r[2] * p[0] - r[0] * p[2], t[2] + r[0] * p[1] - r[1] * p[0] + bump};
    }

    void writeinputs()
    {
        const fs::path ex = fs::path(MARVEX_SOURCE_DIR) / "examples" / "fit";
        fs::copy_file(ex / "example.bdf", dir / "example.bdf");
        std::ifstream bdf(dir / "example.bdf");
        for (std::string l; std::getline(bdf, l);) {
            if (l.rfind("GRID", 0) != 0) continue;
            const int id = std::stoi(l.substr(8, 8));
            xyz[id] = {std::stod(l.substr(24, 8)), std::stod(l.substr(32, 8)), std::stod(l.substr(40, 8))};
        }
        // The punch file: translations in each grid's CD (the basic system here), no rotations.
        std::ofstream pch(dir / "example.pch");
        int line = 0;
        for (const char* h : {"$TITLE   = HOST MOTION", "$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT",
                              "$SUBCASE ID =           1"})
            pch << padto(h, 72) << fmt_i(++line, 8) << "\n";
        for (const auto& [id, p] : xyz) {
            const std::array<double, 3> u = motion(p);
            const std::string l1 = fmt("(I10,7X,A1,1P,3E18.6)", {id, "G", u[0], u[1], u[2]});
            pch << l1 << fmt_i(++line, 8) << "\n";
            pch << fmt("(A,12X,1P,3E18.6)", {"-CONT-", 0.0, 0.0, 0.0}) << fmt_i(++line, 8) << "\n";
            disp[id] = {std::stod(l1.substr(18, 18)), std::stod(l1.substr(36, 18)), std::stod(l1.substr(54, 18))};
        }
        std::string deck = testing::readfile(ex / "example.dat");
        deck += card({"PARAM", "DR3TEST", "YES"}) + "\n";
        deck += card({"EQNEXT", "YES", "90001", "FIT", "RBM", "1", "TZ"}) + "\n";
        deck += card({"", "1", "0", "1", "DRESP1"}) + "\n";
        deck += card({"EQNEXT", "YES", "90002", "FIT", "INPRMS", "1"}) + "\n";
        deck += card({"", "1", "0", "5001", "DRESP1"}) + "\n";
        std::ofstream(dir / "example.dat") << deck;
    }

    // The host's values: the translations of the grids of the DRESP1 cards of `dr3id`, in
    // the order of the cards.
    std::vector<double> hostvalues(int firstid, int count)
    {
        std::vector<double> v;
        std::ifstream in(dir / "example_mpc.bdf");
        for (std::string l; std::getline(in, l);) {
            if (l.rfind("DRESP1  ", 0) != 0) continue;
            const int id = std::stoi(l.substr(8, 8));
            if (id < firstid || id >= firstid + count) continue;
            const int comp = std::stoi(l.substr(48, 8));
            const int grid = std::stoi(l.substr(64, 8));
            v.push_back(disp.at(grid)[static_cast<std::size_t>(comp - 1)]);
        }
        return v;
    }

    static std::vector<char> words(const std::string& id, const std::string& path)
    {
        std::string w = padto(id, 8) + path;
        w.resize((w.size() + 7) / 8 * 8, ' ');
        return std::vector<char>(w.begin(), w.end());
    }

    static int call(int dr3id, const std::vector<char>& w, const std::vector<double>& values, double& result)
    {
        (void)dr3id;
        const std::int32_t sizes[3] = {2, static_cast<std::int32_t>(values.size()), static_cast<std::int32_t>(w.size() / 8)};
        const std::int32_t ints[2] = {0, 0};
        return runsub(1, &result, sizes, ints, values.data(), w.data());
    }
};

TEST_F(RunsubTest, HostEvaluationReturnsTheValueOfTheDr3testRun)
{
    writeinputs();
    const auto r = testing::runbinary(dir, {"example.dat"});
    ASSERT_EQ(r.status, 0) << r.screen;
    ASSERT_TRUE(fs::exists(dir / "example_dr3.sdb"));
    const std::string report = testing::readfile(dir / "example.fit");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, std::regex(R"(dr3id=\s+90001\s+SID=\s+1\s+LID=\s+1\s+DR3OUT=\s*(\S+))"))) << report;
    const double reported = std::stod(m[1].str());
    ASSERT_GT(std::abs(reported), 0.0);

    const std::vector<double> values = hostvalues(1, 5000);
    ASSERT_FALSE(values.empty());
    const std::vector<char> w = words("90001", (dir / "example_dr3.sdb").string());
    ASSERT_GT(w.size(), 16u);  // the path spans several words
    double first = 0.0, second = 0.0;
    ASSERT_EQ(call(90001, w, values, first), 0);
    EXPECT_NEAR(first, reported, 1e-6 * std::abs(reported));
    ASSERT_EQ(call(90001, w, values, second), 0);
    EXPECT_EQ(first, second);

    // An unknown id and a damaged database come back as status 1; the host goes on.
    double none = 7.0;
    ::testing::internal::CaptureStdout();
    const int unknown = call(77, words("77", (dir / "example_dr3.sdb").string()), values, none);
    const std::string screen = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(unknown, 1);
    EXPECT_NE(screen.find("**fatal: did not find dr3id="), std::string::npos) << screen;
    EXPECT_EQ(none, 0.0);
    fs::copy_file(dir / "example_dr3.sdb", dir / "cut_dr3.sdb");
    fs::resize_file(dir / "cut_dr3.sdb", fs::file_size(dir / "cut_dr3.sdb") / 2);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(call(90001, words("90001", (dir / "cut_dr3.sdb").string()), values, none), 1);
    ::testing::internal::GetCapturedStdout();
    double again = 0.0;
    EXPECT_EQ(call(90001, w, values, again), 0);
    EXPECT_EQ(again, first);
}

}  // namespace
}  // namespace marvex
