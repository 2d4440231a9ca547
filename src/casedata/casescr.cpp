// Case scratch records as unformatted sequential records: case (4 bytes), entry (8 bytes)
// and six doubles, in the machine's byte order (the file never leaves the run).
#include "casedata/casescr.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {
constexpr std::size_t kRecBytes = sizeof(std::int32_t) + sizeof(std::int64_t) + 6 * sizeof(double);
}

void putcaserec(RunContext& ctx, int unit, const CaseRec& rec)
{
    unsigned char buf[kRecBytes];
    const auto lc = static_cast<std::int32_t>(rec.lc);
    std::memcpy(buf, &lc, 4);
    std::memcpy(buf + 4, &rec.entry, 8);
    std::memcpy(buf + 12, rec.v.data(), 48);
    ctx.io.writerec(unit, buf, kRecBytes);
}

bool getcaserec(RunContext& ctx, int unit, CaseRec& rec)
{
    thread_local std::vector<unsigned char> buf;
    if (!ctx.io.readrec(unit, buf)) return false;
    if (buf.size() != kRecBytes) {
        const std::string lines[] = {" **Error: case scratch record cannot be read",
                                     listdirected({"   Channel", unit, " record", static_cast<long long>(ctx.io.lineno(unit))})};
        stoprun(ctx, lines);
    }
    std::int32_t lc = 0;
    std::memcpy(&lc, buf.data(), 4);
    std::memcpy(&rec.entry, buf.data() + 4, 8);
    std::memcpy(rec.v.data(), buf.data() + 12, 48);
    rec.lc = lc;
    return true;
}

}  // namespace marvex
