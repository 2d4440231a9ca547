// The lens path frame: the skeleton every path integrator runs. For every lens and every
// weighted node of its entrance surface a straight path runs from the node to the exit
// surface, cut at the intermediate layers (LENXO) into segments and each segment into
// equal steps; at every step point the solid element is located (locsolid), the nodal
// field of every disturbance case is interpolated there and the integrator's integrand
// turns it into an index change, whose path sums give the mean index change and the
// optical path difference. Segment 0 goes into the results array (values 7, 8, 9 and 18
// of the node's record, times the wavelength), the layer segments to the extra-output
// channel; the report tables, the ray-path plot and the layer records follow the same
// order as the paths.
//
// Work order. Per batch of paths: the entrance and exit points of every path on one thread
// (the kernel's per-path set-up with them); then the step points, located over the cores
// in fixed blocks of paths, each block by a search walker restarted at the block's start,
// so the elements found do not depend on the thread count; then the per-case work at the
// located points (interpolation, integrand, sums) over the cores, segment by segment, each
// segment's sums its own; then the report rows, records and plot lines in path order.
// Results are the same, bit for bit, at any thread count.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ResultsArray;
class ElemTable;

struct PathFrameData;

// An integrator whose work per segment is more than a scalar integrand: it keeps values per
// lens and per path, returns its own values per segment and case, and lets the run go on
// past failed paths. Its values 0..11 go to components 7..18 of the node's record (those
// stores() names; by default all but values 3..5) and to the layer records, times the
// wavelength.
class PathKernel {
public:
    virtual ~PathKernel() = default;
    // Values per segment and case: the twelve stored values and the kernel's own after them.
    virtual int nvalues() const = 0;
    // After the lens block (E vector and the like), and after the layer tables (material).
    virtual void lensstart(RunContext& ctx, int lens) = 0;
    virtual void lensmaterial(RunContext& ctx, int lens, int matpos) = 0;
    // Once per path on one thread, in path order, before its segments: e the entrance point
    // and dv the path vector in the entrance VCID. Paths are numbered from 0 in their batch.
    // segment() and the other const calls may run for several segments at once.
    virtual void batchclear() = 0;
    virtual void pathstart(RunContext& ctx, int lens, const Vec3& e, const Vec3& dv, int gid,
                           std::vector<std::string>& report) = 0;
    // One located segment of one case: the six field values at each of its npt points.
    // False when the field has no real index change at a step (the segment fails).
    virtual bool segment(std::size_t path, const double* fields, int npt, int ns, double ds, double len, double lambda,
                         double* out) const = 0;
    // The step traces of the print level above 3: when on, segmenttrace() runs for every
    // segment and case (failed ones included, over their located points) and lines[k]
    // receives the lines of step point k, written after the point's location lines.
    virtual bool steptraces(const RunContext&) const { return false; }
    virtual void segmenttrace(std::size_t /*path*/, int /*gid*/, const double* /*fields*/, int /*npt*/, int /*ns*/,
                              double /*ds*/, double /*len*/, double /*lambda*/, double* /*out*/,
                              std::vector<std::vector<std::string>>& /*lines*/) const
    {
    }
    // The values of a failed segment.
    virtual void failed(double len, double* out) const = 0;
    // The values of a segment that left the mesh after its first npt points (npt may be
    // 0): by default those of failed().
    virtual void failedsegment(std::size_t /*path*/, const double* /*fields*/, int /*npt*/, int /*ns*/, double /*ds*/,
                               double len, double /*lambda*/, double* out) const
    {
        failed(len, out);
    }
    // The factor value v (0..11) is stored with: by default the wavelength.
    virtual double storescale(int /*v*/, double lambda) const { return lambda; }
    // Whether value v (0..11) goes into the node's record: by default all but 3..5.
    virtual bool stores(int v) const { return v < 3 || v > 5; }
    // After the values of a segment of node entry `entry` (1-based) are stored, failed or
    // not: the values of every case.
    virtual void segmentstored(RunContext& /*ctx*/, int /*lens*/, std::int64_t /*entry*/, int /*j*/, const double* /*values*/,
                               long /*ndt*/, bool /*failed*/)
    {
    }
    // The lines of a lens with failed segments (report and screen), when the kernel has its
    // own; false keeps the frame's line.
    virtual bool lensfailedlines(const RunContext& /*ctx*/, int /*lens*/, int /*failures*/,
                                 std::vector<std::string>& /*lines*/) const
    {
        return false;
    }
    // After a segment integrated to its end, before its report rows: values of every case.
    virtual void segmentdone(RunContext& ctx, int lens, int gid, const Vec3& start, const Vec3& exit,
                             const double* values, long ndt) = 0;
    // The report rows of one segment and case (the print level is checked by the kernel).
    virtual void reportrows(RunContext& ctx, int gid, long c, int j, const double* out, std::vector<std::string>& rows) const = 0;
    // Plot a grid at every step point instead of one element per segment.
    virtual bool plotsteps(const RunContext& ctx) const = 0;
    // The end of the run of lenses (replaces the frame's stop): the lenses with failed
    // segments, 1-based, and the entrance node entries of each (0-based rows).
    virtual void endlenses(RunContext& ctx, const PathFrameData& data, const std::vector<int>& failedlenses,
                           const std::vector<std::vector<std::size_t>>& lensentries) = 0;

