// The modal damping phase (see modaldamping.hpp).
#include "modal/modaldamping.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "modal/readdamppch.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "solids/tables.hpp"

namespace marvex {

namespace {

// Works out the damping of each mode from the user's cards and the punch file, and reduces it to
// one equivalent fraction of critical damping. All results gather in one ModalDamping record:
// couplingswitch gives its coupling choice first, then modaldamping fills the user terms from the
// damping table, lets damp_punch read the matrices and settle an automatic choice, and finally
// adds up the total. Matrices are column-major, and a column count of 1 means that only the
// diagonal is stored. The totals therefore have to come after the punch file has been read.
constexpr double kDampTwoPi = 6.283185307179586;
constexpr double kDampFourPi = 12.566370614359172;

// Writes nothing when the report is closed, so callers need not test for it.
void damp_report(RunContext& ctx, std::string_view format, std::initializer_list<FArg> args)
{
    if (ctx.reportopen()) ctx.io.write(ctx.units.report, format, args);
}

// A negative reference frequency means nothing: it is taken as 0 (no conversion).
double damp_reffreq(RunContext& ctx, double w, const char* what)
{
    // In a transient run a reference frequency of 0 makes modaldamping leave the matching
    // structural term out of the total.
    if (w >= 0.0) return w;
    writewarn(ctx, "");
    writewarn(ctx, std::string("  **Warning: DMPTYP1 ") + what + " is negative; taken as 0");
    return 0.0;
}

// Each row starts with its first column on the titled line and goes on with four values a line.
// With ncol = 1 the values are the diagonal, one for each row.
void damp_listmatrix(RunContext& ctx, const char* title, const char* name, std::span<const double> a, int nrow, int ncol)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.writelist(rep, {});
    ctx.io.writelist(rep, {title});
    const auto un = static_cast<std::size_t>(nrow);
    for (int m = 0; m < nrow; ++m) {
        const auto um = static_cast<std::size_t>(m);
        ctx.io.write(rep, "(2X,A6,10X,'row = ',16X,I8,1P,E16.8)", {name, m + 1, a[um]});
        if (ncol < 2) continue;
        std::vector<FArg> rest;
        for (int c = 1; c < ncol; ++c) rest.emplace_back(a[um + static_cast<std::size_t>(c) * un]);
        ctx.io.write(rep, "(4(1P,E16.8))", rest);
    }
}

// Called before and after the column counts are settled; `first` tells the two apart and chooses
// the labels.
void damp_passvalues(RunContext& ctx, const DampPunch& p, int kpass, bool first)
{
    if (ctx.outopts.diagprt <= kDiagHigh || !ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.writelist(rep, {});
    ctx.io.writelist(rep, {"kpass =", kpass});
    if (first) {
        ctx.io.writelist(rep, {"ibhh  =", codeof(p.ibhh)});
        ctx.io.writelist(rep, {"ik4hh =", codeof(p.ik4hh)});
        ctx.io.writelist(rep, {"nbi   =", p.nbi});
        ctx.io.writelist(rep, {"nk4i  =", p.nk4i});
        ctx.io.writelist(rep, {"nrow  =", p.nrow});
    } else {
        ctx.io.writelist(rep, {"nbhh  =", codeof(p.ibhh)});
        ctx.io.writelist(rep, {"nk4hh =", codeof(p.ik4hh)});
    }
    ctx.io.writelist(rep, {"couple=", codeof(p.couple)});
}

// The damping matrices of the punch file, in the caller's storage.
void damp_punch(RunContext& ctx, std::span<const double> modefreq, ModalDamping& d)
{
    const int dmpold = ctx.iparam[kParamDmpold];
    // Any other setting leaves d as modaldamping prepared it: zero diagonals, and forms as the
    // caller set them.
    if (dmpold != 0 && dmpold != 1) return;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(ctx.units.screen, {"  Begin read of Modal Damping Punch file"});
    DampPunch p;
    p.couple = d.couple;
    // Pass 1 runs with one-entry storage and unit sizes, because the forms that decide the column
    // counts are read from p only after it.
    p.nrow = p.ncolb = p.ncolk = 1;
    p.bhh.assign(1, 0.0);
    p.k4hh.assign(1, 0.0);
    auto run = [&](int kpass) {
        if (dmpold == 0) readdamppch(ctx, kpass, p, modefreq);
        else readdamppch2(ctx, kpass, p);
    };
    run(1);
    // The mode count replaces whatever row count pass 1 left, and pass 2 works with it.
    p.nrow = static_cast<int>(modefreq.size());
    damp_passvalues(ctx, p, 1, true);
    // An uncoupled run keeps just the diagonal, even of a square matrix. With 5 modes, a square
    // BHH gets 5 columns in a coupled or automatic run and 1 column otherwise.
    const bool keep = p.couple == Coupling::Auto || p.couple == Coupling::Coupled;
    p.ncolb = keep && p.ibhh == DampForm::Square ? p.nrow : 1;
    p.ncolk = keep && p.ik4hh == DampForm::Square ? p.nrow : 1;
    // Must follow the column counts, which still depend on the automatic setting. One full matrix
    // is enough to couple the run, while an explicit request for coupling stands even when both
    // matrices are diagonal.
    if (p.couple == Coupling::Auto) p.couple = p.ncolb < 2 && p.ncolk < 2 ? Coupling::Uncoupled : Coupling::Coupled;
    damp_passvalues(ctx, p, 1, false);
    run(2);
    d.couple = p.couple;
    d.ibhh = p.ibhh;
    d.ik4hh = p.ik4hh;
    d.ncolb = p.ncolb;
    d.ncolk = p.ncolk;
    // The vectors are moved out of p, so the listing below has to read them from d.
    d.bhh = std::move(p.bhh);
    d.k4hh = std::move(p.k4hh);
    if (ctx.outopts.diagprt > kDiagStd) {
        if (d.ibhh != DampForm::Absent) damp_listmatrix(ctx, "   BHH ", "BHH ", d.bhh, p.nrow, d.ncolb);
        if (d.ik4hh != DampForm::Absent) damp_listmatrix(ctx, "   K4HH ", "K4HH", d.k4hh, p.nrow, d.ncolk);
    }
}

}  // namespace

Coupling couplingswitch(RunContext& ctx)
{
    const auto coupdmp = static_cast<Coupling>(ctx.iparam[kParamCoupdmp]);
    Coupling couple = coupdmp;
    // Without punch matrices nothing can couple the modes. The note appears only when coupling was
    // asked for outright, not for the automatic setting.
    if (ctx.dyninp.feadamp != 1) {
        couple = Coupling::Uncoupled;
        if (coupdmp == Coupling::Coupled) writewarn(ctx, {"", "  **Info: uncoupled solution used since damping is diagonal"});
    }
    // Comes last so that it overrides the choice above. It tests the requested value, not the
    // current one, so a transient run without punch matrices can write both notes.
    if (ctx.runcontrol.soltype == SolType::Tran) {
        couple = Coupling::Uncoupled;
        if (coupdmp == Coupling::Coupled) writewarn(ctx, {"", "  **Info: uncoupled solution used since transient only supports uncoupled"});
    }
    return couple;
}

DampTable dampingtable(RunContext& ctx)
{
    const DynInp& dy = ctx.dyninp;
    DampTable t;
    if (dy.dmpform == TableForm::Const) {
        // Two equal rows over a very wide range let dampinterp treat a constant like any table and
        // return viscdamp for every frequency from 0 to 1.0e20.
        t.x = {0.0, 1.0e20};
        t.y = {dy.viscdamp, dy.viscdamp};
        return t;
    }
    // dampinterp has a single, linear rule, whatever form the card names.
    if (dy.dmpform == TableForm::Loglog && fromtable(dy.dmpsrc))
        writewarn(ctx, " **Warning: LOGLOG damping table is interpolated linearly in frequency");
    const int n = gathertable(ctx, codeof(dy.dmpsrc), dy.dmptab, t.x, t.y);
    // No points are accepted when the source is not a table; the result is then empty and
    // dampinterp gives 0.
    if (n == 0 && fromtable(dy.dmpsrc)) {
        // No table would leave every mode undamped.
        const std::string id = fmt_i(dy.dmptab, 0);
        stoprun(ctx, {" **Error: DMPTYP field 4, columns 25-32: damping table " + id + " is not defined",
                      dy.dmpsrc == DampSource::Tabfile
                          ? "   the table file " + std::string(rtrim(ctx.filenames.tabfile)) + " holds no table " + id
                          : "   no TABLE card gives table " + id,
                      "   Run terminated"});
    }
    // Cut to the points found, since dampinterp takes the row count and the end values from the
    // vectors themselves.
    t.x.resize(static_cast<std::size_t>(n));
    t.y.resize(static_cast<std::size_t>(n));
    return t;
}

double dampinterp(RunContext& ctx, const DampTable& t, double f)
{
    const std::size_t rows = t.x.size();
    // A single point is not held as a constant: it gives 0, like an empty table.
    if (rows < 2) return 0.0;
    double zeta = 0.0;
    for (std::size_t m = 0; m + 1 < rows; ++m) {
        if (t.x[m] <= f && f <= t.x[m + 1]) {
            const double dx = t.x[m + 1] - t.x[m];
            // Reached with equal abscissae only when f lies exactly on them, so a repeated point
            // elsewhere in the table does not stop the run.
            if (dx <= 0.0) {
                const std::string lines[] = {listdirected({"**ERROR in damp table Xi+1 .LE. Xi"}),
                                             fmt("(A,I6,A,1P,E13.5)", {"   entry", static_cast<int>(m + 1), "  freq", t.x[m]})};
                stoprun(ctx, lines, ctx.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
            }
            // Rows (10, 0.02) and (20, 0.04) at 15 Hz give 0.03.
            zeta = t.y[m] + (t.y[m + 1] - t.y[m]) * (f - t.x[m]) / dx;
        }
    }
    // With the same rows, 5 Hz gives 0.02 and 30 Hz gives 0.04, so modes outside the table stay
    // damped.
    if (f < t.x.front()) zeta = t.y.front();
    if (f > t.x.back()) zeta = t.y.back();
    return zeta;
}

void modaldamping(RunContext& ctx, std::span<const std::array<int, 2>> casemode, std::span<const double> modefreq,
                  ModalDamping& d)
{
    const DynInp& dy = ctx.dyninp;
    const std::size_t n = modefreq.size();
    const int diag = ctx.outopts.diagprt;
    const double w3 = damp_reffreq(ctx, dy.usrstructfreq, "field 8 (W3)");
    const double w4 = damp_reffreq(ctx, dy.feastructfreq, "field 9 (W4)");
    const DampTable t = dampingtable(ctx);
    if (diag > kDiagNone) {
        damp_report(ctx, "(/,2X,'Usr Input Constant Viscous Damping=',1P,E12.4,/,2X,'Usr Input Structural Damping (g)  =',1P,E12.4)",
                    {dy.viscdamp, dy.structdamp});
        if (t.x.size() >= 2) {
            damp_report(ctx, "(/,2X,'Viscous Damping Input Table',/,5X,'Entry        Freq          Zeta')", {});
            for (std::size_t j = 0; j < t.x.size(); ++j)
                damp_report(ctx, "(2X,I8,5(1P,E13.4))", {static_cast<int>(j + 1), t.x[j], t.y[j]});
        }
    }
    d.dampratio.assign(n, 0.0);
    d.dampcoef.assign(n, 0.0);
    d.dampstruc.assign(n, 0.0);
    d.damptotal.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = modefreq[i], w = kDampTwoPi * f;
        // With the punch file as the source, the user's ratio and coefficient stay 0 and the
        // viscous part comes from BHH.
        if (dy.dmpsrc != DampSource::Dmpfile) {
            d.dampratio[i] = dampinterp(ctx, t, f);
            // This is 2 * zeta * w written with f: a ratio of 0.02 at 10 Hz gives about 2.513.
            d.dampcoef[i] = f * d.dampratio[i] * kDampFourPi;
        }
        d.dampstruc[i] = dy.structdamp * w * w;
    }
    // Zero diagonals stand in when no punch file is read, so the totals below can index them
    // safely in range; one entry is kept even without modes.
    d.bhh.assign(n > 0 ? n : 1, 0.0);
    d.k4hh.assign(n > 0 ? n : 1, 0.0);
    if (dy.feadamp == 1) damp_punch(ctx, modefreq, d);
    if (d.couple == Coupling::Auto) d.couple = Coupling::Uncoupled;  // no punch matrices were read: nothing couples the modes

    if (diag > kDiagNone) {
        ctx.io.writelist(ctx.units.screen, {"  Modal damping calc completed "});
        damp_report(ctx,
                    "(/,2X,'Damping used from all sources',/,4X,'Usr-Visc = viscous damping from user input',/,4X,"
                    "'Usr-Struc= structural damping from user input',/,4X,'FEA-Visc = viscous damping from FEA BHH',/,4X,"
                    "'FEA-Struc= structural damping from FEA K4HH',/,4X,'Terms converted to equivalent zeta=fraction crit')",
                    {});
        // Where the Total goes: the transient march and the state-space A take it as the
        // modes' damping; the harmonic and random responses take each term as it is and
        // use the Total for the FREQ4 bands (and the state-space A of SSGEN) only.
        if (ctx.runcontrol.soltype == SolType::Tran || ctx.runcontrol.soltype == SolType::State)
            damp_report(ctx, "(4X,'  Total = the zeta the solution uses')", {});
        else
            damp_report(ctx, "(4X,'  Total = the zeta of FREQ4 and state space;',/,4X,'  the response takes each term as it is')", {});
        damp_report(ctx, "(/,2X,'Mode  Nat-Freq  Usr-Visc Usr-Struc','  FEA-Visc FEA-Struc     Total')", {});
    }
    const bool tran = ctx.runcontrol.soltype == SolType::Tran;
    // Modes at or below this frequency get a total of 0, which also keeps f out of the divisors
    // below. The limit is the single-precision value widened to double, so it differs slightly
    // from 1.0e-4.
    const double rigid = static_cast<double>(1.0e-4f);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = modefreq[i], w = kDampTwoPi * f;
        double fvisc = 0.0, fstruc = 0.0, ustruc = 0.0;
        if (f > rigid) {
            // The diagonal sits at i in one-column storage and at i + i*n in the square matrix:
            // with 4 modes, mode index 2 is at 10.
            const double b = d.ncolb == 1 ? d.bhh[i] : d.bhh[i + i * n];
            const double k = d.ncolk == 1 ? d.k4hh[i] : d.k4hh[i + i * n];
            // Undoes b = 2 * zeta * w: an entry of 2.513 at 10 Hz gives back 0.02.
            if (d.ibhh != DampForm::Absent) fvisc = b / (kDampFourPi * f);
            if (!tran) {
                if (d.ik4hh != DampForm::Absent) fstruc = 0.5 * k / (w * w);
                // The frequency cancels here, so a structural g of 0.04 counts as a ratio of 0.02
                // for each mode above the limit.
                ustruc = 0.5 * d.dampstruc[i] / (w * w);
            } else {
                // A transient run turns structural damping into viscous damping at a reference
                // frequency in Hz, and without one the term is dropped. The result matches the
                // other branch when f equals the reference and grows with f: for the user term
                // below, g = 0.04 and W3 = 10 give 0.04 at 20 Hz.
                if (d.ik4hh != DampForm::Absent && w4 > 0.0) fstruc = 0.5 * k / (w * kDampTwoPi * w4);
                if (w3 > 0.0) ustruc = 0.5 * d.dampstruc[i] / (w * kDampTwoPi * w3);
            }
            d.damptotal[i] = fvisc + d.dampratio[i] + fstruc + ustruc;
        }
        // Rigid modes are listed too, with their user ratio shown although their total is 0.
        if (diag > kDiagNone)
            damp_report(ctx, "(2X,I4,1X,F9.2,6F10.5)",
                        {casemode[i][1], f, d.dampratio[i], ustruc, fvisc, fstruc, d.damptotal[i]});
    }
}

}  // namespace marvex
