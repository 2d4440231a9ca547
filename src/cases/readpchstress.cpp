// Punch element stress and strain reader: file and block scan, the punch and converted
// element layouts, corner records in the lens frame, nodal averaging, cut planes and the
// missing-node rule over the corner nodes.
#include "cases/readpchstress.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "casedata/casefound.hpp"
#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"
#include "cases/pchfile.hpp"
#include "cases/pchfilelines.hpp"
#include "cases/pchopen.hpp"
#include "results/nassolids.hpp"
#include "results/punchfield.hpp"
#include "casedata/rotstressz.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "common/parallelblocks.hpp"
#include "records/cordtab.hpp"
#include "run/transforms.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kPchstressPunchLen = 80;
constexpr std::size_t kPchstressBatch = 16384;  // corner records read back per call

// The terms of a linear solid's punch block: 4 and 3 a line.
int pchstress_terms(int etype) { return etype == kNasTetra ? 109 : etype == kNasPenta ? 151 : 193; }

// Rows of the element table that belong to a lens (owner below 0), by element id in row order.
struct ElemIndex {
    std::vector<std::int32_t> rows;  // 0-based rows, grouped by element id
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> range;

    std::span<const std::int32_t> of(std::int32_t id) const
    {
        auto it = range.find(id);
        if (it == range.end()) return {};
        return std::span<const std::int32_t>(rows).subspan(it->second.first, it->second.second - it->second.first);
    }
};

ElemIndex buildelemindex(const ElemTable& elems)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> byid;
    for (std::size_t r = 0; r < elems.size(); ++r)
        if (elems[r].owner() < 0) byid.emplace_back(elems[r].eid(), static_cast<std::int32_t>(r));
    std::sort(byid.begin(), byid.end());
    ElemIndex idx;
    idx.rows.reserve(byid.size());
    for (std::size_t i = 0; i < byid.size(); ++i) {
        idx.rows.push_back(byid[i].second);
        auto [it, fresh] = idx.range.try_emplace(byid[i].first, static_cast<std::uint32_t>(i), 0U);
        it->second.second = static_cast<std::uint32_t>(i + 1);
        (void)fresh;
    }
    return idx;
}

// The punch blocks that hold tensors of the kind.
PchKind pchkindof(TensorKind k) { return k == TensorKind::Stress ? PchKind::Stress : PchKind::Strain; }

// An element row taken from a punch feed whose corner records are not yet written: its
// corners' values (the first `n` of them) from `values`, in the element's system `cid`.
struct StressCorners {
    std::int32_t row = 0;
    int n = 0;
    int cid = 0;
    std::size_t values = 0;  // the first of its values in the reader's job values
    bool inorder = false;    // turned by the writing, in order (a system not in the table)
};

class StressReader {
public:
    StressReader(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elems, TensorKind kind, TextBlocks sizes)
        : ctx_(ctx), tab_(tab), g_(g), elems_(elems), kind_(kind), unit_(ctx.units.scr3), sizes_(sizes)
    {
    }

    void run();

private:
    void restart();
    void readfile(int file);
    void progress(const PchHeader& h);
    bool accepted(const PchHeader& h) const;
    void convertedlines(bool inpunch);
    void punchlines();
    template <class ReadValues>
    bool element(std::int32_t eid, int cid, ReadValues&& readvalues);
    void readconverted(int n);
    void readpunch(int n, std::int32_t eid);
    bool punchsequence(std::size_t from, std::size_t to, std::vector<double>& v) const;
    void takeelements();
    void writejobs();
    int lensframe(ElemView e) const;
    void cornersout(ElemView e, int n, int cid, const Vec6* in, Vec6* out);
    void putcorners(ElemView e, int n, const Vec6* out);
    void writecorners(ElemView e, int n, int cid);
    void nodalvalues();
    [[noreturn]] void formaterror(const std::string& line);

    RunContext& ctx_;
    CaseTab& tab_;
    const GridArrays& g_;
    const ElemTable& elems_;
    TensorKind kind_;
    int unit_;  // corner scratch channel
    TextBlocks sizes_;

