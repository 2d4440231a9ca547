// The rules by which an element read from a model is kept for a surface slot or a lens,
// kept as a temporary 3-D element of a slot, or dropped. Every element reader decodes its
// cards and hands each element here; the records go to the run's kept and temporary
// record lists and the counts of `elmcnt` advance.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "model/rangeindex.hpp"
#include "records/modelrecords.hpp"

namespace marvex {

struct RunContext;
struct SurfTab;

enum class ElemClass { Shell, Solid, Axisym };

// The deck's element selections, indexed once per element read: PROP and ELEM ranges of
// the surface slots (SURDEF, SEGDEF, DATDEF) and of the lenses (LENDEF). A tag is
// owner * kSelStride + range entry, so ascending tags follow the owners in order and, per
// owner, the range table in its order.
inline constexpr int kSelStride = 10000;

struct ElemSelect {
    RangeIndex slotprop, slotelem;
    RangeIndex lensprop, lenselem;
    std::vector<int> tags;  // work list of one element's matches
    // The marks of the properties and elements the deck's fields name: every element
    // handed to the keep rules marks its property and its id (null: none kept).
    const ModelMarks* marks = nullptr;
};

ElemSelect elemselect(const RunContext& ctx);

// Resets the per-slot, per-lens and temporary counts and empties the record lists (the
// scratch channels are rewound); the total kept count is the driver's to reset.
void resetelemcounts(RunContext& ctx);

// Completes and selects one element. Shells pass all their grids as `corners` (a six- or
// eight-grid shell whose mid-side set is not complete is kept with its 3 or 4 corners);
// solid and axisymmetric elements pass their corner grids and the 12 mid-side positions
// as read, with `nmidneed` the size of their complete mid-side set.
void keepelement(RunContext& ctx, ElemSelect& sel, ElemClass cls, int eid, int pid,
                 std::span<const int> corners, std::array<int, 12> mid, int nmidneed);

// The elements of one block of a model file kept apart from the run's lists, so that the
// blocks can be kept on the cores: the records and the counts the block adds, joined to
// the run's lists and counts in block order (`joinkept`), which gives the lists and counts
// of keeping the elements one after the other.
struct KeptBlock {
    ElemTable kept;
    std::vector<ElemRec> temp;
    ElemCounts counts;
    std::vector<int> tags;  // work list of one element's matches
};

// Empties the block for its next elements (its lists keep their room).
void clearkept(KeptBlock& b);

// As `keepelement`, into the block; reads only the selections and the surface table.
void keepelementin(const SurfTab& st, const ElemSelect& sel, KeptBlock& b, ElemClass cls, int eid, int pid,
                   std::span<const int> corners, std::array<int, 12> mid, int nmidneed);

// Appends the block's records to the run's lists and adds its counts.
void joinkept(RunContext& ctx, const KeptBlock& b);
// The same for the blocks in their order, the kept records copied on the cores.
void joinkept(RunContext& ctx, std::span<const KeptBlock* const> blocks);

}  // namespace marvex
