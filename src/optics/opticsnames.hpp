// Names of the optics program files: the job stem and the number fields that the macro,
// sequence-file and interferogram writers put into their file names.
//
// A number field keeps its fixed width with leading zeros for every number that fits it
// and widens to all of the number's digits otherwise (case 1000 gives "_c1000"), so no
// file name ever holds asterisks and no two cases share a file.
#pragma once

#include <cstdint>
#include <string>

namespace marvex {

struct RunContext;

// The job name of OUTNAME% up to its first blank.
std::string jobstem(const RunContext& ctx);

// n with leading zeros in `digits` columns, or all its digits when it needs more.
std::string numfield(std::int64_t n, int digits);

// "_w" and the wavelength index in two digits (widened when above 99) in a DNDT run with
// more than one evaluation wavelength; "" otherwise.
std::string wavelengthpart(const RunContext& ctx, int wvl);

// The wavelength of an optical-path macro header in nanometres: entry `wvl` of the
// evaluation-wavelength list when it holds more than one, else the analysis wavelength.
double headerwavelength(const RunContext& ctx, int wvl);

}  // namespace marvex
