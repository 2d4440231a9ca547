// Results-array row capacity stop and the extra-output key table with its hash index.
#include "run/rowindex.hpp"

#include <stdexcept>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

// Keeps a table of keyed rows with a hash index beside it and finds a row by its key within one
// block. xoappend and xoreserve enlarge the index through rebuild, so at least half of its slots
// stay empty and a probe is sure to end. nrowxo works out the row range of a block from the
// per-surface counts and lets findafter search from its start. Apart from these, numrowoverflow
// stops the run at a results-array row beyond capacity.
void numrowoverflow(RunContext& ctx, std::int64_t row, std::int64_t ndt, std::int64_t nat, std::int64_t ngt,
                    std::int64_t mxx)
{
    const std::string lines[] = {
        listdirected({"  **Error: exceeded max array size"}),
        listdirected({"    Array greater than mxx  =", static_cast<long long>(mxx)}),
        listdirected({"    Current # loadcase ndt  =", static_cast<long long>(ndt)}),
        listdirected({"    Current # grids    ngt  =", static_cast<long long>(ngt)}),
        listdirected({"    Current # act-case nat  =", static_cast<long long>(nat)}),
        listdirected({"    size=ndt*ngt*18+nat*ngt*6"}),
        listdirected({"    numrow value            =", static_cast<long long>(row)}),
    };
    stoprun(ctx, lines, StopTo::Screen);
}

namespace {

// The casts to 32 bits keep a negative value from spreading its sign over the upper half: -1
// enters as 4294967295. The products wrap modulo 2^64, which is defined for unsigned types.
std::uint64_t hashkey(int grid, int loop, int load)
{
    // splitmix64 finaliser over the packed key: grids spread well, layers and cases are
    // small numbers that still change every bit.
    std::uint64_t h = static_cast<std::uint32_t>(grid);
    h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(loop);
    h = h * 0x9E3779B97F4A7C15ULL + static_cast<std::uint32_t>(load);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return h;
}

// The block is not compared, so rows of several blocks can match one key; nrowxo tells them apart
// by row range.
bool samekey(const XoKey& a, int grid, int loop, int load)
{
    return a.grid == grid && a.loop == loop && a.load == load;
}

// Rows are inserted in increasing row order and probed linearly, so along one probe
// sequence the rows of one key appear in increasing order.
void insertslot(std::vector<std::int64_t>& slots, const XoKey& key, std::int64_t row)
{
    // Masking can stand in for a remainder only because slotsfor gives powers of two.
    std::size_t mask = slots.size() - 1;
    std::size_t s = hashkey(key.grid, key.loop, key.load) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = row;
}

void rebuild(XoRowTable& table, std::size_t nslots)
{
    table.slots.assign(nslots, 0);
    for (std::size_t r = 0; r < table.keys.size(); ++r)
        insertslot(table.slots, table.keys[r], static_cast<std::int64_t>(r + 1));
}

std::size_t slotsfor(std::size_t rows)
{
    // 8 rows fit in 16 slots; 9 need 18, so n doubles to 32.
    std::size_t n = 16;
    while (n < 2 * rows) n *= 2;
    return n;
}

// Smallest row above `after` that holds the key, or 0.
std::int64_t findafter(const XoRowTable& table, int grid, int loop, int load, std::int64_t after)
{
    if (table.slots.empty()) return 0;
    std::size_t mask = table.slots.size() - 1;
    std::size_t s = hashkey(grid, loop, load) & mask;
    for (; table.slots[s] != 0; s = (s + 1) & mask) {
        std::int64_t row = table.slots[s];
        if (row > after && samekey(table.keys[static_cast<std::size_t>(row - 1)], grid, loop, load)) return row;
    }
    // An empty slot proves that the key has no later row: rows are never removed singly, so a
    // probe sequence has no gaps.
    return 0;
}

}  // namespace

void xoclear(XoRowTable& table)
{
    table.keys.clear();
    table.slots.clear();
}

void xoreserve(XoRowTable& table, std::size_t rows)
{
    table.keys.reserve(rows);
    if (table.slots.size() < slotsfor(rows)) rebuild(table, slotsfor(rows));
}

std::int64_t xoappend(XoRowTable& table, const XoKey& key)
{
    table.keys.push_back(key);
    std::size_t rows = table.keys.size();
    // The new key is already in keys, so rebuild indexes it too; a further insertslot would enter
    // it twice.
    if (table.slots.size() < 2 * rows) {
        rebuild(table, slotsfor(rows));
    } else {
        insertslot(table.slots, key, static_cast<std::int64_t>(rows));
    }
    return static_cast<std::int64_t>(rows);
}

std::int64_t nrowxo(RunContext& ctx, int k, int grid, int loop, int load, int nload, std::span<const int> ngrid,
                    std::span<const int> nloop, const XoRowTable& table)
{
    if (k < 1 || static_cast<std::size_t>(k) >= ngrid.size() || static_cast<std::size_t>(k) >= nloop.size())
        throw std::out_of_range("nrowxo: surface order beyond the per-surface tables");
    // With ngrid {0, 10, 5}, nloop {0, 3, 2} and nload 2, k = 2 gives start 60 and end 80, so the
    // block is rows 61 to 80.
    std::int64_t start = 0;
    for (int j = 1; j < k; ++j) start += static_cast<std::int64_t>(ngrid[j]) * nloop[j];
    start *= nload;
    std::int64_t end = start + static_cast<std::int64_t>(ngrid[k]) * nloop[k] * nload;
    if (end <= start) return 0;

    // This is the smallest match above start, so if it lies past end the block has none.
    std::int64_t row = findafter(table, grid, loop, load, start);
    if (row != 0 && row <= end) return row;

    auto cap = static_cast<std::int64_t>(table.keys.size());
    // A block that reaches past the table does not matter once a row is found; only a failed
    // search stops the run.
    if (end > cap) {
        const std::string lines[] = {
            listdirected({"  **Error in nrowxo:  k > array size"}),
            listdirected({"  Array size    =", static_cast<long long>(cap)}),
            listdirected({"  Surface order =", k}),
            listdirected({"  Grid order    =", grid, "  Grids/surf  =", ngrid[k]}),
            listdirected({"  Loop order    =", loop, "  Loop/surf   =", nloop[k]}),
            listdirected({"  Load order    =", load, "  Total loads =", nload}),
        };
        stoprun(ctx, lines, StopTo::Screen);
    }
    return 0;
}

}  // namespace marvex
