// Warnings section of the report and scratch copies.
#include "run/warnings.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

void copylines(ChannelTable& io, int from, int to)
{
    io.rewind(from);
    std::string line;
    while (io.read(from, line)) io.write(to, padto(line, 80));
}

}  // namespace

void printwarn(RunContext& ctx, int warnunit, int report)
{
    // Without a report (a stop before the deck named the job) the section goes to the
    // screen rather than being lost.
    int out = ctx.io.isopen(report) ? report : ctx.units.screen;
    for (const char* line : {"", "", "  ******************************", "  *          WARNINGS          *",
                             "  ******************************", ""})
        ctx.io.write(out, line);
    if (!ctx.io.isopen(warnunit)) return;
    copylines(ctx.io, warnunit, out);
    ctx.io.close(warnunit, CloseMode::Delete);
}

void copyscr(ChannelTable& io, int scratch, int report)
{
    copylines(io, scratch, report);
}

}  // namespace marvex
