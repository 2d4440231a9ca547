// Heat-load map, voxel, component-data and aperture-scale cards: QMAP2D, QMAP3D, QMAP3M,
// QMAP3DH and VOX3D each add an entry naming hit-map files of the optics program, which
// the heat-load solutions turn into FE loads; COMPDAT holds the six reals of the component
// solution and APERSCL the factor the end of the deck applies to aperture sizes.
//
// The lines after a map card are taken in order whatever their keyword field holds; only
// the file-name lines must begin with '%', and any other line there is a card of its own.
// Once the whole deck is read, every map the run's loads would come from is checked for
// what would make it give nothing: no file, a scale of 0, a voxel grid without voxels or
// extent, a voxel file or method the engine does not take.
#include <algorithm>
#include <cmath>
#include <string>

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

// The solution types that read each card: the surface loads, the lens loads (and the
// compaction temperatures from them), the voxel loads.
constexpr SolSet kHeatSurface = {SolType::Sload2d};
constexpr SolSet kHeatLens = {SolType::Sload3d, SolType::Comp3d};
constexpr SolSet kHeatVoxel = {SolType::Sload3d};

// Format of a QMAP hit-map file (first five characters): CODEV 0, ZEMAX 1.
constexpr WordCode kQmapFormat[] = {{"CODEV", 0}, {"ZEMAX", 1}};
// Map shape (first four characters): blank or FLAT 0, CURV 1.
constexpr WordCode kMapShape[] = {{"", 0}, {"FLAT", 0}, {"CURV", 1}};
// Format of a voxel file (first five characters): CODEV 1, ZEMAX 2, FRED 3; its
// interpolation (first four): CELL 1, ELEM 2.
constexpr WordCode kVoxFormat[] = {{"CODEV", codeof(VoxFormat::Codev)}, {"ZEMAX", codeof(VoxFormat::Zemax)}, {"FRED", codeof(VoxFormat::Fred)}};
constexpr WordCode kVoxInterp[] = {{"CELL", codeof(VoxInterp::Cell)}, {"ELEM", codeof(VoxInterp::Elem)}};
// The plot flag (first three characters): PNG asks for a plot of the map, blank or NO none.
constexpr WordCode kPngFlag[] = {{"PNG", 1}, {"NO", 0}};
constexpr Words kQmapFormatWords = kQmapFormat, kMapShapeWords = kMapShape, kVoxFormatWords = kVoxFormat,
                kVoxInterpWords = kVoxInterp, kPngFlagWords = kPngFlag;

// The fields by the numbers of the pages.
constexpr CardField kQmap2dLid{"QMAP2D", 1, 2}, kQmap2dXscale{"QMAP2D", 1, 4}, kQmap2dQscale{"QMAP2D", 1, 5},
    kQmap2dAbsorb{"QMAP2D", 1, 6}, kQmap2dDivx{"QMAP2D", 2, 4}, kQmap2dDivy{"QMAP2D", 2, 5};
constexpr RefRow kQmap2dSurface{"QMAP2D", 1, 3, RefKind::Surface, kHeatSurface, RefMiss::Stop, 1, 0,
                                nullptr, "the map's power goes onto its FE nodes"};
constexpr WordField kQmap2dFormat{"QMAP2D", 2, 2, &kQmapFormatWords}, kQmap2dPng{"QMAP2D", 2, 3, &kPngFlagWords},
    kQmap2dShape{"QMAP2D", 2, 6, &kMapShapeWords};

constexpr CardField kQmap3dLid{"QMAP3D", 1, 2}, kQmap3dXscale{"QMAP3D", 1, 4}, kQmap3dQscale{"QMAP3D", 1, 5},
    kQmap3dAbs1{"QMAP3D", 1, 6}, kQmap3dAbs2{"QMAP3D", 1, 7}, kQmap3dVabs{"QMAP3D", 1, 8}, kQmap3dSteps{"QMAP3D", 1, 9},
    kQmap3dDivx{"QMAP3D", 2, 4}, kQmap3dDivy{"QMAP3D", 2, 5};
constexpr RefRow kQmap3dLens{"QMAP3D", 1, 3, RefKind::Lens, kHeatLens, RefMiss::Stop, 1, 0,
                             nullptr, "the maps' power goes into its volume"};
