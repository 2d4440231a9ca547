// Reading unformatted records with the run's stop on a corrupt record.
#include "run/unfrecord.hpp"

#include <cstdint>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

bool readunfrecord(RunContext& ctx, int unit, std::vector<unsigned char>& record)
{
    // The number is taken before the read, so the message names the record being attempted
    // whatever the read does to the channel's count. After 4 records a failure is reported as
    // record 5.
    const std::int64_t recno = ctx.io.lineno(unit) + 1;
    switch (ctx.io.readrecord(unit, record)) {
    case RecRead::Ok:
        return true;
    case RecRead::End:
        return false;
    case RecRead::Corrupt:
        // Only this case leaves the switch; the stop below never returns, so no return value is
        // needed after it.
        break;
    }
    const std::string name = ctx.io.isscratch(unit) ? std::string("(scratch file)") : ctx.io.name(unit);
    stoprun(ctx, {" **Error: corrupted record in unformatted file",
                  "   file " + std::string(rtrim(name)),
                  "   record" + fmt_i(recno, 10)});
}

}  // namespace marvex
