// The design equations of the system wavefront, from a hand-made equation id scratch and
// one model of known sensitivities: the SPOINT range, the MPC* cards with their
// continuations, the DRESP1 labels and DRESP2 lists; the MPC evaluated with known
// rigid-body motions and polynomial coefficients gives zwt times the system coefficient;
// the id checks, the missing-id stop and the warning for other FE programs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "eqngen/eqncards.hpp"
#include "surface/gridarrays.hpp"
#include "run/runbanner.hpp"
#include "syswfefixture.hpp"
#include "syswfe/writewfeeqn.hpp"

namespace marvex::testing {
namespace {

// Two terms with a cosine and a sine column each make 4 columns per slot; column 2, the sine of
// (0,0), is never fitted.
constexpr int kWfeeqnTestMxz = 4;

// Two slots, each with terms (0,0) cosine and (1,1) cosine and sine fitted: columns 1, 3
// and 4, SPOINTs n = 1, 2, 3.
struct WfeEqnRun : SysWfeRun {
    RunBanner banner{"2020R1e", "MARVEX", "Marvex Optics", "Version = 2020R1e", "17-Dec-2026", "10:11:12"};
    SysColumns cols;
    LomModel lom;
    WfeEqnSetup setup;
    // Indexed by slot from 1. A count of 6 leaves out the radius column, so the nonzero rbat
    // values of q = 7 must not reach the cards.
    std::vector<int> lomnrb{0, 6, 6}, lomnpol{0, 4, 4};
    GridArrays grids;

