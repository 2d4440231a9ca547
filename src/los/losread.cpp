// Line-of-sight coefficients read from the LOSCOF cards of the deck.
#include "los/losread.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/angles.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "los/loschain.hpp"
#include "los/losprint.hpp"
#include "deck/cardfield.hpp"
#include "run/nopoint.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The settings of the last LOSREAD card.
struct LosreadUnits {
    std::optional<LenUnit> unit;  // none: the FE length unit
    double angle = 1.0;
    double hand = 1.0;
    double focalx = 1.0, focaly = 1.0;
};

// The deck being read: its lines, the name for messages and the position.
struct LosreadDeck {
    RunContext& ctx;
    const std::vector<std::string>& lines;
    std::string name;
    std::size_t next = 0;  // index of the next line to read

    bool more() const { return next < lines.size(); }

    // Passes over the comment lines ahead ('$' or '!' in column 1), as the deck reader
    // does when a card looks for its continuation: a comment inside a card leaves the
    // card whole.
    void skipcomments()
    {
        while (more() && !lines[next].empty() && (lines[next][0] == '$' || lines[next][0] == '!')) ++next;
    }
};

std::string_view losread_trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool losread_starred(std::string_view line)
{
    return column(line, 1, 8).find('*') != std::string_view::npos;
}

[[noreturn]] void losread_badvalue(LosreadDeck& d, std::size_t lineidx, std::string_view card, std::string_view field)
{
    const std::string where = " in line " + std::to_string(lineidx + 1) + " of " + d.name;
    stoprun(d.ctx, {" **Error: " + std::string(card) + " card: cannot read \"" + visibletabs(losread_trim(field)) + "\"" + where});
}

// Field `position` of the card's line `cardline` (0 the card line); the place names it in
// the warning for a value without a decimal point.
double losread_real(LosreadDeck& d, std::size_t lineidx, std::string_view card, std::string_view field, int cardline,
                    int position)
{
    double v = 0.0;
    if (tabinside(field) || !readreal(field, 3, v) || !std::isfinite(v)) losread_badvalue(d, lineidx, card, field);
    nopointwarn(d.ctx, static_cast<std::int64_t>(lineidx) + 1, card,
                fieldtext(fieldplace(cardline, position, field.size() > 8)), field, v, 3);
    return v;
}

int losread_int(LosreadDeck& d, std::size_t lineidx, std::string_view card, std::string_view field)
{
    int v = 0;
    if (tabinside(field) || !readint(field, v)) losread_badvalue(d, lineidx, card, field);
    return v;
}

// Component position of a LOSCOF word (its first four characters), 0 when unknown.
int losread_component(std::string_view word)
{
    word = column(losread_trim(word), 1, 4);
    constexpr std::array<std::string_view, 6> names = {"LITX", "LITY", "LIRX", "LIRY", "LORX", "LORY"};
    constexpr std::array<int, 6> pos = {1, 2, 4, 5, 7, 8};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (word == names[i]) return pos[i];
    return 0;
}

// A LOSREAD word: unit, angle or handedness. An unknown word stops the run: a unit kept
// silently would scale every coefficient wrongly.
void losread_words(LosreadDeck& d, std::size_t lineidx, std::string_view unitf, std::string_view anglef,
                   std::string_view handf, LosreadUnits& u)
{
    auto unknown = [&](const char* what, std::string_view word) {
        stoprun(d.ctx, {" **Error: LOSREAD card: unknown " + std::string(what) + " \"" + std::string(word) + "\" in line " +
                            std::to_string(lineidx + 1) + " of " + d.name});
    };
    const std::string_view uw = losread_trim(unitf);
    if (uw.empty() || uw == "FE") {
        u.unit.reset();
    } else if (uw == "OPT") {
        u.unit = d.ctx.runcontrol.optunit;
    } else if (uw == "IN" || uw == "MM" || uw == "CM" || uw == "M") {
        u.unit = uw == "IN" ? LenUnit::In : uw == "MM" ? LenUnit::Mm : uw == "CM" ? LenUnit::Cm : LenUnit::M;
    } else {
        unknown("length unit", uw);
    }
    const std::string_view aw = losread_trim(anglef);
    if (aw.empty() || aw == "RAD") {
        u.angle = 1.0;
    } else if (aw == "DEG") {
        u.angle = kRadToDeg;
    } else {
        unknown("angle unit", aw);
    }
    const std::string_view hw = losread_trim(handf);
    if (hw.empty() || hw == "RHS") {
        u.hand = 1.0;
    } else if (hw == "LHS") {
        u.hand = -1.0;
    } else {
        unknown("handedness", hw);
    }
}

double losread_focal(LosreadDeck& d, std::size_t lineidx, std::string_view card, std::string_view field, int cardline,
                     int position)
{
    return isblankfield(field) ? 1.0 : losread_real(d, lineidx, card, field, cardline, position);
}

