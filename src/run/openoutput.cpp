// One wording for every output that cannot be created (see openoutput.hpp).
#include "run/openoutput.hpp"

#include "common/channels.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

void openoutput(RunContext& ctx, int unit, const std::string& name)
{
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: output file cannot be created:", " " + name, "   " + why});
}

}  // namespace marvex
