// The lens path frame (see pathframe.hpp). Per lens: the lens block, the vertex geometry,
// the layer conics and their tables, then the paths in batches: the entrance and exit
// points of every path of the batch on one thread, the step points located over the cores
// in fixed blocks of paths, the per-case sums of each segment over the cores, and the
// report rows, stored results, layer records and plot lines in path order. A stop met
// while a batch is laid out (a surface miss, a segment beyond the path's end, a field
// without an index change) comes after the outputs of the paths before it.
#include "solids/pathframe.hpp"

#include "solids/nousablepath.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "model/slotshape.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/gsurf.hpp"
#include "shapes/slump.hpp"
#include "solids/layerconic.hpp"
#include "solids/locsolid.hpp"
#include "solids/nousablepath.hpp"
#include "solids/rayplot.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr double kPathFail = -1e20;
// Segments of one block of the per-case sums.
constexpr std::size_t kSegBlock = 16;
constexpr std::size_t segblocks(std::size_t n) { return (n + kSegBlock - 1) / kSegBlock; }
constexpr double kPathOffsetTol = 9.999999747378752e-05;  // 1e-4 in single precision
constexpr double kPathRetry = 0.8999999761581421;          // 0.9 in single precision
constexpr std::size_t kPathBatch = 4096;                   // paths laid out before their sums
// Paths per block of the point location: each block is searched by one walker restarted at
// the block's start, so the elements found do not depend on the thread count.
constexpr std::size_t kPathBlock = 16;

struct PathSeg {
    int j = 0;
    double m = 0.0;   // segment length
    double ds = 0.0;  // step length
    bool failed = false;
    std::vector<std::string> report, screen;  // lines before the segment's rows
    std::size_t block = 0;                    // the block whose arrays hold the points
    std::int64_t pt0 = 0;                     // first located point in the block arrays
    int npt = 0;
    bool plotstart = false, plotend = false;
    Vec3 pstart{}, pend{};
    Vec3 segstart{};              // the segment's start point (entrance VCID)
    std::vector<Vec3> steppts;    // every step point, for a kernel that plots them all
    // With step traces: the count of report lines after each located point, so the step
    // lines of each point follow its location lines.
    std::vector<std::size_t> ptmark;
};

struct PathRec {
    std::int64_t entry = 0;  // node entry (1-based)
    int gid = 0;
    std::int64_t count = 0;  // the lens's node count after this node
    Vec3 entpt{};            // the entrance point (entrance VCID)
    Vec3 exitpt{};           // the path's exit point (entrance VCID)
    Vec3 dv{};               // the path vector
    double len = 0.0;        // its length
    std::vector<std::string> report;  // the trace line of the path
    std::vector<PathSeg> segs;
    // A stop met while laying out the path: written after the segments before stopseg.
    bool stop = false;
    std::size_t stopseg = 0;
    std::vector<std::string> stopreport, stopscreen, stopboth;
};

// The located points of one block: point p has its weights in [ptstart[p], ptstart[p+1]).
struct PathBlock {
    std::vector<std::int64_t> ptstart{0};
    std::vector<std::int32_t> nodes;
    std::vector<double> wts;
    std::vector<char> missing;  // per point: passed over, not located
    std::array<std::int64_t, 6> loops{};  // the search-loop counts of the block
    std::array<int, 3> cell{};            // the point cell after the block
    void clear()
    {
        ptstart.assign(1, 0);
        nodes.clear();
        wts.clear();
        missing.clear();
        loops = {};
    }
};

struct PathBatch {
    std::vector<PathRec> paths;
    std::vector<std::size_t> rows;  // the node-entry row of each path
    std::vector<PathBlock> blocks;
    void clear()
    {
        paths.clear();
        rows.clear();
    }
};

struct LensGeom {
    int lens = 0, a = 0, b = 0, ns = 0, m = 0;
    double t = 0.0;  // on-axis thickness
    SurfShape shapea, shapeb;
    double hxa = 0, hya = 0, hxb = 0, hyb = 0;
    std::vector<std::array<double, 5>> layers;  // Zoff, c, k, Redg, Zedg + Zoff
};

std::string pathframe_rule() { return "  " + std::string(78, '-'); }

double pathframe_curv(const SurfShape& s) { return s.geomprm[1] != 0.0 ? 1.0 / s.geomprm[1] : 0.0; }

// The largest |value q| of the ten node coordinates over a slot's weighted nodes (0 for a
// slot without any).
double pathframe_extent(const GridArrays& g, std::size_t slot, std::size_t q)
{
    if (slot >= g.nodemax.size()) return 0.0;
    const double hi = g.nodemax[slot][q], lo = g.nodemin[slot][q];
    if (hi < lo) return 0.0;
    return std::max(std::abs(hi), std::abs(lo));
}

// The "Sid=" line of a surface miss.
std::string pathframe_missline(int sid, double x, double y)
{
    return fmt("(4X,\"Sid=\",I8,\" x=\",1PE13.5,\" y=\",E13.5)", {sid, x, y});
}

// gsurf at (x, y) of a slot, or the miss stop.
double pathframe_sag(RunContext& ctx, const SurfShape& s, int slot, double x, double y)
{
    ShapeDerivs d;
    if (gsurf(s, x, y, d) != ShapeMiss::Valid) {
        stoprun(ctx, {pathframe_missline(ctx.surftab.id[static_cast<std::size_t>(slot)], x, y)});
    }
    return d.z;
}

