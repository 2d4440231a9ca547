// Test support for the OSLO writers: the optics run with the command file open on the
// macro channel, a reader of a command-line value, and checkers of the published forms of
// the command file (CCL) and of the interferogram file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "common/fortran_read.hpp"
#include "opticsfixture.hpp"

namespace marvex::testing {

// The 22-column value of a command line ending in ");" (DCX(...), AS_(...), CV(...)).
inline double sclvalue(const std::string& line)
{
    double v = std::nan("");
    if (line.size() < 24 || !readreal(std::string_view(line).substr(line.size() - 24, 22), 0, v)) return std::nan("");
    return v;
}

// Every command-file line is a "//" comment or one CCL command ending in ";" in the forms
// the OSLO writers use; the warning blocks (a line of one blank, then lines beginning
// " **" or three blanks) are the only other lines. Every value reads back as a number.
inline void expectsclsyntax(const std::vector<std::string>& lines, const std::string& what)
{
    static const std::string num = R"( *\d+)";
    static const std::string val = R"(([ -]\d\.\d{15}E[+-]\d\d))";
    static const std::regex motion("^(DCX|DCY|DCZ|TLA|TLB|TLC)\\(" + num + "," + val + "\\);$");
    static const std::regex rco("^RCO\\(" + num + "," + num + "\\);$");
    static const std::regex cv("^CV\\( " + num + "," + val + "\\);$");
    static const std::regex cvexpr("^CV\\( " + num + R"(,1\.0/\(RD\[\d+\]\+\()" + val + R"(\)\)\);$)");
    static const std::regex gto("^GTO" + num + ";$");
    static const std::regex asp("^ASP\\(" + num + ",(ZSX|ARA|ASX)," + num + "\\);$");
    static const std::regex as("^AS_\\(" + num + "," + num + "," + val + "\\);$");
    for (const std::string& l : lines) {
        if (l.rfind("//", 0) == 0) continue;
        if (l == " " || l.rfind(" **", 0) == 0 || l.rfind("   ", 0) == 0) continue;
        const bool ok = std::regex_match(l, motion) || std::regex_match(l, rco) || std::regex_match(l, cv) ||
                        std::regex_match(l, cvexpr) || std::regex_match(l, gto) || std::regex_match(l, asp) ||
                        std::regex_match(l, as);
        EXPECT_TRUE(ok) << what << ": " << l;
    }
}

// An interferogram file: "!" comment lines, one title line, one header line of keywords
// and numbers announcing the count, then exactly that many values (six to a line, each
// line one blank and 13-column fields), an empty line after a count that is a multiple of 6.
inline std::vector<double> expectintform(const std::vector<std::string>& lines, const std::string& what)
{
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].empty() && lines[i][0] == '!') ++i;
    EXPECT_LT(i + 1, lines.size()) << what;
    if (i + 1 >= lines.size()) return {};
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"(S\d{3,} C\d{3,})"))) << what << ": " << lines[i];
    std::smatch m;
    const bool head = std::regex_match(
        lines[i + 1], m, std::regex(R"((ZRN|ZFR) ([ \d]{3}\d|\d+) (SUR|WFR) SSZ 1\.0 WVL  *-?\d\.\d{5}E[+-]\d\d|(ZRN|ZFR) ([ \d]{3}\d|\d+) BIR SSZ 1\.0 )"));
    EXPECT_TRUE(head) << what << ": " << lines[i + 1];
    if (!head) return {};
    const std::string count = m[2].matched ? m[2].str() : m[5].str();
    const std::size_t n = static_cast<std::size_t>(std::stoi(count));
    std::vector<double> values;
    std::size_t k = i + 2;
    for (; k < lines.size() && values.size() < n; ++k) {
        const std::string& l = lines[k];
        EXPECT_EQ(l[0], ' ') << what << ": " << l;
        EXPECT_EQ((l.size() - 1) % 13, 0u) << what << ": " << l;
        EXPECT_LE(l.size(), 1u + 6u * 13u) << what << ": " << l;
        for (std::size_t p = 1; p + 13 <= l.size(); p += 13) {
            double v = std::nan("");
            EXPECT_TRUE(readreal(l.substr(p, 13), 0, v)) << what << ": " << l;
            values.push_back(v);
        }
    }
    EXPECT_EQ(values.size(), n) << what;
    if (n % 6 == 0) {
        EXPECT_EQ(k + 1, lines.size()) << what;
        if (k < lines.size()) {
            EXPECT_EQ(lines[k], "") << what;
        }
    } else {
        EXPECT_EQ(k, lines.size()) << what;
    }
    return values;
}

}  // namespace marvex::testing
