// Coefficient table file: the scratch records in case order and their lines.
#include "arrays/cof1out.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "arrays/cofreal.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// One coefficient record of the fits, without its case and wavelength.
struct Cof1Record {
    int sid = 0, n = 0, m = 0;
    std::array<double, 6> v{};  // Mag, Phi, Anm, Bnm, RMS, P-V
};

// The records of the pass, in case order and, within a case, in the order written.
struct Cof1Records {
    std::vector<std::size_t> start;  // case c: [start[c-1], start[c])
    std::vector<Cof1Record> recs;
};

Cof1Records cof1records(RunContext& ctx, std::int64_t ndt, int iwave)
{
    const int unit = ctx.units.scr3;
    std::vector<Cof1Record> read;
    std::vector<std::int64_t> casenum;
    if (ctx.io.isopen(unit)) {
        ctx.io.rewind(unit);
        std::string line;
        while (ctx.io.read(unit, line)) {
            Cof1Record r;
            std::int64_t lc = 0;
            int wave = 0;
            const ReadStatus st =
                readlist(line, {r.sid, lc, r.n, r.m, r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], r.v[5], wave});
            if (!st) {
                stoprun(ctx, {" **Error: bad record in the fit coefficient scratch file (channel 53)",
                              "   line " + std::to_string(ctx.io.lineno(unit)) + ", item " + std::to_string(st.item) +
                                  ": \"" + st.text + "\""});
            }
            // records of other cases or other passes have no place in this block
            if (lc < 1 || lc > ndt || wave != iwave) continue;
            read.push_back(r);
            casenum.push_back(lc);
        }
    }
    Cof1Records out;
    out.start.assign(static_cast<std::size_t>(ndt) + 1, 0);
    for (std::int64_t lc : casenum) ++out.start[static_cast<std::size_t>(lc)];
    for (std::size_t c = 1; c < out.start.size(); ++c) out.start[c] += out.start[c - 1];
    std::vector<std::size_t> at(out.start.begin(), out.start.end() - 1);
    out.recs.resize(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) out.recs[at[static_cast<std::size_t>(casenum[i] - 1)]++] = read[i];
    return out;
}

}  // namespace

FitStatTab fitstattab(std::span<const FitSlotResult> fits, std::int64_t ndt)
{
    FitStatTab t;
    t.nslot = static_cast<int>(fits.size());
    t.ndt = std::max<std::int64_t>(ndt, 0);
    t.v.assign(fits.size() * static_cast<std::size_t>(t.ndt) * 6, 0.0);
    // a fit's statistics are case by case, six to a case, as the table's rows of one slot
    const std::size_t per = static_cast<std::size_t>(t.ndt) * 6;
    for (std::size_t s = 0; s < fits.size(); ++s) {
        const std::vector<double>& f = fits[s].fitstats;
        std::copy_n(f.begin(), std::min(per, f.size()), t.v.begin() + static_cast<std::ptrdiff_t>(s * per));
    }
    return t;
}

void cof1out(RunContext& ctx, const Cof1Call& call)
{
    const int out = ctx.units.cof1;
    if (!ctx.io.isopen(out)) return;
    const bool act = call.soltype == SolType::Act;
    ctx.io.write(out, act ? "$ ACTUATOR CORRECTED Surface fitted coefficients" : "$ INPUT Surface fitted coefficients");
    ctx.io.write(out, "('$ LID,',' Subcase,','Step,',4X,'StepVal,',5X,'SID,  N,  M',6(',',5X,A5,6X))",
                 {"  Mag", "  Phi", "  Anm", "  Bnm", "  RMS", "  P-V"});
    if (call.ndt < 1) return;

    const Cof1Records recs = cof1records(ctx, call.ndt, call.iwave);
    std::unordered_map<int, std::vector<int>> slotsof;
    for (std::size_t s = 0; s < call.sids.size(); ++s) slotsof[call.sids[s]].push_back(static_cast<int>(s) + 1);
    static const FitStatTab kNoStats;
    const FitStatTab& stats = call.stats != nullptr ? *call.stats : kNoStats;

    // the N column holds "inp" or "act"; M, Mag, Phi, Anm and Bnm stay blank
    std::string blank = ",   ";
    for (int k = 0; k < 4; ++k) blank += "," + std::string(16, ' ');
    std::string line;
    for (std::int64_t c = 1; c <= call.ndt; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        const FitCaseInfo ci = uc <= call.cases.size() ? call.cases[uc - 1] : FitCaseInfo{};
        const std::string ident =
            fmt_i(c, 5) + "," + fmt_i(ci.id, 8) + "," + fmt_i(ci.step, 4) + "," + cofreal(ci.value, 11, 4) + ",";
        auto statistics = [&](int sid, int s, const char* kind, int col) {
            ctx.io.write(out, ident + fmt_i(sid, 8) + "," + kind + blank + "," + cofreal(stats.at(s, c, col), 16, 9) + "," +
                                  cofreal(stats.at(s, c, col + 1), 16, 9));
        };
        int remembered = 0;
        for (std::size_t i = recs.start[uc - 1]; i < recs.start[uc]; ++i) {
            const Cof1Record& r = recs.recs[i];
            if (r.sid != remembered) {
                // the statistics of every slot of the surface, before its run of terms
                const auto slots = slotsof.find(r.sid);
                if (slots != slotsof.end()) {
                    for (int s : slots->second) {
                        statistics(r.sid, s, "inp", 1);
                        if (act) statistics(r.sid, s, "act", 5);
                    }
                }
                remembered = r.sid;
            }
            line = ident + fmt_i(r.sid, 8) + "," + fmt_i(r.n, 3) + "," + fmt_i(r.m, 3);
            for (double v : r.v) line += "," + cofreal(v, 16, 9);
            ctx.io.write(out, line);
        }
    }
}

}  // namespace marvex