constexpr WordField kQmap3dFormat{"QMAP3D", 2, 2, &kQmapFormatWords}, kQmap3dPng{"QMAP3D", 2, 3, &kPngFlagWords},
    kQmap3dShape{"QMAP3D", 2, 6, &kMapShapeWords};

constexpr CardField kQmap3mLid{"QMAP3M", 1, 2}, kQmap3mPlane{"QMAP3M", 1, 4}, kQmap3mPos{"QMAP3M", 1, 5},
    kQmap3mRoc{"QMAP3M", 1, 6};
constexpr RefRow kQmap3mLens{"QMAP3M", 1, 3, RefKind::Lens, kHeatLens, RefMiss::Stop, 1, 0,
                             nullptr, "the map lies on a plane inside it"};
constexpr WordField kQmap3mPng{"QMAP3M", 1, 7, &kPngFlagWords};

// The voxel loads are made only when no QMAP3D or QMAP3DH card gives the lens loads.
bool heatmapvoxels(const RunContext& ctx)
{
    return ctx.cardcounts.qmap3d + ctx.cardcounts.qmap3dh == 0;
}

constexpr CardField kVox3dLid{"VOX3D", 1, 2}, kVox3dXscale{"VOX3D", 1, 4}, kVox3dQscale{"VOX3D", 1, 5};
constexpr RefRow kVox3dLens{"VOX3D", 1, 3, RefKind::Lens, kHeatVoxel, RefMiss::Stop, 1, 0,
                            heatmapvoxels, "the voxels' power goes onto its nodes"};
constexpr WordField kVox3dFormat{"VOX3D", 1, 6, &kVoxFormatWords}, kVox3dMethod{"VOX3D", 1, 7, &kVoxInterpWords},
    kVox3dPng{"VOX3D", 1, 8, &kPngFlagWords};
constexpr RefRow kVox3dCord{"VOX3D", 1, 9, RefKind::Cord, kHeatVoxel, RefMiss::Stop, 0, 0,
                            heatmapvoxels, "the voxel grid is given in it"};
// Lines 2, 3 and 4: the x, y and z axes.
constexpr CardField heatmapaxis(int axis, int field)
{
    return {"VOX3D", 2 + axis, field};
}

// A word of these cards is told by its first `n` characters: the code of the word field
// `w` begins with, or none, the warnings naming any other word and the words the field
// takes (a blank field that is not listed holds no word).
std::optional<int> heatmapcode(DeckReader& r, const WordField& w, bool large, std::size_t n)
{
    const WordAt at = wordat(r, w.at(), large);
    for (const WordCode& word : *w.words)
        if (headword(at.text, word.word, n)) return word.code;
    if (!allblank(at.text)) unknownword(r, at, "ignored", *w.words);
    return std::nullopt;
}

template <class Code>
void heatmapset(DeckReader& r, const WordField& w, bool large, std::size_t n, Code& out)
{
    if (std::optional<int> code = heatmapcode(r, w, large, n)) out = static_cast<Code>(*code);
}

// The plot flag: a field beginning with PNG asks for a plot of the map; blank or NO asks
// for none, and so does any other word, with a warning.
int heatmappng(DeckReader& r, const WordField& w, bool large)
{
    const WordAt at = wordat(r, w.at(), large);
    if (at.text.compare(0, 3, "PNG") == 0) return 1;
    if (!allblank(at.text) && !isword(at.text, "NO")) unknownword(r, at, "read as no plot", *w.words);
    return 0;
}

// The second QMAP line: format, plot flag, the two integers and, in the small form, the
// shape. The large form gives the shape on a line of its own, which this reads too.
template <class Q>
Next qmapline2(DeckReader& r, Q& q, std::size_t e, bool large, const WordField& format, const WordField& png,
               const CardField& divx, const CardField& divy, const WordField& shape)
{
    if (!nextline(r)) return Next::End;
    heatmapset(r, format, large, 5, q.format[e]);
    q.png[e] = heatmappng(r, png, large);
    q.int1[e] = ivalor(r, divx, large, 1);
    q.int2[e] = ivalor(r, divy, large, 1);
    if (large && !nextline(r)) return Next::End;
    heatmapset(r, shape, large, 4, q.shape[e]);
    return Next::Read;
}

void heatmapchecks(DeckReader& r);

