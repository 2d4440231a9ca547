// The system analysis of one stage in memory, with the models from a stand-in for the
// optics program: the coefficients of every model are the product of its sensitivities
// and the surface results, the model's rigid-body planes keep the power column, and the
// tables: `<job>_cof_wfe.csv` with its header once and the rows of two models,
// `<job>_sum_wfe.csv` with rows that end in a comma, the TABLE-SYSTEM-F block of the
// report with the bias and tilt notes, the LOM scratch records, and the warning for the
// rigid-body sensitivities a SUBT NONE surface cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "common/fortran_format.hpp"
#include "platform/opticalinterface.hpp"
#include "run/runbanner.hpp"
#include "syswfe/lomio.hpp"
#include "syswfe/sysanal.hpp"
#include "syswfe/wfetables.hpp"
#include "syswfefixture.hpp"

namespace marvex::testing {
namespace {

// Per model l, slot s, column c, row j: (l + s + c) / (j + 1) for the rigid body, the
// negative over (j + 2) for the polynomials.
int sysanaltest_library(OptLib&, GetLomArgs& a)
{
    const int nlom = static_cast<int>(a.fields.size() * a.wavelengths.size());
    a.nsyslom = nlom;
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= a.nsurfp; ++s) {
            const auto i = static_cast<std::size_t>(s - 1);
            const int ncols = (a.subtrb[i] == 0 ? 2 : a.subtrb[i] == 1 ? 6 : 0) + (a.subtpow[i] > 0 ? 1 : 0);
            for (int c = 1; c <= ncols; ++c)
                for (int j = 1; j <= 8; ++j) a.rblom.push_back((l + s + c) / (j + 1.0));
        }
    for (int l = 1; l <= nlom; ++l)
        for (int s = 1; s <= a.nsurfp; ++s)
            for (int c = 1; c <= 2; ++c)
                for (int j = 1; j <= 8; ++j) a.polylom.push_back(-(l + s + c) / (j + 2.0));
    a.nrblom = static_cast<int>(a.rblom.size());
    a.npolylom = static_cast<int>(a.polylom.size());
    return kIfaceNothing;
}

// Two slots (slot 1 DEC with ROC1D, slot 2 ALL), one tilt term each fitted (2 coefficient
// columns), two cases, two models, SOL FIT with OUTSYS, OUTSUM1, OUTSENS and DIAGPRT 1.
struct SysAnalRun : SysWfeRun {
    RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", "17-Dec-2026", "10:11:12"};
    SysStageData data;
    std::vector<FitCaseInfo> cases;

