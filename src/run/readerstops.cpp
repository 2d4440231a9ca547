// The readers' stops at a line they cannot take (see readerstops.hpp).
#include "run/readerstops.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Three reader stops build their message lines here and hand them to stoprun, which writes them
// and throws, so control never comes back to the reader. The caller makes the place text, for
// instance with inthefile, and passes it in as where. Only the format error shows the offending
// line itself, through readerstops_shown.
std::string readerstops_shown(std::string_view line, const ShownLine& shown)
{
    switch (shown.layout) {
    case ShownLine::Layout::AsRead: return shown.tabs ? visibletabs(line) : std::string(line);
    // Tabs are spelled out before the padding, so each takes five of the record's columns.
    case ShownLine::Layout::Record: return " " + padto(shown.tabs ? visibletabs(line) : std::string(line), shown.width);
    case ShownLine::Layout::Trimmed: break;
    }
    const std::string_view text = rtrim(line);
    return " " + (shown.tabs ? visibletabs(text) : std::string(text));
}

}  // namespace

std::string inthefile(std::string_view file, std::int64_t lineno)
{
    return "   in file " + std::string(file) + ", line " + std::to_string(lineno);
}

void formaterrorstop(RunContext& ctx, std::string_view word, std::string_view line, std::string_view where,
                     const ShownLine& shown, std::string_view note)
{
    // Five is the most that can be filled. With no note but a place given, n ends at 4 and the
    // span leaves the fifth string out.
    std::string lines[5];
    std::size_t n = 0;
    lines[n++] = " **Format Error while reading " + padto(word, 15);
    lines[n++] = " **The following line cannot be read";
    if (!note.empty()) lines[n++] = std::string(note);
    lines[n++] = readerstops_shown(line, shown);
    if (!where.empty()) lines[n++] = std::string(where);
    stoprun(ctx, std::span<const std::string>(lines, n));
}

void continuationstop(RunContext& ctx, std::string_view kind, std::string_view where)
{
    // An empty where still gives a blank last line here, whereas formaterrorstop drops it.
    const std::string lines[] = {"", "", "     **ERROR: format error on " + std::string(kind) + " continuation line",
                                 std::string(where)};
    stoprun(ctx, lines, ctx.outopts.diagprt > 0 ? StopTo::ScreenAndReport : StopTo::Screen);
}

void blanklinestop(RunContext& ctx, std::string_view kind, std::string_view where, StopTo to)
{
    const std::string lines[] = {"", "", "     **ERROR: blank line in " + std::string(kind) + " punch block",
                                 std::string(where)};
    stoprun(ctx, lines, to);
}

}  // namespace marvex
