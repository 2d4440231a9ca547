// The cut-plane condition of a symmetric sector on a nodal tensor. A sector model of nseg
// equal sectors has two cut planes through the lens axis; a node on the second plane (at
// the angle 360/nseg about z) has its tensor turned into the plane's frame, the components
// that the plane's symmetry forbids are cleared, and the tensor is turned back.
#pragma once

#include <array>

namespace marvex {

// Tensors in the order xx, yy, zz, xy, yz, zx. kind 1: shears are tensor components
// (stresses); kind 2: engineering shears (strains). Symmetry types FULL/SS 0 and AS 3 clear
// xy and yz in the plane frame, SA 1 and AA 2 clear xx, yy, zz and zx; any other type
// leaves the tensor as it is.
void rotstressz(int kind, int symmtype, double angledeg, const std::array<double, 6>& tin,
                std::array<double, 6>& tout);

}  // namespace marvex
