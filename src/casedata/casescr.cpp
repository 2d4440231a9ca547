// Case scratch records as unformatted sequential records: case (4 bytes), entry (8 bytes)
// and six doubles, in the machine's byte order (the file never leaves the run).
#include "casedata/casescr.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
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

namespace {

void packrec(const CaseRec& rec, unsigned char* buf)
{
    const auto lc = static_cast<std::int32_t>(rec.lc);
    std::memcpy(buf, &lc, 4);
    std::memcpy(buf + 4, &rec.entry, 8);
    std::memcpy(buf + 12, rec.v.data(), 48);
}

void unpackrec(const unsigned char* buf, CaseRec& rec)
{
    std::int32_t lc = 0;
    std::memcpy(&lc, buf, 4);
    std::memcpy(&rec.entry, buf + 4, 8);
    std::memcpy(rec.v.data(), buf + 12, 48);
    rec.lc = lc;
}

// Records packed or unpacked on one core per call; the most records packed per call when
// they are put, and read per call when they are got, on the cores.
constexpr std::size_t kBatch = 16384;
constexpr std::size_t kPutBatch = std::size_t{1} << 20;
constexpr std::size_t kGetBatch = std::size_t{1} << 18;

// Records per channel call: kBatch for each thread of the loops, up to `most`. A batch
// that stays in the caches of the cores that pack or unpack it is moved to or from the
// channel while still there; only the size of the calls depends on the thread count, never
// the records.
std::size_t batchfor(std::size_t most) { return std::min(most, kBatch * std::max<std::size_t>(1, rowthreads())); }

}  // namespace

void putcaserecs(RunContext& ctx, int unit, std::span<const CaseRec> recs)
{
    // The records packed on the cores, a batch at a time, each batch put on the channel in
    // one call.
    thread_local std::vector<unsigned char> buf;
    const std::size_t batch = batchfor(kPutBatch);
    buf.resize(std::min(recs.size(), batch) * kRecBytes);
    for (std::size_t done = 0; done < recs.size();) {
        const std::size_t n = std::min(batch, recs.size() - done);
        const CaseRec* from = recs.data() + done;
        unsigned char* to = buf.data();  // by its address: the buffer is the calling thread's own
        if (n < kBatch) {
            for (std::size_t i = 0; i < n; ++i) packrec(from[i], to + i * kRecBytes);
        } else {
            forrowblocks(n, [&](std::size_t a, std::size_t b) {
                for (std::size_t i = a; i < b; ++i) packrec(from[i], to + i * kRecBytes);
            });
        }
        ctx.io.writerecs(unit, buf.data(), kRecBytes, n);
        done += n;
    }
}

std::size_t getcaserecs(RunContext& ctx, int unit, std::vector<CaseRec>& recs, std::size_t max)
{
    thread_local std::vector<unsigned char> buf;
    max = std::max<std::size_t>(1, std::min(max, batchfor(kGetBatch)));
    buf.resize(max * kRecBytes);
    const std::size_t n = ctx.io.readrecs(unit, buf.data(), kRecBytes, max);
    if (n == 0) {
        // The end, or a record the batch does not take whole: read it the one way.
        recs.resize(1);
        return getcaserec(ctx, unit, recs[0]) ? 1 : 0;
    }
    recs.resize(n);
    // The buffer by its address: it is the calling thread's own.
    const unsigned char* from = buf.data();
    CaseRec* to = recs.data();
    if (n < kBatch) {
        for (std::size_t i = 0; i < n; ++i) unpackrec(from + i * kRecBytes, to[i]);
    } else {
        forrowblocks(n, [&](std::size_t a, std::size_t b) {
            for (std::size_t i = a; i < b; ++i) unpackrec(from + i * kRecBytes, to[i]);
        });
    }
    return n;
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
