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
    // The window's lines pair up from the feed's line on (a grid line and its "-" line);
    // the records are the pairs before the first that cannot be taken so. Blocks of pairs
    // find their first such pair on the cores, and the records before the first of all are
    // laid on the cores in order.
    const std::size_t pairs = feedleft(feed) / 2;
    const PchLine* lines = feed.lines.get() + feed.at;
    auto takes = [&](std::size_t p) {
        const PchLine& a = lines[2 * p];
        const PchLine& c = lines[2 * p + 1];
        const std::string_view at = feedtext(feed, a), ct = feedtext(feed, c);
        if (!at.empty() && at[0] == '$') return false;
        if (!a.idok || !a.valok || ct.empty() || ct[0] != '-' || !c.valok) return false;
        return !(a.id == 0 && pchblank(at.substr(0, std::min(at.size(), feed.parsecut))));
    };
    std::size_t whole = pairs;
    if (pairs < kRowBlock) {
        for (std::size_t p = 0; p < pairs && whole == pairs; ++p)
            if (!takes(p)) whole = p;
    } else {
        const std::vector<std::size_t> firstnot = rowblockparts<std::size_t>(pairs, [&](std::size_t from, std::size_t to, std::size_t& stop) {
            stop = to;
            for (std::size_t p = from; p < to; ++p)
                if (!takes(p)) {
                    stop = p;
                    break;
                }
        });
        for (std::size_t blk = 0; blk < firstnot.size() && whole == pairs; ++blk)
            if (firstnot[blk] < std::min(pairs, (blk + 1) * kRowBlock)) whole = firstnot[blk];
    }
    const std::size_t base = b.ids.size();
    b.ids.resize(base + whole);
    b.values.resize(base + whole);
    auto lay = [&](std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; ++p) {
            const PchLine& a = lines[2 * p];
            const PchLine& c = lines[2 * p + 1];
            Vec6 v{a.v[0], a.v[1], a.v[2], c.v[0], c.v[1], c.v[2]};
            if (eigvecsol)
                for (double& x : v)
                    if (x == 1.0E-6) x = 0.0;
            b.ids[base + p] = a.id;
            b.values[base + p] = v;
        }
    };
    if (whole < kRowBlock) lay(0, whole);
    else forrowblocks(whole, lay);
    b.count += static_cast<std::int64_t>(whole);
    feed.at += 2 * whole;
    feed.lineno += static_cast<std::int64_t>(2 * whole);
}

}  // namespace marvex
