// Fatal stops and the message sinks every routine shares.
#include "run/stop.hpp"

#include "run/runcontext.hpp"

namespace marvex {

namespace {

template <class Lines>
[[noreturn]] void stopwith(RunContext& ctx, const Lines& lines, StopTo where)
{
    bool report = where != StopTo::Screen && ctx.reportopen();
    for (const auto& line : lines) {
        if (where != StopTo::Report) ctx.io.write(ctx.units.screen, line);
        if (report) ctx.io.write(ctx.units.report, line);
    }
    ctx.io.closeall();
    throw RunStop{1};
}

}  // namespace

void stoprun(RunContext& ctx, std::initializer_list<std::string_view> lines, StopTo where)
{
    stopwith(ctx, lines, where);
}

void stoprun(RunContext& ctx, std::span<const std::string> lines, StopTo where)
{
    stopwith(ctx, lines, where);
}

void reportlines(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    reportlines(ctx.io, ctx.units.report, lines);
}

void reportlines(ChannelTable& io, int unit, std::initializer_list<std::string_view> lines)
{
    if (!io.isopen(unit)) return;
    for (auto line : lines) io.write(unit, line);
}

void screenandreport(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    bool report = ctx.reportopen();
    for (auto line : lines) {
        ctx.io.write(ctx.units.screen, line);
        if (report) ctx.io.write(ctx.units.report, line);
    }
}

void writewarn(RunContext& ctx, std::string_view line)
{
    if (line.size() > 80) line = line.substr(0, 80);
    int unit = ctx.units.warn;
    if (!ctx.io.isopen(unit)) {
        // The warnings section has been printed (or the run has no warnings file yet):
        // the line goes to the report, or to the screen before the report exists.
        unit = ctx.reportopen() ? ctx.units.report : ctx.units.screen;
    }
    ctx.io.write(unit, line);
}

void writewarn(RunContext& ctx, std::initializer_list<std::string_view> lines)
{
    for (auto line : lines) writewarn(ctx, line);
}

}  // namespace marvex
