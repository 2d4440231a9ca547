// Jitter MTF of the dynamic line of sight (see losmtf.hpp).
#include "dynamics/losmtf.hpp"

#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void mtfinput(RunContext& ctx, LosMtf& m, bool harm, const std::vector<double>& freqs)
{
    (void)freqs;
    m.harm = harm;
    m.on = false;
    if (ctx.sysopt.mtf == 1)
        stoprun(ctx, {" **Error: Jitter MTF outputs are not available in this build", "   Run terminated"});
}

void harmmtfheader(RunContext& ctx, LosMtf& m)
{
    (void)ctx;
    (void)m;
}

void harmmtf(RunContext& ctx, LosMtf& m, int k, double freq, double amp)
{
    (void)ctx;
    (void)m;
    (void)k;
    (void)freq;
    (void)amp;
}

void harmmtffile(RunContext& ctx, LosMtf& m)
{
    (void)ctx;
    (void)m;
}

void randmtf(RunContext& ctx, LosMtf& m, double nsigma)
{
    (void)ctx;
    (void)m;
    (void)nsigma;
}

}  // namespace marvex
