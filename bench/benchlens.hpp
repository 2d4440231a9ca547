// The generated lens the thermo-optic benchmarks read, written once to a folder of the
// temporary directory and used again by later runs (and by a run of the engine itself on
// the deck written beside them): the plane-parallel window of examples/dndt scaled up to
// side x side x thick CHEXA of property 2 (100 x 100 x 20 is 200,000 hexahedra on 214,221
// grids), its entrance face z = 0 as CQUAD4 of property 1 and its exit face as CQUAD4 of
// property 3 in the vertex system CORD2R 10, in mm; and the temperatures of every grid in
// `ncases` cases as NASTRAN punches them: "$TEMPERATURE" blocks of large-field TEMP* cards,
// three grids on a card and its "*" continuation line, 80-column lines with their sequence
// numbers (20 cases of the 200,000-hexahedron lens are a 231 MB punch file).
//
//   lens.bdf  the model        lens.pch  the temperatures        lens.dat  the DNDT deck
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"

namespace marvex::benchlens {

struct Lens {
    int side = 100;   // hexahedra along x and along y, 1 mm each
    int thick = 20;   // hexahedra through the thickness, 1 mm each
    int ncases = 20;  // temperature cases
};

inline long long lensgrid(const Lens& l, int i, int j, int k)
{
    const long long n = l.side + 1;
    return 1 + i + n * (j + n * static_cast<long long>(k));
}

inline std::string lensfield(const std::string& s, std::size_t w)
{
    std::string out = s;
    out.resize(w, ' ');
    return out;
}

inline void writelensmodel(const std::string& path, const Lens& l)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> buf(1 << 20);
    out.rdbuf()->pubsetbuf(buf.data(), static_cast<std::streamsize>(buf.size()));
    const double half = 0.5 * l.side;
    out << "$ generated lens: " << l.side << " x " << l.side << " x " << l.thick << " CHEXA, faces as CQUAD4, in mm\n"
        << "BEGIN BULK\nPSHELL         1       1     1.0\nPSHELL         3       1     1.0\nPSOLID         2       1\n"
        << "MAT1           1  7.25+4            0.17\n"
        << "CORD2R        10       0      0.      0." << fmt_f(l.thick, 8, 3) << "      0.      0." << fmt_f(l.thick + 1.0, 8, 3)
        << "+C10\n+C10          1.      0." << fmt_f(l.thick, 8, 3) << "\n";
    std::string text;
    for (int k = 0; k <= l.thick; ++k) {
        text.clear();
        for (int j = 0; j <= l.side; ++j)
            for (int i = 0; i <= l.side; ++i)
                text += "GRID    " + fmt_i(lensgrid(l, i, j, k), 8) + "        " + fmt_f(i - half, 8, 3) + fmt_f(j - half, 8, 3) +
                        fmt_f(k, 8, 3) + "\n";
        out << text;
    }
    long long eid = 1;
    for (const auto& [pid, k] : {std::pair{1, 0}, std::pair{3, l.thick}}) {
        text.clear();
        for (int j = 0; j < l.side; ++j)
            for (int i = 0; i < l.side; ++i)
                text += "CQUAD4  " + fmt_i(eid++, 8) + fmt_i(pid, 8) + fmt_i(lensgrid(l, i, j, k), 8) +
                        fmt_i(lensgrid(l, i + 1, j, k), 8) + fmt_i(lensgrid(l, i + 1, j + 1, k), 8) +
                        fmt_i(lensgrid(l, i, j + 1, k), 8) + "\n";
        out << text;
    }
    eid = 1000001;
    for (int k = 0; k < l.thick; ++k) {
        text.clear();
        for (int j = 0; j < l.side; ++j)
            for (int i = 0; i < l.side; ++i) {
                const long long c[8] = {lensgrid(l, i, j, k),         lensgrid(l, i + 1, j, k),
                                        lensgrid(l, i + 1, j + 1, k), lensgrid(l, i, j + 1, k),
                                        lensgrid(l, i, j, k + 1),     lensgrid(l, i + 1, j, k + 1),
                                        lensgrid(l, i + 1, j + 1, k + 1), lensgrid(l, i, j + 1, k + 1)};
                const std::string mark = "+" + std::to_string(eid % 10000000);
                text += "CHEXA   " + fmt_i(eid, 8) + fmt_i(2, 8);
                for (int n = 0; n < 6; ++n) text += fmt_i(c[n], 8);
                text += lensfield(mark, 8) + "\n" + lensfield(mark, 8) + fmt_i(c[6], 8) + fmt_i(c[7], 8) + "\n";
                ++eid;
            }
        out << text;
    }
    out << "ENDDATA\n";
}

// One 80-column punch line: the text in columns 1-72 and the sequence number in 73-80.
inline void lenspunchline(std::string& out, const std::string& text, long long& seq)
{
    out += lensfield(text, 72);
    out += fmt_i(++seq, 8);
    out += '\n';
}

