// The generated plates the model and punch benchmarks read, written once to the temporary
// folder and used again by later runs: a square CQUAD4 plate as NASTRAN bulk data (side *
// side GRIDs and as many quads, closed on itself, every quad on PROP 1) and, for the
// fitting run, a punch file of displacement cases of every grid as NASTRAN writes it
// (80-column lines with their sequence numbers), each case a known mix of piston, tilt and
// low-order sag, so the fit has something to find.
#pragma once

#include <sched.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"

namespace marvex::benchplates {

struct Plate {
    int side;    // grids per side: side * side grids and as many quads
    bool large;  // GRID* and CQUAD4* cards
};

inline std::string padright(const std::string& s, std::size_t w)
{
    std::string out = s;
    out.resize(w, ' ');
    return out;
}

inline void writeplate(const std::string& path, Plate p)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> buf(1 << 20);
    out.rdbuf()->pubsetbuf(buf.data(), static_cast<std::streamsize>(buf.size()));
    const int n = p.side;
    out << "$ generated: " << static_cast<long long>(n) * n << " GRIDs and CQUAD4s\nBEGIN BULK\n";
    auto id = [n](int i, int j) { return static_cast<long long>(i % n) * n + j % n + 1; };
    std::string line;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (p.large) {
                line = "GRID*   " + fmt_i(id(i, j), 16) + padright("", 16) + fmt_f(i * 0.01, 16, 8) + fmt_f(j * 0.01, 16, 8) +
                       "\n*       " + padright("0.", 16) + "\n";
            } else {
                line = "GRID    " + fmt_i(id(i, j), 8) + "        " + fmt_f(i * 0.01, 8, 4) + fmt_f(j * 0.01, 8, 4) + "      0.\n";
            }
            out << line;
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (p.large) {
                line = "CQUAD4* " + fmt_i(id(i, j), 16) + fmt_i(1, 16) + fmt_i(id(i, j), 16) + fmt_i(id(i + 1, j), 16) +
                       "\n*       " + fmt_i(id(i + 1, j + 1), 16) + fmt_i(id(i, j + 1), 16) + "\n";
            } else {
                line = "CQUAD4  " + fmt_i(id(i, j), 8) + "       1" + fmt_i(id(i, j), 8) + fmt_i(id(i + 1, j), 8) +
                       fmt_i(id(i + 1, j + 1), 8) + fmt_i(id(i, j + 1), 8) + "\n";
            }
            out << line;
        }
    }
    out << "ENDDATA\n";
}

// The plate's file (written on first use).
inline const std::string& platefile(Plate p)
{
    static std::map<std::pair<int, bool>, std::string> files;
    auto key = std::make_pair(p.side, p.large);
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    auto path = std::filesystem::temp_directory_path() /
                ("marvex_bench_plate_v1_" + std::to_string(p.side) + (p.large ? "_large" : "_small") + ".bdf");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) < 1000) writeplate(path.string(), p);
    return files.emplace(key, path.string()).first->second;
}

// One 80-column punch line: the text in columns 1-72 and the sequence number in 73-80.
inline void punchline(std::string& out, const std::string& text, long long& seq)
{
    out += padright(text, 72);
    out += fmt_i(++seq, 8);
    out += '\n';
}