    SysAnalRun() : SysWfeRun(2)
    {
        ctx.fitopts.rbsub[1] = 0;
        ctx.fitopts.powsub[1] = 3;
        ctx.runcontrol.optprog = OptProg::Zemax;
        ctx.sysopt.lomsrc = LomSource::Optmod;
        ctx.sysopt.nfld = 2;
        ctx.sysopt.fld[1] = 1;
        ctx.sysopt.fld[2] = 2;
        ctx.sysopt.nwvl = 1;
        ctx.sysopt.wvl[1] = 1;
        ctx.syspairs = {{1, 1}, {2, 1}};
        ctx.outopts.diagprt = 1;
        ctx.outopts.sys = 1;
        ctx.outopts.sum1 = 1;
        ctx.outopts.sens = 1;
        ctx.paramcopy.syswfe = 1;
        ctx.io.open(ctx.units.cofwfe, dir.file("j_cof_wfe.csv"), FileStatus::Unknown);
        ctx.io.open(ctx.units.sumwfe, dir.file("j_sum_wfe.csv"), FileStatus::Unknown);
        ctx.io.open(ctx.units.wfelom, dir.file("j_wfe_lom.csv"), FileStatus::Unknown);
        ctx.io.open(ctx.units.dynscr1, "", FileStatus::Scratch, FileForm::Unformatted);
        ctx.io.setrecordmarker(ctx.units.dynscr1, 4);
        data.create(2, 2, 4);
        for (int s = 1; s <= 2; ++s) {
            data.rbsub[static_cast<std::size_t>(s)] = ctx.fitopts.rbsub[static_cast<std::size_t>(s)];
            data.powsub[static_cast<std::size_t>(s)] = ctx.fitopts.powsub[static_cast<std::size_t>(s)];
            data.npolycols[static_cast<std::size_t>(s)] = 2;
            for (int c = 1; c <= 2; ++c) {
                data.rb[data.sc(s, c)] = {0.01 * s, -0.02 * c, 0.003, 1e-4 * s, 2e-4, -3e-4 * c};
                data.droc1[data.sc(s, c)] = 0.05 * c;
                data.coefat(s, 1, c) = 0.1 * s + c;
                data.coefat(s, 2, c) = -0.2 * c;
            }
        }
        for (int c = 1; c <= 2; ++c) {
            FitCaseInfo ci;
            ci.id = 100 + c;
            ci.titles = {padto("Title", 60), padto("Subtitle", 60), padto("Label", 60)};
            cases.push_back(ci);
        }
    }
    int run()
    {
        SysAnalInput in;
        in.mxz = 4;
        in.data = &data;
        in.cases = cases;
        in.banner = &banner;
        in.getlom = sysanaltest_library;
        return sysanal(ctx, in);
    }
    std::string file(const char* name)
    {
        for (int u : {ctx.units.cofwfe, ctx.units.sumwfe, ctx.units.wfelom}) ctx.io.flush(u);
        return slurp(dir.file(name));
    }
};

// Whether row j of the ZRN 2 2 system polynomial is cleared: row 1 the bias, rows 3 and 4
// both parts of the tilt term (N 1, M 1) unless WFETILT keeps them.
bool sysanaltest_cleared(int j, bool keeptilt) { return j == 1 || (!keeptilt && (j == 3 || j == 4)); }

// The model's sensitivity as the stand-in gives it, with the bias and tilt rows cleared.
double sysanaltest_rb(int l, int s, int plane, int j, bool keeptilt = false)
{
    if (sysanaltest_cleared(j, keeptilt)) return 0.0;
    if (s == 1) {
        const int c = plane == 7 ? 3 : plane;
        return plane <= 2 || plane == 7 ? (l + s + c) / (j + 1.0) : 0.0;
    }
    return plane <= 6 ? (l + s + plane) / (j + 1.0) : 0.0;
}

TEST(SystemAnalysis, CoefficientsOfEveryModelAreTheProductOfItsModelAndTheResults)
{
    for (int keeptilt : {0, 1}) {
        SCOPED_TRACE(keeptilt);
        SysAnalRun run;
        run.ctx.paramcopy.wfetilt = keeptilt;
        EXPECT_EQ(run.run(), 8);
        EXPECT_EQ(run.ctx.sysopt.lomsrc, LomSource::Fetched);  // fetched: later calls reuse the models
        EXPECT_EQ(run.ctx.syswfe.nzpsys, 4);
        const std::string cof = run.file("j_cof_wfe.csv");
        // Read back the coefficient rows: LOM, LID, subcase, N, M, Mag, Phi, Anm, Bnm, RMS.
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : splitlines(cof)) {
            if (line.empty() || line[0] == '$') continue;
            rows.push_back({});
            std::string f;
            for (char ch : line + ",") {
                if (ch == ',') {
                    rows.back().push_back(f);
                    f.clear();
                } else if (ch != ' ') {
                    f += ch;
                }
            }
        }
        ASSERT_EQ(rows.size(), 2u * 2u * 4u);
        const int term_n[4] = {0, 1, 2, 2}, term_m[4] = {0, 1, 0, 2};
        std::size_t r = 0;
        for (int l = 1; l <= 2; ++l)
            for (int c = 1; c <= 2; ++c)
                for (int k = 1; k <= 4; ++k, ++r) {
                    EXPECT_EQ(std::stoi(rows[r][0]), l);
                    EXPECT_EQ(std::stoi(rows[r][1]), c);
                    EXPECT_EQ(std::stoi(rows[r][2]), 100 + c);
                    EXPECT_EQ(std::stoi(rows[r][3]), term_n[k - 1]);
                    EXPECT_EQ(std::stoi(rows[r][4]), term_m[k - 1]);
                    for (int part = 0; part < 2; ++part) {
                        const int j = 2 * k - 1 + part;
                        double want = 0.0;
                        for (int s = 1; s <= 2; ++s) {
                            const auto& rb = run.data.rb[run.data.sc(s, c)];
                            const int nq = s == 1 ? 2 : 6;
                            for (int q = 1; q <= nq; ++q)
                                want += sysanaltest_rb(l, s, q, j, keeptilt == 1) * rb[static_cast<std::size_t>(q - 1)];
                            if (s == 1) want += sysanaltest_rb(l, s, 7, j, keeptilt == 1) * run.data.droc1[run.data.sc(s, c)];
                            if (!sysanaltest_cleared(j, keeptilt == 1))
                                for (int t = 1; t <= 2; ++t) want += -(l + s + t) / (j + 2.0) * run.data.coefat(s, t, c);
                        }
                        const double got = std::stod(rows[r][7 + static_cast<std::size_t>(part)]);
                        EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << l << " " << c << " " << j;
                        // Both coefficients of the tilt term: 0 under NO, as computed under YES.
                        if (k == 2) {
                            if (keeptilt == 1)
                                EXPECT_GT(std::fabs(got), 1e-3) << l << " " << c << " " << j;
                            else
                                EXPECT_EQ(got, 0.0) << l << " " << c << " " << j;
                        }
                    }
                }
        // Header once, before model 1's rows.
        EXPECT_EQ(cof.find("$ System WFE for each LOM - Input\n$ LOM,  LID, Subcase,  N,  M,       Mag"), 0u) << cof;
        EXPECT_EQ(cof.find("$ System WFE", 5), std::string::npos);
    }
}