// Sets up one path: the entrance sag, the exit point and the path vector (F6.1, F7), and
// the kernel's per-path values. Runs on one thread, path after path.
void pathframe_geometry(RunContext& ctx, const GridArrays& g, const LensGeom& lg, std::size_t row, PathRec& pr,
                        PathKernel* kernel)
{
    const int diag = ctx.outopts.diagprt;
    const auto& gx = g.gridxyz[row];
    const Vec3 e{gx[kNodeX], gx[kNodeY], gx[kNodeZ]};
    const auto& st = ctx.surftab;
    const auto sa = static_cast<std::size_t>(lg.a), sb = static_cast<std::size_t>(lg.b);
    auto miss = [&](int sid, double x, double y) {
        pr.stop = true;
        pr.stopseg = 0;
        pr.stopboth = {pathframe_missline(sid, x, y)};
    };
    ShapeDerivs d;
    if (gsurf(lg.shapea, e[0], e[1], d) != ShapeMiss::Valid) return miss(st.id[sa], e[0], e[1]);
    const double zs = d.z;
    const double sx = lg.hxa != 0.0 ? lg.hxb / lg.hxa : 1.0;
    const double sy = lg.hya != 0.0 ? lg.hyb / lg.hya : 1.0;
    double u = gx[kNodeFitX] * sx, v = gx[kNodeFitY] * sy;
    if (st.fcid[sb] != st.vcid[sb]) {
        SlumpSurface surf;
        surf.vcid = st.vcid[sb];
        surf.fcid = st.fcid[sb];
        surf.selkind = st.seltype[sb];
        surf.roc = st.roc[sb];
        surf.opt = SlumpOptions{SlumpMode::Usez, SlumpFrame::Fcid, SlumpFrame::Vcid, SlumpFrame::Fcid};
        Vec3 out{};
        slump(ctx, pr.gid, st.fcid[sb], 0, Vec3{u, v, 0.0}, out, lg.shapeb, surf, 0, ctx.runcontrol.feaprog, diag);
        u = out[0];
        v = out[1];
    }
    if (gsurf(lg.shapeb, u, v, d) != ShapeMiss::Valid) return miss(st.id[sb], u, v);
    Vec3 x{}, nat{};
    transpt(ctx, st.vcid[sa], st.vcid[sb], Vec3{u, v, d.z}, x, nat);
    pr.entpt = e;
    pr.exitpt = x;
    pr.dv = {x[0] - e[0], x[1] - e[1], x[2] - zs};
    pr.len = std::sqrt(pr.dv[0] * pr.dv[0] + pr.dv[1] * pr.dv[1] + pr.dv[2] * pr.dv[2]);
    if (diag > kDiagHigh)
        pr.report.push_back(fmt("(2X,\"id=\",I8,\" len,ds=\",2F10.4,\" exit=\",3F10.4)",
                                {pr.gid, pr.len, pr.len / lg.ns, x[0], x[1], x[2]}));
    if (kernel) kernel->pathstart(ctx, lg.lens, e, pr.dv, pr.gid, pr.report);
}

// Lays out the segments of one path (F8, F9) and locates their step points with the walker
// ss into the block's arrays. Safe to run for the paths of other blocks at once when the
// print level writes no traces outside the path's own lines.
void pathframe_steps(RunContext& ctx, const LensGeom& lg, SolidSearch& ss, const SolidMesh& mesh, PathRec& pr,
                     PathBlock& blk, std::size_t bi, bool plot, PathKernel* kernel, bool stepplot, bool marks)
{
    const int diag = ctx.outopts.diagprt;
    const Vec3 e = pr.entpt, x = pr.exitpt, dv = pr.dv;
    const double len = pr.len;
    const double rin = std::sqrt(e[0] * e[0] + e[1] * e[1]), zin = e[2];
    const double rout = std::sqrt(x[0] * x[0] + x[1] * x[1]), zout = x[2];
    auto stophere = [&](std::vector<std::string> rep, std::vector<std::string> scr) {
        pr.stop = true;
        pr.stopseg = pr.segs.size();
        pr.stopreport = std::move(rep);
        pr.stopscreen = std::move(scr);
    };
    // F8, F9: the segments and their step points.
    double run = 0.0;
    double rs = rin, zsg = zin;  // start of the segment in the (r, z) half-plane
    Vec3 s = e;                  // start point of the segment
    bool broken = false;         // a layer crossing was not found: the rest of the path fails
    for (int j = 0; j <= lg.m; ++j) {
        pr.segs.emplace_back();
        PathSeg& sg = pr.segs.back();
        sg.j = j;
        sg.segstart = s;
        sg.block = bi;
        sg.pt0 = static_cast<std::int64_t>(blk.ptstart.size()) - 1;
        ss.tracesink = &sg.report;
        double mlen = len;
        Vec3 step{dv[0] / lg.ns, dv[1] / lg.ns, dv[2] / lg.ns};
        double re = rout, ze = zout;
        if (lg.m > 0 && !broken) {
            if (j < lg.m) {
                const auto& ly = lg.layers[static_cast<std::size_t>(j)];
                const double f = lg.t != 0.0 ? ly[0] / lg.t : 0.0;
                AsphIntResult ai = asphintlines(rin, zin, rout, zout, ly[0], ly[1], ly[2], (1.0 - f) * rin + f * rout);
                sg.report.insert(sg.report.end(), ai.reportlines.begin(), ai.reportlines.end());
                sg.screen.insert(sg.screen.end(), ai.screenlines.begin(), ai.screenlines.end());
                if (ai.status != 0) broken = true;
                re = ai.r;
                ze = ai.z;
            }
            if (!broken) {
                mlen = std::sqrt((re - rs) * (re - rs) + (ze - zsg) * (ze - zsg));
                if (run + mlen > len) mlen = len - run;
                const double scale = len > 0.0 ? mlen / len : 0.0;
                for (double& c : step) c *= scale;
                run += mlen;
                if (mlen < 0.0) {
                    const std::vector<std::string> head = fmtrecords(
                        "(/,2X,\"**Error: integration length < 0 for Grid=\",I8,/,2X,\"  Loop=\",I5,\" Length=\",1PE12.4,"
                        "/,2X,\"**Program can NOT continue\",/,2X,\"  Check geometry of Entrance & Exit surface\")",
                        {pr.gid, j, mlen});
                    std::vector<std::string> rep = head;
                    for (const std::string& l :
                         fmtrecords("(/,2X,\"  Start location =\",1P3E12.4,/,2X,\"  End location   =\",3E12.4,/,2X,"
                                    "\"  Step vector    =\",3E12.4,/,2X,\"  Total, Sum     =\",2E12.4)",
                                    {s[0], s[1], s[2], x[0], x[1], x[2], step[0], step[1], step[2], len, run}))
                        rep.push_back(l);
                    pr.segs.pop_back();
                    stophere(rep, head);
                    ss.tracesink = nullptr;
                    return;
                }
            }
        }
        sg.m = mlen;
        sg.ds = mlen / lg.ns;
        auto failseg = [&](int k, const Vec3& p) {
            sg.failed = true;
            if (kernel && kernel->misslines(ctx, pr.gid, k, j, p, sg.report)) return;
            if (diag > kDiagNone)
                for (const std::string& l :
                     fmtrecords("(2X,\"**Error: NOT found in solid\",\" Grid=\",I8,\" int incr=\",I3,\" xo loop=\",I3,/,5X,"
                                "\"VCID position=\",1P3E11.3)",
                                {pr.gid, k, j, p[0], p[1], p[2]}))
                    sg.report.push_back(l);
        };
        if (broken) {
            failseg(0, s);
            continue;
        }
        Vec3 p = s;
        for (int k = 0; k <= lg.ns; ++k) {
            const bool lastpoint = j == lg.m && k == lg.ns;
            p = lastpoint ? x : Vec3{s[0] + k * step[0], s[1] + k * step[1], s[2] + k * step[2]};
            if (plot && k == 0) sg.plotstart = true, sg.pstart = p;
            if (plot && k == lg.ns) sg.plotend = true, sg.pend = p;
            if (stepplot) sg.steppts.push_back(p);
            std::int32_t nodes[kSolidMaxNodes];
            double w[kSolidMaxNodes];
            int n = 0;
            int status = kernel ? kernel->locate(ctx, lg.lens, pr.gid, k, p, nodes, w, n, sg.report) : -1;
            if (status < 0) {
                LocResult lr;
                locsolid(ctx, ss, mesh, pr.gid, p, lr);
                if (lr.status != 0 && lastpoint) {
                    const Vec3 q{s[0] + kPathRetry * k * step[0], s[1] + kPathRetry * k * step[1], s[2] + kPathRetry * k * step[2]};
                    locsolid(ctx, ss, mesh, pr.gid, q, lr);
                }
                status = lr.status != 0 ? 1 : 0;
                if (status == 0) n = foldedweights(lr, nodes, w);
            }
            const bool passover = status != 0 && kernel && kernel->passmissing(ctx);
            if (status != 0 && !passover) {
                failseg(k, p);
                break;
            }
            if (passover) n = 0;
            blk.nodes.insert(blk.nodes.end(), nodes, nodes + n);
            blk.wts.insert(blk.wts.end(), w, w + n);
            blk.ptstart.push_back(static_cast<std::int64_t>(blk.nodes.size()));
            blk.missing.push_back(passover ? 1 : 0);
            if (marks) sg.ptmark.push_back(sg.report.size());
            ++sg.npt;
        }
        s = p;
        rs = re;
        zsg = ze;
    }
    ss.tracesink = nullptr;
}

