// The PARAM table. Adding a parameter is its constant in records/paramindex.hpp and one row
// here; the card handler and setdefaults need no change. The checks after the table keep
// the rows and the positions of the constants in step.
#include "deck/paramtab.hpp"

#include <iterator>

#include "records/records.hpp"

namespace marvex {

namespace {

// The list for the plain yes/no rows; a row with further words or other codes has a list of its
// own.
constexpr WordCode kParamtabNoYes[] = {{"NO", 0}, {"YES", 1}};
constexpr WordCode kTodn[] = {{"ABS", 0}, {"CRR", 1}};
constexpr WordCode kOutnas[] = {{"NO", codeof(Outnas::No)}, {"YES", codeof(Outnas::Yes)}, {"DEBUG", codeof(Outnas::Debug)}};
constexpr WordCode kCoupdmp[] = {{"AUTO", codeof(Coupling::Auto)}, {"UNCOUP", codeof(Coupling::Uncoupled)}, {"COUP", codeof(Coupling::Coupled)}};
constexpr WordCode kEqncorr[] = {{"CORR", codeof(EqnCorr::Corr)},
                                 {"CORR1", codeof(EqnCorr::Corr1)},
                                 {"CORR2", codeof(EqnCorr::Corr2)},
                                 {"NOCORR", codeof(EqnCorr::NoCorr)}};
// YES is 2 here, not the 1 of the shared yes/no list, so the two lists cannot be swapped.
constexpr WordCode kOutans[] = {{"NO", 0}, {"YES", 2}};
constexpr WordCode kAloptm[] = {{"GENETIC", 0}, {"FULLPRM", 1}};
constexpr WordCode kParamtabLevel[] = {{"NONE", kDiagNone}, {"STD", kDiagStd}, {"MED", kDiagMed}, {"HIGH", kDiagHigh}, {"DEBUG", kDiagDebug}};
constexpr WordCode kHex8int[] = {{"NO", 0}, {"YES", 1}, {"H20", 2}};
constexpr WordCode kOmacwrt[] = {{"ALL", codeof(Omacwrt::All)},
                                 {"SUBONLY", codeof(Omacwrt::SubOnly)},
                                 {"NOSUB", codeof(Omacwrt::NoSub)}};
constexpr WordCode kOldroc[] = {{"NO", codeof(OldRoc::No)}, {"YES", codeof(OldRoc::Yes)}, {"V18B", codeof(OldRoc::V18b)}};
constexpr WordCode kDrocwrt[] = {{"DROC", 0}, {"NROC", 1}};

using K = ParamKind;
using F = ParamForms;

// Widens a single-precision constant, so the result is the nearest float and not the nearest
// double: 0.001f becomes about 0.0010000000475. Writing 0.001 in a row would give a slightly
// different tolerance.
constexpr double paramtab_sp(float v) { return static_cast<double>(v); }

// Counts, sizes and tolerances take 0 or more; a code its list of values.
constexpr ParamRange kParamtabNotNegative{0, 1e300};

// Lookup goes by name and the checks below go by table and position, so a row's place in this list
// decides nothing unless two rows had the same name, when findparam would take the first. A row's
// kind must agree with the table its constant belongs to.
constexpr ParamDef kParams[] = {
    // word-valued
    {kParamZemax1, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamDispold, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamTodn, K::Word, F::Both, 0, kTodn, 0},
    {kParamNodata, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamOut2d, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamOutmesh, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamOutnas, K::Word, F::Both, 0, kOutnas, 0},
    {kParamZeroslp, K::Word, F::Both, 1, kParamtabNoYes, 1},
    {kParamNoroc, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamCoupdmp, K::Word, F::Both, 0, kCoupdmp, 0},
    {kParamEqncorr, K::Word, F::Both, 0, kEqncorr, 0},
    {kParamCombrb, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamTestdb, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamLinint, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamPatstr, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamOutans, K::Word, F::Both, 0, kOutans, 0},
    {kParamOutcgns, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamCombrms, K::Word, F::Both, 0, kParamtabNoYes, 0},
    {kParamAloptm, K::Word, F::Both, 0, kAloptm, 0},
    {kParamDr3test, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {kParamActchk, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {kParamActdiag, K::Word, F::BothStarred, 0, kParamtabLevel, 0},
    {kParamHex8int, K::Word, F::SmallOnly, 0, kHex8int, 0},
    {kParamSubopt, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {kParamOmitpth, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {kParamKeepamvx, K::Word, F::BothStarred, 0, kParamtabNoYes, 0},
    {kParamXhitout, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamOmacwrt, K::Word, F::SmallOnly, 0, kOmacwrt, 0},
    {kParamWfebias, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamSyschk, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamSkipfac, K::Word, F::SmallOnly, 1, kParamtabNoYes, 1},
    {kParamWfetilt, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamPrtfact, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamIgnpnts, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamIgncell, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamOldroc, K::Word, F::SmallOnly, 0, kOldroc, 0},
    {kParamCimsou, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamNodatum, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamSkipmod, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamOutgmat, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamOutfp, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamCovfnam, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamEtable, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamCovuds, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamActmat, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamDmpold, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    {kParamDrocwrt, K::Word, F::SmallOnly, 0, kDrocwrt, 0},
    {kParamCheck, K::Word, F::SmallOnly, 0, kParamtabNoYes, 0},
    // integer-valued
    {kParamOutsmcs, K::Int, F::Both, -1, {}, 0, {-1, 1e300}},  // a system id, -1 the surface's own frame
    {kParamTestout, K::Int, F::Both, 0, {}, 0},
    {kParamMaxdis, K::Int, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamMaxact, K::Int, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamMaxpol, K::Int, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamNclos3d, K::Int, F::Both, 0, {}, 0},
    {kParamEqnblk, K::Int, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamNlpass, K::Int, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamNctype, K::Int, F::Both, 0, {}, 0, {0, 2}},  // the weighting code of the closest nodes
    {kParamActloop, K::Int, F::BothStarred, 0, {}, 0},
    {kParamActmods, K::Int, F::BothStarred, 0, {}, 0},
    {kParam92, K::Int, F::SmallOnly, 0, {}, 0},
    {kParam93, K::Int, F::SmallOnly, 0, {}, 0},
    {kParam94, K::Int, F::SmallOnly, 0, {}, 0},
    {kParam95, K::Int, F::SmallOnly, 0, {}, 0},
    {kParam96, K::Int, F::SmallOnly, 0, {}, 0},
    {kParam97, K::Int, F::Both, 1, {}, 0},
    {kParam98, K::Int, F::Both, 0, {}, 0},
    {kParam99, K::Int, F::Both, 0, {}, 0},
    {kParamConvlos, K::Convlos, F::SmallOnly, 0, {}, 0, {-1, 1e300}},  // field 3: a system id, -1 none
    // real-valued
    {kParamDfreq, K::Real, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamPretol, K::Real, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamLoszero, K::Real, F::Both, 1e-10, {}, 0, kParamtabNotNegative},
    {kParamRotzero, K::Real, F::Both, 1e-18, {}, 0, kParamtabNotNegative},
    {kParamFsttol, K::Real, F::Both, paramtab_sp(0.001f), {}, 0, kParamtabNotNegative},
    {kParamUtiny, K::Real, F::Both, 0, {}, 0, kParamtabNotNegative},
    {kParamApertol, K::Real, F::Both, paramtab_sp(0.001f), {}, 0, kParamtabNotNegative},
    {kParamTol2d, K::Real, F::Both, paramtab_sp(0.01f), {}, 0, kParamtabNotNegative},
    // version labels
    {kParamAbqver, K::Label, F::Both, 0, {}, 0},
    {kParamSwsimver, K::Label, F::Both, 0, {}, 0},
    {kParamZosver, K::Label, F::Both, 0, {}, 0},
    {kParamCovver, K::Label, F::Both, 0, {}, 0},
};

// Words and integers go to the same table, so a Word row and an Int row must not have the same
// position, although they stand in different groups above.
constexpr ParamStore paramtab_storeof(ParamKind kind)
{
    switch (kind) {
    case K::Word:
    case K::Int: return ParamStore::Iparam;
    case K::Real: return ParamStore::Rparam;
    case K::Label: return ParamStore::Verlabel;
    case K::Convlos: return ParamStore::Losconv;
    }
    return ParamStore::Iparam;
}

// The sizes come from the record members themselves, so resizing one of those tables moves the
// limit of the position check with it.
constexpr std::size_t paramtab_capacity(ParamStore store)
{
    switch (store) {
    case ParamStore::Iparam: return decltype(DeckRecords::iparam)::capacity;
    case ParamStore::Rparam: return decltype(DeckRecords::rparam)::capacity;
    case ParamStore::Verlabel: return decltype(DeckRecords::verlabel)::capacity;
    case ParamStore::Losconv: return 1;  // CONVLOS fills elements 1 and 2 from its one row
    }
    // With capacity 0 no position passes the check, so a row whose store has no case here stops
    // the build.
    return 0;
}

// consteval makes the compiler run the test, and the static_assert below turns a false result into
// a build error. For example, a K::Real row whose constant belongs to Iparam compares Rparam with
// Iparam and fails.
consteval bool paramtab_kindsfit()
{
    for (const ParamDef& def : kParams)
        if (paramtab_storeof(def.kind) != def.store) return false;
    return true;
}

// Positions count from 1 up to and including the capacity. The test against 1 is what rejects 0,
// which the capacity comparison would let pass.
consteval bool paramtab_positionsfit()
{
    for (const ParamDef& def : kParams)
        if (def.index < 1 || static_cast<std::size_t>(def.index) > paramtab_capacity(def.store)) return false;
    return true;
}

// Two rows clash when both table and position agree; position 3 of Iparam and position 3 of Rparam
// are different places and pass.
consteval bool paramtab_positionsdistinct()
{
    for (std::size_t i = 0; i < std::size(kParams); ++i)
        for (std::size_t j = i + 1; j < std::size(kParams); ++j)
            if (kParams[i].store == kParams[j].store && kParams[i].index == kParams[j].index) return false;
    return true;
}

static_assert(paramtab_kindsfit(), "a PARAM row's kind of value does not fit the table of its constant");
static_assert(paramtab_positionsfit(), "a PARAM constant's position lies outside its table");
static_assert(paramtab_positionsdistinct(), "two PARAM rows share a position (or a constant)");

// True when `field` holds `name` left-justified and nothing else.
bool namematch(std::string_view field, std::string_view name)
{
    // Once this line passes, the field is at least as long as the name, so the substr below starts
    // inside it or at its end and cannot throw.
    if (field.size() < name.size() || field.substr(0, name.size()) != name) return false;
    // Blanks alone may follow the name: TODN padded with blanks matches TODN, and TODNX does not.
    // A name that fills the field leaves an empty rest, where the search gives npos, and it
    // matches too.
    return field.substr(name.size()).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// The span views an array with static lifetime, so a caller may keep it, and the pointers
// findparam returns, for the whole run.
std::span<const ParamDef> paramtable()
{
    return kParams;
}

// Null covers two cases the caller cannot tell apart: a name in no row, and a name whose row does
// not allow the form, such as a SmallOnly parameter on a large-field card.
const ParamDef* findparam(std::string_view field, bool large)
{
    for (const ParamDef& def : kParams) {
        // The small form does not consult `forms`: the plain name is what must match, for
        // BothStarred rows too.
        if (!large) {
            if (namematch(field, def.name)) return &def;
            continue;
        }
        if (def.forms == ParamForms::SmallOnly) continue;
        if (def.forms == ParamForms::BothStarred) {
            // The field must hold the name, a star directly after it and then nothing but blanks.
            // For a name ABC, ABC* matches; a bare ABC fails the length test or, when padded, the
            // star test; ABC * fails because the rest begins with a blank.
            if (field.size() > def.name.size() && field.substr(0, def.name.size()) == def.name &&
                namematch(field.substr(def.name.size()), "*"))
                return &def;
        } else if (namematch(field, def.name)) {
            // A Both row takes the plain name on a large-field card as well, so a star after the
            // name counts as leftover text here and prevents the match.
            return &def;
        }
    }
    return nullptr;
}

}  // namespace marvex
