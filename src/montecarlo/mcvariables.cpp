// The variables, settings and case matching of the Monte Carlo analysis (see mcvariables.hpp).
#include "montecarlo/mcvariables.hpp"

#include <algorithm>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "montecarlo/mcformat.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Reads the Monte Carlo input into plain variable and settings structures, normalising
// out-of-range or unknown entries, and links each variable to the load cases that carry its
// effect. mcvarlist and mcsettings come first, mcmatchcases searches the case table with their
// results, and mcunitfactors turns the matches into scale factors. Names are blank-padded to 16
// characters here because mcreportheader prints them as a fixed-width column.
std::string mcvar_name16(std::string_view raw)
{
    std::string s(raw);
    std::replace(s.begin(), s.end(), '\0', ' ');
    return padto(s, 16);
}

}  // namespace

// Input arrays are read from index 1, while the resulting vectors start at 0, so card e becomes
// variable e - 1. All vectors grow together and must keep equal length, since one index addresses
// a variable in each of them.
McVarList mcvarlist(const RunContext& ctx)
{
    McVarList v;
    const McVar& m = ctx.mcvar;
    // The count is held between 0 and the array capacity, so a bad count yields fewer variables
    // and not an out-of-range read.
    const std::size_t n = static_cast<std::size_t>(std::clamp<int>(ctx.cardcounts.mcvar, 0, static_cast<int>(m.id.capacity)));
    for (std::size_t e = 1; e <= n; ++e) {
        v.id.push_back(m.id[e]);
        v.name.push_back(mcvar_name16(m.name[e]));
        v.nom.push_back(m.nomval[e]);
        v.var.push_back(m.varval[e]);
        v.unc.push_back(m.uncert[e]);
        // Anything other than NORM becomes UNIF, just as any reference other than ABS becomes DIFF
        // below; later code can test for one value only.
        v.dist.push_back(m.dist[e] == McDist::Norm ? McDist::Norm : McDist::Unif);
        v.caseid.push_back(m.caseid[e]);
        v.kind.push_back(m.kind[e]);
        v.kind2.push_back(m.kind2[e] == McVarRef::Abs ? McVarRef::Abs : McVarRef::Diff);
    }
    return v;
}

McSettings mcsettings(RunContext& ctx)
{
    const McPrm& m = ctx.mcprm;
    McSettings s;
    s.ntrials = std::max(m.ntrials, 0);
    s.nomsid = m.nomsid;
    s.nomkind = mcnominaltype(m.nomkind);
    s.pctile = m.pctile < 0.0 ? 0.0 : m.pctile;
    s.writecsv = m.writecsv;
    s.optfiles = m.optfiles;
    // Requesting optics files forces the csv on, so this must follow the plain copy of writecsv.
    if (s.optfiles == 1) s.writecsv = McWriteCsv::Yes;
    s.addnom = m.nomrb;
    s.usecon = m.usecon;
    s.trymult = m.trymult;
    s.writecump = m.writecump;
    s.steps = m.cumpsteps;
    // The warning is given only if the cumulative output is wanted; otherwise the line after this
    // block sets 20 steps silently. Either way steps is at least 1.
    if (s.writecump == 1 && s.steps < 1) {
        writewarn(ctx, {" ", "  **Warning: MONTE cumulative-probability steps=" + fmt_i(m.cumpsteps, 0) + " below 1; 20 steps are used"});
        s.steps = 20;
    }
    if (s.steps < 1) s.steps = 20;
    // The value is reported but kept, while a negative one has already become 0.
    if (s.pctile > 100.0)
        writewarn(ctx, {" ", "  **Warning: MONTE percentile " + fmt_f(s.pctile, 0, 1) + " above 100: its indices are clamped to the trials"});
    s.diagprt = ctx.outopts.diagprt;
    // The wavelength is a divisor in the surface results. A missing or negative one is replaced by
    // 1, which leaves those results undivided.
    s.wavelength = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    s.act = ctx.runcontrol.soltype == SolType::Act;
    return s;
}

