// Punch displacement reader: file scan, data records (real, magnitude/phase and
// real/imaginary forms, converted text), the entry transform and the missing-node rule.
#include "cases/readpchdisp.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "casedata/motionframe.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchopen.hpp"
#include "results/punchfield.hpp"
#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/geometry.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "results/listingframe.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kPunchLen = 80;

[[noreturn]] void dataerror(RunContext& ctx, const std::string& line)
{
    const std::string lines[] = {" **Format Error while reading displacements  ", " **The following line cannot be read",
                                 line};
    stoprun(ctx, lines);
}

[[noreturn]] void conterror(RunContext& ctx)
{
    const std::string text = "     **ERROR: format error on disp continuation line";
    ctx.io.write(ctx.units.screen, "");
    ctx.io.write(ctx.units.screen, "");
    ctx.io.write(ctx.units.screen, text);
    if (ctx.outopts.diagprt > 0) reportlines(ctx, {"", "", text});
    stoprun(ctx, std::span<const std::string>{}, StopTo::Screen);
}

// Three E13.6 values at columns 24, 42 and 60, read where they stand in the line.
bool threevalues(std::string_view line, double* v)
{
    return punchreal(column(line, 24, 13), 6, v[0]) && punchreal(column(line, 42, 13), 6, v[1]) &&
           punchreal(column(line, 60, 13), 6, v[2]);
}

enum class Rec { Ok, End, EndOfFile };

// Reads one data record of a selected block into id and the six values.
Rec readrecord(RunContext& ctx, PchCursor& cur, const ResultSource& src, int form, int kind, std::int32_t& id,
               Vec6& v)
{
    const std::size_t maxlen = src.format == 0 ? kPunchLen : kPchLineLen;
    if (!cur.pending && !pchread(ctx, cur, maxlen)) return Rec::EndOfFile;
    cur.pending = false;
    if (!cur.line.empty() && cur.line[0] == '$') {
        cur.pending = true;
        return Rec::End;
    }
    if (src.format != 0) {
        std::int64_t gid = 0;
        if (!readlist(cur.line, {gid, v[0], v[1], v[2], v[3], v[4], v[5]})) dataerror(ctx, cur.line);
        id = static_cast<std::int32_t>(gid);
        return Rec::Ok;
    }
    if (!fixedint(column(cur.line, 1, 10), id) || !threevalues(cur.line, &v[0])) dataerror(ctx, cur.line);
    auto continuation = [&](double* out) {
        if (!pchread(ctx, cur, maxlen)) return false;
        if (cur.line.empty() || cur.line[0] != '-') conterror(ctx);
        if (!threevalues(cur.line, out)) dataerror(ctx, cur.line);
        return true;
    };
    if (!continuation(&v[3])) return Rec::EndOfFile;
    if (kind == pchkind::kEigvecSol)
        for (double& x : v)
            if (x == 1.0E-6) x = 0.0;
    if (form == outform::kMagPhase || form == outform::kRealImag) {
        Vec6 second{};
        if (!continuation(&second[0]) || !continuation(&second[3])) return Rec::EndOfFile;
        for (std::size_t c = 0; c < 6; ++c) {
            double mag = v[c], phase = second[c];
            if (form == outform::kRealImag) {
                mag = std::sqrt(v[c] * v[c] + second[c] * second[c]);
                phase = mag == 0.0 ? 0.0 : atan2z(second[c], v[c]) * 57.29577951308232;
            }
            v[c] = mag * std::cos(phase * 0.017453292519943295);
        }
    }
    return Rec::Ok;
}

void beginsubcase(ChannelTable& io, int unit, const CaseRow& r, int kind)
{
    std::string line = fmt("(A,I8)", {"   Begin Read of Dist Subcase     =", r.subcase});
    switch (kind) {
    case casekind::kLoadFactor: line += fmt("(A,1PE10.3)", {"  Step =", r.stepval}); break;
    case casekind::kEigen: line += fmt("(A,I8)", {"  Mode =", r.step}); break;
    case casekind::kFrequency: line += fmt("(A,1PE10.3)", {"  Freq =", r.stepval}); break;
    case casekind::kTime: line += fmt("(A,1PE10.3)", {"  Time =", r.stepval}); break;
    default: break;
    }
    io.write(unit, line);
}

}  // namespace

void readpchdisp(RunContext& ctx, CaseTab& tab, const GridArrays& g)
{
    if (ctx.outopts.diagprt > 0) ctx.io.write(ctx.units.screen, "  Begin Read of Displacements");
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = casekind::kStatic;
    resetdistcases(tab);

    const ListGridIndex index = listgridindex(g, false);  // the surface entries of each grid id
    std::vector<std::int32_t> ids(static_cast<std::size_t>(g.ngt));
    for (std::int64_t k = 0; k < g.ngt; ++k) ids[static_cast<std::size_t>(k)] = g.gridtab[static_cast<std::size_t>(k)][1];
    CaseFound found;
    createfound(found, g.ngt, foundstartdis(ctx));
    const int scr = ctx.units.scr1;

    PchCursor cur;
    MotionFrame frame;
    const int nfiles = distfilecount(ctx);
    for (int file = 1; file <= nfiles; ++file) {
        const ResultSource src = opendistresults(ctx, file, wantkind::kDisp, ids, cur);
        for (const std::string& line : src.caselines)
            if (!line.empty()) tab.caselines.push_back({line, 0});
        const std::size_t maxlen = src.format == 0 ? kPunchLen : kPchLineLen;
        while (pchnexttitle(ctx, cur, maxlen)) {
            const PchHeader h = parsepchhdr(ctx, tab, src.offset, cur, wantkind::kDisp);
            if (h.restart) clearfound(found);
            if (!h.selected || !pchaccepts(wantkind::kDisp, h.pchkind)) continue;

            // A selected block: its data records.
            const int lc = h.caseindex;
            growfound(found, ctx.casecnt.ndt);
            if (ctx.outopts.diagprt > 0) beginsubcase(ctx.io, ctx.units.screen, tab.row(lc), h.casekind);
            CaseRec rec;
            rec.lc = lc;
            while (true) {
                std::int32_t id = 0;
                Vec6 v{};
                const Rec r = readrecord(ctx, cur, src, h.outform, h.pchkind, id, v);
                if (r == Rec::End) break;
                if (r == Rec::EndOfFile) {
                    cur.eof = true;
                    break;
                }
                for (const std::int32_t k : index.of(id)) {
                    if (found.test(k, lc)) continue;
                    const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
                    const auto& xyz = g.gridxyz[static_cast<std::size_t>(k - 1)];
                    const int vcid = row[4];
                    const int cd = src.basic ? 0 : row[3];
                    Vec6 out{};
                    motioninvcid(ctx, frame, vcid, Vec3{xyz[0], xyz[1], xyz[2]}, cd, v, out);
                    offsetalongnormal(ctx.surftab.nodeoffset[static_cast<std::size_t>(row[0])],
                                      g.gridnorm[static_cast<std::size_t>(k - 1)], out);
                    setmotion(rec, out, h.tfac, h.rfac);
                    rec.entry = k;
                    putcaserec(ctx, scr, rec);
                    found.set(k, lc);
                }
            }
        }
        ctx.io.close(cur.unit);
    }

    missingnodes(ctx, found, g, ctx.casecnt.ndt, [](std::int32_t slot) { return slot > 0; },
                 {" **Warning: Displacement data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace marvex