    explicit WfeEqnRun(int fitn = 2, int fitm = 2, bool ids = true) : SysWfeRun(2)
    {
        ctx.jobname = dir.file("job");
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        ctx.sysopt.fitn = fitn;
        ctx.sysopt.fitm = fitm;
        ctx.solreals.wavelength = 6.328e-4;
        ctx.unitnames[0] = "mm";
        ctx.eqnopt = {};
        ctx.eqnopt.wfe = 1;
        // The set id of the MPC cards; wfeeqn_mpcs checks it on each card it reads.
        ctx.eqnopt.wfempc = 7;
        // With these digits model 1 gets the ids 9901001, 9901002 and so on, and model 2 starts at
        // 9902001. The last three digits count the kept columns.
        ctx.eqnopt.wfestart = 9;
        ctx.eqnopt.wfesdig = 3;
        ctx.eqnopt.wfendig = 3;
        cols = columns();
        ctx.io.open(ctx.units.eqnbdf, dir.file("job_mpc.bdf"), FileStatus::Unknown);
        ctx.io.open(ctx.units.scr6, "", FileStatus::Scratch);
        if (ids) {
            // Stands in for the id records that the RBE3 step leaves behind. Slot 2, for example,
            // has the rigid-body point 9002000 and the SPOINTs 9102001 to 9102003. With ids =
            // false the scratch stays empty.
            for (int s = 1; s <= 2; ++s) {
                ctx.io.writelist(ctx.units.scr6, {codeof(EqnIdRecord::RbPoint), s, 9000000 + 1000 * s, 0});
                for (int n = 1; n <= 3; ++n) ctx.io.writelist(ctx.units.scr6, {codeof(EqnIdRecord::PolySpoint), s, n, 9100000 + 1000 * s + n});
            }
        }
        lom.create(2, cols.ncol, kWfeeqnTestMxz);
        for (int s = 1; s <= 2; ++s)
            for (int j = 1; j <= cols.ncol; ++j) {
                // Motion 2 has zero sensitivity, so its term must be left out of the cards: five
                // rigid-body terms per slot instead of six.
                for (int q = 1; q <= 7; ++q) lom.rbat(s, j, q) = (q == 2) ? 0.0 : 0.01 * (s + q) * j;
                // Column 2 has no SPOINT in the id scratch, so its sensitivity is 0. That leaves
                // three polynomial terms per slot.
                for (int t = 1; t <= kWfeeqnTestMxz; ++t) lom.znat(s, j, t) = t == 2 ? 0.0 : -0.1 * (s + t) / j;
            }
        // This list starts at 0 for slot 1, unlike the count lists above.
        setup.slotterms.resize(2);
        for (TermTab& t : setup.slotterms) {
            t.rows.assign(2, {});
            // The last two entries flag the cosine and the sine: (0,0) has a cosine alone, (1,1)
            // has both.
            t.rows[0] = {1, 0, 0, 1, 1, 0};
            t.rows[1] = {2, 1, 1, 1, 1, 1};
            t.nzc = 2;
        }
        creategridarrays(grids, 1, 1);
        // One model grid with id 77, clear of the generated ids; a clash test overwrites the id.
        grids.gridtab[0] = {1, 77, 0, 0, 0};
        grids.ngt = 1;
        // The setup points at a member of this object, so the object must outlive each write and
        // must not be copied.
        setup.grids = &grids;
    }
    // Appends the cards of one model to the equation file, so a test can call it once per model.
    // The field, wavelength and attribute values are the ones expected in the comment header.
    void write(int lomno = 1)
    {
        WfeEqnModel m;
        m.lomno = lomno;
        m.fld = 3;
        m.wvl = 2;
        m.attr = {0.5, -0.25, 1.0, 632.8, 1.0};
        m.lom = &lom;
        m.lomnrb = lomnrb;
        m.lomnpol = lomnpol;
        writewfeeqn(ctx, cols, m, setup, banner);
    }
    std::vector<std::string> lines()
    {
        // The flush has to come before reading, or cards still in the buffer would be missed.
        // Tests that slurp the file themselves call this first.
        ctx.io.flush(ctx.units.eqnbdf);
        return splitlines(slurp(dir.file("job_mpc.bdf")));
    }
};

// The MPCs of the file: SPOINT id -> (its coefficient, the terms (id, comp, coef)).
struct WfeeqnMpc {
    double spcoef = 0.0;
    std::vector<std::tuple<long long, int, double>> terms;
};
// Reads large-field cards back: an 8-character name, then four fields of 16. Terms for a SPOINT
// that appears on two cards would pile up in one entry, which the term counts then show.
std::map<long long, WfeeqnMpc> wfeeqn_mpcs(const std::vector<std::string>& lines)
{
    std::map<long long, WfeeqnMpc> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("MPC*", 0) != 0) continue;
        // A line too short to reach field k gives an empty string, so the bare * line adds no
        // values.
        auto field = [](const std::string& l, std::size_t k) { return l.size() > 8 + 16 * k ? l.substr(8 + 16 * k, 16) : std::string(); };
        const long long sp = std::stoll(field(lines[i], 1));
        WfeeqnMpc& m = out[sp];
        EXPECT_EQ(std::stoi(field(lines[i], 0)), 7);
        EXPECT_EQ(std::stoi(field(lines[i], 2)), 0);
        m.spcoef = std::stod(field(lines[i], 3));
        std::vector<std::string> f;
        // The continuations follow their card directly and begin with *, so the first other line
        // ends the card.
        for (std::size_t j = i + 1; j < lines.size() && lines[j][0] == '*'; ++j)
            for (std::size_t k = 0; k < 4; ++k)
                if (std::string v = field(lines[j], k); v.find_first_not_of(' ') != std::string::npos) f.push_back(v);
        // Blank padding fields were skipped above, so what remains must split into triples of id,
        // component and coefficient.
        EXPECT_EQ(f.size() % 3, 0u);
        for (std::size_t k = 0; k + 2 < f.size(); k += 3) m.terms.emplace_back(std::stoll(f[k]), std::stoi(f[k + 1]), std::stod(f[k + 2]));
    }
    return out;
}