    ElemIndex index_;
    CaseFound elemcase_;                 // element rows read per case
    std::vector<std::uint8_t> corner_;   // per entry: a corner of a kept lens element
    std::vector<std::int32_t> slotof_;   // per entry: its place among the entries with corner values, or -1
    std::vector<std::int32_t> touched_;  // the entries with corner values, in first-touch order
    std::int64_t nrec_ = 0;              // corner records on the scratch channel

    PchCursor cur_;
    int lc_ = 0;
    double tfac_ = 1.0;
    int etype_ = 0;
    std::vector<Vec6> values_;  // corner values of the element being read

    PchFeed feed_;                      // punch text read a window at a time
    std::vector<StressCorners> jobs_;   // element rows taken from the feed, not yet written
    std::vector<Vec6> jobvalues_;       // their corner values
    std::vector<std::size_t> jobfirst_; // job j's corner records are jobouts_[jobfirst_[j] ..]
    std::vector<Vec6> jobouts_;
    std::vector<double> seq_;           // the value sequence of an element taken from the feed
    std::vector<CaseRec> put_;          // corner records to write
};

void StressReader::run()
{
    const int nent = static_cast<int>(std::max<std::int64_t>(g_.ngt, 0));
    ctx_.io.rewind(unit_);
    index_ = buildelemindex(elems_);
    createfound(elemcase_, static_cast<std::int64_t>(elems_.size()), foundstartdis(ctx_));
    corner_.assign(static_cast<std::size_t>(nent), 0);
    slotof_.assign(static_cast<std::size_t>(nent), -1);
    for (ElemView e : elems_) {
        if (e.owner() >= 0) continue;
        const int n = cornercount(e.nn());
        for (int j = 1; j <= n; ++j)
            if (e.grid(j) >= 1 && e.grid(j) <= nent) corner_[static_cast<std::size_t>(e.grid(j) - 1)] = 1;
    }
    const int nfiles = distfilecount(ctx_);
    for (int file = 1; file <= nfiles; ++file) readfile(file);
    nodalvalues();
}

void StressReader::restart()
{
    clearfound(elemcase_);
    ctx_.io.rewind(unit_);
    nrec_ = 0;
    for (std::int32_t k : touched_) slotof_[static_cast<std::size_t>(k - 1)] = -1;
    touched_.clear();
}

bool StressReader::accepted(const PchHeader& h) const
{
    return h.pchkind == pchkindof(kind_) && h.outform == outform::kReal && nassolid(h.elemcode);
}

void StressReader::progress(const PchHeader& h)
{
    const CaseRow& r = tab_.row(h.caseindex);
    std::string line = fmt("(A,I8)", {"   Begin Read of Dist Subcase     =", r.subcase});
    line += stepsuffix(h.casekind, r.step, r.stepval);
    line += fmt("(A,I4)", {" Type=", h.elemcode});
    ctx_.io.write(ctx_.units.screen, line);
}

void StressReader::readfile(int file)
{
    std::vector<std::int32_t> eids(elems_.size());
    for (std::size_t r = 0; r < elems_.size(); ++r) eids[r] = elems_[r].eid();
    const ResultSource src = opendistresults(ctx_, file, codeof(pchkindof(kind_)), eids, cur_);
    for (const std::string& line : src.caselines)
        if (!line.empty()) tab_.caselines.push_back({line, 0});
    const bool converted = src.format != ResultForm::Punch;
    const std::size_t maxlen = converted ? kPchLineLen : kPchstressPunchLen;
    // Punch text is read through the feed; converted text (a scratch channel) a line at a time.
    cur_.feed = sizes_.window > 0 && !converted &&
                        feedopen(ctx_, feed_, ctx_.io.name(cur_.unit), sizes_, kPchstressPunchLen, PchFields::Stress)
                    ? &feed_
                    : nullptr;
    bool lastok = false;  // the most recent block was selected and accepted
    while (!cur_.eof) {
        if (!cur_.pending && !pchread(ctx_, cur_, maxlen)) break;
        if (cur_.line.compare(0, 4, "$TIT") != 0) {
            // A stray line: dropped; the data of the most recent block may go on after it.
            cur_.pending = false;
            if (lastok) converted ? convertedlines(false) : punchlines();
            continue;
        }
        cur_.pending = true;
        const PchHeader h = parsepchhdr(ctx_, tab_, src.offset, cur_, wantkind::kStress);
        if (h.restart) restart();
        lastok = h.selected && accepted(h);
        if (!lastok) continue;
        lc_ = h.caseindex;
        tfac_ = h.tfac;
        etype_ = h.elemcode;
        growfound(elemcase_, ctx_.casecnt.ndt);
        if (ctx_.outopts.diagprt > kDiagNone) progress(h);
        converted ? convertedlines(false) : punchlines();
    }
    cur_.feed = nullptr;
    ctx_.io.close(cur_.unit);
}