// The walkers of the point location, one per thread of the block loops (threadslot), and
// the point cell each block starts from: the run's cell at the start of the lens.
struct PathWalk {
    std::vector<SolidSearch> walkers;
    std::array<int, 3> cell{};
};

void pathframe_walkers(const RunContext& ctx, const SolidSearch& lens, PathWalk& walk)
{
    walk.walkers.resize(rowthreads());
    for (SolidSearch& w : walk.walkers) solidsearchwalker(lens, w);
    walk.cell = ctx.solidsearch.cell;
}

// F8, F9 for the paths of a batch up to the first stop: fixed blocks of kPathBlock paths,
// each laid out by one walker restarted at its start, over the cores unless the print level
// traces the search (its trace lines go straight to the report). The blocks' loop counts
// go to the run's and the last block's point cell becomes the run's.
void pathframe_locate(RunContext& ctx, const LensGeom& lg, const SolidMesh& mesh, PathBatch& batch, PathWalk& walk,
                      bool plot, PathKernel* kernel, bool stepplot)
{
    std::size_t np = batch.paths.size();
    if (np > 0 && batch.paths.back().stop && batch.paths.back().stopseg == 0 && batch.paths.back().segs.empty()) --np;
    const std::size_t nb = (np + kPathBlock - 1) / kPathBlock;
    if (batch.blocks.size() < nb) batch.blocks.resize(nb);
    const bool marks = kernel && kernel->steptraces(ctx);
    std::vector<std::exception_ptr> errors(nb);
    // Each block restarts its walker, so its layout is its own whatever thread runs it.
    auto block = [&](std::size_t ub) {
        SolidSearch& w = walk.walkers[threadslot()];
        PathBlock& blk = batch.blocks[ub];
        blk.clear();
        restartwalker(w, walk.cell);
        w.loops = {};
        try {
            for (std::size_t p = ub * kPathBlock; p < std::min(np, (ub + 1) * kPathBlock); ++p)
                pathframe_steps(ctx, lg, w, mesh, batch.paths[p], blk, ub, plot, kernel, stepplot, marks);
        } catch (...) {
            errors[ub] = std::current_exception();
        }
        blk.loops = w.loops;
        blk.cell = w.cell;
    };
    if (ctx.outopts.diagprt > kDiagHigh) {
        for (std::size_t ub = 0; ub < nb; ++ub) block(ub);
    } else {
        foreachblock(nb, block);
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    const auto sl = static_cast<std::size_t>(lg.lens);
    for (std::size_t b = 0; b < nb; ++b) {
        if (sl < ctx.solidsearch.loopcount.size())
            for (std::size_t l = 0; l < 6; ++l) ctx.solidsearch.loopcount[sl][l] += batch.blocks[b].loops[l];
        ctx.solidsearch.cell = batch.blocks[b].cell;
    }
}

// The segments of a batch in path order.
void pathframe_segments(const PathBatch& batch, std::vector<const PathSeg*>& segs, std::vector<std::size_t>* segpath)
{
    segs.clear();
    if (segpath) segpath->clear();
    for (std::size_t p = 0; p < batch.paths.size(); ++p)
        for (const PathSeg& sg : batch.paths[p].segs) {
            segs.push_back(&sg);
            if (segpath) segpath->push_back(p);
        }
}

// The six field values of case c at the located points of a segment: fields[6k .. 6k+5].
// The values of a node's first group are read straight from the array's held planes (a
// plane the run does not hold reads 0), the record found once per node.
void pathframe_fields(const PathBlock& blk, const PathSeg& sg, const ResultsArray& ra, std::int64_t c, double* fields)
{
    const std::int64_t first = ra.ngt * (c - 1) - 1;  // record of node n: first + n
    std::array<std::int64_t, 6> place{};
    std::array<double, 6> held{};
    for (std::size_t cc = 0; cc < 6; ++cc) {
        place[cc] = ra.slot[cc] < 0 ? 0 : ra.slot[cc];
        held[cc] = ra.slot[cc] < 0 ? 0.0 : 1.0;
    }
    const double* dist = ra.dist.data();
    const std::int64_t stride = ra.stride;
    for (int k = 0; k < sg.npt; ++k) {
        const auto pidx = static_cast<std::size_t>(sg.pt0 + k);
        double* f = fields + 6 * k;
        for (int cc = 0; cc < 6; ++cc) f[cc] = 0.0;
        for (std::int64_t q = blk.ptstart[pidx]; q < blk.ptstart[pidx + 1]; ++q) {
            const double w = blk.wts[static_cast<std::size_t>(q)];
            const double* rec = dist + (first + blk.nodes[static_cast<std::size_t>(q)]) * stride;
            for (std::size_t cc = 0; cc < 6; ++cc) f[cc] += w * (held[cc] != 0.0 ? rec[place[cc]] : 0.0);
        }
    }
}

// The sums of one located segment for every case: first path value, Deln and OPD at
// out[3 c ..]; the first case whose field has no index change, or 0.
std::int64_t pathframe_sums(const PathBatch& batch, const PathSeg& sg, const ResultsArray& ra, const PathIntegrand& ig,
                            double navg, double coef, int ns, double lambda, std::vector<double>& fields, double* out)
{
    const PathBlock& blk = batch.blocks[sg.block];
    fields.resize(static_cast<std::size_t>(sg.npt) * 6);
    for (std::int64_t c = 1; c <= ra.ndt; ++c) {
        pathframe_fields(blk, sg, ra, c, fields.data());
        double first = 0.0, deln = 0.0, opd = 0.0, pdn = 0.0, pt = 0.0;
        for (int k = 0; k < sg.npt; ++k) {
            double dn = 0.0, t = 0.0;
            if (!ig.integrand(&fields[static_cast<std::size_t>(k) * 6], navg, coef, dn, t)) return c;
            if (k > 0) {
                const double mean = (pdn + dn) / 2.0;
                deln += mean / ns;
                opd += mean * sg.ds / lambda;
                first += (pt + t) / (2.0 * ns);
            }
            pdn = dn;
            pt = t;
        }
        if (sg.failed) first = deln = opd = kPathFail;
        double* r = out + 3 * (c - 1);
        r[0] = first;
        r[1] = deln;
        r[2] = opd;
    }
    return 0;
}

// A kernel's values of one located segment for every case (values[(c-1) nv ..]); with step
// traces the lines of each step point and case (steps[k][c-1]). Returns the first case
// whose field had no real index change (0: none; a failed segment has none).
std::int64_t pathframe_kernelsums(const PathBatch& batch, const PathSeg& sg, std::size_t path, int gid,
                                  const ResultsArray& ra, const PathKernel& kernel, int ns, double lambda,
                                  std::vector<double>& fields, double* values, std::vector<std::vector<std::string>>* steps)
{
    const auto nv = static_cast<std::size_t>(kernel.nvalues());
    const PathBlock& blk = batch.blocks[sg.block];
    fields.resize(static_cast<std::size_t>(sg.npt) * 6);
    std::vector<std::vector<std::string>> lines;
    if (steps) steps->assign(static_cast<std::size_t>(sg.npt), {});
    std::int64_t badcase = 0;
    for (std::int64_t c = 1; c <= ra.ndt; ++c) {
        pathframe_fields(blk, sg, ra, c, fields.data());
        double* out = values + static_cast<std::size_t>(c - 1) * nv;
        if (steps) {
            // The lines of a segment that left the mesh are those of the steps it made.
            lines.assign(static_cast<std::size_t>(sg.npt), {});
            kernel.segmenttrace(path, gid, fields.data(), sg.npt, ns, sg.ds, sg.m, lambda, out, lines);
            for (std::size_t k = 0; k < lines.size(); ++k)
                for (std::string& l : lines[k]) (*steps)[k].push_back(std::move(l));
        }
        if (sg.failed)
            kernel.failedsegment(path, fields.data(), sg.npt, ns, sg.ds, sg.m, lambda, out);
        else if (!kernel.segmentgaps(path, fields.data(), blk.missing.data() + sg.pt0, sg.npt, ns, sg.ds, sg.m, lambda, out) &&
                 badcase == 0)
            badcase = c;
    }
    return badcase;
}

// Stores the twelve values of one segment and case (already scaled): for segment 0 those
// `on` names into components 7..18 of the node's record (value v at place v + 1 of it), for
// a layer segment all twelve as a record of the extra-output channel.
void pathframe_store(RunContext& ctx, ResultsArray& ra, const LensGeom& lg, const PathRec& pr, const PathSeg& sg,
                     std::int64_t c, const std::array<double, 12>& v, const std::array<bool, 12>& on)
{
    if (sg.j == 0) {
        const std::int64_t row = ra.row(ctx, RowGroup::DistSecond, c, pr.entry, 0);
        for (std::size_t q = 0; q < v.size(); ++q)
            if (on[q]) ra.at(row + 1 + static_cast<std::int64_t>(q)) = v[q];
    } else if (ctx.io.isopen(ctx.units.xo1)) {
        std::vector<FArg> args{lg.lens, static_cast<long>(pr.entry), sg.j, static_cast<long>(c)};
        for (const double x : v) args.emplace_back(x);
        ctx.io.write(ctx.units.xo1, listdirected(std::span<const FArg>(args)));
        ++ctx.lenstab.xorecords;
    }
}

// The report row of one segment and case of an integrand run (DIAGPRT above 1) and its
// stored values: the first path value, Deln and OPD times the wavelength, and the segment
// length times the wavelength as value 11.
void pathframe_sumrow(RunContext& ctx, ResultsArray& ra, const LensGeom& lg, const PathRec& pr, const PathSeg& sg,
                      std::int64_t c, const double* r, double lambda, bool repopen)
{
    if (ctx.outopts.diagprt > kDiagStd && repopen)
        ctx.io.write(ctx.units.report,
                     fmt("(2X,I8,I4,I4,1P4E11.3)", {pr.gid, static_cast<long>(c), sg.j, sg.m, r[0], r[1], r[2]}));
    std::array<double, 12> v{};
    v[0] = r[0] * lambda;
    v[1] = r[1] * lambda;
    v[2] = r[2] * lambda;
    v[11] = lambda * sg.m;
    pathframe_store(ctx, ra, lg, pr, sg, c, v, {true, true, true, false, false, false, false, false, false, false, false, true});
}

// The report rows of one segment and case of a kernel run and its stored values: those
// the kernel stores, times their scale.
void pathframe_kernelrow(RunContext& ctx, ResultsArray& ra, const LensGeom& lg, const PathRec& pr, const PathSeg& sg,
                         std::int64_t c, const double* r, double lambda, bool repopen, const PathKernel& kernel,
                         std::vector<std::string>& rows)
{
    rows.clear();
    kernel.reportrows(ctx, pr.gid, static_cast<long>(c), sg.j, r, rows);
    if (repopen)
        for (const std::string& l : rows) ctx.io.write(ctx.units.report, l);
    std::array<double, 12> v{};
    std::array<bool, 12> on{};
    for (int q = 0; q < 12; ++q) {
        const auto uq = static_cast<std::size_t>(q);
        on[uq] = kernel.stores(q);
        if (on[uq]) v[uq] = r[q] * kernel.storescale(q, lambda);
    }
    pathframe_store(ctx, ra, lg, pr, sg, c, v, on);
}

// Writes the outputs of a batch in path order and stores the results. The values of each
// segment and case come from the integrand's sums (three a case) or from the kernel (its
// nvalues a case), worked out over the cores. A field without an index change stops an
// integrand run at its segment's place among the outputs; in a kernel run it fails the
// segment with a warning. A failed segment of a kernel run zeroes its node's weight and
// goes on; the kernel's others hand their values to it first.
void pathframe_write(RunContext& ctx, const LensGeom& lg, const PathBatch& batch, const PathIntegrand& ig,
                     const PathFrameData& data, double navg, double coef, RayPlot* plot, int& failures)
{
    PathKernel* kernel = ig.kernel;
    ResultsArray& ra = *data.results;
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    const std::int64_t ndt = std::max<std::int64_t>(ra.ndt, 0);
    const auto nv = static_cast<std::size_t>(kernel ? kernel->nvalues() : 3);
    std::vector<const PathSeg*> segs;
    std::vector<std::size_t> segpath;
    pathframe_segments(batch, segs, &segpath);
    const auto undt = static_cast<std::size_t>(ndt);
    std::vector<double> values(segs.size() * undt * nv, 0.0);
    std::vector<std::int64_t> badcases(segs.size(), 0);
    const bool traced = kernel && kernel->steptraces(ctx);
    std::vector<std::vector<std::vector<std::string>>> steps(traced ? segs.size() : 0);
    // Each segment's values are its own: the segments go over the cores in blocks of
    // kSegBlock, in any order.
    foreachblock(segblocks(segs.size()), [&](std::size_t b) {
        std::vector<double> fields;
        for (std::size_t us = b * kSegBlock; us < std::min(segs.size(), (b + 1) * kSegBlock); ++us) {
            double* out = &values[us * undt * nv];
            if (kernel) {
                const std::size_t p = segpath[us];
                badcases[us] = pathframe_kernelsums(batch, *segs[us], p, batch.paths[p].gid, ra, *kernel, lg.ns, lambda,
                                                    fields, out, traced ? &steps[us] : nullptr);
            } else {
                badcases[us] = pathframe_sums(batch, *segs[us], ra, ig, navg, coef, lg.ns, lambda, fields, out);
            }
        }
    });

    const int rep = ctx.units.report;
    const bool repopen = ctx.reportopen();
    auto toreport = [&](const std::vector<std::string>& lines) {
        if (repopen)
            for (const std::string& l : lines) ctx.io.write(rep, l);
    };
    const auto sl = static_cast<std::size_t>(lg.lens);
    std::vector<double> failvals(nv, 0.0);
    std::vector<std::string> rows;
    std::size_t si = 0;
    for (const PathRec& pr : batch.paths) {
        if (ctx.outopts.diagprt > kDiagNone && pr.count % 100 == 0)
            ctx.io.write(ctx.units.screen, listdirected({"  Number Surface Nodes processed =", pr.count}));
        toreport(pr.report);
        for (std::size_t k = 0; k <= pr.segs.size(); ++k) {
            if (pr.stop && pr.stopseg == k) {
                toreport(pr.stopreport);
                for (const std::string& l : pr.stopscreen) ctx.io.write(ctx.units.screen, l);
                stoprun(ctx, std::span<const std::string>(pr.stopboth));
            }
            if (k == pr.segs.size()) break;
            const PathSeg& sg = pr.segs[k];
            if (traced && !sg.ptmark.empty()) {
                // The location lines of each point, then the step lines of every case.
                std::size_t from = 0;
                for (std::size_t q = 0; q < sg.ptmark.size(); ++q) {
                    for (; from < sg.ptmark[q]; ++from) toreport({sg.report[from]});
                    if (q < steps[si].size()) toreport(steps[si][q]);
                }
                for (; from < sg.report.size(); ++from) toreport({sg.report[from]});
            } else {
                toreport(sg.report);
            }
            for (const std::string& l : sg.screen) ctx.io.write(ctx.units.screen, l);
            const std::int64_t badcase = badcases[si];
            if (badcase > 0 && !kernel)
                stoprun(ctx, {std::string(" **Error: ") + ig.badfield,
                              fmt("(A,I8,A,I8,A,I8)", {"   LenID=", ctx.lenstab.id[sl], "  Grid=", pr.gid, "  Case=", badcase})});
            if (badcase > 0)
                writewarn(ctx, fmt("(A,I8,A,I8,A,I6)", {" **Warning: no real index change LenID=", ctx.lenstab.id[sl],
                                                        " Grid=", pr.gid, " Case=", static_cast<long>(badcase)}));
            const bool failed = sg.failed || badcase > 0;
            if (failed) {
                ++failures;
                if (kernel) {
                    if (data.weights) data.weights->gridwt[static_cast<std::size_t>(pr.entry - 1)][0] = 0.0;
                    kernel->failed(sg.m, failvals.data());
                }
            }
            // A segment that left the mesh keeps the kernel's values of its located points.
            const bool ownvalues = !failed || badcase == 0;
            if (plot) {
                if (!sg.steppts.empty()) {
                    std::int64_t prev = 0;
                    for (std::size_t q = 0; q < sg.steppts.size(); ++q) {
                        const std::int64_t gq = rayplotgrid(ctx, *plot, sg.steppts[q]);
                        if (q > 0) rayplotsegment(*plot, prev, gq);
                        prev = gq;
                    }
                } else {
                    std::int64_t ga = 0;
                    if (sg.plotstart) ga = rayplotgrid(ctx, *plot, sg.pstart);
                    if (sg.plotstart && sg.plotend) rayplotsegment(*plot, ga, rayplotgrid(ctx, *plot, sg.pend));
                }
            }
            const std::size_t at0 = si * undt;
            if (kernel && !failed)
                kernel->segmentdone(ctx, lg.lens, pr.gid, sg.segstart, pr.exitpt, &values[at0 * nv], static_cast<long>(ndt));
            if (!ownvalues)
                for (std::int64_t c = 1; c <= ndt; ++c)
                    std::copy(failvals.begin(), failvals.end(), values.begin() + static_cast<std::ptrdiff_t>((at0 + static_cast<std::size_t>(c - 1)) * nv));
            for (std::int64_t c = 1; c <= ndt; ++c) {
                const double* r = &values[(at0 + static_cast<std::size_t>(c - 1)) * nv];
                if (kernel)
                    pathframe_kernelrow(ctx, ra, lg, pr, sg, c, r, lambda, repopen, *kernel, rows);
                else
                    pathframe_sumrow(ctx, ra, lg, pr, sg, c, r, lambda, repopen);
            }
            if (kernel) kernel->segmentstored(ctx, lg.lens, pr.entry, sg.j, &values[at0 * nv], static_cast<long>(ndt), failed);
            ++si;
        }
    }
}

// F3, F4: vertex geometry and the layer conics of a lens.
void pathframe_layers(RunContext& ctx, LensGeom& lg)
{
    const int diag = ctx.outopts.diagprt;
    const auto& st = ctx.surftab;
    const auto sa = static_cast<std::size_t>(lg.a), sb = static_cast<std::size_t>(lg.b);
    Vec3 dxyz{}, nat{};
    transpt(ctx, st.vcid[sa], st.vcid[sb], Vec3{0.0, 0.0, 0.0}, dxyz, nat);
    lg.t = std::sqrt(dxyz[0] * dxyz[0] + dxyz[1] * dxyz[1] + dxyz[2] * dxyz[2]);
    if (diag > kDiagNone)
        reportlines(ctx, {fmt("(2X,\"On-axis Thickness = \",1PE11.4,2X,\"dx,dy,dz =\",E10.3,1X,E10.3,1X,E10.3)",
                              {lg.t, dxyz[0], dxyz[1], dxyz[2]})});
    const auto sl = static_cast<std::size_t>(lg.lens);
    lg.m = std::max(ctx.lenstab.xo[sl], 0);
    lg.layers.clear();
    const double rmaxa = st.normrad[sa], rmaxb = st.normrad[sb];
    if (lg.m > 0 && std::sqrt(dxyz[0] * dxyz[0] + dxyz[1] * dxyz[1]) > kPathOffsetTol * rmaxa) {
        writewarn(ctx, {listdirected({" "}), listdirected({" **Warning: Extra Output NOT supported ", "if vertices OffSet"}),
                        listdirected({"   LENXO set to 0 for SID=", st.id[sa]})});
        ctx.lenstab.xo[sl] = 0;
        lg.m = 0;
    } else if (lg.m > 0) {
        const double zhe = pathframe_sag(ctx, lg.shapea, lg.a, rmaxa / 2.0, 0.0);
        const double zee = pathframe_sag(ctx, lg.shapea, lg.a, rmaxa, 0.0);
        Vec3 q{}, qn{};
        double z = pathframe_sag(ctx, lg.shapeb, lg.b, rmaxb / 2.0, 0.0);
        transpt(ctx, st.vcid[sa], st.vcid[sb], Vec3{rmaxb / 2.0, 0.0, z}, q, qn);
        const double rhx = qn[0], zhx = q[2];
        z = pathframe_sag(ctx, lg.shapeb, lg.b, rmaxb, 0.0);
        transpt(ctx, st.vcid[sa], st.vcid[sb], Vec3{rmaxb, 0.0, z}, q, qn);
        const double zex = q[2];
        const double ca = pathframe_curv(lg.shapea), cb = pathframe_curv(lg.shapeb);
        const double slope = zex != zee ? (rmaxb - rmaxa) / (zex - zee) : 0.0;
        if (diag > kDiagNone) {
            std::vector<std::string> l = fmtrecords("(/,2X,\"Entrance & Exit data: edg=rmax\",/,4X,\"S#\",8X,\"Zoff\",8X,\"Curv\",7X,"
                                                    "\"    k\",7X,\"R-edg\",7X,\"Z-edg\",5X,\"Slp-edg\")",
                                                    {});
            l.push_back(fmt("(2X,I4,1P6E12.4)", {1, 0.0, ca, lg.shapea.geomprm[2], rmaxa, zee, slope}));
            l.push_back(fmt("(2X,I4,1P6E12.4)", {2, dxyz[2], cb, lg.shapeb.geomprm[2], rmaxb, zex, slope}));
            for (const std::string& s : l) reportlines(ctx, {s});
        }
        (void)rhx;
        for (int j = 1; j <= lg.m; ++j) {
            const double zoff = j * lg.t / (lg.m + 1);
            const double f = lg.t != 0.0 ? zoff / lg.t : 0.0;
            const ConicFitResult cf =
                conicfit(rmaxa, zee, rmaxb, zex - lg.t, zhe, zhx - lg.t, f, (1.0 - f) * ca + f * cb);
            if (cf.status != 0) {
                warnbeforestop(ctx);
                reportlines(ctx, {listdirected({" **Error: bad fit to surface"})});
                stoprun(ctx, std::span<const std::string>());
            }
            lg.layers.push_back({zoff, cf.c, cf.k, cf.redg, cf.zedg + zoff});
            if (ctx.io.isopen(ctx.units.xo2)) {
                const auto& r = lg.layers.back();
                ctx.io.writelist(ctx.units.xo2, {lg.lens, j, r[0], r[1], r[2], r[3], r[4]});
            }
        }
        if (diag > kDiagNone) {
            std::vector<std::string> l = fmtrecords("(/,2X,\"Extra output data: edg=edge of hitmap\",/,4X,\"xo\",8X,\"Zoff\",8X,"
                                                    "\"Curv\",7X,\"    k\",7X,\"R-edg\",7X,\"Z-edg\",6X,\"Z-frac\")",
                                                    {});
            for (int j = 1; j <= lg.m; ++j) {
                const auto& r = lg.layers[static_cast<std::size_t>(j - 1)];
                const double frac = zex != zee ? (r[4] - zee) / (zex - zee) : 0.0;
                l.push_back(fmt("(2X,I4,1P6E12.4)", {j, r[0], r[1], r[2], r[3], r[4], frac}));
            }
            for (const std::string& s : l) reportlines(ctx, {s});
        }
    }
}

// What the lenses of one integration share: the mesh and its search, the batch, the plot,
// each slot's entrance nodes and the lenses that failed.
struct PathFrameRun {
    const PathFrameData* data = nullptr;
    const PathIntegrand* ig = nullptr;
    int nslot = 0;
    bool plot = false, stepplot = false;
    RayPlot rp;
    std::vector<std::vector<std::size_t>> slotentries;  // the entrance nodes of every slot, in entry order
    SolidMesh mesh;
    SolidSearch ss;
    PathWalk walk;
    PathBatch batch;
    int lensfailures = 0;
    std::vector<int> failedlenses;
};

// The entrance nodes of every slot, in entry order, gathered once.
std::vector<std::vector<std::size_t>> pathframe_entrances(const RunContext& ctx, const GridArrays& g, int nlens, int nslot)
{
    std::vector<std::vector<std::size_t>> slotentries(static_cast<std::size_t>(nslot) + 1);
    const auto ngt = static_cast<std::size_t>(std::max<std::int64_t>(g.ngt, 0));
    std::vector<bool> entrance(static_cast<std::size_t>(nslot) + 1, false);
    for (int i = 1; i <= nlens; ++i) {
        const int a = ctx.lenstab.sid1[static_cast<std::size_t>(i)];
        if (a >= 1 && a <= nslot) entrance[static_cast<std::size_t>(a)] = true;
    }
    for (std::size_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[k][0];
        if (s >= 1 && s <= nslot && entrance[static_cast<std::size_t>(s)]) slotentries[static_cast<std::size_t>(s)].push_back(k);
    }
    return slotentries;
}

// F2: the material row of the lens, the last entry carrying the entrance surface's MID.
int pathframe_material(RunContext& ctx, const LensGeom& lg, int& mid)
{
    const auto sl = static_cast<std::size_t>(lg.lens);
    mid = ctx.surftab.matid[static_cast<std::size_t>(lg.a)];
    int matpos = 0;
    for (int k = 1; k <= std::min<int>(ctx.cardcounts.nmat, static_cast<int>(kMaxMat)); ++k)
        if (ctx.matprop.matid[static_cast<std::size_t>(k)] == mid) matpos = k;
    if (matpos == 0)
        stoprun(ctx, {" **Error: NO material found for lens", fmt("(A,I8,A,I8)", {"   LenID=", ctx.lenstab.id[sl], "   MID=", mid})});
    return matpos;
}

// The lens block of the report, with the material's average index when the integrand has one.
void pathframe_lensblock(RunContext& ctx, const PathIntegrand& ig, const LensGeom& lg, int matpos, int mid, double navg)
{
    const int i = lg.lens;
    const auto sl = static_cast<std::size_t>(i);
    const auto sa = static_cast<std::size_t>(lg.a), sb = static_cast<std::size_t>(lg.b);
    ctx.io.write(ctx.units.screen, listdirected({ig.progress, i}));
    reportlines(ctx, {pathframe_rule()});
    const std::vector<FArg> blockargs{ig.title, i, ctx.lenstab.id[sl], lg.ns, ctx.lenstab.stol[sl], lg.a,
                                      ctx.surftab.id[sa], lg.b, ctx.surftab.id[sb], matpos, mid, ig.avglabel, navg};
    for (const std::string& l :
         fmtrecords(ig.avgn ? "(/,2X,A,/,2X,\"Lens#       =\",I4,\" LenID=\",I8,\"  #steps =\",I5,\"  Tol=\",1PE10.3,/,2X,"
                              "\"1st Surface#=\",I4,\"   SID=\",I8,/,2X,\"2nd Surface#=\",I4,\"   SID=\",I8,/,2X,"
                              "\"Material#   =\",I4,\"   MID=\",I8,A,E10.3)"
                            : "(/,2X,A,/,2X,\"Lens#       =\",I4,\" LenID=\",I8,\"  #steps =\",I5,\"  Tol=\",1PE10.3,/,2X,"
                              "\"1st Surface#=\",I4,\"   SID=\",I8,/,2X,\"2nd Surface#=\",I4,\"   SID=\",I8,/,2X,"
                              "\"Material#   =\",I4,\"   MID=\",I8)",
                    ig.avgn ? std::span<const FArg>(blockargs) : std::span<const FArg>(blockargs).first(blockargs.size() - 2)))
        reportlines(ctx, {l});
}

// The shapes of the two surfaces and their half widths: the apertures', or the extents of
// their nodes when the integrand takes the exit by extents.
void pathframe_lensshapes(RunContext& ctx, const GridArrays& g, const PathIntegrand& ig, LensGeom& lg)
{
    const auto sa = static_cast<std::size_t>(lg.a), sb = static_cast<std::size_t>(lg.b);
    lg.shapea = slotshape(ctx, lg.a);
    lg.shapeb = slotshape(ctx, lg.b);
    lg.hxa = sa < g.aperhalfx.size() ? g.aperhalfx[sa] : 0.0;
    lg.hya = sa < g.aperhalfy.size() ? g.aperhalfy[sa] : 0.0;
    lg.hxb = sb < g.aperhalfx.size() ? g.aperhalfx[sb] : 0.0;
    lg.hyb = sb < g.aperhalfy.size() ? g.aperhalfy[sb] : 0.0;
    if (ig.exitbyextents) {
        lg.hxa = pathframe_extent(g, sa, 5);
        lg.hya = pathframe_extent(g, sa, 6);
        lg.hxb = pathframe_extent(g, sb, 5);
        lg.hyb = pathframe_extent(g, sb, 6);
    }
}

// F6 to F10: the paths of the lens from its weighted entrance nodes, in batches; returns the
// number of paths and adds the failed ones to failures.
std::int64_t pathframe_lenspaths(RunContext& ctx, PathFrameRun& run, const LensGeom& lg, double navg, double coef, int& failures)
{
    const GridArrays& g = *run.data->grids;
    const PathIntegrand& ig = *run.ig;
    PathBatch& batch = run.batch;
    std::int64_t count = 0;
    const auto& entries = run.slotentries[static_cast<std::size_t>(lg.a)];
    std::size_t next = 0;
    while (next < entries.size()) {
        batch.clear();
        if (ig.kernel) ig.kernel->batchclear();
        while (next < entries.size() && batch.paths.size() < kPathBatch) {
            const std::size_t row = entries[next++];
            if (!(g.gridwt[row][0] > 0.0)) continue;
            ++count;
            batch.paths.emplace_back();
            PathRec& pr = batch.paths.back();
            pr.entry = static_cast<std::int64_t>(row) + 1;
            pr.gid = g.gridtab[row][1];
            pr.count = count;
            batch.rows.push_back(row);
            pathframe_geometry(ctx, g, lg, row, pr, ig.kernel);
            if (pr.stop) break;
        }
        pathframe_locate(ctx, lg, run.mesh, batch, run.walk, run.plot, ig.kernel, run.stepplot);
        pathframe_write(ctx, lg, batch, ig, *run.data, navg, coef, run.plot ? &run.rp : nullptr, failures);
    }
    return count;
}

// The point search summary of a lens: the cell grid and the points found in each loop.
void pathframe_searchsummary(RunContext& ctx, int i)
{
    const auto sl = static_cast<std::size_t>(i);
    std::vector<FArg> args{ctx.cellgrid.nx, ctx.cellgrid.ny, ctx.cellgrid.nz, i, ctx.lenstab.id[sl]};
    const auto& lc = ctx.solidsearch.loopcount[sl];
    for (int l = 0; l < 6; ++l) {
        args.emplace_back(l + 1);
        args.emplace_back(static_cast<long>(lc[static_cast<std::size_t>(l)]));
    }
    for (const std::string& l :
         fmtrecords("(/,2X,\"Point search summary:  ncell =\",3I8,/,2X,\"Lens#       =\",I4,\"   LenID    =\",I8,"
                    "6(/,2X,\"Loop#       =\",I4,\"   #points  =\",I8))",
                    std::span<const FArg>(args)))
        reportlines(ctx, {l});
}

// F11: the end of the lens: its count, its failures and its search summary.
void pathframe_lensend(RunContext& ctx, PathFrameRun& run, int i, std::int64_t count, int failures)
{
    const int diag = ctx.outopts.diagprt;
    PathKernel* kernel = run.ig->kernel;
    if (diag > kDiagNone) ctx.io.write(ctx.units.screen, listdirected({"  Total# Surface Nodes processed =", count}));
    if (run.plot) rayplotendlens(ctx, run.rp);
    if (failures > 0) {
        ++run.lensfailures;
        run.failedlenses.push_back(i);
    }
    if (diag > kDiagNone && failures > 0) {
        std::vector<std::string> own;
        if (kernel && kernel->lensfailedlines(ctx, i, failures, own)) {
            for (const std::string& l : own) screenandreport(ctx, {l});
        } else if (!(kernel && kernel->failurelines(ctx, i, failures))) {
            screenandreport(ctx, {fmt("(2X,\"**Error:# Points NOT found=\",I5,\" in solid=\",I3)", {failures, i})});
        }
    }
    if (diag > kDiagNone && !(kernel && kernel->searchsummary(ctx, i))) pathframe_searchsummary(ctx, i);
}

// Lens i: its material and block, geometry and layers, then its paths.
void pathframe_lens(RunContext& ctx, PathFrameRun& run, int i)
{
    const GridArrays& g = *run.data->grids;
    const PathIntegrand& ig = *run.ig;
    const int diag = ctx.outopts.diagprt;
    const int nslot = run.nslot;
    const auto sl = static_cast<std::size_t>(i);
    LensGeom lg;
    lg.lens = i;
    lg.a = ctx.lenstab.sid1[sl];
    lg.b = ctx.lenstab.sid2[sl];
    lg.ns = ctx.lenstab.nstep[sl];
    if (lg.a < 1 || lg.a > nslot || lg.b < 1 || lg.b > nslot)
        stoprun(ctx, {" **Error: lens without its entrance and exit surface",
                      fmt("(A,I8)", {"   LenID=", ctx.lenstab.id[sl]})});
    const auto sa = static_cast<std::size_t>(lg.a);
    ctx.lenstab.pathnodes[sl] = 0;
    int mid = 0;
    const int matpos = pathframe_material(ctx, lg, mid);
    double coef = 0.0;
    const double navg = ig.lensmaterial ? ig.lensmaterial(ctx, matpos, coef) : 0.0;
    prepsolidsearch(ctx, run.mesh, i, run.ss);
    pathframe_walkers(ctx, run.ss, run.walk);
    if (diag > kDiagNone) pathframe_lensblock(ctx, ig, lg, matpos, mid, navg);
    if (ig.kernel) ig.kernel->lensstart(ctx, i);
    if (lg.ns < 1) return;
    pathframe_lensshapes(ctx, g, ig, lg);
    pathframe_layers(ctx, lg);
    if (ig.kernel) ig.kernel->lensmaterial(ctx, i, matpos);
    if (diag > kDiagMed) {
        reportlines(ctx, {pathframe_rule()});
        for (const std::string& l : ig.legend) reportlines(ctx, {l});
    }
    if (run.plot) rayplotlens(ctx, run.rp, i, ctx.surftab.vcid[sa]);

    int failures = 0;
    const std::int64_t count = pathframe_lenspaths(ctx, run, lg, navg, coef, failures);
    ctx.lenstab.pathnodes[sl] = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
    pathframe_lensend(ctx, run, i, count, failures);
}

}  // namespace

