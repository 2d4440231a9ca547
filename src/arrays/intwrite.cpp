// Interferogram files (see intwrite.hpp).
#include "arrays/intwrite.hpp"

#include <algorithm>
#include <cmath>

#include "arrays/arrkind.hpp"
#include "arrays/checkrows.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_format_fast.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Turns the rows of one array into scaled integers and writes them, under their header lines, to
// one or two units. The calls run intbegin, introw for each row, then intfinish, and share the
// IntWriter. The rows are held until the end because the scale depends on the largest magnitude of
// the whole array. The second file holds what rounding dropped from the first, so both are formed
// from the same held values.
constexpr double kIntWriteNoData = 990000000.0;
// Scaled data stay clear of this value: at most 10000 in magnitude in the first file and 5000 in
// the second, where a remainder is at most half a step.
constexpr int kIntWriteNda = 32767;

// The integer of a value, or the no-data integer for a no-data point and for a value no
// integer of the file can hold (as large as the no-data marker, or not finite).
bool intwrite_isdata(double v) { return v != kIntWriteNoData && std::isfinite(v) && std::abs(v) < kIntWriteNoData; }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t intwrite_nint(double v) { return std::llround(v); }

// nx is the step of the outer loop and must be positive. Each array row starts a new record, so nx
// = 8 gives records of 6 and 2 integers; six fields of 13 columns make 78 characters.
void intwrite_rows(RunContext& ctx, int unit, int nx, const std::vector<std::int64_t>& ints)
{
    std::string line;
    for (std::size_t r = 0; r < ints.size(); r += static_cast<std::size_t>(nx)) {
        const std::size_t end = std::min(ints.size(), r + static_cast<std::size_t>(nx));
        for (std::size_t i = r; i < end; i += 6) {
            line.clear();
            for (std::size_t k = i; k < std::min(end, i + 6); ++k) {
                line += ' ';
                line += fmt_i(ints[k], 12);
            }
            ctx.io.write(unit, line);
        }
    }
}

}  // namespace

// Formats with the fast routine, falls back to fmt_e when that declines, and reads the text back:
// 1.23456789 becomes 1.23457. If the text cannot be read, v is returned unrounded.
double scratchform(double v)
{
    std::string field;
    if (!fmtfast::fastexpfield(v, 12, 5, 1, false, 'E', field)) field = fmt_e(v, 12, 5, 0, 1);
    double back = v;
    if (!readreal(field, 5, back)) return v;
    return back;
}

// With m = 0.5 the scale is 20000, so 0.5 is written as 10000 and 0.25 as 5000.
double intssz(double m) { return m > 0.0 ? 10000.0 / m : 1.0; }

std::string intcolumnline()
{
    // Each name right-aligned over its 11-column field of the geometry line; the "!" takes
    // the first column of the first field.
    std::string line = "!" + fmt("(A10)", {std::string("X-start")});
    for (const char* name : {"X-end", "Y-start", "Y-end", "Zoff", "Curv", "Conic"}) line += fmt("(A11)", {std::string(name)});
    return line;
}

// Resets everything an earlier array left in the writer; the check-file choice is read once here
// and holds for all rows.
void intbegin(RunContext& ctx, IntWriter& w, int nx)
{
    w.nx = nx;
    w.scratch.clear();
    w.maxabs = 0.0;
    w.checkrows = checkrowson(ctx);
}

void introw(RunContext& ctx, IntWriter& w, std::span<const double> row)
{
    // The marker, infinities and NaN fail this comparison; one of them in the maximum would spoil
    // the scale of the real data.
    for (double v : row)
        if (std::abs(v) < kIntWriteNoData) w.maxabs = std::max(w.maxabs, std::abs(v));
    for (double v : row) w.scratch.push_back(scratchform(v));
    if (w.checkrows) checkrowvalues(ctx, row);
}

