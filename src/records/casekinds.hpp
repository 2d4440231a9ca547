// The kinds the case readers give their cases: the kind of the block a case came from
// (`casekind`: static, eigenvalue, frequency, time, ...) and the result kind of a punch
// block (`pchkind`). `casecnt` holds the kinds of the latest block read, each case row of
// the case store the kind of the block that created it. The run database stores the numbers.
#pragma once

namespace marvex {

// `casekind`.
enum class CaseKind : int {
    None = 0,
    Static = 1,
    StaticComb = 2,   // a static load combination ("LC STATIC" of the result listings)
    LoadFactor = 3,   // nonlinear static, by load factor
    Eigen = 4,        // normal modes: the step is the mode number, the step value its frequency
    Frequency = 5,    // harmonic
    Time = 6,         // transient
    TempCards = 10,   // temperature cases from TEMP bulk-data cards
    OtherTime = 12,   // a time kind no reader of this engine gives; labelled as the time cases
};

constexpr int codeof(CaseKind k) { return static_cast<int>(k); }

// Cases of a static or an eigenvalue block are told apart by their step (the mode number);
// those of the other kinds by their step value.
constexpr bool bystepkind(CaseKind k) { return k == CaseKind::Static || k == CaseKind::Eigen; }

// `pchkind`: what a punch block holds.
enum class PchKind : int {
    None = 0,
    Disp = 1,
    Eigvec = 2,
    Temp = 3,
    Stress = 4,
    Strain = 5,
    DispSol = 11,    // displacements of the solution set
    EigvecSol = 12,  // eigenvectors of the solution set
};

constexpr int codeof(PchKind k) { return static_cast<int>(k); }

}  // namespace marvex
