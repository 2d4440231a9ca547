// One record of the gradient-index databases, built in memory and written through the
// channel table's unformatted writer (4-byte little-endian length markers): 4-byte
// little-endian integers and 8-byte IEEE reals, in the order they are added.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/channels.hpp"

namespace marvex {

static_assert(std::endian::native == std::endian::little, "the database records are written little-endian");

struct UdgRecord {
    std::vector<unsigned char> b;

    UdgRecord& i4(std::int64_t v)
    {
        const auto x = static_cast<std::int32_t>(v);
        add(&x, sizeof x);
        return *this;
    }
    UdgRecord& r8(double v)
    {
        add(&v, sizeof v);
        return *this;
    }
    void write(ChannelTable& io, int unit)
    {
        io.writerec(unit, b.data(), b.size());
        b.clear();
    }

private:
    void add(const void* p, std::size_t n)
    {
        const std::size_t at = b.size();
        b.resize(at + n);
        std::memcpy(b.data() + at, p, n);
    }
};

}  // namespace marvex
