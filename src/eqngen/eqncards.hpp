// The card layouts the FE equation writers share: the numbering of the generated ids, the
// banner of an equation block, the rigid-body GRID card, one equation as NASTRAN MPC* cards
// or ANSYS CE commands, the symmetry codes of the rigid-body nodes, and the checks that
// keep every generated id inside its field and apart from the model's ids.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/symmetry.hpp"

namespace marvex {

struct RunContext;
struct RunBanner;
struct GridArrays;
class ElemTable;
struct CardBlock;

// What a record of the equation id scratch file (channel 63) holds: the id of a slot's
// rigid-body point, or the id of one of its polynomial SPOINTs. The first number of the record.
enum class EqnIdRecord : int { RbPoint = 1, PolySpoint = 2 };
constexpr int codeof(EqnIdRecord r) { return static_cast<int>(r); }

// Identifier numbering of the generated equations, set by the driver's equation phase from
// the first equation card that is on: `eqnbase` = start id x 10^(slot digits + term digits),
// `eqndigits` the term digits. The rigid-body node of slot s is eqnbase + s x 10^eqndigits.
struct EqnNumbering {
    bool on = false;                 // some equation card is on
    std::int64_t eqnbase = 9000000;
    int eqndigits = 3;
    int setid = 1;                   // equation set id: the SID of every MPC
    std::int64_t rbnode(int slot) const;
};

// One term of an equation: coef x component comp of grid (or node) id.
struct EqnCoefTerm {
    std::int64_t id = 0;
    int comp = 0;
    double coef = 0.0;
};

// The comment character's dash line and the three banner lines of an equation block.
std::string eqndashline(char c);
void writeeqnbanner(RunContext& ctx, int unit, char c, const RunBanner& banner);

// "GRID    " N, CP = CD = vcid, the origin, PS (0 written as 0).
std::string rbgridcard(std::int64_t node, int vcid, int ps);

// The scalar points first .. last: "SPOINT  " first, and " THRU   " last when there are
// more than one.
std::string spointcard(std::int64_t first, std::int64_t last);

// -1 x (node, comp) + Σ terms = 0, as MPC* large-field cards (with the ruler line before
// them) or as CE commands, three node terms to a command.
void writempceqn(RunContext& ctx, int unit, int setid, std::int64_t node, int comp, const std::vector<EqnCoefTerm>& terms);
void writeceeqn(RunContext& ctx, int unit, std::int64_t node, int comp, const std::vector<EqnCoefTerm>& terms);
// dep x (its id, comp) + Σ terms = 0 as MPC* large-field lines (no ruler), appended to a
// block of lines: the first line, the first term on a continuation line of its own, then
// the others two to a line (a lone last term leaves the second half blank).
void appendmpccard(CardBlock& out, int setid, const EqnCoefTerm& dep, std::span<const EqnCoefTerm> terms);

// Symmetry codes of the rigid-body node: PS of the least-squares forms, and PS with its
// complement REFC of the NASTRAN RBE3 form (without the axisymmetric flag). PS lists the
// components that sectordofs holds.
int rbpscode(int nseg, SymmType symmtype, int axisym);
void rbe3pscodes(int nseg, SymmType symmtype, int& ps, int& refc);
// Whether component comp (1..6) is among the digits of a code such as 246.
bool pscomponent(int code, int comp);

// The eight ANSYS lines that create the MASS21 element type and real constant set.
void writemass21set(RunContext& ctx, int unit);

// Stops unless every rigid-body node id of the slots with grids lies in 1..99,999,999 and
// repeats no grid id of the model; with elements true the element ids N (and N + 1 when
// plusone) must repeat no element id of the model either. `card` names the generated card.
void checkrbnodeids(RunContext& ctx, const EqnNumbering& num, const GridArrays& g, const ElemTable* elems,
                    const std::string& card, bool plusone);

}  // namespace marvex
