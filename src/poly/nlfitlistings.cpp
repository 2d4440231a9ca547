// Listings of the nonlinear-path fit in the report and its coefficient records.
#include "poly/nlfitlistings.hpp"

#include <string>

#include "casedata/casetab.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "poly/fitlistings.hpp"

namespace marvex {

// Turns the finished numbers of a slot into report tables and fixed-width records without changing
// the result it reads. Two neighbouring places, 2k and 2k+1, belong to term k and hold A and B,
// magnitude and phase, or RMS and P-V, depending on the array. The matrix and solution listings
// show one case while its numbers are current; the input table and the records loop over all
// cases, so they belong after the last case has been processed.
void nllistheader(ChannelTable& io, int unit, int slot, int sid)
{
    listslotbanner(io, unit, "(/,2X,'Begin NL Poly Fit of Surface =',I5,'  SID=',I8)", slot, sid);
}

void nllistorthogonality(ChannelTable& io, int unit, const FitSlotResult& res)
{
    // The row format takes six integers for J to S and then three reals, so the heading and the
    // row format have to change together.
    listorthogtable(io, unit, res, "'J   K   N   M   C   S  Diagonal Max-Off   Ratio')", "(2X,I4,5I4,2X,3F8.4)");
}

void nllistmatrix(ChannelTable& io, int unit, const std::vector<double>& a, int n)
{
    if (!io.isopen(unit)) return;
    std::vector<FArg> args;
    for (int i = 0; i < n; ++i) {
        args.clear();
        args.emplace_back(i + 1);
        // Row i of column-major storage is reached in steps of n: for n = 3 the second row (i = 1)
        // takes elements 1, 4 and 7.
        for (int j = 0; j < n; ++j) args.emplace_back(a[static_cast<std::size_t>(i + n * j)]);
        io.write(unit, "(5X,I3,2X,8F8.4,9(/,10X,8F8.4))", args);
    }
}

void nllistsolution(ChannelTable& io, int unit, const FitSlotResult& res, int c)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "(/,/,/,5X,'Solution Vector - including small terms',/,17X,' Anm',7X,' Bnm',7X,' Anm',7X,"
                   "' Bnm',7X,' Anm',7X,' Bnm')",
             std::span<const FArg>());
    for (int k = 0; k < res.nterms; ++k)
        io.write(unit, "(5X,I3,2X,6(1PE11.3),2X,9(/,10X,6(1PE11.3),2X))",
                 {k + 1, res.coefat(2 * k, c), res.coefat(2 * k + 1, c)});
}

void nllistetable(ChannelTable& io, int unit, const FitRunInfo& run, const FitSlotInfo& si, int slot, int sid,
                  double wvl, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "(/,'**',A15)", {"TABLE-INPUT-E  "});
    for (int c = 0; c < res.ncases; ++c) {
        // A case beyond the end of run.cases prints the defaults of a fresh FitCaseInfo instead of
        // reading past the vector.
        FitCaseInfo ci;
        if (static_cast<std::size_t>(c) < run.cases.size()) ci = run.cases[static_cast<std::size_t>(c)];
        io.write(unit, "");
        io.write(unit, kFitEqualRule);
        io.write(unit, "(2X,A15,6X,A8,1X,A20,T60,A11,2X,A8)", {run.maker, run.product, run.version, run.date, run.time});
        io.write(unit, kFitDashRule);
        for (const std::string& title : ci.titles) io.write(unit, "(2X,A60)", {title});
        io.write(unit, kFitDashRule);
        if (generatesol(run.soltype) || surfacesol(run.soltype))
            io.write(unit, "(2X,'INPUT SURFACE: Best-Fit ',A7,' Polynomial Coefficients')", {res.name7});
        io.write(unit,
                 "(/,T5,'Loadcase =',I4,T24,A11,' = ',I8,T52,A12,1PE11.4,/,T5,'Surface# =',I4,T24,'Surface SID = ',"
                 "I8,T52,'ScaleFactr =',1PE11.4,/,T5,'Optic-Id =',I4,T24,'Opt Lbl = ',A16,T52,'Wavelength =',1PE11.4,"
                 "1X,A2)",
                 {c + 1, srclongname(ci.source), ci.id, run.valuelabel, ci.value, slot, sid, ci.scaleinp, si.optid,
                  si.optlabel, wvl, run.unitlabel});
        io.write(unit, "(/,5X,'K  N  M  Magnitude',3X,'Phi  ',6X,'Anm  ',6X,'Bnm  ',6X,'RMS',8X,'P-V')",
                 std::span<const FArg>());
        // 5 + 7 + 44 = 56 characters come before the two values, as many as the 3 + 9 + 4 x 11
        // ahead of the last two columns of a term row, so the input statistics line up under RMS
        // and P-V.
        io.write(unit, "(5X,'Input  ',44X,2(1PE11.4))", {res.stat(0, c), res.stat(1, c)});
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            io.write(unit, "(3X,3I3,6(1PE11.4))",
                     {row.k, row.n, row.m, res.mp(2 * k, c), res.mp(2 * k + 1, c), res.coefat(2 * k, c),
                      res.coefat(2 * k + 1, c), res.ts(2 * k, c), res.ts(2 * k + 1, c)});
        }
    }
}

void nlwriterecords(ChannelTable& io, int unit, int sid, const FitSlotResult& res)
{
    if (!io.isopen(unit)) return;
    for (int c = 0; c < res.ncases; ++c) {
        for (int k = 0; k < res.nterms; ++k) {
            const TermRow& row = res.terms.rows[static_cast<std::size_t>(k)];
            // One digit before the point and sixteen after it give 17 significant digits, enough
            // to read the same double back.
            io.write(unit, "(I10,3I5,6(1P,E25.16),I5)",
                     {sid, c + 1, row.n, row.m, res.mp(2 * k, c), res.mp(2 * k + 1, c), res.coefat(2 * k, c),
                      res.coefat(2 * k + 1, c), res.ts(2 * k, c), res.ts(2 * k + 1, c), 0});
        }
    }
}

}  // namespace marvex
