// The rigid-body components a sector model can carry.
#include "records/symmetry.hpp"

namespace marvex {

namespace {

using SymmDofs = std::array<bool, 6>;

constexpr SymmDofs kSymmetryAll{true, true, true, true, true, true};
constexpr SymmDofs kSymmetryTz{false, false, true, false, false, false};

// The rule of the sections alone (no sections: all six).
SymmDofs symmetry_sections(int nseg, SymmType symm)
{
    // With two sections only the plane at 0 decides, so SS equals SA and AA equals AS; Axi is not
    // firstsymmetric and shares the row of AA and AS.
    if (nseg == 2)
        return firstsymmetric(symm) ? SymmDofs{true, false, true, false, true, false}
                                    : SymmDofs{false, true, false, true, false, true};
    if (nseg == 4) {
        switch (symm) {
        case SymmType::SS: return kSymmetryTz;
        case SymmType::SA: return {true, false, false, false, true, false};
        case SymmType::AA: return {false, false, false, false, false, true};
        case SymmType::AS: return {false, true, false, true, false, false};
        case SymmType::Axi: return kSymmetryAll;
        }
        // Reached only when symm holds a number outside the enumerators, since each case above
        // returns.
        return kSymmetryAll;
    }
    if (nseg > 4) return kSymmetryTz;
    return kSymmetryAll;
}

}  // namespace

std::array<bool, 6> sectordofs(int nseg, SymmType symm, bool axisym, AxiRow row)
{
    switch (row) {
    case AxiRow::Without: break;
    case AxiRow::Alone:
        if (axisym && nseg != 0) return kSymmetryTz;
        break;
    case AxiRow::Narrows: {
        // Must come before the flag is applied: with no sections the flag would otherwise cut the
        // six components down to Tz.
        if (nseg < 1) return kSymmetryAll;
        SymmDofs on = symmetry_sections(nseg, symm);
        // The flag can only remove components. Two sections of type SS keep Tx, Tz, Ry and end
        // with Tz; type AA keeps Ty, Rx, Rz and ends with none.
        if (axisym)
            for (std::size_t i = 0; i < on.size(); ++i) on[i] = on[i] && kSymmetryTz[i];
        return on;
    }
    }
    return symmetry_sections(nseg, symm);
}

}  // namespace marvex