void lenspathframe(RunContext& ctx, const PathFrameData& data, const PathIntegrand& ig)
{
    const GridArrays& g = *data.grids;
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));
    PathFrameRun run;
    run.data = &data;
    run.ig = &ig;
    run.nslot = std::clamp(ctx.cardcounts.nslot, 0, static_cast<int>(kMaxSlots));
    ctx.lenstab.xorecords = 0;
    run.plot = ctx.outopts.rviz != 0;
    if (run.plot) rayplotopen(ctx, run.rp, ctx.outopts.rvizgrid, ig.plototherempty, ig.plotbypost);
    run.slotentries = pathframe_entrances(ctx, g, nlens, run.nslot);
    run.mesh = SolidMesh{data.elems, data.grids, data.use};
    run.stepplot = run.plot && ig.kernel && ig.kernel->plotsteps(ctx);
    for (int i = 1; i <= nlens; ++i) pathframe_lens(ctx, run, i);

    if (ig.kernel) {
        std::vector<std::vector<std::size_t>> lensentries;
        for (int i : run.failedlenses)
            lensentries.push_back(run.slotentries[static_cast<std::size_t>(ctx.lenstab.sid1[static_cast<std::size_t>(i)])]);
        ig.kernel->endlenses(ctx, data, run.failedlenses, lensentries);
        return;
    }
    // F12: failed paths end the run, whatever the diagnostics level.
    if (run.lensfailures > 0) {
        const std::vector<std::string> l =
            fmtrecords("(/,2X,\"**Error: # solids with points NOT found=\",I3,/,2X,\"**Program can NOT continue\",/,2X,"
                       "\"  Check geometry, Check Exit surface data\",/,2X,\"  Increase search tolerance\")",
                       {run.lensfailures});
        stoprun(ctx, std::span<const std::string>(l));
    }
}

