// The solution type, FE program and FE post-processor of a run as typed codes. Each
// enumerator holds the number the deck stores for its keyword (SOL, FEAPROG), so a code
// converts to and from the deck's number without a table; the named ranges below are the
// groups the engine branches on.
#pragma once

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

// The number the deck stores for a code (reports and interface libraries print it).
constexpr int codeof(SolType s) { return static_cast<int>(s); }
constexpr int codeof(FeaProg p) { return static_cast<int>(p); }
constexpr int codeof(FeaPost p) { return static_cast<int>(p); }

// FIT, ACT, HARM, RAND and TRAN (codes 0-4): the fitted data are surface displacements.
constexpr bool surfacesol(SolType s)
{
    return codeof(s) >= codeof(SolType::Fit) && codeof(s) <= codeof(SolType::Tran);
}

// DNDT, DNDS, BIRE, DNDE and AERO (codes 5-9): the optical-path solutions through lenses.
constexpr bool opticalpathsol(SolType s)
{
    return codeof(s) >= codeof(SolType::Dndt) && codeof(s) <= codeof(SolType::Aero);
}

// HARM, RAND, TRAN and STATE: the dynamic responses.
constexpr bool dynamicsol(SolType s)
{
    return s == SolType::Harm || s == SolType::Rand || s == SolType::Tran || s == SolType::State;
}

// EQNGEN, MESH, SLUMP, SLOAD2D, SLOAD3D, COMP3D and ZMAP (the negative codes): runs that
// generate model data, equations or maps instead of fitting FE results.
constexpr bool generatesol(SolType s) { return codeof(s) < 0; }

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
