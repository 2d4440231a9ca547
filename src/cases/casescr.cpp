// Case scratch records: written list-directed (17 significant digits round-trip a double)
// and read list-directed.
#include "cases/casescr.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"

namespace marvex {

// Moves one case record as one text line between memory and a scratch channel; writer and reader
// list the case index, entry index and six values in the same order, so a change to one list needs
// the same change in the other.
void putcaserec(RunContext& ctx, int unit, const CaseRec& rec)
{
    ctx.io.write(unit, listdirected({rec.lc, static_cast<long long>(rec.entry), rec.v[0], rec.v[1], rec.v[2],
                                     rec.v[3], rec.v[4], rec.v[5]}));
}

// At the end of the channel rec keeps what it held before.
bool getcaserec(RunContext& ctx, int unit, CaseRec& rec)
{
    std::string line;
    if (!ctx.io.read(unit, line)) return false;
    ReadStatus st = readlist(line, {rec.lc, rec.entry, rec.v[0], rec.v[1], rec.v[2], rec.v[3], rec.v[4], rec.v[5]});
    if (!st) {
        const std::string lines[] = {" **Error: case scratch record cannot be read",
                                     listdirected({"   Channel", unit, " line", static_cast<long long>(ctx.io.lineno(unit))}),
                                     line};
        stoprun(ctx, lines);
    }
    return true;
}

}  // namespace marvex
