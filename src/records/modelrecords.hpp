// Run-wide records of the FE model reader: the include-file list of a NASTRAN model, the
// kept element and node records with their counts, and the lens zones of converted CFD
// models.
//
// The element readers keep an element as a fixed 24-integer record (`elemrec`); node
// assignment writes one node record (`nodscr`) per owner that takes a grid. The records
// are held here in memory, in the order the readers produce them (kept elements, then
// node records; temporary 3-D elements; rigid-body node records), rather than on the
// scratch channels 51, 52 and 62, so no scratch file is written and read back; the driver
// groups them by owner (slots 1..n, then lenses 1, 2, ...) into its own tables.
#pragma once

#include "common/idmarks.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/comptab.hpp"
#include "records/elemtable.hpp"
#include "records/modeltext.hpp"

namespace marvex {

inline constexpr int kSlotCap = 999;  // surface slots
inline constexpr int kLensCap = 200;  // lens solids

// `elmcnt`: element counts. Per-slot and per-lens tables are indexed 1..999 and 1..200.
struct ElemCounts {
    int total = 0;                                       // kept records (all owners)
    std::vector<int> perslot = std::vector<int>(kSlotCap + 1);
    std::vector<int> perlens = std::vector<int>(kLensCap + 1);
    std::vector<int> tempslot = std::vector<int>(kSlotCap + 1);
    int temptotal = 0;                                   // temporary 3-D records
};

// The slots of `NodeRec::x` (and of `GridArrays::gridxyz`, which holds the same ten values):
// x, y, z, r, theta in the owner's VCID, then the same in its FCID (theta in degrees).
inline constexpr std::size_t kNodeX = 0, kNodeY = 1, kNodeZ = 2, kNodeR = 3, kNodeTheta = 4;
inline constexpr std::size_t kNodeFitX = 5, kNodeFitY = 6, kNodeFitZ = 7, kNodeFitR = 8, kNodeFitTheta = 9;

// One node record (`nodscr`): owner, grid id, CP, CD, VCID of the owner; the coordinates
// in the owner's VCID, then in its FCID (slots kNode* above).
struct NodeRec {
    std::array<std::int32_t, 5> i{};
    std::array<double, 10> x{};

    int owner() const { return i[0]; }
    int gid() const { return i[1]; }
};

// `nodcnt`: node counts.
struct NodeCounts {
    int total = 0;                                       // records written (`ngt`)
    std::vector<int> perslot = std::vector<int>(kSlotCap + 1);
    std::vector<int> perlens = std::vector<int>(kLensCap + 1);
    int shared = 0;                                      // grids written for several slots
    std::vector<int> sharedflag = std::vector<int>(kSlotCap + 1);
    std::vector<int> rbextra = std::vector<int>(kSlotCap + 1);
    int rbtotal = 0;
    std::vector<int> slumped = std::vector<int>(kSlotCap + 1);
};

// `inclist`: the INCLUDE files of a NASTRAN model in the order found, each opened when a
// reader comes to it (nastran_walk.hpp). For messages each entry keeps the file that named it (0 the model
// file, k include file k) and the line of its INCLUDE entry there.
struct IncludeList {
    std::vector<std::string> name;   // as written in the entry
    std::vector<std::string> path;   // the path opened
    std::vector<int> parent;
    std::vector<std::int64_t> line;
    int count() const { return static_cast<int>(name.size()); }
};

// `lenszones`: lens zones of a converted CFD model, rows of 8 integers (lens number, zone,
// first and last node id, first and last hexahedron id, 0, 0).
struct LensZones {
    std::vector<std::array<int, 8>> rows;
};

// The stretch of one file of the model where one kind of card stands: from the first line
// of its first card to the end of the line that follows its last card's continuation lines
// (the line a reader looks at to find that the card has ended), and the lines before it.
struct CardSpan {
    std::size_t from = 0, to = 0;
    std::int64_t lineno = 0;  // lines of the file before `from`
    bool any = false;
};

// The kinds of card that the model scans after the include scan look for.
enum class SpanKind { Grid = 0, Element = 1, Cord = 2 };

struct FileSpans {
    std::array<CardSpan, 3> kind;
};

// Element and GRID card lines seen by the include scan: sizes for the record lists, so
// that a large model's records are stored once rather than copied as the lists grow; and
// for every file of the model (0 the model file, n include file n) where its grid, element
// and coordinate-system cards stand, so that each later scan walks only its own stretch.
struct CardLines {
    std::int64_t elements = 0, grids = 0;
    std::vector<FileSpans> files;
};

// The ids of the model's kinds that the deck's fields name (the notes of deck/cardtables.hpp
// of kinds grid, property and element), set up before the model read, and which of them
// the readers met (common/idmarks.hpp). `gridsread` and `elementsread` say whether the run
// read the model's grids and elements at all: a kind it did not read is not judged. The run
// context holds them (`modelmarks`): they are the model read's work, not a record of the
// model.
struct ModelMarks {
    IdMarks grids, props, elems;
    bool gridsread = false, elementsread = false;
};

struct ModelRecords {
    IncludeList inclist;
    ModelText text;                  // the NASTRAN model's files, held for its scans
    CardLines cardlines;
    ElemCounts elmcnt;
    NodeCounts nodcnt;
    LensZones lenszones;
    ElemTable keptrecs;              // kept elements in the order kept (channel 51)
    std::vector<ElemRec> temprecs;   // temporary 3-D elements (channel 52)
    std::vector<NodeRec> noderecs;   // node records in the order written (channel 51)
    // ANSYS runs: r1, r2, r3 of the node line of each node record (the nodal rotation angles
    // THXY, THYZ, THZX in degrees), in the order of `noderecs` (empty for the other FE
    // programs, so their records stay small).
    std::vector<std::array<double, 3>> nodeeqn;
    std::vector<std::array<std::int32_t, 5>> rbnoderecs;  // rigid-body node records (channel 62)
    std::vector<std::array<int, 2>> rbnamepairs;  // (slot, node id) of rigid-body sets named by component (channel 63)
    CompTab comptab;                              // named components of listing models
};

}  // namespace marvex
