// Test helper: a coordinate system appended to a run's table from its axes and origin.
#pragma once

#include "common/geometry.hpp"
#include "records/cordtab.hpp"

namespace marvex::testing {

inline void addcord(CordTab& tab, int id, CordKind type, const Mat3& m, const Vec3& origin)
{
    CordEntry e;
    e.id = id;
    e.type = type;
    e.m = m;
    e.origin = origin;
    appendcord(tab, e);
}

}  // namespace marvex::testing
