// The aperture mesher: checks the shape and section count, counts, numbers the pattern's
// grids and elements from the caller's first ids, and writes the mesh listing and the
// element cards of the slumped model.
#include "surface/meshaper.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The width check in checkids compares against this value. Negative ids lose one column to the
// sign, so that check uses -9999999 as their lower bound.
constexpr std::int64_t kMaxI8 = 99999999;  // largest id of an 8-column bulk-data field

// A slot outside 1..kSlotCap yields 0 instead of an index beyond the table, so refuse can build
// its message for whatever slot the caller passed.
int sidof(const RunContext& ctx, int slot)
{
    return slot >= 1 && slot <= kSlotCap ? ctx.surftab.id[static_cast<std::size_t>(slot)] : 0;
}

// The 1P scale factor puts one digit before the decimal point of the E fields, so a = 0.25 prints
// as 2.500000E-01. The integer fields are unaffected by it.
std::string valueline(const MeshCall& c)
{
    const MeshShape& s = c.shape;
    return fmt("(A,I6,A,I8,A,I8,1P,A,E14.6,A,E14.6,A,E14.6,A,I4)",
               {"   shape=", s.shape, "  n=", s.n, "  m=", s.m, "  a=", s.a, "  b=", s.b, "  R=", s.R, "  NSEG=", c.nseg});
}

// Does not return, and the callers rely on that: they carry on after the call without an else
// branch. A section count that the shape's symmetry rules out gets a fixed text listing the
// supported counts, and in that case the reason in `why` is not printed.
[[noreturn]] void refuse(RunContext& ctx, const MeshCall& c, const std::string& why)
{
    std::string surf = fmt("(A,I8,A,I4)", {"   MESH of SID=", sidof(ctx, c.slot), "  slot=", c.slot});
    std::string values = valueline(c);
    if (symmetryrefused(c.shape.shape, c.nseg)) {
        std::string head = fmt("(A,I4)", {" **ERROR: MESH ERROR using symmetry NSEG=", c.nseg});
        stoprun(ctx, {"", "", head, "   Shape ELLI only supports NSEG=2,6", "   Shape RECT only supports NESG=2,4", surf,
                      values, "   Can NOT continue"});
    }
    stoprun(ctx, {"", "", " **ERROR: MESH ERROR: " + why, surf, values, "   Can NOT continue"});
}

// Runs before the shape is checked, so a call that is then refused has already left its inputs in
// the listing.
void trace(ChannelTable& io, const MeshCall& c)
{
    const int u = c.listunit;
    io.write(u, "");
    const std::pair<const char*, int> rows[] = {{"$surf  =", c.slot}, {"$option=", static_cast<int>(c.mode)}, {"$shape =", c.shape.shape},
                                                {"$n     =", c.shape.n}, {"$m     =", c.shape.m}, {"$gsize =", c.gcap},
                                                {"$esize =", c.ecap}};
    for (const auto& [label, value] : rows) io.write(u, "(A8,I8)", {label, value});
}

// Ids must fit the engine's 32-bit ids, and the 8-column fields of the element cards when
// those are written.
void checkids(RunContext& ctx, const MeshCall& c, const MeshCounts& n, int idoffset)
{
    // The sums are formed in 64 bits so that an overflow shows up as a large value instead of
    // wrapping. Grids start at gid0 + idoffset, hence the minus one: gid0 = 1000 with 91 grids and
    // no offset ends at 1090. Elements start at eid0 + 1, so eid0 = 1000 with 50 elements ends at
    // 1050. The max keeps an empty pattern from ending below its first id.
    const std::int64_t lastgrid = static_cast<std::int64_t>(c.gid0) + idoffset + std::max<std::int64_t>(n.grids - 1, 0);
    const std::int64_t lastelem = static_cast<std::int64_t>(c.eid0) + n.elems;
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (lastgrid > limit || lastelem > limit) refuse(ctx, c, "grid or element ids beyond 2147483647");
    // The narrower 8-column limit applies just to a call that asks for elements, has some, and has
    // a listing or bulk channel. Counting or asking for grids is held to the 32-bit limit alone.
    const bool cards = c.mode == MeshMode::Elements && n.elems > 0 && (c.listunit > 0 || c.bulkunit > 0);
    if (cards && (lastgrid > kMaxI8 || lastelem > kMaxI8 || c.pid > kMaxI8 || c.gid0 < -9999999 || c.pid < -9999999))
        refuse(ctx, c, "ids do not fit the 8 columns of the element cards");
}