void StressReader::formaterror(const std::string& line)
{
    formaterrorstop(ctx_, "stress", line, pchwhere(ctx_, cur_), {ShownLine::Layout::Record, kPchLineLen},
                    "   Only linear static stress supported");
}

// Element lines of converted OP2 text: "EID=" lines, each followed by the element centre
// and one "GID=" line per corner. In a converted file a line of another kind ends the
// file's reading; in punch text (inpunch) it is refused with the line named.
void StressReader::convertedlines(bool inpunch)
{
    bool skip = false;
    while (true) {
        if (!cur_.pending && !pchread(ctx_, cur_, kPchLineLen)) {
            cur_.eof = true;
            return;
        }
        cur_.pending = false;
        const std::string_view l = cur_.line;
        if (isblankfield(column(l, 1, 4))) continue;
        if (skip && column(l, 1, 4) == "GID=") continue;
        if (l[0] == '$') {
            cur_.pending = true;
            return;
        }
        if (column(l, 1, 3) != "EID") {
            if (inpunch) formaterror(cur_.line);
            // Not element text: the rest of this file is not read.
            cur_.eof = true;
            return;
        }
        std::int32_t eid = 0;
        int cid = 0;
        if (!readint(column(l, 5, 8), eid) || !readint(column(l, 19, 8), cid)) formaterror(cur_.line);
        skip = !element(eid, cid, [&](int n) { readconverted(n); });
    }
}

void StressReader::readconverted(int n)
{
    values_.assign(static_cast<std::size_t>(n), Vec6{});
    for (int j = 0; j <= n; ++j) {
        if (!pchread(ctx_, cur_, kPchLineLen)) formaterror(cur_.line);
        if (j == 0) continue;  // the element centre
        Vec6& v = values_[static_cast<std::size_t>(j - 1)];
        for (std::size_t c = 0; c < 6; ++c)
            if (!punchreal(column(cur_.line, 13 + 14 * c, 14), 6, v[c])) formaterror(cur_.line);
    }
}

// Punch text: an element line (column 1 blank, the element id in columns 1-10, its
// coordinate system in columns 21-28) and its "-CONT-" lines.
void StressReader::punchlines()
{
    while (true) {
        if (cur_.feed != nullptr) {
            // The line held (the line that ended an element read line by line, or the
            // block's first line) is the feed's last: taken from the feed again.
            if (cur_.pending) feedunread(feed_);
            cur_.pending = false;
            takeelements();
        }
        // One line read on its own: one across the window's end, a line to refuse, the
        // end of the block. The corner records before it are written first, as they would
        // stand on the channel then.
        writejobs();
        if (!cur_.pending && !pchread(ctx_, cur_, kPchstressPunchLen)) {
            cur_.eof = true;
            return;
        }
        cur_.pending = false;
        if (pchblank(cur_.line)) {
            pchblanklines(ctx_, cur_, kPchstressPunchLen, "stress");
            cur_.eof = true;
            return;
        }
        const char c = cur_.line.empty() ? ' ' : cur_.line[0];
        if (c == '-') continue;
        if (c == '$') {
            cur_.pending = true;
            return;
        }
        if (c != ' ') {
            // Element text of the converted layout ("EID=" lines) may follow. Any other line
            // is an element line whose id does not stand right-justified in columns 1-10
            // (column 1 is blank for every id a NASTRAN model can hold): refused, so that a
            // shifted record is never taken for the end of the file.
            if (column(cur_.line, 1, 3) != "EID") formaterror(cur_.line);
            cur_.pending = true;
            convertedlines(true);
            return;
        }
        std::int32_t eid = 0;
        int cid = 0;
        if (!resultint(column(cur_.line, 1, 10), eid) || !resultint(column(cur_.line, 21, 8), cid))
            formaterror(cur_.line);
        element(eid, cid, [&](int n) { readpunch(n, eid); });
    }
}

