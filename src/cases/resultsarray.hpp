// The results array: the run's one store of nodal results per case, read and rewritten by
// every phase after the case reading.
//
// Positions. Every value is addressed by the 1-based position that `numrow`
// (run/rowindex.hpp) gives: per disturbance case and node-surface entry a record of 18
// values (kind 1 reaches values 1-6, kind 2 values 7-18), cases one after the other, then
// per actuator case and entry 6 values. `mxx` is the number of positions,
// 18·ngt·ndt + 6·ngt·nat; numrow stops the run for a position beyond it.
//
// Storage. Behind those positions the array holds only the value planes the run uses:
// plane p is value p (1..18) of every disturbance record. Planes 1-12 (the displacements,
// the sag and fit scalars and the fit residuals) are always held; planes 13-18 (the
// corrected displacement and its residuals) only for the actuator solution, the one that
// writes them, and plane 18 (lambda times the path length) for the path-integration
// solutions. A disturbance record is `stride` consecutive doubles, its held planes in
// order; the actuator part holds all six values. Reading a plane that is not held gives
// 0, the value it would keep in a run that never writes it; writing one is a programming
// error and throws std::logic_error, so no result is ever lost silently.
//
// Invariants: dist.size() == ndt·ngt·stride and act.size() == nat·ngt·6; every position
// 1..mxx maps to exactly one held value or to an unheld plane; `get` and `at` take only
// those positions (checked in the checked builds, common/invariant.hpp).
//
// Life cycle: the results phase states the size in bytes, allocates the array zero-filled
// once the case counts are final (stopping with the bytes needed when the memory cannot
// be had; its pages are taken from the system in one call, common/prefault.hpp), and
// fills it from the case scratch files; the fitting paths then rewrite values
// in place until End-of-Job releases it.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/invariant.hpp"
#include "run/rowindex.hpp"

namespace marvex {

struct RunContext;

inline constexpr int kRecordValues = 18;  // values per disturbance record
inline constexpr int kActValues = 6;      // values per actuator record

struct ResultsArray {
    std::int64_t ngt = 0, ndt = 0, nat = 0;
    std::int64_t mxx = 0;                 // positions
    std::array<std::int8_t, kRecordValues> slot{};  // plane p (0-based) -> its place in a record, or -1
    int stride = 0;                       // held planes per disturbance record
    std::vector<double> dist, act;

    // numrow over this array's extents (component 0 gives the position before a group).
    std::int64_t row(RunContext& ctx, RowGroup kind, std::int64_t lc, std::int64_t g, std::int64_t comp = 0) const
    {
        return numrow(ctx, kind, lc, g, comp, ndt, nat, ngt, mxx);
    }

    bool held(std::int64_t pos) const { return pos > kRecordValues * ndt * ngt || place(pos) >= 0; }

    double get(std::int64_t pos) const
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= mxx, "results position inside 1..mxx");
        if (pos > kRecordValues * ndt * ngt) return act[static_cast<std::size_t>(pos - 1 - kRecordValues * ndt * ngt)];
        std::int64_t i = place(pos);
        return i < 0 ? 0.0 : dist[static_cast<std::size_t>(i)];
    }
    double& at(std::int64_t pos)
    {
        MARVEX_INVARIANT(pos >= 1 && pos <= mxx, "results position inside 1..mxx");
        if (pos > kRecordValues * ndt * ngt) return act[static_cast<std::size_t>(pos - 1 - kRecordValues * ndt * ngt)];
        std::int64_t i = place(pos);
        if (i < 0) throw std::logic_error("results array: write to a value plane this run does not hold");
        return dist[static_cast<std::size_t>(i)];
    }

private:
    // Index in `dist` of a disturbance position, or -1 for an unheld plane.
    std::int64_t place(std::int64_t pos) const
    {
        std::int64_t rec = (pos - 1) / kRecordValues;
        int s = slot[static_cast<std::size_t>((pos - 1) % kRecordValues)];
        return s < 0 ? -1 : rec * stride + s;
    }
};

// The planes (values 1..18 of a disturbance record) that the run's solution type uses.
std::array<bool, kRecordValues> resultplanes(const RunContext& ctx);

// Bytes the array needs for these extents and planes.
std::uint64_t resultsbytes(std::int64_t ngt, std::int64_t ndt, std::int64_t nat,
                           const std::array<bool, kRecordValues>& planes);

// Memory the system can still give (available memory plus free swap), or 0 when unknown.
std::uint64_t availablebytes();
// The same for a caller about to take `need` bytes: when the system cannot give them, the
// scratch channels held in memory are moved to the disk first (their pages then count as
// the system's cache, which it gives back) and the memory is asked again.
std::uint64_t availablebytes(RunContext& ctx, std::uint64_t need);

// Sizes and allocates the array zero-filled. When `limit` (bytes; 0: no limit known) is
// below the size or the allocation fails, the run stops with a message giving the bytes
// needed.
void createresults(RunContext& ctx, ResultsArray& ra, std::int64_t ngt, std::int64_t ndt, std::int64_t nat,
                   const std::array<bool, kRecordValues>& planes, std::uint64_t limit);

}  // namespace marvex
