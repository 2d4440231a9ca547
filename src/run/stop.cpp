// Fatal stops and the message sinks every routine shares.
#include "run/stop.hpp"

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/warnings.hpp"

#include <string>
#include <vector>

namespace marvex {

namespace {

// The lines of a stop where it is told. The channels are stopping: a write that fails is
// dropped, and a report that is itself the file that failed gets nothing more.
template <class Lines>
void stoplines(RunContext& ctx, const Lines& lines, StopTo where)
{
    ctx.io.setstopping(true);
    const bool report = where != StopTo::Screen && ctx.reportopen();
    for (const auto& line : lines) {
        if (where != StopTo::Report) ctx.io.write(ctx.units.screen, line);
        if (report) ctx.io.write(ctx.units.report, line);
    }
}

// The lines of warnings a stop shows on the screen when no report can take them: such a
// stop comes early (before the OUTNAME% card, or with a report that failed), and the
// screen keeps its own message in view.
constexpr std::size_t kStopScreenWarnings = 20;

// The screen's two lines on the warnings that came before the stop.
void stopwarninghint(RunContext& ctx)
{
    const StopWarnings& w = ctx.stopwarnings;
    if (!w.done || w.count == 0) return;
    const bool one = w.count == 1;
    std::string where;
    switch (w.place) {
    case StopWarnings::Place::Report: {
        std::string report(rtrim(ctx.reportfile));
        if (report.empty()) report = ctx.io.name(ctx.units.report);
        where = std::string(one ? "   It is" : "   They are") + " listed in the WARNINGS section of " + report + ".";
        break;
    }
    case StopWarnings::Place::Screen:
        where = one ? "   It is listed above." : "   They are listed above.";
        break;
    case StopWarnings::Place::Held:
        where = "   DIAGPRT NONE keeps them out of the report: rerun with DIAGPRT STD.";
        break;
    }
    ctx.io.write(ctx.units.screen,
                 " **" + fmt_i(w.count, 0) + (one ? " warning came" : " warnings came") + " before this stop.");
    ctx.io.write(ctx.units.screen, where);
}

template <class Lines>
[[noreturn]] void stopwith(RunContext& ctx, const Lines& lines, StopTo where, int code)
{
    warnbeforestop(ctx);
    stoplines(ctx, lines, where);
    endstoppedrun(ctx, where);
    throw RunStop{code};
}

}  // namespace

void stoprun(RunContext& ctx, std::initializer_list<std::string_view> lines, StopTo where)
{
    stopwith(ctx, lines, where, 1);
}

void stoprun(RunContext& ctx, std::span<const std::string> lines, StopTo where)
{
    stopwith(ctx, lines, where, 1);
}

void stoprun(RunContext& ctx, std::span<const std::string> lines, StopTo where, int code)
{
    stopwith(ctx, lines, where, code);
}

void warnbeforestop(RunContext& ctx)
{
    ctx.io.setstopping(true);
    StopWarnings& w = ctx.stopwarnings;
    if (w.done) return;
    w.done = true;
    const int warn = ctx.units.warn;
    // A warnings file that cannot be read now (a scratch read that fails) costs the stop
    // its warnings, never its own lines.
    try {
        const WarnCount n = countwarnings(ctx.io, warn);
        w.count = n.warnings;
        if (n.lines == 0) return;
        if (ctx.outopts.diagprt <= kDiagNone) {
            w.place = StopWarnings::Place::Held;
        } else if (ctx.reportopen() && !ctx.io.failed(ctx.units.report)) {
            w.place = StopWarnings::Place::Report;
            printwarn(ctx, warn, ctx.units.report);
        } else {
            w.place = StopWarnings::Place::Screen;
            ctx.io.write(ctx.units.screen, " **Warnings before this stop (no report holds them):");
            listwarnings(ctx.io, warn, ctx.units.screen, kStopScreenWarnings);
        }
    } catch (const std::exception&) {
        w.count = 0;
    }
}

void endstoppedrun(RunContext& ctx, StopTo where)
{
    ctx.io.setstopping(true);
    stopwarninghint(ctx);
    ctx.stopwarnings = StopWarnings{};
    const std::vector<UnfinishedOutput> lost = ctx.io.abandonoutputs(ctx.units.report);
    if (!lost.empty()) {
        // A file written in place (a pipe, a device, a folder that takes no new file) has
        // lost what it held before and keeps what the run wrote of it: it is named as cut.
        std::vector<std::string> lines = {" **Output files not completed by this run:"};
        for (const UnfinishedOutput& o : lost)
            lines.push_back("   " + o.name + (o.cut ? " (written in place and cut short)" : ""));
        stoplines(ctx, lines, where);
    }
    ctx.io.closeall();
    ctx.io.setstopping(false);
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
