// Converted coefficients, check-file section and coefficient cards of the line of sight.
#include "los/losfiles.hpp"

#include <array>
#include <string>

#include "common/fortran_format.hpp"
#include "los/loschain.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Positions of the coefficient table that the files carry, with their names.
constexpr std::array<int, 6> kLosfilesPos = {1, 2, 4, 5, 7, 8};
// Entry n names the position in entry n of kLosfilesPos, so both arrays change together: LIRX at
// index 2 stands for position 4. losread_component pairs the same words and positions when the
// cards are read back.
constexpr std::array<const char*, 6> kLosfilesNames = {"LITX", "LITY", "LIRX", "LIRY", "LORX", "LORY"};

std::string losfiles_e(double v, int w, int d)
{
    return fmt_e(v, w, d, 0, 1);
}

// Replace starts the file anew, so after repeated calculations it holds only the latest
// coefficients. A failed open ends the run with the file name and the reason, so callers write
// without a test of their own.
void losfiles_open(RunContext& ctx, int unit, const std::string& suffix, const char* what)
{
    const std::string name = std::string(uptoblank(ctx.jobname)) + suffix;
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {std::string(" **Error: can NOT open the ") + what, "   " + name, "   " + why});
}

// One line of the converted file: SID (I8), the motion (I4) and six values (E15.8), each
// field closed by a comma.
std::string losfiles_xline(int sid, int j, const std::array<double, kLosPositions>& conv)
{
    std::string line = fmt_i(sid, 8) + "," + fmt_i(j, 4) + ",";
    // Positions count from 1 and the array from 0, hence c - 1; position 4 is taken from conv[3].
    for (int c : kLosfilesPos) line += losfiles_e(conv[static_cast<std::size_t>(c - 1)], 15, 8) + ",";
    return line;
}

std::string losfiles_e124(const double* v, int n)
{
    std::string line;
    for (int i = 0; i < n; ++i) line += losfiles_e(v[i], 12, 4) + ",";
    return line;
}

}  // namespace

// Converts by the chain rule: a coefficient for motion j in system sys is the sum over the
// surface's own dofs k of its coefficient times M[k-1][j-1]. Only dofs 1 to 6 take part, so a
// curvature row of tab is not carried here.
void losxlosfile(RunContext& ctx, const LosCoefTab& tab, int nsurf, int sys)
{
    const int unit = ctx.units.xlos;
    losfiles_open(ctx, unit, "_xlos.csv", "converted line-of-sight coefficient file");
    ctx.io.write(unit, "$ LOS coeff converted to coord sys id=" + fmt_i(sys, 8));
    std::string head = "  SID   ,Comp,";
    for (const char* n : kLosfilesNames) head += std::string("  ") + n + std::string(9, ' ') + ",";
    ctx.io.write(unit, head);

    // The switch governs only the matrices echoed to the report; the converted file is written in
    // either case.
    const bool listing = ctx.losconv[2] > 0 && ctx.reportopen();
    const int report = ctx.units.report;
    // Rows of different surfaces may be added because all are converted into the one system sys
    // first. The total is then the response when the surfaces share one unit motion.
    std::array<std::array<double, kLosPositions>, 6> total{};
    for (int s = 1; s <= nsurf; ++s) {
        const LosChainMatrix M = loschainmatrix(ctx, sys, ctx.surftab.vcid[static_cast<std::size_t>(s)]);
        std::array<std::array<double, kLosPositions>, 6> conv{};
        for (int j = 1; j <= 6; ++j)
            for (int c = 1; c <= kLosPositions; ++c) {
                double sum = 0.0;
                // k runs down column j of M, not along a row: for j = 4 the weights are M[0][3] to
                // M[5][3]. Swapping the indices would apply the transposed matrix.
                for (int k = 1; k <= 6; ++k) sum += tab.at(s, k, c) * M[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
                conv[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c - 1)] = sum;
                total[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c - 1)] += sum;
            }
        const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
        for (int j = 1; j <= 6; ++j) ctx.io.write(unit, losfiles_xline(sid, j, conv[static_cast<std::size_t>(j - 1)]));
        if (!listing) continue;
        // Matrix, input coefficients and result follow one another, so that a conversion can be
        // multiplied out by hand from the report.
        ctx.io.writelist(report, {"$TMAT KS=", s});
        for (int i = 0; i < 6; ++i) ctx.io.write(report, losfiles_e124(M[static_cast<std::size_t>(i)].data(), 6));
        ctx.io.writelist(report, {"$CIM  KS=", s});
        for (int k = 1; k <= 6; ++k) {
            std::array<double, kLosPositions> row{};
            for (int c = 1; c <= kLosPositions; ++c) row[static_cast<std::size_t>(c - 1)] = tab.at(s, k, c);
            ctx.io.write(report, losfiles_e124(row.data(), kLosPositions));
        }
        ctx.io.writelist(report, {"$XCIM KS=", s});
        for (int j = 0; j < 6; ++j) ctx.io.write(report, losfiles_e124(conv[static_cast<std::size_t>(j)].data(), kLosPositions));
    }
    ctx.io.writelist(unit, {"$ Rigid body check = total"});
    // SID 0 marks the totals, which belong to no single surface.
    for (int j = 1; j <= 6; ++j) ctx.io.write(unit, losfiles_xline(0, j, total[static_cast<std::size_t>(j - 1)]));
}

