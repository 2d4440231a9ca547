// DRESP1, DRESP3 and subcase-structure cards of the EQNEXT entries (see dresp3cards.hpp).
// The grid entries of a surface come from per-slot lists built once per call, so the
// cost is one pass over the entries plus the cards written.
#include "eqngen/dresp3cards.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns the EQNEXT entries that are switched on into DRESP1 and DRESP3 bulk-data cards on one unit
// and the matching subcase structure on another, then reports the counts. writdresp3 groups the
// grid entries by surface slot once and lets a single Dr3cardsWriter handle the entries in turn.
// For each entry the passes pick continuation terms, give them id ranges and sequence numbers and
// store counters in the run-wide tables; the DRESP3 card is assembled from those numbers. The
// writer remembers DRESP1 ranges across entries to catch duplicates. writeqnextsummary prints the
// stored counters, so it has to run after writdresp3.
constexpr std::string_view kDr3cardsRuler =
    "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";
constexpr std::int64_t kDr3cardsMaxLabelId = 9999999;   // "D" and seven digits
constexpr std::int64_t kDr3cardsMaxFieldId = 99999999;  // an 8-column integer field
// One USRDATA line carries seven 8-column fields of text; over seven lines that makes room for 56
// * 7 = 392 characters.
constexpr std::size_t kDr3cardsUsrLine = 56;
constexpr std::size_t kDr3cardsUsrLines = 7;

// Grid entries of every surface slot, in entry order (compressed rows: slot s holds
// entries[start[s] .. start[s + 1]), 1-based entry numbers).
struct Dr3cardsSlotLists {
    std::vector<std::int64_t> start;
    std::vector<std::int64_t> entries;
};

// A counting sort: the first loop counts the entries of slot s in start[s + 1], the running sum
// turns counts into offsets, and the second loop places the entry numbers. Slots 1, 2, 1 give
// start[1] = 0, start[2] = 2, start[3] = 3 and entries 1, 3, 2. Entries whose slot lies outside
// 1..kSlotCap are left out.
Dr3cardsSlotLists dr3cards_slotlists(const GridArrays& g, std::int64_t ngt)
{
    Dr3cardsSlotLists l;
    // Two places more than kSlotCap, because slots count from 1 and readers also take start[s + 1]
    // for the last slot.
    l.start.assign(kSlotCap + 2, 0);
    for (std::int64_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[static_cast<std::size_t>(k)][0];
        if (s >= 1 && s <= kSlotCap) ++l.start[static_cast<std::size_t>(s) + 1];
    }
    for (std::size_t s = 1; s < l.start.size(); ++s) l.start[s] += l.start[s - 1];
    l.entries.resize(static_cast<std::size_t>(l.start.back()));
    // Next free place of each slot. It is a copy because start must keep the offsets that pass()
    // and entry() read later.
    std::vector<std::int64_t> at(l.start.begin(), l.start.end() - 1);
    for (std::int64_t k = 0; k < ngt; ++k) {
        const int s = g.gridtab[static_cast<std::size_t>(k)][0];
        // The range test has to match the one in the counting loop; otherwise entries would be
        // placed that no room was counted for.
        if (s >= 1 && s <= kSlotCap) l.entries[static_cast<std::size_t>(at[static_cast<std::size_t>(s)]++)] = k + 1;
    }
    return l;
}

// A DRESP1 id range already written, with its owner for the duplicate message.
struct Dr3cardsRange {
    std::int64_t first, last;
    int entry, term;
};

// One object serves all entries of a call. entry() resets the per-entry members, while lists and
// written live on from entry to entry. pass() and checkids() depend on e, and pass() also on slots
// and ngrids, so they are usable only from within entry().
struct Dr3cardsWriter {
    Dr3cardsWriter(RunContext& c, const GridArrays& grids, int cc, std::int64_t ngt)
        : ctx(c), g(grids), ccunit(cc), lists(dr3cards_slotlists(grids, ngt))
    {
    }

    RunContext& ctx;
    const GridArrays& g;
    int ccunit;
    Dr3cardsSlotLists lists;
    std::vector<Dr3cardsRange> written;  // DRESP1 ranges of every entry so far

