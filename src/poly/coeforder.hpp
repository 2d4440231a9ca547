// The coefficient order table of a run (`coeforder`): for every fitted slot its term
// table, the place of each coefficient in the uncompressed term order and the term's
// number in the convention of the optics program, for the output phases. Built once after
// the fits, with the same builders the fitter uses (NOFIT is not applied here).
#pragma once

#include <array>
#include <vector>

#include "common/codes.hpp"
#include "poly/zrnindex.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;

// What coeforder reads of a slot.
struct CoefOrderSlot {
    int nodes = 0;    // node count
    int fitflag = 0;  // 1: the slot has a FITPOLY entry
    int type = 0;     // FITPOLY code
    int a = 0, b = 0; // FITPOLY orders
};

// Per slot (index slot - 1): the term table copy, the counts, and per coefficient number e
// (index e - 1) the pair (S: place 2K-1 or 2K, O: convention number).
struct CoefOrderTables {
    std::vector<TermTab> terms;
    std::vector<int> nterms, nzc, nfit;
    std::vector<std::vector<std::array<int, 2>>> order;
};

// Slots that are skipped keep the term table and order entries they had (nfit 0).
void coeforder(RunContext& ctx, int mxz, const std::vector<CoefOrderSlot>& slots, OptProg optprog, int nseg,
               SymmType symmtype, int diagprt, CoefOrderTables& out);

// The numbering convention of a family: standard or Noll by the optics program for the
// standard Zernike codes, Fringe, extended Fringe; prev for the other families.
ZrnNumbering conventioncode(int type, OptProg optprog, ZrnNumbering prev);

}  // namespace marvex
