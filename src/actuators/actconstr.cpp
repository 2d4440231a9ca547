// Stroke bounds and constraint set-up (see actconstr.hpp).
#include "actuators/actconstr.hpp"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <string>

#include "actuators/acecon.hpp"
#include "actuators/readacegen.hpp"
#include "actuators/readaceqn.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Connects the ACEFILE% file to the constraint channel.
void actconstr_openfile(RunContext& ctx)
{
    const std::string name(rtrim(ctx.aceopt.file));
    // sizeacecon opens this channel to count the lines and actconstr opens it again to read them,
    // so any earlier connection is dropped first and reading starts at the top of the file.
    ctx.io.close(ctx.units.ace);
    std::string why;
    if (!ctx.io.open(ctx.units.ace, name, FileStatus::Old, FileForm::Formatted, &why))
        stopinputfail(ctx, " **Error: ACEFILE constraint file NOT found:", " **Error: ACEFILE constraint file NOT found:",
                      name, why);
}

// The bounds of the actuator cases first+1 .. first+count from the entries of one card kind.
template <class Entries>
void actconstr_family(RunContext& ctx, Acecon& a, const CaseTab& tab, std::int64_t first, std::int64_t count,
                      const Entries& list, int nentries, const char* kind)
{
    // The range ends at the smallest of the family's own end, the cases the bound arrays hold and
    // the rows of the case table, so a count from the cards that exceeds either cannot index past
    // them.
    const std::int64_t last = std::min<std::int64_t>({first + count, a.nact, static_cast<std::int64_t>(tab.act.size())});
    for (std::int64_t k = first + 1; k <= last; ++k) {
        const int id = tab.act[static_cast<std::size_t>(k - 1)].actsub;
        std::size_t match = 0;
        for (int e = 1; e <= nentries; ++e) {
            const auto ue = static_cast<std::size_t>(e);
            // There is no break, so the last matching entry wins: with entry 1 covering ids 1 to
            // 100 and entry 2 covering 50 to 60, id 55 ends with match 2. Entries count from 1,
            // which leaves 0 free to mean that none matched.
            if (list.lo[ue] <= id && id <= list.hi[ue]) match = ue;
        }
        // A case without an entry keeps the open bounds that actbounds gave it beforehand.
        if (match == 0) continue;
        a.lower(k) = list.lower[match];
        a.upper(k) = list.upper[match];
        // Only the winning entry is tested, so an inverted entry that a later one overrides does
        // no harm. Equal bounds pass and pin the stroke to one value.
        if (a.lower(k) > a.upper(k))
            stoprun(ctx, {" **Error: Inverted stroke bounds for actuator case id " + std::to_string(id),
                          "   its last matching " + std::string(kind) + " entry gives lower bound" +
                              fmt_e(a.lower(k), 12, 4, 0, 1) + " above upper bound" + fmt_e(a.upper(k), 12, 4, 0, 1)});
    }
}

void actconstr_listing(RunContext& ctx, const Acecon& a)
{
    const int rep = ctx.units.report;
    if (!ctx.io.isopen(rep)) return;
    reportlines(ctx, {"", "", "  Actuator constraint matrix:", "  Normalized by magnitude of RHS and written <0"});
    static constexpr const char* kTypes[] = {"LT", "GT", "EQ"};
    for (int r = 1; r <= a.rows; ++r) {
        const int rel = codeof(a.rel[static_cast<std::size_t>(r - 1)]);
        ctx.io.write(rep, "");
        ctx.io.write(rep, "  Row=" + fmt_i(r, 6) + "  Constraint id=" + fmt_i(a.ids[static_cast<std::size_t>(r - 1)], 8) +
                              "  type=" + (rel >= 0 && rel <= 2 ? kTypes[rel] : "  "));
        std::string line;
        for (int c = 1; c <= a.cols; ++c) {
            line += fmt_e(a.at(r, c), 12, 4, 0, 1);
            // A printed line takes six columns, and the second condition flushes a short
            // remainder: 8 columns give a line of six and a line of two.
            if (c % 6 == 0 || c == a.cols) {
                ctx.io.write(rep, line);
                line.clear();
            }
        }
    }
}

}  // namespace

// Counts the coefficient matrix (r × c), the value table (r × d), both bound arrays (2 × n) and
// two integers per row. Sizes below 1 count as 1, except the disturbance cases, which may be 0.
// For 2 rows, 4 columns, 3 actuators and 5 disturbance cases with 4-byte integers: (8 + 10 + 6) ×
// 8 + 2 × 2 × 4 = 208 bytes.
std::uint64_t aceconbytes(std::int64_t rows, std::int64_t cols, std::int64_t nact, std::int64_t ndist)
{
    const auto r = static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 1));
    const auto c = static_cast<std::uint64_t>(std::max<std::int64_t>(cols, 1));
    const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(nact, 1));
    const auto d = static_cast<std::uint64_t>(std::max<std::int64_t>(ndist, 0));
    return (r * c + r * d + 2 * n) * sizeof(double) + 2 * r * sizeof(int);
}

