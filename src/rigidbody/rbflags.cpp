// The switches of the rigid-body fits.
#include "rigidbody/rbflags.hpp"

namespace marvex {

std::array<int, 6> rbflags(int nseg, SymmType symmtype, int axisym)
{
    const std::array<bool, 6> on = sectordofs(nseg, symmtype, axisym == 1, AxiRow::Alone);
    std::array<int, 6> flags{};
    for (std::size_t i = 0; i < on.size(); ++i) flags[i] = on[i] ? 1 : 0;
    return flags;
}

}  // namespace marvex