void elementline(ChannelTable& io, int unit, const MeshElem& e)
{
    // Field 1 is the node count. A count other than 4 is written as a triangle, which leaves out
    // the unused fourth node field.
    if (e[1] == 4) {
        io.write(unit, "(A,6I8)", {"CQUAD4  ", e[2], e[3], e[4], e[5], e[6], e[7]});
    } else {
        io.write(unit, "(A,5I8)", {"CTRIA3  ", e[2], e[3], e[4], e[5], e[6]});
    }
}

}  // namespace

// The order matters: inputs are traced, the shape and then the id range are checked, and after
// that grids and elements are produced. A count call leaves right after the counts are set, so it
// has passed the same shape check as the later calls.
void meshaper(RunContext& ctx, const MeshCall& call, MeshResult& out)
{
    // Clears whatever an earlier call left in the caller's result, so the early returns below give
    // zero counts and empty arrays.
    out = MeshResult{};
    if (call.listunit > 0) trace(ctx.io, call);
    if (call.shape.shape == meshcode::kNone) return;
    if (std::string why = meshrefusal(call.shape, call.nseg); !why.empty()) refuse(ctx, call, why);

    const MeshCounts n = meshcounts(call.shape, call.nseg);
    // The pattern is not built yet, so its id offset is supplied here as 1 for cylinder patterns
    // and 0 otherwise. This has to agree with the p.idoffset used for the real ids, or the range
    // check tests the wrong last id.
    checkids(ctx, call, n, iscylpattern(call.shape.shape) ? 1 : 0);
    out.ngrid = static_cast<int>(n.grids);
    out.nelem = static_cast<int>(n.elems);
    if (call.mode == MeshMode::Count) return;

    MeshPattern p = buildpattern(call.shape, call.nseg, call.mode == MeshMode::Elements);
    // Only the coordinates are moved out of the pattern; its elements and id offset are still read
    // below.
    out.xyz = std::move(p.xyz);
    out.gid.resize(out.xyz.size());
    // Ids are consecutive in pattern order: with gid0 = 1000 and an offset of 1, the first three
    // grids become 1001, 1002 and 1003.
    for (std::size_t k = 0; k < out.gid.size(); ++k)
        out.gid[k] = static_cast<std::int32_t>(call.gid0 + p.idoffset + static_cast<std::int64_t>(k));

    if (call.listunit > 0) {
        // Large-field GRID cards take two lines for each grid, since 16-column fields leave room
        // for the id, CP, x and y on the first. The line starting with an asterisk continues it
        // with z and CD.
        for (std::size_t k = 0; k < out.gid.size(); ++k) {
            const Vec3& x = out.xyz[k];
            ctx.io.write(call.listunit, "(A,2I16,1P,2E16.8)", {"GRID*   ", out.gid[k], call.listcid, x[0], x[1]});
            ctx.io.write(call.listunit, "(A,1P,E16.8,I16)", {"*       ", x[2], call.listcid});
        }
    }
    if (call.mode != MeshMode::Elements) return;

    out.elems.resize(p.elems.size());
    for (std::size_t e = 0; e < p.elems.size(); ++e) {
        const PatternElem& pe = p.elems[e];
        MeshElem& r = out.elems[e];
        // The first element gets eid0 + 1, so eid0 = 500 starts at 501. The four node fields start
        // at 0, and the loop below fills pe.nn of them, which leaves the last one 0 for a
        // triangle.
        r = {call.slot, pe.nn, static_cast<std::int32_t>(call.eid0 + 1 + static_cast<std::int64_t>(e)), call.pid, 0, 0, 0, 0};
        // The pattern stores 0-based positions in its own grid list; looking them up in out.gid
        // turns them into grid ids with the offset already applied.
        for (int j = 0; j < pe.nn; ++j) r[static_cast<std::size_t>(4 + j)] = out.gid[static_cast<std::size_t>(pe.g[static_cast<std::size_t>(j)])];
    }
    const bool bulk = call.bulkunit > 0 && call.soltype != SolType::Mesh && call.feaprog == FeaProg::Nastran;
    for (const MeshElem& r : out.elems) {
        if (call.listunit > 0) elementline(ctx.io, call.listunit, r);
        if (bulk) elementline(ctx.io, call.bulkunit, r);
    }
}

}  // namespace marvex
