// NASTRAN GRID cards.
#include "model/nastran_grid.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/fixedfield.hpp"
#include "common/fortran_format.hpp"
#include "common/hugepages.hpp"
#include "common/prefault.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/assignnode.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/idtable.hpp"
#include "model/nastran_blocks.hpp"
#include "model/nastran_walk.hpp"
#include "common/parallelblocks.hpp"

namespace marvex {

namespace {

constexpr std::string_view kNastranGridItem = "nodes";
constexpr int kNastranGridDecimals = 3;  // implied decimals of the coordinate fields

// A 64-bit mark of a grid's position as given (CP and coordinates), never 0.
std::uint64_t gridmark(const GridCard& g)
{
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint32_t>(g.cp);
    for (double v : g.xyz) {
        h ^= std::bit_cast<std::uint64_t>(v + 0.0);  // -0 and 0 are one coordinate
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
    }
    return h == 0 ? 1 : h;
}

}  // namespace

bool isgridcard(const CardLine& line)
{
    std::string_view card = line.card();
    if (card.size() < 4) return false;
    char c = card[0];
    if (c != 'G' && c != 'g') return false;
    std::array<char, 8> buf{};
    return cardkeyword(card, buf) == "GRID";
}

namespace {

// What decoding a GRID card found.
enum class GridDecode { Read, Dropped, BadField, BadCont };

// Decodes the GRID card whose first line is `line`; `next` gives its next non-comment
// line of the same file (false at the end of what may be read). On BadField, `bad` is the
// field that is not a number.
template <class Next>
GridDecode decodegrid(const CardLine& line, Next&& next, CardFields& cf, GridCard& card, int& bad)
{
    card = GridCard{};
    auto& x = card.xyz;
    FieldForm form = fieldform(line.card(), 5, 8);
    if (form == FieldForm::Small) {
        // The usual card: its fields read where they stand. A field that is not a number
        // goes the general way below, which finds the fault.
        std::string_view c = line.card();
        if (fixedint(smallfield(c, 0), card.gid) && fixedint(smallfield(c, 1), card.cp) &&
            fixedreal(smallfield(c, 2), kNastranGridDecimals, x[0]) && fixedreal(smallfield(c, 3), kNastranGridDecimals, x[1]) &&
            fixedreal(smallfield(c, 4), kNastranGridDecimals, x[2]) && fixedint(smallfield(c, 5), card.cd)) {
            return GridDecode::Read;
        }
        card = GridCard{};
    }
    startcard(cf, line, form);
    auto in = [&](int k, int& v) { return cardintok(cf, k, v) || (bad = k, false); };
    auto re = [&](int k, double& v) { return cardrealok(cf, k, kNastranGridDecimals, v) || (bad = k, false); };
    if (form == FieldForm::Large) {
        if (!in(0, card.gid) || !in(1, card.cp) || !re(2, x[0]) || !re(3, x[1])) return GridDecode::BadField;
        CardLine second;
        if (!next(second)) return GridDecode::Dropped;
        if (second.col(1) != '*') return GridDecode::BadCont;
        addcontinuation(cf, second);
        if (!re(4, x[2]) || !in(5, card.cd)) return GridDecode::BadField;
        return GridDecode::Read;
    }
    if (!in(0, card.gid) || !in(1, card.cp) || !re(2, x[0]) || !re(3, x[1]) || !re(4, x[2]) || !in(5, card.cd)) {
        return GridDecode::BadField;
    }
    return GridDecode::Read;
}

// The stop of a card that cannot be decoded: `line` is the line of the bad field.
[[noreturn]] void gridfault(RunContext& ctx, GridDecode d, const CardLine& line, int gid)
{
    if (d == GridDecode::BadField) formaterror(ctx, kNastranGridItem, line);
    stoprun(ctx, {"", "     **ERROR in Grid card continuation gid=" + fmt_i(gid, 8)},
            ctx.outopts.diagprt >= 1 ? StopTo::ScreenAndReport : StopTo::Screen);
}

}  // namespace

bool readgridcard(RunContext& ctx, ModelWalk& walk, const CardLine& line, CardFields& cf, GridCard& card)
{
    int bad = 0;
    const GridDecode d = decodegrid(line, [&](CardLine& l) { return nextcont(ctx, walk, l); }, cf, card, bad);
    if (d == GridDecode::Read) return true;
    if (d == GridDecode::Dropped) return false;
    gridfault(ctx, d, d == GridDecode::BadField ? cf.lines[cf.from[static_cast<std::size_t>(bad)]] : line, card.gid);
}

namespace {

// Whether the run's table holds a coordinate system a grid names. A model's grids name few
// systems, mostly the basic one: the last system found and the last one missing are kept,
// so nearly every grid costs no look-up.
struct SystemLookup {
    const CordTab* tab = nullptr;
    int known = 0, missing = 0;

