// CODE V interferogram files of fitted polynomials (`covint`): one ".int" file per surface
// and case (or Monte Carlo trial) holding the surface's fitted standard Zernike (ZRN, and
// ZRN1 renormalised) or Fringe Zernike (ZFR) polynomial in CODE V's interferogram format,
// and the commands that attach it to the surface in the sequence file open on the macro
// channel. Other fitted families are refused with warnings: CODE V reads no other family
// from an interferogram file.
//
// The file states what it holds: surface deformation ("SUR", sign by the surface sign),
// a path-difference wavefront ("WFR", the caller hands the sign it wants) or a
// birefringence ("BIR", in nm/cm), the family and count, and the wavelength in microns.
#pragma once

#include <span>
#include <string>

#include "optics/opticsheader.hpp"
#include "optics/opticsnames.hpp"
#include "shapes/termtab.hpp"

namespace marvex {

struct RunContext;
struct CovNameNotes;

struct CovIntCall {
    OptFileKind kind = OptFileKind::Surface;  // the sequence file's kind (never RigidBody)
    int lc = 1;         // case (trial for a trial file)
    int slot = 1;       // surface slot: identity, names, sign, nodes, offsets
    int wvl = 0;        // evaluation-wavelength index (file name only)
    const TermTab* terms = nullptr;  // term rows of the fit slot
    std::span<const double> coef;    // two per term row (cosine, sine); waves, or waves per FE length for BIRE
    int diffractive = 0;             // 1: a grating's diffractive path difference
    int fitslot = 1;                 // slot whose fitted family, orders and radius describe coef
    double wavelength = 1.0;         // the wavelength of the data, FE length units
    const OpticsFrame* frame = nullptr;  // stamp line and case-description lines
    CovNameNotes* names = nullptr;       // the run's surface-name warnings
};

// The interferogram file name of a call (kinds other than 3) or, for kind 3, the path of the
// trial file inside "<job>_montedir". The surface part is the name line with PARAM COVFNAM
// YES (a name that cannot be part of a file name is warned about once and the number
// stands), otherwise the optics surface number, or the SID for a surface with a name line.
std::string covintname(RunContext& ctx, const CovIntCall& call);

// Writes the file and the attachment commands (or the refusal lines).
void covint(RunContext& ctx, const CovIntCall& call);

}  // namespace marvex
