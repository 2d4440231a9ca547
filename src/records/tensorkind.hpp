// What a nodal or element tensor (xx, yy, zz, xy, yz, zx) holds: stresses, whose shear
// entries are tensor components, or strains, whose shear entries are engineering shears
// (twice the tensor components).
#pragma once

namespace marvex {

enum class TensorKind : int { Stress = 1, Strain = 2 };

constexpr int codeof(TensorKind k) { return static_cast<int>(k); }

// The factor that turns the tensor's shear entries into tensor components.
constexpr double shearhalf(TensorKind k) { return k == TensorKind::Strain ? 0.5 : 1.0; }

}  // namespace marvex
