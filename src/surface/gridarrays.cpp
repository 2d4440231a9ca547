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
    g.gridtab.assign(rows, {});
    g.gridxyz.assign(rows, {});
    g.gridwt.assign(rows, {});
    g.filewt.assign(rows, {});
    g.loaddir.assign(rows, {});
    g.gridnorm.assign(rows, {});
    g.gridvol.assign(rows, 0.0);
    g.gridextra.assign(rows, {});
    g.gratdata.assign(rows, {});
    g.segxref.assign(rows, {});
    g.gridcell.assign(rows, {});
    g.gridocc.assign(rows, 0);
    g.elemact.assign(erows, 0);
    g.elemcell.assign(erows, {});
    std::fill(g.slotwt.begin(), g.slotwt.end(), std::array<double, 2>{});
    std::fill(g.slotarea.begin(), g.slotarea.end(), 0.0);
    std::fill(g.aperrmax.begin(), g.aperrmax.end(), 0.0);
}

}  // namespace marvex
