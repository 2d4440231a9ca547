// The LOM scratch records (see lomio.hpp).
#include "syswfe/lomio.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Moves one record between the channel and the caller's values. Reals are 8 bytes and
// integers 4, little-endian as the platform holds them.
struct LomioPass {
    RunContext& ctx;
    LomDir dir;
    int unit;
    // Counted from the start of this pass, so the number in the stop message is the record's place
    // within its group, not within the whole channel.
    std::int64_t recno = 0;
    std::vector<unsigned char> buf;

    void fetch(std::size_t bytes)
    {
        ++recno;
        // A record longer than asked for is accepted and its tail ignored; a shorter one stops the
        // run before any of it is copied out.
        if (ctx.io.readrecord(unit, buf) != RecRead::Ok || buf.size() < bytes)
            stoprun(ctx, {" **Error: the LOM scratch records cannot be read",
                          listdirected({"   channel", unit, " record", static_cast<long long>(recno)})});
    }

    // count values of base[i * stride], i = 0..count-1; a count below 0 is an empty record.
    template <class T>
    void values(T* base, int count, std::size_t stride)
    {
        // With n = 0 neither copy loop runs, so base may be null. An empty record is still written
        // or read, which keeps the record sequence the same in both directions.
        const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (dir == LomDir::Write) {
            buf.resize(n * sizeof(T));
            for (std::size_t i = 0; i < n; ++i) std::memcpy(buf.data() + i * sizeof(T), base + i * stride, sizeof(T));
            ctx.io.writerec(unit, buf.data(), buf.size());
            ++recno;
        } else {
            fetch(n * sizeof(T));
            for (std::size_t i = 0; i < n; ++i) std::memcpy(base + i * stride, buf.data() + i * sizeof(T), sizeof(T));
        }
    }
};

// The element at off, or null for an empty array (its records carry no values).
template <class T>
T* lomio_at(std::vector<T>& v, std::size_t off)
{
    return off < v.size() ? v.data() + off : nullptr;
}

}  // namespace

// The extents must be set first. Negative ones count as 0, since they would otherwise turn into
// huge unsigned sizes.
void LomRecord::create()
{
    const auto ns = static_cast<std::size_t>(std::max(nsurf, 0)), ss = static_cast<std::size_t>(std::max(s, 0));
    const auto nc = static_cast<std::size_t>(std::max(ncols, 0)), nz = static_cast<std::size_t>(std::max(mxz, 0));
    sensrb.assign(ns * ss * 7, 0.0);
    senszn.assign(ns * ss * nz, 0.0);
    coef.assign(ss * nc, 0.0);
    magphase.assign(ss * nc, 0.0);
    termrms.assign(ss * nc, 0.0);
    terms.assign(ss * 6, 0);
    rms.assign(nc, 0.0);
    zwt.assign(ss, 0.0);
    surfrmsfrac.assign(ns * nc, 0.0);
}

void lomio(RunContext& ctx, LomDir dir, LomRecord& r, int unit)
{
    LomioPass p{ctx, dir, unit, 0, {}};
    // The same calls serve both directions: on Write the value goes out and comes back unchanged,
    // on Read it is replaced. A fixed 32-bit copy keeps the record at four bytes.
    std::int32_t l32 = r.l;
    p.values(&l32, 1, 1);
    r.l = l32;
    std::int32_t head[4] = {r.n, r.mxz, r.type, r.nzpsys};
    p.values(head, 4, 1);
    if (dir == LomDir::Read) {
        r.n = head[0];
        r.type = head[2];
        r.nzpsys = head[3];
        // The group carries n and mxz but not nsurf, s or ncols, so a reader must set those three
        // and size the arrays beforehand. Only senszn depends on mxz and needs a new size here.
        if (head[1] != r.mxz) {
            r.mxz = head[1];
            r.senszn.assign(static_cast<std::size_t>(std::max(r.nsurf, 0)) * static_cast<std::size_t>(std::max(r.s, 0)) *
                                static_cast<std::size_t>(std::max(r.mxz, 0)),
                            0.0);
        }
    }
    const std::size_t ns = static_cast<std::size_t>(std::max(r.nsurf, 0)), ss = static_cast<std::size_t>(std::max(r.s, 0));
    // The step from one plane to the next. With 2 slots and 10 rows it is 20, so the record of k =
    // 1, j = 2 takes elements 5, 25, 45 and so on. Rows run to n within an extent of s, so n must
    // not exceed s.
    const std::size_t plane = ns * ss;
    for (int k = 0; k < r.nsurf; ++k)
        for (int j = 0; j < r.n; ++j) p.values(lomio_at(r.sensrb, static_cast<std::size_t>(k) + ns * static_cast<std::size_t>(j)), 7, plane);
    for (int k = 0; k < r.nsurf; ++k)
        for (int j = 0; j < r.n; ++j) p.values(lomio_at(r.senszn, static_cast<std::size_t>(k) + ns * static_cast<std::size_t>(j)), r.mxz, plane);
    for (std::vector<double>* a : {&r.coef, &r.magphase, &r.termrms})
        for (int j = 0; j < r.n; ++j) p.values(lomio_at(*a, static_cast<std::size_t>(j)), r.ncols, ss);
    std::vector<std::int32_t> row(6);
    for (int j = 0; j < r.n; ++j) {
        // The six integers of a row lie ss apart in the table and are gathered into one contiguous
        // record. On Read this fills row with old values, which the record then overwrites before
        // they are copied back.
        for (std::size_t c = 0; c < 6; ++c) row[c] = r.terms[static_cast<std::size_t>(j) + ss * c];
        p.values(row.data(), 6, 1);
        if (dir == LomDir::Read)
            for (std::size_t c = 0; c < 6; ++c) r.terms[static_cast<std::size_t>(j) + ss * c] = row[c];
    }
    p.values(lomio_at(r.rms, 0), r.ncols, 1);
    // Unlike the row records above, this one holds all s entries and not just the first n.
    p.values(lomio_at(r.zwt, 0), r.s, 1);
    for (int k = 0; k < r.nsurf; ++k) p.values(lomio_at(r.surfrmsfrac, static_cast<std::size_t>(k)), r.ncols, ns);
}

}  // namespace marvex