Next qmap2d(DeckReader& r)
{
    RunContext& c = r.ctx;
    Qmap2d& q = c.qmap2d;
    bool large = r.cardbuf.large;
    std::size_t e = newentry(r, c.cardcounts.qmap2d, kMaxQmap2d, "QMAP2D");
    atendofdeck(r, heatmapchecks);
    q.lid[e] = ival(r, kQmap2dLid, large);
    q.sid[e] = refval(r, kQmap2dSurface, large);
    q.xscale[e] = rvalor(r, kQmap2dXscale, large, 1.0);
    q.qscale[e] = rvalor(r, kQmap2dQscale, large, 1.0);
    if (large && !nextline(r)) return Next::End;
    q.absorb[e] = rval(r, kQmap2dAbsorb, large);
    if (qmapline2(r, q, e, large, kQmap2dFormat, kQmap2dPng, kQmap2dDivx, kQmap2dDivy, kQmap2dShape) == Next::End)
        return Next::End;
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
    atendofdeck(r, heatmapchecks);
    q.lid[e] = ival(r, kQmap3dLid, large);
    q.lens[e] = refval(r, kQmap3dLens, large);
    q.xscale[e] = rvalor(r, kQmap3dXscale, large, 1.0);
    q.qscale[e] = rvalor(r, kQmap3dQscale, large, 1.0);
    if (large && !nextline(r)) return Next::End;
    q.abs1[e] = rval(r, kQmap3dAbs1, large);
    q.abs2[e] = rval(r, kQmap3dAbs2, large);
    q.vabs[e] = rval(r, kQmap3dVabs, large);
    q.nstep[e] = ival(r, kQmap3dSteps, large);
    if (qmapline2(r, q, e, large, kQmap3dFormat, kQmap3dPng, kQmap3dDivx, kQmap3dDivy, kQmap3dShape) == Next::End)
        return Next::End;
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
    atendofdeck(r, heatmapchecks);
    q.lid[e] = ival(r, kQmap3mLid, false);
    q.lens[e] = refval(r, kQmap3mLens, false);
    q.int3[e] = ival(r, kQmap3mPlane, false);
    q.r1[e] = rval(r, kQmap3mPos, false);
    q.r2[e] = rval(r, kQmap3mRoc, false);
    q.png[e] = heatmappng(r, kQmap3mPng, false);
    std::string name;
    Next next;
    if (filenameline(r, name, next)) q.file.set(e, name);
    return next;
}

constexpr CardField kQmap3dhValue[8] = {{"QMAP3DH", 1, 2}, {"QMAP3DH", 1, 3}, {"QMAP3DH", 1, 4}, {"QMAP3DH", 1, 5},
                                        {"QMAP3DH", 1, 6}, {"QMAP3DH", 1, 7}, {"QMAP3DH", 1, 8}, {"QMAP3DH", 1, 9}};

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
    q.ival[e] = {ival(r, kQmap3dhValue[0], large), ival(r, kQmap3dhValue[1], large)};
    Vec<6>& v = q.rval[e];
    v[0] = rvalor(r, kQmap3dhValue[2], large, 1.0);
    v[1] = rvalor(r, kQmap3dhValue[3], large, 1.0);
    // The second line of the large form is taken whatever its columns 1-8 hold.
    if (large && !nextline(r)) return Next::End;
    for (std::size_t i = 4; i < 8; ++i) v[i - 2] = rval(r, kQmap3dhValue[i], large);
    std::string name;
    Next next;
    while (filenameline(r, name, next)) {
        q.file.push_back(padto(name, kFileLen));
        q.fileowner.push_back(n);
        ++c.cardcounts.qmap3dhfile;
    }
    return next;
}

// Where a value of a voxel entry was read (the axis lines may stand apart, comments
// between them), for the checks at the end of the deck.
void heatmapgiven(DeckReader& r, const void* value, const CardField& f)
{
    r.givenat[value] = {std::string(rtrim(r.card)), r.lineno, fieldplace(f, false)};
}

