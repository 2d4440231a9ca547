// The cut-plane condition of a symmetric sector on a nodal tensor. A sector model of nseg
// equal sectors has two cut planes through the lens axis; a node on the second plane (at
// the angle 360/nseg about z) has its tensor turned into the plane's frame, the components
// that the plane's symmetry forbids are cleared, and the tensor is turned back.
#pragma once

#include <array>

#include "records/symmetry.hpp"
#include "records/tensorkind.hpp"

namespace marvex {

// Tensors in the order xx, yy, zz, xy, yz, zx, of the given kind. A plane of symmetry (FULL/SS, AS)
// clears xy and yz in the plane frame, one of antisymmetry (SA, AA) clears xx, yy, zz and
// zx; AXI leaves the tensor as it is.
void rotstressz(TensorKind kind, SymmType symmtype, double angledeg, const std::array<double, 6>& tin,
                std::array<double, 6>& tout);

// Both cut planes on the tensor of a node at polar angle theta (degrees; a node within
// 0.01 of a plane lies on it) of a model of nseg sectors (0: no sectors, t unchanged). On
// the plane at 0, by the first letter of the type: S clears xy and yz, A (and AXI) xx, yy,
// zz and zx; on the plane at 360/nseg, rotstressz.
void cutplanes(TensorKind kind, int nseg, SymmType symmtype, double theta, std::array<double, 6>& t);

}  // namespace marvex