TEST(WfeEquations, CardsOfOneModel)
{
    WfeEqnRun r;
    r.write();
    const std::vector<std::string> l = r.lines();
    const std::string all = SysWfeRun::slurp(r.dir.file("job_mpc.bdf"));
    // Six kept columns: (0,0), (1,1) cos and sin, (2,0), (2,2) cos and sin.
    EXPECT_NE(all.find("\nSPOINT   9901001 THRU    9901006\n"), std::string::npos) << all;
    EXPECT_NE(all.find("$ MPC units = wavelength = 6.3280E-04 mm"), std::string::npos) << all;
    EXPECT_NE(all.find("$ LOM#     =        1  Field #     =        3    WVL#       =        2"), std::string::npos) << all;
    EXPECT_NE(all.find("$ X val    =   0.5000  Y val       =  -0.2500    Wavelength = 6.3280E+02nm"), std::string::npos) << all;
    EXPECT_NE(all.find("$ Cos Coef=A  K=  2   N=  1   M=  1"), std::string::npos);
    EXPECT_NE(all.find("$ Sin Coef=B  K=  2   N=  1   M=  1"), std::string::npos);
    // Each MPC: 2 slots x (5 rigid-body + 3 polynomial) = 16 terms, an even count: the
    // last continuation pair ends with a line holding "*" alone.
    const auto mpcs = wfeeqn_mpcs(l);
    ASSERT_EQ(mpcs.size(), 6u);
    for (const auto& [sp, m] : mpcs) EXPECT_EQ(m.terms.size(), 16u) << sp;
    std::size_t first = 0;
    while (l[first].rfind("MPC*", 0) != 0) ++first;
    const std::string b7(7, ' '), b9(9, ' '), b15(15, ' ');
    // The SPOINT is the first, dependent term of its equation, with component 0.
    EXPECT_EQ(l[first], "MPC*    " + b15 + "7" + b9 + "9901001" + b15 + "0" + " -1.00000000E+00");
    // Motion 1 of slot 1 has sensitivity 0.01 * (1 + 1) * 1 = 0.02, and piston has weight 1.
    EXPECT_EQ(l[first + 1], "*       " + b9 + "9001000" + b15 + "1" + "  2.00000000E-02");
    // Motion 2 is skipped, so component 3 with 0.01 * (1 + 3) = 0.04 comes next. Every second
    // continuation line starts with a blank field, which shifts its term by 16 characters.
    EXPECT_EQ(l[first + 2], "*       " + std::string(16, ' ') + b9 + "9001000" + b15 + "3" + "  4.00000000E-02");
    EXPECT_EQ(l[first + 16].rfind("*       ", 0), 0u);
    // Each term takes one line, and term 16 opens a new pair of continuation lines, so this bare *
    // has to close it.
    EXPECT_EQ(l[first + 17], "*");
    EXPECT_EQ(l[first + 18], "$");
    // DRESP1 labels from the last two digits, and the DRESP2 list.
    EXPECT_NE(all.find("\nDRESP1   9901001 WFE_P01 DISP                          1         9901001\n"), std::string::npos) << all;
    // The DRESP2 id uses running number 000, which the responses counted from 1 do not take.
    EXPECT_NE(all.find("\nDRESP2   9901000 SYSWFE  RSS    \n        DRESP1   9901001 9901002 9901003 9901004 9901005 9901006\n"),
              std::string::npos)
        << all;
}

TEST(WfeEquations, OddTermCountAndColumnsWithoutSensitivity)
{
    WfeEqnRun r;
    // Slot 1: 5 rigid-body and 3 polynomial terms; slot 2: Tx alone: 9 terms, an odd count.
    r.lomnpol = {0, 4, 0};
    for (int j = 1; j <= r.cols.ncol; ++j)
        for (int q = 1; q <= 7; ++q) r.lom.rbat(2, j, q) = q == 1 ? 0.5 : 0.0;
    // Column 3 (sine of (1,1)) has no sensitivity at all.
    for (int s = 1; s <= 2; ++s) {
        // Column 4 is the third kept one, as column 2 does not exist; it would have been SPOINT
        // 9901003.
        for (int q = 1; q <= 7; ++q) r.lom.rbat(s, 4, q) = 0.0;
        for (int t = 1; t <= kWfeeqnTestMxz; ++t) r.lom.znat(s, 4, t) = 0.0;
    }
    r.write();
    const std::vector<std::string> l = r.lines();
    const auto mpcs = wfeeqn_mpcs(l);
    EXPECT_EQ(mpcs.size(), 5u);
    // The equation and the response of an empty column are dropped, but the other columns keep
    // their numbers: 9901003 stays a gap and the SPOINT range still covers six ids.
    EXPECT_EQ(mpcs.count(9901003), 0u);
    for (const auto& [sp, m] : mpcs) EXPECT_EQ(m.terms.size(), 9u) << sp;
    const std::string all = SysWfeRun::slurp(r.dir.file("job_mpc.bdf"));
    EXPECT_NE(all.find("SPOINT   9901001 THRU    9901006"), std::string::npos);
    EXPECT_EQ(all.find("DRESP1   9901003"), std::string::npos);
    EXPECT_NE(all.find("        DRESP1   9901001 9901002 9901004 9901005 9901006\n"), std::string::npos) << all;
    // An odd count: the last pair is complete and no "*" line follows it.
    std::size_t first = 0;
    while (l[first].rfind("MPC*", 0) != 0) ++first;
    EXPECT_EQ(l[first + 8].substr(0, 24), "*" + std::string(23, ' '));
    // With 9 terms the last one lies on the second line of its pair, shifted by the blank field,
    // so the card is already complete.
    EXPECT_EQ(l[first + 9].substr(0, 8), "*       ");
    EXPECT_NE(l[first + 9].substr(8, 16), std::string(16, ' '));
    EXPECT_EQ(l[first + 10], "$");
}

