// Report lines and files of the system active control (see sysactreport.hpp).
#include "syswfe/sysactreport.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "shapes/termtab.hpp"
#include "run/runbanner.hpp"

namespace marvex {

namespace {

// Builds the control's report text as lists of lines and leaves the writing to the caller.
// sysactuationlines takes its numbers ready-made from SysActuationTable and works out only the
// percentage improvement, so strokes, summaries and flags must be filled in before the call.
// Values go through sysact_e with a given width, and headings and labels are spaced to match, so
// changing a width means changing the text above it too.
const std::string kSysActDash = "  " + std::string(78, '-');
const std::string kSysActEquals = "  " + std::string(78, '=');

std::string sysact_e(double v, int w) { return fmt_e(v, w, 4, 0, 1); }

// Rows of values, the first after `lead`, further lines of `per` after `cont`, at most
// `more` further lines.
void sysact_rows(std::vector<std::string>& out, const std::string& lead, const std::string& cont, const double* v,
                 Eigen::Index n, Eigen::Index stride, int per, int w, int more)
{
    std::string line = lead;
    int extra = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
        // Breaking before a value, not after one, avoids an empty last line: 10 values at 5 per
        // line give exactly two lines.
        if (i > 0 && i % per == 0) {
            out.push_back(line);
            // The finished line is already stored when the limit hits, so only later values are
            // lost: with per = 5 and more = 9, ten lines hold 50 values and the rest are dropped.
            if (++extra > more) return;
            line = cont;
        }
        line += sysact_e(v[i * stride], w);
    }
    out.push_back(line);
}

}  // namespace

std::vector<std::string> sysactframe()
{
    return {"", kSysActDash, kSysActDash, "", "**Begin SYSTEM WFE Active Control", "", kSysActDash, kSysActDash};
}

std::vector<std::string> sysgainrows(const Eigen::MatrixXd& g, const TermTab& systerms, int nzpsys)
{
    std::vector<Eigen::Index> cols;
    for (int k = 1; k <= nzpsys && static_cast<std::size_t>(k) <= systerms.rows.size(); ++k) {
        const TermRow& t = systerms.rows[static_cast<std::size_t>(k - 1)];
        // Column numbers count from 1 in the term table and from 0 in g, so term 3 selects indices
        // 4 and 5. The comparison with g.cols() skips terms the matrix does not reach.
        if (t.a == 1 && 2 * k - 1 <= g.cols()) cols.push_back(2 * k - 2);
        if (t.b == 1 && 2 * k <= g.cols()) cols.push_back(2 * k - 1);
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(g.rows()));
    // Every actuator gets a row, selected or not, so the row position in the file identifies the
    // actuator.
    for (Eigen::Index i = 0; i < g.rows(); ++i) {
        std::string line;
        for (Eigen::Index j : cols) line += csvreal(g(i, j), 16, 8) + ",";
        out.push_back(line);
    }
    return out;
}

std::string sysgainline(int nat, int n) { return "  Matrix=G    #rows=" + fmt_i(nat, 4) + " #cols=" + fmt_i(n, 4); }

std::vector<std::string> sysstrokelisting(const Eigen::MatrixXd& c)
{
    std::vector<std::string> out = {"", "", "  ACT = actuator strokes"};
    // Starting at element a with a stride of c.rows() walks along one row of the column-major
    // matrix. The five-blank continuation matches the width of the actuator number.
    for (Eigen::Index a = 0; a < c.rows(); ++a)
        sysact_rows(out, fmt_i(a + 1, 5), std::string(5, ' '), c.data() + a, c.cols(), c.rows(), 5, 12, 9);
    return out;
}

