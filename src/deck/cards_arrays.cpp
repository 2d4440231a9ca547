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
constexpr WordCode kFormat[] = {{"", arrfmt::kGrdint},  {"GRDINT", arrfmt::kGrdint}, {"OASIS", arrfmt::kOasis},
                                {"ZDAT", arrfmt::kZdat}, {"ZGRD", arrfmt::kZdat},     {"ZGARR", arrfmt::kZgarr},
                                {"FEM", arrfmt::kFem},   {"CSV", arrfmt::kCsv}};
constexpr WordCode kPlace[] = {{"", kHitPlaceDefault}, {"CENTER", kHitPlaceCenter}, {"CORNER", kHitPlaceCorner}};
constexpr WordCode kVis[] = {{"", vizopt::kNone},  {"NONE", vizopt::kNone}, {"DIS", vizopt::kDis},
                             {"NOD", vizopt::kNod}, {"BOTH", vizopt::kBoth}, {"PNG", vizopt::kPng}};
constexpr WordCode kNode[] = {{"NODE", 2}};  // any other value leaves the field
constexpr WordCode kInterp[] = {{"LINEAR", codeof(InterpMethod::Linear)}, {"", codeof(InterpMethod::Iso)},
                                {"ISO", codeof(InterpMethod::Iso)},       {"CUBIC", codeof(InterpMethod::Cubic)},
                                {"NCLOS", codeof(InterpMethod::Nclos)}};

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

// Line 1, fields 1-4 (surface, data kind, SAG/NORM, format). What RSD means and whether
// NORM holds depend on the solution type (RSD is the fit residual in FIT and SLUMP runs,
// and optical path difference runs have no normal component, so NORM is stored as SAG
// there); the SOL card may stand anywhere in the deck, so both are settled after it.
void requesthead(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    const RunControl& rc = r.ctx.runcontrol;
    h.sid[e] = ival(r, 1, large);
    surfacelater(r, r.lineno, h.sid[e]);
    h.grd[e] = 0;
    int& kind = h.kind[e];
    if (wordfield(r, 2, large, kDatakind, kind)) setbycard(r, &kind);
    if (isword(r.cardbuf.field(2, large), "RSD")) {
        auto residual = [&rc, &kind] { kind = rc.soltype == SolType::Fit || rc.soltype == SolType::Slump ? datakind::kFitResidual : datakind::kCorrResidual; };
        residual();
        defaultafterdeck(r, &kind, residual);
    }
    DispComp& norm = h.norm[e];
    wordfield(r, 3, large, sagnormwords, norm);
    auto sagonly = [&rc, &norm] {
        if (rc.opdsol != 0) norm = DispComp::Sag;
    };
    sagonly();
    defaultafterdeck(r, &norm, sagonly);
    wordfield(r, 4, large, kFormat, h.format[e]);
    if (isword(r.cardbuf.field(4, large), "ZGRD")) h.grd[e] = 1;
}

// Line 1, fields 5-8 (NODE, grid-file identity range, point placing), field 5 being field
// `at` of the line.
void requestpoints(DeckReader& r, std::size_t e, bool large, int at)
{
    HitReq& h = r.ctx.hitreq;
    wordfield(r, at, large, kNode, h.node[e]);
    h.idfirst[e] = ivalor(r, at + 1, large, 1);
    h.idlast[e] = ivalor(r, at + 2, large, kIdLast);
    wordfield(r, at + 3, large, kPlace, h.place[e]);
}

// Line 2, fields 1-4 (grid size and X range) and 5-8 (Y range, angle, visualisation).
void requestgrid(DeckReader& r, std::size_t e, bool large, int at)
{
    HitReq& h = r.ctx.hitreq;
    h.nx[e] = ival(r, at, large);
    h.ny[e] = ival(r, at + 1, large);
    h.x0[e] = rval(r, at + 2, large);
    h.x1[e] = rval(r, at + 3, large);
}

void requestrange(DeckReader& r, std::size_t e, bool large, int at)
{
    HitReq& h = r.ctx.hitreq;
    h.y0[e] = rval(r, at, large);
    h.y1[e] = rval(r, at + 1, large);
    h.angle[e] = rval(r, at + 2, large);
    wordfield(r, at + 3, large, kVis, h.vis[e]);
}

// Line 3 (interpolation method and closest-node count).
void requestinterp(DeckReader& r, std::size_t e, bool large)
{
    HitReq& h = r.ctx.hitreq;
    wordfield(r, 1, large, kInterp, h.interp[e]);
    h.nclos[e] = ival(r, 2, large);
}

// The small form takes the two lines after the card as its lines 2 and 3, whatever they
// hold; a request beyond the table's capacity consumes them as well.
Next hitoutsmall(DeckReader& r, std::size_t e)
{
    requesthead(r, e, false);
    requestpoints(r, e, false, 5);
    if (!nextline(r)) return Next::End;
    requestgrid(r, e, false, 1);
    requestrange(r, e, false, 5);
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
    requestpoints(r, e, true, 1);
    if (!continuation(r, true, next)) return next;
    requestgrid(r, e, true, 1);
    if (!continuation(r, true, next)) return next;
    requestrange(r, e, true, 1);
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
    {"HITOUT", Match::Exact, hitout, Large::Star},
    {"GRDFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> arraycards()
{
    return cardforms<kArraysRows>();
}

CardTables arraytables()
{
    return {};
}

void arrayvalues(RunContext&)
{
}

}  // namespace marvex
