// Test support for the CODE V writers: the optics run at its defaults with the macro
// channel open, and a checker of CODE V's sequence-file syntax for every line the opener
// and the blocks write.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "common/fortran_read.hpp"
#include "opticsfixture.hpp"

namespace marvex::testing {

// The number in the last 22 columns of a command or coefficient line, read back with the
// engine's field reader (which takes the exponent without its letter, as in 1.0-120).
inline double seqvalue(const std::string& line)
{
    double v = std::nan("");
    if (line.size() < 22 || !readreal(std::string_view(line).substr(line.size() - 22), 0, v)) return std::nan("");
    return v;
}

// Every line is a comment beginning with "!" or one of the commands the CODE V writers
// use, in its layout: the command word, the surface reference (S and three or more digits,
// or S'name'), the coefficient name where the command takes one, then the value in 22
// columns with 15 decimals, the RDY expression, or nothing for "dar". Every value field
// reads back as a finite number.
inline void expectseqsyntax(const std::vector<std::string>& lines, const std::string& what)
{
    static const std::string ref = R"((S\d{3,}|S'[^']+'))";
    static const std::string val = R"(([ -]\d\.\d{15}(E[+-]\d\d|[+-]\d{3})))";
    static const std::regex command("^(xde|yde|zde|ade|bde|cde) " + ref + "  " + val + "$");
    static const std::regex dar("^dar " + ref + "$");
    static const std::regex rdy("^RDY " + ref + "  " + val + "$");
    static const std::regex rdyexpr("^RDY " + ref + R"(  \(\(RDY )" + ref + R"(\)\+\()" + val + R"(\)\)$)");
    static const std::regex sps("^SPS (ZRN|ZFR|ZFE|XYP|ODD) " + ref + "$");
    static const std::regex sco("^sco " + ref + "  (C\\d {6}|C\\d\\d {5}|(XOFFSET|YOFFSET|NRADIUS) {5})" + val + "$");
    static const std::regex count("^sco " + ref + "  C32 {5}[ \\d]{2}\\d$");
    std::smatch m;
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == '!') continue;
        bool valued = false;
        bool ok = std::regex_match(l, dar) || std::regex_match(l, sps) || std::regex_match(l, count);
        if (!ok && (std::regex_match(l, command) || std::regex_match(l, rdy) || std::regex_match(l, sco)))
            ok = valued = true;
        if (!ok && std::regex_match(l, m, rdyexpr)) {
            ok = m[1] == m[2];  // the expression reads the radius of the same surface
            double v = 0.0;
            EXPECT_TRUE(readreal(m[3].str(), 0, v)) << what << ": " << l;
        }
        EXPECT_TRUE(ok) << what << ": " << l;
        if (valued) {
            EXPECT_TRUE(std::isfinite(seqvalue(l))) << what << ": " << l;
        }
    }
}

}  // namespace marvex::testing