TEST(SystemAnalysis, TablesAndScratchRecords)
{
    SysAnalRun run;
    run.run();
    const std::vector<std::string> sum = splitlines(run.file("j_sum_wfe.csv"));
    ASSERT_EQ(sum.size(), 1u + 5u + 4u);
    EXPECT_EQ(sum[0].substr(0, 2), "$ ");
    EXPECT_EQ(sum[1], "$ System Level WFE RMS in waves - input");
    for (std::size_t i = 6; i < sum.size(); ++i) {
        EXPECT_EQ(sum[i].back(), ',') << sum[i];
        EXPECT_EQ(std::count(sum[i].begin(), sum[i].end(), ','), 8);
    }
    EXPECT_EQ(sum[8].substr(0, 24), "    2,    2,    1,    1,");

    const std::string rep = run.report();
    EXPECT_NE(rep.find("**Begin SYSTEM WFE analysis using Linear Optics Model"), std::string::npos);
    EXPECT_NE(rep.find("\n**TABLE-SYSTEM-F "), std::string::npos) << rep;
    EXPECT_NE(rep.find("  SYSTEM WFE RESPONSE: Best-Fit ZRN     Polynomial Coefficients"), std::string::npos);
    EXPECT_NE(rep.find("WFE due to Bias poly was ignored.To add use PARAM,WFEBIAS,YES"), std::string::npos);
    EXPECT_NE(rep.find("WFE due to Tilt poly was ignored.To add use PARAM,WFETILT,YES"), std::string::npos);
    EXPECT_NE(rep.find("     ****  Nominal unperturbed WFE is NOT included"), std::string::npos);
    EXPECT_NE(rep.find("LOM#     =        2"), std::string::npos);
    EXPECT_EQ(rep.find("**TABLE-SYSTEM-F"), rep.rfind("**TABLE-SYSTEM-F"));  // the tag before model 1 only

    // The LOM matrix file holds both models and its header once.
    const std::string lomfile = run.file("j_wfe_lom.csv");
    EXPECT_EQ(lomfile.find("$MARVEX="), 0u);
    EXPECT_NE(lomfile.find("$LOMNUM=       2       2       1"), std::string::npos);

    // The scratch records: model 1 then model 2, the DEC slot's power sensitivity in plane 7.
    const int u = run.ctx.units.dynscr1;
    run.ctx.io.rewind(u);
    for (int l = 1; l <= 2; ++l) {
        LomRecord r;
        r.nsurf = 2;
        r.s = 8;
        r.ncols = 2;
        r.mxz = 4;
        r.create();
        lomio(run.ctx, LomDir::Read, r, u);
        EXPECT_EQ(r.l, l);
        EXPECT_EQ(r.nzpsys, 4);
        for (int j = 1; j <= 8; ++j)
            for (int p = 1; p <= 7; ++p)
                EXPECT_NEAR(r.sensrb[static_cast<std::size_t>(0 + 2 * (j - 1 + 8 * (p - 1)))], sysanaltest_rb(l, 1, p, j), 1e-15)
                    << l << " " << j << " " << p;
    }
}

