// The message of an input file that cannot be opened (see inputfail.hpp).
#include "run/inputfail.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "common/inputcheck.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The lines of the message as one output gets them: the first line, the name, the reason
// and the lines after.
std::vector<std::string> inputfaillines(std::string_view msg, std::string_view name, std::string_view reason,
                                        const std::vector<std::string>& after)
{
    // Both outputs build their text here, so the wording chosen for the reason cannot differ
    // between report and screen. The name is trimmed because it may come in padded with blanks.
    std::vector<std::string> lines{listdirected({inputfailhead(msg, reason)}), listdirected({std::string(rtrim(name))}),
                                   inputfailreason(reason)};
    lines.insert(lines.end(), after.begin(), after.end());
    return lines;
}

// The report half of both the writing and the stopping path. With no report open it returns
// without a word, and the message then stands on the screen alone.
void reportinputfail(RunContext& ctx, std::string_view repmsg, std::string_view name, std::string_view reason,
                     const std::vector<std::string>& after)
{
    if (!ctx.reportopen()) return;
    ctx.io.write(ctx.units.report, "");
    for (const std::string& line : inputfaillines(repmsg, name, reason, after)) ctx.io.write(ctx.units.report, line);
}

}  // namespace

std::string inputfailhead(std::string_view notfound, std::string_view reason)
{
    std::string head(notfound);
    // The caller's wording already fits a file that does not exist, so it is kept unchanged.
    if (missingreason(reason)) return head;
    // One replacement at most, with the upper-case spelling tried first: "Model file NOT found:"
    // with the reason "Permission denied" becomes "Model file cannot be read:". A message holding
    // neither spelling falls through and is returned as it came.
    for (std::string_view word : {"NOT found", "not found"}) {
        const std::size_t at = head.find(word);
        if (at != std::string::npos) return head.replace(at, word.size(), "cannot be read");
    }
    return head;
}

std::string inputfailreason(std::string_view reason)
{
    return "   " + std::string(reason);
}

void writeinputfail(RunContext& ctx, std::string_view repmsg, std::string_view scrmsg, std::string_view name,
                    std::string_view reason, const std::vector<std::string>& after)
{
    reportinputfail(ctx, repmsg, name, reason, after);
    for (const std::string& line : inputfaillines(scrmsg, name, reason, after)) ctx.io.write(ctx.units.screen, line);
}

void stopinputfail(RunContext& ctx, std::string_view repmsg, std::string_view scrmsg, std::string_view name,
                   std::string_view reason, const std::vector<std::string>& after)
{
    warnbeforestop(ctx);
    // The report must get its text before the stop, since the stop below is directed to the screen
    // and carries the screen's own first line.
    reportinputfail(ctx, repmsg, name, reason, after);
    // The lines are kept in a named vector because the span passed on only refers to them.
    const std::vector<std::string> lines = inputfaillines(scrmsg, name, reason, after);
    stoprun(ctx, std::span<const std::string>(lines), StopTo::Screen);
}

void stopdeckfail(RunContext& ctx, std::string_view deck, std::string_view reason)
{
    // The verdict is put after the name, so that a name holding the words keeps them.
    const std::string verdict = inputfailhead(" not found.", reason);
    const std::string lines[] = {" File " + std::string(rtrim(deck)) + verdict, inputfailreason(reason),
                                 " usage: marvexengine filename"};
    stoprun(ctx, lines, StopTo::Screen);
}

}  // namespace marvex
