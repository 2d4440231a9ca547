// Sets of solution types: which runs read a card or use a card field. The deck's tables of
// uses and references (deck/cardtables.hpp) say for every card and every field that names
// something which solution types act on it; a set is one bit per type, so a table row is a
// constant and a test is one mask.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "common/codes.hpp"

namespace marvex {

// Every solution type, in the order the guide lists them (and the order a set names its
// members in messages).
inline constexpr std::array<SolType, 20> kAllSolTypes = {
    SolType::Fit,    SolType::Act,   SolType::Harm,    SolType::Rand,    SolType::Tran,
    SolType::State,  SolType::Dndt,  SolType::Dnds,    SolType::Bire,    SolType::Dnde,
    SolType::Aero,   SolType::Rack,  SolType::Multi,   SolType::Eqngen,  SolType::Mesh,
    SolType::Slump,  SolType::Sload2d, SolType::Sload3d, SolType::Comp3d, SolType::Zmap};

// The bit of a type: its position in kAllSolTypes (a code outside it has none).
constexpr std::uint32_t solbit(SolType s)
{
    for (std::size_t i = 0; i < kAllSolTypes.size(); ++i)
        if (kAllSolTypes[i] == s) return std::uint32_t{1} << i;
    return 0;
}

struct SolSet {
    std::uint32_t bits = 0;

    constexpr SolSet() = default;
    constexpr explicit SolSet(std::uint32_t b) : bits(b) {}
    constexpr SolSet(std::initializer_list<SolType> types)
    {
        for (SolType s : types) bits |= solbit(s);
    }

    constexpr bool has(SolType s) const { return (bits & solbit(s)) != 0; }
    constexpr bool empty() const { return bits == 0; }
    constexpr SolSet operator|(SolSet o) const { return SolSet(bits | o.bits); }
    constexpr SolSet operator-(SolSet o) const { return SolSet(bits & ~o.bits); }
    constexpr bool operator==(const SolSet&) const = default;
};

// The set of the types a predicate of codes.hpp selects.
template <class Pred>
constexpr SolSet solsetof(Pred pred)
{
    SolSet out;
    for (SolType s : kAllSolTypes)
        if (pred(s)) out.bits |= solbit(s);
    return out;
}

// The groups the guide names ("the path-integration solutions", ...). docs/cards/README.md
// gives each group's members; the test of the guide reads the same names.
namespace sols {
inline constexpr SolSet all = SolSet((std::uint32_t{1} << kAllSolTypes.size()) - 1);
inline constexpr SolSet none{};
inline constexpr SolSet path = {SolType::Dndt, SolType::Dnds, SolType::Bire, SolType::Dnde, SolType::Aero};
inline constexpr SolSet dynamics = {SolType::Harm, SolType::Rand, SolType::Tran, SolType::State};
// The runs that fit surface data on the linear or nonlinear path and write the common
// outputs (a SLUMP run fits its slumped shapes, a RACK run without segments is fitted).
inline constexpr SolSet fitting = {SolType::Fit, SolType::Act, SolType::Multi, SolType::Zmap, SolType::Slump, SolType::Rack};
// The runs that read disturbance cases.
inline constexpr SolSet cases = fitting | path | dynamics;
// The runs that write heat loads from flux maps and end there.
inline constexpr SolSet heatload = {SolType::Sload2d, SolType::Sload3d, SolType::Comp3d};
}  // namespace sols

}  // namespace marvex
