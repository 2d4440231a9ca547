// Combination by optic: grouping by OPTID, the weighted mean in the master's frame, and the
// group motion handed back to every slot in its own frame.
#include "rigidbody/combinerb.hpp"

#include <string>

#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"

namespace marvex {

namespace {

// Slots that share a positive optic number are tied to the lowest-numbered slot among them, and
// the stored motions of each such group are replaced by one common motion. For every case the
// members' motions are moved to the master's vertex, turned into its axes and averaged by weight,
// then the mean is turned and moved back to each member. The disturbance set is changed in place,
// so the separate motions are gone afterwards. The returned table is all zeros when combination is
// off or no two slots share an optic.
Vec3 combinerb_cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The directions of a motion (T, R) turned from frame `from` into frame `to`; the point it
// belongs to is unchanged.
Vec6 turnmotion(RunContext& ctx, int to, int from, const Vec6& m)
{
    Vec6 out{}, loc{};
    transvec(ctx, to, from, Vec3{0.0, 0.0, 0.0}, from, m, out, loc);
    return out;
}

}  // namespace

RbGroups combinerb(RunContext& ctx, int nslot, const std::vector<double>& weights, RbRes& rb)
{
    RbGroups grp(static_cast<std::size_t>(nslot) + 1, 0);
    if (ctx.iparam[kParamCombrb] != 1 || nslot <= 1) return grp;  // PARAM COMBRB YES only
    const SurfTab& st = ctx.surftab;
    // Optic numbers 7, 3, 7, 7 on slots 1 to 4 give the entries 1, 0, -1, -1 and a count of 2 in
    // entry 0. A slot becomes a master only once a partner is found, so a lone optic keeps 0.
    for (int u = 1; u <= nslot; ++u) {
        if (grp[static_cast<std::size_t>(u)] != 0) continue;
        const int opt = st.opticid[static_cast<std::size_t>(u)];
        if (opt <= 0) continue;
        for (int v = u + 1; v <= nslot; ++v) {
            if (grp[static_cast<std::size_t>(v)] != 0 || st.opticid[static_cast<std::size_t>(v)] != opt) continue;
            grp[static_cast<std::size_t>(v)] = -u;
            grp[static_cast<std::size_t>(u)] = u;
            ++grp[0];
        }
    }
    if (grp[0] == 0) return grp;
    const int diag = ctx.outopts.diagprt;
    const int rep = ctx.units.report;
    if (diag > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Begin Combine RB motion"});
        writewarn(ctx, {" ", " **Warning: Rigid Body motion combined for some",
                        "   surfaces because OPTID is the same. See above"});
        ctx.io.write(rep, "(/,2X,78('-'))", {});
        ctx.io.write(rep, "(/,2X,'RIGID BODY Motion Combined for following surfaces')", {});
        ctx.io.write(rep, "(5X,'SID  Master     CID    Weight')", {});
    }
    RbSet& set = rb.dist;
    const std::int64_t ncase = set.ncase;
    // A slot beyond the end of the weights counts as weight 0: it adds nothing to the mean but
    // still receives the group motion.
    auto weight = [&](int s) { return static_cast<std::size_t>(s) < weights.size() ? weights[static_cast<std::size_t>(s)] : 0.0; };
    for (int k = 1; k <= nslot; ++k) {
        if (grp[static_cast<std::size_t>(k)] != k) continue;
        const int vk = st.vcid[static_cast<std::size_t>(k)];
        // The master stays first in the list. The loops below rely on j == 0 meaning no offset and
        // no change of axes.
        std::vector<int> members{k};
        for (int i = k + 1; i <= nslot; ++i)
            if (grp[static_cast<std::size_t>(i)] == -k) members.push_back(i);
        // Vertex of the master in each member's frame.
        std::vector<Vec3> r0(members.size(), Vec3{0.0, 0.0, 0.0});
        double total = 0.0;
        for (std::size_t j = 0; j < members.size(); ++j) {
            total += weight(members[j]);
            if (j == 0) continue;
            Vec3 nat{};
            transpt(ctx, st.vcid[static_cast<std::size_t>(members[j])], vk, Vec3{0.0, 0.0, 0.0}, r0[j], nat);
        }
        // Checked before this group's motions are touched, because the mean divides by the total.
        if (!(total != 0.0))
            stoprun(ctx, {"   **Error: Rigid Body combination of surfaces with OPTID=" +
                              std::to_string(st.opticid[static_cast<std::size_t>(k)]) + " has zero total weight",
                          "   Master Surface ID=" + std::to_string(st.id[static_cast<std::size_t>(k)])});
        for (std::int64_t c = 1; c <= ncase && k <= set.nslot; ++c) {
            Vec6 acc{};
            for (std::size_t j = 0; j < members.size(); ++j) {
                const int s = members[j];
                const Vec6& m = set.at(s, c);
                // Works on a copy, since the stored motion must stay intact until the mean is
                // complete.
                Vec6 moved = m;
                // R x r0 is the extra translation at the master's vertex. A rotation of 0.001
                // about z with r0 = (100, 0, 0) adds 0.1 in y. It is added before the turn because
                // r0 is in the member's axes.
                const Vec3 t = combinerb_cross(Vec3{m[3], m[4], m[5]}, r0[j]);
                for (int q = 0; q < 3; ++q) moved[static_cast<std::size_t>(q)] += t[static_cast<std::size_t>(q)];
                const Vec6 inmaster = j == 0 ? moved : turnmotion(ctx, vk, st.vcid[static_cast<std::size_t>(s)], moved);
                for (std::size_t q = 0; q < 6; ++q) acc[q] += weight(s) * inmaster[q];
            }
            // Weights 3 and 1 with Tz of 4 and 8 give (12 + 8) / 4 = 5.
            for (double& a : acc) a /= total;
            // A separate loop from the one above, so no member is overwritten before its own
            // motion has entered the mean.
            for (std::size_t j = 0; j < members.size(); ++j) {
                const int s = members[j];
                // The group motion in the member's axes, carried from the master's vertex
                // to the member's own: T = T(r0) - R x r0.
                Vec6 own = j == 0 ? acc : turnmotion(ctx, st.vcid[static_cast<std::size_t>(s)], vk, acc);
                const Vec3 t = combinerb_cross(Vec3{own[3], own[4], own[5]}, r0[j]);
                for (int q = 0; q < 3; ++q) own[static_cast<std::size_t>(q)] -= t[static_cast<std::size_t>(q)];
                set.at(s, c) = own;
            }
        }
        // Prints each weight as its share of the group total, so the shares of a group add up to
        // 1.
        if (diag > kDiagNone)
            for (int s : members)
                ctx.io.write(rep, "(3I8,2X,F8.4)",
                             {st.id[static_cast<std::size_t>(s)], st.id[static_cast<std::size_t>(k)], vk, weight(s) / total});
    }
    return grp;
}

}  // namespace marvex
