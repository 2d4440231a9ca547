// The symmetry of a sector model (SYMM): its type, the conditions its two cut planes
// impose, and the one rule that says which rigid-body components such a model can carry.
//
// A model of nseg equal sectors has two cut planes through the axis, the plane at 0 and the
// plane at 360/nseg. The two letters of a type say how each plane acts: S a plane of
// symmetry, A a plane of antisymmetry (first letter the plane at 0). AXI is a model of
// revolution (one section, the axisymmetric flag set).
#pragma once

#include <array>

namespace marvex {

// `runcontrol.symmtype` (SYMM field 1). The run database and the report store the number.
enum class SymmType : int {
    SS = 0,  // also FULL and a blank field
    SA = 1,
    AA = 2,
    AS = 3,
    Axi = 4,
};

constexpr int codeof(SymmType t) { return static_cast<int>(t); }

// The plane at 0 is a plane of symmetry (SS, SA) or of antisymmetry (AA, AS).
constexpr bool firstsymmetric(SymmType t) { return t == SymmType::SS || t == SymmType::SA; }
constexpr bool firstantisymmetric(SymmType t) { return t == SymmType::AA || t == SymmType::AS; }
// The plane at 360/nseg is a plane of symmetry (SS, AS) or of antisymmetry (SA, AA).
constexpr bool secondsymmetric(SymmType t) { return t == SymmType::SS || t == SymmType::AS; }
constexpr bool secondantisymmetric(SymmType t) { return t == SymmType::SA || t == SymmType::AA; }

// How the axisymmetric flag (SYMM AXI) enters the rule of sectordofs.
enum class AxiRow {
    Without,  // the flag is not looked at (the rigid-body augmentation cases)
    Alone,    // the flag alone leaves Tz (the rigid-body fits, the datum, the equation node)
    Narrows,  // the flag leaves Tz and the section rules act on what is left (the equation rows)
};

// The rigid-body components Tx, Ty, Tz, Rx, Ry, Rz (in this order) that a model of nseg
// sections of type symm can carry; the others are held at 0. With no sections (nseg 0;
// with AxiRow::Narrows any nseg below 1) all six. Two sections: Tx, Tz, Ry for SS and SA,
// Ty, Rx, Rz for the others. Four sections: SS Tz, SA Tx and Ry, AA Rz, AS Ty and Rx, AXI
// all six. Five or more: Tz. One, three or a negative count: all six.
std::array<bool, 6> sectordofs(int nseg, SymmType symm, bool axisym, AxiRow row);

}  // namespace marvex
