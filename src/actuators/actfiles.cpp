// Result-file lines of the actuator correction (see actfiles.hpp).
#include "actuators/actfiles.hpp"

#include <algorithm>

#include "actuators/actreport.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "run/nfield.hpp"

namespace marvex {

namespace {

// Puts four blanks before each label and a comma between labels, with none after the last. A
// seven-character label thus fills the 11 characters that corrow gives a value.
std::string actfiles_labels(std::initializer_list<const char*> labels)
{
    std::string s;
    std::size_t k = 0;
    for (const char* l : labels) {
        s += "    " + std::string(l);
        if (++k < labels.size()) s += ",";
    }
    return s;
}

std::string actfiles_e16(double v) { return fmt_e(v, 16, 8, 0, 1); }

}  // namespace

std::vector<std::string> corheadings(const RunStamp& stamp)
{
    std::vector<std::string> h;
    h.push_back(stampline(stamp));
    h.push_back("$ ACTUATOR CORRECTION");
    h.push_back("$ Correctability Results");
    // This line and the next carry 20 labels each, in the order in which corrow appends its
    // values. A value added or moved there needs the same change in both.
    h.push_back("$    ,        ,      ,            ,        ," +
                actfiles_labels({"    RMS", "    RMS", "    RMS", "    RMS", "    RMS", "    RMS", " Stroke", "    P-V",
                                 "    P-V", "    P-V", "    P-V", "    P-V", "    P-V", "    SLP", "    SLP", "    SLP",
                                 "    SLP", "    SLP", "    SLP", "    SLP"}));
    h.push_back("$ LID, Subcase, Step#,     StepVal,     SID," +
                actfiles_labels({"A)Input", "B) -BFP", "C)Corrd", "(A-B)/A", "(A-C)/A", "(B-C)/B", "    Max",
                                 "A)Input", "B) -BFP", "C)Corrd", "(A-B)/A", "(A-C)/A", "(B-C)/B", "A)Input",
                                 "B) -BFP", "C)Corrd", "(A-B)/A", "(A-C)/A", "(B-C)/B", "    Max"}));
    return h;
}

std::string corrow(const ActSurfaceReport& r, const CaseTab& cases, std::int64_t d)
{
    const ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
    // The statistics must hold case d, but the case table may be shorter; the identifying columns
    // then show the values of a default CaseRow.
    const bool have = d >= 1 && static_cast<std::size_t>(d) <= cases.dist.size();
    const CaseRow empty;
    const CaseRow& row = have ? cases.row(static_cast<int>(d)) : empty;
    std::string line = csvint(d, 5) + "," + csvint(row.subcase, 8) + "," + csvint(row.step, 6) + "," +
                       csvreal(row.stepval, 12, 5) + "," + csvint(r.sid, 8);
    auto add = [&](double v) { line += "," + csvreal(v, 11, 4); };
    for (double v : s.rms) add(v);
    for (double v : s.pcrms) add(v);
    add(s.sabs);
    for (double v : s.pv) add(v);
    for (double v : s.pcpv) add(v);
    for (double v : s.slope) add(v);
    for (double v : s.pcslope) add(v);
    add(s.slopemax);
    return line;
}

std::vector<std::string> checkcorrblock(const ActSurfaceReport& r)
{
    std::vector<std::string> out;
    out.push_back("$ ACTCORR " + fmt_i(r.slot, 8) + fmt_i(0, 8));
    // One line per case with the three RMS and three P-V values. Here every line ends with a
    // comma, the last one included.
    for (const ActCaseStats& s : r.stats)
        out.push_back(actfiles_e16(s.rms[0]) + actfiles_e16(s.rms[1]) + actfiles_e16(s.rms[2]) + actfiles_e16(s.pv[0]) +
                      actfiles_e16(s.pv[1]) + actfiles_e16(s.pv[2]) + ",");
    return out;
}

std::vector<std::string> checkforceblocks(const ActSurfaceReport& r)
{
    std::vector<std::string> out;
    const std::vector<double>& c = *r.c;
    for (std::int64_t d = 1; d <= r.ndt; ++d) {
        out.push_back("$ ACTFORC " + fmt_i(0, 8) + fmt_i(d, 8));
        std::string line;
        int n = 0;
        for (std::int64_t j = 1; j <= r.nat; ++j) {
            // The strokes lie case after case: with 10 actuators, actuator 3 of case 2 is at 1 ×
            // 10 + 2 = 12.
            line += actfiles_e16(c[static_cast<std::size_t>((d - 1) * r.nat + (j - 1))]);
            // Only full lines of six get a comma. 8 actuators give a full line and an open one of
            // two; 12 give two full lines, so the block then ends with a comma.
            if (++n == 6) {
                out.push_back(line + ",");
                line.clear();
                n = 0;
            }
        }
        if (n > 0) out.push_back(line);
    }
    return out;
}

namespace {

// The SUBSEQ entry under its heading line.
std::vector<std::string> actfiles_subseq(RunContext& ctx, const std::string& heading, std::span<double> values, std::int64_t nat)
{
    std::vector<std::string> out;
    const auto k = static_cast<std::int64_t>(values.size());
    // values holds only the FE-family strokes, so a count below nat means that other actuator
    // cases are left out of the entry, and the file says so.
    if (k < nat) {
        out.emplace_back("");
        out.emplace_back("$ WARNING: ONLY NASTRAN SUBCASES INCLUDED");
        out.push_back("$ # SUBSEQ=" + fmt_i(k, 5) + ",  Total actuators=" + fmt_i(nat, 5));
    }
    out.emplace_back("");
    out.push_back(heading);
    // An entry without fields is not written; the heading and the warning above remain.
    if (k == 0) return out;
    std::string buf;
    nfield(ctx, 8, values, buf);
    // Brings the buffer to exactly eight characters per value, so the substr calls below stay
    // inside it even if the text came out shorter.
    buf.resize(static_cast<std::size_t>(8 * k), ' ');
    std::string line = "SUBSEQ =";
    for (std::int64_t i = 0; i < k; ++i) {
        // The comma is added only once a further value is known to follow, so the last line never
        // ends with one. With 8 values, the first line takes six and a comma, the second eight
        // blanks, as wide as "SUBSEQ =", and the other two.
        if (i > 0 && i % 6 == 0) {
            out.push_back(line + ",");
            line = std::string(8, ' ');
        } else if (i > 0) {
            line += ",";
        }
        line += buf.substr(static_cast<std::size_t>(8 * i), 8);
    }
    // At least one value is still pending here, because a full line is pushed only when the next
    // value arrives; exactly 6 values give a single line.
    out.push_back(line);
    return out;
}

}  // namespace

std::vector<std::string> subseqlines(RunContext& ctx, std::int64_t d, int sid, std::span<double> values,
                                     std::int64_t nat)
{
    return actfiles_subseq(ctx, "$ LOADCASE=" + fmt_i(d, 5) + ",  SURFACE ID=  " + fmt_i(sid, 8), values, nat);
}

std::vector<std::string> subseqsystemlines(RunContext& ctx, std::int64_t d, std::span<double> values, std::int64_t nat)
{
    return actfiles_subseq(ctx, "$ LOADCASE=" + fmt_i(d, 5), values, nat);
}

// Keeps the order of the actuator cases, which ties each SUBSEQ field to its subcase. src and
// column must both hold at least nread entries. The resulting size is what the SUBSEQ writer
// compares with nat for its warning.
void feastrokes(const std::vector<int>& src, std::int64_t nread, const double* column, std::vector<double>& vals)
{
    vals.clear();
    for (std::int64_t j = 1; j <= nread; ++j)
        if (src[static_cast<std::size_t>(j - 1)] == srctype::kFea) vals.push_back(column[j - 1]);
}

}  // namespace marvex
