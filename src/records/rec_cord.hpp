// Run-wide records of the deck's coordinate-system cards: raw definitions in card order,
// resolved into cordtab by the FE model reader after the model's own systems.
#pragma once

#include <string>

#include "records/rec_table.hpp"

namespace marvex {

struct CordCards {
    FixedTab<int, kMaxCord> cid, type, rid;
    FixedTab<int, kMaxCord> form;     // 0 three points, 1 four points, 2 four points with T, 11..16 angles
    FixedTab<int, kMaxCord> angunit;  // 0 degrees, 1 radians
    FixedTab<Vec<3>, kMaxCord> a, b, c, d;
};

struct CordNames {
    FixedTab<int, kMaxList> cid;
    TextTab<kMaxList, kNameLen> name;
    FixedTab<int, kMaxList> asmset;
};

}  // namespace marvex
