// The rigid-body motion of every surface slot and case (`rbres`): Tx, Ty, Tz in FE length
// units and Rx, Ry, Rz in radians, the motion of the slot's vertex (origin of its VCID) in
// VCID axes. One set holds the disturbance cases, another the actuator cases; the fits
// write them, the tables, the combination by optic and the subtraction read them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/invariant.hpp"

namespace marvex {

struct RbSet {
    int nslot = 0;           // slots 1..nslot
    std::int64_t ncase = 0;  // cases 1..ncase
    std::vector<std::array<double, 6>> v;  // (slot-1)*ncase + (case-1)

    void create(int slots, std::int64_t cases)
    {
        nslot = slots;
        ncase = cases;
        v.assign(static_cast<std::size_t>(slots) * static_cast<std::size_t>(cases), std::array<double, 6>{});
    }
    // The motion of slot 1..nslot in case 1..ncase.
    std::array<double, 6>& at(int slot, std::int64_t lc)
    {
        MARVEX_INVARIANT(slot >= 1 && slot <= nslot && lc >= 1 && lc <= ncase,
                         "rigid-body motion inside slots 1..nslot, cases 1..ncase");
        return v[static_cast<std::size_t>((slot - 1) * ncase + (lc - 1))];
    }
    const std::array<double, 6>& at(int slot, std::int64_t lc) const
    {
        MARVEX_INVARIANT(slot >= 1 && slot <= nslot && lc >= 1 && lc <= ncase,
                         "rigid-body motion inside slots 1..nslot, cases 1..ncase");
        return v[static_cast<std::size_t>((slot - 1) * ncase + (lc - 1))];
    }
};

struct RbRes {
    RbSet dist;  // disturbance cases
    RbSet act;   // actuator cases
};

}  // namespace marvex
