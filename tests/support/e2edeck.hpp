// Deck and model lines for the end-to-end tests: small-field cards in their 8-column
// fields, the 3 x 3 quad surface that several of the case tests run on with its two punch
// subcases, the polar disc mesh of the fit tests, and numbered punch lines.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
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

// The header lines of displacement subcase sc of a punch file (title "CASE <sc>").
inline std::vector<std::string> punchdisphead(int sc)
{
    return {std::string("$TITLE   =CASE ") + std::to_string(sc), std::string("$SUBTITLE="), std::string("$LABEL   ="),
            std::string("$DISPLACEMENTS"), std::string("$REAL OUTPUT"), fmt("(A,I10)", {"$SUBCASE ID =  ", sc})};
}

// The two lines of grid gid's displacements T1, T2, T3 and R1, R2, R3 in a punch block.
inline void punchdisp(std::vector<std::string>& l, int gid, const std::array<double, 6>& v)
{
    l.push_back(fmt("(I10,7X,A1,5X,1PE13.6,5X,E13.6,5X,E13.6)", {gid, "G", v[0], v[1], v[2]}));
    l.push_back(fmt("(A6,17X,1PE13.6,5X,E13.6,5X,E13.6)", {"-CONT-", v[3], v[4], v[5]}));
}

// Two displacement subcases on the quad surface as a punch file: grid 100 + n (n = 1..16)
// moves T1 = 0.001 sc n and R3 = T1 / 100 in subcase sc (1, 2).
inline std::vector<std::string> quadpch()
{
    std::vector<std::string> l;
    for (int sc = 1; sc <= 2; ++sc) {
        for (const std::string& h : punchdisphead(sc)) l.push_back(h);
        for (int n = 1; n <= 16; ++n) {
            const double a = 1e-3 * sc * n;
            punchdisp(l, 100 + n, {a, 0.0, 0.0, 0.0, 0.0, a / 100});
        }
    }
    return l;
}

// A node of the polar disc mesh.
struct DiscNode {
    int id;
    double x, y;
};

// Centre node 1, ring i (1..rings, radius radius * i / rings) node 100 i + k + 1 at angle
// 2 pi k / spokes; the coordinates as the model file holds them (three decimals).
inline std::vector<DiscNode> discnodes(double radius, int rings, int spokes)
{
    constexpr double kPi = 3.141592653589793;
    std::vector<DiscNode> n{{1, 0.0, 0.0}};
    for (int i = 1; i <= rings; ++i)
        for (int k = 0; k < spokes; ++k) {
            const double r = radius * i / rings, t = 2.0 * kPi * k / spokes;
            n.push_back({100 * i + k + 1, std::stod(num(r * std::cos(t))), std::stod(num(r * std::sin(t)))});
        }
    return n;
}

// The disc as a model file headed by `title`: PSHELL 1 and MAT1, the nodes at height
// z(x, y), CTRIA3 round the centre and CQUAD4 between the rings.
inline std::string discmodel(const std::string& title, const std::vector<DiscNode>& nodes, int rings, int spokes,
                             const std::function<double(double, double)>& z)
{
    std::string d = title + "\n" + cardline({"PSHELL", "1", "1", "10."}) + cardline({"MAT1", "1", "7.0+4", "", "0.17"});
    for (const DiscNode& n : nodes) d += cardline({"GRID", std::to_string(n.id), "", num(n.x), num(n.y), num(z(n.x, n.y))});
    int e = 1;
    auto id = [spokes](int i, int k) { return i == 0 ? 1 : 100 * i + k % spokes + 1; };
    for (int k = 0; k < spokes; ++k)
        d += cardline({"CTRIA3", std::to_string(e++), "1", "1", std::to_string(id(1, k)), std::to_string(id(1, k + 1))});
    for (int i = 1; i < rings; ++i)
        for (int k = 0; k < spokes; ++k)
            d += cardline({"CQUAD4", std::to_string(e++), "1", std::to_string(id(i, k)), std::to_string(id(i + 1, k)),
                           std::to_string(id(i + 1, k + 1)), std::to_string(id(i, k + 1))});
    return d + "ENDDATA\n";
}

// A punch line: the text in columns 1-72 and the line number in 73-80; counts `line` on.
inline std::string punchrow(const std::string& text, int& line)
{
    char b[100];
    std::snprintf(b, sizeof b, "%-72s%8d\n", text.c_str(), line++);
    return std::string(b);
}

}  // namespace marvex::testing::e2e
