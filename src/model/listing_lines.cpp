// Line-level pieces of the listing, COSMOS and MARC model readers.
#include "model/listing_lines.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"

namespace marvex {

bool readrecord(RunContext& ctx, int unit, std::string& line, std::size_t width)
{
    if (!ctx.io.read(unit, line)) return false;
    if (line.size() > width) line.resize(width);
    return true;
}

bool columnsare(std::string_view line, std::size_t first, std::string_view text)
{
    // Columns past the end of a short line read as blanks.
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::size_t p = first - 1 + k;
        if ((p < line.size() ? line[p] : ' ') != text[k]) return false;
    }
    return true;
}

LineRead readline(std::string_view line, std::span<const FRef> items)
{
    LineRead r;
    ReadStatus st = readlist(line, items);
    if (st.ok) {
        r.count = static_cast<int>(items.size());
        // A slash may have ended the read early; the items after it keep their values.
        if (line.find('/') != std::string_view::npos) {
            bool slash = false;
            auto values = listvalues(line, &slash);
            if (slash) r.count = static_cast<int>(std::min(values.size(), items.size()));
        }
        return r;
    }
    // readlist reports a record that ran out as an unread item at "end of file".
    r.status = st.text == "end of file" ? LineRead::Status::Short : LineRead::Status::Bad;
    r.count = st.item - 1;
    return r;
}

LineRead readline(std::string_view line, std::initializer_list<FRef> items)
{
    return readline(line, std::span<const FRef>(items.begin(), items.size()));
}

std::string whereread(const RunContext& ctx, int unit, std::int64_t lineno)
{
    std::string name = ctx.io.name(unit);
    if (name.empty()) name = "channel " + numtext(unit);
    return "   in file " + name + ", line " + numtext(lineno < 0 ? ctx.io.lineno(unit) : lineno);
}

void lineerrorat(RunContext& ctx, std::string_view item, int unit, std::int64_t lineno, std::string_view line,
                 std::size_t width)
{
    std::string head = " **Format Error while reading " + padto(item, 15);
    stoprun(ctx, {head, " **The following line cannot be read", listdirected({padto(line, width)}),
                  whereread(ctx, unit, lineno)});
}

void lineerror(RunContext& ctx, std::string_view item, int unit, std::string_view line, std::size_t width)
{
    lineerrorat(ctx, item, unit, -1, line, width);
}

}  // namespace marvex
