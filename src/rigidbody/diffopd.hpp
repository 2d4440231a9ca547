// The optical path difference of diffractive surfaces (`diffopd`): on a surface carrying a
// grating or a phase polynomial, the elastic displacement of each grid across the grating
// lines changes the line spacing and so the phase the surface imposes. Per grid entry and
// disturbance case the table holds 1/Deff, the spacing change and the path difference;
// the polynomial fit's second pass fits the path difference and writes its two partial
// residuals beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "cases/resultsarray.hpp"
#include "fitviews/fittypes.hpp"
#include "rigidbody/rbres.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

// Columns per entry and case: 1 1/Deff, 2 Dspace, 3 OPD (FE length), 4 OPD less the best
// plane, 5 less plane and power, 6 less all fitted terms. Created only for runs with
// diffractive surfaces; entries of other surfaces stay zero.
struct DiffTab {
    std::int64_t ngt = 0, ndt = 0;
    std::vector<double> v;  // ((case-1)*ngt + (entry-1))*6 + (column-1)

    void create(std::int64_t entries, std::int64_t cases)
    {
        ngt = entries, ndt = cases;
        v.assign(static_cast<std::size_t>(entries * cases * 6), 0.0);
    }
    double& at(std::int64_t e, int col, std::int64_t lc)
    {
        return v[static_cast<std::size_t>(((lc - 1) * ngt + (e - 1)) * 6 + (col - 1))];
    }
    // One column as a view over node-table positions and cases (for the fit).
    CaseView column(int col) { return CaseView{v.data() + (col - 1), 6, 6 * ngt}; }
};

// Fills columns 1-3 for the entries of every slot 1..nslot with a non-zero diffraction
// order, from block 1 of the results array and the slots' rigid-body motion; lists the
// table in the report when DIAGPRT is above 2.
void diffopd(RunContext& ctx, int nslot, const GridArrays& g, const ResultsArray& ra, const RbSet& rb, DiffTab& dt);

}  // namespace marvex
