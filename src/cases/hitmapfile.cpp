// Hit-map file layouts: header lines, header geometry and values.
#include "cases/hitmapfile.hpp"

#include <algorithm>
#include <cmath>

#include "cases/inputcases.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Reads hit maps of several layouts into one grid of nx by ny values. hitheaderlines comes first
// and leaves the channel at the data; the header routine of the format then fills the entry's
// sizes and extents where they are still zero, and the value readers size the grid from them.
// Header routines return a problem as text, empty when all is well, and change the entry only
// after their checks have passed. The value readers stop the run instead.
constexpr std::size_t kLineLen = 80;

std::string cut(const std::string& s, std::size_t n) { return s.substr(0, std::min(s.size(), n)); }

std::string hitmap_filename(const RunContext& ctx, int unit) { return ctx.io.name(unit); }

[[noreturn]] void endoffile(RunContext& ctx, int unit)
{
    const std::string msg = listdirected({"  **Error: End-of-File before all data read"});
    const std::string file = "    HitMap file: " + hitmap_filename(ctx, unit);
    warnbeforestop(ctx);
    // The stop below is sent to the screen, so the report gets its own copy of the message here,
    // when diagnostic printing is on.
    if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {msg, "    Reading HitMap File", file});
    const std::string lines[] = {msg, file};
    stoprun(ctx, lines, StopTo::Screen);
}

[[noreturn]] void badvalue(RunContext& ctx, int unit, const std::string& text)
{
    const std::string lines[] = {" **Error: HitMap value cannot be read: " + text, "    HitMap file: " + hitmap_filename(ctx, unit),
                                 "    Line " + std::to_string(ctx.io.lineno(unit))};
    stoprun(ctx, lines);
}

// The token of a window of the header line: from the first non-blank column of the window
// to the column before the next blank, which must lie within the window.
bool windowtoken(std::string_view line, std::size_t start, std::size_t width, std::string_view& tok,
                 std::size_t& end)
{
    // Clipping to the line length lets a caller pass a width that runs past the end, as the NDA
    // keyword does.
    const std::size_t stop = std::min(line.size(), start + width);
    std::size_t b = start;
    while (b < stop && line[b] == ' ') ++b;
    if (b >= stop) return false;
    std::size_t e = b;
    while (e < stop && line[e] != ' ') ++e;
    // A token that reaches the edge of the window may be cut short, so it is refused rather than
    // read as a smaller number.
    if (e >= stop) return false;
    tok = line.substr(b, e - b);
    // This is the column of the blank after the token, where a search for a second token can
    // start.
    end = e;
    return true;
}

}  // namespace

bool hitheaderlines(RunContext& ctx, int unit, HitFormat format, std::string& first, std::string& header)
{
    // These two formats have no header here: nothing is read, and both strings stay as the caller
    // passed them.
    if (format == HitFormat::Csv || format == HitFormat::Xyd) return true;
    std::string raw;
    do {
        if (!ctx.io.read(unit, raw)) return false;
    } while (!raw.empty() && (raw[0] == '!' || raw[0] == '$'));
    first = cut(raw, kLineLen);
    if (format == HitFormat::Grdint || format == HitFormat::Oasis) {
        if (!ctx.io.read(unit, raw)) return false;
        header = cut(raw, kLineLen);
    }
    if (format == HitFormat::Zgarr) {
        // The search starts with the line already read, so a file may open with its GDAT line.
        // Later lines are tested at full length, and the channel is left just after the GDAT line.
        std::string line = first;
        while (!(line.compare(0, 4, "GDAT") == 0 || line.compare(0, 4, "gdat") == 0)) {
            if (!ctx.io.read(unit, raw)) return false;
            line = raw;
        }
        header = line;
    }
    return true;
}

