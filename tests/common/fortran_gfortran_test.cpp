// The formatted writer and the unformatted record reader against gfortran's run-time: a
// small Fortran program compiled at test time writes a table of (format, value) cases and
// small unformatted files, and the engine must give the same records byte for byte.
// Skipped with a message when gfortran is not installed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "../support/runprogram.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

using testing::findprogram;
using testing::runprogram;
using testing::TempDir;

const std::string kFortranDir = std::string(MARVEX_SOURCE_DIR) + "/tests/data/fortran/";

// One case: the item kind (R real, I integer, L logical, S text), how many times the item is
// written, the item and the format.
struct FCase {
    char kind;
    int count;
    double real;
    std::int64_t integer;
    std::string format;
};

std::vector<FCase> formattedcases()
{
    std::vector<FCase> cases;
    const double inf = std::numeric_limits<double>::infinity();
    // Values chosen at the edges of every descriptor: zero of both signs, ties, rounding
    // carries into the next power of ten or group of three, tiny and huge magnitudes.
    const std::vector<double> values = {0.0,      -0.0,      0.4,     0.95,        1.5,        -2.5,
                                        9.9999995, 0.0999999, 999.9996, -1234.5678, 1.0e-5,     123456789.0,
                                        1.0e16,   1.0e17,    9.99999e99, 1.0e-300,  inf,        -inf,
                                        std::numeric_limits<double>::quiet_NaN()};
    const std::vector<std::string> realformats = {
        "(F10.3)",  "(F8.0)",     "(F1.0)",    "(F2.0)",      "(F3.1)",     "(F0.3)",    "(1P,F9.0)",
        "(-2P,F8.2)", "(2P,F12.3)", "(-1P,F10.4)", "(E12.4)",  "(E10.3E3)",  "(E0.3)",    "(1PE12.4)",
        "(-1PE12.4)", "(2PE13.4)", "(D12.4)",   "(D0.3)",      "(ES12.4)",   "(ES0.3)",   "(EN12.5)",
        "(EN12.4)", "(EN12.3)",   "(EN0.3)",   "(G12.4)",     "(G6.3)",     "(G10.3)",   "(G0)",
        "(G0.3)",   "(1PG12.4)",  "(G12.4E3)", "(G25.17)",    "(SP,F8.2)",  "(SP,ES12.4)"};
    for (const std::string& f : realformats) {
        for (double v : values) cases.push_back(FCase{'R', 1, v, 0, f});
    }
    // Further single cases of the faults that were mended.
    for (const auto& [f, v] : std::vector<std::pair<std::string, double>>{
             {"(EN12.4)", 9.99999e99}, {"(EN12.3)", 0.0999999}, {"(EN12.5)", 999999.95}, {"(F2.0)", 0.6},
             {"(F2.0)", -0.4}, {"(F1.0)", 0.6}, {"(3P,F8.2)", 1.5e300}, {"(1P,F9.0)", 0.95},
             {"(-3P,F8.1)", 1512.3}, {"(-5P,F8.2)", 0.5}, {"(G6.3)", 999.5}, {"(G0)", 0.1},
             {"(G0.5)", 1.0e-5}, {"(2P,G0.3)", 1.5e10}, {"(1P,E0.3)", 1.5}, {"(SP,G0)", 1.5}}) {
        cases.push_back(FCase{'R', 1, v, 0, f});
    }
    // Several items: reversion, slashes with a repeat count, colon.
    cases.push_back(FCase{'R', 5, 2.25, 0, "(2(F6.2,1X))"});
    cases.push_back(FCase{'R', 3, -0.5, 0, "(' head'/(2ES11.3))"});
    cases.push_back(FCase{'R', 2, 1.5, 0, "(F5.1,2/,F5.1)"});
    cases.push_back(FCase{'R', 2, 1.5, 0, "(F5.1,3/F5.1,:,' end')"});
    const std::vector<std::int64_t> ints = {0, 7, -42, 12345, 2147483648LL, -9223372036854775807LL};
    for (const char* f : {"(I5)", "(I0)", "(I5.3)", "(I3)", "(G0)", "(SP,I6)", "(I0.4)"}) {
        for (std::int64_t i : ints) cases.push_back(FCase{'I', 1, 0.0, i, f});
    }
    cases.push_back(FCase{'I', 5, 0.0, 3, "(2(I3,1X))"});
    cases.push_back(FCase{'I', 2, 0.0, 4, "(I3,2/,I3)"});
    for (const char* f : {"(L2)", "(G0)", "(L1)", "(G5.1)"}) {
        cases.push_back(FCase{'L', 1, 0.0, 1, f});
        cases.push_back(FCase{'L', 1, 0.0, 0, f});
    }
    for (const char* f : {"(A)", "(A2)", "(A5)", "(G0)"}) cases.push_back(FCase{'S', 1, 0.0, 0, f});
    return cases;
}

