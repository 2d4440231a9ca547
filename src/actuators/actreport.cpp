// Correctability report tables (see actreport.hpp).
#include "actuators/actreport.hpp"

#include <algorithm>
#include <cmath>

#include "common/fortran_format.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Turns the error statistics of one corrected surface into percentages and stroke extremes, then
// prints them as fixed-width tables on the report unit. Data passes from one function to the next
// through the stats records: actsummarise fills the percentages and strokes and rescales RMS and
// P-V in place, and the two writers only format what they find there. It therefore has to run
// once, before either writer. The vectors behind c and sel must be set by then, since they are
// dereferenced without a null test.
constexpr double kActPctGuard = 1e-20;
const double kActStrokeTol = static_cast<double>(0.001f);  // a stroke this close to a bound is at it

// Share of a that is gone in b, in percent: a = 2 and b = 0.5 give 75, while b = 3 gives -50
// because the error grew. An a within the guard of zero yields 0 instead of a division by almost
// nothing.
double actreport_pct(double a, double b)
{
    return std::fabs(a) <= kActPctGuard ? 0.0 : 100.0 * (a - b) / a;
}

std::string actreport_e(double v, int w, int d) { return fmt_e(v, w, d, 0, 1); }

std::string actreport_pcts(const std::array<double, 3>& p)
{
    std::string s;
    for (double v : p) s += " " + fmt_f(v, 7, 2);
    return s;
}

}  // namespace

// RMS and P-V are divided in place, so a second call on the same record would scale them twice.
// Slopes and means keep their units. A wavelength of 0 leaves the values in FE units.
void actsummarise(ActSurfaceReport& r, double wavelength)
{
    const std::vector<double>& c = *r.c;
    const std::vector<int>& sel = *r.sel;
    const double lam = wavelength != 0.0 ? wavelength : 1.0;
    for (std::int64_t d = 1; d <= r.ndt; ++d) {
        ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
        auto three = [](const std::array<double, 3>& q) {
            return std::array<double, 3>{actreport_pct(q[0], q[1]), actreport_pct(q[0], q[2]), actreport_pct(q[1], q[2])};
        };
        s.pcrms = three(s.rms);
        s.pcpv = three(s.pv);
        s.pcslope = three(s.slope);
        // The extremes start from the first selected stroke rather than from 0, so strokes 2 and 5
        // give a minimum of 2. With no actuator selected all three stay 0.
        bool first = true;
        s.smax = s.smin = s.sabs = 0.0;
        // Stops at nact0, not nat, so the augmented rigid-body cases stored after the actuators
        // that were read don't enter the extremes.
        for (std::int64_t j = 1; j <= r.nact0; ++j) {
            if (sel[static_cast<std::size_t>(j - 1)] != 1) continue;
            // Each case is a column of nat values, unselected actuators included: with nat = 10,
            // case 2 and actuator 3 sit at index 12.
            const double v = c[static_cast<std::size_t>((d - 1) * r.nat + (j - 1))];
            if (first) {
                s.smax = s.smin = v;
                s.sabs = std::fabs(v);
                first = false;
            } else {
                s.smax = std::max(s.smax, v);
                s.smin = std::min(s.smin, v);
                s.sabs = std::max(s.sabs, std::fabs(v));
            }
        }
        // Comes after the percentages, so their zero guard is applied to FE units; the ratios
        // themselves don't depend on the scale.
        for (int k = 0; k < 3; ++k) {
            s.rms[static_cast<std::size_t>(k)] /= lam;
            s.pv[static_cast<std::size_t>(k)] /= lam;
        }
    }
}

