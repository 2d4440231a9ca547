// Mesh inputs of surface slots and lens faces.
#include "surface/meshslot.hpp"

#include <algorithm>
#include <limits>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

MeshShape slotmesh(const RunContext& ctx, int slot)
{
    const SurfTab& st = ctx.surftab;
    auto s = static_cast<std::size_t>(slot);
    // Filled by position, so the order must follow the members of MeshShape: the slot's first mesh
    // size becomes a, the second b.
    return MeshShape{st.meshshape[s], st.meshn[s], st.meshm[s], st.meshgsize[s], st.meshesize[s], st.roc[s]};
}

// Reads the slot's mesh values at the time of the call, so for a lens face `lensface` must have
// run first. Capacities and output units are left to the caller.
MeshCall meshcall(const RunContext& ctx, int slot, MeshMode mode, int gid0, int eid0, int pid, int listcid)
{
    MeshCall c;
    c.slot = slot;
    c.mode = mode;
    c.shape = slotmesh(ctx, slot);
    c.gid0 = gid0;
    c.eid0 = eid0;
    c.pid = pid;
    c.listcid = listcid;
    c.soltype = ctx.runcontrol.soltype;
    c.nseg = ctx.runcontrol.nseg;
    c.symmtype = ctx.runcontrol.symmtype;
    return c;
}

int lensface(RunContext& ctx, int lens, int face)
{
    const LensTable& l = ctx.lenstab;
    auto ul = static_cast<std::size_t>(lens);
    int slot = face == 1 ? l.sid1[ul] : l.sid2[ul];
    // Checked before the slot is used as an index below.
    if (slot < 1 || slot > kSlotCap) {
        stoprun(ctx, {fmt("(A,I8,A,I2,A)", {" **ERROR: MESH of lens id=", l.id[ul], "  face ", face, " has no surface slot"}),
                      "   Can NOT continue"});
    }
    auto s = static_cast<std::size_t>(slot);
    SurfTab& st = ctx.surftab;
    // Overwrites the slot's own mesh values. Both faces get the same shape code, n and m and so
    // the same grid count; only the sizes differ by face.
    st.meshshape[s] = l.meshshape[ul];
    st.meshn[s] = l.meshn[ul];
    st.meshm[s] = l.meshm[ul];
    const Vec<2>& size = face == 1 ? l.meshsize1[ul] : l.meshsize2[ul];
    st.meshgsize[s] = size[0];
    st.meshesize[s] = size[1];
    return slot;
}

int gridlayers(const RunContext& ctx, int lens)
{
    // With P = 100, nn = 19 and v = 0 the second face starts at 119, not on top of the first.
    return std::max(ctx.lenstab.meshl[static_cast<std::size_t>(lens)], 1);
}

void checklensids(RunContext& ctx, int lens, std::int64_t nn, std::int64_t ne)
{
    const LensTable& l = ctx.lenstab;
    auto ul = static_cast<std::size_t>(lens);
    // Widened to 64 bits so that the sums below can pass the limit without overflowing.
    const std::int64_t p = l.meshid0[ul], v = l.meshl[ul];
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::string why;
    // Tested first, as the id sums assume v of 0 or more: max(v, 1) + 1 grid layers, and elements
    // for two faces plus v layers.
    if (v < 0) why = "the number of element layers must not be negative";
    else if (p + (std::max<std::int64_t>(v, 1) + 1) * nn > limit || p + (2 + v) * ne > limit)
        why = "grid or element ids beyond 2147483647";
    if (why.empty()) return;
    stoprun(ctx, {"", "", " **ERROR: MESH ERROR: " + why,
                  fmt("(A,I8,A,I12,A,I8,A,I12,A,I12)", {"   MESH of lens id=", l.id[ul], "  first grid=", l.meshid0[ul],
                                                      "  layers=", l.meshl[ul], "  grids per face=", nn,
                                                      "  elements per face=", ne}),
                  "   Can NOT continue"});
}

}  // namespace marvex
