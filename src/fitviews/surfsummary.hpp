// The surface summary table of a run: per surface slot and disturbance case six
// statistics in waves, the one table that the polynomial fits and the actuator correction
// share. Planes 1-2 hold the RMS and P-V of the input surface the first fit worked on,
// planes 3-4 the same after the rigid-body removal the SUBT card chooses (the actuator
// correction writes them), planes 5-6 the residual after the fit's last term or, once the
// corrected surface is fitted, that surface. The corrected fit starts from the table, so
// its listings and coefficient files show the input beside the corrected surface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace marvex {

struct SurfSummary {
    int nslot = 0;
    std::int64_t ncase = 0;
    // (plane-1) + 6*(case-1) + 6*ncase*(slot-1): each slot's run in the layout of a
    // fit's own statistics (plane + 6*case, both 0-based).
    std::vector<double> v;

    void create(int slots, std::int64_t cases)
    {
        nslot = std::max(slots, 0);
        ncase = std::max<std::int64_t>(cases, 0);
        v.assign(static_cast<std::size_t>(nslot) * static_cast<std::size_t>(ncase) * 6, 0.0);
    }
    // Sizes the table for at least these slots and exactly these cases: more slots keep
    // what the table holds, another case count starts it afresh.
    void ensure(int slots, std::int64_t cases)
    {
        if (ncase != cases) {
            create(slots, cases);
        } else if (nslot < slots) {
            nslot = slots;
            v.resize(static_cast<std::size_t>(nslot) * static_cast<std::size_t>(ncase) * 6, 0.0);
        }
    }
    bool holds(int slot, std::int64_t lc) const { return slot >= 1 && slot <= nslot && lc >= 1 && lc <= ncase; }
    double& at(int slot, std::int64_t lc, int plane)
    {
        return v[static_cast<std::size_t>((plane - 1) + 6 * (lc - 1) + 6 * ncase * (slot - 1))];
    }
    double at(int slot, std::int64_t lc, int plane) const
    {
        return v[static_cast<std::size_t>((plane - 1) + 6 * (lc - 1) + 6 * ncase * (slot - 1))];
    }
    // The slot's statistics in a fit's layout (6 * ncase values); empty for a slot the
    // table does not hold.
    std::vector<double> slotstats(int slot) const
    {
        if (slot < 1 || slot > nslot) return {};
        const auto first = v.begin() + static_cast<std::ptrdiff_t>(6 * ncase * (slot - 1));
        return std::vector<double>(first, first + static_cast<std::ptrdiff_t>(6 * ncase));
    }
    // Takes the given planes (1..6) of a fit's statistics of the slot into the table.
    void keep(int slot, const std::vector<double>& stats, std::initializer_list<int> planes)
    {
        if (slot < 1 || slot > nslot) return;
        for (std::int64_t c = 1; c <= ncase; ++c)
            for (int p : planes) {
                const auto i = static_cast<std::size_t>((p - 1) + 6 * (c - 1));
                if (i < stats.size()) at(slot, c, p) = stats[i];
            }
    }
};

}  // namespace marvex