// The displacement cases of every grid of the plate: case c moves grid (x, y) by a piston,
// two tilts and a sag of defocus and astigmatism whose sizes depend on c, with small
// in-plane motions and the rotations of the sag.
inline void writeplatepunch(const std::string& path, int side, int ncases)
{
    std::ofstream out(path, std::ios::binary);
    std::string text;
    long long seq = 0;
    for (int c = 1; c <= ncases; ++c) {
        text.clear();
        punchline(text, "$TITLE   = PLATE CASE " + std::to_string(c), seq);
        punchline(text, "$SUBTITLE=", seq);
        punchline(text, "$LABEL   =", seq);
        punchline(text, "$DISPLACEMENTS", seq);
        punchline(text, "$REAL OUTPUT", seq);
        punchline(text, "$SUBCASE ID =" + fmt_i(c, 12), seq);
        out << text;
        const double piston = 1e-4 * c, tx = 2e-6 * c, ty = -1e-6 * c, power = 3e-6 / c, astig = 1e-6 * (c % 3);
        for (int i = 0; i < side; ++i) {
            text.clear();
            for (int j = 0; j < side; ++j) {
                const long long gid = static_cast<long long>(i) * side + j + 1;
                const double x = i * 0.01 - 2.5, y = j * 0.01 - 2.5;
                const double z = piston + tx * x + ty * y + power * (x * x + y * y) + astig * (x * x - y * y);
                const double rx = ty + 2 * power * y - 2 * astig * y, ry = -(tx + 2 * power * x + 2 * astig * x);
                punchline(text, fmt_i(gid, 10) + "       G" + fmt_e(1e-7 * x, 18, 6, 0, 1) + fmt_e(1e-7 * y, 18, 6, 0, 1) +
                                    fmt_e(z, 18, 6, 0, 1), seq);
                punchline(text, "-CONT-            " + fmt_e(rx, 18, 6, 0, 1) + fmt_e(ry, 18, 6, 0, 1) + fmt_e(0.0, 18, 6, 0, 1),
                          seq);
            }
            out << text;
        }
    }
}

// The punch file of `ncases` cases of the plate of `side` (written on first use).
inline const std::string& platepunchfile(int side, int ncases)
{
    static std::map<std::pair<int, int>, std::string> files;
    auto key = std::make_pair(side, ncases);
    auto it = files.find(key);
    if (it != files.end()) return it->second;
    auto path = std::filesystem::temp_directory_path() /
                ("marvex_bench_platepch_v1_" + std::to_string(side) + "_" + std::to_string(ncases) + ".pch");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) < 1000) writeplatepunch(path.string(), side, ncases);
    return files.emplace(key, path.string()).first->second;
}

// The deck of the fitting run on the plate and its punch: 45 Zernike terms (radial order 8)
// on the flat plate, the rigid-body motion removed, the coefficient and summary files.
inline std::string fitdeck(const std::string& model, const std::string& punch)
{
    return "$ plate fitting run\nOUTNAME%platefit\nSOL     FIT     0.6328  SAG     LIN\n"
           "FEAPROG NASTRAN MM      PATRAN\nOPTPROG CODEV   MM\nMODFILE%" + model + "\nDFFILE% " + punch + "\n"
           "DIAGPRT STD\nSURFACE 1       PLATE   PROP    0\nSURDEF  1       1\nSURGEOM 1       FLAT\n"
           "FITPOLY 1       ZRN     8       8       4.\nSUBT    1       ALL     NONE\nOUTCOF1 YES\nOUTSUM1 YES\n";
}

// The cores a measurement runs on: with `one`, the calling thread keeps to the first core
// of its affinity and the engine's pool to one thread until the end of the scope;
// otherwise the pool has the process's setting (OMP_NUM_THREADS or every core).
class Cores {
public:
    explicit Cores(bool one)
    {
        if (::sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        count_ = static_cast<int>(rowthreads());
        if (!one) return;
        cpu_set_t first;
        CPU_ZERO(&first);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &first);
                break;
            }
        }
        if (::sched_setaffinity(0, sizeof first, &first) == 0) {
            narrowed_ = true;
            count_ = 1;
            setthreads(1);
        }
    }
    ~Cores()
    {
        if (!narrowed_) return;
        ::sched_setaffinity(0, sizeof saved_, &saved_);
        setthreads(0);
    }
    Cores(const Cores&) = delete;
    Cores& operator=(const Cores&) = delete;
    int count() const { return count_; }

private:
    cpu_set_t saved_{};
    bool narrowed_ = false;
    int count_ = 1;
};

}  // namespace marvex::benchplates