// SP = -sum(coef x value) / spcoef = zwt x the system coefficient of the same model and
// surface results.
TEST(WfeEquations, MpcGivesTheRmsContributionOfEachColumn)
{
    // The same sensitivities and surface values go two ways, through the written cards and through
    // syscoefs, and must meet in the same number.
    WfeEqnRun r;
    r.write();
    const auto mpcs = wfeeqn_mpcs(r.lines());
    SysStageData data;
    data.create(2, 1, kWfeeqnTestMxz);
    std::map<long long, double> value;
    for (int s = 1; s <= 2; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        // Code 1 is ALL: the cards carry terms for the motions without a SUBT choice, so syscoefs
        // must use all six too.
        data.rbsub[ss] = 1;
        data.npolycols[ss] = kWfeeqnTestMxz;
        data.rb[data.sc(s, 1)] = {0.1 * s, -0.2, 0.05, 1e-3 * s, -2e-3, 3e-3};
        // Maps the running number n of a fitted SPOINT to its polynomial column; column 2 is left
        // out.
        const int cols[3] = {1, 3, 4};
        for (int n = 1; n <= 3; ++n) {
            data.coefat(s, cols[n - 1], 1) = 0.3 * n - 0.1 * s;
            value[9100000 + 1000 * s + n] = data.coefat(s, cols[n - 1], 1);
        }
    }
    SysResults res;
    res.create(r.cols.ncol, 1, 2);
    syscoefs(r.lom, r.lomnrb, r.lomnpol, data, kWfeeqnTestMxz, res);
    int checked = 0;
    long long sp = 9901000;
    for (int d = 1; d <= r.cols.ncol; ++d) {
        // Columns 2k - 1 and 2k share row k - 1, so d = 3 and d = 4 both read row 1.
        const TermRow& t = r.cols.terms.rows[static_cast<std::size_t>((d + 1) / 2 - 1)];
        // The SPOINT number advances for kept columns alone. Column 5, for example, is the fourth
        // kept one and has id 9901004.
        if (!(d % 2 == 1 ? t.a > 0 : t.b > 0)) continue;
        const WfeeqnMpc& m = mpcs.at(++sp);
        double sum = 0.0;
        for (const auto& [id, comp, coef] : m.terms) {
            double x = 0.0;
            // Component 0 marks a polynomial SPOINT; any other component is a motion of a
            // rigid-body point, whose slot follows from its id: (9002000 - 9000000) / 1000 = 2.
            if (comp == 0) {
                x = value.at(id);
            } else {
                const int s = static_cast<int>((id - 9000000) / 1000);
                x = data.rb[data.sc(s, 1)][static_cast<std::size_t>(comp - 1)];
            }
            sum += coef * x;
        }
        const double want = r.cols.zwt[static_cast<std::size_t>(d - 1)] * res.coefat(d, 1);
        // The coefficients were printed with nine significant digits, so the sums cannot agree to
        // full double precision.
        EXPECT_NEAR(-sum / m.spcoef, want, 1e-7 * std::max(1.0, std::fabs(want))) << d;
        ++checked;
    }
    // Confirms that the loop really compared all six kept columns and did not skip any.
    EXPECT_EQ(checked, 6);
}

TEST(WfeEquations, LongDresp2ListHasNoEmptyLines)
{
    WfeEqnRun r(34, 34);
    // Only the first 610 kept columns have a sensitivity.
    int kept = 0;
    for (int d = 1; d <= r.cols.ncol; ++d) {
        const TermRow& t = r.cols.terms.rows[static_cast<std::size_t>((d + 1) / 2 - 1)];
        const bool k = d % 2 == 1 ? t.a > 0 : t.b > 0;
        if (k) ++kept;
        if (!k || kept > 610)
            for (int s = 1; s <= 2; ++s) {
                for (int q = 1; q <= 7; ++q) r.lom.rbat(s, d, q) = 0.0;
                for (int t2 = 1; t2 <= kWfeeqnTestMxz; ++t2) r.lom.znat(s, d, t2) = 0.0;
            }
    }
    // Without more than 610 kept columns nothing would have been cleared, and the test would not
    // show the list stopping at the last used one.
    ASSERT_GT(kept, 610);
    r.write();
    const std::vector<std::string> l = r.lines();
    std::size_t at = 0;
    while (l[at].rfind("DRESP2", 0) != 0) ++at;
    std::size_t ids = 0, rows = 0;
    // The list runs to the next comment line. Each row has a 16-character lead, with the DRESP1
    // keyword on the first row alone, and up to six ids of 8 characters.
    for (std::size_t i = at + 1; l[i].rfind("$", 0) != 0; ++i, ++rows) {
        ASSERT_FALSE(l[i].empty()) << i;
        const std::string_view lead = rows == 0 ? "        DRESP1  " : "                ";
        EXPECT_EQ(l[i].substr(0, 16), lead);
        const std::size_t n = (l[i].size() - 16) / 8;
        EXPECT_LE(n, 6u);
        EXPECT_EQ(l[i].size(), 16 + 8 * n);
        ids += n;
    }
    EXPECT_EQ(ids, 610u);
    // 610 ids fill 101 rows of six and leave four for one more row.
    EXPECT_EQ(rows, 102u);
}