TEST(SystemAnalysis, TermsWithoutPrintFlagHaveNoRow)
{
    SysWfeRun run(1);
    SysColumns cols = run.columns();
    cols.terms.rows[1].sym = 0;
    SysResults res;
    res.create(cols.ncol, 1, 1);
    run.ctx.io.open(run.ctx.units.cofwfe, run.dir.file("c.csv"), FileStatus::Unknown);
    const int sub[1] = {7};
    wfepolytab(run.ctx, WfeStage::Input, cols, res, sub, 1, run.ctx.units.cofwfe);
    wfepolytab(run.ctx, WfeStage::Input, cols, res, sub, 2, run.ctx.units.cofwfe);
    run.ctx.io.close(run.ctx.units.cofwfe);
    const std::vector<std::string> l = splitlines(SysWfeRun::slurp(run.dir.file("c.csv")));
    ASSERT_EQ(l.size(), 2u + 3u + 3u);
    for (std::size_t i = 2; i < l.size(); ++i) EXPECT_EQ(l[i].find("    7,  1,  1"), std::string::npos) << l[i];
}

TEST(SystemAnalysis, KeptBiasAndTiltDropTheNotes)
{
    SysAnalRun run;
    run.ctx.paramcopy.wfebias = run.ctx.paramcopy.wfetilt = 1;
    run.run();
    const std::string rep = run.report();
    EXPECT_EQ(rep.find("was ignored"), std::string::npos);
    EXPECT_NE(rep.find("     NOTE: This table is WFE due to disturbance only"), std::string::npos);
}

