// Warnings section of the report and scratch copies.
#include "run/warnings.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Copies `from` into `to` as 80-character lines; returns the warnings among them.
int copylines(ChannelTable& io, int from, int to)
{
    io.rewind(from);
    std::string line;
    int warnings = 0;
    while (io.read(from, line)) {
        if (warninghead(line)) ++warnings;
        io.write(to, padto(line, 80));
    }
    return warnings;
}

}  // namespace

bool warninghead(std::string_view line)
{
    const std::size_t at = line.find_first_not_of(' ');
    return at != std::string_view::npos && line[at] == '*';
}

int printwarn(RunContext& ctx, int warnunit, int report)
{
    // Without a report (a stop before the deck named the job) the section goes to the
    // screen rather than being lost.
    int out = ctx.io.isopen(report) ? report : ctx.units.screen;
    for (const char* line : {"", "", "  ******************************", "  *          WARNINGS          *",
                             "  ******************************", ""})
        ctx.io.write(out, line);
    if (!ctx.io.isopen(warnunit)) return 0;
    const int warnings = copylines(ctx.io, warnunit, out);
    ctx.io.close(warnunit, CloseMode::Delete);
    return warnings;
}

WarnCount countwarnings(ChannelTable& io, int warnunit)
{
    WarnCount n;
    if (!io.isopen(warnunit)) return n;
    io.rewind(warnunit);
    std::string line;
    while (io.read(warnunit, line)) {
        ++n.lines;
        if (warninghead(line)) ++n.warnings;
    }
    return n;
}

void listwarnings(ChannelTable& io, int warnunit, int to, std::size_t maxlines)
{
    if (!io.isopen(warnunit)) return;
    io.rewind(warnunit);
    std::string line;
    std::size_t n = 0;
    while (io.read(warnunit, line)) {
        if (++n <= maxlines) io.write(to, line);
    }
    if (n > maxlines) io.write(to, "   (" + std::to_string(n - maxlines) + " lines more of warnings are not shown)");
    io.close(warnunit, CloseMode::Delete);
}

void copyscr(ChannelTable& io, int scratch, int report)
{
    copylines(io, scratch, report);
}

}  // namespace marvex