    // Per entry.
    int e = 0;
    std::vector<int> slots;  // the entry's slots (not the datum)
    std::int64_t ngrids = 0;
    // Response ids counted per load kind and response type. A and B hold the DRESP1 counts and C
    // and D the DRESP2 counts, which is how entry() splits the id list.
    std::array<std::int64_t, 4> block{};  // A, B, C, D
    // Running number of the terms accepted for this entry, continued from pass to pass so that it
    // records the order in which the id ranges were handed out.
    int seq = 0;

    std::string owner(int entry, int term) const
    {
        return "EQNEXT entry " + fmt_i(entry, 0) + " (DR3ID=" + fmt_i(ctx.eqnext.dr3id[static_cast<std::size_t>(entry)], 0) +
               ") continuation " + fmt_i(term, 0);
    }

    // Tells whether the FEA selection of the load kind includes this case. All accepts every case,
    // Ranges needs a hit in one of the 1-based lo/hi pairs with both ends included, and any other
    // selection accepts none. With the single range 10 to 20, case 20 passes and 21 does not.
    bool accepted(LoadKind kind, int caseid) const
    {
        const bool dist = kind == LoadKind::Disturbance;
        const FeaSel code = dist ? ctx.distsel.fea : ctx.actctl.fea;
        if (code == FeaSel::All) return true;
        if (code != FeaSel::Ranges) return false;
        const int n = dist ? ctx.cardcounts.dfcase : ctx.cardcounts.afcase;
        const ListTab<int>& lo = dist ? ctx.dfcase.lo : ctx.afcase.lo;
        const ListTab<int>& hi = dist ? ctx.dfcase.hi : ctx.afcase.hi;
        for (int r = 1; r <= n && r <= static_cast<int>(kMaxList); ++r)
            if (lo[static_cast<std::size_t>(r)] <= caseid && caseid <= hi[static_cast<std::size_t>(r)]) return true;
        return false;
    }

    // Runs before the first card of a range is written, so a bad range stops the run ahead of its
    // own cards. It also bounds last to eight digits, which makes the later conversion to int in
    // pass() lossless.
    void checkids(int j, EqnResp rtype, std::int64_t first, std::int64_t last)
    {
        const std::int64_t most = rtype == EqnResp::Dresp1 ? kDr3cardsMaxLabelId : kDr3cardsMaxFieldId;
        if (first < 1 || last > most) {
            const std::int64_t bad = first < 1 ? first : last;
            stoprun(ctx, {" **Error: a design-response id does not fit its bulk-data field",
                          "   " + owner(e, j) + ": response id " + fmt_i(bad, 0),
                          "   ids run from 1 to " + fmt_i(most, 0)});
        }
        // DRESP2 ids are only referred to here, not written as cards, so the overlap tests below
        // do not apply to them.
        if (rtype != EqnResp::Dresp1) return;
        // Two inclusive ranges overlap when each starts no later than the other ends. With 1001 to
        // 1012 written and 1010 to 1021 new, the message names max(1010, 1001) = 1010, the lowest
        // shared id.
        for (const Dr3cardsRange& r : written) {
            if (first <= r.last && r.first <= last) {
                const std::int64_t id = std::max(first, r.first);
                stoprun(ctx, {" **Error: DRESP1 id " + fmt_i(id, 0) + " would be written twice:",
                              "   by " + owner(r.entry, r.term), "   and by " + owner(e, j)});
            }
        }
        const EqnExt& x = ctx.eqnext;
        // A DRESP1 id must also differ from the DR3ID of every entry that is switched on,
        // including this entry and those whose cards are still to come.
        for (int k = 1; k <= ctx.cardcounts.eqnext; ++k) {
            const std::int64_t id = x.dr3id[static_cast<std::size_t>(k)];
            if (x.on[static_cast<std::size_t>(k)] != 0 && id >= first && id <= last)
                stoprun(ctx, {" **Error: DRESP1 id " + fmt_i(id, 0) + " of " + owner(e, j),
                              "   equals the DR3ID of EQNEXT entry " + fmt_i(k, 0)});
        }
        written.push_back({first, last, e, j});
    }

