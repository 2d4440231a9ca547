// The extra-output table: load, lookup and layer shapes (see xodata.hpp).
#include "arrays/xodata.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Loads the extra-output rows from one scratch unit into a key table and a value table that run in
// parallel, finds rows again through nrowxo, and reads the layer shapes from a second unit. Loops
// over the lenses run from 1 to the lens count, limited to kMaxLens, and vectors indexed by lens
// keep an unused entry 0. xoload has to fill the table before xorowof can find anything in it.
// Rows and shape records that cannot be read stop the run, so callers never get a partly filled
// result.
int xodata_nlens(const RunContext& ctx) { return std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens)); }

[[noreturn]] void xodata_badrow(RunContext& ctx, std::int64_t r, const std::string& why)
{
    stoprun(ctx, {listdirected({"  **Error: bad data in xodata"}),
                  listdirected({"    row of scratch data fs7 =", static_cast<long long>(r)}), "    " + why});
}

[[noreturn]] void xodata_badshape(RunContext& ctx, int k, int l)
{
    warnbeforestop(ctx);
    reportlines(ctx, {listdirected({" "}), listdirected({"  **Error: bad data in xodata"}),
                      listdirected({"    ks,loopxo=", k, l})});
    stoprun(ctx, {listdirected({"  **Error: bad data in xodata"})}, StopTo::Screen);
}

}  // namespace

XoTable xoload(RunContext& ctx, int ndt)
{
    XoTable t;
    const int nlens = xodata_nlens(ctx);
    t.ndt = ndt;
    t.grids.assign(static_cast<std::size_t>(nlens) + 1, 0);
    t.layers.assign(static_cast<std::size_t>(nlens) + 1, 0);
    for (int k = 1; k <= nlens; ++k) {
        const auto sk = static_cast<std::size_t>(k);
        // Negative counts are stored as 0, so such a lens owns an empty block.
        t.grids[sk] = std::max(ctx.lenstab.pathnodes[sk], 0);
        t.layers[sk] = std::max(ctx.lenstab.xo[sk], 0);
    }
    const std::int64_t n = ctx.lenstab.xorecords;
    // The counts above are already set, and the scratch file is not yet touched, so a run without
    // extra output needs no open channel.
    if (n <= 0) return t;
    const int u = ctx.units.xo1;
    if (!ctx.io.isopen(u)) xodata_badrow(ctx, 1, "the scratch file of the extra output is not open");

    std::string line;
    // Lets readlist fetch further lines when the list of a row runs over more than one; rows are
    // therefore counted by reads of a full list, not by lines.
    auto next = [&](std::string& l) { return ctx.io.read(u, l); };
    int key[4] = {0, 0, 0, 0};
    std::array<double, kXoValues> v{};
    // The items refer to key and v, so each readrow overwrites the row before; whatever is needed
    // must be copied out before the next call.
    std::array<FRef, 4 + kXoValues> items{key[0], key[1], key[2], key[3], v[0], v[1], v[2], v[3], v[4], v[5],
                                          v[6],   v[7],   v[8],   v[9],   v[10], v[11]};
    auto readrow = [&](std::int64_t r) {
        if (!ctx.io.read(u, line)) xodata_badrow(ctx, r, "the scratch file ends before its last row");
        const ReadStatus st = readlist(line, std::span<const FRef>(items), next);
        if (!st) xodata_badrow(ctx, r, "value " + std::to_string(st.item) + " reads \"" + st.text + "\"");
    };

    if (ctx.outopts.diagprt > kDiagHigh && ctx.reportopen()) {
        ctx.io.rewind(u);
        reportlines(ctx, {listdirected({" "}), listdirected({" ##scratch data fs7"})});
        for (std::int64_t r = 1; r <= n; ++r) {
            readrow(r);
            ctx.io.write(ctx.units.report, "(4I8,1PE14.5)", {key[0], key[1], key[2], key[3], v[2]});
        }
    }
    // Needed after the dump too, which has read all n rows and left the unit behind the last one.
    ctx.io.rewind(u);
    xoreserve(t.keys, static_cast<std::size_t>(n));
    t.values.reserve(static_cast<std::size_t>(n));
    for (std::int64_t r = 1; r <= n; ++r) {
        readrow(r);
        // Key and value are appended together for each row, so row r of the key table has its
        // values at index r - 1.
        xoappend(t.keys, XoKey{key[0], key[1], key[2], key[3]});
        t.values.push_back({v[2], v[7]});
    }
    t.nrows = n;
    return t;
}

std::int64_t xorowof(RunContext& ctx, const XoTable& t, int lens, int grid, int layer, int lc)
{
    // Keeps the per-lens counts from being indexed out of range; a default-constructed table also
    // ends here with 0.
    if (lens < 1 || static_cast<std::size_t>(lens) >= t.grids.size()) return 0;
    return nrowxo(ctx, lens, grid, layer, lc, t.ndt, t.grids, t.layers, t.keys);
}

int xolensofslot(const RunContext& ctx, int s)
{
    const int nlens = xodata_nlens(ctx);
    for (int k = 1; k <= nlens; ++k)
        if (ctx.lenstab.sid1[static_cast<std::size_t>(k)] == s) return k;
    // Lenses count from 1, so 0 is free to mean no match.
    return 0;
}

int xomaxlayers(const RunContext& ctx)
{
    int l = 0;
    for (int k = 1; k <= xodata_nlens(ctx); ++k) l = std::max(l, ctx.lenstab.xo[static_cast<std::size_t>(k)]);
    return l;
}

std::vector<std::vector<XoShape>> xoshapes(RunContext& ctx)
{
    const int nlens = xodata_nlens(ctx);
    std::vector<std::vector<XoShape>> out(static_cast<std::size_t>(nlens) + 1);
    const int u = ctx.units.xo2;
    bool rewound = false;
    std::string line;
    auto next = [&](std::string& l) { return ctx.io.read(u, l); };
    for (int k = 1; k <= nlens; ++k) {
        const int nl = std::min(std::max(ctx.lenstab.xo[static_cast<std::size_t>(k)], 0), kMaxXoLayers);
        for (int l = 1; l <= nl; ++l) {
            // Tested only once a layer is due, so a run whose lenses have no layers needs no open
            // channel.
            if (!ctx.io.isopen(u)) xodata_badshape(ctx, k, l);
            // Done once, before the first record; the records are then read in sequence, and
            // another rewind would go back to lens 1.
            if (!rewound) ctx.io.rewind(u), rewound = true;
            // Starting from 0, which is never a lens or layer due, makes a record that leaves
            // these items unset fail the test below.
            int kk = 0, ll = 0;
            XoShape s{};
            if (!ctx.io.read(u, line)) xodata_badshape(ctx, k, l);
            if (!readlist(line, {kk, ll, s[0], s[1], s[2], s[3], s[4]}, next) || kk != k || ll != l)
                xodata_badshape(ctx, k, l);
            out[static_cast<std::size_t>(k)].push_back(s);
        }
    }
    return out;
}

}  // namespace marvex
