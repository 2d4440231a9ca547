// Record layout of the fit's column data for the extra nodal result files.
#include "poly/nodxtrace.hpp"

#include <cstring>

#include "common/channels.hpp"

namespace marvex {

// The header, entries and values go out as one record through a single writerec. The entry block
// is sized from npts but the value block from value.size(), so the caller keeps entry at npts
// elements or more and value at ncol * npts. Any other value length makes readnodxhead refuse the
// record.
void writenodxblock(ChannelTable& io, int unit, const NodxBlock& b)
{
    const std::int32_t head[4] = {b.slot, b.lc, b.ncol, b.npts};
    const std::size_t n = static_cast<std::size_t>(b.npts);
    std::vector<unsigned char> rec(sizeof head + n * sizeof(std::int64_t) + b.value.size() * sizeof(double));
    unsigned char* p = rec.data();
    std::memcpy(p, head, sizeof head);
    p += sizeof head;
    if (n > 0) std::memcpy(p, b.entry.data(), n * sizeof(std::int64_t));
    p += n * sizeof(std::int64_t);
    if (!b.value.empty()) std::memcpy(p, b.value.data(), b.value.size() * sizeof(double));
    io.writerec(unit, rec.data(), rec.size());
}

// The outputs are set only after every check has passed, so a refused record leaves them as they
// were. The length must match exactly: 3 columns at 5 points need 16 + 40 + 120 = 176 bytes.
bool readnodxhead(std::span<const unsigned char> rec, int& slot, int& lc, int& ncol, int& npts)
{
    std::int32_t head[4];
    if (rec.size() < sizeof head) return false;
    std::memcpy(head, rec.data(), sizeof head);
    // A negative count would turn into a huge size_t below.
    if (head[2] < 0 || head[3] < 0) return false;
    const std::size_t n = static_cast<std::size_t>(head[3]), m = static_cast<std::size_t>(head[2]);
    if (rec.size() != sizeof head + n * sizeof(std::int64_t) + n * m * sizeof(double)) return false;
    slot = head[0], lc = head[1], ncol = head[2], npts = head[3];
    return true;
}

// The length check in readnodxhead is what keeps both copies inside rec.
bool readnodxblock(std::span<const unsigned char> rec, NodxBlock& b)
{
    if (!readnodxhead(rec, b.slot, b.lc, b.ncol, b.npts)) return false;
    const std::size_t n = static_cast<std::size_t>(b.npts), m = static_cast<std::size_t>(b.ncol);
    const unsigned char* p = rec.data() + 4 * sizeof(std::int32_t);
    b.entry.resize(n);
    if (n > 0) std::memcpy(b.entry.data(), p, n * sizeof(std::int64_t));
    p += n * sizeof(std::int64_t);
    b.value.resize(n * m);
    if (n * m > 0) std::memcpy(b.value.data(), p, n * m * sizeof(double));
    return true;
}

}  // namespace marvex