void intfinish(RunContext& ctx, IntWriter& w, const IntFinish& f)
{
    const ArrDef& a = f.def;
    const auto ss = static_cast<std::size_t>(a.slot);
    const double fo = ctx.optunitfactor;
    const double ssz = intssz(w.maxabs);
    // These kinds are written with reversed sign. As s is 1 or -1, multiplying by it again on
    // reading restores the value.
    const bool negate = f.kind == datakind::kOpd || f.kind == datakind::kDiffractive;
    const double s = negate ? -1.0 : 1.0;
    const int out = ctx.units.gridcsv, two = ctx.units.arrcomp;

    ctx.io.write(out, "! The following data in VCID (optics units)");
    const std::string& id = f.optid3;
    if (ctx.runcontrol.optprog == OptProg::Oslo) {
        ctx.io.write(out, "('! ITR (',A,',',1PE12.4,')')", {id, a.radius * fo});
        ctx.io.write(out, "('! ITX (',A,',',1PE12.4,')')", {id, a.xcentre * fo});
        ctx.io.write(out, "('! ITY (',A,',',1PE12.4,')')", {id, a.ycentre * fo});
        ctx.io.write(out, "('! ITA (',A,',',1PE12.4,')')", {id, a.rotang});
    } else {
        ctx.io.write(out, "('! INR S',A,1X,1PE12.4)", {id, a.radius * fo});
        ctx.io.write(out, "('! INX S',A,1X,1PE12.4)", {id, a.xcentre * fo});
        ctx.io.write(out, "('! INY S',A,1X,1PE12.4)", {id, a.ycentre * fo});
        ctx.io.write(out, "('! IRO S',A,1X,1PE12.4)", {id, a.rotang});
    }
    ctx.io.write(out, intcolumnline());

    const double ox = ctx.surftab.offx[ss], oy = ctx.surftab.offy[ss], rv = ctx.surftab.roc[ss];
    // A zero radius gives curvature 0 instead of a division by zero. Otherwise the radius is
    // converted first: rv = 200 with fo = 0.5 gives 1/100 = 0.01.
    double curv = rv != 0.0 && fo != 0.0 ? 1.0 / (fo * rv) : 0.0;
    double zoff = 0.0, conic = ctx.surftab.conic[ss], bscale = 1.0;
    if (f.layer != nullptr) {
        // A layer's map lies on the layer: its bounds scale with the layer's edge radius.
        const std::array<double, 5>& l = *f.layer;
        const double r = ctx.surftab.normrad[ss];
        bscale = r != 0.0 ? l[3] / r : 1.0;
        // The offset is a length and is multiplied by fo, while the curvature is an inverse length
        // and is divided by it.
        zoff = l[0] * fo, curv = fo != 0.0 ? l[1] / fo : 0.0, conic = l[2];
    }
    const std::string geomline = fmt("(7(1PE11.4))", {(a.xstart + ox) * fo * bscale, (a.xend + ox) * fo * bscale,
                                                       (a.ystart + oy) * fo * bscale, (a.yend + oy) * fo * bscale, zoff, curv,
                                                       conic});
    const double ydist = std::abs((a.ny - 1) * a.dy);
    // Ratio of the x extent to the y extent: 11 columns at 2 against 6 rows at 2 give 20/10 = 2. A
    // single row has no y extent and takes 1.
    const double xsc = ydist > 0.0 ? std::abs((a.nx - 1) * a.dx) / ydist : 1.0;
    // The data word and the wavelength: surface data and diffractive path differences of the
    // array run; path differences, birefringence and axis angles of the hit-map run.
    std::string word = (f.kind == datakind::kDiffractive ? " WFR WVL " : " SUR WVL ") + fmt_e(f.wvlum, 12, 5, 0, 1);
    if (f.hitrun && f.kind == datakind::kBire) word = " BIR ";
    else if (f.hitrun && f.kind == datakind::kCao) word = " CAO ";
    else if (f.hitrun) word = " WFR WVL " + fmt_e(f.wvlum, 12, 5, 0, 1);
    // At least three columns, more when the number needs them, so a large count is not cut.
    auto digits = [](int n) { return fmt_i(n, std::max<int>(3, static_cast<int>(std::to_string(n).size()))); };
    auto grdline = [&](double scale) {
        return "GRD " + digits(a.nx) + " " + digits(a.ny) + word + " SSZ " + fmt_e(scale, 12, 5, 0, 1) + " NDA " +
               fmt_i(kIntWriteNda, 5) + " XSC " + fmt_e(xsc, 12, 5, 0, 1);
    };
    ctx.io.write(out, geomline);
    ctx.io.write(out, grdline(ssz));
    if (f.second) {
        ctx.io.write(two, geomline);
        ctx.io.write(two, grdline(ssz * 10000.0));
    }

    std::vector<std::int64_t> i1(w.scratch.size()), i2(f.second ? w.scratch.size() : 0);
    for (std::size_t k = 0; k < w.scratch.size(); ++k) {
        const double v = w.scratch[k];
        if (!intwrite_isdata(v)) {
            i1[k] = kIntWriteNda;
            if (f.second) i2[k] = kIntWriteNda;
            continue;
        }
        i1[k] = intwrite_nint(v * s * ssz);
        // Needs i1 already rounded. With ssz = 20000 and s = 1, v = 0.123456 scales to 2469.12, so
        // i1 = 2469; the remainder 0.000006 times 10000 times 20000 gives i2 = 1200.
        if (f.second) i2[k] = intwrite_nint((v - static_cast<double>(i1[k]) / ssz / s) * s * 10000.0 * ssz);
    }
    intwrite_rows(ctx, out, w.nx, i1);
    if (f.second) intwrite_rows(ctx, two, w.nx, i2);
    // Clearing alone would keep the capacity, so the memory of a large array is asked back here.
    w.scratch.clear();
    w.scratch.shrink_to_fit();
}

}  // namespace marvex
