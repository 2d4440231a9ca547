// The shared frame of the result-listing readers.
#include "results/listingframe.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "common/geometry.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/listing_lines.hpp"
#include "results/punchfield.hpp"
#include "model/readinst.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Packs the pair into one key: id in the upper 32 bits, instance in the lower 32. The casts
// through uint32_t stop a negative value from spreading its sign bits over the other half. Id 3
// with instance 2 gives 3 * 4294967296 + 2 = 12884901890.
std::uint64_t listingframe_pairkey(int id, int inst)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) << 32) | static_cast<std::uint32_t>(inst);
}

struct CaseWord {
    unsigned bit;
    std::string_view word;
    CaseKind kind;
};

// The rows are tried from the top and the first accepted word that matches decides the case kind,
// so the order of the rows is part of the rule.
constexpr CaseWord kWords[] = {
    {listword::kLinearStatic, "LINEAR STATIC", CaseKind::Static},
    {listword::kStatic, "STATIC", CaseKind::Static},
    {listword::kLcStatic, "LC STATIC", CaseKind::StaticComb},
    {listword::kNonlinStatic, "NONLINEAR STATIC", CaseKind::LoadFactor},
    {listword::kModes, "MODES", CaseKind::Eigen},
    {listword::kHarmonic, "HARMONIC", CaseKind::Frequency},
    {listword::kTransient, "TRANSIENT", CaseKind::Time},
};

bool listingframe_isend(std::string_view line) { return columnsare(line, 2, "END"); }
bool istitle1(std::string_view line) { return columnsare(line, 2, "$---"); }
bool istitle2(std::string_view line) { return columnsare(line, 2, "$$--"); }

// Columns 7-66 of a title line.
std::string titleof(std::string_view line)
{
    // substr throws when its start lies past the end, so shorter lines take the empty branch.
    // Padding to 60 keeps the width the frame's titles start with, and a bare title line blanks
    // the earlier title.
    return padto(line.size() > 6 ? line.substr(6, 60) : std::string_view{}, 60);
}

}  // namespace

ListFrame listframe(RunContext& ctx, int unit, std::string_view subject)
{
    ListFrame f;
    f.ctx = &ctx;
    f.unit = unit;
    f.subject = subject;
    // The driver opens the listings named in the deck; a run that names none has nothing
    // to read here.
    if (!ctx.io.isopen(unit)) {
        const std::string what(rtrim(subject));
        stoprun(ctx, {" **Error: no result listing is open for the " + what + " (channel " + numtext(unit) + ")",
                      "   Name it on the DFFILE% or AFFILE% card"});
    }
    // Each reader starts at the top of the channel, wherever an earlier pass left it.
    ctx.io.rewind(unit);
    return f;
}

bool listread(ListFrame& f)
{
    // A one-line pushback: a line marked in hand is given out once more without touching the
    // channel. There is a single buffer, so only one line can be held back.
    if (f.inhand) {
        f.inhand = false;
        return true;
    }
    return readrecord(*f.ctx, f.unit, f.line, kListingWidth);
}

int listsearch(ListFrame& f, std::span<const std::string_view> words)
{
    // The matching line is consumed and stays in f.line, so the next listread moves on to the line
    // after it. When a line matches several words, the lowest index wins.
    while (listread(f)) {
        for (std::size_t k = 0; k < words.size(); ++k)
            if (columnsare(f.line, 2, words[k])) return static_cast<int>(k);
    }
    return -1;
}

void listformaterror(ListFrame& f)
{
    lineerror(*f.ctx, f.subject, f.unit, visibletabs(f.line), kListingWidth);
}

