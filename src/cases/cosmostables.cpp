// The table scan of COSMOS results files, both forms.
#include "cases/cosmostables.hpp"

#include <string>

#include "cases/resulttext.hpp"
#include "common/channels.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// The scan's place in the file: the current line and whether it still needs handling.
struct CosCursor {
    RunContext& ctx;
    int unit;
    std::string_view word15;
    ChannelLines lines;
    std::string line;

    bool next() { return lines.read(line); }
    std::string_view col(std::size_t first, std::size_t width) const { return column(line, first, width); }
};

bool cosmos_listheader(const CosCursor& c) { return c.col(31, 4) == "Load"; }
bool outheader(const CosCursor& c) { return c.col(1, 1) == "*" && c.col(50, 9) == "LOAD CASE"; }
bool outheading(const CosCursor& c) { return c.col(11, 8) == "X-DISPL."; }

void dataline(CosCursor& c, const CosmosScan& scan)
{
    std::int32_t gid = 0;
    Vec6 v{};
    if (readidvalues(c.line, gid, v, 6) != 7) textformaterror(c.ctx, c.unit, c.word15, c.line);
    scan.data(gid, v);
}

// Data lines of a listing-form table. Returns true with the line that ended the table when
// that line is still to be tested as a header, false at the end of the file.
bool listtable(CosCursor& c, const CosmosScan& scan)
{
    while (c.next()) {
        if (c.col(1, 1) == "*" || isblankfield(c.col(4, 4)) || cosmos_listheader(c)) return true;
        if (c.col(4, 4) == "Node" || c.col(3, 4) == "Elem") return c.next();
        dataline(c, scan);
    }
    return false;
}

enum class Seek { Heading, Header, End };

// Passes over lines up to the next "X-DISPL." heading; a header met first ends the table.
Seek seekheading(CosCursor& c)
{
    while (c.next()) {
        if (outheader(c)) return Seek::Header;
        if (outheading(c)) return Seek::Heading;
    }
    return Seek::End;
}

// Data lines of an output-file table, from the second line after its header. Returns true
// with a header line still to be handled, false at the end of the file.
bool outtable(CosCursor& c, const CosmosScan& scan)
{
    if (!c.next()) return false;  // the second line after the header
    for (;;) {
        const Seek s = seekheading(c);
        if (s != Seek::Heading) return s == Seek::Header;
        while (true) {
            if (!c.next()) return false;
            if (outheader(c)) return true;         // the next table starts without a page break
            if (isblankfield(c.col(6, 2))) break;  // a page break
            dataline(c, scan);
        }
    }
}

}  // namespace

void scancosmos(RunContext& ctx, int unit, bool outform, std::string_view word15, const CosmosScan& scan)
{
    CosCursor c{ctx, unit, word15, ChannelLines(ctx.io, unit), {}};
    bool have = c.next();
    while (have) {
        if (!(outform ? outheader(c) : cosmos_listheader(c))) {
            have = c.next();
            continue;
        }
        int loadcase = 0;
        if (!readint(outform ? c.col(59, 6) : c.col(43, 4), loadcase)) textformaterror(ctx, unit, word15, c.line);
        if (!c.next()) return;  // the line after the header is passed over
        if (!scan.begin(loadcase)) {
            have = c.next();
            continue;
        }
        have = outform ? outtable(c, scan) : listtable(c, scan);
    }
}

}  // namespace marvex
