// Datum optics files: the master datum's rigid-body motion of every disturbance load case
// as a small file for the run's optics program, so an optical designer can apply the
// datum's motion to the optical model: a CODE V sequence (.seq), a Zemax macro (.zpl) or
// an OSLO command script (.scp), named <job>_datum_c<case>. The datum subtraction calls
// it once, right after the master datum's motion is known.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;

// True when the run writes datum files: exactly one DATUM card, its optics form SURF or
// CB, and OUTOPT YES.
bool datumfileswanted(const RunContext& ctx);

// File name of load case n: the job name up to its first blank, "_datum_c", n in at least
// three digits (more when it needs them), and the optics program's extension ("" for
// none).
std::string datumfilename(const RunContext& ctx, int n);

// Writes one file per load case from the datum motions (T1, T2, T3 in FE length units,
// R1, R2, R3 in radians); opticid is the datum's optic surface number. Each file is closed
// when written.
void writedatumfiles(RunContext& ctx, int opticid, const std::vector<std::array<double, 6>>& motion);

}  // namespace marvex
