// Element listing reader: the elements of ANSYS, ABAQUS and SolidWorks Simulation models
// from the model listing (channel 12). The "TYPE OUTPUT" block maps type ids to ANSYS
// element type numbers; the "ELEMENT OUTPUT" block gives every element on three lines (id,
// a second header value, property, type id, then up to 20 nodes). Each element is
// classified by its type number (shells, axisymmetric elements, solids; degenerate bricks
// read as tetrahedra, prisms or pyramids), selected by the deck's surface, segment and lens
// definitions (property range, element range or named component, always within the
// current assembly instance) and kept as element records with the counts of `elmcnt`,
// exactly as the other model readers keep theirs. With PARAM OUTNAS DEBUG every recognised
// element is also written as a NASTRAN card to the model copy (`elemtype`).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace marvex {

struct RunContext;
class ChannelTable;

void readelemout(RunContext& ctx);

// What an element of the listing is: a shell, a solid or an axisymmetric element, or none
// the engine knows.
enum class ListElemClass : int { None = 0, Shell = 1, Solid = -1, Axisym = -2 };

// An element as read (E1..E24) and its classification.
struct ListElem {
    std::array<std::int32_t, 24> e{};  // e[0] = E1
    int typenum = 0;                   // ANSYS element type number
    ListElemClass cls = ListElemClass::None;
    int nc = 0;                        // corners (shells: all nodes, corners first)
    std::array<std::int32_t, 8> corners{};
    int m = 0;                         // mid-side nodes of a solid
    std::array<std::int32_t, 12> mid{};
};

// Classifies an element by its type number; cls stays None for a type number the engine does
// not know.
void classifyelem(ListElem& el);

// Writes the element's NASTRAN small-field card (CTRIA3, CQUAD4, CTRIA6, CQUAD8, CTRIAX,
// CQUADX, CTETRA, CPENTA, CHEXA) to `unit`; pyramids and unrecognised elements get none.
void elemtype(ChannelTable& io, int unit, const ListElem& el);

}  // namespace marvex
