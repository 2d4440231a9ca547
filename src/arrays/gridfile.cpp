// Reading the points of a grid file (see gridfile.hpp).
#include "arrays/gridfile.hpp"

#include <string>
#include <string_view>

#include "common/fixedfield.hpp"
#include "common/fortran_read.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_grid.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Reads the points of a grid file into one list in file order, with a reader chosen by the
// analysis program. The Nastran reader picks grid cards out of the whole file, while the others
// take plain point lines up to an end mark or the end of the file, two of them only after a
// heading. Each reader fills the same list, and a point that cannot be read stops the run with the
// file name and line, so no partly read point enters the list.
constexpr int kGridFileDecimals = 3;  // implied decimals of the coordinate fields

// The line number is the channel's current one, so this must be called before another line is
// read.
[[noreturn]] void gridfile_bad(RunContext& ctx, int unit, std::string_view what, std::string_view line)
{
    stoprun(ctx, {" **Error: " + std::string(what) + " in grid file " + ctx.io.name(unit) + ", line " +
                      std::to_string(ctx.io.lineno(unit)),
                  " " + std::string(line.substr(0, 150))});
}

bool gridfile_has(std::string_view line, std::size_t col, std::string_view text)
{
    return column(line, col, text.size()) == text;
}

// The numbers of a free-format point line; false when one of the first n is not a number.
bool gridfile_numbers(std::string_view line, std::size_t n, int& id, Vec3& x)
{
    const std::vector<std::string> v = listvalues(line);
    if (v.size() < n) return false;
    std::int64_t gid = 0;
    // The range is tested while the id is still 64 bits wide, so the cast below cannot change its
    // value.
    if (!readint(v[0], gid) || gid < -2147483647 || gid > 2147483647) return false;
    id = static_cast<int>(gid);
    for (std::size_t k = 0; k < 3; ++k)
        if (!readreal(v[k + 1], 0, x[k])) return false;
    double spare = 0.0;
    // Numbers after the coordinates are read only to prove that the line is a point line; with n =
    // 7 these are the last three, with n = 4 there are none.
    for (std::size_t k = 4; k < n; ++k)
        if (!readreal(v[k], 0, spare)) return false;
    return true;
}

void gridfile_nastran(RunContext& ctx, int unit, std::vector<GridFilePoint>& pts)
{
    std::string raw;
    CardLine line, second;
    CardFields cf;
    auto field = [&](int k, bool real, GridFilePoint& p, int* iout, double* rout) {
        const auto uk = static_cast<std::size_t>(k);
        // A field beyond the card's count is handed on as empty text, so a short card is not read
        // past its end.
        const std::string_view text = k < cf.count ? cf.text[uk] : std::string_view();
        // Implied decimals apply only to fields not marked as listed: with 3 of them, 12345
        // without a decimal point means 12.345.
        const bool ok = real ? fixedreal(text, cf.listed[uk] ? 0 : kGridFileDecimals, *rout) : fixedint(text, *iout);
        if (!ok) gridfile_bad(ctx, unit, "GRID id=" + std::to_string(p.id) + " has a field that is not a number",
                              line.raw());
    };
    while (ctx.io.read(unit, raw)) {
        if (raw.empty() || raw[0] == '$') continue;
        makecardline(raw, line);
        if (!isgridcard(line)) continue;
        GridFilePoint p;
        const FieldForm form = fieldform(line.card(), 5, 8);
        startcard(cf, line, form);
        // The id is read first so that the messages for the later fields can name the point.
        field(0, false, p, &p.id, nullptr);
        field(1, false, p, &p.cp, nullptr);
        field(2, true, p, nullptr, &p.xyz[0]);
        field(3, true, p, nullptr, &p.xyz[1]);
        // In the large form z and the last system number stand on the second line, so that line
        // must be added to cf before fields 4 and 5 are taken.
        if (form == FieldForm::Large) {
            bool got = false;
            while (ctx.io.read(unit, raw)) {
                // Only comment lines may stand between the two halves. An empty line is not
                // skipped here, as it is between cards, but taken as the continuation, and it
                // stops the run for want of its '*'.
                if (!raw.empty() && raw[0] == '$') continue;
                got = true;
                break;
            }
            if (!got) return;  // the file ends inside the card: the point is dropped
            makecardline(raw, second);
            if (second.col(1) != '*')
                gridfile_bad(ctx, unit, "GRID id=" + std::to_string(p.id) + " has no '*' continuation line", raw);
            addcontinuation(cf, second);
        }
        field(4, true, p, nullptr, &p.xyz[2]);
        field(5, false, p, &p.cd, nullptr);
        pts.push_back(p);
    }
}