// The lines of one card: its first line and how many continuation lines it takes (the
// continuations are consumed whether or not the card is stored).
void losread_card(LosreadDeck& d, const std::unordered_map<int, int>& slotof, LosCoefTab& tab, LosreadUnits& u)
{
    const std::size_t at = d.next++;
    const std::string_view line = d.lines[at];
    const std::string kw(column(line, 1, 8));
    const bool star = losread_starred(line);
    auto isblankkw = [&](std::size_t i) { return isblankfield(column(d.lines[i], 1, 8)); };
    auto isstarline = [&](std::size_t i) { return !d.lines[i].empty() && d.lines[i][0] == '*'; };

    if (!star && kw == "LOSCOF  ") {
        const int sid = losread_int(d, at, "LOSCOF", column(line, 9, 8));
        d.skipcomments();
        const bool cont = d.more() && isblankkw(d.next);
        const std::size_t contat = d.next;
        if (cont) ++d.next;
        const auto it = slotof.find(sid);
        if (it == slotof.end()) return;
        const int pos = losread_component(column(line, 17, 8));
        if (pos == 0) return;  // the deck's reader warned of the word, naming the card
        for (int k = 1; k <= 6; ++k)
            tab.at(it->second, k, pos) =
                losread_real(d, at, "LOSCOF", column(line, 25 + 8 * static_cast<std::size_t>(k - 1), 8), 0, k + 2);
        if (cont) tab.at(it->second, 7, pos) = losread_real(d, contat, "LOSCOF", column(d.lines[contat], 9, 8), 1, 1);
        return;
    }
    if (star && kw.compare(0, 6, "LOSCOF") == 0) {
        const int sid = losread_int(d, at, "LOSCOF*", column(line, 9, 16));
        std::size_t c1 = 0, c2 = 0;
        bool has1 = false, has2 = false;
        d.skipcomments();
        if (d.more() && isstarline(d.next)) {
            has1 = true;
            c1 = d.next++;
            d.skipcomments();
            if (d.more() && isstarline(d.next)) {
                has2 = true;
                c2 = d.next++;
            }
        }
        const auto it = slotof.find(sid);
        if (it == slotof.end()) return;
        const int pos = losread_component(column(line, 25, 16));
        if (pos == 0) return;  // the deck's reader warned of the word, naming the card
        const int s = it->second;
        tab.at(s, 1, pos) = losread_real(d, at, "LOSCOF*", column(line, 41, 16), 0, 3);
        tab.at(s, 2, pos) = losread_real(d, at, "LOSCOF*", column(line, 57, 16), 0, 4);
        if (has1)
            for (int k = 3; k <= 6; ++k)
                tab.at(s, k, pos) =
                    losread_real(d, c1, "LOSCOF*", column(d.lines[c1], 9 + 16 * static_cast<std::size_t>(k - 3), 16), 1,
                                 k - 2);
        if (has2) tab.at(s, 7, pos) = losread_real(d, c2, "LOSCOF*", column(d.lines[c2], 9, 16), 2, 1);
        return;
    }
    if (!star && kw == "LOSREAD ") {
        losread_words(d, at, column(line, 17, 8), column(line, 25, 8), column(line, 33, 8), u);
        u.focalx = losread_focal(d, at, "LOSREAD", column(line, 41, 8), 0, 5);
        u.focaly = losread_focal(d, at, "LOSREAD", column(line, 49, 8), 0, 6);
        return;
    }
    if (star && kw.compare(0, 7, "LOSREAD") == 0) {
        losread_words(d, at, column(line, 25, 16), column(line, 41, 16), column(line, 57, 16), u);
        d.skipcomments();
        if (d.more() && isstarline(d.next)) {
            const std::size_t c = d.next++;
            u.focalx = losread_focal(d, c, "LOSREAD*", column(d.lines[c], 9, 16), 1, 1);
            u.focaly = losread_focal(d, c, "LOSREAD*", column(d.lines[c], 25, 16), 1, 2);
        }
    }
}

// Mixed terms to FE length units and radians, and left-handed frames to right-handed.
void losread_convert(LosCoefTab& tab, const LosreadUnits& u, LenUnit feunit, bool roc3d)
{
    double len = 1.0;
    if (u.unit && knownunit(*u.unit) && knownunit(feunit)) len = unitscale(feunit, *u.unit);  // coefficient units per FE unit
    const double ang = u.angle;
    for (int s = 1; s <= tab.nslot; ++s) {
        for (int c : {1, 2}) {
            for (int k = 4; k <= 6; ++k) tab.at(s, k, c) = tab.at(s, k, c) * ang / len;
            for (int k = 4; k <= 5; ++k) tab.at(s, k, c) *= u.hand;
        }
        for (int c : {4, 5, 7, 8}) {
            for (int k = 1; k <= 3; ++k) tab.at(s, k, c) = tab.at(s, k, c) * len / ang;
            if (roc3d) tab.at(s, 7, c) = tab.at(s, 7, c) * len / ang;
        }
        for (int c : {4, 5}) {
            for (int k = 1; k <= 3; ++k) tab.at(s, k, c) *= u.hand;
            if (roc3d) tab.at(s, 7, c) *= u.hand;
        }
    }
}

