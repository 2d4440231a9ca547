// One linear optics model (LOM) in memory and the system polynomial's column layout.
//
// A LOM gives, for one field point and wavelength, the sensitivity of every system
// wavefront polynomial column j (2k-1 the cosine, 2k the sine coefficient of term k) to the
// rigid-body motion of each surface slot s (seven planes: Tx, Ty, Tz, Rx, Ry, Rz and the
// radius-of-curvature change) and to each of the slot's fitted polynomial coefficients
// (mxz planes). Indices are 1-based as in the tables and files; storage is column-major
// (slot fastest), the order the LOM scratch records use.
#pragma once

#include <cstddef>
#include <vector>

#include "shapes/termtab.hpp"

namespace marvex {

struct LomModel {
    int nsurf = 0, ncol = 0, mxz = 0;
    std::vector<double> rb, zn;  // (nsurf, ncol, 7) and (nsurf, ncol, mxz)

    void create(int surfs, int cols, int planes)
    {
        nsurf = surfs;
        ncol = cols;
        mxz = planes;
        rb.assign(static_cast<std::size_t>(surfs) * static_cast<std::size_t>(cols) * 7, 0.0);
        zn.assign(static_cast<std::size_t>(surfs) * static_cast<std::size_t>(cols) * static_cast<std::size_t>(planes), 0.0);
    }
    void clear()
    {
        rb.assign(rb.size(), 0.0);
        zn.assign(zn.size(), 0.0);
    }
    std::size_t at(int s, int j, int p) const
    {
        return static_cast<std::size_t>(s - 1) +
               static_cast<std::size_t>(nsurf) * (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(ncol) * static_cast<std::size_t>(p - 1));
    }
    double& rbat(int s, int j, int p) { return rb[at(s, j, p)]; }
    double rbat(int s, int j, int p) const { return rb[at(s, j, p)]; }
    double& znat(int s, int j, int t) { return zn[at(s, j, t)]; }
    double znat(int s, int j, int t) const { return zn[at(s, j, t)]; }
};

// The system polynomial of one analysis: the term list that the Zernike term generator
// gives for the FITWFE card, its column codes and the coefficient-to-RMS multipliers.
struct SysColumns {
    int type = 0, nmax = 0, mmax = 0;  // FITWFE type code and orders
    int nzpsys = 0;                    // terms
    int ncol = 0;                      // 2 * nzpsys
    TermTab terms;                     // rows 1..nzpsys used (index 0-based)
    std::vector<int> cols;             // the kept columns in term order (2k-1 or 2k), ncol entries, rest 0
    std::vector<double> zwt;           // per column (index j-1)

    int n(int k) const { return terms.rows[static_cast<std::size_t>(k - 1)].n; }
    int m(int k) const { return terms.rows[static_cast<std::size_t>(k - 1)].m; }
};

// The rows of the system polynomial's tilt term (N = 1, M = 1): its cosine row 2k-1 (the
// tilt about one axis) and its sine row 2k (about the other), within the ncol rows. These
// are the rows that WFETILT NO clears in every model; the bias that WFEBIAS NO clears is
// row 1.
inline std::vector<int> tiltrows(const SysColumns& cols)
{
    std::vector<int> rows;
    for (int k = 1; k <= cols.nzpsys && static_cast<std::size_t>(k) <= cols.terms.rows.size(); ++k)
        if (cols.n(k) == 1 && cols.m(k) == 1)
            for (int r : {2 * k - 1, 2 * k})
                if (r <= cols.ncol) rows.push_back(r);
    return rows;
}

}  // namespace marvex
