// The calls of the plotting layer: they check their place in the plot sequence, keep the
// settings in the PlotKit record and hand the drawing to plotdraw.cpp.
#include "platform/plotkit.hpp"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "common/fortran_format.hpp"
#include "platform/plotdraw.hpp"
#include "platform/plotpng.hpp"

namespace marvex::plotkit {

namespace {

// Only a to z are shifted, independent of the locale, so other bytes of a name pass unchanged.
// Option words are compared after this step, which makes them case-insensitive.
std::string upper(std::string_view s)
{
    std::string u(rtrim(s));
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

// Every breach of the call sequence or bad argument ends here as a std::logic_error. Because it
// never returns, callers need no branch after it and may rely on the checked condition from the
// next statement on.
[[noreturn]] void misuse(std::string_view call, std::string_view what)
{
    throw std::logic_error("plotting layer: " + std::string(call) + ": " + std::string(what));
}

void needpage(const PlotKit& kit, std::string_view call)
{
    if (!kit.pageopen) misuse(call, "called outside DISINI ... DISFIN");
}

void needclosedpage(const PlotKit& kit, std::string_view call)
{
    if (kit.pageopen) misuse(call, "called after DISINI");
}

// The axes (0 x, 1 y, 2 z) named by the letters of an axis string such as "XYZ" or "z".
std::array<bool, 3> axesof(std::string_view call, std::string_view axes)
{
    // Letters may come in either case and any order: "zx" gives {true, false, true}. Repeats
    // change nothing, blanks are skipped, and an empty string selects no axis, so the calling
    // setting then leaves all three as they were.
    std::array<bool, 3> on{false, false, false};
    for (char c : upper(axes)) {
        if (c == 'X') {
            on[0] = true;
        } else if (c == 'Y') {
            on[1] = true;
        } else if (c == 'Z') {
            on[2] = true;
        } else if (c != ' ') {
            misuse(call, "unknown axis '" + std::string(1, c) + "'");
        }
    }
    return on;
}

// The option word of a two-way setting: true for `yes`, false for `no`.
bool twoway(std::string_view call, std::string_view word, std::string_view yes, std::string_view no)
{
    // The word is upper-cased before the comparison, so `yes` and `no` must be passed in capitals.
    std::string w = upper(word);
    if (w != yes && w != no) misuse(call, "unknown mode " + w);
    return w == yes;
}

// lo < hi and step > 0 keep the later divisions by the span and by the label step defined. The
// origin of the labels is not covered here; graf3 tests it separately.
bool usablerange(double lo, double hi, double step)
{
    return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(step) && lo < hi && step > 0.0;
}

// "yyyy-mm-dd  hh:mm:ss" of the local time now.
std::string datetime()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // std::tm counts years from 1900 and months from 0, hence the + 1900 and + 1 below.
    std::tm t{};
    localtime_r(&now, &t);
    return fmt_i(t.tm_year + 1900, 4) + "-" + fmt_i(t.tm_mon + 1, 2, 2) + "-" + fmt_i(t.tm_mday, 2, 2) +
           "  " + fmt_i(t.tm_hour, 2, 2) + ":" + fmt_i(t.tm_min, 2, 2) + ":" + fmt_i(t.tm_sec, 2, 2);
}

}  // namespace

void CairoRelease::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
void CairoRelease::operator()(cairo_t* c) const { cairo_destroy(c); }

namespace {

// The colour table: piecewise linear through hues an engineer reads as cold to hot; the
// ends are dark enough to stand out against a white page.
struct ColourStop {
    double t;
    Rgb c;
};
// Positions must ascend strictly from 0 to 1: colourof divides by the distance of neighbouring
// stops and relies on the last one to end its search.
constexpr ColourStop kStops[] = {
    {0.00, {0.30, 0.00, 0.55}}, {0.12, {0.05, 0.05, 0.95}}, {0.32, {0.00, 0.75, 1.00}},
    {0.50, {0.00, 0.80, 0.15}}, {0.68, {0.95, 0.95, 0.00}}, {0.84, {1.00, 0.50, 0.00}},
    {1.00, {0.80, 0.00, 0.00}},
};
constexpr std::size_t kNStops = std::size(kStops);
// Derived from kStops so that the cuts of the shaded triangles stay on the stops when the table
// changes. The ends 0 and 1 are included, so a triangle reaching beyond the z range is also cut
// where the colour stops changing.
constexpr std::array<double, kNStops> kBreaks = [] {
    std::array<double, kNStops> b{};
    for (std::size_t k = 0; k < kNStops; ++k) b[k] = kStops[k].t;
    return b;
}();

}  // namespace

Rgb colourof(double t)
{
    if (!(t > 0.0)) return kStops[0].c;  // also NaN
    if (t >= 1.0) return kStops[kNStops - 1].c;
    // Here 0 < t < 1, so the search ends at the last stop at the latest. For t = 0.41 it stops at
    // k = 3, between 0.32 and 0.50; f is 0.5 and the colour {0, 0.775, 0.575}. A t exactly on a
    // stop gives f = 1, that stop's own colour.
    std::size_t k = 1;
    while (kStops[k].t < t) ++k;
    const ColourStop& a = kStops[k - 1];
    const ColourStop& b = kStops[k];
    double f = (t - a.t) / (b.t - a.t);
    return {a.c.r + f * (b.c.r - a.c.r), a.c.g + f * (b.c.g - a.c.g), a.c.b + f * (b.c.b - a.c.b)};
}

// The view refers to a constant of static storage, so it stays valid for the whole run.
std::span<const double> colourbreaks() { return kBreaks; }

void setfil(PlotKit& kit, std::string_view file)
{
    needclosedpage(kit, "SETFIL");
    kit.file = std::string(file);
}

void metafl(PlotKit& kit, std::string_view format)
{
    needclosedpage(kit, "METAFL");
    if (upper(format) != "PNG") misuse("METAFL", "only PNG files are written");
    kit.png = true;
}

void scrmod(PlotKit& kit, std::string_view mode)
{
    needclosedpage(kit, "SCRMOD");
    kit.reversed = twoway("SCRMOD", mode, "REVERS", "NORMAL");
}

// Checks the word only; no setting is stored.
void filmod(PlotKit& kit, std::string_view mode)
{
    needclosedpage(kit, "FILMOD");
    if (upper(mode) != "DELETE") misuse("FILMOD", "only DELETE (replace the file) is known");
}

void disini(PlotKit& kit)
{
    needclosedpage(kit, "DISINI");
    if (!kit.png) misuse("DISINI", "no file format (METAFL) given");
    if (kit.file.empty()) misuse("DISINI", "no file name (SETFIL) given");
    // Texts, header and axis state start afresh on each page, while axis position, lengths, names,
    // label forms and shading mode carry over from the page before.
    kit.texts.clear();
    kit.header.clear();
    kit.graphopen = false;
    kit.graphok = false;
    drawpage(kit);
    // Set last, so an exception from the drawing above leaves the page marked as closed.
    kit.pageopen = true;
}

void axspos(PlotKit& kit, int x, int y)
{
    needpage(kit, "AXSPOS");
    kit.axposx = x;
    kit.axposy = y;
}

void axslen(PlotKit& kit, int nx, int ny)
{
    needpage(kit, "AXSLEN");
    if (nx <= 0 || ny <= 0) misuse("AXSLEN", "lengths must be positive");
    kit.axlenx = nx;
    kit.axleny = ny;
}

void shdmod(PlotKit& kit, std::string_view mode, std::string_view what)
{
    needpage(kit, "SHDMOD");
    if (upper(what) != "SURFACE") misuse("SHDMOD", "only the SURFACE shading is known");
    kit.smooth = twoway("SHDMOD", mode, "SMOOTH", "FLAT");
}

void name(PlotKit& kit, std::string_view text, std::string_view axes)
{
    needpage(kit, "NAME");
    auto on = axesof("NAME", axes);
    for (int a = 0; a < 3; ++a) {
        if (on[a]) kit.axes[a].name = std::string(rtrim(text));
    }
}

void labels(PlotKit& kit, std::string_view form, std::string_view axes)
{
    needpage(kit, "LABELS");
    std::string f = upper(form);
    LabelForm lf = LabelForm::Float;
    if (f == "FLOAT") {
        lf = LabelForm::Float;
    } else if (f == "EXP") {
        lf = LabelForm::Exp;
    } else if (f == "NONE") {
        lf = LabelForm::None;
    } else {
        misuse("LABELS", "unknown label form " + f);
    }
    auto on = axesof("LABELS", axes);
    for (int a = 0; a < 3; ++a) {
        if (on[a]) kit.axes[a].form = lf;
    }
}

void labdig(PlotKit& kit, int digits, std::string_view axes)
{
    needpage(kit, "LABDIG");
    // With FLOAT labels, 0 digits prints the value rounded to a whole number.
    if (digits < 0 || digits > 12) misuse("LABDIG", "digits outside 0..12");
    auto on = axesof("LABDIG", axes);
    for (int a = 0; a < 3; ++a) {
        if (on[a]) kit.axes[a].digits = digits;
    }
}

void messag(PlotKit& kit, std::string_view text, int x, int y)
{
    needpage(kit, "MESSAG");
    // Only queued here; disfin draws the lines after the axis system, so they lie on top of the
    // shading. (x, y) is the upper left corner of the text in page units.
    kit.texts.push_back({std::string(rtrim(text)), static_cast<double>(x), static_cast<double>(y)});
}

void paghdr(PlotKit& kit, std::string_view before, std::string_view after, HeaderCorner corner, HeaderDir dir)
{
    needpage(kit, "PAGHDR");
    if (codeof(corner) < codeof(HeaderCorner::UpperRight) || codeof(corner) > codeof(HeaderCorner::UpperLeft))
        misuse("PAGHDR", "corner must be 1..4");
    if (dir != HeaderDir::Horizontal && dir != HeaderDir::Vertical) misuse("PAGHDR", "direction must be 0 or 1");
    // The time is that of this call, not of disfin. A second call replaces the header.
    kit.header = std::string(rtrim(before)) + "  " + datetime() + "  " + std::string(rtrim(after));
    kit.headercorner = corner;
    kit.headerdir = dir;
}

bool graf3(PlotKit& kit, double xa, double xe, double xor_, double xstp, double ya, double ye,
           double yor, double ystp, double za, double ze, double zor, double zstp)
{
    needpage(kit, "GRAF3");
    if (kit.graphopen) misuse("GRAF3", "the previous axis system is still open (ENDGRF)");
    // Set even when the ranges turn out unusable: the caller may still go through crvtri and
    // endgrf, which then draw nothing, and must close this system before the next graf3.
    kit.graphopen = true;
    kit.range = {AxisRange{xa, xe, xor_, xstp}, AxisRange{ya, ye, yor, ystp}, AxisRange{za, ze, zor, zstp}};
    kit.graphok = usablerange(xa, xe, xstp) && usablerange(ya, ye, ystp) && usablerange(za, ze, zstp) &&
                  std::isfinite(xor_) && std::isfinite(yor) && std::isfinite(zor);
    // Position, lengths, axis styles and shading mode are copied, so setting calls made while the
    // system is open affect only the next one.
    kit.graphposx = kit.axposx;
    kit.graphposy = kit.axposy;
    kit.graphlenx = kit.axlenx;
    kit.graphleny = kit.axleny;
    kit.graphaxes = kit.axes;
    kit.graphsmooth = kit.smooth;
    return kit.graphok;
}

void crvtri(PlotKit& kit, std::span<const double> x, std::span<const double> y,
            std::span<const double> z, std::span<const int> i1, std::span<const int> i2,
            std::span<const int> i3)
{
    needpage(kit, "CRVTRI");
    if (!kit.graphopen) misuse("CRVTRI", "no axis system (GRAF3)");
    if (y.size() != x.size() || z.size() != x.size()) misuse("CRVTRI", "x, y and z differ in length");
    if (i2.size() != i1.size() || i3.size() != i1.size()) misuse("CRVTRI", "corner lists differ in length");
    const std::size_t n = x.size();
    // Corners count from 1. They are checked before the graphok test, so a bad list is reported
    // even when nothing would be drawn.
    for (auto list : {i1, i2, i3}) {
        for (int i : list) {
            if (i < 1 || static_cast<std::size_t>(i) > n) misuse("CRVTRI", "corner outside the points");
        }
    }
    if (!kit.graphok) return;

    const AxisRange& rx = kit.range[0];
    const AxisRange& ry = kit.range[1];
    const AxisRange& rz = kit.range[2];
    const double sx = kit.graphlenx / (rx.hi - rx.lo);
    // Page y grows downwards and graphposy is the lower edge of the frame, so y is subtracted
    // below. With a range of 0..50 on a length of 1000 the scale is 20, and y = 10 lies 200 units
    // above that edge.
    const double sy = kit.graphleny / (ry.hi - ry.lo);
    const double sz = 1.0 / (rz.hi - rz.lo);

    // Triangles go to the page in batches, so a surface of millions of triangles needs
    // no more than one batch of corner data at a time.
    constexpr std::size_t kBatch = 4096;
    std::vector<double> px, py, t;
    px.reserve(3 * kBatch);
    py.reserve(3 * kBatch);
    t.reserve(3 * kBatch);
    auto flush = [&] {
        if (!t.empty()) drawtriangles(kit, px, py, t);
        px.clear();
        py.clear();
        t.clear();
    };
    for (std::size_t k = 0; k < i1.size(); ++k) {
        const std::size_t c[3] = {static_cast<std::size_t>(i1[k] - 1), static_cast<std::size_t>(i2[k] - 1),
                                  static_cast<std::size_t>(i3[k] - 1)};
        bool finite = true;
        for (std::size_t p : c) finite = finite && std::isfinite(x[p]) && std::isfinite(y[p]) && std::isfinite(z[p]);
        // One corner that is NaN or infinite drops the whole triangle; its neighbours are still
        // drawn.
        if (!finite) continue;
        // Flat shading gives the three corners the mean z and thus one colour: z of 1, 2 and 6 in
        // a range of 0..10 give t = 0.3. Values outside the z range pass through, and colourof
        // holds them at the end colours.
        double flat = (z[c[0]] + z[c[1]] + z[c[2]]) / 3.0;
        for (std::size_t p : c) {
            px.push_back(kit.graphposx + (x[p] - rx.lo) * sx);
            py.push_back(kit.graphposy - (y[p] - ry.lo) * sy);
            t.push_back(((kit.graphsmooth ? z[p] : flat) - rz.lo) * sz);
        }
        if (t.size() >= 3 * kBatch) flush();
    }
    // Draws the last, partly filled batch; flush does nothing when it is empty.
    flush();
}

void endgrf(PlotKit& kit)
{
    needpage(kit, "ENDGRF");
    // Closing without an open system is allowed, because disfin calls this unconditionally.
    if (!kit.graphopen) return;
    // The axes come after the triangles, so the frame line is painted over the edge of the
    // shading.
    if (kit.graphok) drawaxes(kit);
    kit.graphopen = false;
    kit.graphok = false;
}

bool disfin(PlotKit& kit)
{
    needpage(kit, "DISFIN");
    endgrf(kit);
    drawtexts(kit);
    // A failed write is returned, not thrown, and the page is closed either way, so a new disini
    // can follow.
    bool ok = writepng(kit.surface.get(), kit.file);
    kit.cr.reset();
    kit.surface.reset();
    kit.pageopen = false;
    return ok;
}

}  // namespace marvex::plotkit
