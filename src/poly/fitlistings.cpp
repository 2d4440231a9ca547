// Listings of the linear fit in the report.
#include "poly/fitlistings.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "casedata/casetab.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "fitviews/fittypes.hpp"

namespace marvex {

// Writes the report listings of a fitted slot through the channel table. The public listings test
// whether the unit is open before writing anything, so a caller can call them unconditionally.
// Slot and orthogonality headings come from shared writers that take part of their format from the
// caller, and both matrix dumps go through one row printer. The coefficient table takes its family
// line and note from a lookup on pass, stage and solution type, then writes a complete block per
// case. Nothing here changes the fit result, which is passed in as const throughout.
const std::string kFitDashRule = "  " + std::string(78, '-');
const std::string kFitEqualRule = "  " + std::string(78, '=');

namespace {

// Prints a column-major matrix by rows: entry (i, j) sits at i + rows * j, so with 3 rows, entry
// (1, 2) is a[7]. The format puts 6 values beside the row number and 6 on each continuation line,
// indented 8 to line up with the first; a row of 8 columns takes two lines.
void matrixrows(ChannelTable& io, int unit, const std::vector<double>& a, int rows, int cols)
{
    std::vector<FArg> args;
    for (int i = 0; i < rows; ++i) {
        args.clear();
        args.emplace_back(i + 1);
        for (int j = 0; j < cols; ++j) args.emplace_back(a[static_cast<std::size_t>(i + rows * j)]);
        io.write(unit, "(2X,I4,2X,6(1P,E12.4),20(/,8X,6(1P,E12.4)))", args);
    }
}

}  // namespace

// Pass 2 wins over stage and solution type. The note is cleared first, so a caller never reads a
// stale one, and it is set only together with a non-empty text. Both results point to string
// literals, so nobody has to free them.
const char* familytext(int pass, int stage, SolType soltype, const char** note)
{
    *note = "";
    if (pass == 2) return "Diffractive surface DOPD: Best-Fit ";
    if (stage == kFitStageInput) {
        switch (soltype) {
        case SolType::Fit: case SolType::Act: return "INPUT SURFACE: Best-Fit ";
        case SolType::Dndt: return "dn/dT OPD: Best-Fit ";
        case SolType::Dnds: return "dn/ds OPD: Best-Fit ";
        case SolType::Bire: *note = "BIR units are waves/thickness in FE units"; return "BIR Birefringence: Best-Fit ";
        case SolType::Dnde: return "dn/de OPD: Best-Fit ";
        case SolType::Aero: return "dn/dD OPD: Best-Fit ";
        default: return "";
        }
    }
    if (stage == kFitStageCorrected) {
        if (soltype == SolType::Fit || soltype == SolType::Act) return "ACTUATOR CORRECTED SURFACE: Best-Fit ";
        if (soltype == SolType::Bire) {
            *note = "CAO units are degrees, NOT waves";
            return "CAO Crystal Axis Orientation: Best-Fit ";
        }
    }
    return "";
}

// The title is itself a format and must accept two integers, slot then SID, in that order.
void listslotbanner(ChannelTable& io, int unit, std::string_view title, int slot, int sid)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "");
    io.write(unit, kFitDashRule);
    io.write(unit, title, {slot, sid});
}

void listslotheader(ChannelTable& io, int unit, int slot, int sid)
{
    listslotbanner(io, unit, "(/,2X,'Begin Polynomial Fit of Surface#=',I5,'  SID=',I8)", slot, sid);
}

void listorthogtable(ChannelTable& io, int unit, const FitSlotResult& res, std::string_view columns,
                     std::string_view rowformat)
{
    if (!io.isopen(unit)) return;
    // The heading is left unfinished on purpose: it ends after "5X,", and the caller's column text
    // has to supply the quoted titles and the closing parenthesis.
    std::string heading =
        "(/,/,2X,'Orthogonality Check on Polynomial Fit',/,5X,'Compare diagonal to max off-diag in H matrix',"
        "' row',/,5X,'J = order in H matrix,  K = print table order',/,5X,'N = radial wave #,      M = circumf wave #',"
        "/,5X,'C = Cosine term,        S = sine term',/,5X,";
    heading += columns;
    // The empty argument list marks the string as a format to be interpreted; plain text such as
    // the dash rule is written without one.
    io.write(unit, heading, std::span<const FArg>());
    for (int j = 0; j < res.nfit; ++j) {
        // A fitted column points back to its term through col.row, so the cosine and sine columns
        // of one term repeat the same K, N and M and differ in the C and S flags. The row format
        // must take six integers, then three reals.
        const FitColumn& col = res.columns[static_cast<std::size_t>(j)];
        const TermRow& row = res.terms.rows[static_cast<std::size_t>(col.row)];
        std::size_t sj = static_cast<std::size_t>(j);
        io.write(unit, rowformat,
                 {j + 1, row.k, row.n, row.m, col.part == FitPart::Cos ? 1 : 0, col.part == FitPart::Sin ? 1 : 0,
                  res.rowdiag[sj], res.rowoff[sj], res.rowratio[sj]});
    }
}

void listorthogonality(ChannelTable& io, int unit, const FitSlotResult& res)
{
    listorthogtable(io, unit, res, "'J   K   N   M   C   S      Diagonal     Max-Off','       Ratio')",
                    "(2X,I4,5I4,2X,3(1P,E12.4))");
}

