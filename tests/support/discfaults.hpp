// The small fitting run of the end-to-end fault tests (tests/e2e/filefaults_e2e_test.cpp,
// tests/e2e/outputplaces_e2e_test.cpp): a flat disc of 1201 nodes with ten displacement
// cases of defocus and astigmatism, fitted with Zernike polynomials, its coefficient table
// `disc_cof2.csv` open from the file phase to End-of-Job; and what the tests look for in
// its folder afterwards.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2edeck.hpp"
#include "runbinary.hpp"

namespace marvex::testing::e2e {

inline constexpr int kDiscFaultRings = 20, kDiscFaultSpokes = 60, kDiscFaultCases = 10;

// The model disc.bdf and the results disc.pch in `dir`.
inline void discfault_inputs(const std::filesystem::path& dir)
{
    const std::vector<DiscNode> nodes = discnodes(100.0, kDiscFaultRings, kDiscFaultSpokes);
    testing::writefile(dir / "disc.bdf", discmodel("$ flat disc", nodes, kDiscFaultRings, kDiscFaultSpokes,
                                                   [](double, double) { return 0.0; }));
    std::string pch;
    int line = 1;
    for (int c = 1; c <= kDiscFaultCases; ++c) {
        pch += punchrow("$TITLE   = CASE " + std::to_string(c), line);
        for (const char* head : {"$SUBTITLE=", "$LABEL   =", "$DISPLACEMENTS", "$REAL OUTPUT"}) pch += punchrow(head, line);
        char b[100];
        std::snprintf(b, sizeof b, "$SUBCASE ID =%12d", c);
        pch += punchrow(b, line);
        for (const DiscNode& n : nodes) {
            const double z = 1e-5 * c * (n.x * n.x + n.y * n.y) / 1e4 + 2e-6 * (n.x * n.x - n.y * n.y) / 1e4;
            std::snprintf(b, sizeof b, "%10d       G     %13.6E     %13.6E     %13.6E", n.id, 0.0, 0.0, z);
            pch += punchrow(b, line);
            std::snprintf(b, sizeof b, "-CONT-                 %13.6E     %13.6E     %13.6E", 0.0, 0.0, 0.0);
            pch += punchrow(b, line);
        }
    }
    testing::writefile(dir / "disc.pch", pch);
}

// The deck disc.dat: job disc, OUTCOF2 YES, and OUTGEOM YES when `geometry` is set.
inline std::string discfault_deck(bool geometry)
{
    std::string d = "$ flat disc, ten cases\n" + cardline({"OUTNAME%disc"}) + cardline({"SOL", "FIT", "1.0", "SAG", "LIN"}) +
                    cardline({"FEAPROG", "NASTRAN", "MM", "PATRAN"}) + "MODFILE%disc.bdf\nDFFILE% disc.pch\n" +
                    cardline({"DIAGPRT", "STD"}) + cardline({"OUTCOF2", "YES"}) +
                    cardline({"SURFACE", "1", "DISC", "PROP", "0"}) + cardline({"SURDEF", "1", "1"}) +
                    cardline({"SURGEOM", "1", "FLAT"}) + cardline({"FITPOLY", "1", "ZRN", "4", "4", "100."}) +
                    cardline({"SUBT", "1", "ALL", "NONE"});
    if (geometry) d += cardline({"OUTGEOM", "YES"});
    return d;
}

// The disc, its results and its deck in `dir`.
inline void discfault_run(const std::filesystem::path& dir, bool geometry)
{
    discfault_inputs(dir);
    testing::writefile(dir / "disc.dat", discfault_deck(geometry));
}

// A coefficient table without its line of the date and time.
inline std::string discfault_undated(std::string text)
{
    const std::size_t stamp = text.find("\n$ Kortelund");
    if (stamp != std::string::npos) text.erase(stamp, text.find('\n', stamp + 1) - stamp);
    return text;
}

// The coefficient table of the run in `dir`, without its line of the date and time.
inline std::string discfault_coefficients(const std::filesystem::path& dir)
{
    return discfault_undated(testing::readfile(dir / "disc_cof2.csv"));
}

// The hidden temporary files of outputs left in the folder.
inline std::vector<std::string> discfault_parts(const std::filesystem::path& dir)
{
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string leaf = e.path().filename().string();
        if (leaf.find(".part-") != std::string::npos) left.push_back(leaf);
    }
    return left;
}

// True when `text` holds `line` as one whole line.
inline bool discfault_hasline(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace marvex::testing::e2e