std::vector<std::string> ours(const FCase& c)
{
    std::vector<FArg> args;
    for (int i = 0; i < c.count; ++i) {
        switch (c.kind) {
        case 'R':
            args.emplace_back(c.real);
            break;
        case 'I':
            args.emplace_back(static_cast<long long>(c.integer));
            break;
        case 'L':
            args.emplace_back(c.integer != 0);
            break;
        default:
            args.emplace_back("abc");
            break;
        }
    }
    return fmtrecords(c.format, args);
}

std::string fortrangfortran_describe(const FCase& c)
{
    std::ostringstream os;
    os << c.format << " of ";
    if (c.kind == 'R') {
        os.precision(17);
        os << c.real;
    } else if (c.kind == 'S') {
        os << "'abc'";
    } else {
        os << c.integer;
    }
    if (c.count > 1) os << " (x" << c.count << ")";
    return os.str();
}

// Compiles one of the Fortran programs of the test data; empty when gfortran is absent.
std::string compile(const TempDir& dir, const std::string& source, const std::string& exe,
                    const std::vector<std::string>& options = {})
{
    const std::string gfortran = findprogram("gfortran");
    if (gfortran.empty()) return std::string();
    std::vector<std::string> args(options);
    args.insert(args.end(), {"-o", dir.file(exe), kFortranDir + source});
    EXPECT_EQ(runprogram(gfortran, args), 0) << "gfortran could not compile " << source;
    return dir.file(exe);
}

TEST(FortranAgainstGfortran, FormattedOutputMatchesRecordForRecord)
{
    TempDir dir;
    const std::string prog = compile(dir, "fmtcases.f90", "fmtcases");
    if (prog.empty()) GTEST_SKIP() << "gfortran is not installed: the comparison with its run-time is skipped";
    const std::vector<FCase> cases = formattedcases();
    {
        std::ofstream in(dir.file("cases.txt"));
        for (const FCase& c : cases) {
            std::int64_t bits = c.kind == 'R' ? std::bit_cast<std::int64_t>(c.real) : c.integer;
            char head[64];
            std::snprintf(head, sizeof head, "%c %3d %20lld ", c.kind, c.count, static_cast<long long>(bits));
            in << head << c.format << '\n';
        }
    }
    ASSERT_EQ(runprogram(prog, {dir.file("cases.txt"), dir.file("out.txt")}), 0);
    std::ifstream out(dir.file("out.txt"));
    std::size_t next = 0;
    std::vector<std::string> records;
    int mismatches = 0;
    for (std::string line; std::getline(out, line);) {
        if (line != "@") {
            records.push_back(line);
            continue;
        }
        ASSERT_LT(next, cases.size());
        const FCase& c = cases[next++];
        std::vector<std::string> mine = ours(c);
        if (mine != records) {
            ++mismatches;
            std::string want, got;
            for (const auto& r : records) want += "[" + r + "]";
            for (const auto& r : mine) got += "[" + r + "]";
            ADD_FAILURE() << fortrangfortran_describe(c) << ": gfortran " << want << ", engine " << got;
        }
        records.clear();
    }
    EXPECT_EQ(next, cases.size()) << "gfortran wrote fewer cases than asked";
    EXPECT_EQ(mismatches, 0);
}

