// The kinds of the deck's references and what the messages call them (see deckrefs.hpp).
#include "run/deckrefs.hpp"

#include <array>

#include "common/invariant.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

struct DeckrefsKindRow {
    RefKind kind;
    RefKindText text;
};

// One row per kind, in the order of the enumeration.
constexpr DeckrefsKindRow kDeckrefsKinds[] = {
    {RefKind::None, {"value", "values", "", RefPhase::Deck}},
    {RefKind::Surface, {"surface", "surfaces", "no SURFACE, SEGMENT, DATUM or DATUMS card has that id", RefPhase::Deck}},
    {RefKind::Segment, {"segment", "segments", "no SEGMENT card has that id", RefPhase::Deck}},
    {RefKind::Lens, {"lens", "lenses", "no LENS card has that id", RefPhase::Deck}},
    {RefKind::DatumSet, {"datum set", "datum sets", "no DATUMS card gives that set (DATUM set 0)", RefPhase::Deck}},
    {RefKind::Material, {"material", "materials", "no MAT card gives it", RefPhase::Deck}},
    {RefKind::Table, {"table", "tables", "no TABLE card gives it", RefPhase::Deck}},
    {RefKind::Ndsp, {"dispersion formula", "dispersion formulas", "no NDSP card gives it", RefPhase::Deck}},
    {RefKind::Sellmn, {"Sellmeier formula", "Sellmeier formulas", "no SELLMN card gives it", RefPhase::Deck}},
    {RefKind::Sellm, {"Sellmeier set", "Sellmeier sets", "no SELLM or SELLM1 card gives it", RefPhase::Deck}},
    {RefKind::Dndtdsp, {"dispersion set", "dispersion sets", "no DNDTDSP card gives it", RefPhase::Deck}},
    {RefKind::Vector, {"force vector", "force vectors", "no VECTOR or VECTOR1 card gives it", RefPhase::Deck}},
    {RefKind::Function, {"function", "functions", "no TABLED4 or COSINE card gives it", RefPhase::Deck}},
    {RefKind::McVar, {"variable", "variables", "no MCVAR card gives that MCVID", RefPhase::Deck}},
    {RefKind::FileCard, {"file card", "file cards", "the deck has no such card", RefPhase::Deck}},
    {RefKind::DeckCord, {"coordinate system", "coordinate systems", "no CORD card of the deck gives it", RefPhase::Deck}},
    {RefKind::Grid, {"grid", "grids", "the model has no such grid", RefPhase::Model}},
    {RefKind::Property, {"property", "properties", "no element of the model has that property", RefPhase::Model}},
    {RefKind::Element, {"element", "elements", "the model has no such element", RefPhase::Model}},
    {RefKind::Cord, {"coordinate system", "coordinate systems", "neither the model nor a CORD card gives it",
                     RefPhase::Model}},
    {RefKind::Component, {"component", "components", "the model has no component of that name", RefPhase::Model}},
    {RefKind::Subcase, {"subcase", "subcases", "no case of the run has it", RefPhase::Cases}},
    {RefKind::DistVector, {"vector", "vectors", "the vector file has no such vector", RefPhase::Cases}},
    {RefKind::ActSubcase, {"subcase", "subcases", "no actuator case of the run has it", RefPhase::Cases}},
    {RefKind::ActVector, {"vector", "vectors", "the vector file has no such vector", RefPhase::Cases}},
    {RefKind::CaseNumber, {"case number", "case numbers", "the run has no case of that number", RefPhase::Cases}},
};

constexpr bool deckrefs_inorder()
{
    for (std::size_t i = 0; i < std::size(kDeckrefsKinds); ++i)
        if (static_cast<std::size_t>(kDeckrefsKinds[i].kind) != i) return false;
    return true;
}
static_assert(deckrefs_inorder(), "one row per RefKind, in the order of the enumeration");

}  // namespace

const RefKindText& refkindtext(RefKind kind)
{
    const auto k = static_cast<std::size_t>(kind);
    MARVEX_INVARIANT(k < std::size(kDeckrefsKinds), "a reference kind has its row");
    return kDeckrefsKinds[k].text;
}

bool refisnone(const RefNote& note)
{
    const RefRow& row = *note.row;
    if (!note.name.empty() || row.nonelo > row.nonehi) return false;
    return note.first >= row.nonelo && note.last <= row.nonehi;
}

bool refused(const RunContext& ctx, const RefRow& row)
{
    return row.uses.has(ctx.runcontrol.soltype) && (!row.usedif || row.usedif(ctx));
}

}  // namespace marvex