    // A zero setid falls back to the case id, and the same number must appear in SET and DRSPAN so
    // the span finds its set. Case 101 with setid 0 gives SET 101, DRSPAN=101 and LOAD=101.
    void subcase(int j, std::int64_t last)
    {
        const EqnTerm& t = ctx.eqnterm;
        const auto jj = static_cast<std::size_t>(j);
        const int set = t.setid[jj] == 0 ? t.key[jj] : t.setid[jj];
        ctx.io.write(ccunit, fmt("(A,I8)", {"SUBCASE  ", t.key[jj]}));
        ctx.io.write(ccunit, fmt("(A,I8,A,I8,A,I8)", {"  SET    ", set, "=", t.baseid[jj], " THRU ", last}));
        ctx.io.write(ccunit, fmt("(A,I8)", {"  DRSPAN=", set}));
        ctx.io.write(ccunit, fmt("(A,I8)", {"  LOAD  =", t.key[jj]}));
    }

    // One pass over the continuation entries of response type `rtype` (DRESP1 with cards,
    // DRESP2 ids only) for load kind `kind`.
    void pass(LoadKind kind, EqnResp rtype)
    {
        EqnTerm& t = ctx.eqnterm;
        EqnExt& x = ctx.eqnext;
        const auto ee = static_cast<std::size_t>(e);
        const int nterm = std::min(ctx.cardcounts.eqnterm, static_cast<int>(kMaxList));
        for (int j = 1; j <= nterm; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            if (t.owner[jj] != e || t.resp[jj] != rtype) continue;
            if (!accepted(kind, t.key[jj])) continue;
            if (ngrids == 0) {
                // "SET n = first THRU first - 1" would not be a valid set.
                writewarn(ctx, {" **Warning: EQNEXT DR3ID=" + fmt_i(x.dr3id[ee], 0) + " case " + fmt_i(t.key[jj], 0) +
                                    " gets no subcase:",
                                "   surface SID=" + fmt_i(x.id[ee], 0) + " has no grids"});
                // The term keeps sequence number 0 from the reset in entry(), so its ids stay out
                // of the DRESP3 card as well.
                continue;
            }
            // Three displacement components per grid. Four grids and a base id of 1001 give n = 12
            // and the range 1001 to 1012.
            const std::int64_t n = 3 * ngrids;
            const std::int64_t first = t.baseid[jj];
            const std::int64_t last = first + n - 1;
            checkids(j, rtype, first, last);
            const bool dist = kind == LoadKind::Disturbance;
            FixedTab<int, kMaxEqnExt>& subs =
                rtype == EqnResp::Dresp1 ? (dist ? x.dsub1 : x.asub1) : (dist ? x.dsub2 : x.asub2);
            ++subs[ee];
            // The position of this term's range in the DRESP3 id list; entry() reads it back to
            // rebuild the order.
            t.seq[jj] = ++seq;
            t.loadkind[jj] = kind;
            if (rtype == EqnResp::Dresp1) {
                // Ids advance by component, then by grid, then by slot. With base 1001 the second
                // grid's components get 1004 to 1006. Because ngrids was summed from the same
                // lists, the last card carries exactly the id in last.
                std::int64_t id = first - 1;
                for (int s : slots) {
                    const auto su = static_cast<std::size_t>(s);
                    for (std::int64_t at = lists.start[su]; at < lists.start[su + 1]; ++at) {
                        const std::int64_t k = lists.entries[static_cast<std::size_t>(at)];
                        const int grid = g.gridtab[static_cast<std::size_t>(k - 1)][1];
                        for (int c = 1; c <= 3; ++c) {
                            ++id;
                            // The label repeats the id with leading zeros, as in D0000042 for id
                            // 42. Eight digits would not fit, hence the tighter DRESP1 limit in
                            // checkids().
                            ctx.io.write(ctx.units.eqnbdf, fmt("(A,I8,A,I7.7,A,16X,I8,8X,I8)",
                                                               {"DRESP1  ", id, "D", id, " DISP   ", c, grid}));
                        }
                    }
                }
                if (dist) x.ngrid[ee] += static_cast<int>(ngrids);
            }
            t.lastid[jj] = static_cast<int>(last);
            // The count grows only for terms that got a range, so the block sums match the number
            // of ids entry() collects.
            block[static_cast<std::size_t>(codeof(kind) + 2 * (codeof(rtype) - 1))] += n;
            subcase(j, last);
        }
    }

