// Cairo drawing of the plotting layer. Everything is drawn in page units (the context is
// scaled to the PNG resolution once); the shaded triangles are Cairo mesh patches with one
// colour per corner, which Cairo blends across the triangle (Gouraud shading).
#include "platform/plotdraw.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/fortran_format.hpp"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, which Cairo asks for the faces of the text, keeps its configuration and font
// lists for the life of the process in memory that the leak checker cannot trace; they are
// not leaks of the engine. The checker reads this list when the plotting layer is linked in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace marvex::plotkit {

namespace {

constexpr double kLabelSize = 40.0;   // tick labels
constexpr double kNameSize = 44.0;    // axis names
constexpr double kTextSize = 38.0;    // text lines (MESSAG)
constexpr double kHeaderSize = 30.0;  // page header
constexpr double kLineWidth = 3.0;
constexpr double kTick = 24.0;
constexpr double kGap = 16.0;         // between a tick and its label
constexpr double kBarGap = 90.0;      // between the axis frame and the colour bar
constexpr double kBarWidth = 90.0;
constexpr int kMaxLabels = 200;

Rgb foreground(const PlotKit& kit) { return kit.reversed ? Rgb{0, 0, 0} : Rgb{1, 1, 1}; }

void setcolour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Cairo takes UTF-8 only; any other byte (a job name in a legacy code page) becomes '?',
// so a stray byte cannot put the drawing context into its error state.
std::string utf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size() && (c >= 0x20 || len > 1) && c != 0x7f;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

void font(cairo_t* cr, bool mono, double size)
{
    cairo_select_font_face(cr, mono ? "monospace" : "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textwidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// Draws text with its box anchored at (x, y): ax 0 left, 0.5 centre, 1 right; ay 0 top,
// 0.5 middle, 1 bottom (of the font's ascent and descent).
void text(cairo_t* cr, const std::string& s, double x, double y, double ax, double ay)
{
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    double w = textwidth(cr, s);
    double h = fe.ascent + fe.descent;
    cairo_move_to(cr, x - ax * w, y - ay * h + fe.ascent);
    cairo_show_text(cr, s.c_str());
}

std::string label(double v, const AxisStyle& style)
{
    std::string s;
    if (style.form == LabelForm::Exp) {
        s = fmt_es(v, 40, style.digits);
    } else if (style.digits == 0) {
        s = fmt_i(std::llround(v), 40);
    } else {
        s = fmt_f(v, 40, style.digits);
    }
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// The label values of an axis: from its first label in steps, within its range. Labels of
// an axis whose step would crowd it with more than kMaxLabels are thinned.
std::vector<double> labelvalues(const AxisRange& r)
{
    std::vector<double> v;
    double step = r.step;
    double span = r.hi - r.lo;
    double slack = 1e-9 * span;
    double count = (r.hi - r.first) / step;
    if (count > kMaxLabels) step *= std::ceil(count / kMaxLabels);
    // Start at the first label on or above the low end.
    double k0 = std::max(0.0, std::ceil((r.lo - r.first - slack) / step));
    for (double k = k0; k < k0 + 2 * kMaxLabels + 2; k += 1.0) {
        double x = r.first + k * step;
        if (x > r.hi + slack) break;
        if (std::fabs(x) < 1e-9 * step) x = 0.0;  // no "-0.0" from rounding
        v.push_back(x);
    }
    return v;
}

// A corner of a shaded triangle: page position and place in the colour table.
struct Corner {
    double x, y, t;
};

// Keeps the part of a convex polygon where t >= level (above) or t <= level (below).
std::vector<Corner> clipat(const std::vector<Corner>& poly, double level, bool above)
{
    std::vector<Corner> out;
    auto inside = [&](const Corner& c) { return above ? c.t >= level : c.t <= level; };
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const Corner& a = poly[k];
        const Corner& b = poly[(k + 1) % poly.size()];
        bool ina = inside(a), inb = inside(b);
        if (ina != inb) {
            double f = (level - a.t) / (b.t - a.t);
            out.push_back({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), level});
        }
        if (inb) out.push_back(b);
    }
    return out;
}

// Cairo blends the corner colours of a patch in RGB, which matches the colour table only
// where the table itself is linear. So a triangle that spans several linear pieces of the
// table is cut along the levels between them, and each piece is shaded on its own; the
// shading is then exactly the colour of z everywhere.
template <class Emit>
void splitbands(const std::array<Corner, 3>& tri, Emit&& emit)
{
    double tmin = std::min({tri[0].t, tri[1].t, tri[2].t});
    double tmax = std::max({tri[0].t, tri[1].t, tri[2].t});
    std::span<const double> breaks = colourbreaks();
    bool cut = false;
    for (double b : breaks) cut = cut || (b > tmin && b < tmax);
    if (!cut) {
        emit(tri[0], tri[1], tri[2]);
        return;
    }
    // Bands between consecutive breaks, with open bands below the first and above the last.
    for (std::size_t k = 0; k <= breaks.size(); ++k) {
        bool haslo = k > 0, hashi = k < breaks.size();
        double lo = haslo ? breaks[k - 1] : 0.0;
        double hi = hashi ? breaks[k] : 0.0;
        if ((hashi && hi <= tmin) || (haslo && lo >= tmax)) continue;
        std::vector<Corner> poly(tri.begin(), tri.end());
        if (haslo && lo > tmin) poly = clipat(poly, lo, true);
        if (hashi && hi < tmax) poly = clipat(poly, hi, false);
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) emit(poly[0], poly[i], poly[i + 1]);
    }
}

}  // namespace

