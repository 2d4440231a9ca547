// The dense product at the heart of the corrected surface data: for a run of node
// entries, every case's stroke-weighted sum of the actuator values,
//
//     out(r, d) = Σ_a src[a][r] · cp[a·nd + d],   r < rows, d < nd,
//
// with src[a] pointing at the run inside actuator a's record (six values per entry,
// entries one after the other) and cp the strokes of the taking-part actuators, one row
// of nd cases per actuator. out is column-major (rows × nd). The influence fits use it
// for their fitted surfaces too: the basis columns as runs, the coefficients as strokes.
//
// On processors with AVX2 and FMA the product runs in a register-tiled kernel that reads
// the actuator records in place; elsewhere the runs are copied into one matrix and
// multiplied by Eigen. Both give the same sums to rounding.
#pragma once

#include <cstdint>
#include <vector>

namespace marvex {

// True when the tiled AVX2/FMA kernel can run here.
bool sysstrokesimd();

// out (rows × nd) as above; `gather` is scratch for the copied runs. simd selects the
// tiled kernel (only where sysstrokesimd() is true).
void sysstrokeproduct(const double* const* src, std::int64_t nu, const double* cp, std::int64_t nd, std::int64_t rows,
                      double* out, std::vector<double>& gather, bool simd);

}  // namespace marvex