void StressReader::readpunch(int n, std::int32_t eid)
{
    // v is 1-based: v[0] unused. Line L fills v(s+3L) .. v(s+3L+2).
    const int s = naslinearsolid(etype_) ? 1 : -1;
    std::vector<double> v(8, 0.0);
    int lines = 0;
    while (true) {
        if (!pchread(ctx_, cur_, kPchstressPunchLen)) {
            cur_.eof = true;
            break;
        }
        if (pchblank(cur_.line)) {
            pchblanklines(ctx_, cur_, kPchstressPunchLen, "stress");
            cur_.eof = true;
            break;
        }
        if (cur_.line.empty() || cur_.line[0] != '-') {
            cur_.pending = true;
            break;
        }
        ++lines;
        const auto base = static_cast<std::size_t>(s + 3 * lines);
        if (v.size() < base + 3) v.resize(base + 3 + 64, 0.0);
        bool ok = true;
        if ((lines - 1) % 7 == 0) {
            v[base] = 0.0;
            ok = punchreal(punchvaluefield(cur_.line, 1), 6, v[base + 1]) && punchreal(punchvaluefield(cur_.line, 2), 6, v[base + 2]);
        } else {
            ok = punchvalues(cur_.line, &v[base]);
        }
        if (!ok) formaterror(cur_.line);
    }
    if (naslinearsolid(etype_)) {
        const int terms = 4 + 3 * lines;
        if (terms != pchstress_terms(etype_)) {
            const char* what = etype_ == kNasTetra   ? "  Tetra element does NOT have 109 terms"
                               : etype_ == kNasPenta ? "  Penta element does NOT have 151 terms"
                                                     : "  Hexa element does NOT have 193 terms";
            const std::string msg[] = {"", fmt("(2X,A,I8,A,I3)", {"**ERROR in punch file: Eid =", eid, "Type=", etype_}),
                                       std::string("  ") + what};
            stoprun(ctx_, msg, ctx_.outopts.diagprt > kDiagNone ? StopTo::ScreenAndReport : StopTo::Screen);
        }
    }
    auto at = [&](int p) { return p >= 1 && static_cast<std::size_t>(p) < v.size() ? v[static_cast<std::size_t>(p)] : 0.0; };
    values_.assign(static_cast<std::size_t>(n), Vec6{});
    for (int j = 1; j <= n; ++j) {
        Vec6& out = values_[static_cast<std::size_t>(j - 1)];
        if (naslinearsolid(etype_)) {
            const int b = 21 * j;
            out = {at(5 + b), at(13 + b), at(19 + b), at(6 + b), at(14 + b), at(20 + b)};
        } else {
            const int b = 16 * j;
            out = {at(3 + b), at(4 + b), at(5 + b), at(6 + b), at(7 + b), at(8 + b)};
        }
    }
}

// Matches an element line with the lens rows of its id; the first matching row reads the
// element's values, every row writes its corners. True when the element was read.
template <class ReadValues>
bool StressReader::element(std::int32_t eid, int cid, ReadValues&& readvalues)
{
    bool have = false;
    for (std::int32_t row : index_.of(eid)) {
        const std::int64_t r1 = row + 1;
        if (elemcase_.test(r1, lc_)) return have;  // already read in this case
        elemcase_.set(r1, lc_);
        ElemView e = elems_[static_cast<std::size_t>(row)];
        const int n = cornercount(e.nn());
        if (!have) {
            readvalues(n);
            have = true;
        }
        writecorners(e, std::min(n, static_cast<int>(values_.size())), cid);
    }
    return have;
}

int StressReader::lensframe(ElemView e) const
{
    const int lens = -e.owner();
    int frame = 0;
    if (lens >= 1 && lens <= kLensCap) {
        const int slot = ctx_.lenstab.sid1[static_cast<std::size_t>(lens)];
        if (slot >= 1 && slot <= kSlotCap) frame = ctx_.surftab.vcid[static_cast<std::size_t>(slot)];
    }
    return frame;
}