ListHead listheader(ListFrame& f, unsigned accepted)
{
    if (listingframe_isend(f.line)) return ListHead::End;
    if (istitle1(f.line)) {
        f.title1 = titleof(f.line);
        return ListHead::Title;
    }
    if (istitle2(f.line)) {
        f.title2 = titleof(f.line);
        return ListHead::Title;
    }
    for (const CaseWord& w : kWords) {
        // A case word the caller did not accept is passed over here and, with no other match, ends
        // as Other, leaving the frame's case values untouched.
        if ((accepted & w.bit) == 0 || !columnsare(f.line, 2, w.word)) continue;
        // A case header starts from real values; only the second line of a modal or
        // harmonic header makes them complex.
        f.form = ListForm::Real;
        if (!listread(f)) return ListHead::End;
        // The second header line is read for every case kind, but its complex form counts only for
        // modal and harmonic cases; for the others its content is ignored.
        if (w.kind == CaseKind::Eigen || w.kind == CaseKind::Frequency) {
            if (columnsare(f.line, 2, "COMPLEXMP")) f.form = ListForm::MagPhase;
            if (columnsare(f.line, 2, "COMPLEXRI")) f.form = ListForm::RealImag;
        }
        if (!listread(f)) return ListHead::End;
        // The locals start from the previous case, so a short line inherits from it: after subcase
        // 3, step 2, value 0.5, a line holding just 4 gives subcase 4, step 2, value 0.5. The
        // frame is updated only once the line has been read without error.
        int sub = f.subcase, step = f.step;
        double val = f.stepval;
        if (hastab(f.line) || readline(f.line, {sub, step, val}).status == LineRead::Status::Bad) listformaterror(f);
        f.subcase = sub;
        f.step = step;
        f.stepval = val;
        f.casekind = w.kind;
        return ListHead::Case;
    }
    return ListHead::Other;
}

ListData listdata(ListFrame& f)
{
    while (true) {
        if (!listread(f)) return ListData::End;
        // The title must stay in hand because listheader still has to store its text; an END line,
        // by contrast, is used up here.
        if (istitle1(f.line)) {
            f.inhand = true;
            return ListData::Title;
        }
        if (listingframe_isend(f.line)) return ListData::End;
        if (!isinstline(f.line)) {
            // The listings are written in columns: a tab in a data line is no blank there,
            // and read as one it would part a number in two.
            if (hastab(f.line)) listformaterror(f);
            return ListData::Data;
        }
        std::string next;
        int inst = 0;
        // When this fails the section ends and f.instance keeps its earlier value.
        if (!readinst(*f.ctx, f.unit, f.line, inst, next)) return ListData::End;
        // A path the deck's instance list does not hold names an occurrence that no
        // surface or lens selects: its data go nowhere.
        f.instance = inst == 0 && f.ctx->asmnames.nasm > 0 ? -1 : inst;
        // The following line replaces the instance line and goes round the loop again, so it gets
        // the same title, END and instance tests. Of several instance lines in a row, the last one
        // holds.
        f.line = std::move(next);
        f.inhand = true;
    }
}

void listvalues(ListFrame& f, int& id, std::span<double> values)
{
    const std::size_t n = values.size();
    // Values the line does not reach keep these zeros. The 12 places set the limit for callers: at
    // most 12 values in the real form and 6 in the complex forms.
    double raw[12] = {};
    id = 0;
    FRef refs[13] = {id,     raw[0], raw[1], raw[2], raw[3],  raw[4], raw[5],
                     raw[6], raw[7], raw[8], raw[9], raw[10], raw[11]};
    // The id plus one or two numbers per value: three values need 4 fields in the real form and 7
    // in a complex one.
    const std::size_t count = 1 + (f.form == ListForm::Real ? n : 2 * n);
    if (readline(f.line, std::span<const FRef>(refs, count)).status == LineRead::Status::Bad) listformaterror(f);
    if (f.form == ListForm::Real) {
        std::copy(raw, raw + n, values.begin());
        return;
    }
    for (std::size_t c = 0; c < n; ++c) {
        double mag = raw[2 * c], phase = raw[2 * c + 1];
        // Real and imaginary parts are first turned into magnitude and phase in degrees, so both
        // complex forms share the last step. The pair 3, 4 becomes magnitude 5 at about 53.13
        // degrees; a zero pair gets phase 0.
        if (f.form == ListForm::RealImag) {
            const double re = mag, im = phase;
            mag = std::sqrt(re * re + im * im);
            phase = mag > 0.0 ? atan2z(im, re) * 57.29577951308232 : 0.0;
        }
        // The value at phase angle zero: magnitude 2 at 60 degrees gives 1.
        values[c] = mag * std::cos(phase * 0.017453292519943295);
    }
}