    void heading(std::string_view what)
    {
        ctx.io.write(ccunit, "$ ");
        ctx.io.write(ccunit, fmt("(A,A,A,I8)", {"$ Subcase structure for ", what, " for DR3ID=",
                                                ctx.eqnext.dr3id[static_cast<std::size_t>(e)]}));
        ctx.io.write(ccunit, "$ ");
    }

    // Lines of up to seven ids: the first after `lead`, the rest after 16 blanks. No line
    // is written for an empty list.
    void idlines(std::string_view lead, const std::vector<std::int64_t>& ids, std::size_t from, std::size_t to)
    {
        // For 12 ids this gives a line of seven and a line of five. The lead must be eight
        // characters wide: with the eight blanks before it, it fills the same 16 columns as a
        // continuation line, and seven ids then end in column 72.
        for (std::size_t at = from; at < to; at += 7) {
            std::string line(at == from ? 8 : 16, ' ');
            if (at == from) line += lead;
            for (std::size_t i = at; i < std::min(to, at + 7); ++i) line += fmt_i(ids[i], 8);
            ctx.io.write(ctx.units.eqnbdf, line);
        }
    }

    // Writes everything for one entry. The limits on DR3ID and the USRDATA text are tested before
    // any output, then the slots are gathered, the passes run, and the DRESP3 card follows last
    // because it needs the ids the passes assigned.
    void entry(int entryno)
    {
        e = entryno;
        EqnExt& x = ctx.eqnext;
        EqnTerm& t = ctx.eqnterm;
        const auto ee = static_cast<std::size_t>(e);
        const int dr3id = x.dr3id[ee];
        if (dr3id < 1 || dr3id > kDr3cardsMaxFieldId)
            stoprun(ctx, {" **Error: the DR3ID of EQNEXT entry " + fmt_i(e, 0) + " does not fit its bulk-data field",
                          "   DR3ID = " + fmt_i(dr3id, 0) + ", ids run from 1 to " + fmt_i(kDr3cardsMaxFieldId, 0)});
        const std::string usr = dr3usrdata(dr3id, ctx.jobname);
        // The output loop below ends after seven lines, so a longer text would lose its tail
        // without this stop. Exactly 392 characters still fit.
        if (usr.size() > kDr3cardsUsrLine * kDr3cardsUsrLines)
            stoprun(ctx, {" **Error: the USRDATA text of EQNEXT DR3ID=" + fmt_i(dr3id, 0) + " is longer than " +
                              fmt_i(kDr3cardsUsrLine * kDr3cardsUsrLines, 0) + " characters:",
                          "   the job name is too long to name the run database"});

        block = {};
        seq = 0;
        slots.clear();
        ngrids = 0;
        // Several slots may carry the same surface id; their grids are joined in slot order, which
        // fixes the order of the response ids.
        for (int s = 1; s <= std::min(ctx.cardcounts.nslot, kSlotCap); ++s) {
            const auto su = static_cast<std::size_t>(s);
            if (s == ctx.datumslot || ctx.surftab.id[su] != x.id[ee]) continue;
            slots.push_back(s);
            ngrids += lists.start[su + 1] - lists.start[su];
        }
        // Unlike the loop above, this one counts the datum slot too. A surface present only as the
        // datum therefore counts as defined, and pass() reports its lack of grids for each
        // accepted case.
        bool named = false;
        for (int s = 1; s <= std::min(ctx.cardcounts.nslot, kSlotCap); ++s)
            named = named || ctx.surftab.id[static_cast<std::size_t>(s)] == x.id[ee];
        if (!named)
            writewarn(ctx, {" **Warning: EQNEXT DR3ID=" + fmt_i(dr3id, 0) + " names surface SID=" + fmt_i(x.id[ee], 0),
                            "   which is not defined: its responses have no grids"});

        ctx.io.write(ctx.units.eqnbdf, fmt("(A,I8)", {"$ Begin Write DRESP3 data for DR3ID=", dr3id}));
        ctx.io.write(ctx.units.eqnbdf, kDr3cardsRuler);
        heading("Distubances");
        const int nterm = std::min(ctx.cardcounts.eqnterm, static_cast<int>(kMaxList));
        // Clears the numbers of all terms, not just this entry's. The byseq loop below looks at
        // every term, so a number left by an earlier entry would pull that entry's ids into this
        // card.
        for (int j = 1; j <= nterm; ++j) t.seq[static_cast<std::size_t>(j)] = 0;
        x.ngrid[ee] = x.dsub1[ee] = x.asub1[ee] = x.dsub2[ee] = x.asub2[ee] = 0;

        std::vector<std::int64_t> ids;
        const SolType sol = x.sol[ee];
        if (sol == SolType::Fit || sol == SolType::Act) {
            // The order of the passes matters: all DRESP1 terms must be numbered before any DRESP2
            // term, since the card takes the first block[0] + block[1] ids as DRESP1 and the rest
            // as DRESP2.
            if (nterm > 0) pass(LoadKind::Disturbance, EqnResp::Dresp1);
            if (sol == SolType::Act) {
                heading(" Actuators ");
                if (nterm > 0) pass(LoadKind::Actuator, EqnResp::Dresp1);
            }
            heading(" DRESP2 ");
            pass(LoadKind::Disturbance, EqnResp::Dresp2);
            if (sol == SolType::Act) pass(LoadKind::Actuator, EqnResp::Dresp2);
            // Inverts t.seq, giving the term for each sequence number. Place 0 is unused, and as
            // pass() numbers without gaps, places 1 to seq are all filled.
            std::vector<int> byseq(static_cast<std::size_t>(seq) + 1, 0);
            for (int j = 1; j <= nterm; ++j) {
                const int s = t.seq[static_cast<std::size_t>(j)];
                if (s > 0 && s <= seq) byseq[static_cast<std::size_t>(s)] = j;
            }
            ids.reserve(static_cast<std::size_t>(block[0] + block[1] + block[2] + block[3]));
            for (int s = 1; s <= seq; ++s) {
                const auto j = static_cast<std::size_t>(byseq[static_cast<std::size_t>(s)]);
                for (std::int64_t id = t.baseid[j]; id <= t.lastid[j]; ++id) ids.push_back(id);
            }
        }
        // The block counts of the current entry; each further entry overwrites them.
        for (std::size_t i = 0; i < 4; ++i) ctx.dr3layout.w[i] = static_cast<int>(block[i]);

        // Other solution types run no pass, so their ids and blocks are empty and the card
        // consists of its first line and the USRDATA lines.
        const std::string_view solname = responsesol(sol) ? soltypeword(sol) : std::string_view("FIT");
        ctx.io.write(ctx.units.eqnbdf, kDr3cardsRuler);
        std::string type(solname);
        type.resize(8, ' ');
        ctx.io.write(ctx.units.eqnbdf, fmt("(A,I8,A,A,A)", {"DRESP3  ", dr3id, " MARVEX ", " MARVEX ", type}));
        const auto n1 = static_cast<std::size_t>(block[0] + block[1]);
        const auto n2 = static_cast<std::size_t>(block[2] + block[3]);
        idlines("DRESP1  ", ids, 0, std::min(n1, ids.size()));
        idlines("DRESP2  ", ids, n1, std::min(n1 + n2, ids.size()));
        // The first line is always written, and line k follows only if text remains past 56 * k
        // characters: 56 characters take one line, 57 take two. Each piece is padded with blanks
        // to full width.
        for (std::size_t k = 0; k < kDr3cardsUsrLines && (k == 0 || usr.size() > kDr3cardsUsrLine * k); ++k) {
            std::string piece = usr.substr(kDr3cardsUsrLine * k, kDr3cardsUsrLine);
            piece.resize(kDr3cardsUsrLine, ' ');
            std::string line(16, ' ');
            if (k == 0) line.replace(8, 8, "USRDATA ");
            line += piece;
            ctx.io.write(ctx.units.eqnbdf, line);
        }
    }
};

}  // namespace