// Case c: a warm centre of 4c/20 degrees above 20 C, falling to 20 C at the edge of the
// window, a gradient through the thickness and a tilt of c/100 degrees per mm.
inline double lenstemperature(const Lens& l, int c, int i, int j, int k)
{
    const double half = 0.5 * l.side;
    const double x = i - half, y = j - half, z = k;
    const double r2 = (x * x + y * y) / (half * half);
    return 20.0 + 0.2 * c * (1.0 - r2) + 0.05 * c * z / l.thick + 0.01 * c * x;
}

inline void writelenspunch(const std::string& path, const Lens& l)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> buf(1 << 20);
    out.rdbuf()->pubsetbuf(buf.data(), static_cast<std::streamsize>(buf.size()));
    std::string text;
    long long seq = 0;
    const int n = l.side + 1;
    const long long ngrid = static_cast<long long>(n) * n * (l.thick + 1);
    for (int c = 1; c <= l.ncases; ++c) {
        text.clear();
        lenspunchline(text, "$TITLE   = LENS TEMPERATURES " + std::to_string(c), seq);
        lenspunchline(text, "$SUBTITLE=", seq);
        lenspunchline(text, "$LABEL   =", seq);
        lenspunchline(text, "$TEMPERATURE", seq);
        lenspunchline(text, "$REAL OUTPUT", seq);
        lenspunchline(text, "$SUBCASE ID =" + fmt_i(c, 12), seq);
        out << text;
        auto temp = [&](long long g) {
            const long long z = (g - 1) / (static_cast<long long>(n) * n), rest = (g - 1) % (static_cast<long long>(n) * n);
            return fmt_e(lenstemperature(l, c, static_cast<int>(rest % n), static_cast<int>(rest / n), static_cast<int>(z)), 16, 8, 0, 1);
        };
        for (long long g = 1; g <= ngrid; g += 3) {
            if (g % 30000 == 1) {
                out << text;
                text.clear();
            }
            const long long g2 = g + 1 <= ngrid ? g + 1 : 0, g3 = g + 2 <= ngrid ? g + 2 : 0;
            lenspunchline(text, "TEMP*   " + fmt_i(c, 16) + fmt_i(g, 16) + temp(g) + (g2 > 0 ? fmt_i(g2, 16) : lensfield("", 16)), seq);
            lenspunchline(text, "*       " + (g2 > 0 ? temp(g2) : lensfield("", 16)) + (g3 > 0 ? fmt_i(g3, 16) : lensfield("", 16)) +
                                    (g3 > 0 ? temp(g3) : lensfield("", 16)), seq);
        }
        out << text;
    }
}

// The thermo-optic deck: the window's index changes with dn/dT 1.0E-5 per degree from the
// lens reference of 20 C, the paths from every entrance grid in the aperture of radius
// side/2 are integrated and fitted with Zernike terms up to order 4, and the coefficients
// written.
inline std::string lensdeck(const Lens& l, const std::string& model, const std::string& punch)
{
    const std::string r = fmt_f(0.5 * l.side, 8, 1);
    return "$ thermo-optic run of the generated lens\nOUTNAME%lens\nSOL     DNDT    .5E-3\n"
           "FEAPROG NASTRAN MM      PATRAN\nOPTPROG CODEV   MM\nMODFILE%" + model + "\nDFFILE% " + punch + "\n"
           "DIAGPRT STD\nDISTYP  NO      ALL\n"
           "MAT     5       GLASS   ISO     NONE    ISO     NONE    NONE\nMATN1   5       1.5\nMATTO1  5       1.0E-5\n"
           "SURFACE 1       ENTRANCEPROP    0                       5\nSURDEF  1       1\nSURAPER 1       ELLI    " + r + "\n"
           "FITPOLY 1       ZRN     4       4       " + r + "\n"
           "SURFACE 2       EXIT    PROP    10\nSURDEF  2       3\nSURAPER 2       ELLI    " + r + "\n"
           "LENS    1       WINDOW  PROP    1       2               20.\nLENDEF  1       2\nOUTCOF1 YES\n";
}

struct LensFiles {
    std::string dir, model, punch, deck;
};

// The lens's files in their folder (written on first use; a run of the engine on
// `deck` in `dir` is the thermo-optic run the benchmarks time in parts).
inline LensFiles lensfiles(const Lens& l)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("marvex_bench_lens_v1_" + std::to_string(l.side) + "_" + std::to_string(l.thick) + "_" +
                      std::to_string(l.ncases));
    std::filesystem::create_directories(dir);
    LensFiles f{dir.string(), (dir / "lens.bdf").string(), (dir / "lens.pch").string(), (dir / "lens.dat").string()};
    std::error_code ec;
    if (!std::filesystem::exists(f.model, ec) || std::filesystem::file_size(f.model, ec) < 1000) writelensmodel(f.model, l);
    if (!std::filesystem::exists(f.punch, ec) || std::filesystem::file_size(f.punch, ec) < 1000) writelenspunch(f.punch, l);
    std::ofstream(f.deck) << lensdeck(l, "lens.bdf", "lens.pch");
    return f;
}

}  // namespace marvex::benchlens