    bool has(int id)
    {
        if (id == 0 || id == known) return true;
        if (id == missing) return false;
        if (findcord(*tab, id) < 0) {
            missing = id;
            return false;
        }
        known = id;
        return true;
    }
};

// The grid scan's state between cards.
struct GridScan {
    NodeIndex index;
    LargeVector<std::uint64_t> marks;  // the position mark of each grid id below its size
    IdTable<std::uint64_t> seen;       // the same for the other ids
    SystemLookup systems;
};

// The lines that name the grid card giving a coordinate system the model does not define
// (`what` CP or CD), for the stop of the transform that needs it.
std::vector<std::string> systemnote(RunContext& ctx, std::string_view what, int id, const GridCard& card,
                                    const CardLine& line)
{
    // CORD1 cards are not read, so a system they give is missing too.
    const std::string head = "   " + std::string(what) + " " + numtext(id) + ", which no CORD2R, CORD2C or CORD2S card defines,";
    return {head + " is named by GRID " + numtext(card.gid) + ":", " " + visibletabs(rtrim(line.raw())), cardwhere(ctx, line)};
}

// A CD the table lacks: the first grid card that gives it is noted, as a grid's results
// are turned from its CD only when the cases are read.
void notecd(RunContext& ctx, const GridCard& card, const CardLine& line)
{
    auto& cd = ctx.cordnotes.cd;
    if (cd.find(card.cd) == cd.end()) cd.emplace(card.cd, systemnote(ctx, "CD", card.cd, card, line));
}

// Assigns a grid to its owners; a CP the table lacks is noted for the stop of the transform
// while the grid is placed (a grid that no owner takes is never placed).
template <class Line>
void assigngrid(RunContext& ctx, GridScan& scan, const GridCard& card, Line&& line, int& slumped)
{
    const bool cpmissing = !scan.systems.has(card.cp);
    if (cpmissing) {
        ctx.cordnotes.cp = card.cp;
        ctx.cordnotes.cpnote = [&] { return systemnote(ctx, "CP", card.cp, card, line()); };
    }
    assignnode(ctx, scan.index, card.gid, card.cp, card.cd, card.xyz, slumped);
    if (cpmissing) {
        ctx.cordnotes.cp = 0;
        ctx.cordnotes.cpnote = nullptr;
    }
}

// The check of a grid against an earlier card of the same id: true when that card gave
// it another position (the mark of the grid is then left as it was).
bool movedgrid(GridScan& scan, int gid, std::uint64_t now)
{
    std::uint64_t& mark = gid >= 0 && static_cast<std::size_t>(gid) < scan.marks.size() ? scan.marks[static_cast<std::size_t>(gid)]
                                                                                         : scan.seen.at(gid);
    if (mark != 0 && mark != now) return true;
    mark = now;
    return false;
}

bool movedgrid(GridScan& scan, const GridCard& card)
{
    return movedgrid(scan, card.gid, gridmark(card));
}

[[noreturn]] void movedstop(RunContext& ctx, const GridCard& card, const CardLine& line)
{
    stoprun(ctx, {" **Error: GRID id=" + numtext(card.gid) + " is given twice with different coordinates",
                  " " + visibletabs(line.raw()), cardwhere(ctx, line)});
}

// Takes one grid read from the model: the check against an earlier card of the same id,
// then the node records.
template <class Line>
void takegrid(RunContext& ctx, GridScan& scan, const GridCard& card, Line&& line, int& slumped)
{
    if (movedgrid(scan, card)) movedstop(ctx, card, line());
    if (!scan.systems.has(card.cd)) notecd(ctx, card, line());
    assigngrid(ctx, scan, card, line, slumped);
}

// The cards in turn, as the walk hands them on: for a model read through its channel, and
// for a SLUMP run, which copies the cards of grids that were not slumped to the slumped
// model (`copy`).
void walkgrids(RunContext& ctx, GridScan& scan, bool copy)
{
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Nodes in include file# =", SpanKind::Grid);
    CardLine line;
    auto cf = std::make_unique<CardFields>();
    GridCard card;
    while (nextcard(ctx, walk, line)) {
        if (!isgridcard(line)) continue;
        if (!readgridcard(ctx, walk, line, *cf, card)) continue;
        int slumped = 0;
        takegrid(ctx, scan, card, [&]() -> const CardLine& { return line; }, slumped);
        if (!copy || slumped != 0) continue;
        std::string text(line.card());
        FieldForm form = fieldform(text, 5, 8);
        if (form == FieldForm::Small) ctx.io.write(ctx.units.slmpbdf, cardline(text));
        if (form == FieldForm::Free) ctx.io.write(ctx.units.slmpbdf, padto(freefieldline(text), 80));
        // A large-field card goes over with both its lines, or the slumped model
        // would lose the grid.
        if (form == FieldForm::Large && cf->nlines >= 2) {
            ctx.io.write(ctx.units.slmpbdf, cardline(cf->lines[0].card()));
            ctx.io.write(ctx.units.slmpbdf, cardline(cf->lines[1].card()));
        }
    }
}

// The grids of one block, decoded, and the first card that could not be.
struct GridBlock {
    struct Rec {
        GridCard card;
        std::uint32_t off;     // the card's first line in the window
        std::uint8_t setmark;  // its mark was the first of its id (`markwindow`)
        std::uint64_t mark;    // the mark of its position (`gridmark`)
    };
    std::vector<Rec> recs;
    std::vector<std::uint32_t> unknowncd;  // the recs whose CD the run's table lacks
    GridDecode fault = GridDecode::Read;
    CardLine faultline;
    int faultgid = 0;
};

void decodeblock(const ModelWindow& w, const ModelBlock& b, const CordTab& cords, GridBlock& out)
{
    out.recs.clear();
    out.unknowncd.clear();
    SystemLookup systems{&cords};
    out.fault = GridDecode::Read;
    WindowLines lines{w, b.from, b.lineno};
    CardLine line;
    auto cf = std::make_unique<CardFields>();
    GridCard card;
    while (lines.pos < b.to) {
        const std::size_t off = lines.pos;
        if (!lines.raw(line)) break;
        if (line.rawlen > 0 && line.raw()[0] == '$') continue;
        if (!isgridcard(line)) continue;
        int bad = 0;
        const GridDecode d = decodegrid(line, [&](CardLine& l) { return lines.cont(l); }, *cf, card, bad);
        if (d == GridDecode::Dropped) continue;
        if (d != GridDecode::Read) {
            out.fault = d;
            out.faultline = d == GridDecode::BadField ? cf->lines[cf->from[static_cast<std::size_t>(bad)]] : line;
            out.faultgid = card.gid;
            return;
        }
        if (!systems.has(card.cd)) out.unknowncd.push_back(static_cast<std::uint32_t>(out.recs.size()));
        out.recs.push_back({card, static_cast<std::uint32_t>(off), 0, gridmark(card)});
    }
}

// Where the grids of a window stop being taken: the first grid given twice with another
// position, or the end of a block with a card that could not be decoded, in file order.
struct GridStop {
    std::size_t block = 0, rec = 0;
    bool moved = false, fault = false;
};

// The marks of a window's grids set on the cores: each grid id below the marks' size takes
// the mark of a card of the window where it had none. True when no card has an id beyond
// the marks nor a mark other than its id's, which is then what the cards in file order
// give. Otherwise the marks this pass set are taken back (`setmark` says which).
bool markwindow(GridScan& scan, std::vector<GridBlock>& blocks, std::size_t nblocks)
{
    std::vector<char> clean(nblocks, 1);
    foreachblock(nblocks, [&](std::size_t b) {
        for (GridBlock::Rec& r : blocks[b].recs) {
            r.setmark = 0;
            if (r.card.gid < 0 || static_cast<std::size_t>(r.card.gid) >= scan.marks.size()) {
                clean[b] = 0;
                continue;
            }
            std::atomic_ref<std::uint64_t> mark(scan.marks[static_cast<std::size_t>(r.card.gid)]);
            std::uint64_t had = 0;
            if (mark.compare_exchange_strong(had, r.mark, std::memory_order_relaxed)) {
                r.setmark = 1;
            } else if (had != r.mark) {
                clean[b] = 0;
            }
        }
    });
    if (std::find(clean.begin(), clean.end(), 0) == clean.end()) return true;
    foreachblock(nblocks, [&](std::size_t b) {
        for (const GridBlock::Rec& r : blocks[b].recs)
            if (r.setmark) std::atomic_ref<std::uint64_t>(scan.marks[static_cast<std::size_t>(r.card.gid)]).store(0, std::memory_order_relaxed);
    });
    return false;
}

GridStop checkwindow(GridScan& scan, std::vector<GridBlock>& blocks, std::size_t nblocks)
{
    if (markwindow(scan, blocks, nblocks)) {
        for (std::size_t b = 0; b < nblocks; ++b)
            if (blocks[b].fault != GridDecode::Read) return {b, blocks[b].recs.size(), false, true};
        return {nblocks, 0, false, false};
    }
    for (std::size_t b = 0; b < nblocks; ++b) {
        const GridBlock& gb = blocks[b];
        for (std::size_t r = 0; r < gb.recs.size(); ++r)
            if (movedgrid(scan, gb.recs[r].card.gid, gb.recs[r].mark)) return {b, r, true, false};
        if (gb.fault != GridDecode::Read) return {b, gb.recs.size(), false, true};
    }
    return {nblocks, 0, false, false};
}

// Block b assigns its grids up to the stop, and up to the first whose CP the table does
// not hold (`done`): that grid and the rest of the block go one by one when joined.
void assignblocks(RunContext& ctx, const GridScan& scan, const std::vector<GridBlock>& blocks, std::vector<NodeBlock>& assigned,
                  const GridStop& stop, std::size_t upto, std::vector<std::size_t>& done)
{
    foreachblock(upto, [&](std::size_t b) {
        NodeBlock& nb = assigned[b];
        clearnodeblock(ctx, nb);
        const auto& recs = blocks[b].recs;
        const std::size_t n = b == stop.block ? stop.rec : recs.size();
        nb.recs.reserve(n);  // a grid mostly has one owner
        std::size_t r = 0;
        while (r < n && assignnodein(ctx, scan.index, nb, recs[r].card.gid, recs[r].card.cp, recs[r].card.cd, recs[r].card.xyz)) ++r;
        done[b] = r;
    });
}

// Every grid of the model, its cards decoded on the cores a window at a time. With
// `inblocks`, the grids are assigned on the cores as well, each block into lists of its
// own joined in block order; the position checks go first, in file order, so that a grid
// given twice stops the run after the grids before it, as one by one.
void windowgrids(RunContext& ctx, GridScan& scan, TextBlocks sizes, bool inblocks)
{
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Nodes in include file# =", SpanKind::Grid);
    std::vector<GridBlock> blocks;
    std::vector<NodeBlock> assigned;
    std::vector<std::size_t> done;
    CardLine line;
    forwindows(ctx, walk, sizes, [&](const ModelWindow& w, const std::vector<ModelBlock>& bs) {
        // The card's line is made again only for a message.
        auto cardof = [&](std::size_t b, std::size_t off) -> const CardLine& {
            WindowLines at{w, off, windowlineno(w, bs[b], off) - 1};
            at.raw(line);
            return line;
        };
        // The blocks' record lists keep their room from window to window.
        if (blocks.size() < bs.size()) blocks.resize(bs.size());
        foreachblock(bs.size(), [&](std::size_t b) { decodeblock(w, bs[b], ctx.cordtab, blocks[b]); });
        if (!inblocks) {
            for (std::size_t b = 0; b < bs.size(); ++b) {
                const GridBlock& gb = blocks[b];
                for (const GridBlock::Rec& r : gb.recs) {
                    int slumped = 0;
                    takegrid(ctx, scan, r.card, [&]() -> const CardLine& { return cardof(b, r.off); }, slumped);
                }
                if (gb.fault != GridDecode::Read) gridfault(ctx, gb.fault, gb.faultline, gb.faultgid);
            }
            return;
        }
        const GridStop stop = checkwindow(scan, blocks, bs.size());
        const std::size_t upto = std::min(stop.block + 1, bs.size());
        // The CDs the table lacks, noted in file order for the grids taken.
        for (std::size_t b = 0; b < upto; ++b) {
            const std::size_t n = b == stop.block ? stop.rec : blocks[b].recs.size();
            for (std::uint32_t r : blocks[b].unknowncd)
                if (r < n) notecd(ctx, blocks[b].recs[r].card, cardof(b, blocks[b].recs[r].off));
        }
        if (assigned.size() < upto) assigned.resize(upto);
        done.assign(upto, 0);
        // While the blocks assign, a worker of the pool gives the run's list the room of one
        // record per grid (most grids have one owner): the zeroing of a million records
        // would otherwise follow the assignment on one core. The join sets the exact size.
        std::vector<NodeRec>& out = ctx.model.noderecs;
        const std::size_t before = out.size();
        std::size_t grids = 0;
        for (std::size_t b = 0; b < upto; ++b) grids += b == stop.block ? stop.rec : blocks[b].recs.size();
        {
            // Room that cannot be had now is asked for again by the join.
            AsideTask sizing([&] {
                try {
                    out.resize(before + grids);
                } catch (const std::bad_alloc&) {
                }
            });
            assignblocks(ctx, scan, blocks, assigned, stop, upto, done);
        }
        // The blocks' records go to their places on the cores when every block assigned
        // all its grids; otherwise block by block, each followed by its grids left over.
        bool whole = true;
        for (std::size_t b = 0; b < upto; ++b) whole = whole && done[b] == (b == stop.block ? stop.rec : blocks[b].recs.size());
        if (whole) {
            joinnodes(ctx, std::span<const NodeBlock>(assigned.data(), upto), before);
        } else {
            out.resize(before);
        }
        for (std::size_t b = 0; b < upto && !whole; ++b) {
            joinnodes(ctx, assigned[b]);
            const auto& recs = blocks[b].recs;
            const std::size_t n = b == stop.block ? stop.rec : recs.size();
            for (std::size_t r = done[b]; r < n; ++r) {
                int slumped = 0;
                assigngrid(ctx, scan, recs[r].card, [&]() -> const CardLine& { return cardof(b, recs[r].off); }, slumped);
            }
        }
        if (stop.moved) movedstop(ctx, blocks[stop.block].recs[stop.rec].card, cardof(stop.block, blocks[stop.block].recs[stop.rec].off));
        if (stop.fault) {
            const GridBlock& gb = blocks[stop.block];
            gridfault(ctx, gb.fault, gb.faultline, gb.faultgid);
        }
    });
    freenodeblocks(assigned);
    foreachblock(blocks.size(), [&](std::size_t b) { std::vector<GridBlock::Rec>().swap(blocks[b].recs); });
}

}  // namespace

void readgrid(RunContext& ctx, const ElemTable& elemtab, const std::vector<ElemRec>& tmp3dtab, TextBlocks sizes)
{
    resetnodecounts(ctx);
    // The node records' pages are backed on other cores while the grids are read.
    PrefaultTask backing;
    reservebehind(backing, ctx.model.noderecs, static_cast<std::size_t>(ctx.model.cardlines.grids));
    GridScan scan;
    scan.index = nodeindex(ctx, elemtab, tmp3dtab);
    scan.systems.tab = &ctx.cordtab;
    ctx.cordnotes = CordNotes{};
    // The position mark of every grid read: an array indexed by id over the ids the
    // elements name densely, the id table for the others.
    const NodeIndex& ix = scan.index;
    zeroedbyid(scan.marks, std::max({ix.keptslot.span(), ix.keptlens.span(), ix.tempslot.span()}));
    bool slumprun = ctx.runcontrol.soltype == SolType::Slump && ctx.io.isopen(ctx.units.slmpbdf);
    if (slumprun || !windowedmodel(ctx, sizes)) {
        walkgrids(ctx, scan, slumprun);
        return;
    }
    windowgrids(ctx, scan, sizes, blockassignable(ctx));
}

}  // namespace marvex