TEST(WfeEquations, IdChecksStopTheRun)
{
    struct Stop {
        const char* name;
        int fitn, ndig, sdig;
        bool gridclash, ids;
        const char* before;  // cards already on the equation file
        const char* line;
    };
    // One running digit ends at 9, too few for the 15 kept columns. Five digits push the ids to
    // nine figures, past 99999999. The THRU card overlaps the new range from 9901001 on, so that
    // is the id reported.
    const Stop stops[] = {
        {"kept columns need more running digits", 4, 1, 3, false, true, "", "kept system columns =    15"},
        {"id above 99999999", 2, 5, 3, false, true, "", "are outside 1 to 99999999"},
        {"SPOINT id of a model grid", 2, 3, 3, true, true, "", "SPOINT id  9901001 repeats a grid id"},
        {"SPOINT id of a generated point", 2, 3, 3, false, true, "spoint   9900990 thru    9901003\n", "SPOINT id  9901001 repeats"},
        {"SPOINT id of a large-field grid", 2, 3, 3, false, true, "GRID*            9901004\n*\n", "SPOINT id  9901004 repeats"},
        {"DRESP1 id of another response", 2, 3, 3, false, true, "DRESP1   9901005  OTHER\n", "response id  9901005 repeats a DRESP id"},
        {"DRESP2 id of another response", 2, 3, 3, false, true, "dresp2,9901000,other\n", ""},
        {"RBE3 forms wrote no ids", 2, 3, 3, false, false, "", "no rigid-body point of surface slot    1"},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.name);
        WfeEqnRun r(s.fitn, s.fitn, s.ids);
        r.ctx.eqnopt.wfendig = s.ndig;
        r.ctx.eqnopt.wfesdig = s.sdig;
        if (s.gridclash) r.grids.gridtab[0][1] = 9901001;
        // The last newline is cut off because write() ends the line itself; the newline inside the
        // two-line GRID* card has to stay.
        if (*s.before) r.ctx.io.write(r.ctx.units.eqnbdf, std::string(s.before).substr(0, std::string(s.before).size() - 1));
        // An empty expected text marks the case that must pass without a stop.
        if (!*s.line) {
            // Free-field cards are not read for ids: this one does not stop the run.
            EXPECT_NO_THROW(r.write());
            continue;
        }
        const std::string screen = r.stopof([&] { r.write(); });
        EXPECT_NE(screen.find(s.line), std::string::npos) << screen;
        // The message also names the card to change: EQNWFE for an id conflict, EQNCORR when the
        // id scratch is empty.
        if (s.ids) EXPECT_NE(screen.find("EQNWFE"), std::string::npos) << screen;
        else EXPECT_NE(screen.find("EQNCORR 0 or above"), std::string::npos) << screen;
    }
}

TEST(WfeEquations, ModelsHaveTheirOwnIds)
{
    WfeEqnRun r;
    r.write(1);
    r.write(2);
    // Called for its flush alone; the text is read as a whole below.
    r.lines();
    const std::string all = SysWfeRun::slurp(r.dir.file("job_mpc.bdf"));
    EXPECT_NE(all.find("SPOINT   9901001 THRU    9901006"), std::string::npos);
    EXPECT_NE(all.find("SPOINT   9902001 THRU    9902006"), std::string::npos);
    EXPECT_NE(all.find("DRESP2   9902000 SYSWFE "), std::string::npos);
}

TEST(WfeEquations, OtherFeProgramsGetAWarning)
{
    WfeEqnRun r;
    r.ctx.runcontrol.feaprog = FeaProg::Ansys;
    r.write();
    // The equation file must stay empty, without even the comment header.
    EXPECT_TRUE(r.lines().empty());
    EXPECT_NE(r.warnings().find("written for NASTRAN only"), std::string::npos) << r.warnings();
}

}  // namespace
}  // namespace marvex::testing
