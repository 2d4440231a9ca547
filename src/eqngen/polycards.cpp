// Card writers of the polynomial and residual equations.
#include "eqngen/polycards.hpp"

#include <algorithm>
#include <span>

#include "common/fortran_format.hpp"
#include "eqngen/cardblock.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// A multiple of seven, as is the next constant, so a full block ends on a full line of ids.
constexpr std::size_t kPolyRmsChunk = 700;  // dummy grids per RMS block
constexpr std::size_t kPolyPvChunk = 98;    // responses per peak-to-valley DRESP2
const char* const kPolySmallRuler = "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";

// The list of a DRESP2: 8 blanks, the card kind and up to 7 ids, then 16 blanks and 7 ids.
void polycards_list(RunContext& ctx, int unit, const char* kind, std::span<const std::int64_t> ids)
{
    std::string line = std::string("        ") + kind;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The comma joins two actions under one if: the full line is written, then a new one is
        // started. The 16 blanks cover the continuation field and the one that held the kind.
        if (i > 0 && i % 7 == 0) ctx.io.write(unit, line), line = std::string(16, ' ');
        line += fmt_i(ids[i], 8);
    }
    ctx.io.write(unit, line);
}

std::string polycards_arg(const char* sep, std::size_t k)
{
    // Four digits with leading zeros, so 7 becomes x0007. The argument list and the expressions
    // both use this form, and the names must agree.
    return std::string(sep) + "x" + fmt_i(static_cast<std::int64_t>(k), 4, 4);
}

// "DEQATN  " id " f<nn>(x0001" with the arguments 2..m, six on the first line, seven after.
void polycards_deqhead(RunContext& ctx, int unit, std::int64_t id, std::int64_t fnum, std::size_t m)
{
    std::string line = "DEQATN  " + fmt_i(id, 8) + " f" + fmt_i(fnum, 0, 2) + "(x0001";
    for (std::size_t k = 2; k <= m; ++k) {
        // Argument 8 is the first to open a new line, then 15, 22 and so on. The bracket stays
        // open; the caller's next line starts with the closing one.
        if ((k - 2) % 7 == 6) ctx.io.write(unit, line), line = std::string(8, ' ');
        line += polycards_arg(",", k);
    }
    ctx.io.write(unit, line);
}

std::string polycards_weight(const PolyRespPlan& p, double w)
{
    // A negative weight gets one more column for its sign, so both signs keep the same number of
    // decimals.
    return fmt_e(w, w < 0.0 ? p.weightw + 1 : p.weightw, p.weightd, 0, 1);
}

// Offsets of the response ids from the plan's base, with index 0 for the overall response. With o1
// = 100 the RMS blocks run from 101, the maxima from 300 and the minima from 600; offsets 1 and 2
// are the overall RMS and the peak-to-valley.
struct PolyRespIds {
    std::int64_t o1 = 10;
    std::size_t nrms = 0, npv = 0, ngroups = 0;
    std::int64_t rms(std::size_t b) const { return b == 0 ? 1 : o1 + static_cast<std::int64_t>(b); }
    std::int64_t mx(std::size_t b) const { return 3 * o1 + static_cast<std::int64_t>(b); }
    std::int64_t mn(std::size_t b) const { return 6 * o1 + static_cast<std::int64_t>(b); }
};

PolyRespIds polycards_ids(const PolyRespPlan& p)
{
    PolyRespIds r;
    // o1 is 10^(digits - 1), so 3 digits give 100.
    r.o1 = 1;
    for (int i = 1; i < p.digits; ++i) r.o1 *= 10;
    const std::size_t n = p.ids.size();
    // Rounded up: 1500 responses make 3 RMS blocks and 16 peak-to-valley blocks.
    r.nrms = (n + kPolyRmsChunk - 1) / kPolyRmsChunk;
    r.npv = (n + kPolyPvChunk - 1) / kPolyPvChunk;
    // A second level is needed only when the block results no longer fit one list. 9605 responses
    // give 99 blocks and hence 2 groups.
    r.ngroups = r.npv > kPolyPvChunk ? (r.npv + kPolyPvChunk - 1) / kPolyPvChunk : 0;
    return r;
}