// The values of the first n corners of row e in the lens frame, turned at the element's
// centre when the element's system is another, times the case's factor.
void StressReader::cornersout(ElemView e, int n, int cid, const Vec6* in, Vec6* out)
{
    const int frame = lensframe(e);
    const std::int64_t nent = g_.ngt;
    Vec3 centre{0.0, 0.0, 0.0};
    int ncorner = 0;
    for (int j = 1; j <= n; ++j) {
        const std::int32_t k = e.grid(j);
        if (k < 1 || k > nent) continue;
        const auto& x = g_.gridxyz[static_cast<std::size_t>(k - 1)];
        for (std::size_t c = 0; c < 3; ++c) centre[c] += x[c];
        ++ncorner;
    }
    if (ncorner > 0)
        for (double& c : centre) c /= ncorner;
    for (int j = 1; j <= n; ++j) {
        const std::int32_t k = e.grid(j);
        if (k < 1 || k > nent) continue;
        const Vec6& v = in[j - 1];
        Vec6& o = out[j - 1];
        o = v;
        if (cid != frame) transnodvec(ctx_, kind_, frame, frame, centre, cid, v, o);
        for (double& x : o) x *= tfac_;
    }
}

// The corner records of row e (out from cornersout), to be written by writejobs.
void StressReader::putcorners(ElemView e, int n, const Vec6* out)
{
    const std::int64_t nent = g_.ngt;
    for (int j = 1; j <= n; ++j) {
        const std::int32_t k = e.grid(j);
        if (k < 1 || k > nent) continue;
        CaseRec& rec = put_.emplace_back();
        rec.lc = lc_;
        rec.entry = k;
        rec.v = out[j - 1];
        ++nrec_;
        auto& slot = slotof_[static_cast<std::size_t>(k - 1)];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(touched_.size());
            touched_.push_back(k);
        }
    }
}

void StressReader::writecorners(ElemView e, int n, int cid)
{
    std::vector<Vec6> out(static_cast<std::size_t>(std::max(n, 0)));
    cornersout(e, n, cid, values_.data(), out.data());
    put_.clear();
    putcorners(e, n, out.data());
    putcaserecs(ctx_, unit_, put_);
    put_.clear();
}

// The value sequence of an element's continuation lines [from, to) of the feed (see
// readpunch); false when a field that readpunch reads is not a number.
bool StressReader::punchsequence(std::size_t from, std::size_t to, std::vector<double>& v) const
{
    const int s = naslinearsolid(etype_) ? 1 : -1;
    v.assign(8, 0.0);
    int lines = 0;
    for (std::size_t i = from; i < to; ++i) {
        const PchLine& l = feed_.lines[i];
        ++lines;
        const auto base = static_cast<std::size_t>(s + 3 * lines);
        if (v.size() < base + 3) v.resize(base + 3 + 64, 0.0);
        if ((lines - 1) % 7 == 0) {
            if (!l.valok) return false;
            v[base] = 0.0;
            v[base + 1] = l.v[1];
            v[base + 2] = l.v[2];
        } else {
            if (!l.valok || (l.tag & pchtag::kFirstOk) == 0) return false;
            for (std::size_t c = 0; c < 3; ++c) v[base + c] = l.v[c];
        }
    }
    return true;
}