void writeacttables(RunContext& ctx, const ActSurfaceReport& r, const RunStamp& stamp, double slopefrac)
{
    const int rep = ctx.units.report;
    auto put = [&](const std::string& line) { ctx.io.write(rep, line); };
    const auto ss = static_cast<std::size_t>(r.slot);
    put("");
    put("**" + fmt_a("TABLE-ACTUATION", 15));
    put("");
    put("  " + std::string(78, '='));
    // Drops the first two characters of the stamp line in favour of the table's own indent; substr
    // throws if the line is shorter than that.
    put("  " + stampline(stamp).substr(2));
    put("  " + std::string(78, '-'));
    put("");
    put("  Surf#=" + fmt_i(r.slot, 4) + " SID=" + fmt_i(r.sid, 8) + " Optic#=" + fmt_i(ctx.surftab.opticid[ss], 3) +
        " OptLab=" + padto(ctx.surftab.label[ss], 16) + " Wvlngth=" + actreport_e(ctx.solreals.wavelength, 11, 4));
    put("");
    put("  Results of Actuator Correction:       SlopeFrac=" + fmt_f(slopefrac, 6, 3) + "     Spacing=" +
        actreport_e(r.spacing, 11, 4));
    const std::string colheads = "A)Input     B)Inpt-RB   C)Correctd (A-B)/A (A-C)/A (B-C)/B";
    put("");
    put("    Load <--------Surface RMS (waves)------> <--Correctability(%)-->  <Act-Max>");
    put(std::string(10, ' ') + colheads + "   Stroke");
    for (std::int64_t d = 1; d <= r.ndt; ++d) {
        const ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
        // The star marks a case with the Bounded flag as a whole; it doesn't say which actuator is
        // at its limit.
        put(fmt_i(d, 8) + actreport_e(s.rms[0], 12, 4) + actreport_e(s.rms[1], 12, 4) + actreport_e(s.rms[2], 12, 4) +
            actreport_pcts(s.pcrms) + " " + actreport_e(s.sabs, 10, 3) + (s.flag == StrokeFlag::Bounded ? "*" : " "));
    }
    put("");
    put("    Load <--------Surface P-V (waves)------> <--Correctability(%)-->");
    put(std::string(10, ' ') + colheads);
    for (std::int64_t d = 1; d <= r.ndt; ++d) {
        const ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
        put(fmt_i(d, 8) + actreport_e(s.pv[0], 12, 4) + actreport_e(s.pv[1], 12, 4) + actreport_e(s.pv[2], 12, 4) +
            actreport_pcts(s.pcpv));
    }
    if (slopefrac > 0.0) {
        put("");
        put("    Load <--------Slope RMS (radians)------> <--Correctability(%)-->  <Slp-Max>");
        put(std::string(10, ' ') + colheads + "   Correctd");
        for (std::int64_t d = 1; d <= r.ndt; ++d) {
            const ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
            put(fmt_i(d, 8) + actreport_e(s.slope[0], 12, 4) + actreport_e(s.slope[1], 12, 4) +
                actreport_e(s.slope[2], 12, 4) + actreport_pcts(s.pcslope) + " " + actreport_e(s.slopemax, 10, 3));
        }
        put("");
        put("    Slope data is ONLY meaningful if FE displacements include valid rotations");
    }
}

void writeactvalues(RunContext& ctx, const ActSurfaceReport& r)
{
    const int rep = ctx.units.report;
    auto put = [&](const std::string& line) { ctx.io.write(rep, line); };
    put("");
    put("  Solution: best-fit Actuator Scale factors");
    put("  Each col represents an actuated loadcase");
    put("  Max/Min=most positive/negative actuator stroke");
    put("  Abs=largest abs magnitude actuator stroke");
    put("  * indicates actuator at stroke limit");
    if (ctx.cardcounts.arbaug > 0) {
        put("  Augmented: -S01=dx, -S02=dy, -S03=dz -S04=rx, -S05=ry, -S06=rz");
        put("  Augmented dx,dy,dz = FE units, rx,ry,rz=radians");
        put("  Augmented not included in search for Max Min Abs");
    }
    const std::vector<double>& c = *r.c;
    // With ndt = 8 the blocks cover cases 1 to 6 and 7 to 8, each with its own heading and summary
    // lines.
    for (std::int64_t d0 = 1; d0 <= r.ndt; d0 += 6) {
        const std::int64_t d1 = std::min(r.ndt, d0 + 5);
        std::string head = "  Act_Id ", labels(8, ' ');
        for (std::int64_t d = d0; d <= d1; ++d) {
            head += fmt_i(d, 8) + "    ";
            labels += "   " + std::string(r.stats[static_cast<std::size_t>(d - 1)].flag == StrokeFlag::Bounded ? "**bounded" : "unbounded");
        }
        put("");
        put(head);
        put(labels);
        // Runs to nat, so selected augmented cases are listed here although the Max, Min and Abs
        // lines below leave them out.
        for (std::int64_t j = 1; j <= r.nat; ++j) {
            const auto sj = static_cast<std::size_t>(j - 1);
            if ((*r.sel)[sj] != 1) continue;
            std::string line = fmt_i((*r.actids)[sj], 8) + " ";
            for (std::int64_t d = d0; d <= d1; ++d) {
                const double v = c[static_cast<std::size_t>((d - 1) * r.nat + (j - 1))];
                bool at = false;
                // Only bounded cases with both bound vectors present are tested. The tolerance is
                // absolute: a stroke of 4.9995 against an upper bound of 5 gets the star.
                if (r.stats[static_cast<std::size_t>(d - 1)].flag == StrokeFlag::Bounded && r.lower && r.upper)
                    at = std::fabs(v - (*r.upper)[sj]) < kActStrokeTol || std::fabs(v - (*r.lower)[sj]) < kActStrokeTol;
                line += actreport_e(v, 11, 4) + (at ? "*" : " ");
            }
            put(line);
        }
        // These labels are 8 wide with 12-wide values, against 9 and 11 plus a star column in the
        // rows above, so the numbers still end in the same columns.
        std::string mx = "     Max", mn = "     Min", ab = "     Abs";
        for (std::int64_t d = d0; d <= d1; ++d) {
            const ActCaseStats& s = r.stats[static_cast<std::size_t>(d - 1)];
            mx += actreport_e(s.smax, 12, 4);
            mn += actreport_e(s.smin, 12, 4);
            ab += actreport_e(s.sabs, 12, 4);
        }
        put(mx);
        put(mn);
        put(ab);
    }
}

}  // namespace marvex
