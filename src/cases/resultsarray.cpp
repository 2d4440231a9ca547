// Results array: the planes a run holds, its size, and its allocation with a stop that
// names the bytes needed instead of a kill by the system's out-of-memory handler.
#include "cases/resultsarray.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "common/fortran_format.hpp"
#include "common/memfile.hpp"
#include "common/prefault.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

std::array<bool, kRecordValues> resultplanes(const RunContext& ctx)
{
    std::array<bool, kRecordValues> planes{};
    const bool correction = ctx.runcontrol.soltype == SolType::Act;
    for (int p = 0; p < kRecordValues; ++p) planes[static_cast<std::size_t>(p)] = p < 12 || correction;
    // The path integrators store twelve values per grid and case in values 7 to 18 (the
    // stress-optic ones BIR or ELP, CAO, DB1, DB2 and the retardance in 13 to 17, every one
    // lambda times the path length in 18), and the hit maps and summary tables read them.
    if (opticalpathsol(ctx.runcontrol.soltype))
        for (std::size_t p = 12; p < 18; ++p) planes[p] = true;
    return planes;
}

std::uint64_t resultsbytes(std::int64_t ngt, std::int64_t ndt, std::int64_t nat,
                           const std::array<bool, kRecordValues>& planes)
{
    std::uint64_t stride = 0;
    for (bool b : planes) stride += b ? 1 : 0;
    const auto g = static_cast<std::uint64_t>(ngt);
    return (g * static_cast<std::uint64_t>(ndt) * stride + g * static_cast<std::uint64_t>(nat) * kActValues) *
           sizeof(double);
}

std::uint64_t availablebytes() { return availablememory(); }

std::uint64_t availablebytes(RunContext& ctx, std::uint64_t need)
{
    const std::uint64_t avail = availablememory();
    if (avail == 0 || need <= avail) return avail;
    ctx.io.spillscratch();
    return availablememory();
}

void createresults(RunContext& ctx, ResultsArray& ra, std::int64_t ngt, std::int64_t ndt, std::int64_t nat,
                   const std::array<bool, kRecordValues>& planes, std::uint64_t limit)
{
    ra = ResultsArray{};
    const std::uint64_t bytes = resultsbytes(ngt, ndt, nat, planes);
    auto nomemory = [&]() {
        const std::string lines[] = {
            " **Error: Not enough memory for the results array",
            listdirected({"   Bytes needed    =", static_cast<long long>(bytes)}),
            listdirected({"   Grid entries    =", static_cast<long long>(ngt), "  Disturbance cases =",
                          static_cast<long long>(ndt), "  Actuator cases =", static_cast<long long>(nat)}),
            "   Reduce the cases or grids of the run"};
        stoprun(ctx, lines);
    };
    if (limit > 0 && bytes > limit) nomemory();

    ra.ngt = ngt;
    ra.ndt = ndt;
    ra.nat = nat;
    ra.mxx = kRecordValues * ngt * ndt + kActValues * ngt * nat;
    int s = 0;
    for (std::size_t p = 0; p < planes.size(); ++p) ra.slot[p] = static_cast<std::int8_t>(planes[p] ? s++ : -1);
    ra.stride = s;
    try {
        const auto ndist = static_cast<std::size_t>(ngt * ndt * s), nact = static_cast<std::size_t>(ngt * nat * kActValues);
        // The pages are had on the cores before the zeros are written (see prefault.hpp).
        reserveprefaulted(ra.dist, ndist);
        reserveprefaulted(ra.act, nact);
        ra.dist.assign(ndist, 0.0);
        ra.act.assign(nact, 0.0);
    } catch (const std::bad_alloc&) {
        ra = ResultsArray{};
        nomemory();
    } catch (const std::length_error&) {
        ra = ResultsArray{};
        nomemory();
    }
}

}  // namespace marvex