std::string grdintheader(std::string_view header, HitEntry& e, double X, double Y, LenUnit lenunit)
{
    // The line padded so that a token at its end is ended by a blank.
    const std::string line = padto(header.substr(0, std::min(header.size(), kLineLen)), kLineLen + 24);
    std::int64_t gnx = 0, gny = 0, nda = 0;
    double wvl = 0.0, ssz = 0.0;
    bool hasgrd = false, haswvl = false, hasssz = false, hasnda = false, surface = false;
    // Keywords are looked for at every column, so their order and position are free. If one is
    // repeated, the last one counts, also between SUR and WFR.
    for (std::size_t c = 0; c < 77; ++c) {
        const std::string_view key = std::string_view(line).substr(c, 3);
        std::string_view tok;
        std::size_t end = 0;
        if (key == "GRD") {
            std::string_view t2;
            std::size_t end2 = 0;
            // The second window starts where the first token ended. In "GRD 512 256 " at column 0,
            // the first token is 512 with end 7, and the second search from there finds 256.
            if (windowtoken(line, c + 3, 10, tok, end) && windowtoken(line, end, 10, t2, end2) && textint(tok, gnx) &&
                textint(t2, gny))
                hasgrd = true;
            else
                return "GRD keyword without two integers nx and ny";
        } else if (key == "SUR") {
            surface = true;
        } else if (key == "WFR") {
            surface = false;
        } else if (key == "WVL") {
            if (!windowtoken(line, c + 3, 20, tok, end) || !textreal(tok, wvl)) return "WVL keyword without a number";
            haswvl = true;
        } else if (key == "SSZ") {
            if (!windowtoken(line, c + 3, 20, tok, end) || !textreal(tok, ssz)) return "SSZ keyword without a number";
            hasssz = true;
        } else if (key == "NDA") {
            if (!windowtoken(line, c + 3, line.size(), tok, end) || !textint(tok, nda)) return "NDA keyword without an integer";
            hasnda = true;
        }
    }
    // The keyword may be missing when the entry already gives both sizes.
    if (!hasgrd && (e.nx == 0 || e.ny == 0)) return "header has no GRD keyword for nx and ny";
    if (!haswvl || !hasssz || !hasnda) return "header lacks WVL, SSZ or NDA";
    if (ssz == 0.0) return "header gives a scale size SSZ of 0";
    // The upper bound also keeps the later casts to int within range.
    if (gnx < 0 || gny < 0 || gnx > 1000000 || gny > 1000000) return "header gives an unusable grid size";
    if (e.nx == 0) e.nx = static_cast<int>(gnx);
    if (e.ny == 0) e.ny = static_cast<int>(gny);
    // Zero in the entry means not given, so any other value there wins over the default. Rows run
    // from +Y down to -Y and columns from -X up to X.
    if (e.xo == 0.0) e.xo = -X;
    if (e.xe == 0.0) e.xe = X;
    if (e.yo == 0.0) e.yo = Y;
    if (e.ye == 0.0) e.ye = -Y;
    e.nodata = static_cast<double>(nda);
    // The wavelength is in micrometres, and metres * 1.0e6 is the length unit in micrometres. With
    // WVL 0.5, SSZ 1000 and millimetres, one count is 0.5 / 1000 / 1000 = 5e-7 mm.
    e.scale = wvl / ssz / (lenunitsize(lenunit).metres * 1.0e6);
    // Without SUR the data count as wavefront, which is taken as twice the surface, so the 5e-7
    // above becomes 2.5e-7.
    if (!surface) e.scale /= 2.0;
    return "";
}

std::string oasisheader(std::string_view header, HitEntry& e)
{
    std::int64_t unused = 0, hnx = 0, hny = 0;
    double dx = 0.0, dy = 0.0, x0 = 0.0, y0 = 0.0, nd = 0.0;
    // The first number is not used, but it must be read to keep the others in their places.
    if (!readlist(header, {unused, hnx, hny, dx, dy, x0, y0, nd})) return "header is not eight numbers";
    if (hnx < 0 || hny < 0 || hnx > 1000000 || hny > 1000000) return "header gives an unusable grid size";
    if (e.nx == 0) e.nx = static_cast<int>(hnx);
    if (e.ny == 0) e.ny = static_cast<int>(hny);
    if (e.xo == 0.0) e.xo = x0;
    // hnx points span hnx - 1 spacings: 5 points from -1 at 0.5 apart end at 1. The count is the
    // header's, even when the entry gives its own nx. A positive dy makes the first row the
    // lowest, unlike in the Zemax layouts.
    if (e.xe == 0.0) e.xe = x0 + static_cast<double>(hnx - 1) * dx;
    if (e.yo == 0.0) e.yo = y0;
    if (e.ye == 0.0) e.ye = y0 + static_cast<double>(hny - 1) * dy;
    e.nodata = nd;
    return "";
}

