// Test support: modal-factor files written by the tests themselves, in the punch layout of
// NASTRAN's solution-set displacements and in the ANSYS text layout of modal coordinates.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"

namespace marvex::testing {

// A factor set: factors[step][file mode].
struct FacSet {
    std::vector<int> points;     // mode (point) numbers, file order
    std::vector<double> steps;   // frequencies or times
    std::vector<std::vector<std::complex<double>>> factors;
};

enum class PchForm { Real = 1, RealImag = 2, MagPhase = 3 };

// Values of punch columns 24-36, 42-54 and 60-72 after 18 columns of `head`.
inline std::string pchvalues(const std::string& head18, double a, double b, double c)
{
    std::string line = padto(head18, 18);
    for (double v : {a, b, c}) line += "     " + fmt_e(v, 13, 6, 0, 1);
    return line;
}

inline std::string pchentry(const std::string& head18, std::complex<double> q, PchForm form)
{
    double first = q.real();
    double second = q.imag();
    if (form == PchForm::MagPhase) {
        first = std::abs(q);
        second = std::atan2(q.imag(), q.real()) * kRadToDeg;
    }
    std::string out = pchvalues(head18, first, 0.5, -0.25) + "\n";
    if (form == PchForm::Real) return out + pchvalues("-CONT-", 0.0, 0.0, 0.0) + "\n";
    out += pchvalues("-CONT-", 0.0, 0.0, 0.0) + "\n";
    out += pchvalues("-CONT-", second, 0.0, 0.0) + "\n";
    return out + pchvalues("-CONT-", 0.0, 0.0, 0.0) + "\n";
}

inline std::string pchheader(PchForm form, int subcase)
{
    const char* forms[] = {"", "$REAL OUTPUT", "$REAL-IMAGINARY OUTPUT", "$MAGNITUDE-PHASE OUTPUT"};
    return "$TITLE   = MODAL FREQUENCY RESPONSE\n$SUBTITLE=\n$LABEL   =\n$DISPLACEMENTS (SOLUTION SET)\n" +
           std::string(forms[static_cast<int>(form)]) + "\n$SUBCASE ID =" + fmt_i(subcase, 12) + "\n";
}

// The whole set as step blocks ($FREQUENCY, or $TIME when `time`) or point blocks.
inline std::string pchfile(const FacSet& s, PchForm form, bool pointblocks, int subcase = 1, bool time = false)
{
    std::string out;
    if (!pointblocks) {
        for (std::size_t j = 0; j < s.steps.size(); ++j) {
            out += pchheader(form, subcase) + (time ? "$TIME =       " : "$FREQUENCY =  ") +
                   fmt_e(s.steps[j], 14, 6, 0, 1) + "\n";
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                out += pchentry(fmt_i(s.points[i], 10) + "       S", s.factors[j][i], form);
            }
        }
    } else {
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            out += pchheader(form, subcase) + "$POINT ID =   " + fmt_i(s.points[i], 9) + "\n";
            for (std::size_t j = 0; j < s.steps.size(); ++j) {
                out += pchentry("  " + fmt_e(s.steps[j], 14, 6, 0, 1), s.factors[j][i], form);
            }
        }
    }
    return out;
}

// A list of numbers, `perline` to a line: the first after the 16-column label, the rest
// from column 1.
inline std::string txtlist(const std::string& label, const std::vector<std::string>& items, std::size_t perline)
{
    std::string out = padto(label, 16);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && i % perline == 0) out += "\n";
        out += " " + items[i];
    }
    return out + "\n";
}

// The text form: "Harm" (real and imaginary part per mode) or "Tran" (real part only);
// `freqs` are the natural frequencies of the file's modes; every step on one line unless
// `wrap` > 0 values per line (continuation lines indented past column 8).
inline std::string txtfile(const FacSet& s, const std::vector<double>& freqs, bool harmonic, std::size_t wrap = 0)
{
    const std::size_t perline = harmonic ? 25 : 50;
    std::string out = padto("  Modal coordinates of a", 25) + (harmonic ? "Harmonic run\n" : "Transient run\n");
    out += "  other text before the count\n";
    out += "Number of Modes:" + fmt_i(static_cast<int>(s.points.size()), 5) + "\n";
    std::vector<std::string> modes, freq;
    for (int m : s.points) modes.push_back(fmt_i(m, 4));
    for (double f : freqs) freq.push_back(fmt_e(f, 16, 9, 0, 1));
    out += txtlist("  Mode:", modes, perline);
    out += txtlist("  Frequency", freq, perline);
    out += "\n" + std::string(22, ' ') + "Coordinates\n";
    for (std::size_t j = 0; j < s.steps.size(); ++j) {
        std::vector<double> vals;
        for (const std::complex<double>& q : s.factors[j]) {
            vals.push_back(q.real());
            if (harmonic) vals.push_back(q.imag());
        }
        std::string line = "   " + fmt_e(s.steps[j], 16, 9, 0, 1);
        for (std::size_t v = 0; v < vals.size(); ++v) {
            if (wrap > 0 && v > 0 && v % wrap == 0) {
                out += line + "\n";
                line = std::string(9, ' ');
            }
            line += " " + fmt_e(vals[v], 16, 9, 0, 1);
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace marvex::testing