// A block yields the weighted sum of squares without a root. The overall equation adds the blocks
// and takes the root once, so the split does not change the result.
void polycards_rms(RunContext& ctx, int unit, const PolyRespPlan& p, const PolyRespIds& r)
{
    ctx.io.write(unit, "$");
    ctx.io.write(unit, "$ RMS equation");
    ctx.io.write(unit, kPolySmallRuler);
    const std::size_t n = p.ids.size();
    std::vector<std::int64_t> blocks;
    for (std::size_t b = 1; b <= r.nrms; ++b) {
        const std::size_t at = kPolyRmsChunk * (b - 1), m = std::min(kPolyRmsChunk, n - at);
        const std::int64_t id = p.base + r.rms(b);
        blocks.push_back(id);
        ctx.io.write(unit, "DRESP2  " + fmt_i(id, 8) + polylabel("rms", static_cast<std::int64_t>(b), 2) + fmt_i(id, 8));
        polycards_list(ctx, unit, "DRESP1  ", std::span<const std::int64_t>(p.ids).subspan(at, m));
        polycards_deqhead(ctx, unit, id, static_cast<std::int64_t>(b), m);
        std::string line = "        )=";
        for (std::size_t k = 1; k <= m; ++k) {
            // Two terms go on a line, so odd terms from the third on start a new one, and the plus
            // sign leads the term it joins.
            if (k > 1 && k % 2 == 1) ctx.io.write(unit, line), line = std::string(8, ' ');
            if (k > 1) line += "+";
            line += polycards_weight(p, p.weights[at + k - 1]) + polycards_arg("*", k) + "**2";
        }
        ctx.io.write(unit, line);
    }
    const std::int64_t id = p.base + r.rms(0);
    ctx.io.write(unit, "DRESP2  " + fmt_i(id, 8) + polylabel("rms", 0, 2) + fmt_i(id, 8));
    polycards_list(ctx, unit, "DRESP2  ", blocks);
    polycards_deqhead(ctx, unit, id, static_cast<std::int64_t>(r.nrms), r.nrms);
    std::string line = "        )=sqrt(x0001";
    for (std::size_t k = 2; k <= r.nrms; ++k) {
        if ((k - 2) % 7 == 6) ctx.io.write(unit, line), line = std::string(8, ' ');
        line += polycards_arg("+", k);
    }
    ctx.io.write(unit, line);
    ctx.io.write(unit, "        )");
}

// The DRESP2 of the largest (or smallest) response of a list: label "max" (or "min") and
// its number, the built-in function MAX (or MIN), then the list of the responses of kind.
void polycards_extreme(RunContext& ctx, int unit, std::int64_t id, bool largest, std::int64_t label,
                       std::span<const std::int64_t> list, const char* kind)
{
    ctx.io.write(unit, "DRESP2  " + fmt_i(id, 8) + polylabel(largest ? "max" : "min", label, 3) +
                           (largest ? "     MAX" : "     MIN"));
    polycards_list(ctx, unit, kind, list);
}

void polycards_pv(RunContext& ctx, int unit, const PolyRespPlan& p, const PolyRespIds& r)
{
    ctx.io.write(unit, "$");
    ctx.io.write(unit, "$ Peak-Valley equation");
    ctx.io.write(unit, kPolySmallRuler);
    const std::size_t n = p.ids.size();
    std::vector<std::int64_t> maxs, mins;
    for (std::size_t b = 1; b <= r.npv; ++b) {
        const std::size_t at = kPolyPvChunk * (b - 1), m = std::min(kPolyPvChunk, n - at);
        const auto list = std::span<const std::int64_t>(p.ids).subspan(at, m);
        maxs.push_back(p.base + r.mx(b)), mins.push_back(p.base + r.mn(b));
        polycards_extreme(ctx, unit, maxs.back(), true, static_cast<std::int64_t>(b), list, "DRESP1  ");
        polycards_extreme(ctx, unit, mins.back(), false, static_cast<std::int64_t>(b), list, "DRESP1  ");
    }
    // Groups continue the numbering of the blocks: with 99 blocks the groups are 100 and 101, so
    // their ids and labels cannot repeat a block's.
    if (r.ngroups > 0) {
        std::vector<std::int64_t> gmax, gmin;
        for (std::size_t k = 1; k <= r.ngroups; ++k) {
            const std::size_t at = kPolyPvChunk * (k - 1), m = std::min(kPolyPvChunk, r.npv - at);
            const auto label = static_cast<std::int64_t>(r.npv + k);
            gmax.push_back(p.base + r.mx(r.npv + k)), gmin.push_back(p.base + r.mn(r.npv + k));
            polycards_extreme(ctx, unit, gmax.back(), true, label, std::span<const std::int64_t>(maxs).subspan(at, m), "DRESP2  ");
            polycards_extreme(ctx, unit, gmin.back(), false, label, std::span<const std::int64_t>(mins).subspan(at, m), "DRESP2  ");
        }
        // From here the lists hold the groups, which cover all blocks. The swap must wait for the
        // end of the loop, whose spans point into the old lists.
        maxs.swap(gmax), mins.swap(gmin);
    }
    polycards_extreme(ctx, unit, p.base + r.mx(0), true, 0, maxs, "DRESP2  ");
    polycards_extreme(ctx, unit, p.base + r.mn(0), false, 0, mins, "DRESP2  ");
    const std::int64_t id = p.base + 2;
    ctx.io.write(unit, "DRESP2  " + fmt_i(id, 8) + "     ptv" + fmt_i(id, 8));
    // The order of the two ids sets the arguments p and v, so the maximum has to come first.
    ctx.io.write(unit, "        DRESP2  " + fmt_i(p.base + r.mx(0), 8) + fmt_i(p.base + r.mn(0), 8));
    ctx.io.write(unit, "DEQATN  " + fmt_i(id, 8) + " ptv(p,v)=p-v");
}

}  // namespace

