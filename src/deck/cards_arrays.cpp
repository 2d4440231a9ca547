// Array output cards: HITOUT asks for one array output (one surface and one data kind
// interpolated onto a rectangular grid or onto the points of the grid file, written for an
// optics program, as CSV or in an FE format); GRDFILE% names the grid file. Each request
// becomes an entry of `hitreq`, which the grid-output subsystem reads after the analysis.
#include "run/runcontext.hpp"
#include "deck/cardentry.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"
#include "deck/cardvalues.hpp"

namespace marvex {

namespace {

constexpr int kIdLast = 99999999;

// `datakind`; RSD is the fit residual in FIT and SLUMP runs and the residual after
// correction otherwise.
constexpr WordCode kDatakind[] = {{"", datakind::kNone},          {"NONE", datakind::kNone},
                                  {"INPUT", datakind::kInput},     {"MOD", datakind::kModified},
                                  {"ACT", datakind::kCorrected},   {"ADAPT", datakind::kCorrected},
                                  {"RSD", datakind::kCorrResidual}, {"OPD", datakind::kOpd},
                                  {"BIRCAO", datakind::kBire},     {"DIFOPD", datakind::kDiffractive},
                                  {"POLY", datakind::kPolynomials}};
// The formats; ZGRD is ZDAT named .grd, and stands apart in the table so that the request
// knows it.
constexpr int kArraysZgrd = 100;
constexpr WordCode kFormat[] = {{"", arrfmt::kGrdint},  {"GRDINT", arrfmt::kGrdint}, {"OASIS", arrfmt::kOasis},
                                {"ZDAT", arrfmt::kZdat}, {"ZGRD", kArraysZgrd},       {"ZGARR", arrfmt::kZgarr},
                                {"FEM", arrfmt::kFem},   {"CSV", arrfmt::kCsv}};
constexpr WordCode kPlace[] = {{"", kHitPlaceDefault}, {"CENTER", kHitPlaceCenter}, {"CORNER", kHitPlaceCorner}};
constexpr WordCode kVis[] = {{"", vizopt::kNone},  {"NONE", vizopt::kNone}, {"DIS", vizopt::kDis},
                             {"NOD", vizopt::kNod}, {"BOTH", vizopt::kBoth}, {"PNG", vizopt::kPng}};
constexpr WordCode kNode[] = {{"NODE", 2}};  // any other value leaves the field
constexpr WordCode kInterp[] = {{"LINEAR", codeof(InterpMethod::Linear)}, {"", codeof(InterpMethod::Iso)},
                                {"ISO", codeof(InterpMethod::Iso)},       {"CUBIC", codeof(InterpMethod::Cubic)},
                                {"NCLOS", codeof(InterpMethod::Nclos)}};
constexpr Words kArraysKindWords = kDatakind;
constexpr Words kArraysFormatWords = kFormat;
constexpr Words kArraysPlaceWords = kPlace;
constexpr Words kArraysVisWords = kVis;
constexpr Words kArraysNodeWords = kNode;
constexpr Words kArraysInterpWords = kInterp;

// The fields, by the numbers of the card's page (the large form keeps the standard layout).
constexpr WordField kArraysKind{"HITOUT", 1, 3, &kArraysKindWords};
constexpr WordField kArraysNorm{"HITOUT", 1, 4, &sagnormwords};
constexpr WordField kArraysFormat{"HITOUT", 1, 5, &kArraysFormatWords};
constexpr WordField kArraysNode{"HITOUT", 1, 6, &kArraysNodeWords};
constexpr CardField kArraysIdFirst{"HITOUT", 1, 7};
constexpr CardField kArraysIdLast{"HITOUT", 1, 8};
constexpr WordField kArraysPlace{"HITOUT", 1, 9, &kArraysPlaceWords};
constexpr CardField kArraysNx{"HITOUT", 2, 2};
constexpr CardField kArraysNy{"HITOUT", 2, 3};
constexpr CardField kArraysX0{"HITOUT", 2, 4};
constexpr CardField kArraysX1{"HITOUT", 2, 5};
constexpr CardField kArraysY0{"HITOUT", 2, 6};
constexpr CardField kArraysY1{"HITOUT", 2, 7};
constexpr CardField kArraysAngle{"HITOUT", 2, 8};
constexpr WordField kArraysVis{"HITOUT", 2, 9, &kArraysVisWords};
constexpr WordField kArraysInterp{"HITOUT", 3, 2, &kArraysInterpWords};
constexpr CardField kArraysNclos{"HITOUT", 3, 3};

constexpr const WordField* kArraysWords[] = {&kArraysKind,  &kArraysNorm, &kArraysFormat, &kArraysNode,
                                             &kArraysPlace, &kArraysVis,  &kArraysInterp};

// The surface of a request: one that no SURFACE, SEGMENT or DATUMS card gives writes no
// array, and the card is ignored. The points of a FEM request are those of the grid file:
// without a GRDFILE% card the request writes nothing, and the card is ignored.
constexpr RefRow kArraysSurface{"HITOUT", 1, 2, RefKind::Surface, sols::cases, RefMiss::Ignored, 1, 0};
constexpr RefRow kArraysGridFile{"HITOUT", 1, 5, RefKind::FileCard, sols::cases, RefMiss::Ignored, 1, 0, nullptr,
                                 "a FEM request writes results at the points of the grid file"};

constexpr const RefRow* kArraysRefs[] = {&kArraysSurface, &kArraysGridFile};

// A new request starts from the values a blank card gives, so a large-field request that
// ends early asks for the whole grid file and the default interpolation.
void newrequest(HitReq& h, std::size_t e)
{
    h.sid[e] = h.kind[e] = h.format[e] = h.grd[e] = h.node[e] = h.place[e] = 0;
    h.norm[e] = DispComp::Sag;
    h.nx[e] = h.ny[e] = h.vis[e] = h.nclos[e] = 0;
    h.x0[e] = h.x1[e] = h.y0[e] = h.y1[e] = h.angle[e] = 0.0;
    h.idfirst[e] = 1;
    h.idlast[e] = kIdLast;
    h.interp[e] = InterpMethod::Iso;
}

// Line 1, fields 2-5 (surface, data kind, SAG/NORM, format). What RSD means and whether
// NORM holds depend on the solution type (RSD is the fit residual in FIT and SLUMP runs,
// and optical path difference runs have no normal component, so NORM is stored as SAG
// there); the SOL card may stand anywhere in the deck, so both are settled after it.
void requesthead(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    const RunControl& rc = r.ctx.runcontrol;
    h.sid[e] = refval(r, kArraysSurface, large);
    h.grd[e] = 0;
    int& kind = h.kind[e];
    if (wordfield(r, kArraysKind, large, kind)) setbycard(r, &kind);
    if (kind == datakind::kCorrResidual) {  // RSD
        auto residual = [&rc, &kind] { kind = rc.soltype == SolType::Fit || rc.soltype == SolType::Slump ? datakind::kFitResidual : datakind::kCorrResidual; };
        residual();
        defaultafterdeck(r, &kind, residual);
    }
    DispComp& norm = h.norm[e];
    wordfield(r, kArraysNorm, large, norm);
    auto sagonly = [&rc, &norm] {
        if (rc.opdsol != 0) norm = DispComp::Sag;
    };
    sagonly();
    defaultafterdeck(r, &norm, sagonly);
    int format = h.format[e];
    if (wordfield(r, kArraysFormat, large, format)) {
        h.grd[e] = format == kArraysZgrd ? 1 : 0;
        h.format[e] = format == kArraysZgrd ? arrfmt::kZdat : format;
    }
    if (h.format[e] == arrfmt::kFem) noterefname(r, kArraysGridFile, large, "GRDFILE%");
}

// Line 1, fields 6-9 (NODE, grid-file identity range, point placing).
void requestpoints(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    wordfield(r, kArraysNode, large, h.node[e]);
    h.idfirst[e] = ivalor(r, kArraysIdFirst, large, 1);
    h.idlast[e] = ivalor(r, kArraysIdLast, large, kIdLast);
    wordfield(r, kArraysPlace, large, h.place[e]);
}

// Line 2, fields 2-5 (grid size and X range) and 6-9 (Y range, angle, visualisation).
void requestgrid(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    h.nx[e] = ival(r, kArraysNx, large);
    h.ny[e] = ival(r, kArraysNy, large);
    h.x0[e] = rval(r, kArraysX0, large);
    h.x1[e] = rval(r, kArraysX1, large);
}

void requestrange(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    h.y0[e] = rval(r, kArraysY0, large);
    h.y1[e] = rval(r, kArraysY1, large);
    h.angle[e] = rval(r, kArraysAngle, large);
    wordfield(r, kArraysVis, large, h.vis[e]);
}

// Line 3 (interpolation method and closest-node count).
void requestinterp(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    wordfield(r, kArraysInterp, large, h.interp[e]);
    h.nclos[e] = ival(r, kArraysNclos, large);
}

// The small form takes the two lines after the card as its lines 2 and 3, whatever they
// hold; a request beyond the table's capacity consumes them as well.
Next hitoutsmall(DeckReader& r, std::size_t e)
{
    requesthead(r, e, false);
    requestpoints(r, e, false);
    if (!nextline(r)) return Next::End;
    requestgrid(r, e, false);
    requestrange(r, e, false);
    if (!nextline(r)) return Next::End;
    requestinterp(r, e, false);
    return Next::Read;
}

// The large form: the card and up to four '*' lines; a line that is not a '*' line ends
// the request and goes to the dispatch.
Next hitoutlarge(DeckReader& r, std::size_t e)
{
    requesthead(r, e, true);
    Next next = Next::Read;
    if (!continuation(r, true, next)) return next;
    requestpoints(r, e, true);
    if (!continuation(r, true, next)) return next;
    requestgrid(r, e, true);
    if (!continuation(r, true, next)) return next;
    requestrange(r, e, true);
    if (!continuation(r, true, next)) return next;
    requestinterp(r, e, true);
    return Next::Read;
}

Next hitout(DeckReader& r)
{
    RunContext& ctx = r.ctx;
    std::size_t e = newentry(r, ctx.cardcounts.hitout, kMaxHitOut, "HITOUT");
    newrequest(ctx.hitreq, e);
    return r.cardbuf.large ? hitoutlarge(r, e) : hitoutsmall(r, e);
}

constexpr CardRow kArraysRows[] = {
    {"HITOUT", Match::Exact, hitout, Large::Star, sols::cases},
    {"GRDFILE%", Match::Exact, filenamecard, Large::None, sols::cases},
};

}  // namespace

std::span<const CardRow> arraycards()
{
    return cardforms<kArraysRows>();
}

CardTables arraytables()
{
    return {kArraysRefs, kArraysWords};
}

namespace {

// A grid of points along one axis: its count and its bounds (line 2).
void arrays_axis(RunContext& ctx, const CardPlace& at, const HitReq& h, std::size_t e, char axis)
{
    const bool x = axis == 'x';
    const int n = x ? h.nx[e] : h.ny[e];
    const int least = h.place[e] == kHitPlaceCorner && h.format[e] != arrfmt::kGrdint ? 1 : 2;
    if (n < least)
        badvalue(ctx, at, x ? kArraysNx : kArraysNy, valuetext(std::int64_t{n}) + " points along " + axis,
                 "an array has 2 points or more along each axis (1 with CORNER, 2 for GRDINT)");
    const double lo = x ? h.x0[e] : h.y0[e], hi = x ? h.x1[e] : h.y1[e];
    // Both bounds 0 without a rotation take the extent of the surface's nodes.
    if (lo == hi && !(lo == 0.0 && h.angle[e] == 0.0))
        badvalue(ctx, at, x ? kArraysX1 : kArraysY1,
                 std::string("the ") + axis + " range " + valuetext(lo) + " to " + valuetext(hi) + " spans no distance",
                 "give two bounds, or 0. for both without a rotation (the extent of the nodes)");
}

}  // namespace

void arrayvalues(RunContext& ctx)
{
    if (!runreads(ctx, "HITOUT") || ctx.paramcopy.xhitout != 0) return;
    const HitReq& h = ctx.hitreq;
    const int n = std::min(ctx.cardcounts.hitout, static_cast<int>(kMaxHitOut));
    for (int k = 1; k <= n; ++k) {
        const auto e = static_cast<std::size_t>(k);
        const CardPlace at = entryplace(ctx, ctx.cardcounts.hitout, k, "HITOUT");
        if (h.format[e] == arrfmt::kFem) {
            if (h.idfirst[e] > h.idlast[e])
                badvalue(ctx, at, kArraysIdLast,
                         "the last point id " + valuetext(std::int64_t{h.idlast[e]}) + " lies below the first, " +
                             valuetext(std::int64_t{h.idfirst[e]}),
                         "a FEM request takes the grid-file points of field 7 to field 8 (blank: all)");
        } else {
            arrays_axis(ctx, at, h, e, 'x');
            arrays_axis(ctx, at, h, e, 'y');
        }
        if (h.interp[e] == InterpMethod::Nclos && (h.nclos[e] < 0 || h.nclos[e] > 3))
            badvalue(ctx, at, kArraysNclos, valuetext(std::int64_t{h.nclos[e]}) + " closest nodes",
                     "NCLOS takes 1 to 3 closest nodes (0 or blank: 1)");
    }
}

}  // namespace marvex
