// Creation of the surface set-up's per-entry working arrays.
#include "surface/gridarrays.hpp"

#include <algorithm>

namespace marvex {

void creategridarrays(GridArrays& g, std::int64_t ngrid, std::int64_t nelem)
{
    const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(ngrid, 1));
    const auto erows = static_cast<std::size_t>(std::max<std::int64_t>(nelem, 1));
    g.ngrid = static_cast<std::int64_t>(rows);
    g.ngt = 0;
    // Each array is released before its successor is mapped, so that a second set-up never
    // holds two generations at once.
    auto create = [](auto& a, std::size_t n) {
        a.clear();
        a.resize(n);
    };
    create(g.gridtab, rows);
    create(g.gridxyz, rows);
    create(g.gridwt, rows);
    create(g.filewt, rows);
    create(g.loaddir, rows);
    create(g.gridnorm, rows);
    create(g.gridvol, rows);
    create(g.gridextra, rows);
    create(g.gratdata, rows);
    create(g.segxref, rows);
    create(g.gridcell, rows);
    create(g.gridocc, rows);
    create(g.elemact, erows);
    create(g.elemcell, erows);
    std::fill(g.slotwt.begin(), g.slotwt.end(), std::array<double, 2>{});
    std::fill(g.slotarea.begin(), g.slotarea.end(), 0.0);
    std::fill(g.aperrmax.begin(), g.aperrmax.end(), 0.0);
}

}  // namespace marvex
