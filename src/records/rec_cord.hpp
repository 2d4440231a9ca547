// Run-wide records of the deck's coordinate-system cards: raw definitions in card order,
// resolved into cordtab by the FE model reader after the model's own systems.
#pragma once

#include <string>

#include "records/cordtab.hpp"
#include "records/rec_table.hpp"

namespace marvex {

// How a definition gives its system (`cordcards.form`): by three points A, B, C (CORD2
// cards), by an origin A and three axis vectors B, C, D that are the columns of the
// direction matrix (CORDM cards) or, with the T option, its rows, or by an origin and three
// angles about x, y and z applied in the order of the name (CORDE cards).
enum class CordForm : int {
    ThreePoints = 0,
    AxisColumns = 1,
    AxisRows = 2,
    AnglesXyz = 11,
    AnglesXzy = 12,
    AnglesYxz = 13,
    AnglesYzx = 14,
    AnglesZxy = 15,
    AnglesZyx = 16,
};

constexpr int codeof(CordForm f) { return static_cast<int>(f); }

// The unit of the angles of an angle form (CORDE field 9): degrees (DEG, also blank) or
// radians (RAD).
enum class AngUnit : int { Deg = 0, Rad = 1 };

constexpr int codeof(AngUnit u) { return static_cast<int>(u); }

// The axis-vector forms, whose fourth vector D counts.
constexpr bool axisform(CordForm f) { return f == CordForm::AxisColumns || f == CordForm::AxisRows; }

// The angle forms AnglesXyz .. AnglesZyx.
constexpr bool angleform(CordForm f) { return codeof(f) >= codeof(CordForm::AnglesXyz) && codeof(f) <= codeof(CordForm::AnglesZyx); }

// The angle form of rotation order i of XYZ, XZY, YXZ, YZX, ZXY, ZYX (0..5).
constexpr CordForm angleformat(int i) { return static_cast<CordForm>(codeof(CordForm::AnglesXyz) + i); }

struct CordCards {
    FixedTab<int, kMaxCord> cid;
    FixedTab<CordKind, kMaxCord> type;
    FixedTab<int, kMaxCord> rid;
    FixedTab<CordForm, kMaxCord> form;
    FixedTab<AngUnit, kMaxCord> angunit;
    FixedTab<Vec<3>, kMaxCord> a, b, c, d;
};

struct CordNames {
    FixedTab<int, kMaxList> cid;
    TextTab<kMaxList, kNameLen> name;
    FixedTab<int, kMaxList> asmset;
};

}  // namespace marvex
