// Test support: reads the equations of an equation file back, NASTRAN MPC* cards (16-column
// fields, '*' continuation lines) and ANSYS CE commands (CE, NEXT and CE, HIGH), and the
// rigid-body GRID cards (8-column fields).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace marvex::testing {

// One term as read from either format. The component is 1 to 6, with ANSYS labels turned into the
// same numbers, so that equations from both programs can be compared.
struct ReadTerm {
    std::int64_t id = 0;
    int comp = 0;
    double coef = 0.0;
};

// The dependent term is kept apart from the others: terms holds what follows it, in file order.
struct ReadEqn {
    std::int64_t node = 0;  // the dependent rigid-body node (scalar point, dummy grid)
    int comp = 0;
    double headcoef = -1.0;  // its coefficient
    std::vector<ReadTerm> terms;
};

struct ReadGrid {
    std::int64_t id = 0;
    int cp = 0, cd = 0, ps = 0;
};

// Cuts w characters from the zero-based column at and trims the blanks. Lines may end early, so a
// column past the end gives an empty string instead of an exception from substr.
inline std::string eqnfield(const std::string& line, std::size_t at, std::size_t w)
{
    if (line.size() <= at) return "";
    std::string f = line.substr(at, w);
    const auto b = f.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return f.substr(b, f.find_last_not_of(' ') - b + 1);
}

// Reads node, component and coefficient from three fields of 16 columns. The number conversions
// throw on an empty field, so the caller has to know where a term starts.
inline ReadTerm nasterm(const std::string& line, std::size_t at)
{
    return {std::stoll(eqnfield(line, at, 16)), std::stoi(eqnfield(line, at + 16, 16)), std::stod(eqnfield(line, at + 32, 16))};
}

// anyhead: the dependent term may carry any coefficient and GRID cards any position (the
// polynomial and residual equations).
inline void readnastran(const std::vector<std::string>& lines, std::vector<ReadEqn>& eqns, std::map<std::int64_t, ReadGrid>& grids,
                        bool anyhead = false)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("GRID    ", 0) == 0) {
            ReadGrid g{std::stoll(eqnfield(l, 8, 8)), std::stoi(eqnfield(l, 16, 8)), std::stoi(eqnfield(l, 48, 8)),
                       std::stoi(eqnfield(l, 56, 8))};
            if (!anyhead) {
                EXPECT_EQ(l.substr(24, 24), "     0.0     0.0     0.0");
            }
            // A second card with the same id replaces the first.
            grids[g.id] = g;
        }
        if (l.rfind("MPC*    ", 0) != 0) continue;
        EXPECT_LE(l.size(), 72u) << "columns 73-80 of the first line must be blank";
        // The set number takes columns 8 to 23 counted from zero, so the dependent term starts at
        // 24.
        const ReadTerm head = nasterm(l, 24);
        if (!anyhead) {
            EXPECT_DOUBLE_EQ(head.coef, -1.0);
        }
        ReadEqn e{head.id, head.comp, head.coef, {}};
        // Moves the outer index on as well, so that continuation lines are used up here and the
        // outer loop resumes after the equation.
        while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == '*') {
            const std::string& c = lines[++i];
            // A bare star is shorter than the name field, so both sides are cut to the length that
            // is there.
            EXPECT_EQ(c.substr(0, std::min<std::size_t>(c.size(), 8)), std::string("*       ").substr(0, std::min<std::size_t>(c.size(), 8)));
            // A bare star just completes a pair of lines and carries no term.
            if (c.size() <= 8) continue;
            // A blank first field means that the term starts one field later, at 24, as on the
            // first line of a pair.
            e.terms.push_back(eqnfield(c, 8, 16).empty() ? nasterm(c, 24) : nasterm(c, 8));
        }
        eqns.push_back(e);
    }
}

// Expects a label without blanks, as eqnfield returns it. An unknown label fails the test and
// gives 0, and reading goes on.
inline int ansyscomp(const std::string& label)
{
    const char* names[6] = {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"};
    for (int c = 0; c < 6; ++c)
        if (label == names[c]) return c + 1;
    ADD_FAILURE() << "label " << label;
    return 0;
}

inline void readansys(const std::vector<std::string>& lines, std::vector<ReadEqn>& eqns)
{
    for (const std::string& l : lines) {
        const bool next = l.rfind("CE, NEXT, 0.0", 0) == 0, high = l.rfind("CE, HIGH, 0.0", 0) == 0;
        if (!next && !high) continue;
        std::vector<ReadTerm> t;
        // The command head has 13 characters. A term is three commas and fields of 8, 8 and 16,
        // which makes 35, so the terms start at 13, 48 and 83.
        for (std::size_t at = 13; at < l.size(); at += 35) {
            EXPECT_EQ(l[at], ',');
            t.push_back({std::stoll(eqnfield(l, at + 1, 8)), ansyscomp(eqnfield(l, at + 10, 8)), std::stod(eqnfield(l, at + 19, 16))});
        }
        EXPECT_LE(t.size(), 3u);
        if (next) {
            EXPECT_DOUBLE_EQ(t[0].coef, -1.0);
            // The first term of CE, NEXT is the dependent node; the rest open the term list.
            eqns.push_back({t[0].id, t[0].comp, t[0].coef, {t.begin() + 1, t.end()}});
        } else {
            // CE, HIGH adds to the latest equation. Without one, the assertion leaves the function
            // before back() is called on an empty vector.
            ASSERT_FALSE(eqns.empty());
            eqns.back().terms.insert(eqns.back().terms.end(), t.begin(), t.end());
        }
    }
}

}  // namespace marvex::testing
