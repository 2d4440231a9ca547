// Heat-load map, voxel, component-data and aperture-scale cards: QMAP2D, QMAP3D, QMAP3M,
// QMAP3DH and VOX3D each add an entry naming hit-map files of the optics program, which
// the heat-load solutions turn into FE loads; COMPDAT holds the six reals of the component
// solution and APERSCL the factor the end of the deck applies to aperture sizes.
//
// The lines after a map card are taken in order whatever their keyword field holds; only
// the file-name lines must begin with '%', and any other line there is a card of its own.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr std::size_t kMaxQmap3dh = 1000;

// A word of these cards is told by its first `n` characters: the code of the listed word
// field i begins with, or none, the warnings naming any other word (a blank field that is
// not listed holds no word).
std::optional<int> headcode(DeckReader& r, int i, bool large, std::span<const WordCode> words, std::size_t n)
{
    WordAt w = wordat(r, i, large);
    for (const WordCode& word : words)
        if (headword(w.text, word.word, n)) return word.code;
    if (!allblank(w.text)) unknownword(r, w);
    return std::nullopt;
}

template <class Code>
void setheadcode(DeckReader& r, int i, bool large, std::span<const WordCode> words, std::size_t n, Code& out)
{
    if (std::optional<int> code = headcode(r, i, large, words, n)) out = static_cast<Code>(*code);
}

// The plot flag: a field beginning with PNG asks for a plot of the map; blank or NO asks
// for none, and so does any other word, with a warning.
int pngflag(DeckReader& r, int i, bool large)
{
    WordAt w = wordat(r, i, large);
    if (w.text.compare(0, 3, "PNG") == 0) return 1;
    if (!allblank(w.text) && !isword(w.text, "NO")) unknownword(r, w, "read as no plot");
    return 0;
}

// Format of a QMAP hit-map file (first five characters): CODEV 0, ZEMAX 1.
constexpr WordCode kQmapFormat[] = {{"CODEV", 0}, {"ZEMAX", 1}};
// Map shape (first four characters): blank or FLAT 0, CURV 1.
constexpr WordCode kMapShape[] = {{"", 0}, {"FLAT", 0}, {"CURV", 1}};
// Format of a voxel file (first five characters): CODEV 1, ZEMAX 2, FRED 3; its
// interpolation (first four): CELL 1, ELEM 2.
constexpr WordCode kVoxFormat[] = {{"CODEV", codeof(VoxFormat::Codev)}, {"ZEMAX", codeof(VoxFormat::Zemax)}, {"FRED", codeof(VoxFormat::Fred)}};
constexpr WordCode kVoxInterp[] = {{"CELL", codeof(VoxInterp::Cell)}, {"ELEM", codeof(VoxInterp::Elem)}};

// The second QMAP line: format, plot flag, the two integers and, in the small form, the
// shape. The large form gives the shape on a line of its own, which this reads too.
template <class Q>
Next qmapline2(DeckReader& r, Q& q, std::size_t e, bool large)
{
    if (!nextline(r)) return Next::End;
    setheadcode(r, 1, large, kQmapFormat, 5, q.format[e]);
    q.png[e] = pngflag(r, 2, large);
    q.int1[e] = ivalor(r, 3, large, 1);
    q.int2[e] = ivalor(r, 4, large, 1);
    if (large && !nextline(r)) return Next::End;
    setheadcode(r, large ? 1 : 5, large, kMapShape, 4, q.shape[e]);
    return Next::Read;
}

Next qmap2d(DeckReader& r)
{
    RunContext& c = r.ctx;
    Qmap2d& q = c.qmap2d;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.qmap2d, kMaxQmap2d, "QMAP2D");
    q.lid[e] = ival(r, 1, large);
    q.sid[e] = ival(r, 2, large);
    q.xscale[e] = rvalor(r, 3, large, 1.0);
    q.qscale[e] = rvalor(r, 4, large, 1.0);
    if (large && !nextline(r)) return Next::End;
    q.absorb[e] = rval(r, large ? 1 : 5, large);
    if (qmapline2(r, q, e, large) == Next::End) return Next::End;
    std::string name;
    Next next;
    if (filenameline(r, name, next)) q.file.set(e, name);
    return next;
}

Next qmap3d(DeckReader& r)
{
    RunContext& c = r.ctx;
    Qmap3d& q = c.qmap3d;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.qmap3d, kMaxQmap3d, "QMAP3D");
    q.lid[e] = ival(r, 1, large);
    q.lens[e] = ival(r, 2, large);
    q.xscale[e] = rvalor(r, 3, large, 1.0);
    q.qscale[e] = rvalor(r, 4, large, 1.0);
    if (large && !nextline(r)) return Next::End;
    int f = large ? 1 : 5;  // field of abs1 on the line now in cardbuf
    q.abs1[e] = rval(r, f, large);
    q.abs2[e] = rval(r, f + 1, large);
    q.vabs[e] = rval(r, f + 2, large);
    q.nstep[e] = ival(r, f + 3, large);
    if (qmapline2(r, q, e, large) == Next::End) return Next::End;
    std::string name;
    Next next;
    if (!filenameline(r, name, next)) return next;
    q.file1.set(e, name);
    if (filenameline(r, name, next)) q.file2.set(e, name);
    return next;
}