Next vox3d(DeckReader& r)
{
    RunContext& c = r.ctx;
    Vox3d& v = c.vox3d;
    std::size_t e = newentry(r, c.cardcounts.vox3d, kMaxQmap3d, "VOX3D");
    atendofdeck(r, heatmapchecks);
    v.lid[e] = ival(r, kVox3dLid, false);
    v.lens[e] = refval(r, kVox3dLens, false);
    v.xscale[e] = rvalor(r, kVox3dXscale, false, 1.0);
    v.qscale[e] = rvalor(r, kVox3dQscale, false, 1.0);
    heatmapset(r, kVox3dFormat, false, 5, v.format[e]);
    heatmapset(r, kVox3dMethod, false, 4, v.interp[e]);
    v.png[e] = heatmappng(r, kVox3dPng, false);
    v.cid[e] = refval(r, kVox3dCord, false);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!nextline(r)) return Next::End;
        const int a = static_cast<int>(axis);
        v.ncell[e][axis] = ival(r, heatmapaxis(a, 2), false);
        v.start[e][axis] = rval(r, heatmapaxis(a, 3), false);
        v.end[e][axis] = rval(r, heatmapaxis(a, 4), false);
        v.axint[e][axis] = ival(r, heatmapaxis(a, 5), false);
        heatmapgiven(r, &v.ncell[e][axis], heatmapaxis(a, 2));
        heatmapgiven(r, &v.end[e][axis], heatmapaxis(a, 4));
    }
    std::string name;
    Next next;
    if (filenameline(r, name, next)) v.file.set(e, name);
    return next;
}

constexpr CardField kCompdatValue[6] = {{"COMPDAT", 1, 2}, {"COMPDAT", 1, 3}, {"COMPDAT", 1, 4},
                                        {"COMPDAT", 1, 5}, {"COMPDAT", 1, 6}, {"COMPDAT", 1, 7}};

Next compdat(DeckReader& r)
{
    Vec<6>& d = r.ctx.compdat;
    const bool large = r.cardbuf.large;
    for (std::size_t i = 0; i < (large ? 4 : 6); ++i) d[i] = rval(r, kCompdatValue[i], large);
    if (!large) return Next::Read;
    // The second line of the large form is taken whatever its columns 1-8 hold.
    if (!nextline(r)) return Next::End;
    d[4] = rval(r, kCompdatValue[4], true);
    d[5] = rval(r, kCompdatValue[5], true);
    return Next::Read;
}

constexpr CardField kAperscl{"APERSCL", 1, 2};

// A blank factor scales nothing (1.0): read as 0 it would shrink every aperture to a point.
Next aperscl(DeckReader& r)
{
    const bool large = r.cardbuf.large;
    r.ctx.aperscale = rvalor(r, kAperscl, large, 1.0);
    r.givenat[&r.ctx.aperscale] = {std::string(rtrim(r.card)), r.lineno, fieldplace(kAperscl, large)};
    atendofdeck(r, heatmapchecks);
    return Next::Read;
}

// ---------------------------------------------------------------------------------------
// The checks once the whole deck is read.

struct HeatmapRun {
    DeckReader& r;
    bool used;
    std::string unused;  // why a run that does not use the card passes it over
};

std::string heatmapwhere(const RunContext& ctx, const int& count, int entry, std::string_view card)
{
    return cardat(ctx, count, entry, card);
}

// A map card whose '%' line is missing (or blank) names no file: the map gives nothing.
void heatmapfile(const HeatmapRun& run, const std::string& where, std::string_view file, std::string_view what,
                 std::string_view line)
{
    if (!allblank(file)) return;
    valuefault(run.r.ctx, run.used, where + ": no " + std::string(what) + " file is named",
               {"   " + std::string(line) + " of the card, a '%' line with the file name from column 9, is missing"},
               run.unused);
}

// A scale of 0 (fields 4 and 5 of the map cards): a map without extent, or a power of 0.
void heatmapscales(const HeatmapRun& run, const DeckPlace* at, double xscale, double qscale, const CardField& xf,
                   const CardField& qf)
{
    if (!at) return;
    const bool large = at->card.find('*') != std::string::npos;
    if (xscale == 0.0)
        valuefault(run.r.ctx, run.used, fieldat(at->card, at->line, fieldplace(xf, large)) + ": scale 0",
                   {"   the map's dimensions times 0 leave it without extent"}, run.unused);
    if (qscale == 0.0)
        valuefault(run.r.ctx, run.used, fieldat(at->card, at->line, fieldplace(qf, large)) + ": scale 0",
                   {"   the map's power times 0 gives loads of 0"}, run.unused);
}

