// How the fit spreads its work over points across the machine's cores.
//
// The points of a slot are cut into fixed blocks and the blocks into a fixed number of
// chunks that depends only on the point count. Each chunk is summed by one thread in block
// order and the chunk sums are added in chunk order afterwards, so every sum of the fit
// (normal equations, residual statistics) comes out bit for bit the same whatever the
// number of threads. The blocks and chunks run on the engine's block loops
// (common/parallel.hpp: foreachblock over blocks or chunks).
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/parallel.hpp"

namespace marvex {

inline constexpr std::int64_t kFitBlock = 2048;  // points per block
inline constexpr std::int64_t kFitChunks = 64;   // most chunks of one sum

struct FitChunks {
    std::int64_t npts = 0, nblocks = 0, nchunks = 0;

    explicit FitChunks(std::int64_t n) : npts(n)
    {
        nblocks = (n + kFitBlock - 1) / kFitBlock;
        nchunks = std::min(nblocks, kFitChunks);
    }
    // Blocks [firstblock(c), firstblock(c+1)) belong to chunk c.
    std::int64_t firstblock(std::int64_t c) const { return nchunks == 0 ? 0 : c * nblocks / nchunks; }
    std::int64_t blockbegin(std::int64_t blk) const { return blk * kFitBlock; }
    std::int64_t blockend(std::int64_t blk) const { return std::min(npts, (blk + 1) * kFitBlock); }
};

}  // namespace marvex
