// Deck and model lines for the end-to-end tests: small-field cards in their 8-column
// fields, and the 3 x 3 quad surface that several of the case tests run on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"

namespace marvex::testing::e2e {

// A card of 8-column fields, each padded to its 8 columns.
inline std::string card(const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& f : fields) s += padto(f, 8);
    return s;
}

// A card of 8-column fields as one line of a file: trailing blanks dropped, newline ended.
inline std::string cardline(const std::vector<std::string>& fields)
{
    std::string out;
    for (const std::string& f : fields) out += f + std::string(f.size() < 8 ? 8 - f.size() : 0, ' ');
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
}

// A coordinate in one 8-column field, three decimals.
inline std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%8.3f", v);
    return b;
}

// Grids 101..116 at x = 10 i, y = 10 j of the vertex frame CORD2R 7, results in the
// turned CORD2R 5; nine CQUAD4 of property 1. `moreprops` follow PSHELL 1. No ENDDATA, so
// a test can add further parts.
inline std::vector<std::string> quadsurfacecards(const std::vector<std::string>& moreprops = {})
{
    std::vector<std::string> l = {
        card({"CORD2R", "5", "0", "0.", "0.", "0.", "0.", "0.", "1."}), card({"", "0.", "1.", "0."}),
        card({"CORD2R", "7", "0", "10.", "0.", "0.", "10.", "0.", "1."}), card({"", "11.", "0.", "0."}),
        card({"PSHELL", "1", "1", "1."})};
    l.insert(l.end(), moreprops.begin(), moreprops.end());
    l.push_back(card({"MAT1", "1", "7.+4", "", ".17"}));
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            l.push_back(card({"GRID", std::to_string(101 + i + 4 * j), "7", std::to_string(10 * i) + ".",
                              std::to_string(10 * j) + ".", "0.", "5"}));
    int eid = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int g = 101 + i + 4 * j;
            l.push_back(card({"CQUAD4", std::to_string(eid++), "1", std::to_string(g), std::to_string(g + 1),
                              std::to_string(g + 5), std::to_string(g + 4)}));
        }
    return l;
}

// The quad surface alone, as a whole model file.
inline std::vector<std::string> quadbdf()
{
    std::vector<std::string> l = quadsurfacecards();
    l.push_back("ENDDATA");
    return l;
}

}  // namespace marvex::testing::e2e