void drawpage(PlotKit& kit)
{
    kit.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPixelWidth, kPixelHeight));
    kit.cr.reset(cairo_create(kit.surface.get()));
    cairo_t* cr = kit.cr.get();
    setcolour(cr, kit.reversed ? Rgb{1, 1, 1} : Rgb{0, 0, 0});
    cairo_paint(cr);
    cairo_scale(cr, kPixelsPerUnit, kPixelsPerUnit);
    cairo_set_line_width(cr, kLineWidth);
}

void drawtriangles(PlotKit& kit, std::span<const double> px, std::span<const double> py,
                   std::span<const double> t)
{
    cairo_t* cr = kit.cr.get();
    cairo_save(cr);
    cairo_rectangle(cr, kit.graphposx, kit.graphposy - kit.graphleny, kit.graphlenx, kit.graphleny);
    cairo_clip(cr);
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    auto patch = [mesh](const Corner& a, const Corner& b, const Corner& c) {
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, a.x, a.y);
        cairo_mesh_pattern_line_to(mesh, b.x, b.y);
        cairo_mesh_pattern_line_to(mesh, c.x, c.y);
        const Corner* corners[4] = {&a, &b, &c, &a};  // the closing side ends where it began
        for (unsigned k = 0; k < 4; ++k) {
            Rgb rgb = colourof(corners[k]->t);
            cairo_mesh_pattern_set_corner_color_rgb(mesh, k, rgb.r, rgb.g, rgb.b);
        }
        cairo_mesh_pattern_end_patch(mesh);
    };
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        splitbands({Corner{px[k], py[k], t[k]}, Corner{px[k + 1], py[k + 1], t[k + 1]},
                    Corner{px[k + 2], py[k + 2], t[k + 2]}},
                   patch);
    }
    cairo_set_source(cr, mesh);
    cairo_paint(cr);
    cairo_pattern_destroy(mesh);
    cairo_restore(cr);
}

