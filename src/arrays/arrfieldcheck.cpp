// Fixed-field limits of the array file formats (see arrfieldcheck.hpp).
#include "arrays/arrfieldcheck.hpp"

#include <cstdint>
#include <string>

#include "arrays/arrkind.hpp"
#include "common/fortran_format.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr int kArrFieldMaxCount = 9999;               // I4
constexpr std::int64_t kArrFieldMaxPoints = 1000000;  // GARR numbers 0..999999 in I6

}  // namespace

void arrfieldcheck(RunContext& ctx, int fmt, int nx, int ny, int sid)
{
    // Other formats leave here, so the name chosen next can only be one of these two.
    if (fmt != arrfmt::kOasis && fmt != arrfmt::kZgarr) return;
    const char* name = fmt == arrfmt::kOasis ? "OASIS" : "ZGARR";
    std::string head = " **Error: ";
    head += name;
    head += " array of surface SID =";
    head += fmt_i(sid, 8);
    for (const int n : {nx, ny}) {
        if (n <= kArrFieldMaxCount) continue;
        // nx is tested first, so a square array that is too large is reported by its points per
        // row.
        stoprun(ctx, {head + " has " + fmt_i(n, 0) + (n == nx ? " points per row" : " rows"),
                      "   its file holds at most 9999 points per row and 9999 rows"});
    }
    // Both counts can fit their four columns and the product still be too large: 1000 x 1000 is
    // just accepted, 1001 x 1000 stops the run.
    const std::int64_t npts = static_cast<std::int64_t>(nx) * ny;
    if (fmt == arrfmt::kZgarr && npts > kArrFieldMaxPoints)
        stoprun(ctx, {head + " has " + fmt_i(npts, 0) + " points", "   its GARR lines number at most 1000000 points"});
}

}  // namespace marvex