std::vector<std::string> sysactuationlines(const SysActuationTable& t)
{
    std::vector<std::string> out;
    // The corrected RMS list sets the number of cases; shorter companion lists print as 0.
    const std::size_t nd = t.corrrms.size();
    out.emplace_back("");
    out.emplace_back("**TABLE-ACTUATION");
    out.emplace_back("");
    out.push_back(kSysActEquals);
    {
        std::string s = "  " + padto(t.stamp.maker, 15) + std::string(6, ' ') + padto(t.stamp.product, 8) + " " +
                        padto(t.stamp.version, 20);
        s = padto(s, 59) + headerdate(t.stamp.date) + "  " + padto(t.stamp.time, 8);
        out.push_back(s);
    }
    out.push_back(kSysActDash);
    out.emplace_back("");
    out.push_back("  Results of Actuator Correction on System Response     Wavelength=" + sysact_e(t.lambda, 11));
    out.emplace_back("");
    out.emplace_back("    Load  System-WFE-RMS-(waves)   <-(%)->   <Act-Max>");
    out.emplace_back("          A)Input     B)Correctd   (A-B)/A    Stroke");
    for (std::size_t c = 0; c < nd; ++c) {
        const double a = c < t.inrms.size() ? t.inrms[c] : 0.0, b = t.corrrms[c];
        // A practically zero input RMS reports 0 percent instead of dividing by it. An input of
        // 0.5 corrected to 0.1 gives 80, and a case that got worse comes out negative.
        const double pct = std::fabs(a) > 1e-20 ? 100.0 * (a - b) / a : 0.0;
        out.push_back(fmt_i(static_cast<std::int64_t>(c + 1), 8) + sysact_e(a, 12) + sysact_e(b, 12) + "   " + fmt_f(pct, 7, 3) +
                      "  " + fmt_e(c < t.sabs.size() ? t.sabs[c] : 0.0, 10, 3, 0, 1));
    }
    out.emplace_back("");
    out.emplace_back("  Solution: best-fit actuator force/displacement");
    out.emplace_back("  Each col represents an actuated loadcase");
    out.emplace_back("  Max/Min=most positive/negative actuator stroke");
    out.emplace_back("  Abs=largest abs magnitude actuator stroke");
    // This only prints the note; the augmented entries must already be left out of smax, smin and
    // sabs.
    if (t.naug > 0) {
        out.emplace_back("  Augmented: -S01=Bias, -S02=Tilt-x, -S03=Tilt-y, -S04=Power");
        out.emplace_back("  Augmented not included in search for Max Min Abs");
    }
    // Without a stroke matrix the blocks still appear, with headings and summary rows but no
    // actuator rows.
    const Eigen::Index nat = t.c ? t.c->rows() : 0;
    // Six cases fit in one block, so 14 cases give blocks 1-6, 7-12 and 13-14.
    for (std::size_t f = 0; f < nd; f += 6) {
        const std::size_t l = std::min(nd, f + 6);
        out.emplace_back("");
        std::string head = "  Act_Id ";
        for (std::size_t c = f; c < l; ++c) head += fmt_i(static_cast<std::int64_t>(c + 1), 8) + (c + 1 < l ? "    " : "");
        out.push_back(head);
        if (t.limits > 0) {
            std::string lab(8, ' ');
            // Both labels have nine characters and three leading blanks, matching the 12-wide
            // stroke columns. A case without a stored flag reads as unbounded.
            for (std::size_t c = f; c < l; ++c)
                lab += "   " + std::string(c < t.boundstat.size() && t.boundstat[c] == StrokeFlag::Bounded ? "**bounded" : "unbounded");
            out.push_back(lab);
        }
        for (Eigen::Index a = 0; a < nat; ++a) {
            if (static_cast<std::size_t>(a) >= t.sel.size() || t.sel[static_cast<std::size_t>(a)] != 1) continue;
            std::string row = fmt_i(static_cast<std::size_t>(a) < t.actids.size() ? t.actids[static_cast<std::size_t>(a)] : 0, 8);
            for (std::size_t c = f; c < l; ++c) row += sysact_e((*t.c)(a, static_cast<Eigen::Index>(c)), 12);
            out.push_back(row);
        }
        const std::pair<const char*, const std::vector<double>*> sums[3] = {{"Max", &t.smax}, {"Min", &t.smin}, {"Abs", &t.sabs}};
        for (const auto& [name, v] : sums) {
            // Five blanks and a three-letter name fill the same eight characters as the actuator
            // id.
            std::string row = "     " + std::string(name);
            for (std::size_t c = f; c < l; ++c) row += sysact_e(c < v->size() ? (*v)[c] : 0.0, 12);
            out.push_back(row);
        }
    }
    return out;
}

}  // namespace marvex