// Cases are recorded by 1-based number, and both id and type must agree. A variable may match
// several cases, and one case may serve several variables. Actuator cases are searched only in an
// actuator solution.
McCaseMatch mcmatchcases(RunContext& ctx, const McVarList& v, const CaseTab& tab, std::int64_t ndt, std::int64_t nat,
                         const McSettings& set)
{
    McCaseMatch m;
    m.dist.resize(v.size());
    m.act.resize(v.size());
    // The given count is limited to the rows the table really holds.
    const std::int64_t nd = std::min<std::int64_t>(ndt, static_cast<std::int64_t>(tab.dist.size()));
    for (std::int64_t c = 1; c <= nd; ++c) {
        const CaseRow& row = tab.row(static_cast<int>(c));
        // There is no exit on a match, so the last matching case becomes the nominal one. It is
        // sought among the dist rows only.
        if (row.subcase == set.nomsid && row.srctype == codeof(set.nomkind)) m.nominal = c;
        for (std::size_t j = 0; j < v.size(); ++j)
            if (row.subcase == v.caseid[j] && row.srctype == codeof(v.kind[j])) m.dist[j].push_back(c);
    }
    if (set.act) {
        const std::int64_t na = std::min<std::int64_t>(nat, static_cast<std::int64_t>(tab.act.size()));
        for (std::int64_t a = 1; a <= na; ++a) {
            const ActRow& row = tab.act[static_cast<std::size_t>(a - 1)];
            for (std::size_t j = 0; j < v.size(); ++j)
                if (row.actsub == v.caseid[j] && row.actsrc == mcactsource(v.kind[j])) m.act[j].push_back(a);
        }
    }
    for (std::size_t j = 0; j < v.size(); ++j) {
        // Equal values are an error only when cases were matched, because the unit factor would
        // divide by zero. An unmatched variable passes and simply has no influence.
        if (v.var[j] != v.nom[j] || (m.dist[j].empty() && m.act[j].empty())) continue;
        stoprun(ctx, {" **Error: Monte Carlo variable MCVID=" + fmt_i(v.id[j], 0) + " has Var_Val equal to Nom_Val",
                      "   its load case id " + fmt_i(v.caseid[j], 0) + " cannot be scaled to a unit change"});
    }
    return m;
}

// Scales a case run at Var_Val to a change of one unit: nominal 2 and value 2.5 give a factor of
// 2, and a value of 1.5 gives -2. A factor of 0 marks a variable without usable cases, and the
// influence loops skip it on that basis.
std::vector<double> mcunitfactors(const McVarList& v, const McCaseMatch& m)
{
    std::vector<double> f(v.size(), 0.0);
    for (std::size_t j = 0; j < v.size(); ++j)
        if (v.var[j] != v.nom[j] && (!m.dist[j].empty() || !m.act[j].empty())) f[j] = 1.0 / (v.var[j] - v.nom[j]);
    return f;
}

// Labels are six characters wide, the blank default included, so the report columns stay aligned
// whatever the type.
std::string mccasetypelabel(McCaseType type)
{
    switch (type) {
    case McCaseType::Fea: return " FEA  ";
    case McCaseType::Vec: return " VEC  ";
    case McCaseType::Pol: return " POL  ";
    case McCaseType::Hit: return " HIT  ";
    case McCaseType::Zint: return "ZINT  ";
    case McCaseType::Comb: return "COMB  ";
    case McCaseType::FeaAct: return "FEAACT";
    case McCaseType::VecAct: return "VECACT";
    case McCaseType::PolAct: return "POLACT";
    case McCaseType::HitAct: return "HITACT";
    case McCaseType::ZintAct: return "ZINACT";
    case McCaseType::CombAct: return "COMACT";
    default: return "      ";
    }
}

// The screen line is written before the report test, so it appears even when no report is open.
// With diagnostics off neither is written.
void mcreportheader(RunContext& ctx, const McSettings& set, const McVarList& v)
{
    if (set.diagprt <= kDiagNone) return;
    ctx.io.writelist(ctx.units.screen, {"  Begin Monte Carlo Analysis"});
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const std::string rule = "  " + std::string(78, '-');
    reportlines(ctx, {"", rule, ""});
    ctx.io.writelist(rep, {"Begin Monte Carlo Analysis"});
    reportlines(ctx, {"", "     Units for RB & LoS = FE units", "     Units for Sur-RMS, Sur-P-V & Polynomials = Waves",
                      "     Note: Sur-RMS has any subtractions applied", ""});
    reportlines(ctx, {"     Number MC analyses =" + mccsvint(set.ntrials, 8), "     Nominal Subcase Id =" + fmt_i(set.nomsid, 8),
                      "     Nominal Subc Type  =    " + mccasetypelabel(set.nomkind),
                      "     Percentile reported=" + fmt_f(ctx.mcprm.pctile, 8, 1),
                      std::string("     Write cases to csv =    ") + (set.writecsv == McWriteCsv::No ? "  NO" : " YES"), ""});
    ctx.io.write(rep, "   MCVID Name    " + std::string(12, ' ') + "Nom_Val    Var_Val Dist     Uncert  Var_Lid Type  Type2");
    for (std::size_t j = 0; j < v.size(); ++j) {
        ctx.io.write(rep, fmt_i(v.id[j], 8) + " " + v.name[j] + fmt_e(v.nom[j], 11, 3, 0, 1) + fmt_e(v.var[j], 11, 3, 0, 1) +
                              " " + (v.dist[j] == McDist::Norm ? "NORM" : "UNIF") + fmt_e(v.unc[j], 11, 3, 0, 1) + " " +
                              fmt_i(v.caseid[j], 8) + " " + mccasetypelabel(v.kind[j]) + " " + (v.kind2[j] == McVarRef::Abs ? "ABS " : "DIFF"));
    }
}

}  // namespace marvex