void sizeacecon(RunContext& ctx, ActDerived& derived, Acecon& a, std::int64_t nat, std::int64_t ndt,
                std::uint64_t memlimit)
{
    AceOpt& o = ctx.aceopt;
    // A reference into the context: it comes in as the deck's count and leaves with the file's
    // rows added. actconstr later takes this total as the number of equation rows, and a second
    // call of this function would add the file's rows again.
    int& neq = ctx.cardcounts.aceqn;
    // Without an equation source the deck's count is cleared too, so that no equation rows are
    // sized here or read in actconstr.
    if (o.eqsource == DataSource::None) {
        neq = 0;
    } else {
        // The deck's references have made sure that a file source has its ACEFILE% card.
        const bool fromfile = o.eqsource == DataSource::File || o.eqsource == DataSource::Both;
        if (o.filegiven == 1) actconstr_openfile(ctx);
        const int filerows = fromfile ? countaceqnfile(ctx) : 0;
        ctx.io.close(ctx.units.ace);
        if (ctx.outopts.diagprt > kDiagNone)
            reportlines(ctx, {"", "", "  Actuator ACEQN constraints input", "    # in mvx file=" + fmt_i(neq, 8),
                              "    # in con file=" + fmt_i(filerows, 8)});
        // The sum is formed in 64 bits and tested before it is added to the int count, which
        // therefore cannot overflow.
        if (static_cast<std::int64_t>(neq) + filerows > INT_MAX / 2)
            stoprun(ctx, {" **Error: Too many actuator constraint equations"});
        neq += filerows;
    }
    const std::int64_t nregion = o.gen > 0 ? readacegen(ctx) : 0;
    const std::int64_t total = neq + nregion;
    // The MAXVAL clamp is given stroke bounds but no constraint rows, so it could not honour them.
    // A method other than None or Maxval stays as chosen.
    if (total > 0 && (ctx.actctl.optmeth == OptMeth::None || ctx.actctl.optmeth == OptMeth::Maxval))
        ctx.actctl.optmeth = OptMeth::Adsopt;
    // Rows use one column more than there are actuator cases: 3 equations and 2 regions with 40
    // actuators make 5 × 41. A run without rows still gets 1 × 1 arrays, so derived.ncon, not the
    // row count, tells whether constraints exist.
    const std::int64_t rows = total > 0 ? total : 1, cols = total > 0 ? nat + 1 : 1;
    const std::uint64_t bytes = aceconbytes(rows, cols, nat, ndt);
    // Shared by the size test and both allocation failures below, so each reports the same byte
    // count and dimensions.
    auto nomemory = [&]() {
        const std::string lines[] = {" **Error: Not enough memory for the actuator constraint arrays",
                                     "   Bytes needed    =" + fmt_i(static_cast<std::int64_t>(bytes), 20),
                                     "   Constraint rows =" + fmt_i(rows, 20) + "  Columns =" + fmt_i(cols, 12),
                                     "   Reduce the ACEGEN1 regions or the constraint equations of the run"};
        stoprun(ctx, lines);
    };
    if (total > 0)
        reportlines(ctx, {"", "  Actuator constraint arrays: rows=" + fmt_i(rows, 12) + "  columns=" + fmt_i(cols, 12) +
                                  "  bytes=" + fmt_i(static_cast<std::int64_t>(bytes), 16)});
    // Has to come before the casts to int below, which would otherwise cut large counts. A
    // memlimit of 0 switches off only the memory comparison, not the range tests.
    if (rows > INT_MAX || cols > INT_MAX || (memlimit > 0 && bytes > memlimit)) nomemory();
    derived.ncon = static_cast<int>(total);
    derived.nregion = static_cast<int>(nregion);
    derived.rows = static_cast<int>(rows);
    derived.cols = static_cast<int>(cols);
    try {
        createacecon(a, derived.rows, derived.cols, nat, ndt);
    } catch (const std::bad_alloc&) {
        // Dropping the partly created arrays first returns their memory before the message strings
        // are built.
        a = Acecon{};
        nomemory();
    } catch (const std::length_error&) {
        a = Acecon{};
        nomemory();
    }
}

void actbounds(RunContext& ctx, Acecon& a, const CaseTab& tab)
{
    for (std::int64_t k = 1; k <= a.nact; ++k) {
        a.lower(k) = -kOpenBound;
        a.upper(k) = kOpenBound;
    }
    // Every case is already open at this point, so without LIMIT the AFCASE and AVCASE entries
    // have no effect.
    if (ctx.actctl.limits != 1) return;
    const std::int64_t nfea = ctx.casecnt.afea, nvec = ctx.casecnt.avec;
    actconstr_family(ctx, a, tab, 0, nfea, ctx.afcase, ctx.cardcounts.afcase, "AFCASE");
    // Vector-file cases are numbered after the FEA cases: with 10 FEA and 4 vector cases, the
    // AVCASE entries apply to cases 11 to 14.
    actconstr_family(ctx, a, tab, nfea, nvec, ctx.avcase, ctx.cardcounts.avcase, "AVCASE");
}

int actconstr(RunContext& ctx, Acecon& a, const ActDerived& derived, const CaseTab& tab)
{
    actbounds(ctx, a, tab);
    // Both tables start from zero, so entries that the readers below do not set hold 0 rather than
    // values of an earlier call.
    std::fill(a.matrix.begin(), a.matrix.end(), 0.0);
    std::fill(a.values.begin(), a.values.end(), 0.0);
    const int nat = static_cast<int>(a.nact);
    // Already includes the file's rows, since sizeacecon added them; it must have run before.
    const int neq = ctx.cardcounts.aceqn;
    int filled = 0;
    if (neq > 0 && derived.ncon > 0) {
        if (ctx.aceopt.filegiven == 1) actconstr_openfile(ctx);
        filled += readaceqn(ctx, ctx.aceopt.eqsource, a, nat, tab, neq);
        ctx.io.close(ctx.units.ace);
    }
    // Region rows follow the equations: with 5 equations and 3 regions the limits passed are 5 and
    // 8.
    if (derived.nregion > 0) filled += genacegen(ctx, a, neq, neq + derived.nregion, nat, tab);
    if (ctx.outopts.diagprt > kDiagMed || ctx.iparam[kParamOutgmat] == 1) actconstr_listing(ctx, a);
    return filled;
}

}  // namespace marvex
