// Term tables of the polynomial fits: which terms a fit of a given family and orders
// solves for, in which order, and which of their coefficients the model's symmetry keeps.
//
// The driver calls the generator of each fitted surface's family once, without listing,
// to size the table; the fitters call it again per surface (with the print level as the
// listing switch) to fill `termtab` before building their normal equations. Each generator
// counts its terms first and stops the run when twice the count exceeds the capacity mxz,
// so no row is ever written past it.
#pragma once

#include <cstdint>
#include <vector>

#include "records/symmetry.hpp"

namespace marvex {

struct RunContext;

// One row of the term table (the six integer columns).
struct TermRow {
    int k = 0;    // term number, 1.. in list order
    int n = 0;    // radial / asphere / axial Legendre order, or x order
    int m = 0;    // azimuthal order or y order (0 for the asphere family)
    int sym = 0;  // 1 allowed by the model's symmetry, 0 removed
    int a = 0;    // 1 the cosine (or only) coefficient is fitted
    int b = 0;    // 1 the sine coefficient is fitted
};

struct TermTab {
    std::vector<TermRow> rows;  // mxz rows; rows past nzc are all zero
    int nzc = 0;                // number of listed terms
    int matsize = 0;            // matrix size, 2 nzc
};

// Upper bound of the number of terms of code t with orders a and b, used by the driver to
// size the table (0 for codes without a term table).
std::int64_t termbound(int t, int a, int b);

// What a generator is asked to build: the capacity, the orders, the model's symmetry, the
// surface's type code and whether to list the table. One record instead of seven loose
// integers, so that a caller names each field it sets.
struct TermRequest {
    int mxz = 0;       // capacity: twice the number of terms may not exceed it
    int a = 0;         // radial / asphere / axial Legendre order, or x order
    int b = 0;         // azimuthal order or y order
    int nseg = 1;      // the model's number of symmetric sections
    SymmType symmtype = SymmType::SS;  // the model's symmetry type
    int t = 0;         // the surface's type code
    int listing = 0;   // the table is listed in the report when this is above 1
};

// The generators. The run serves the capacity stop and the listing; the table is cleared
// to rq.mxz rows and filled.
void zrntab(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void zfetab(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void asphtab(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void xytab(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void legterms(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void chbytab(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void flgtab(RunContext& ctx, const TermRequest& rq, TermTab& tab);

// The listing versions the fitters call: the same tables.
inline void zrnterms(RunContext& ctx, const TermRequest& rq, TermTab& tab) { zrntab(ctx, rq, tab); }
inline void asphterms(RunContext& ctx, const TermRequest& rq, TermTab& tab) { asphtab(ctx, rq, tab); }
inline void xyterms(RunContext& ctx, const TermRequest& rq, TermTab& tab) { xytab(ctx, rq, tab); }

// Calls the generator of code rq.t's family; returns false (and clears the table) for a code
// that has none.
bool maketermtab(RunContext& ctx, const TermRequest& rq, TermTab& tab);

// The builders of the fitters (the term table of one fitted slot). Unlike flgtab and
// zfetab above, flgterms and zfeterms give no row to a cell that the model's symmetry
// removes, and zfeterms applies the quarter-model parity rule; chbyterms is chbytab.
// flgterms accepts any orders (its cell flags follow from the orders, no fixed grid).
void flgterms(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void zfeterms(RunContext& ctx, const TermRequest& rq, TermTab& tab);
void chbyterms(RunContext& ctx, const TermRequest& rq, TermTab& tab);

// Calls the fitters' builder of code rq.t's family (the choice of the linear fitter and of
// the coefficient order table); returns false (and clears the table) for a code without one.
bool fittermtab(RunContext& ctx, const TermRequest& rq, TermTab& tab);

}  // namespace marvex
