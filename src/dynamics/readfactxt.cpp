// Reading the modal factors of an ANSYS run from its text file of modal coordinates. The
// first line says whether the file is transient ("Tran": 50 numbers to a list line) or
// harmonic ("Harm": 25); "Number of Modes:" gives the mode count, the mode and frequency
// lists follow, and after the "Coordinates" header every step is one free-format record
// (time and one value per mode, or frequency and a real and imaginary part per mode) that
// may run over several lines. The mode numbers of the file are replaced by those of the run
// modes its frequencies match. A file that is not what it claims, or that stops early, is
// reported: an invented empty step or a repeated last step would pass as a response.
#include "dynamics/readfactxt.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "cases/resulttext.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {
namespace {

constexpr double kFactxtFreqTol = 1e-6;  // relative tolerance of a frequency match

struct FactxtPass {
    RunContext& ctx;
    int unit;
    ChannelLines in;
    std::string line;
    bool eof = false;
};

bool factxt_next(FactxtPass& p)
{
    if (!p.in.read(p.line)) {
        p.eof = true;
        return false;
    }
    return true;
}

[[noreturn]] void factxt_stop(FactxtPass& p, const std::string& what)
{
    const std::string lines[] = {" **Error: modal factor file " + what, "   File: " + p.ctx.io.name(p.unit)};
    stoprun(p.ctx, lines);
}

// The first line: the number of list entries to a line, 50 (transient) or 25 (harmonic).
int factxt_perline(FactxtPass& p)
{
    const bool have = factxt_next(p);
    const std::string_view kind = column(p.line, 26, 4);
    if (have && kind == "Tran") return 50;
    if (have && kind == "Harm") return 25;
    factxt_stop(p, "is neither transient nor harmonic: its first line holds neither \"Tran\" nor \"Harm\" in "
                   "columns 26-29");
}

// Reads up to the "Number of Modes:" line; returns the count when asked to read it.
int factxt_countline(FactxtPass& p, bool readcount)
{
    for (;;) {
        if (!factxt_next(p)) factxt_stop(p, "ends before its \"Number of Modes:\" line");
        if (p.line.starts_with("Number of Modes:")) break;
    }
    int n = 0;
    if (readcount && (!resultint(column(p.line, 17, 5), n) || n < 0)) {
        textformaterror(p.ctx, p.unit, "factors", p.line);
    }
    return n;
}

void factxt_header(FactxtPass& p)
{
    for (;;) {
        if (!factxt_next(p)) factxt_stop(p, "ends before its \"Coordinates\" header");
        if (column(p.line, 23, 11) == "Coordinates" || column(p.line, 21, 11) == "Coordinates") return;
    }
}

[[noreturn]] void factxt_notenough(FactxtPass& p)
{
    const std::string lines[] = {" **Format Error while reading " + padto("factors", 15),
                                 " **Not enough data for format on following line", " " + std::string(rtrim(p.line)),
                                 "   in file " + p.ctx.io.name(p.unit) + ", line " +
                                     std::to_string(p.ctx.io.lineno(p.unit))};
    stoprun(p.ctx, lines);
}

// One list-directed read starting at `text` (a copy: the following lines are read into
// p.line), continued on the following lines as needed.
// False when the file ends first; a value that is not a number stops the run.
// A line holding a tab is refused as one that cannot be read: the file is written in
// columns, where a tab is no blank.
bool factxt_readlist(FactxtPass& p, const std::string text, std::span<const FRef> items)
{
    if (hastab(text)) textformaterror(p.ctx, p.unit, "factors", p.line);
    const ReadStatus st = readlist(text, items, [&p](std::string& rec) {
        if (!factxt_next(p)) return false;
        if (hastab(p.line)) textformaterror(p.ctx, p.unit, "factors", p.line);
        rec = p.line;
        return true;
    });
    if (st) return true;
    if (p.eof) return false;
    textformaterror(p.ctx, p.unit, "factors", p.line);
}

// A mode or frequency list: up to `perline` items from column 17 of the line in p.line,
// then `perline` from column 1 of each continuation line.
void factxt_list(FactxtPass& p, std::span<const FRef> items, std::size_t perline)
{
    std::size_t done = 0;
    std::string text = p.line.size() > 16 ? p.line.substr(16) : std::string();
    while (done < items.size()) {
        if (done > 0) {
            if (!factxt_next(p)) factxt_notenough(p);
            text = p.line;
        }
        const std::size_t chunk = std::min(perline, items.size() - done);
        if (!factxt_readlist(p, text, items.subspan(done, chunk))) factxt_notenough(p);
        done += chunk;
    }
}

void factxt_report(RunContext& ctx, const std::string& line)
{
    if (ctx.outopts.diagprt > kDiagNone && ctx.reportopen()) ctx.io.write(ctx.units.report, line);
}

}  // namespace