void heatmapqmaps(DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    const CardCounts& cc = ctx.cardcounts;
    const SolType sol = ctx.runcontrol.soltype;
    const HeatmapRun surface{r, kHeatSurface.has(sol), solunused(ctx)};
    for (int n = 1; n <= std::min(cc.qmap2d, static_cast<int>(kMaxQmap2d)); ++n) {
        const auto e = static_cast<std::size_t>(n);
        const std::string where = heatmapwhere(ctx, cc.qmap2d, n, "QMAP2D");
        heatmapfile(surface, where, ctx.qmap2d.file[e], "hit-map", "line 3");
        heatmapscales(surface, placeof(ctx, cc.qmap2d, n), ctx.qmap2d.xscale[e], ctx.qmap2d.qscale[e], kQmap2dXscale,
                      kQmap2dQscale);
    }
    const HeatmapRun lens{r, kHeatLens.has(sol), solunused(ctx)};
    for (int n = 1; n <= std::min(cc.qmap3d, static_cast<int>(kMaxQmap3d)); ++n) {
        const auto e = static_cast<std::size_t>(n);
        const std::string where = heatmapwhere(ctx, cc.qmap3d, n, "QMAP3D");
        heatmapfile(lens, where, ctx.qmap3d.file1[e], "entrance hit-map", "the first name line");
        heatmapfile(lens, where, ctx.qmap3d.file2[e], "exit hit-map", "the second name line");
        heatmapscales(lens, placeof(ctx, cc.qmap3d, n), ctx.qmap3d.xscale[e], ctx.qmap3d.qscale[e], kQmap3dXscale,
                      kQmap3dQscale);
    }
    for (int n = 1; n <= std::min(cc.qmap3m, static_cast<int>(kMaxQmap3d)); ++n) {
        const auto e = static_cast<std::size_t>(n);
        const std::string where = heatmapwhere(ctx, cc.qmap3m, n, "QMAP3M");
        heatmapfile(lens, where, ctx.qmap3m.file[e], "hit-map", "line 2");
        // The lens loads take a middle map by the load and lens identities of a QMAP3D entry.
        bool paired = false;
        for (int k = 1; k <= std::min(cc.qmap3d, static_cast<int>(kMaxQmap3d)); ++k) {
            const auto uk = static_cast<std::size_t>(k);
            paired = paired || (ctx.qmap3d.lid[uk] == ctx.qmap3m.lid[e] && ctx.qmap3d.lens[uk] == ctx.qmap3m.lens[e]);
        }
        if (!paired)
            valuefault(r.ctx, lens.used, where + ": no QMAP3D card of LID " + fmt_i(ctx.qmap3m.lid[e], 0) + " and lens " +
                                             fmt_i(ctx.qmap3m.lens[e], 0),
                       {"   the middle map is taken by the QMAP3D entry with its fields 2 and 3; none has them"},
                       lens.unused);
    }
}