Next qmap3m(DeckReader& r)
{
    RunContext& c = r.ctx;
    Qmap3m& q = c.qmap3m;
    std::size_t e = newentry(r, c.cardcounts.qmap3m, kMaxQmap3d, "QMAP3M");
    q.lid[e] = ival(r, 1);
    q.lens[e] = ival(r, 2);
    q.int3[e] = ival(r, 3);
    q.r1[e] = rval(r, 4);
    q.r2[e] = rval(r, 5);
    q.png[e] = pngflag(r, 6, false);
    std::string name;
    Next next;
    if (filenameline(r, name, next)) q.file.set(e, name);
    return next;
}

Next qmap3dh(DeckReader& r)
{
    RunContext& c = r.ctx;
    Qmap3dh& q = c.qmap3dh;
    bool large = r.cardbuf.large;
    int n = ++c.cardcounts.qmap3dh;
    if (n > static_cast<int>(kMaxQmap3dh)) {
        flushpending(r);
        stoprun(c, {"", "  **Error: # QMAP3DH=" + fmt_i(n, 4) + " > Limit=" + fmt_i(kMaxQmap3dh, 4)});
    }
    auto e = static_cast<std::size_t>(n);
    q.ival[e] = {ival(r, 1, large), ival(r, 2, large)};
    Vec<6>& v = q.rval[e];
    v[0] = rvalor(r, 3, large, 1.0);
    v[1] = rvalor(r, 4, large, 1.0);
    if (large) {
        if (!nextline(r)) return Next::End;
        for (int i = 1; i <= 4; ++i) v[static_cast<std::size_t>(i + 1)] = rval(r, i, true);
    } else {
        for (int i = 5; i <= 8; ++i) v[static_cast<std::size_t>(i - 3)] = rval(r, i);
    }
    std::string name;
    Next next;
    while (filenameline(r, name, next)) {
        q.file.push_back(padto(name, kFileLen));
        q.fileowner.push_back(n);
        ++c.cardcounts.qmap3dhfile;
    }
    return next;
}

Next vox3d(DeckReader& r)
{
    RunContext& c = r.ctx;
    Vox3d& v = c.vox3d;
    std::size_t e = newentry(r, c.cardcounts.vox3d, kMaxQmap3d, "VOX3D");
    v.lid[e] = ival(r, 1);
    v.lens[e] = ival(r, 2);
    v.xscale[e] = rvalor(r, 3, false, 1.0);
    v.qscale[e] = rvalor(r, 4, false, 1.0);
    setheadcode(r, 5, false, kVoxFormat, 5, v.format[e]);
    setheadcode(r, 6, false, kVoxInterp, 4, v.interp[e]);
    v.png[e] = pngflag(r, 7, false);
    v.cid[e] = ival(r, 8);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!nextline(r)) return Next::End;
        v.ncell[e][axis] = ival(r, 1);
        v.start[e][axis] = rval(r, 2);
        v.end[e][axis] = rval(r, 3);
        v.axint[e][axis] = ival(r, 4);
    }
    std::string name;
    Next next;
    if (filenameline(r, name, next)) v.file.set(e, name);
    return next;
}

Next compdat(DeckReader& r)
{
    Vec<6>& d = r.ctx.compdat;
    if (!r.cardbuf.large) {
        for (int i = 1; i <= 6; ++i) d[static_cast<std::size_t>(i - 1)] = rval(r, i);
        return Next::Read;
    }
    for (int i = 1; i <= 4; ++i) d[static_cast<std::size_t>(i - 1)] = rval(r, i, true);
    if (!nextline(r)) return Next::End;
    d[4] = rval(r, 1, true);
    d[5] = rval(r, 2, true);
    return Next::Read;
}

// A blank factor scales nothing (1.0): read as 0 it would shrink every aperture to a point.
Next aperscl(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    r.ctx.aperscale = blankf(r, 1, large) ? 1.0 : rval(r, 1, large);
    return Next::Read;
}

constexpr CardRow kHeatmapRows[] = {
    {"QMAP2D", Match::Exact, qmap2d, Large::AnyStar},
    {"QMAP3D", Match::Exact, qmap3d, Large::AnyStar},
    {"QMAP3M", Match::Exact, qmap3m},
    {"QMAP3DH", Match::Exact, qmap3dh, Large::Star},
    {"VOX3D", Match::Exact, vox3d},
    {"COMPDAT", Match::Exact, compdat, Large::Star},
    {"APERSCL", Match::Exact, aperscl, Large::Star},
};

}  // namespace

std::span<const CardRow> heatmapcards()
{
    return cardforms<kHeatmapRows>();
}

CardTables heatmaptables()
{
    return {};
}

}  // namespace marvex
