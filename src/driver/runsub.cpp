// The callable entry of the engine (see runsub.hpp). Each call builds a run context of its
// own, so a host may call it many times in one process; every file of the run is closed
// before it returns.
#include "driver/runsub.hpp"

#include <string>
#include <vector>

#include "deck/checkoptions.hpp"
#include "deck/readdeck.hpp"
#include "deck/setdefaults.hpp"
#include "driver/dr3restart.hpp"
#include "driver/rundriver.hpp"
#include "run/runcontext.hpp"
#include "run/runguard.hpp"
#include "run/stop.hpp"

extern "C" int runsub(std::int32_t restartflag, double* result, const std::int32_t* sizes, const std::int32_t* ints,
                      const double* values, const char* words)
{
    using marvex::FileStatus;
    if (result) *result = 0.0;
    marvex::RunContext ctx;
    return marvex::guardedrun(ctx, [&] {
        marvex::Dr3Host host;
        host.restartflag = restartflag;
        const std::int32_t nints = sizes && ints ? sizes[0] : 0;
        const std::int32_t nvalues = sizes && values ? sizes[1] : 0;
        const std::int32_t nwords = sizes && words ? sizes[2] : 0;
        if (nints > 0) host.ints = std::span<const std::int32_t>(ints, static_cast<std::size_t>(nints));
        if (nvalues > 0) host.values = std::span<const double>(values, static_cast<std::size_t>(nvalues));
        for (std::int32_t k = 0; k < nwords; ++k) host.words.emplace_back(words + 8 * k, 8);

        marvex::setdefaults(ctx);
        marvex::checktempfolder(ctx);
        if (!ctx.io.open(ctx.units.warn, "", FileStatus::Scratch))
            marvex::stoprun(ctx, {" **Error: the warnings scratch file can NOT be opened"}, marvex::StopTo::Screen);
        if (restartflag <= 0) {
            ctx.args.push_back(marvex::dr3hostpath(ctx, host.words));
            marvex::readdeck(ctx);
            marvex::checkoptions(ctx);
        }
        double response = 0.0;
        marvex::rundriver(ctx, response, &host);
        ctx.io.closeall();
        if (ctx.cardcounts.inputerror > 0 || ctx.outputincomplete) return 1;
        if (result) *result = response;
        return 0;
    });
}