void gridfile_listing(RunContext& ctx, int unit, bool ansys, std::vector<GridFilePoint>& pts)
{
    std::string raw;
    if (ansys) {
        bool found = false;
        while (!found && ctx.io.read(unit, raw)) found = gridfile_has(raw, 2, "NODE OUTPUT");
        // A file without the heading gives an empty list, not an error.
        if (!found) return;
    }
    while (ctx.io.read(unit, raw)) {
        const std::string_view l = std::string_view(raw).substr(0, 150);
        // The end mark is tested before the numbers, since its line would otherwise stop the run
        // as a bad point line.
        if (gridfile_has(l, 2, "END")) return;
        if (isblankfield(l)) continue;
        GridFilePoint p;
        if (!gridfile_numbers(l, 7, p.id, p.xyz)) gridfile_bad(ctx, unit, "point line without its seven numbers", l);
        pts.push_back(p);
    }
}

void gridfile_cosmos(RunContext& ctx, int unit, std::vector<GridFilePoint>& pts)
{
    std::string raw;
    int cp = 0;  // without a "Coord" line the points are in the basic system
    bool found = false;
    while (!found && ctx.io.read(unit, raw)) {
        std::string_view l = std::string_view(raw).substr(0, 80);
        // The system number stands ahead of the table, not on the point lines; if several such
        // lines come before the heading, the last one counts.
        if (gridfile_has(l, 32, "Coord")) {
            int c = 0;
            // Just one column is read, so the system number has a single digit.
            if (!readint(column(l, 49, 1), c)) gridfile_bad(ctx, unit, "coordinate system that is not a number", l);
            cp = c;
        }
        found = gridfile_has(l, 18, "X-Co");
    }
    if (!found) return;
    while (ctx.io.read(unit, raw)) {
        const std::string_view l = std::string_view(raw).substr(0, 80);
        if ((!l.empty() && l[0] == '*') || gridfile_has(l, 3, "Elem") || gridfile_has(l, 3, "Node")) return;
        if (isblankfield(l)) continue;
        GridFilePoint p;
        if (!gridfile_numbers(l, 4, p.id, p.xyz)) gridfile_bad(ctx, unit, "point line without its four numbers", l);
        p.cp = cp;
        pts.push_back(p);
    }
}

}  // namespace

// A channel that is not open, or a program without a reader, gives an empty list, which the caller
// cannot tell from a file without points. The channel is rewound before and after, so reading does
// not depend on its earlier position and the next reader starts at the top.
std::vector<GridFilePoint> readgridfile(RunContext& ctx, int unit, FeaProg prog)
{
    std::vector<GridFilePoint> pts;
    if (!ctx.io.isopen(unit)) return pts;
    ctx.io.rewind(unit);
    switch (prog) {
    case FeaProg::Nastran: gridfile_nastran(ctx, unit, pts); break;
    case FeaProg::Ansys: gridfile_listing(ctx, unit, true, pts); break;
    case FeaProg::Abaqus: gridfile_listing(ctx, unit, false, pts); break;
    case FeaProg::Cosmos: gridfile_cosmos(ctx, unit, pts); break;
    default: break;
    }
    ctx.io.rewind(unit);
    return pts;
}

}  // namespace marvex
