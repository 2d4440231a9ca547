// The hand-over of the array meshes and results to the FE-interface library (see
// vizhandover.hpp).
#include "arrays/vizhandover.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "platform/feainterface.hpp"
#include "run/ifacemsgs.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A line shorter than six characters simply compares unequal to the six-letter markers, and text
// after column 6 is ignored.
bool vizho_marker(std::string_view l, std::string_view m) { return l.substr(0, 6) == m; }

// Both functions below read through this struct, so a short or malformed scratch stops the run
// with a line number. The number is that of the last line read, which is why next() adds 1 for the
// line it could not get, and why check() has to be called before another line is read.
struct VizHoReader {
    RunContext& ctx;
    int unit;

    // The next line; a scratch that ends early or a line out of its layout stops the run.
    std::string next()
    {
        std::string l;
        if (!ctx.io.read(unit, l))
            stoprun(ctx, {" **Error: the FE-interface scratch of the array meshes ends early at line " +
                          std::to_string(ctx.io.lineno(unit) + 1)});
        return l;
    }

    void check(const ReadStatus& st)
    {
        if (st) return;
        stoprun(ctx, {" **Error: line " + std::to_string(ctx.io.lineno(unit)) +
                      " of the FE-interface scratch of the array meshes is out of its layout: " + st.text});
    }
};

// The caller has already read `head` to test it for "ENDMOD", so it arrives as a string and only
// the rest of the block is read here. The order of the reads mirrors the writes of vizmesh_slot:
// surface id, frame, counts, nodes, elements, "ENDARR". A change to one side needs the same change
// to the other.
void vizho_mesh(VizHoReader& rd, const std::string& head, const VizFeaLayer& layer)
{
    VizMeshCall c;
    rd.check(readfmt(head, "(I8)", {c.sid}));
    std::array<double, 15> f{};
    const std::string fl = rd.next();
    rd.check(readfmt(fl, "(I8,15E23.15)", {c.cid, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                                           f[12], f[13], f[14]}));
    // Line order: t, X, Y, Z, O; the call takes origin, X, Y, Z, t.
    for (std::size_t k = 0; k < 3; ++k) {
        // For example, f[7], the second component of the Y axis, lands in frame[2][1], and the
        // origin in f[12] to f[14] moves to the front as frame[0].
        c.frame[4][k] = f[k];
        c.frame[1][k] = f[3 + k];
        c.frame[2][k] = f[6 + k];
        c.frame[3][k] = f[9 + k];
        c.frame[0][k] = f[12 + k];
    }
    std::int64_t nn = 0, ne = 0;
    const std::string cl = rd.next();
    rd.check(readfmt(cl, "(2I8)", {nn, ne}));
    // The counts are checked before they size any vector, since a negative one would turn into a
    // huge unsigned size. The failed status built here sends the line through the same stop
    // message as a format error.
    if (nn < 0 || ne < 0 || nn > 1000000000 || ne > 1000000000) rd.check(ReadStatus{false, 1, cl});
    std::vector<int> ids(static_cast<std::size_t>(nn));
    std::vector<double> x(ids.size()), y(ids.size()), z(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::string l = rd.next();
        rd.check(readfmt(l, "(I8,3E23.15)", {ids[k], x[k], y[k], z[k]}));
    }
    std::vector<int> eid(static_cast<std::size_t>(ne)), n1(eid.size()), n2(eid.size()), n3(eid.size()), n4(eid.size());
    for (std::size_t k = 0; k < eid.size(); ++k) {
        const std::string l = rd.next();
        rd.check(readfmt(l, "(5I8)", {eid[k], n1[k], n2[k], n3[k], n4[k]}));
    }
    const std::string end = rd.next();
    if (!vizho_marker(end, "ENDARR")) rd.check(ReadStatus{false, 1, end});
    // The call record holds spans over these local vectors, so they are valid only until this
    // function returns; a layer that keeps the data has to copy it.
    c.nodeid = ids, c.x = x, c.y = y, c.z = z;
    c.elemid = eid, c.n1 = n1, c.n2 = n2, c.n3 = n3, c.n4 = n4;
    layer.status(layer.mesh(c));
}

}  // namespace

VizFeaLayer vizfealayer(RunContext& ctx)
{
    VizFeaLayer l;
    // The three functions hold ctx by reference, so the layer must not outlive the run context.
    // Node and element counts from vizho_mesh are at most 1000000000 and fit the int casts.
    l.mesh = [&ctx](const VizMeshCall& c) {
        return WRITEARRVIZMESH(ctx.iface.fea, c.sid, c.cid, c.frame, static_cast<int>(c.nodeid.size()), c.nodeid, c.x, c.y,
                               c.z, static_cast<int>(c.elemid.size()), c.elemid, c.n1, c.n2, c.n3, c.n4);
    };
    l.results = [&ctx](const VizResultsCall& c) {
        return WRITEARRRESULTS(ctx.iface.fea, c.caseid, c.step, c.sid, static_cast<int>(c.nodeid.size()), c.nodeid, c.values);
    };
    l.status = [&ctx](int status) { ifacemsgs(ctx, status, ctx.units.warn, ctx.units.report, "FEA"); };
    return l;
}

void vizhandover(RunContext& ctx, const VizFeaLayer& layer)
{
    const int unit = ctx.units.arrscr;
    // Without an open scratch there is nothing to hand over; vizmeshwrite opens this unit only
    // when the mesh goes to ABAQUS.
    if (!ctx.io.isopen(unit)) return;
    ctx.io.rewind(unit);
    VizHoReader rd{ctx, unit};
    // Meshes, up to "ENDMOD".
    for (;;) {
        const std::string l = rd.next();
        if (vizho_marker(l, "ENDMOD")) break;
        vizho_mesh(rd, l, layer);
    }
    // Cases, up to "ENDDIS" (or the end of a scratch that holds meshes only).
    std::string l;
    // This read bypasses rd.next() on purpose: the end of the scratch between cases ends the loop
    // quietly. Inside a case rd.next() is used, so a missing "ENDCAS" or "ENDARR" stops the run.
    while (ctx.io.read(unit, l) && !vizho_marker(l, "ENDDIS")) {
        int caseid = 0, step = 0;
        rd.check(readfmt(l, "(2I8)", {caseid, step}));
        for (;;) {
            const std::string sl = rd.next();
            if (vizho_marker(sl, "ENDCAS")) break;
            VizResultsCall c;
            c.caseid = caseid, c.step = step;
            rd.check(readfmt(sl, "(I8)", {c.sid}));
            // No count precedes the values, so the vectors grow line by line. A block that goes
            // straight to "ENDARR" still makes a results call, with empty spans.
            std::vector<int> ids;
            std::vector<double> vals;
            // The values of the block, up to its "ENDARR".
            for (std::string vl = rd.next(); !vizho_marker(vl, "ENDARR"); vl = rd.next()) {
                int id = 0;
                double v = 0.0;
                rd.check(readfmt(vl, "(I8,E23.15)", {id, v}));
                ids.push_back(id);
                vals.push_back(v);
            }
            c.nodeid = ids, c.values = vals;
            layer.status(layer.results(c));
        }
    }
    ctx.io.close(unit);
}

}  // namespace marvex