TEST(SystemAnalysis, SourceNoneGivesZeroCoefficientsAndStillTheTables)
{
    SysAnalRun run;
    run.ctx.sysopt.lomsrc = LomSource::None;
    run.run();
    const std::string cof = run.file("j_cof_wfe.csv");
    int rows = 0;
    for (const std::string& line : splitlines(cof)) {
        if (line.empty() || line[0] == '$') continue;
        ++rows;
        EXPECT_NE(line.find(", 0.000000000E+00, 0.000000000E+00, 0.000000000E+00, 0.000000000E+00, 0.000000000E+00"),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(rows, 16);
}

// The coefficient rows of the coefficient file: (LOM, LID, N, M) -> (Anm, Bnm).
std::map<std::vector<int>, std::pair<double, double>> sysanaltest_cofrows(const std::string& cof)
{
    std::map<std::vector<int>, std::pair<double, double>> out;
    for (const std::string& line : splitlines(cof)) {
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> f;
        std::stringstream ls(line);
        for (std::string v; std::getline(ls, v, ',');) f.push_back(v);
        out[{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[3]), std::stoi(f[4])}] = {std::stod(f[7]), std::stod(f[8])};
    }
    return out;
}

// A LOM file of two models (field points 1 and 2) that gives slot `slot` (optic id 100 +
// slot) rigid-body sensitivities alone.
std::string sysanaltest_rbonlylom(int slot)
{
    std::string t;
    for (int f = 1; f <= 2; ++f) {
        t += fmt("('$LOMNUM=',3I8)", {f, f, 1}) + "\n" + fmt("('$LOMDAT=',5(1P,E14.6))", {0.0, 0.1, 1.0, 632.8, 1.0}) + "\n";
        t += fmt("('$WFDATA=',3I8,1P,E14.6)", {10, 2, 2, 1.0}) + "\n" + fmt("('$RBHEAD=',3I8)", {100 + slot, 8, 7}) + "\n";
        for (int j = 1; j <= 8; ++j) {
            std::string row = fmt_i(j, 5);
            for (int p = 1; p <= 7; ++p) row += fmt("(',',1P,E17.9)", {0.1 * j + 0.01 * p});
            t += row + "\n";
        }
    }
    return t;
}

// A surface with SUBT NONE takes only its polynomial terms: a model of its rigid-body
// sensitivities alone gives zeros, and the warnings say so once, naming the surface, for
// the two models; a surface whose motion is used gets no such line.
TEST(SystemAnalysis, RigidBodySensitivitiesASubtNoneSurfaceCannotUseAreSaidOnce)
{
    for (int subt : {-1, 1}) {
        SCOPED_TRACE(subt);
        SysAnalRun run;
        run.ctx.sysopt.lomsrc = LomSource::File;
        run.ctx.fitopts.rbsub[2] = run.data.rbsub[2] = subt;
        run.writefile("lom.csv", sysanaltest_rbonlylom(2));
        ASSERT_TRUE(run.ctx.io.open(run.ctx.units.lom, run.dir.file("lom.csv"), FileStatus::Old));
        run.run();
        const std::string warn = run.warnings();
        std::size_t said = 0;
        for (std::size_t p = warn.find("SUBT NONE"); p != std::string::npos; p = warn.find("SUBT NONE", p + 1)) ++said;
        EXPECT_EQ(said, subt == -1 ? 1u : 0u) << warn;
        if (subt == -1) {
            EXPECT_NE(warn.find(" **Warning: SUBT NONE on surface SID=      20"), std::string::npos) << warn;
            // Nothing else reaches the system polynomial: every coefficient is zero.
            for (const auto& [key, v] : sysanaltest_cofrows(run.file("j_cof_wfe.csv"))) {
                EXPECT_EQ(v.first, 0.0);
                EXPECT_EQ(v.second, 0.0);
            }
        }
    }
}

// SOL ACT with two models: the weighted combination after the models, with the combined
// coefficients and the RMS of the combined coefficients; SOL FIT does not combine.
TEST(SystemAnalysis, ActRunCombinesTheModels)
{
    SysAnalRun run;
    run.ctx.runcontrol.soltype = SolType::Act;
    run.run();
    const std::vector<double>& w = run.ctx.syswfe.lomweight;
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0] + w[1], 1.0, 1e-12);
    const auto rows = sysanaltest_cofrows(run.file("j_cof_wfe.csv"));
    ASSERT_EQ(rows.size(), 3u * 2u * 4u);
    const std::string sum = run.file("j_sum_wfe.csv");
    const std::size_t at = sum.find("$ Combined weighted LOM WFE - input\n");
    ASSERT_NE(at, std::string::npos) << sum;
    const std::vector<std::string> combrows = splitlines(sum.substr(at));
    for (int c = 1; c <= 2; ++c) {
        double rms2 = 0.0;
        for (const auto& [key, v] : rows) {
            if (key[0] != 0 || key[1] != c) continue;
            const auto& m1 = rows.at({1, c, key[2], key[3]});
            const auto& m2 = rows.at({2, c, key[2], key[3]});
            EXPECT_NEAR(v.first, w[0] * m1.first + w[1] * m2.first, 1e-6 * std::max(1.0, std::fabs(v.first)));
            EXPECT_NEAR(v.second, w[0] * m1.second + w[1] * m2.second, 1e-6 * std::max(1.0, std::fabs(v.second)));
            const double zwt = key[3] == 0 ? 1.0 / std::sqrt(key[2] + 1.0) : 1.0 / std::sqrt(2.0 * (key[2] + 1.0));
            // The sine part of an m = 0 term is no column of the polynomial.
            rms2 += zwt * zwt * (v.first * v.first + (key[3] == 0 ? 0.0 : v.second * v.second));
        }
        std::vector<std::string> f;
        std::stringstream ls(combrows[static_cast<std::size_t>(c)]);
        for (std::string v; std::getline(ls, v, ',');) f.push_back(v);
        ASSERT_GE(f.size(), 5u);
        EXPECT_EQ(std::stoi(f[0]), 0);
        EXPECT_NEAR(std::stod(f[4]), std::sqrt(rms2), 2e-5 * std::max(1.0, std::sqrt(rms2)));
    }
    const std::string rep = run.report();
    EXPECT_NE(rep.find("  Combining multiple LOMs for Weighted response"), std::string::npos);
    EXPECT_NE(rep.find("  Field point weight"), std::string::npos);

    SysAnalRun fit;
    fit.run();
    EXPECT_EQ(fit.report().find("Combining multiple LOMs"), std::string::npos);
    EXPECT_EQ(sysanaltest_cofrows(fit.file("j_cof_wfe.csv")).size(), 2u * 2u * 4u);
}

}  // namespace
}  // namespace marvex::testing