void losread_listing(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof)
{
    const int rep = ctx.units.report;
    const LenUnit unit = ctx.runcontrol.lenunit;
    const std::string uw = knownunit(unit) ? losunitwords(unit) : std::string(8, ' ');
    ctx.io.write(rep, "");
    for (const std::string& l :
         {"LoS Coefficients, Units= FEA units= " + uw, std::string("SID = surface Id"),
          std::string("DOF = surface RB component in VCID system"), std::string("      1,2,3=Tx,Ty,Tz  4,5,6=Rx,Ry,Rz   7=dRoC"),
          std::string("LI  = measured in focal plane VCID system"), std::string("LI  = Line-of-Sight in Image Space"),
          std::string("LO  = Line-of-Sight in Object Space"), std::string("TX,TY = ray trans in X,Y directions in FE units"),
          std::string("RX,RY = ray angle change about X,Y in Radians")})
        ctx.io.write(rep, "  " + l);
    ctx.io.write(rep, "     SID DOF      LI-TX      LI-TY      LI-RX      LI-RY      LO-RX      LO-RY");
    for (int s = 1; s <= nsurf; ++s) {
        const int sid = ctx.surftab.id[static_cast<std::size_t>(s)];
        for (int k = 1; k <= ndof; ++k)
            ctx.io.write(rep, "(I8,1X,I3,6F11.4)",
                         {sid, k, tab.at(s, k, 1), tab.at(s, k, 2), tab.at(s, k, 4), tab.at(s, k, 5), tab.at(s, k, 7),
                          tab.at(s, k, 8)});
        ctx.io.writelist(rep, {});
    }
}

}  // namespace

LosDofTab losread(RunContext& ctx, LosCoefTab& tab)
{
    SysOpt& so = ctx.sysopt;
    const SurfTab& st = ctx.surftab;
    const bool rep = ctx.outopts.diagprt > 0 && ctx.reportopen();
    const int nslot = std::min<int>(ctx.cardcounts.nslot, static_cast<int>(SlotTab<int>::capacity));
    const int nsurf = std::min(ctx.cardcounts.nsurf, nslot);

    // 1. Banner.
    if (rep) {
        const int r = ctx.units.report;
        ctx.io.write(r, "");
        ctx.io.write(r, "");
        ctx.io.write(r, "  " + std::string(78, '-'));
        ctx.io.write(r, "  Read LoS Coefficients ");
    }

    // 2. A cleared table of every slot; the slot of each identifier, the first one winning.
    tab = LosCoefTab(std::max(nslot, 0));
    std::unordered_map<int, int> slotof;
    slotof.reserve(static_cast<std::size_t>(std::max(nslot, 0)));
    for (int s = 1; s <= nslot; ++s) slotof.emplace(st.id[static_cast<std::size_t>(s)], s);

    // 3. The cards, line by line to the end of the deck.
    std::string deckname = ctx.io.name(ctx.units.deck);
    if (deckname.empty()) deckname = "the input deck";
    LosreadDeck deck{ctx, ctx.decklines, deckname};
    LosreadUnits units;
    while (deck.more()) losread_card(deck, slotof, tab, units);
    so.losfocal[0] = units.focalx;
    so.losfocal[1] = units.focaly;

    // 4. Units and handedness.
    losread_convert(tab, units, ctx.runcontrol.lenunit, so.roc3d == 1);

    // 5. The listing of the surfaces.
    if (rep) losread_listing(ctx, tab, nsurf, so.roc3d == 1 ? kLosDofs : 6);

    // 6-8. The rigid-body check about the LOSRAY system.
    if (so.raycs == -1) so.raycs = nslot >= 1 ? st.vcid[1] : 0;
    LosDofTab rb;
    loschain(ctx, tab, nsurf, so.raycs, rb);
    if (rep) losrbprint(ctx, rb, "Rigid Body Error check on LoS Equations", so.raycs);

    // 9. The image must not move when the whole instrument translates across the axis (and,
    // with the source moving, when it tilts). The threshold is 0.01 in single precision.
    const double limit = static_cast<double>(0.01f);
    bool suspect = false;
    for (int d : {1, 2, 4, 5}) {
        if (d >= 4 && so.losfirst == 0) continue;
        for (int c : {1, 2})
            if (std::abs(rb.at(d, c)) > limit) suspect = true;
    }
    if (suspect) {
        writewarn(ctx, {"", "  **Warning: Possible error in LoS equations", "    Review Rigid Body Error check summary"});
        if (rep) reportlines(ctx, {"", "  **Warning: Possible error in LoS equations", "    Review Rigid Body Error check summary"});
    }
    return rb;
}

}  // namespace marvex