    // Locates a step point itself: 0 found (n weighted node entries, 1-based), 1 not found,
    // -1 to leave it to the solid search (which retries the path's last point at 0.9).
    virtual int locate(RunContext&, int /*lens*/, int /*gid*/, int /*k*/, const Vec3& /*p*/, std::int32_t* /*nodes*/,
                       double* /*w*/, int& /*n*/, std::vector<std::string>& /*report*/)
    {
        return -1;
    }
    // A point not located is passed over (the kernel sees it in `missing`) instead of
    // failing its segment.
    virtual bool passmissing(const RunContext&) const { return false; }
    // segment() with the points passed over marked in missing[0..npt).
    virtual bool segmentgaps(std::size_t path, const double* fields, const char* /*missing*/, int npt, int ns, double ds,
                             double len, double lambda, double* out) const
    {
        return segment(path, fields, npt, ns, ds, len, lambda, out);
    }
    // The report lines of a point not located (step k of segment j at p); false leaves them
    // to the frame.
    virtual bool misslines(const RunContext&, int /*gid*/, int /*k*/, int /*j*/, const Vec3& /*p*/,
                           std::vector<std::string>& /*lines*/) const
    {
        return false;
    }
    // The end of a lens (print level above 0): the lines of its failed points, and the search
    // summary; false leaves them to the frame.
    virtual bool failurelines(RunContext&, int /*lens*/, int /*failures*/) { return false; }
    virtual bool searchsummary(RunContext&, int /*lens*/) { return false; }
};

// What an integrator puts into the frame.
struct PathIntegrand {
    const char* progress = "";          // screen progress line, followed by the lens number
    const char* title = "";             // title line of the lens block
    std::vector<std::string> legend;    // legend of the per-point rows (DIAGPRT above 2)
    // Per lens: the material's mean index (printed as avg-n) and the coefficient the
    // integrand uses.
    double (*lensmaterial)(const RunContext& ctx, int matpos, double& coef) = nullptr;
    // At one step point and case: dn from the six interpolated field values, and t, whose
    // trapezoidal path mean is the first path value. False when the field has no finite
    // index change (the run stops naming the lens, the path and the case).
    bool (*integrand)(const double field[6], double navg, double coef, double& dn, double& t) = nullptr;
    const char* badfield = "";          // the stop text of a field without an index change
    bool avgn = true;                   // the lens block shows the mean index
    const char* avglabel = " avg-n=";   // ... after this label
    bool plotbypost = false;            // the ray-path plot takes its form from the post-processor
    PathKernel* kernel = nullptr;       // when set, replaces integrand and storage
    // The exit point scales the entrance node's fit-frame x and y by the ratio of the two
    // surfaces' largest |x| and |y| over their weighted nodes (else by their half-widths).
    bool exitbyextents = false;
    // A model of an FE program other than NASTRAN and ANSYS gets an empty ray-path plot
    // (else NASTRAN cards).
    bool plototherempty = false;
};

struct PathFrameData {
    const GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;
    std::span<const std::int32_t> use;  // element use flags
    ResultsArray* results = nullptr;
    GridArrays* weights = nullptr;      // the node weights a kernel run zeroes and rescales
};

// The end of a kernel run with lenses whose paths left the mesh (failedlenses, 1-based;
// lensentries their entrance node entries): with PARAM OMITPTH YES the warning block and
// each such lens's entrance weights rescaled to sum 1; otherwise the error block and the
// stop. The blocks go to the screen, and to the report when DIAGPRT is above 0.
void pathomitend(RunContext& ctx, const PathFrameData& data, const std::vector<int>& failedlenses,
                 const std::vector<std::vector<std::size_t>>& lensentries);

// Runs the frame over every lens of the run.
void lenspathframe(RunContext& ctx, const PathFrameData& data, const PathIntegrand& ig);

}  // namespace marvex