namespace {

// The extents of a Zemax grid of nx x ny points spaced |dx|, |dy| about the decentres
// (xd, yd), in FE units: Zemax puts the first point at the upper left, so the first row is
// the top row (yo above ye) and each row starts at the smallest x.
void zemaxextents(HitEntry& e, std::int64_t hnx, std::int64_t hny, double dx, double dy, double xd, double yd, double F)
{
    // A factor of 0 means no conversion.
    if (F == 0.0) F = 1.0;
    if (e.nx == 0) e.nx = static_cast<int>(hnx);
    if (e.ny == 0) e.ny = static_cast<int>(hny);
    // Half the width of the grid. With 5 points spaced 2 about a decentre of 1, hx is 4 and x runs
    // from -3 to 5; a factor F of 2 turns that into -1.5 to 2.5.
    const double hx = std::abs(dx) * static_cast<double>(hnx - 1) / 2.0, hy = std::abs(dy) * static_cast<double>(hny - 1) / 2.0;
    if (e.xo == 0.0) e.xo = (xd - hx) / F;
    if (e.xe == 0.0) e.xe = (xd + hx) / F;
    if (e.yo == 0.0) e.yo = (yd + hy) / F;
    if (e.ye == 0.0) e.ye = (yd - hy) / F;
}

}  // namespace

std::string zdatheader(std::string_view first, HitEntry& e, double F)
{
    std::int64_t hnx = 0, hny = 0, unitflag = 0;
    double dx = 0.0, dy = 0.0, xd = 0.0, yd = 0.0;
    // The unit flag is read only to reach the decentres after it; the conversion to FE units rests
    // on F alone.
    if (!readlist(first, {hnx, hny, dx, dy, unitflag, xd, yd})) return "header is not seven numbers";
    if (hnx < 0 || hny < 0 || hnx > 1000000 || hny > 1000000) return "header gives an unusable grid size";
    zemaxextents(e, hnx, hny, dx, dy, xd, yd, F);
    return "";
}

std::string zgarrheader(std::string_view gdat, HitEntry& e, double F)
{
    std::int64_t hnx = 0, hny = 0;
    double dx = 0.0, dy = 0.0, xd = 0.0, yd = 0.0;
    // The four keyword letters are dropped so that the list starts at the first number.
    const std::string_view rest = gdat.size() > 4 ? gdat.substr(4) : std::string_view();
    if (!readlist(rest, {hnx, hny, dx, dy, xd, yd})) return "GDAT line is not six numbers after its keyword";
    if (hnx < 0 || hny < 0 || hnx > 1000000 || hny > 1000000) return "header gives an unusable grid size";
    zemaxextents(e, hnx, hny, dx, dy, xd, yd, F);
    return "";
}

void readhitvalues(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid)
{
    const std::size_t n = static_cast<std::size_t>(e.nx) * static_cast<std::size_t>(e.ny);
    grid.assign(n, 0.0);
    std::size_t p = 0;
    std::string raw;
    // These formats give one grid value per line, and further items on the line are ignored. A
    // line without the wanted item, such as a blank one, stops the run.
    if (e.format == HitFormat::Zdat || e.format == HitFormat::Zgarr) {
        while (p < n) {
            if (!ctx.io.read(unit, raw)) endoffile(ctx, unit);
            std::string_view text = raw;
            if (e.format == HitFormat::Zgarr) text = column(raw, 5, 80);
            const std::vector<std::string> items = listvalues(text);
            // In the Zgarr layout the value is the second item after the first four columns.
            const std::size_t at = e.format == HitFormat::Zgarr ? 1 : 0;
            if (items.size() <= at) badvalue(ctx, unit, std::string(rtrim(raw)));
            if (!textreal(items[at], grid[p])) badvalue(ctx, unit, items[at]);
            ++p;
        }
        return;
    }
    // Here the line breaks carry no meaning: a row of the grid may span several lines, and values
    // left over after the last pixel are ignored.
    while (p < n) {
        if (!ctx.io.read(unit, raw)) endoffile(ctx, unit);
        for (const std::string& item : listvalues(raw)) {
            if (p >= n) break;
            if (!textreal(item, grid[p])) badvalue(ctx, unit, item);
            ++p;
        }
    }
}

