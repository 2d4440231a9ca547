// The solution type, FE program, FE post-processor, optics program and units of a run as
// typed codes. Each enumerator holds the number the deck stores for its keyword (SOL,
// FEAPROG, OPTPROG), so a code converts to and from the deck's number without a table; the
// named groups below are the sets of types the engine branches on.
#pragma once

#include <string_view>

namespace marvex {

// SOL field 1.
enum class SolType : int {
    Fit = 0,
    Act = 1,
    Harm = 2,
    Rand = 3,
    Tran = 4,
    Dndt = 5,
    Dnds = 6,
    Bire = 7,
    Dnde = 8,
    Aero = 9,
    Rack = 10,
    State = 11,
    Multi = 99,
    Eqngen = -1,
    Mesh = -4,
    Slump = -5,
    Sload2d = -10,
    Sload3d = -13,
    Comp3d = -14,
    Zmap = -15,
};

// The solution codes are the deck's numbers, not an order: a type is tested by name or by the
// named groups below, never with <, >, <= or >= (a new type then joins its groups by name).
bool operator<(SolType, SolType) = delete;
bool operator>(SolType, SolType) = delete;
bool operator<=(SolType, SolType) = delete;
bool operator>=(SolType, SolType) = delete;

// The word of every solution type on the SOL card, in the order of the enumeration: the one
// table that the deck reader's words, the messages that name a type and the written cards
// take the words from.
struct SolWord {
    SolType type;
    std::string_view word;
};

inline constexpr SolWord kSolWords[] = {
    {SolType::Fit, "FIT"},         {SolType::Act, "ACT"},         {SolType::Harm, "HARM"},
    {SolType::Rand, "RAND"},       {SolType::Tran, "TRAN"},       {SolType::Dndt, "DNDT"},
    {SolType::Dnds, "DNDS"},       {SolType::Bire, "BIRE"},       {SolType::Dnde, "DNDE"},
    {SolType::Aero, "AERO"},       {SolType::Rack, "RACK"},       {SolType::State, "STATE"},
    {SolType::Multi, "MULTI"},     {SolType::Eqngen, "EQNGEN"},   {SolType::Mesh, "MESH"},
    {SolType::Slump, "SLUMP"},     {SolType::Sload2d, "SLOAD2D"}, {SolType::Sload3d, "SLOAD3D"},
    {SolType::Comp3d, "COMP3D"},   {SolType::Zmap, "ZMAP"},
};

// The SOL word of a type ("FIT", "DNDT", ...); empty for a number that is no type.
constexpr std::string_view soltypeword(SolType s)
{
    for (const SolWord& w : kSolWords)
        if (w.type == s) return w.word;
    return {};
}

// FEAPROG field 1 (a NASTRAN flavour word also gives Nastran). Codes 4, 7 and 8 have no word.
enum class FeaProg : int {
    None = 0,
    Nastran = 1,
    Ansys = 2,
    Cosmos = 3,
    Abaqus = 5,
    Marc = 6,
    Cgns = 9,
    Oflow = 10,
    Swsimul = 11,
};

// FEAPROG field 3: the post-processor the written model and result files are meant for.
enum class FeaPost : int {
    None = 0,
    Patran = 1,
    Ansys = 2,
    Cosmos = 3,
    Femap = 4,
    Abaqus = 5,
    Mentat = 6,
    Nx = 7,
    AnsysMch = 8,
};

// OPTPROG field 1: the optics program the results are written for.
enum class OptProg : int {
    None = 0,
    Codev = 1,
    Zemax = 2,
    Oslo = 3,
};

// FEAPROG field 2 (the FE model's length unit) and OPTPROG field 2 (the optics program's).
enum class LenUnit : int {
    In = 0,
    Mm = 1,
    Cm = 2,
    M = 3,
};

// FEAPROG field 4: the FE model's temperature unit.
enum class TempUnit : int {
    Cel = 0,
    Fahr = 1,
    K = 2,
    R = 3,
};

// FEAPROG field 5: the FE model's force unit.
enum class ForceUnit : int {
    Lbf = 0,
    N = 1,
    Cn = 2,
    Mn = 3,
    Un = 4,
    Dyne = 5,
};

// The number the deck stores for a code (reports and interface libraries print it).
constexpr int codeof(SolType s) { return static_cast<int>(s); }
constexpr int codeof(FeaProg p) { return static_cast<int>(p); }
constexpr int codeof(FeaPost p) { return static_cast<int>(p); }
constexpr int codeof(OptProg p) { return static_cast<int>(p); }
constexpr int codeof(LenUnit u) { return static_cast<int>(u); }
constexpr int codeof(TempUnit u) { return static_cast<int>(u); }
constexpr int codeof(ForceUnit u) { return static_cast<int>(u); }

// IN, MM, CM or M: a unit a word gives (a number read back from a file may be none).
constexpr bool knownunit(LenUnit u) { return codeof(u) >= codeof(LenUnit::In) && codeof(u) <= codeof(LenUnit::M); }

// One unit of a length unit: its two-character name, its length in metres and its length in
// micrometres as the wavelength conversions take it, where the inch is the single-precision
// 2.54 cm (25399.999618530273, not 25400). A number that is no unit has a blank name and is
// taken as metres. Every conversion between length units starts here.
struct LenUnitSize {
    std::string_view name;
    double metres;
    double micrometres;
};

constexpr LenUnitSize lenunitsize(LenUnit u)
{
    switch (u) {
    case LenUnit::In: return {"in", 0.0254, 25399.999618530273};
    case LenUnit::Mm: return {"mm", 0.001, 1000.0};
    case LenUnit::Cm: return {"cm", 0.01, 1.0e4};
    case LenUnit::M: return {"m ", 1.0, 1.0e6};
    }
    return {"  ", 1.0, 1.0e6};
}

// The two-character name of a unit ("in", "mm", "cm", "m "; blanks for a number that is none).
constexpr std::string_view unitname(LenUnit u) { return lenunitsize(u).name; }

// Factor f such that a length in unit `from` times f is the same length in unit `to`.
constexpr double unitscale(LenUnit from, LenUnit to) { return lenunitsize(from).metres / lenunitsize(to).metres; }

// Units of `u` in one centimetre, in the wavelength measure (the inch is 2.54 cm in single
// precision): 1/2.54, 10, 1, 0.01.
constexpr double unitspercm(LenUnit u) { return 1.0e4 / lenunitsize(u).micrometres; }

// A value per unit of `u` as the value per centimetre, in the wavelength measure. A unit
// longer than a centimetre divides by its length in centimetres (2.54, 100), a shorter one
// multiplies by its count per centimetre (10), so that each is one exact operation.
constexpr double percm(double v, LenUnit u)
{
    const double cm = lenunitsize(u).micrometres / 1.0e4;
    return cm > 1.0 ? v / cm : v * unitspercm(u);
}

// The groups of solution types, each by its members.

// FIT, ACT, HARM, RAND and TRAN: the types that fit a surface, whose fitted data are the
// surfaces' displacements.
constexpr bool surfacesol(SolType s)
{
    return s == SolType::Fit || s == SolType::Act || s == SolType::Harm || s == SolType::Rand || s == SolType::Tran;
}

// DNDT, DNDS, BIRE, DNDE and AERO: the path integrations, the optical-path solutions
// through lenses.
constexpr bool opticalpathsol(SolType s)
{
    return s == SolType::Dndt || s == SolType::Dnds || s == SolType::Bire || s == SolType::Dnde || s == SolType::Aero;
}

// HARM, RAND, TRAN and STATE: the dynamic responses.
constexpr bool dynamicsol(SolType s)
{
    return s == SolType::Harm || s == SolType::Rand || s == SolType::Tran || s == SolType::State;
}

// EQNGEN, MESH, SLUMP, SLOAD2D, SLOAD3D, COMP3D and ZMAP (the negative codes): the
// generating types, runs that generate model data, equations or maps instead of fitting FE
// results.
constexpr bool generatesol(SolType s)
{
    return s == SolType::Eqngen || s == SolType::Mesh || s == SolType::Slump || s == SolType::Sload2d ||
           s == SolType::Sload3d || s == SolType::Comp3d || s == SolType::Zmap;
}

// The types that fit a surface and the path integrations (FIT .. AERO): the types that a
// design response of EQNEXT names and that its DRESP3 card writes.
constexpr bool responsesol(SolType s) { return surfacesol(s) || opticalpathsol(s); }

// Every type but the generating ones (FIT .. STATE and MULTI): the runs that analyse
// disturbance cases.
constexpr bool analysissol(SolType s) { return !generatesol(s); }

// The types that fit a surface and the generating types together (neither a path
// integration nor RACK, STATE or MULTI): the runs whose optics and array files hold surface
// data.
constexpr bool surfacedatasol(SolType s) { return surfacesol(s) || generatesol(s); }

// ANSYS, ABAQUS and SWSIMUL: the model and its results come as listing files.
constexpr bool listingprog(FeaProg p)
{
    return p == FeaProg::Ansys || p == FeaProg::Abaqus || p == FeaProg::Swsimul;
}

// ABAQUS and SWSIMUL: models assembled from named part instances.
constexpr bool assemblyprog(FeaProg p) { return p == FeaProg::Abaqus || p == FeaProg::Swsimul; }

// CGNS and OFLOW: flow-solver grids, whose results are gas densities.
constexpr bool cfdprog(FeaProg p) { return p == FeaProg::Cgns || p == FeaProg::Oflow; }

}  // namespace marvex