// The elements of punch text that stand whole in the feed's window, taken from the fields
// the feed read ahead: an element line, its continuation lines up to the first line that
// is no continuation, as punchlines, element and readpunch take them. Returns at the first
// line it cannot take that way (a blank line, a "$" line, converted element text, a line
// that does not read, an element whose continuation lines may run on into the next window
// or whose term count is wrong), leaving that line to the reading of one line at a time,
// which gives the same records and the same stops.
void StressReader::takeelements()
{
    PchFeed& f = feed_;
    auto cut = [&](std::size_t i) {
        const std::string_view text = feedtext(f, f.lines[i]);
        return text.substr(0, std::min(text.size(), kPchstressPunchLen));
    };
    auto first = [&](std::size_t i) {
        const std::string_view l = cut(i);
        return l.empty() ? ' ' : l[0];
    };
    while (feedleft(f) > 0) {
        const PchLine& a = f.lines[f.at];
        const char c = first(f.at);
        if (c == '-') {
            // A continuation line of an element that is not read.
            ++f.at;
            ++f.lineno;
            continue;
        }
        if (c != ' ' || pchblank(cut(f.at)) || !a.idok || (a.tag & pchtag::kCidOk) == 0) return;
        const std::span<const std::int32_t> rows = index_.of(a.id);
        if (rows.empty() || elemcase_.test(rows[0] + 1, lc_)) {
            // No row of the element, or read already in this case: passed over.
            ++f.at;
            ++f.lineno;
            continue;
        }
        std::size_t end = f.at + 1;
        while (end < f.nlines && first(end) == '-') ++end;
        if (end == f.nlines ? !f.window.atend() : pchblank(cut(end))) return;
        if (!punchsequence(f.at + 1, end, seq_)) return;
        const int lines = static_cast<int>(end - f.at - 1);
        if (naslinearsolid(etype_) && 4 + 3 * lines != pchstress_terms(etype_)) return;
        // The element as element() reads it, every row taking the values of the first.
        const int cid = a.g2;
        auto at = [&](int p) { return p >= 1 && static_cast<std::size_t>(p) < seq_.size() ? seq_[static_cast<std::size_t>(p)] : 0.0; };
        int have = -1;  // the corners of the values taken
        std::size_t values = 0;
        for (std::int32_t row : rows) {
            const std::int64_t r1 = row + 1;
            if (elemcase_.test(r1, lc_)) break;
            elemcase_.set(r1, lc_);
            const int n = cornercount(elems_[static_cast<std::size_t>(row)].nn());
            if (have < 0) {
                have = n;
                values = jobvalues_.size();
                for (int j = 1; j <= n; ++j) {
                    if (naslinearsolid(etype_)) {
                        const int b = 21 * j;
                        jobvalues_.push_back({at(5 + b), at(13 + b), at(19 + b), at(6 + b), at(14 + b), at(20 + b)});
                    } else {
                        const int b = 16 * j;
                        jobvalues_.push_back({at(3 + b), at(4 + b), at(5 + b), at(6 + b), at(7 + b), at(8 + b)});
                    }
                }
            }
            jobs_.push_back({row, std::min(n, have), cid, values, false});
        }
        f.lineno += static_cast<std::int64_t>(end - f.at);
        f.at = end;
    }
}

// Writes the corner records of the elements taken from the feed: turned on the cores, each
// element on its own; written in order. An element whose system or lens frame the table
// lacks is turned in order, where transnodvec stops the run with its message.
void StressReader::writejobs()
{
    const std::size_t n = jobs_.size();
    if (n == 0) return;
    jobfirst_.assign(n + 1, 0);
    for (std::size_t j = 0; j < n; ++j) jobfirst_[j + 1] = jobfirst_[j] + static_cast<std::size_t>(std::max(jobs_[j].n, 0));
    jobouts_.resize(jobfirst_[n]);
    for (StressCorners& job : jobs_) {
        const int frame = lensframe(elems_[static_cast<std::size_t>(job.row)]);
        job.inorder = job.cid != frame && (findcord(ctx_.cordtab, job.cid) < 0 || findcord(ctx_.cordtab, frame) < 0);
    }
    forrowblocks(n, [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j < to; ++j) {
            const StressCorners& job = jobs_[j];
            if (job.inorder) continue;
            cornersout(elems_[static_cast<std::size_t>(job.row)], job.n, job.cid, jobvalues_.data() + job.values,
                       jobouts_.data() + jobfirst_[j]);
        }
    });
    put_.clear();
    for (std::size_t j = 0; j < n; ++j) {
        const StressCorners& job = jobs_[j];
        const ElemView e = elems_[static_cast<std::size_t>(job.row)];
        if (job.inorder) cornersout(e, job.n, job.cid, jobvalues_.data() + job.values, jobouts_.data() + jobfirst_[j]);
        putcorners(e, job.n, jobouts_.data() + jobfirst_[j]);
    }
    putcaserecs(ctx_, unit_, put_);
    put_.clear();
    jobs_.clear();
    jobvalues_.clear();
}