ListGridIndex listgridindex(const GridArrays& g, bool lenses)
{
    ListGridIndex idx;
    // The sign of the first column tells the entries apart: positive for surfaces, negative for
    // lenses. A zero belongs to neither.
    auto takes = [&](const std::array<std::int32_t, 5>& row) { return lenses ? row[0] < 0 : row[0] > 0; };
    std::size_t n = 0;
    std::int64_t low = 0, high = -1;
    for (std::int64_t k = 1; k <= g.ngt; ++k) {
        const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
        if (!takes(row)) continue;
        low = n == 0 ? row[1] : std::min<std::int64_t>(low, row[1]);
        high = n == 0 ? row[1] : std::max<std::int64_t>(high, row[1]);
        ++n;
    }
    // With both tables empty, a lookup of any id returns an empty span.
    if (n == 0) return idx;
    idx.entries.resize(n);
    const std::int64_t span = high - low + 1;
    // This bounds the array by the number of entries. With 100 entries the limit is 1424: ids 1 to
    // 1424 use the array, ids 1 to 1425 the hash map. The 64-bit bounds keep the span from
    // overflowing.
    if (span <= 4 * static_cast<std::int64_t>(n) + 1024) {
        // Dense ids: the entries are grouped by id with a count per id and one pass in
        // entry order, which leaves each id's entries in entry order (the order a sort of
        // (id, entry) pairs gives) without sorting.
        idx.lowid = low;
        idx.dense.assign(static_cast<std::size_t>(span), {0U, 0U});
        std::vector<std::uint32_t> next(static_cast<std::size_t>(span), 0U);
        for (std::int64_t k = 1; k <= g.ngt; ++k) {
            const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
            if (takes(row)) ++next[static_cast<std::size_t>(row[1] - low)];
        }
        // Turns the counts into start positions. Counts 2, 0, 1 give the ranges [0,2), none and
        // [2,3), and `next` becomes 0, 2, 2. An id without entries keeps {0, 0}, which reads as
        // empty.
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < next.size(); ++i) {
            const std::uint32_t count = next[i];
            if (count > 0) idx.dense[i] = {at, at + count};
            next[i] = at;
            at += count;
        }
        for (std::int64_t k = 1; k <= g.ngt; ++k) {
            const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
            // Each write moves the id's own position on by one. Since k rises, an id's entries
            // come out in entry order; the stored numbers count from 1, so gridtab is reached with
            // k - 1.
            if (takes(row)) idx.entries[next[static_cast<std::size_t>(row[1] - low)]++] = static_cast<std::int32_t>(k);
        }
        return idx;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> byid;
    byid.reserve(n);
    for (std::int64_t k = 1; k <= g.ngt; ++k) {
        const auto& row = g.gridtab[static_cast<std::size_t>(k - 1)];
        if (takes(row)) byid.emplace_back(row[1], static_cast<std::int32_t>(k));
    }
    // Pairs compare by id and then by entry number, which groups the ids and keeps entry order
    // within each.
    std::sort(byid.begin(), byid.end());
    idx.range.reserve(byid.size());
    for (std::size_t i = 0; i < byid.size(); ++i) {
        idx.entries[i] = byid[i].second;
        const auto first = static_cast<std::uint32_t>(i), last = static_cast<std::uint32_t>(i + 1);
        // The first entry of an id fixes the start, and every further one only moves the end.
        // Sorted ids 7, 7, 9 give 7 the range [0,2) and 9 the range [2,3).
        idx.range.try_emplace(byid[i].first, first, 0U).first->second.second = last;
    }
    return idx;
}

ListInstances listinstances(const RunContext& ctx)
{
    // The card tables are indexed from 1. Repeated cards fall together in the sets, and range and
    // component cards stay apart because the selection kind decides which set is asked.
    ListInstances li;
    const CardCounts& n = ctx.cardcounts;
    for (int e = 1; e <= n.surdef; ++e) {
        auto ue = static_cast<std::size_t>(e);
        li.surfrange.insert(listingframe_pairkey(ctx.surfrange.sid[ue], ctx.surfrange.asmset[ue]));
    }
    for (int e = 1; e <= n.surdef1; ++e) {
        auto ue = static_cast<std::size_t>(e);
        li.surfcomp.insert(listingframe_pairkey(ctx.surfcomp.sid[ue], ctx.surfcomp.asmset[ue]));
    }
    for (int e = 1; e <= n.lendef; ++e) {
        auto ue = static_cast<std::size_t>(e);
        li.lensrange.insert(listingframe_pairkey(ctx.lensrange.lensid[ue], ctx.lensrange.asmset[ue]));
    }
    for (int e = 1; e <= n.lendef1; ++e) {
        auto ue = static_cast<std::size_t>(e);
        li.lenscomp.insert(listingframe_pairkey(ctx.lenscomp.lensid[ue], ctx.lenscomp.asmset[ue]));
    }
    return li;
}

