// Records of the linear polynomial fit: what one slot's fit takes in (points, weights,
// data per case, the family and its normalisers), the settings of the run it follows, and
// what it leaves for the listings, the reports, the coefficient files and the later phases.
//
// The fit takes explicit arrays, so the caller decides where the data come from: the
// linear surface path hands it the fit values of the results array through a strided view
// (one value per node entry and case), the path integrations their optical path
// differences, a test or a benchmark plain vectors.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shapes/termtab.hpp"

namespace marvex {

// One value per node entry and case in caller-owned storage: value (j, c) lies at
// base[j*nodestride + c*casestride] (j and c 0-based, j the node-table position).
struct CaseView {
    double* base = nullptr;
    std::int64_t nodestride = 1;
    std::int64_t casestride = 0;

    bool present() const { return base != nullptr; }
    double& at(std::int64_t j, std::int64_t c) const { return base[j * nodestride + c * casestride]; }
};

// The family of a fitted slot and its normalisers.
struct FitFamily {
    int type = 0;          // FITPOLY code (polytype)
    double rn = 1.0;       // normalising radius (x normaliser, axial normaliser)
    double r2 = 0.0;       // second normaliser: y semi-axis, obscuration, y or angle normaliser
    double qbfs = 0.0;     // shape parameter of the Q-bfs terms
    bool grazing = false;  // surface of grazing incidence (SURGEOM above 98)
};

// The part of a term row a solved coefficient carries (`FitColumn.part`): the cosine part
// (or the single product coefficient) or the sine part.
enum class FitPart : int { Cos = 0, Sin = 1 };
constexpr int codeof(FitPart p) { return static_cast<int>(p); }

// One solved coefficient (an active place): its term row and part.
struct FitColumn {
    int row = 0;   // 0-based row of the term table
    int n = 0, m = 0;
    FitPart part = FitPart::Cos;
};

// The node entries of one slot in node-table order, in the slot's fit frame.
struct FitPoints {
    std::int64_t first = 0;   // node-table position of the slot's first entry
    std::vector<double> x, y, z;
    std::vector<double> w;    // area weights, normalised to sum 1 over the slot
    std::vector<double> theta;  // angle about the vertex-frame z axis in radians (slope data
                                // from node rotations; may be empty otherwise)
};

// A slot to fit: identity, family and orders, slope weighting and the NOFIT entries.
struct FitSlotInput {
    int slot = 1;        // walked slot (1-based)
    int sid = 0;         // surface id
    FitFamily family;
    int a = 0, b = 0;    // FITPOLY orders
    double slopewt = 0.0;
    double area = 0.0;   // fit area of the slot (slope weighting)
    std::vector<std::pair<int, int>> nofit;  // (N, M) of the terms NOFIT removes
};

// The data of one fit: ncases right-hand sides and the optional partial-residual outputs.
// The slope data, when the slot has a slope weight, are the radial and tangential slopes
// (per unit length) that the term slopes are fitted to: -tan a1 and tan a0 of the node's
// tilts. A caller either gives them directly, or gives the node rotations (the first of
// three consecutive values Rx, Ry, Rz in the vertex frame) and the points' angles, and
// the fit turns each rotation into the two tilts through the surface normal frame.
struct FitCaseData {
    int ncases = 0;
    double scale = 1.0;   // scale divisor (wavelength in FE units, or a grating's scale)
    CaseView data;        // the fitted datum
    CaseView sloper, slopet;
    CaseView rotation;    // Rx of the node; Ry and Rz at the next two places
    CaseView partialp, partialq;  // residual after piston and tilt, after power
    CaseView residual;            // residual after the last term
};

// The stage of a fit (`PolyFitCall::stage`, `FitSettings::stage`). The fit report and the
// coefficient files (`polywrite`, `writecoef`) take the two fitted stages and, for the
// system response, two more as the kind of their tables.
inline constexpr int kFitStageSensitivity = -1;     // the Monte Carlo sensitivity rows (no coefficients)
inline constexpr int kFitStageEquations = 0;        // equation generation: the sensitivity maps
inline constexpr int kFitStageInput = 1;            // the input surface
inline constexpr int kFitStageCorrected = 2;        // the actuator-corrected surface
inline constexpr int kFitStageSystem = 3;           // the system response (report and files only)
inline constexpr int kFitStageSystemCorrected = 4;  // the corrected system response (report and files only)

// Settings of the run that one fit reads.
struct FitSettings {
    int mxz = 500;
    int nseg = 1;
    SymmType symmtype = SymmType::SS;
    int diagprt = 0;
    int stage = kFitStageInput;  // kFitStage* (above)
};

// Everything a fitted slot leaves. Places are 0-based here: place 2k is the cosine (or
// single) coefficient and 2k+1 the sine coefficient of term row k.
struct FitSlotResult {
    bool fitted = false;
    std::string name7;          // family name
    TermTab terms;              // the slot's term table after NOFIT (`surfterms`)
    int nterms = 0, nzc = 0, nfit = 0;
    std::vector<FitColumn> columns;   // the active places in coefficient order
    std::vector<int> places;          // place of each active coefficient
    int ncases = 0;
    std::vector<double> hmat;         // compressed H (nfit x nfit, column-major)
    std::vector<double> fmat;         // compressed F (nfit x ncases)
    std::vector<double> hinv;         // its inverse
    std::vector<double> rowdiag, rowoff, rowratio;  // row check of H
    double inverr = 0.0;              // largest |H H^-1 - I|
    double inverrtol = 0.0;           // the tolerance it was held against (nfit x 1e-6)
    double cond1 = 0.0;               // condition number of H in the 1-norm
    double solerr = 0.0;              // solution check epsilon
    bool inversewarned = false;
    bool undetermined = false;        // the coefficients are not determined: the fit fits nothing
    // per case (index place + nzc*case): coefficients / scale, magnitude and phase,
    // residual RMS and P-V after each term / scale
    std::vector<double> coef, magphase, termstats;
    std::vector<double> rawcoef;      // coefficients before negligible terms are removed
    // per case, six planes (index plane + 6*case): input RMS, P-V, input less rigid body
    // RMS, P-V, residual (or corrected) RMS, P-V
    std::vector<double> fitstats;
    int maxterm = 0;                  // largest term index reached by the residual

    double& coefat(int place, int c) { return coef[static_cast<std::size_t>(place + nzc * c)]; }
    double coefat(int place, int c) const { return coef[static_cast<std::size_t>(place + nzc * c)]; }
    double mp(int place, int c) const { return magphase[static_cast<std::size_t>(place + nzc * c)]; }
    double ts(int place, int c) const { return termstats[static_cast<std::size_t>(place + nzc * c)]; }
    double stat(int plane, int c) const { return fitstats[static_cast<std::size_t>(plane + 6 * c)]; }
};

}  // namespace marvex
