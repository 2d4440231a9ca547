// Test support for the CODE V interferogram writers: a reader of CODE V's interferogram
// format (comment lines, title line, header keywords, coefficients three to a line in
// 23 columns), the header frame of a run and the syntax of the attachment commands.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "covfixture.hpp"
#include "optics/opticsheader.hpp"

namespace marvex::testing {

struct CovIntFile {
    bool ok = false;
    std::vector<std::string> lines;     // every line of the file
    std::vector<std::string> comments;  // the "!" lines before the title
    std::string title, header;
    std::string family, data;           // ZRN or ZFR; SUR, WFR or BIR
    int count = -1;
    double ssz = 0.0, wvl = std::nan("");
    bool haswvl = false;
    std::vector<double> values;
    int emptyafter = 0;                 // empty lines after the coefficients
};

// Reads an interferogram file written by the CODE V writers, checking its layout on the way.
inline CovIntFile readintfile(const std::vector<std::string>& lines)
{
    CovIntFile f;
    f.lines = lines;
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].empty() && lines[i][0] == '!') f.comments.push_back(lines[i++]);
    if (i + 2 > lines.size()) return f;
    f.title = lines[i++];
    f.header = lines[i++];
    std::istringstream hs(f.header);
    std::string ssz, word;
    hs >> f.family >> f.count >> f.data >> ssz >> f.ssz;
    EXPECT_EQ(ssz, "SSZ") << f.header;
    if (hs >> word) {
        EXPECT_EQ(word, "WVL") << f.header;
        f.haswvl = static_cast<bool>(hs >> f.wvl);
    }
    while (i < lines.size() && static_cast<int>(f.values.size()) < f.count) {
        const std::string& l = lines[i++];
        EXPECT_TRUE(!l.empty() && l[0] == ' ' && (l.size() - 1) % 23 == 0 && l.size() <= 70) << l;
        for (std::size_t at = 1; at + 23 <= l.size(); at += 23) {
            double v = std::nan("");
            EXPECT_TRUE(readreal(std::string_view(l).substr(at, 23), 0, v)) << l;
            static const std::regex field(R"( {2,3}-?\d\.\d{14}(E[+-]\d\d|[+-]\d{3}))");
            EXPECT_TRUE(std::regex_match(l.substr(at, 23), field)) << l;
            f.values.push_back(v);
        }
    }
    while (i < lines.size() && lines[i].empty()) {
        ++f.emptyafter;
        ++i;
    }
    f.ok = i == lines.size() && static_cast<int>(f.values.size()) == f.count;
    return f;
}

inline OpticsFrame intframe(std::span<const CaseLine> caselines = {})
{
    return OpticsFrame{"Kortelund, Inc.", " Marvex ", padto("Version = 26.1", 20), "16-Dec-2026", "21:13:45", caselines};
}

// The attachment commands of an interferogram: "INT", "INR", "INX", "INY" (and "IRO" for a
// grid) with the surface reference, the data label and the quoted file name or a value.
inline void expectattachsyntax(const std::vector<std::string>& lines, const std::string& what)
{
    static const std::string ref = R"((S\d{3,}|S'[^']+'))";
    static const std::regex intline("^INT " + ref + " L'[A-Z0-9]{3}' '[^']+'$");
    static const std::regex valueline("^(INR|INX|INY|IRO) " + ref + R"( L'[A-Z0-9]{3}' [ -]\d\.\d{15}(E[+-]\d\d|[+-]\d{3})$)");
    for (const std::string& l : lines) {
        if (l.empty() || l[0] == '!') continue;
        EXPECT_TRUE(std::regex_match(l, intline) || std::regex_match(l, valueline)) << what << ": " << l;
    }
}

}  // namespace marvex::testing
