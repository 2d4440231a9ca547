// Records of a punch block of grid motions: turned on the cores, written in order.
#include "cases/pchrecords.hpp"

#include <algorithm>

#include "casedata/casefound.hpp"
#include "casedata/motionframe.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchfilelines.hpp"
#include "common/parallelblocks.hpp"
#include "results/listingframe.hpp"
#include "run/runcontext.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// The motion of record value v turned for entry k, as the record will hold it.
void turnentry(RunContext& ctx, const PchRecords& b, MotionFrame& f, std::int32_t k, const Vec6& v, Vec6& out)
{
    const auto& row = b.g.gridtab[static_cast<std::size_t>(k - 1)];
    const auto& xyz = b.g.gridxyz[static_cast<std::size_t>(k - 1)];
    const int cd = b.basic ? 0 : row[3];
    Vec6 m{};
    motioninvcid(ctx, f, row[4], Vec3{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]}, cd, v, m);
    offsetalongnormal(ctx.surftab.nodeoffset[static_cast<std::size_t>(row[0])], b.g.gridnorm[static_cast<std::size_t>(k - 1)], m);
    for (std::size_t c = 0; c < 3; ++c) {
        out[c] = m[c] * b.tfac;
        out[c + 3] = m[c + 3] * b.rfac;
    }
}

// Below this many records the turns are not worth spreading.
constexpr std::size_t kTurnInPlace = 64;

}  // namespace

void writerecords(PchRecords& b)
{
    const std::size_t n = b.ids.size();
    if (n == 0) return;
    if (n < kTurnInPlace) {
        // A record or two (read line by line): turned and written as they come.
        b.put.clear();
        for (std::size_t i = 0; i < n; ++i) {
            for (const std::int32_t k : b.index.of(b.ids[i])) {
                if (b.found.test(k, b.lc)) continue;
                CaseRec& rec = b.put.emplace_back();
                rec.lc = b.lc;
                rec.entry = k;
                turnentry(b.ctx, b, b.frame, k, b.values[i], rec.v);
                b.found.set(k, b.lc);
            }
        }
        putcaserecs(b.ctx, b.scr, b.put);
        b.ids.clear();
        b.values.clear();
        return;
    }
    b.first.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) b.first[i + 1] = b.first[i] + b.index.of(b.ids[i]).size();
    b.outs.resize(b.first[n]);
    b.inorder.assign(b.first[n], 0);
    forrowblocks(n, [&](std::size_t from, std::size_t to) {
        MotionFrame f;
        for (std::size_t i = from; i < to; ++i) {
            std::size_t at = b.first[i];
            for (const std::int32_t k : b.index.of(b.ids[i])) {
                const auto& row = b.g.gridtab[static_cast<std::size_t>(k - 1)];
                if (motionfixed(b.ctx, f, row[4], b.basic ? 0 : row[3])) {
                    turnentry(b.ctx, b, f, k, b.values[i], b.outs[at]);
                } else {
                    b.inorder[at] = 1;
                }
                ++at;
            }
        }
    });
    b.put.clear();
    b.put.reserve(b.first[n]);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = b.first[i];
        for (const std::int32_t k : b.index.of(b.ids[i])) {
            const std::size_t o = at++;
            if (b.found.test(k, b.lc)) continue;
            // A cylindrical or missing system: turned here, with transvec's messages and stop.
            if (b.inorder[o]) turnentry(b.ctx, b, b.frame, k, b.values[i], b.outs[o]);
            CaseRec& rec = b.put.emplace_back();
            rec.lc = b.lc;
            rec.entry = k;
            rec.v = b.outs[o];
            b.found.set(k, b.lc);
        }
    }
    // The block's records in one call; a stop above leaves the scratch channel unread.
    putcaserecs(b.ctx, b.scr, b.put);
    b.ids.clear();
    b.values.clear();
}

void takerecords(PchRecords& b, PchFeed& feed, bool eigvecsol)
{
    // Room for every record the window can hold, had once rather than by doubling.
    b.ids.reserve(b.ids.size() + feedleft(feed) / 2);
    b.values.reserve(b.values.size() + feedleft(feed) / 2);
    while (feedleft(feed) >= 2) {
        const PchLine& a = feed.lines[feed.at];
        const PchLine& c = feed.lines[feed.at + 1];
        const std::string_view at = feedtext(feed, a), ct = feedtext(feed, c);
        if (!at.empty() && at[0] == '$') return;
        if (!a.idok || !a.valok || ct.empty() || ct[0] != '-' || !c.valok) return;
        if (a.id == 0 && pchblank(at.substr(0, std::min(at.size(), feed.parsecut)))) return;
        feed.at += 2;
        feed.lineno += 2;
        Vec6 v{a.v[0], a.v[1], a.v[2], c.v[0], c.v[1], c.v[2]};
        if (eigvecsol)
            for (double& x : v)
                if (x == 1.0E-6) x = 0.0;
        addrecord(b, a.id, v);
    }
}

}  // namespace marvex
