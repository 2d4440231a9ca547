// The linear optics models from the optics program (`calclom`): one request to the
// optical-interface layer for every model of the run, the check of the sizes returned,
// the ordering of the delivered sensitivities into the all-model arrays of the run
// context, and the bias and tilt step. Rigid-body column c of a slot goes to plane c for
// the motion components and to plane 7 for the power column, the planes the system
// polynomials read.
#pragma once

#include <vector>

#include "platform/opticalinterface.hpp"
#include "syswfe/lommodel.hpp"

namespace marvex {

struct RunContext;

// The library call; tests hand in a stand-in.
using GetLomCall = int (*)(OptLib& lib, GetLomArgs& args);

// nlom models of mxz polynomial planes; nzp and ncoef per slot (index s, 1..nsurf): the
// slot's polynomial terms and coefficient columns. Fills ctx.syswfe.sensrb, senszn,
// lomnrb, lomnpol and lomattr, or stops the run (library status, size mismatch, a value
// that is not finite).
void calclom(RunContext& ctx, const SysColumns& cols, int nsurf, int mxz, int nlom, const std::vector<int>& nzp,
             const std::vector<int>& ncoef, GetLomCall call = GETLOM);

// Sizes the all-model arrays of the run context (stating the bytes first); a run that
// cannot have them stops with the bytes needed.
void createallmodels(RunContext& ctx, int nsurf, int ncol, int mxz, int nlom);

}  // namespace marvex