void slotpass(const RunContext& ctx, const ListInstances& li, int inst, std::vector<char>& pass)
{
    const int nslot = ctx.cardcounts.nslot;
    // The whole vector is rewritten, so nothing remains from the previous instance. Index 0 is a
    // filler that lets slots be addressed from 1.
    pass.assign(static_cast<std::size_t>(nslot) + 1, inst == 0 ? 1 : 0);
    if (inst <= 0) return;
    for (int k = 1; k <= nslot; ++k) {
        auto uk = static_cast<std::size_t>(k);
        const int sel = ctx.surftab.seltype[uk];
        const std::uint64_t key = listingframe_pairkey(ctx.surftab.id[uk], inst);
        // A slot whose selection kind is neither of these keeps 0 and takes no data from a
        // positive instance.
        if (selbyrange(sel)) pass[uk] = li.surfrange.count(key) != 0;
        if (sel == kSelName) pass[uk] = li.surfcomp.count(key) != 0;
    }
}

void lenspass(const RunContext& ctx, const ListInstances& li, int inst, bool bykind, std::vector<char>& pass)
{
    const int nlens = ctx.cardcounts.lens;
    pass.assign(static_cast<std::size_t>(nlens) + 1, inst == 0 ? 1 : 0);
    if (inst <= 0) return;
    for (int l = 1; l <= nlens; ++l) {
        auto ul = static_cast<std::size_t>(l);
        const std::uint64_t key = listingframe_pairkey(ctx.lenstab.id[ul], inst);
        const bool range = li.lensrange.count(key) != 0, comp = li.lenscomp.count(key) != 0;
        // Without `bykind` the lens's own selection kind is not looked at, so a card of either
        // sort is enough.
        if (!bykind) {
            pass[ul] = range || comp;
            continue;
        }
        const int sel = ctx.lenstab.sel[ul];
        if (selbyrange(sel)) pass[ul] = range;
        if (sel == kSelName) pass[ul] = comp;
    }
}

ListSel listselect(const RunContext& ctx, const ListFrame& f, ListReader reader)
{
    ListSel sel;
    const FeaSel fea = ctx.distsel.fea;
    if (fea == FeaSel::All) {
        sel.taken = true;
        return sel;
    }
    if (fea == FeaSel::None) return sel;

    // These subcase ranges apply to displacements only and come before the step rules. The first
    // range holding the subcase, ends included, takes the case whatever its step; if none does,
    // the search goes on below.
    if (reader == ListReader::Disp && fea == FeaSel::Ranges) {
        const DfCase& d = ctx.dfcase;
        for (int i = 1; i <= ctx.cardcounts.dfcase; ++i) {
            auto e = static_cast<std::size_t>(i);
            if (d.lo[e] <= f.subcase && f.subcase <= d.hi[e]) return {true, false, d.factor[e], d.factor2[e]};
        }
    }

    // The quantity the step ranges hold: the step number or the step value as read.
    const bool abaqus = ctx.runcontrol.feaprog == FeaProg::Abaqus;
    const CaseKind k = f.casekind;
    bool bystep = false;
    switch (reader) {
    case ListReader::Disp:
        bystep = bystepkind(k) || k == CaseKind::StaticComb || (k == CaseKind::LoadFactor && abaqus);
        break;
    case ListReader::Temp: bystep = k == CaseKind::LoadFactor && abaqus; break;
    case ListReader::Stress: bystep = k == CaseKind::Eigen || (k == CaseKind::LoadFactor && abaqus); break;
    }
    // Step ranges are compared with one quantity per case. A load-factor case, for example, uses
    // the step number under ABAQUS and the step value otherwise.
    const double x = bystep ? static_cast<double>(f.step) : f.stepval;
    // For displacements of harmonic and transient cases the step ranges are not consulted, so only
    // an ALL or LAST entry can take such a case here.
    const bool noranges = reader == ListReader::Disp && (k == CaseKind::Frequency || k == CaseKind::Time);

    const DfCase1& d1 = ctx.dfcase1;
    const DfRange& rg = ctx.dfrange;
    const double tol = ctx.rparam[kParamFsttol];
    for (int i = 1; i <= ctx.cardcounts.dfcase1; ++i) {
        auto e = static_cast<std::size_t>(i);
        // Entries are tried in order. One that holds the subcase but not the step does not end the
        // search, so a later entry can still take the case with its own factors.
        if (!(d1.lo[e] <= f.subcase && f.subcase <= d1.hi[e])) continue;
        sel.tfac = d1.factor[e];
        sel.rfac = reader == ListReader::Disp ? d1.factor2[e] : d1.factor[e];
        const StepRule mode = d1.step[e];
        if (mode == StepRule::All || mode == StepRule::Last) {
            sel.taken = true;
            sel.last = mode == StepRule::Last;
            return sel;
        }
        if (noranges) continue;
        for (int j = 1; j <= ctx.cardcounts.dfrange; ++j) {
            auto r = static_cast<std::size_t>(j);
            if (rg.owner[r] != i) continue;
            // The tolerance is relative to each bound: with 0.001, a range of 10 to 20 accepts
            // 9.99 to 20.02. A bound of 0 gets no margin.
            if (rg.lo[r] * (1.0 - tol) <= x && x <= rg.hi[r] * (1.0 + tol)) {
                sel.taken = true;
                return sel;
            }
        }
    }
    // A fresh result drops the factors left by entries that matched the subcase but not the step.
    return ListSel{};
}

