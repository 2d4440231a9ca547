// The engine's plotting layer: the page-plot calls that the surface, array and wavefront
// plots make, drawn with Cairo and written as PNG files.
//
// A plot is one fixed sequence of calls on a PlotKit record: the file and its format,
// the page mode, DISINI, the axis-system settings (position, length, shading, axis names,
// label forms), text lines and a page header, one 3-D axis system (GRAF3: x and y as
// ordinary axes, z as a colour bar) with shaded triangles in it (CRVTRI), ENDGRF and
// DISFIN, which writes the file. Positions and lengths are page units: the page is an A4
// landscape sheet of 2970 x 2100 units with the origin in its upper-left corner and y
// running down, so a caller places text and axes as on paper. The triangles are painted
// as they arrive; the axis frame, colour bar and texts are drawn over them at the end, so
// no text or axis disappears under the surface.
//
// Options are the upper- or lower-case words the plots pass ("PNG", "REVERS", "DELETE",
// "SMOOTH", "EXP", ...). A word the layer does not know, or a call out of its place in the
// sequence, is a fault of the calling code and throws std::logic_error.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace marvex::plotkit {

// The page in plot units and the PNG resolution.
inline constexpr int kPageWidth = 2970;
inline constexpr int kPageHeight = 2100;
inline constexpr double kPixelsPerUnit = 0.5;
inline constexpr int kPixelWidth = 1485;   // kPageWidth * kPixelsPerUnit
inline constexpr int kPixelHeight = 1050;  // kPageHeight * kPixelsPerUnit

struct Rgb {
    double r = 0.0, g = 0.0, b = 0.0;
};

// The colour table of the colour axis: t = 0 (the low end of the z range, violet-blue)
// through cyan, green and yellow to t = 1 (the high end, red). t outside 0..1 is clamped.
Rgb colourof(double t);

enum class LabelForm { Float, Exp, None };

struct AxisStyle {
    std::string name;                  // NAME
    LabelForm form = LabelForm::Float;  // LABELS
    int digits = 1;                    // LABDIG: digits after the decimal point
};

// One axis of an axis system: its range and its labels (first label and step).
struct AxisRange {
    double lo = 0.0, hi = 0.0, first = 0.0, step = 0.0;
};

struct PageText {
    std::string text;
    double x = 0.0, y = 0.0;  // upper-left corner, page units
};

struct CairoRelease {
    void operator()(cairo_surface_t* s) const;
    void operator()(cairo_t* c) const;
};

// The page corner of the header and the direction it is written in.
enum class HeaderCorner : int { UpperRight = 1, LowerLeft = 2, LowerRight = 3, UpperLeft = 4 };
enum class HeaderDir : int { Horizontal = 0, Vertical = 1 };

constexpr int codeof(HeaderCorner c) { return static_cast<int>(c); }
constexpr int codeof(HeaderDir d) { return static_cast<int>(d); }

// The state of one plot from SETFIL to DISFIN.
struct PlotKit {
    // Set before DISINI.
    std::string file;
    bool png = false;
    bool reversed = false;  // white page, black lines and text
    // Set between DISINI and GRAF3 (the values here serve a plot that does not set them).
    int axposx = 300, axposy = 1800;  // lower-left corner of the axis system
    int axlenx = 2200, axleny = 1200;
    bool smooth = false;  // Gouraud shading of the triangles (else one colour each)
    std::array<AxisStyle, 3> axes;  // x, y, z (colour axis)
    std::vector<PageText> texts;
    std::string header;
    HeaderCorner headercorner = HeaderCorner::UpperRight;
    HeaderDir headerdir = HeaderDir::Horizontal;
    // The axis system of GRAF3, open until ENDGRF.
    bool graphopen = false;
    bool graphok = false;  // its ranges can be drawn
    std::array<AxisRange, 3> range;
    int graphposx = 0, graphposy = 0, graphlenx = 0, graphleny = 0;
    std::array<AxisStyle, 3> graphaxes;
    bool graphsmooth = false;
    // The page itself.
    bool pageopen = false;
    std::unique_ptr<cairo_surface_t, CairoRelease> surface;
    std::unique_ptr<cairo_t, CairoRelease> cr;
};

// Before DISINI: the output file, its format, the page colours and the replace mode.
void setfil(PlotKit& kit, std::string_view file);
void metafl(PlotKit& kit, std::string_view format);  // "PNG"
void scrmod(PlotKit& kit, std::string_view mode);    // "REVERS" white page, "NORMAL" black page
// "DELETE": an existing file of the name is replaced (the layer never keeps an old plot).
void filmod(PlotKit& kit, std::string_view mode);
void disini(PlotKit& kit);                           // opens the page

// Axis-system settings, taken by the next GRAF3.
void axspos(PlotKit& kit, int x, int y);  // lower-left corner
void axslen(PlotKit& kit, int nx, int ny);
void shdmod(PlotKit& kit, std::string_view mode, std::string_view what);  // "SMOOTH"|"FLAT", "SURFACE"
void name(PlotKit& kit, std::string_view text, std::string_view axes);    // axes: letters of "XYZ"
void labels(PlotKit& kit, std::string_view form, std::string_view axes);  // "FLOAT"|"EXP"|"NONE"
void labdig(PlotKit& kit, int digits, std::string_view axes);

// Text on the page: a text line with its upper-left corner at (x, y); blanks keep their
// width, so a text laid out in columns keeps its columns. The page header shows `before`,
// the date and time of the plot and `after`, in the given page corner, horizontal or
// vertical.
void messag(PlotKit& kit, std::string_view text, int x, int y);
void paghdr(PlotKit& kit, std::string_view before, std::string_view after, HeaderCorner corner, HeaderDir dir);

// The 3-D axis system: x and y axes and the colour axis z, each from lo to hi with labels
// from `first` in steps of `step`. An empty range or a step that is not positive gives no
// axis system (false), and the triangles that follow are not drawn.
bool graf3(PlotKit& kit, double xa, double xe, double xor_, double xstp, double ya, double ye,
           double yor, double ystp, double za, double ze, double zor, double zstp);

// Triangles over the points (x, y) coloured by z; i1, i2, i3 hold the corners as point
// numbers counted from 1. Triangles with a corner that is not a finite number are left out.
void crvtri(PlotKit& kit, std::span<const double> x, std::span<const double> y,
            std::span<const double> z, std::span<const int> i1, std::span<const int> i2,
            std::span<const int> i3);

void endgrf(PlotKit& kit);  // closes the axis system: frame, ticks, labels, colour bar
// Draws the texts, writes the file and closes the page. False when the file could not be
// written.
bool disfin(PlotKit& kit);

}  // namespace marvex::plotkit