// Rows carry neither SID nor dof, so their order alone identifies them: with ndof = 7, dof 3 of
// slot 2 is row 10 after the heading. The unit must already be open, which loscoeffiles tests.
void loscheckcoef(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof)
{
    const int unit = ctx.units.check;
    ctx.io.write(unit, "$ LOSCOEF " + fmt_i(0, 8) + fmt_i(0, 8));
    for (int s = 1; s <= nsurf; ++s)
        for (int k = 1; k <= ndof; ++k) {
            std::string line;
            for (int c : kLosfilesPos) line += losfiles_e(tab.at(s, k, c), 16, 8);
            ctx.io.write(unit, line + ",");
        }
}

void loscimfile(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof)
{
    const int unit = ctx.units.cim;
    losfiles_open(ctx, unit, "_cim.txt", "line-of-sight coefficient card file");
    for (std::size_t n = 0; n < kLosfilesPos.size(); ++n) {
        const int c = kLosfilesPos[n];
        ctx.io.write(unit, "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->");
        for (int s = 1; s <= nsurf; ++s) {
            const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
            // The columns must match what losread_card reads: SID from 9, the word from 25, and
            // dofs 1 and 2 from 41 and 57.
            ctx.io.write(unit, "LOSCOF* " + fmt_i(sid, 8) + std::string(8, ' ') + kLosfilesNames[n] + std::string(12, ' ') +
                                   losfiles_e(tab.at(s, 1, c), 16, 8) + losfiles_e(tab.at(s, 2, c), 16, 8));
            // The star in column 1 is what makes losread_card take this line as a continuation;
            // dofs 3 to 6 start at columns 9, 25, 41 and 57.
            std::string line = "*       ";
            for (int k = 3; k <= 6; ++k) line += losfiles_e(tab.at(s, k, c), 16, 8);
            ctx.io.write(unit, line);
            if (ndof >= kLosDofs) ctx.io.write(unit, "*       " + losfiles_e(tab.at(s, kLosDofs, c), 16, 8));
        }
    }
}

void loscoeffiles(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof)
{
    // losconv[1] is itself the target system, so 0 is a valid request and only a negative value
    // turns the file off.
    if (ctx.losconv[1] >= 0) losxlosfile(ctx, tab, nsurf, ctx.losconv[1]);
    if (ctx.paramcopy.check > 0 && ctx.io.isopen(ctx.units.check)) loscheckcoef(ctx, tab, nsurf, ndof);
    if (ctx.outopts.losc == 1) loscimfile(ctx, tab, nsurf, ndof);
}

}  // namespace marvex
