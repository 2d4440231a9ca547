// marvexengine: batch engine for integrated structural, thermal and optical analysis.
// Usage: marvexengine <deck>, marvexengine --help | -h, marvexengine --version
#include <csignal>
#include <cstdlib>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/runmain.hpp"
#include "driver/runmainargs.hpp"
#include "platform/fpmode.hpp"
#include "common/interrupt.hpp"
#include "common/parallel.hpp"

int main(int argc, char** argv)
{
    marvex::RunContext ctx;
    for (int i = 1; i < argc; ++i) ctx.args.emplace_back(argv[i]);
    // A screen that is a pipe whose reader has gone (`| head`, a `tee` that ended) fails
    // its writes (EPIPE) instead of killing the run: the line is dropped, the report says
    // so once and the run goes on to its End-of-Job with its files. An output that is a
    // pipe fails its write the same way, which stops the run naming it.
    std::signal(SIGPIPE, SIG_IGN);
    const marvex::ProgramInfo info{MARVEX_VERSION, MARVEX_DOCDIR, MARVEX_PREFIX,
                                   marvex::runningprogram(argc > 0 ? argv[0] : nullptr)};
    if (marvex::answerinfo(ctx, info)) return 0;
    // A file that reaches the process's size limit fails its write ("File too large"),
    // which stops the run naming the file, instead of the signal killing the run in
    // silence. Ctrl-C, a scheduler's SIGTERM and a closed terminal stop the run as any
    // stop does: its unfinished outputs deleted and named, exit status 128 + the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    marvex::installinterrupthandlers();
    // The tests' way to interrupt a run at a known point (docs/internals.md, section 7).
    if (const char* point = std::getenv("MARVEX_TEST_RAISE")) marvex::setraisepointfrom(point);
    // Flush denormal results to zero and read denormal inputs as zero, as the engine's
    // numerics were tuned for. Where the processor's mode cannot be set, the run goes on
    // with the system's mode and says so in the report's warnings.
    const bool fpset = marvex::setfpmode(marvex::FpMode{true, true});
    // The parallel steps run on OMP_NUM_THREADS threads, or on every core the process may
    // use when it is unset; a value that is no thread count is said once and ignored.
    const marvex::ThreadSetting threads = marvex::processthreads();
    return marvex::runmain(ctx, [fpset, &threads](marvex::RunContext& run) {
        if (!fpset) {
            marvex::writewarn(run, {" ", " **Warning: the processor's floating-point mode (flush to zero) is not set",
                                    "   on this platform: denormal numbers are kept"});
        }
        for (const std::string& line : marvex::threadwarning(threads)) marvex::writewarn(run, line);
    });
}