// Puts the id in front in eight places, so the job name starts at a fixed position. entry() checks
// the id range first, which keeps it within those places.
std::string dr3usrdata(int dr3id, const std::string& jobname)
{
    return fmt_i(dr3id, 8, 8) + std::string(uptoblank(jobname)) + "_dr3.sdb";
}

void writdresp3(RunContext& ctx, const GridArrays& g, int ccunit)
{
    ctx.io.writelist(kScreenUnit, {"  Begin Write DRESP3 data"});
    // Takes the smaller of the two grid counts and turns a negative one into zero, so the slot
    // lists are then simply empty.
    const std::int64_t ngt = std::max<std::int64_t>(std::min(g.ngt, g.ngrid), 0);
    // Built once, outside the loop, so that duplicate DRESP1 ids are found between entries and the
    // grid table is sorted a single time.
    Dr3cardsWriter w(ctx, g, ccunit, ngt);
    const int n = std::min(ctx.cardcounts.eqnext, static_cast<int>(kMaxEqnExt));
    for (int e = 1; e <= n; ++e)
        if (ctx.eqnext.on[static_cast<std::size_t>(e)] != 0) w.entry(e);
}

// Only formats what is already in the tables. The grid and subcase counters, end ids and load
// types are filled in by entry() and pass(); entries switched off are left out, though the total
// at the top includes them.
void writeqnextsummary(RunContext& ctx)
{
    const EqnExt& x = ctx.eqnext;
    const EqnTerm& t = ctx.eqnterm;
    reportlines(ctx, {"", "  " + std::string(78, '-'), "",
                      fmt("(2X,A,I8,A,I8)", {"Total Number EQNEXT = ", ctx.cardcounts.eqnext, "     Limit =",
                                             static_cast<int>(kMaxEqnExt)})});
    const int n = std::min(ctx.cardcounts.eqnext, static_cast<int>(kMaxEqnExt));
    const int nterm = std::min(ctx.cardcounts.eqnterm, static_cast<int>(kMaxList));
    for (int e = 1; e <= n; ++e) {
        const auto ee = static_cast<std::size_t>(e);
        if (x.on[ee] == 0) continue;
        auto line = [](std::string_view label, int v) { return fmt("(4X,A,I8)", {label, v}); };
        reportlines(ctx, {"", line("DRESP3 ID     =", x.dr3id[ee]), line("Analysis type =", codeof(x.sol[ee])),
                          line("Response type =", codeof(x.qty[ee])), line("Surface SID   =", x.id[ee]),
                          line("Response comp =", codeof(x.comp[ee])), line("val3          =", codeof(x.space[ee])),
                          line("#node on surf =", x.ngrid[ee]), line("#DRESP1 dist  =", x.dsub1[ee]),
                          line("#DRESP1 act   =", x.asub1[ee]), line("#DRESP2 dist  =", x.dsub2[ee]),
                          line("#DRESP2 act   =", x.asub2[ee])});
        for (int j = 1; j <= nterm; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            // Terms are matched by owner alone, so those that a pass did not accept are listed
            // too.
            if (t.owner[jj] != e) continue;
            reportlines(ctx, {"", line("Subcase ID    =", t.key[jj]), line("DRSPAN ID     =", t.setid[jj]),
                              line("Start DRESP-id=", t.baseid[jj]), line("End   DRESP-id=", t.lastid[jj]),
                              fmt("(4X,A,A12)", {"Load type     =", t.loadkind[jj] == LoadKind::Actuator ? "Actuator    " : "Disturbance "}),
                              fmt("(4X,A,A12)", {"DRESP type    =", t.resp[jj] == EqnResp::Dresp2 ? "DRESP2      " : "DRESP1      "})});
        }
    }
}

}  // namespace marvex