void heatmapvoxelchecks(DeckReader& r)
{
    const RunContext& ctx = r.ctx;
    const CardCounts& cc = ctx.cardcounts;
    const SolType sol = ctx.runcontrol.soltype;
    const HeatmapRun voxel{r, kHeatVoxel.has(sol) && heatmapvoxels(ctx),
                           kHeatVoxel.has(sol) ? "the QMAP3D or QMAP3DH cards give the loads of this run" : solunused(ctx)};
    const Vox3d& v = ctx.vox3d;
    for (int n = 1; n <= std::min(cc.vox3d, static_cast<int>(kMaxQmap3d)); ++n) {
        const auto e = static_cast<std::size_t>(n);
        const DeckPlace* at = placeof(ctx, cc.vox3d, n);
        if (!at) continue;
        auto field = [&](const CardField& f) { return fieldat(at->card, at->line, fieldplace(f, false)); };
        if (v.format[e] != VoxFormat::Fred)
            valuefault(r.ctx, voxel.used,
                       field(kVox3dFormat.at()) + ": " + (v.format[e] == VoxFormat::None ? std::string("no program")
                                                                                       : std::string(wordof(kVoxFormatWords, codeof(v.format[e])))),
                       {"   the engine reads FRED voxel files only: write FRED"}, voxel.unused);
        if (v.interp[e] != VoxInterp::Cell && v.interp[e] != VoxInterp::Elem)
            valuefault(r.ctx, voxel.used, field(kVox3dMethod.at()) + ": no method",
                       {"   the field takes CELL or ELEM: without one no voxel's power reaches a node"},
                       voxel.unused);
        if (v.qscale[e] == 0.0)
            valuefault(r.ctx, voxel.used, field(kVox3dQscale) + ": scale 0", {"   the voxels' power times 0 gives loads of 0"},
                       voxel.unused);
        static constexpr const char* kAxis[] = {"x", "y", "z"};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            auto g = r.givenat.find(&v.ncell[e][axis]);
            auto ge = r.givenat.find(&v.end[e][axis]);
            if (g == r.givenat.end() || ge == r.givenat.end()) continue;
            if (v.ncell[e][axis] < 1)
                valuefault(r.ctx, voxel.used,
                           fieldat(g->second.card, g->second.line, g->second.place) + ": " + fmt_i(v.ncell[e][axis], 0) +
                               " voxels",
                           {"   each axis of the voxel grid takes 1 or more voxels (here " + std::string(kAxis[axis]) + ")"},
                           voxel.unused);
            const double extent = (v.end[e][axis] - v.start[e][axis]) * v.xscale[e];
            if (extent == 0.0 || !std::isfinite(extent))
                valuefault(r.ctx, voxel.used,
                           fieldat(ge->second.card, ge->second.line, ge->second.place) + ": no extent",
                           {"   along " + std::string(kAxis[axis]) +
                            " the end (scaled by field 4) equals the start: no voxel has a width"},
                           voxel.unused);
        }
        heatmapfile(voxel, heatmapwhere(ctx, cc.vox3d, n, "VOX3D"), v.file[e], "voxel", "line 5");
    }
}

// A real as the report prints it, without the blanks before it.
std::string heatmapreal(double v)
{
    std::string s = fmt("(1PE10.3)", {v});
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
}

// APERSCL: a factor of 0 or below leaves every aperture without area (or turns it inside
// out).
void heatmapaperscale(DeckReader& r)
{
    auto g = r.givenat.find(&r.ctx.aperscale);
    if (g == r.givenat.end() || r.ctx.aperscale > 0.0) return;
    const bool apertures = r.ctx.cardcounts.naper > 0;
    valuefault(r.ctx, apertures, fieldat(g->second.card, g->second.line, g->second.place) + ": factor " +
                                     heatmapreal(r.ctx.aperscale),
               {"   an aperture scaled by a factor of 0 or below holds no point of its surface"},
               "the deck has no aperture to scale");
}

void heatmapchecks(DeckReader& r)
{
    heatmapqmaps(r);
    heatmapvoxelchecks(r);
    heatmapaperscale(r);
}

constexpr CardRow kHeatmapRows[] = {
    {"QMAP2D", Match::Exact, qmap2d, Large::AnyStar, kHeatSurface},
    {"QMAP3D", Match::Exact, qmap3d, Large::AnyStar, kHeatLens},
    {"QMAP3M", Match::Exact, qmap3m, Large::None, kHeatLens},
    {"QMAP3DH", Match::Exact, qmap3dh, Large::Star, kHeatLens},
    {"VOX3D", Match::Exact, vox3d, Large::None, kHeatVoxel},
    {"COMPDAT", Match::Exact, compdat, Large::Star, {SolType::Comp3d}},
    {"APERSCL", Match::Exact, aperscl, Large::Star},
};

constexpr const RefRow* kHeatmapRefs[] = {&kQmap2dSurface, &kQmap3dLens, &kQmap3mLens, &kVox3dLens, &kVox3dCord};
constexpr const WordField* kHeatmapWords[] = {&kQmap2dFormat, &kQmap2dPng,   &kQmap2dShape, &kQmap3dFormat, &kQmap3dPng,
                                              &kQmap3dShape,  &kQmap3mPng,   &kVox3dFormat, &kVox3dMethod,  &kVox3dPng};

}  // namespace

std::span<const CardRow> heatmapcards()
{
    return cardforms<kHeatmapRows>();
}

CardTables heatmaptables()
{
    return {kHeatmapRefs, kHeatmapWords};
}

}  // namespace marvex