void StressReader::nodalvalues()
{
    const int ndt = ctx_.casecnt.ndt;
    const auto np = static_cast<std::size_t>(touched_.size());
    const auto nc = static_cast<std::size_t>(std::max(ndt, 0));
    std::vector<Vec6> sums(np * nc, Vec6{});
    std::vector<std::int32_t> count(np * nc, 0);

    ctx_.io.rewind(unit_);
    std::vector<CaseRec> batch;
    for (std::int64_t i = 0; i < nrec_;) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(nrec_ - i, static_cast<std::int64_t>(kPchstressBatch)));
        const std::size_t got = getcaserecs(ctx_, unit_, batch, want);
        if (got == 0) break;
        i += static_cast<std::int64_t>(got);
        for (std::size_t r = 0; r < got; ++r) {
            const CaseRec& rec = batch[r];
            if (rec.lc < 1 || rec.lc > ndt || rec.entry < 1 || rec.entry > g_.ngt) continue;
            const std::int32_t p = slotof_[static_cast<std::size_t>(rec.entry - 1)];
            if (p < 0) continue;
            const std::size_t at = static_cast<std::size_t>(p) * nc + static_cast<std::size_t>(rec.lc - 1);
            for (std::size_t c = 0; c < 6; ++c) sums[at][c] += rec.v[c];
            ++count[at];
        }
    }
    ctx_.io.rewind(unit_);
    for (std::size_t i = 0; i < sums.size(); ++i)
        if (count[i] > 0)
            for (double& x : sums[i]) x /= count[i];

    // Nodes on the cut planes of a sector model take the planes' symmetry conditions.
    const int nseg = ctx_.runcontrol.nseg;
    if (nseg != 0) {
        for (std::size_t p = 0; p < np; ++p) {
            const double theta = g_.gridxyz[static_cast<std::size_t>(touched_[p] - 1)][4];
            for (std::size_t k = 0; k < nc; ++k) cutplanes(kind_, nseg, ctx_.runcontrol.symmtype, theta, sums[p * nc + k]);
        }
    }

    // Case records, case by case in entry order.
    std::vector<std::int32_t> order(np);
    for (std::size_t p = 0; p < np; ++p) order[p] = static_cast<std::int32_t>(p);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return touched_[static_cast<std::size_t>(a)] < touched_[static_cast<std::size_t>(b)];
    });
    for (int k = 1; k <= ndt; ++k) {
        put_.clear();
        for (std::int32_t p : order) {
            const std::size_t at = static_cast<std::size_t>(p) * nc + static_cast<std::size_t>(k - 1);
            if (count[at] == 0) continue;
            CaseRec& rec = put_.emplace_back();
            rec.lc = k;
            rec.entry = touched_[static_cast<std::size_t>(p)];
            rec.v = sums[at];
        }
        putcaserecs(ctx_, ctx_.units.scr1, put_);
    }
    put_.clear();
    if (ndt < 1) return;

    // Missing values: a corner node of a kept lens element without a value in some case.
    // Lens entries that are no corner are never missing.
    CaseFound found;
    createfound(found, g_.ngt, ndt);
    for (std::size_t p = 0; p < np; ++p)
        for (int k = 1; k <= ndt; ++k)
            if (count[p * nc + static_cast<std::size_t>(k - 1)] > 0) found.set(touched_[p], k);
    for (std::int64_t e = 1; e <= g_.ngt; ++e)
        if (g_.gridtab[static_cast<std::size_t>(e - 1)][0] < 0 && corner_[static_cast<std::size_t>(e - 1)] == 0)
            for (int k = 1; k <= ndt; ++k) found.set(e, k);
    // Strains are reported in the same words.
    missingnodes(ctx_, found, g_, ndt, [](std::int32_t slot) { return slot < 0; },
                 {" **Warning: Stress data missing for nodes", " **FATAL ERROR: Missing nodal data"});
}

}  // namespace

int cornercount(int nn)
{
    if (nn <= 0) return 0;
    switch (nn) {
    case 10: return 4;
    case 15: return 6;
    case 20: return 8;
    default: return std::min(nn, 20);
    }
}

void readpchstress(RunContext& ctx, CaseTab& tab, const GridArrays& g, const ElemTable& elemtab,
                   TensorKind kind, TextBlocks sizes)
{
    if (ctx.outopts.diagprt > kDiagNone)
        ctx.io.write(ctx.units.screen,
                     listdirected({kind == TensorKind::Stress ? "  Begin Read of Stresses" : "  Begin Read of Strains"}));
    ctx.casecnt.ndt = 0;
    ctx.casecnt.casekind = CaseKind::Static;
    resetdistcases(tab);
    StressReader(ctx, tab, g, elemtab, kind, sizes).run();
}

}  // namespace marvex
