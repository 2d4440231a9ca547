// The option check of the job name (see checkrefs.hpp): no report can exist without it.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardbuf.hpp"
#include "deck/checkoptions_steps.hpp"
#include "deck/checkrefs.hpp"

namespace marvex::optchecks {

void jobnamegiven(RunContext& ctx)
{
    // A jobname that holds anything but blanks ends the check here, so the deck lines are searched
    // only to choose the message.
    if (!allblank(ctx.jobname)) return;
    std::int64_t line = 0;
    for (std::size_t i = 0; i < ctx.decklines.size(); ++i)
        if (std::string_view(ctx.decklines[i]).substr(0, 8) == "OUTNAME%") line = static_cast<std::int64_t>(i) + 1;
    if (line == 0)
        stoprun(ctx, {" **Error: no OUTNAME% card gives the job name",
                      "   the report <job>.fit and every output file are named after it"});
    stoprun(ctx, {" **Error: the OUTNAME% card on deck line " + fmt_i(line, 0) + " gives no job name",
                  "   write the job name from column 9: the report is <job>.fit"});
}

}  // namespace marvex::optchecks