void drawaxes(PlotKit& kit)
{
    cairo_t* cr = kit.cr.get();
    const Rgb fg = foreground(kit);
    const double x0 = kit.graphposx, y0 = kit.graphposy;
    const double lx = kit.graphlenx, ly = kit.graphleny;
    const AxisRange& rx = kit.range[0];
    const AxisRange& ry = kit.range[1];
    const AxisRange& rz = kit.range[2];

    setcolour(cr, fg);
    cairo_rectangle(cr, x0, y0 - ly, lx, ly);
    cairo_stroke(cr);

    // x axis: ticks and labels below the frame, the name under them.
    font(cr, false, kLabelSize);
    double labelh = 0.0;
    {
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        labelh = fe.ascent + fe.descent;
    }
    for (double v : labelvalues(rx)) {
        double px = x0 + (v - rx.lo) / (rx.hi - rx.lo) * lx;
        cairo_move_to(cr, px, y0);
        cairo_line_to(cr, px, y0 + kTick);
        cairo_stroke(cr);
        if (kit.graphaxes[0].form != LabelForm::None) text(cr, label(v, kit.graphaxes[0]), px, y0 + kTick + kGap, 0.5, 0.0);
    }
    // y axis: ticks and labels left of the frame, the name turned upright beside them.
    double widest = 0.0;
    for (double v : labelvalues(ry)) {
        double py = y0 - (v - ry.lo) / (ry.hi - ry.lo) * ly;
        cairo_move_to(cr, x0, py);
        cairo_line_to(cr, x0 - kTick, py);
        cairo_stroke(cr);
        if (kit.graphaxes[1].form != LabelForm::None) {
            std::string s = label(v, kit.graphaxes[1]);
            widest = std::max(widest, textwidth(cr, s));
            text(cr, s, x0 - kTick - kGap, py, 1.0, 0.5);
        }
    }
    font(cr, false, kNameSize);
    if (!kit.graphaxes[0].name.empty()) {
        text(cr, utf8(kit.graphaxes[0].name), x0 + lx / 2, y0 + kTick + kGap + labelh + kGap, 0.5, 0.0);
    }
    if (!kit.graphaxes[1].name.empty()) {
        cairo_save(cr);
        cairo_translate(cr, x0 - kTick - 2 * kGap - widest, y0 - ly / 2);
        cairo_rotate(cr, -M_PI / 2);
        text(cr, utf8(kit.graphaxes[1].name), 0.0, 0.0, 0.5, 1.0);
        cairo_restore(cr);
    }

    // Colour bar: the colour table from the low end of z (bottom) to the high end (top).
    const double bx = x0 + lx + kBarGap;
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0.0, y0, 0.0, y0 - ly);
    for (int k = 0; k <= 256; ++k) {
        double t = k / 256.0;
        Rgb c = colourof(t);
        cairo_pattern_add_color_stop_rgb(ramp, t, c.r, c.g, c.b);
    }
    cairo_rectangle(cr, bx, y0 - ly, kBarWidth, ly);
    cairo_set_source(cr, ramp);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
    setcolour(cr, fg);
    cairo_rectangle(cr, bx, y0 - ly, kBarWidth, ly);
    cairo_stroke(cr);
    font(cr, false, kLabelSize);
    double zwidest = 0.0;
    for (double v : labelvalues(rz)) {
        double py = y0 - (v - rz.lo) / (rz.hi - rz.lo) * ly;
        cairo_move_to(cr, bx + kBarWidth, py);
        cairo_line_to(cr, bx + kBarWidth + kTick, py);
        cairo_stroke(cr);
        if (kit.graphaxes[2].form != LabelForm::None) {
            std::string s = label(v, kit.graphaxes[2]);
            zwidest = std::max(zwidest, textwidth(cr, s));
            text(cr, s, bx + kBarWidth + kTick + kGap, py, 0.0, 0.5);
        }
    }
    if (!kit.graphaxes[2].name.empty()) {
        font(cr, false, kNameSize);
        cairo_save(cr);
        cairo_translate(cr, bx + kBarWidth + kTick + 2 * kGap + zwidest, y0 - ly / 2);
        cairo_rotate(cr, M_PI / 2);
        text(cr, utf8(kit.graphaxes[2].name), 0.0, 0.0, 0.5, 1.0);
        cairo_restore(cr);
    }
}

void drawtexts(PlotKit& kit)
{
    cairo_t* cr = kit.cr.get();
    setcolour(cr, foreground(kit));
    // Text lines are laid out in columns by the callers, so they are set in a fixed-pitch
    // face in which every blank and letter has the same width.
    font(cr, true, kTextSize);
    for (const PageText& t : kit.texts) text(cr, utf8(t.text), t.x, t.y, 0.0, 0.0);

    if (kit.header.empty()) return;
    std::string h = utf8(kit.header);
    constexpr double margin = 30.0;
    const double room = (kit.headerdir == HeaderDir::Horizontal ? kPageWidth : kPageHeight) - 2 * margin;
    font(cr, false, kHeaderSize);
    double w = textwidth(cr, h);
    if (w > room) font(cr, false, kHeaderSize * room / w);  // a long job name still fits
    const bool right = kit.headercorner == HeaderCorner::UpperRight || kit.headercorner == HeaderCorner::LowerRight;
    const bool top = kit.headercorner == HeaderCorner::UpperRight || kit.headercorner == HeaderCorner::UpperLeft;
    cairo_save(cr);
    if (kit.headerdir == HeaderDir::Horizontal) {
        text(cr, h, right ? kPageWidth - margin : margin, top ? margin / 2 : kPageHeight - margin / 2,
             right ? 1.0 : 0.0, top ? 0.0 : 1.0);
    } else {
        // Vertical: read from bottom to top along the left or right edge of the page.
        cairo_translate(cr, right ? kPageWidth - margin / 2 : margin / 2, top ? margin : kPageHeight - margin);
        cairo_rotate(cr, -M_PI / 2);
        text(cr, h, 0.0, 0.0, top ? 1.0 : 0.0, right ? 1.0 : 0.0);
    }
    cairo_restore(cr);
}

}  // namespace marvex::plotkit
