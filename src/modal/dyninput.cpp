// The modal set-up of a dynamics run (see dyninput.hpp).
#include "modal/dyninput.hpp"

#include "run/stop.hpp"

namespace marvex {

int dyninput(RunContext& ctx, std::span<const std::array<int, 2>>, std::span<const double>)
{
    stoprun(ctx, {" **Error: Modal set-up phases are not available in this build", "   Run terminated"});
}

}  // namespace marvex
