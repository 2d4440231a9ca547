// The Monte Carlo cards' load cases against the run's cases (see mcrefs.hpp).
#include "montecarlo/mcrefs.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "montecarlo/mcvariables.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The word of a case type as the cards write it (FEA .. COMB, FEAACT .. COMBACT); the
// number for any other type.
std::string mcref_kind(McCaseType type)
{
    static constexpr const char* kBase[] = {"", "FEA", "VEC", "POL", "HIT", "ZINT", "COMB"};
    const bool act = isactcasetype(type);
    // An actuator type is first mapped to its source type, so both families share one word table;
    // source number 3 reads POL, or POLACT for the actuator form.
    const int base = act ? mcactsource(type) : codeof(type);
    // Keeps the index inside the table and off its empty entry 0.
    if (base < 1 || base > 6) return fmt_i(codeof(type), 0);
    return std::string(kBase[base]) + (act ? "ACT" : "");
}

}  // namespace

bool montecarlowillrun(const RunContext& ctx)
{
    const SolType sol = ctx.runcontrol.soltype;
    // Both the switch and a positive trial count are needed, and only in FIT and ACT runs.
    return (sol == SolType::Fit || sol == SolType::Act) && ctx.mcprm.on > 0 && ctx.mcprm.ntrials > 0;
}

void checkmcrefs(RunContext& ctx, const CaseTab& tab, std::int64_t ndt, std::int64_t nat)
{
    const McVarList v = mcvarlist(ctx);
    // Only the settings that case matching depends on are filled in here: the nominal case and
    // whether actuator cases take part.
    McSettings set;
    set.nomsid = ctx.mcprm.nomsid;
    set.nomkind = mcnominaltype(ctx.mcprm.nomkind);
    set.act = ctx.runcontrol.soltype == SolType::Act;
    const McCaseMatch m = mcmatchcases(ctx, v, tab, ndt, nat, set);
    for (std::size_t j = 0; j < v.size(); ++j) {
        // One match in either list is enough for a variable to pass.
        if (!m.dist[j].empty() || !m.act[j].empty()) continue;
        const bool act = isactcasetype(v.kind[j]);
        const std::string id = fmt_i(v.caseid[j], 0), kind = mcref_kind(v.kind[j]);
        // The reason depends on the type: a missing disturbance case, a missing actuator case in
        // an ACT run, or an actuator type in a run that has no such cases.
        const std::string why = !act ? "   no disturbance case of the run has subcase id " + id + " and the type " + kind
                                : set.act ? "   no actuator case of the run has case id " + id + " and the type " + kind
                                          : "   actuator cases (field 8 " + kind + ") take part in ACT runs only";
        stoprun(ctx, {" **Error: MCVAR " + fmt_i(v.id[j], 0) + ", field 7: load case " + id + " (" + kind +
                          ") is not a case of the run",
                      why, "   the variable would be left out of every trial"});
    }
    // A nominal index of 0 means nothing matched; NONE and ALL leave here because they name no
    // single case.
    if (set.nomkind == McCaseType::None || set.nomkind == McCaseType::All || m.nominal != 0) return;
    const std::string id = fmt_i(set.nomsid, 0), kind = mcref_kind(set.nomkind);
    stoprun(ctx, {" **Error: MONTE field 3: nominal case " + id + " (" + kind + ") is not a case of the run",
                  "   no disturbance case of the run has subcase id " + id + " and the type " + kind + " (field 4)",
                  "   NONE in field 4 takes no nominal case"});
}

}  // namespace marvex