// Unlike writempceqn, this takes the dependent term with its own coefficient and writes no ruler.
// Empty terms still give the first card line.
void writepolympccard(RunContext& ctx, int unit, int setid, const EqnCoefTerm& dep, const std::vector<EqnCoefTerm>& terms)
{
    CardBlock out(ctx.io, unit);
    appendmpccard(out, setid, dep, terms);
    out.flush();
}

std::string polydummygrid(RunContext& ctx, std::int64_t id, int vcid, double x, double y, double z)
{
    std::string xyz;
    double v[3] = {x, y, z};
    nfield(ctx, 8, std::span<double>(v, 3), xyz);
    // Padding to three 8-column fields keeps the next vcid and the constraint code in their
    // columns. The code leaves only component 3 free, the one polydresp1 reads.
    xyz.resize(24, ' ');
    return "GRID    " + fmt_i(id, 8) + fmt_i(vcid, 8) + xyz + fmt_i(vcid, 8) + "   12456";
}

std::string polydresp1(std::int64_t id)
{
    // labels start with a letter and hold eight characters: "d" and the last seven digits
    const std::string label = "d" + fmt_i(id % 10000000, 7, 7);
    // The response id doubles as the grid id in the last field. Id 91234567 gets the label
    // d1234567, so ids that differ by a multiple of 10000000 share a label.
    return "DRESP1  " + fmt_i(id, 8) + label + "DISP" + std::string(20, ' ') + "3" + std::string(15, ' ') + fmt_i(id, 8);
}

std::string polylabel(const char* prefix, std::int64_t num, int mindigits)
{
    return fmt_a(std::string(prefix) + fmt_i(num, 0, mindigits), 8);
}

// Lists the ids in the order writepolyresponses writes them. Both take the offsets from
// polycards_ids, but the loops are separate, so a response added to one must be added to the
// other.
std::vector<std::int64_t> polyrespids(const PolyRespPlan& p)
{
    const PolyRespIds r = polycards_ids(p);
    std::vector<std::int64_t> ids;
    if (writesrms(p.type)) {
        for (std::size_t b = 1; b <= r.nrms; ++b) ids.push_back(p.base + r.rms(b));
        ids.push_back(p.base + 1);
    }
    if (writespv(p.type)) {
        for (std::size_t b = 1; b <= r.npv + r.ngroups; ++b) ids.push_back(p.base + r.mx(b)), ids.push_back(p.base + r.mn(b));
        ids.push_back(p.base + r.mx(0)), ids.push_back(p.base + r.mn(0)), ids.push_back(p.base + 2);
    }
    return ids;
}

// Returns the first reason why the ids or labels do not fit, or an empty text when they do.
std::string polyrespcheck(const PolyRespPlan& p)
{
    if (p.digits < 2) return "term digits below 2 leave no room for the response ids";
    const PolyRespIds r = polycards_ids(p);
    // Three letters and five digits fill the eight characters of a label.
    if (r.nrms >= 100000 || r.npv + r.ngroups >= 100000) return "its response labels need more than 8 characters";
    // Each range must end before the next begins. With 2 digits the RMS blocks start at 11 and the
    // maxima at 30, so 19 blocks fit and a 20th is refused.
    if (writesrms(p.type) && r.rms(r.nrms) >= r.mx(0)) return "its RMS block ids reach the maximum ids";
    if (writespv(p.type)) {
        if (r.mx(r.npv + r.ngroups) >= r.mn(0)) return "its maximum ids reach the minimum ids";
        // 10 x o1 is 10^digits, the size of the surface's block: with 3 digits the minima must
        // stay below 1000.
        if (r.mn(r.npv + r.ngroups) >= 10 * r.o1) return "its minimum ids leave the surface's block of ids";
    }
    return "";
}

void writepolyresponses(RunContext& ctx, int unit, const PolyRespPlan& p)
{
    const PolyRespIds r = polycards_ids(p);
    if (writesrms(p.type)) polycards_rms(ctx, unit, p, r);
    if (writespv(p.type)) polycards_pv(ctx, unit, p, r);
}

}  // namespace marvex