int listtakecase(RunContext& ctx, CaseTab& tab, ListCases& cases, const ListFrame& f, const ListSel& sel,
                 const ListCaseTexts& texts, bool& fresh)
{
    // The switch is never turned off here: after one LAST entry, every later case of this reader
    // is merged by subcase, also those taken by other entries.
    if (sel.last) cases.merge = true;
    int& ndt = ctx.casecnt.ndt;
    int lc = 0;
    fresh = false;
    if (cases.merge && ndt > 0) {
        auto it = cases.bysubcase.find(f.subcase);
        if (it != cases.bysubcase.end()) lc = it->second;
    }
    if (lc == 0) {
        // Tested before the count goes up, so a full table stops the run with ndt still at the
        // last valid case.
        if (ndt + 1 > tab.mxdis) {
            const std::string lines[] = {" ", listdirected({texts.limit, tab.mxdis}), std::string(texts.limitfix)};
            stoprun(ctx, lines, StopTo::ScreenAndReport);
        }
        lc = ++ndt;
        fresh = true;
        if (static_cast<std::size_t>(lc) > tab.dist.size()) tab.dist.resize(static_cast<std::size_t>(lc));
        CaseRow& r = tab.row(lc);
        r.subcase = f.subcase;
        r.step = f.step;
        r.srctype = srctype::kFea;
        r.title = padto(texts.title, kCaseTextLen);
        r.subtitle = f.title1;
        r.label = f.title2;
        r.scaleinp = sel.tfac;
        r.stepval = std::fabs(f.stepval);
        // Recorded even while merging is off, so a LAST entry met later still finds the newest row
        // of the subcase. A merged case returns that row's number and leaves the row's fields as
        // they are.
        cases.bysubcase[f.subcase] = lc;
    }
    if (ctx.outopts.diagprt > kDiagNone) {
        // A new row shows the absolute value it stores; a merged case shows the value as read,
        // with its sign.
        const double shown = fresh ? std::fabs(f.stepval) : f.stepval;
        ctx.io.write(ctx.units.screen, fmt("(A,I8,I8,2X,1PE11.4)", {texts.begin, f.subcase, f.step, shown}));
    }
    return lc;
}

void listmissing(RunContext& ctx, const std::vector<std::int32_t>& ids, std::string_view warning)
{
    if (ids.empty()) return;
    writewarn(ctx, " ");
    writewarn(ctx, warning);
    // Eight ids to a line: 20 missing ids give lines of 8, 8 and 4.
    for (std::size_t i = 0; i < ids.size(); i += 8) {
        std::string line(5, ' ');
        for (std::size_t j = i; j < std::min(ids.size(), i + 8); ++j) line += fmt_i(ids[j], 9);
        writewarn(ctx, line);
    }
    // With this setting the warnings are all that happens and the caller carries on; otherwise the
    // scratch channel is closed and deleted before the run stops.
    if (ctx.iparam[kParamNodata] == 1) return;
    ctx.io.close(ctx.units.scr1, CloseMode::Delete);
    const std::string lines[] = {" ", " **FATAL ERROR: Missing nodal data", "   To force execution, use PARAM NODATA  YES"};
    stoprun(ctx, lines, StopTo::ScreenAndReport);
}

}  // namespace marvex