void pathomitend(RunContext& ctx, const PathFrameData& data, const std::vector<int>& failedlenses,
                 const std::vector<std::vector<std::size_t>>& lensentries)
{
    if (failedlenses.empty()) return;
    // A lens none of whose paths is left stops the run whatever OMITPTH says.
    if (data.weights) nousablepath(ctx, *data.weights, failedlenses, lensentries);
    const int count = static_cast<int>(failedlenses.size());
    const bool toreport = ctx.outopts.diagprt > kDiagNone;
    if (ctx.paramcopy.omitpth == 1) {
        const std::vector<std::string> l = fmtrecords(
            "(/,2X,\"**Warning: # lenses with integ pnts NOT in FEM=\",I3,/,2X,\"**Program will continue with "
            "PARAM,OMITPTH,YES\",/,2X,\"  Integration points are found to be outside the\",/,2X,\"  FE mesh of the "
            "lenses indicated above.\",/,2X,\"  Possible solutions are:\",/,2X,\"    Check surface geometry vs. FEM "
            "geometry.\",/,2X,\"    Check exit surface aperture data.\",/,2X,\"    Integration paths grazing along lens "
            "edge\",/,2X,\"    faces are commonly a problem.\",/,2X,\"    Increase search tolerance.\")",
            {count});
        for (const std::string& s : l) {
            ctx.io.write(ctx.units.screen, s);
            if (toreport && ctx.reportopen()) ctx.io.write(ctx.units.report, s);
        }
        if (!data.weights) return;
        auto& wt = data.weights->gridwt;
        for (const auto& rows : lensentries) {
            double sum = 0.0;
            for (std::size_t r : rows) sum += wt[r][0];
            if (sum > 0.0)
                for (std::size_t r : rows) wt[r][0] /= sum;
        }
        return;
    }
    const std::vector<std::string> l = fmtrecords(
        "(/,2X,\"**Error: # lenses with integ pnts NOT in FEM=\",I3,/,2X,\"**Program can NOT continue\",/,2X,\"  Set "
        "PARAM,OMITPTH,YES to force continuation\",/,2X,\"  Integration points are found to be outside the\",/,2X,\"  FE "
        "mesh of the lenses indicated above.\",/,2X,\"  Possible solutions are:\",/,2X,\"  Check surface geometry vs. "
        "FEM geometry.\",/,2X,\"  Check exit surface aperture data.\",/,2X,\"  Integration paths grazing along lens edge "
        "faces\",/,2X,\"  are commonly a problem.\",/,2X,\"  Increase search tolerance.\")",
        {count});
    stoprun(ctx, std::span<const std::string>(l), toreport ? StopTo::ScreenAndReport : StopTo::Screen);
}

}  // namespace marvex