// The records unfwrite.f90 writes.
void expectunfwrite(ChannelTable& io, int unit)
{
    std::vector<unsigned char> rec;
    ASSERT_EQ(io.readrecord(unit, rec), RecRead::Ok);
    ASSERT_EQ(rec.size(), 4u);
    std::int32_t seven = 0;
    std::memcpy(&seven, rec.data(), 4);
    EXPECT_EQ(seven, 7);
    ASSERT_EQ(io.readrecord(unit, rec), RecRead::Ok);
    ASSERT_EQ(rec.size(), 80u);
    for (std::size_t i = 0; i < 10; ++i) {
        double v = 0.0;
        std::memcpy(&v, rec.data() + 8 * i, 8);
        EXPECT_EQ(v, 1.5 * static_cast<double>(i + 1));
    }
    ASSERT_EQ(io.readrecord(unit, rec), RecRead::Ok);
    EXPECT_TRUE(rec.empty());
    ASSERT_EQ(io.readrecord(unit, rec), RecRead::Ok);
    ASSERT_EQ(rec.size(), 4u * 37u);
    for (std::size_t i = 0; i < 37; ++i) {
        std::int32_t v = 0;
        std::memcpy(&v, rec.data() + 4 * i, 4);
        EXPECT_EQ(v, static_cast<std::int32_t>(i + 1));
    }
    EXPECT_EQ(io.readrecord(unit, rec), RecRead::End);
}

TEST(FortranAgainstGfortran, UnformattedFilesWithEveryMarkerLayoutRead)
{
    TempDir dir;
    struct Layout {
        const char* name;
        std::vector<std::string> options;
        int marker;  // the marker size when records are whole, 0 with subrecords
    };
    // Subrecords made small with gfortran's own option, with both marker sizes.
    const std::vector<Layout> layouts = {
        {"marker4", {}, 4},
        {"marker8", {"-frecord-marker=8"}, 8},
        {"sub4", {"-fmax-subrecord-length=16"}, 0},
        {"sub8", {"-frecord-marker=8", "-fmax-subrecord-length=24"}, 0},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::string prog = compile(dir, "unfwrite.f90", std::string("unfwrite_") + l.name, l.options);
        if (prog.empty()) GTEST_SKIP() << "gfortran is not installed: its unformatted files are not checked";
        const std::string file = dir.file(std::string(l.name) + ".bin");
        ASSERT_EQ(runprogram(prog, {file}), 0);
        ChannelTable io;
        ASSERT_TRUE(io.open(40, file, FileStatus::Old, FileForm::Unformatted));
        expectunfwrite(io, 40);
        // A rewound file reads again with the marker size found the first time.
        io.rewind(40);
        expectunfwrite(io, 40);
        // The engine's own writer gives the bytes gfortran gave.
        ChannelTable out;
        const std::string copy = dir.file(std::string(l.name) + ".copy");
        ASSERT_TRUE(out.open(41, copy, FileStatus::Replace, FileForm::Unformatted));
        if (l.marker != 0) {
            out.setrecordmarker(41, l.marker);
            io.rewind(40);
            std::vector<unsigned char> rec;
            while (io.readrecord(40, rec) == RecRead::Ok) out.writerec(41, rec.data(), rec.size());
            out.close(41);
            std::ifstream a(file, std::ios::binary), b(copy, std::ios::binary);
            std::string sa((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
            std::string sb((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
            EXPECT_EQ(sa, sb);
        }
    }
}

}  // namespace
}  // namespace marvex