ModeFreqIndex buildmodefreqindex(std::span<const double> modefreq)
{
    std::vector<int> order;
    order.reserve(modefreq.size());
    for (std::size_t k = 0; k < modefreq.size(); ++k) {
        if (modefreq[k] >= 0.0) order.push_back(static_cast<int>(k));  // a NaN compares false
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return modefreq[static_cast<std::size_t>(a)] < modefreq[static_cast<std::size_t>(b)];
    });
    ModeFreqIndex x;
    x.freq.reserve(order.size());
    for (int k : order) x.freq.push_back(modefreq[static_cast<std::size_t>(k)]);
    // A sparse table of range minima of the case positions: the first run mode in case
    // order among the sorted entries that match is found in constant time.
    const std::size_t n = order.size();
    x.least.push_back(std::move(order));
    for (std::size_t w = 2; w <= n; w *= 2) {
        const std::vector<int>& prev = x.least.back();
        std::vector<int> next(n - w + 1);
        for (std::size_t i = 0; i + w <= n; ++i) next[i] = std::min(prev[i], prev[i + w / 2]);
        x.least.push_back(std::move(next));
    }
    return x;
}

int matchmodefreq(const ModeFreqIndex& x, double f)
{
    // Both halves of |f - F| <= 1e-6 F hold on one run of the ascending frequencies.
    const auto lo = std::partition_point(x.freq.begin(), x.freq.end(),
                                         [f](double v) { return !(f - v <= kFactxtFreqTol * v); });
    const auto hi = std::partition_point(lo, x.freq.end(), [f](double v) { return v - f <= kFactxtFreqTol * v; });
    if (lo >= hi) return -1;
    const auto first = static_cast<std::size_t>(lo - x.freq.begin());
    const auto count = static_cast<std::size_t>(hi - lo);
    const auto level = static_cast<std::size_t>(std::bit_width(count) - 1);
    const std::vector<int>& row = x.least[level];
    return std::min(row[first], row[first + count - (std::size_t{1} << level)]);
}

void readfactxt(RunContext& ctx, FacPass pass, FacTable& t, int unit, std::span<const std::array<int, 2>> casemode,
                std::span<const double> modefreq)
{
    ctx.io.rewind(unit);
    FactxtPass p{ctx, unit, ChannelLines(ctx.io, unit), {}};
    const std::size_t perline = static_cast<std::size_t>(factxt_perline(p));
    if (pass == FacPass::Count) {
        t.nmode = factxt_countline(p, true);
        factxt_header(p);
        int n = 0;
        while (factxt_next(p)) {
            if (!isblankfield(column(p.line, 4, 5))) ++n;
        }
        t.nstep = n;
        t.modes.clear();
        t.steps.clear();
        t.fac.clear();
        return;
    }

    factxt_countline(p, false);
    const auto nm = static_cast<std::size_t>(t.nmode);
    t.modes.assign(nm, 0);
    t.steps.clear();
    t.fac.clear();
    std::vector<double> freq(nm, 0.0);
    std::vector<FRef> refs;
    refs.reserve(nm);
    if (factxt_next(p) && column(p.line, 3, 5) == "Mode:") {
        for (int& m : t.modes) refs.emplace_back(m);
        factxt_list(p, refs, perline);
    }
    if (factxt_next(p) && column(p.line, 3, 9) == "Frequency") {
        refs.clear();
        for (double& f : freq) refs.emplace_back(f);
        factxt_list(p, refs, perline);
    }

    factxt_report(ctx, "");
    factxt_report(ctx, "");
    factxt_report(ctx, "  # eigen modes=" + fmt_i(static_cast<std::int64_t>(casemode.size()), 5) +
                           "  # mode fac modes=" + fmt_i(t.nmode, 5));
    const ModeFreqIndex index = buildmodefreqindex(modefreq);
    for (std::size_t i = 0; i < nm; ++i) {
        const int k = matchmodefreq(index, freq[i]);
        t.modes[i] = k >= 0 ? casemode[static_cast<std::size_t>(k)][1] : 0;
        const std::string head = "  ModeFact =" + fmt_i(static_cast<std::int64_t>(i + 1), 5) + "  Freq=" +
                                 fmt("(1PE13.6)", {freq[i]});
        factxt_report(ctx, k >= 0 ? head + " matches Mode # =" + fmt_i(t.modes[i], 5)
                                  : head + " does NOT match ANY mode, renumbered =" + fmt_i(0, 1));
    }

    factxt_header(p);
    const bool harmonic = perline == 25;
    std::vector<double> vals(1 + (harmonic ? 2 : 1) * nm, 0.0);
    refs.clear();
    for (double& v : vals) refs.emplace_back(v);
    int nread = 0;
    while (nread < t.nstep) {
        if (!factxt_next(p)) break;
        std::fill(vals.begin(), vals.end(), 0.0);
        if (!factxt_readlist(p, p.line, refs)) break;
        t.steps.push_back(vals[0]);
        const std::size_t base = nm * static_cast<std::size_t>(nread);
        t.fac.resize(base + nm);
        for (std::size_t i = 0; i < nm; ++i) {
            const bool ok = harmonic ? singlefactor(vals[1 + 2 * i], vals[2 + 2 * i], t.fac[base + i])
                                     : singlefactor(vals[1 + i], 0.0, t.fac[base + i]);
            if (!ok) textformaterror(ctx, unit, "factors", p.line);
        }
        ++nread;
    }
    if (nread < t.nstep) {
        const std::string warn1 = "  **Warning: modal factor file ends after step " + std::to_string(nread) + " of " +
                                  std::to_string(t.nstep) + " counted";
        const std::string warn2 = "    only the steps read are used; file: " + ctx.io.name(unit);
        ctx.io.write(ctx.units.screen, warn1);
        ctx.io.write(ctx.units.screen, warn2);
        writewarn(ctx, {warn1, warn2});
        t.nstep = nread;
    }
}

}  // namespace marvex