void listnormaleqs(ChannelTable& io, int unit, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "(/,/,/,2X,'Coef Matrix H in eqn HC=F')", std::span<const FArg>());
    matrixrows(io, unit, res.hmat, res.nfit, res.nfit);
    io.write(unit, "(/,/,/,2X,'Coef RHS in eqn HC=F')", std::span<const FArg>());
    // F has one row per fitted column and one column per case, so a row lists the right-hand sides
    // of one equation for all cases.
    matrixrows(io, unit, res.fmat, res.nfit, res.ncases);
}

// Runs over all terms of the slot, not just the fitted columns. Term k holds its Anm at place 2k
// and its Bnm at 2k + 1, so the fourth term reads places 6 and 7. Three cases fill a line, which
// is why the heading repeats the pair three times.
void listsolution(ChannelTable& io, int unit, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "(/,/,/,5X,'Solution Vector - including small terms',/,17X,' Anm',7X,' Bnm',7X,' Anm',7X,"
                  "' Bnm',7X,' Anm',7X,' Bnm')", std::span<const FArg>());
    std::vector<FArg> args;
    for (int k = 0; k < res.nterms; ++k) {
        args.clear();
        args.emplace_back(k + 1);
        for (int c = 0; c < res.ncases; ++c) {
            args.emplace_back(res.coefat(2 * k, c));
            args.emplace_back(res.coefat(2 * k + 1, c));
        }
        io.write(unit, "(5X,I3,2X,6(1P,E11.3),2X,9(/,10X,6(1P,E11.3),2X))", args);
    }
}

void listetable(ChannelTable& io, int unit, const FitRunInfo& run, const FitSlotInfo& si, int slot, int sid,
                int pass, int stage, double wvl, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    // Both table names are padded to the 15 characters of the A15 field. The marker is written
    // once per call, ahead of all the case blocks.
    io.write(unit, "(/,'**',A15)", {stage == kFitStageCorrected ? "TABLE-CORR-E   " : "TABLE-INPUT-E  "});
    const char* note = "";
    const char* text = familytext(pass, stage, run.soltype, &note);
    for (int c = 0; c < res.ncases; ++c) {
        const FitCaseInfo& ci = run.cases[static_cast<std::size_t>(c)];
        io.write(unit, "");
        io.write(unit, kFitEqualRule);
        io.write(unit, "(2X,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {run.maker, run.product, run.version, run.date, run.time});
        io.write(unit, kFitDashRule);
        for (const std::string& title : ci.titles) io.write(unit, "(2X,A60)", {title});
        io.write(unit, kFitDashRule);
        if (*text) {
            io.write(unit, "(2X,A,A7,' Polynomial Coefficients')", {text, res.name7});
            if (*note) io.write(unit, "(2X,A)", {note});
        }
        const std::string_view src = srclongname(ci.source);
        // For linear combinations in pass 1 no single load value or input scale is printed; the
        // lines refer to the combination table instead.
        if (pass == 1 && run.lincomb == 1) {
            io.write(unit, "(/,T5,'Loadcase =',I4,T18,A11,' = ',I8,T34,'See Linear Combination')", {c + 1, src, ci.id});
            io.write(unit, "(T5,'Surface# =',I4,T18,'Surface SID = ',I8,T34,'Table above for input')", {slot, sid});
        } else {
            // The mode number replaces the labelled value only in pass 1; a pass 2 table prints
            // the value even for eigenvalue cases.
            if (pass == 1 && run.casekind == CaseKind::Eigen)
                io.write(unit, "(/,T5,'Loadcase =',I4,T18,A11,' = ',I8,T34,'Mode Number= ',I10)", {c + 1, src, ci.id, ci.mode});
            else
                io.write(unit, "(/,T5,'Loadcase =',I4,T18,A11,' = ',I8,T34,A12,1P,E11.4)",
                         {c + 1, src, ci.id, run.valuelabel, ci.value});
            io.write(unit, "(T5,'Surface# =',I4,T18,'Surface SID = ',I8,T34,'ScaleInp   =',1P,E11.4)",
                     {slot, sid, ci.scaleinp});
        }
        io.write(unit, "(T5,'Optic-Id =',I4,T18,'Opt Lbl = ',A16,T34,'Wavelength =',1P,E11.4,1X,A2)",
                 {si.optid, si.optlabel, wvl, run.unitlabel});
        io.write(unit, "(/,5X,'K  N  M  Magnitude',3X,'Phi  ',6X,'Anm  ',6X,'Bnm  ',6X,'RMS',8X,'P-V')", std::span<const FArg>());
        // The labels are 7 characters long because 5 + 7 + 44 = 56 columns, the same width as K,
        // N, M and the four coefficient fields of a term row (3 + 9 + 44). That keeps these
        // statistics under the RMS and P-V titles.
        io.write(unit, "(5X,A,44X,2(1P,E11.4))", {"Input  ", res.stat(0, c), res.stat(1, c)});
        if (stage == kFitStageCorrected) {
            if (run.sysswitch == 0) io.write(unit, "(5X,A,44X,2(1P,E11.4))", {"Inp-RB ", res.stat(2, c), res.stat(3, c)});
            io.write(unit, "(5X,A,44X,2(1P,E11.4))", {"Actuatd", res.stat(4, c), res.stat(5, c)});
        }
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            // Leaves out unused rows and rows whose a and b are both zero. If just one of them is
            // zero, the row is still printed with both coefficients.
            if (row.sym == 0 || (row.a == 0 && row.b == 0)) continue;
            io.write(unit, "(3X,3I3,6(1P,E11.4))",
                     {row.k, row.n, row.m, res.mp(2 * k, c), res.mp(2 * k + 1, c), res.coefat(2 * k, c),
                      res.coefat(2 * k + 1, c), res.ts(2 * k, c), res.ts(2 * k + 1, c)});
        }
    }
}

}  // namespace marvex