XydCounts readxyd(RunContext& ctx, int unit, const HitEntry& e, std::vector<double>& grid)
{
    const std::size_t n = static_cast<std::size_t>(e.nx) * static_cast<std::size_t>(e.ny);
    // Pixels that no point reaches keep the no-data value.
    grid.assign(n, e.nodata);
    const double xmin = std::min(e.xo, e.xe), xmax = std::max(e.xo, e.xe);
    const double ymin = std::min(e.yo, e.ye), ymax = std::max(e.yo, e.ye);
    const double sx = (xmax - xmin) / (e.nx - 1), sy = (ymax - ymin) / (e.ny - 1);
    const double tol = e.xytol;
    const bool flipx = e.xo > e.xe, flipy = e.yo > e.ye;
    // The pixels along one axis whose centre lies within tol spacings of a coordinate: the
    // index range follows from the coordinate, each candidate is then checked as stated.
    auto range = [tol](double c, double lo, double s, int count, int& first, int& last) {
        const double f = (c - lo) / s;
        // The clamp keeps a point far outside the grid from overflowing the casts to int, and its
        // limits still lie beyond both ends of the axis.
        const double a = std::clamp(f - tol, -2.0, count + 1.0), b = std::clamp(f + tol, -2.0, count + 1.0);
        // The candidates are widened by one on each side, so rounding in the division cannot lose
        // a pixel that the exact test below would accept.
        const int lo_i = std::max(0, static_cast<int>(std::floor(a)) - 1);
        const int hi_i = std::min(count - 1, static_cast<int>(std::ceil(b)) + 1);
        first = 0, last = -1;
        for (int m = lo_i; m <= hi_i; ++m) {
            const double centre = lo + m * s;
            // With lo 0, spacing 0.5 and tol 0.5, a coordinate of 0.75 lies exactly between pixels
            // 1 and 2 and passes for both, so first is 1 and last is 2.
            if (!(c >= centre - tol * s && c <= centre + tol * s)) continue;
            if (last < first) first = m;
            last = m;
        }
    };
    XydCounts k;
    std::string raw;
    while (ctx.io.read(unit, raw)) {
        if (raw.find_first_not_of(' ') == std::string::npos) continue;
        double x = 0.0, y = 0.0, v = 0.0;
        const std::vector<std::string> items = listvalues(raw);
        if (items.size() < 3 || !textreal(items[0], x) || !textreal(items[1], y) || !textreal(items[2], v))
            badvalue(ctx, unit, std::string(rtrim(raw)));
        // Every point is counted as read, but one outside all tolerances leaves an empty range and
        // adds nothing to used.
        ++k.read;
        int m0 = 0, m1 = -1, r0 = 0, r1 = -1;
        range(x, xmin, sx, e.nx, m0, m1);
        range(y, ymin, sy, e.ny, r0, r1);
        // The points carry their own positions, so they go to the pixels in the order the
        // entry's extents lay them out: row 1 at yo, column 1 at xo.
        for (int r = r0; r <= r1; ++r)
            for (int m = m0; m <= m1; ++m) {
                // The ranges count upward from the smallest coordinate. With yo 1, ye -1 and 5
                // rows, a point at y = -1 has r = 0 and goes to row 4, the last one.
                const int row = flipy ? e.ny - 1 - r : r, col = flipx ? e.nx - 1 - m : m;
                // Where several points reach the same pixel, the last one read stays. Since used
                // counts pixel writes, it can exceed the number of points read.
                grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(e.nx) + static_cast<std::size_t>(col)] = v;
                ++k.used;
            }
    }
    return k;
}

}  // namespace marvex
