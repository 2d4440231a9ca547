// The system wavefront tables (see wfetables.hpp).
#include "syswfe/wfetables.hpp"

#include "arrays/cofreal.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"
#include "poly/polyname.hpp"
#include "poly/polyreport.hpp"
#include "records/casesource.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "syswfe/syspoly.hpp"
#include "syswfe/wfemesh.hpp"

namespace marvex {

namespace {

// Both rules are 80 characters wide, counting the two leading blanks.
const std::string kWfetabDashRule = "  " + std::string(78, '-');
const std::string kWfetabEqualRule = "  " + std::string(78, '=');

}  // namespace

// Writes one comma-separated row per case and term, with magnitude, phase, both coefficients and
// the residual RMS after that term. A closed unit means the table is not wanted, and nothing is
// written.
void wfepolytab(RunContext& ctx, WfeStage stage, const SysColumns& cols, const SysResults& res, std::span<const int> subcase,
                int lomno, int unit)
{
    if (!ctx.io.isopen(unit)) return;
    // The headings come with model 1 or with the combination, model 0. Rows of later models are
    // appended below them, so model 1 has to be written first.
    if (lomno == 0 || lomno == 1) {
        static const char* const lines[4] = {"$ System WFE for each LOM - Input", "$ System WFE for each LOM - Corrected",
                                             "$ System WFE combined LOM - Input", "$ System WFE combined LOM - Corrected"};
        ctx.io.write(unit, lines[codeof(stage) - 1]);
        ctx.io.write(unit, "('$ LOM,  LID, Subcase,  N,  M',5(',',5X,A5,6X))", {"  Mag", "  Phi", "  Anm", "  Bnm", "  RMS"});
    }
    for (int i = 1; i <= res.ncase; ++i) {
        // A case without an entry in the subcase list is written with subcase 0, so the row keeps
        // its columns.
        const int sub = static_cast<std::size_t>(i - 1) < subcase.size() ? subcase[static_cast<std::size_t>(i - 1)] : 0;
        for (int k = 1; k <= cols.nzpsys; ++k) {
            if (cols.terms.rows[static_cast<std::size_t>(k - 1)].sym <= 0) continue;
            std::string line = fmt("(I5,',',I5,',',I8,',',I3,',',I3)", {lomno, i, sub, cols.n(k), cols.m(k)});
            // Term k owns columns 2k-1 and 2k, so term 3 reads 5 and 6. The residual RMS is taken
            // from the odd column of the pair.
            for (double v : {res.sysmagphi[res.jc(2 * k - 1, i)], res.sysmagphi[res.jc(2 * k, i)], res.syscoef[res.jc(2 * k - 1, i)],
                             res.syscoef[res.jc(2 * k, i)], res.sysresrms[res.jc(2 * k - 1, i)]})
                line += ',' + cofreal(v, 16, 9);
            ctx.io.write(unit, line);
        }
    }
}

// Writes one full page per case: banner, titles, case and model data, the polynomial table from
// polyreport, then the closing notes. Unlike wfepolytab it does not test whether the unit is open,
// and info.banner must point to a banner.
void wfepolywrite(RunContext& ctx, int kind, const SysColumns& cols, const SysResults& res, double rmax,
                  const std::vector<double>& errest, const WfeTableInfo& info, int unit)
{
    if (ctx.outopts.diagprt > 0) ctx.io.writelist(ctx.units.screen, {"  Begin WFE Polynomial Write "});
    std::string name7 = "       ";
    polyname7(cols.type, name7);
    name7 = padto(name7, 7);
    static const char* const tags[6] = {"TABLE-INPUT-F  ", "TABLE-CORR-F   ", "TABLE-SYSTEM-F ",
                                        "TABLE-SYSCORR-F", "TABLE-SYSTEM-E ", "TABLE-SYSCORR-E"};
    // The tag marks the start of a table group, so it precedes model 1 alone; other models, the
    // combination and kinds outside 1 to 6 get none.
    if (info.lomno == 1 && kind >= 1 && kind <= 6) {
        ctx.io.write(unit, "");
        ctx.io.write(unit, "('**',A15)", {tags[kind - 1]});
    }
    const RunBanner& b = *info.banner;
    // The system headers name surface coefficients: a path integration, RACK, STATE and MULTI
    // go without them.
    const bool surfacedata = surfacedatasol(ctx.runcontrol.soltype);
    const std::vector<double> zwt = cols.zwt;
    for (int o = 1; o <= res.ncase; ++o) {
        const auto oo = static_cast<std::size_t>(o - 1);
        // A case beyond the end of info.cases prints with the default case data instead of reading
        // past the list.
        FitCaseInfo ci;
        if (oo < info.cases.size()) ci = info.cases[oo];
        ctx.io.write(unit, "");
        ctx.io.write(unit, kWfetabEqualRule);
        ctx.io.write(unit, "(2X,A15,6X,A8,1X,A20,T60,A9,2X,A8)", {b.maker, b.product, b.version, headerdate(b.date), b.time});
        ctx.io.write(unit, kWfetabDashRule);
        for (const std::string& t : ci.titles) ctx.io.write(unit, "(2X,A60)", {t});
        ctx.io.write(unit, kWfetabDashRule);
        if (kind == kFitStageSystem && surfacedata) ctx.io.write(unit, "  SYSTEM WFE RESPONSE: Best-Fit " + name7 + " Polynomial Coefficients");
        if (kind == kFitStageSystemCorrected && surfacedata)
            ctx.io.write(unit, "  ACTUATOR CORRECTED SYSTEM WFE: Best-Fit " + name7 + " Polynomial Coefficients");
        const std::string_view label = srclongname(ci.source);
        const double scale = ci.scaleinp;
        // The four layouts follow from two choices: a single load case or a linear combination,
        // which has no scale factor of its own to print, and one model or the weighted
        // combination. In the first layout 0P must precede the X and Y values, because a Fortran
        // scale factor stays in force: under the earlier 1P, 0.5 would print as 5.0000. The third
        // layout sets 1P after those values and does not need the reset.
        if (info.lincomb == 0 && info.lomno > 0)
            ctx.io.write(unit,
                         "(/,T5,'Loadcase =',1X,I8,T26,A11,' = ',I8,T52,'ScaleFactr =',1P,E11.4,/,T5,'LOM#     =',1X,I8,T26,"
                         "'Field #     = ',I8,T52,'WVL#       =',1X,I8,/,T5,'X val    =',1X,0P,F8.4,T26,'Y val       =',1X,"
                         "F8.4,T52,'Wavelength =',1P,E11.4,'nm')",
                         {o, label, ci.id, scale, info.lomno, info.fld, info.wvl, info.attr[0], info.attr[1], info.attr[3]});
        else if (info.lincomb == 0 && info.lomno == 0)
            ctx.io.write(unit,
                         "(/,T5,'Loadcase =',1X,I8,T26,A11,' = ',I8,T52,'ScaleFactr =',1P,E11.4,/,T5,'Combined LOM using "
                         "weighting factors')",
                         {o, label, ci.id, scale});
        else if (info.lomno > 0)
            ctx.io.write(unit,
                         "(/,T5,'Loadcase =',I4,T26,A11,' = ',I8,T52,'See Linear Combination',/,T5,'LOM#     =',1X,I8,T26,"
                         "'Field #     = ',I8,T52,'WVL#       =',1X,I8,/,T5,'X val    =',1X,F8.4,T26,'Y val       =',1X,F8.4,"
                         "T52,'Wavelength =',1P,E11.4,'nm')",
                         {o, label, ci.id, info.lomno, info.fld, info.wvl, info.attr[0], info.attr[1], info.attr[3]});
        else if (info.lomno == 0)
            ctx.io.write(unit,
                         "(/,T5,'Loadcase =',I4,T26,A11,' = ',I8,T52,'See Linear Combination',/,T5,'Combined LOM using "
                         "weighting factors')",
                         {o, label, ci.id});
        // Entry 0 is the RMS shown as input and entry 4 the RMS of the system polynomial. Without
        // a value in rmsa both take sysrms, and the remaining entries stay 0.
        std::array<double, 6> stats{};
        stats[0] = oo < info.rmsa.size() ? info.rmsa[oo] : res.sysrms[oo];
        stats[4] = res.sysrms[oo];
        // The case index passed here counts from 0, while the accessors of SysResults count from
        // 1.
        polyreport(ctx.io, unit, kind, o - 1, cols.type, cols.terms, cols.ncol, res.sysmagphi, res.sysresrms, stats,
                   ctx.paramcopy.syswfe, &zwt);
        const double e = oo < errest.size() ? errest[oo] : 0.0;
        ctx.io.write(unit, "(15X,'Estimate of error in residual RMS',15X,F11.4,'%')", {e});
        // This relies on the numeric order of the type codes: a new code placed at or below XY
        // would get the Rmax line too.
        if (cols.type <= polytype::XY) {
            ctx.io.write(unit, "");
            ctx.io.write(unit, "(5X,'Rmax: Normalizing Radius (FE units) =',1P,E12.4)", {rmax});
        }
        if (cols.type == polytype::ZRN || cols.type == polytype::ZFR) {
            ctx.io.write(unit, "     Polynomials normalized to have unity magnitude at Rmax");
            ctx.io.write(unit, "     See png plots of WFE for Peak-to-Valley values");
        } else if (cols.type == polytype::ZRN1) {
            ctx.io.write(unit, "     Polynomials normalized to have unit RMS");
            ctx.io.write(unit, "     See png plots of WFE for Peak-to-Valley values");
        }
        // The bias and tilt notes follow the parameter settings alone, whatever coefficients the
        // table holds.
        if (ctx.paramcopy.wfebias != 1)
            ctx.io.write(unit, "     WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES");
        if (ctx.paramcopy.wfetilt != 1)
            ctx.io.write(unit, "     WFE due to Tilt poly was ignored.To add use PARAM,WFETILT,YES");
        ctx.io.write(unit, "     NOTE: This table is WFE due to disturbance only");
        ctx.io.write(unit, "     ****  Nominal unperturbed WFE is NOT included");
    }
}

// Writes one row per case with four RMS values: total and without power from the polynomials, then
// the same pair from the mesh. The length of rmsu sets the number of rows.
void lomwfetab(RunContext& ctx, WfeStage kind, int l, int fld, int wvl, std::span<const double> rmsu,
               std::span<const double> rmspow, std::span<const double> rmso, int unit)
{
    if (!ctx.io.isopen(unit) || l < 0) return;
    // The column titles are written only with the input stage of model 1. The other stages add a
    // single title line and rely on those columns, so that call has to come first in the file.
    if (l == 1 && kind == WfeStage::Input) {
        ctx.io.write(unit, "$ System Level WFE RMS in waves - input");
        ctx.io.write(unit, "$ UNobstructed = from RSS of polynomials");
        ctx.io.write(unit, "$ Obstructed = from RMS on WFE mesh");
        ctx.io.write(unit, "('$    ',3(',     '),',UNobstd     ',',','UNobstd     ',',','Obstd       ',',','Obstd       ')",
                     std::span<const FArg>());
        ctx.io.write(unit, "('$ LOM',',','FLD# ',',','WVL# ',',','LID  ',',','RMSTot      ',',','RMS-Pow     ',',',"
                           "'RMSTot      ',',','RMS-Pow     ')",
                     std::span<const FArg>());
    } else if (l == 1 && kind == WfeStage::Corrected) {
        ctx.io.write(unit, "$ Individual LOM WFE - corrected");
    } else if (l == 0 && kind == WfeStage::Combined) {
        ctx.io.write(unit, "$ Combined weighted LOM WFE - input");
    } else if (l == 0 && kind == WfeStage::CombinedCorr) {
        ctx.io.write(unit, "$ Combined weighted LOM WFE - corrected");
    }
    const std::size_t ncols = rmsu.size();
    for (std::size_t i = 0; i < ncols; ++i) {
        const double o1 = i < rmso.size() ? rmso[i] : 0.0;
        // The mesh values come as two blocks, in the layout wfemesh fills: with three cases, case
        // 2 reads entries 1 and 4. Lists that are too short give 0 in the row.
        const double o2 = ncols + i < rmso.size() ? rmso[ncols + i] : 0.0;
        const double p = i < rmspow.size() ? rmspow[i] : 0.0;
        // The combination belongs to no single field or wavelength, so its rows carry 0 in all
        // three model columns.
        std::string line = fmt("(4(I5,','))", {l == 0 ? 0 : l, l == 0 ? 0 : fld, l == 0 ? 0 : wvl, static_cast<long long>(i + 1)});
        // The comma follows each value here, so a row ends with a comma, unlike the rows of
        // wfepolytab.
        for (double v : {rmsu[i], p, o1, o2}) line += cofreal(v, 12, 5) + ',';
        ctx.io.write(unit, line);
    }
}

}  // namespace marvex
