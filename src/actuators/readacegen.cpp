// Region constraints from ACEGEN1 cards (see readacegen.hpp).
#include "actuators/readacegen.hpp"

#include <cmath>
#include <span>
#include <unordered_map>

#include "actuators/acecon.hpp"
#include "actuators/acedeck.hpp"
#include "casedata/casetab.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/nfield.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// A bound of this magnitude or less counts as 0. readacegen warns by it and genacegen replaces the
// bound by it, so both must use the same limit.
constexpr double kAcegenTinyBound = 1.0e-12;

// An unrecognised word leaves shape as it was, so the card takes over the shape of the card before
// it.
void acegen_shapeword(std::string_view word, int& shape)
{
    if (acedeck_blank(word) || acedeck_word(word, "NONE")) shape = acegenshape::kNone;
    else if (acedeck_word(word, "ELLI")) shape = acegenshape::kElli;
    else if (acedeck_word(word, "RECT")) shape = acegenshape::kRect;
}

// Trailing blanks are cut because they would otherwise become part of the name to open.
std::string acegen_filename(std::string_view line)
{
    return std::string(rtrim(column(line, 9, 492)));
}

std::string acegen_where(RunContext& ctx, const AcegenCard& card)
{
    return "ACEGEN1 id " + std::to_string(card.id) + " (deck " + acedeck_name(ctx) + ", line " +
           std::to_string(card.line + 1) + ")";
}

}  // namespace

// i is the scan position and is moved past the card found, so repeated calls walk the deck. shape
// belongs to the caller because it carries over from card to card; start it at kNone for each
// pass.
bool nextacegencard(RunContext& ctx, std::size_t& i, int& shape, AcegenCard& card)
{
    const std::vector<std::string>& deck = ctx.decklines;
    while (i < deck.size()) {
        const std::string_view l1 = deck[i];
        const std::string kw = acedeck_cols(l1, 1, 8);
        const bool small = kw == "ACEGEN1 ", large = kw == "ACEGEN1*";
        if (!small && !large) {
            ++i;
            continue;
        }
        card = AcegenCard{};
        card.line = i;
        // The width sets all field positions of the first line: the fields start at columns 9, 17,
        // 25 and 33 in the small form and at 9, 25, 41 and 57 in the large one.
        const std::size_t w = large ? 16 : 8;
        const char* name = large ? "ACEGEN1*" : "ACEGEN1";
        // A card cut off by the end of the deck ends the scan as if no card were left.
        if (i + 1 >= deck.size()) return false;
        if (large && deck[i + 1].substr(0, 1) != "*") {
            ++i;  // the card is passed over; its second line may start the next one
            continue;
        }
        if (large && i + 2 >= deck.size()) return false;
        card.id = acedeck_int(ctx, i, name, 1, acedeck_cols(l1, 9, w));
        acegen_shapeword(acedeck_cols(l1, 9 + w, w), shape);
        card.shape = shape;
        card.a = acedeck_real(ctx, i, name, 3, acedeck_cols(l1, 9 + 2 * w, w));
        const std::string bfield = acedeck_cols(l1, 9 + 3 * w, w);
        card.b = acedeck_real(ctx, i, name, 4, bfield);
        // The field's text is tested, not its value: a blank b repeats a, giving a circle or a
        // square, while a typed 0 stays 0.
        if (acedeck_blank(bfield) && shape != acegenshape::kNone) card.b = card.a;
        if (small) {
            card.d = acedeck_real(ctx, i, name, 5, acedeck_cols(l1, 41, 8));
            card.start = acedeck_int(ctx, i, name, 6, acedeck_cols(l1, 49, 8));
            card.file = acegen_filename(deck[i + 1]);
            // Steps over the file name line too, so that it is not scanned as a card.
            i += 2;
        } else {
            const std::string_view l2 = deck[i + 1];
            card.d = acedeck_real(ctx, i + 1, name, 1, acedeck_cols(l2, 9, 16), 1);
            card.start = acedeck_int(ctx, i + 1, name, 2, acedeck_cols(l2, 25, 16), 1);
            card.file = acegen_filename(deck[i + 2]);
            i += 3;
        }
        return true;
    }
    return false;
}

std::vector<AcegenPos> readacegenpositions(RunContext& ctx, const AcegenCard& card)
{
    const int unit = ctx.units.ace;
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, card.file, FileStatus::Old, FileForm::Formatted, &why))
        stopinputfail(ctx, " **Error: ACEGEN1 position file NOT found:", " **Error: ACEGEN1 position file NOT found:",
                      card.file, why, {"   named by " + acegen_where(ctx, card)});
    std::vector<AcegenPos> pos;
    std::string line;
    std::int64_t lineno = 0;
    while (ctx.io.read(unit, line)) {
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++lineno;
        if (acedeck_blank(line)) continue;
        AcegenPos p;
        if (!readlist(line, {p.id, p.x, p.y}))
            stoprun(ctx, {" **Error: ACEGEN1 position file " + card.file + ", line " + std::to_string(lineno) +
                              ": a case id and two reals expected",
                          "   read: \"" + std::string(rtrim(line)) + "\"", "   named by " + acegen_where(ctx, card)});
        pos.push_back(p);
    }
    ctx.io.close(unit);
    return pos;
}

// Only absolute differences enter, so swapping p and q changes nothing. The edge counts as inside:
// with a = 3 and b = 4, offsets 1.5 and 2 give 0.25 + 0.25 = 0.5, inside, and offsets 3 and 0 give
// exactly 1, also inside.
bool acegeninside(const AcegenCard& card, const AcegenPos& p, const AcegenPos& q)
{
    const double dx = std::abs(p.x - q.x), dy = std::abs(p.y - q.y);
    switch (card.shape) {
    case acegenshape::kElli:
        // Avoids dividing by a zero half-axis; such an ellipse holds no pair.
        if (card.a == 0.0 || card.b == 0.0) return false;
        return (dx / card.a) * (dx / card.a) + (dy / card.b) * (dy / card.b) <= 1.0;
    case acegenshape::kRect: return dx <= card.a && dy <= card.b;
    default: return false;
    }
}

std::int64_t acegencardrows(const AcegenCard& card, const std::vector<AcegenPos>& pos)
{
    std::int64_t rows = 0;
    if (card.shape == acegenshape::kNone) return 0;
    // Written as i + 1 < size because size - 1 would wrap round for an empty list. Each pair is
    // met once and needs two rows, so 3 positions all within reach give 3 pairs and 6 rows.
    for (std::size_t i = 0; i + 1 < pos.size(); ++i)
        for (std::size_t j = i + 1; j < pos.size(); ++j)
            if (acegeninside(card, pos[i], pos[j])) rows += 2;
    return rows;
}

// The counting pass: it walks the cards and applies the pair test just as genacegen does. A change
// to one pass must be made in the other, or the rows counted and filled will differ.
std::int64_t readacegen(RunContext& ctx)
{
    std::int64_t total = 0;
    std::size_t i = 0;
    int shape = acegenshape::kNone;
    AcegenCard card;
    while (nextacegencard(ctx, i, shape, card)) {
        // The position file is read even for a card of shape NONE, so a missing file stops the run
        // there too.
        const std::int64_t rows = acegencardrows(card, readacegenpositions(ctx, card));
        if (ctx.outopts.diagprt > kDiagNone)
            reportlines(ctx, {"", "", "  Actuator constraints created from ACEGEN1",
                              "    ACEGEN1 ID   =" + fmt_i(card.id, 8) + "      # constraints =" + fmt_i(rows, 8)});
        if (std::abs(card.d) <= kAcegenTinyBound)
            writewarn(ctx, {" ", " **Warning: ACEGEN1 id " + std::to_string(card.id) + ": the stroke difference bound is 0",
                            "   the bound 1.0 is used for its pairs"});
        total += rows;
    }
    return total;
}

int genacegen(RunContext& ctx, Acecon& a, int neq, int limit, int nat, const CaseTab& tab)
{
    const bool csv = ctx.aceopt.csv > 0;
    const int csvunit = ctx.units.geom;  // the listing channel
    if (csv) {
        const std::string name = std::string(uptoblank(ctx.jobname)) + "_ace.csv";
        ctx.io.close(csvunit);
        if (!ctx.io.open(csvunit, name, FileStatus::Replace))
            stoprun(ctx, {" **Error: Cannot write the region constraint file:", " " + name});
    }
    // The FEA actuator cases of each case id.
    std::unordered_map<int, std::vector<int>> feacases;
    for (int k = 1; k <= nat && static_cast<std::size_t>(k) <= tab.act.size(); ++k) {
        const ActRow& r = tab.act[static_cast<std::size_t>(k - 1)];
        // Other sources are left out, so an id they share with an FEA case adds no coefficient.
        // One id may stand for several cases, and each of them gets the coefficient.
        if (r.actsrc == srctype::kFea) feacases[r.actsub].push_back(k);
    }
    const std::vector<int> none;
    auto casesof = [&](int id) -> const std::vector<int>& {
        const auto it = feacases.find(id);
        return it == feacases.end() ? none : it->second;
    };

    int row = neq, nextid = 0;
    bool first = true;
    std::size_t i = 0;
    int shape = acegenshape::kNone;
    AcegenCard card;
    while (nextacegencard(ctx, i, shape, card)) {
        const std::vector<AcegenPos> pos = readacegenpositions(ctx, card);
        // A positive start sets the next id; a negative one on a later card carries on. Start 100
        // with two pairs uses 100 to 103, and a next card with -1 begins at 104.
        if (card.start > 0) nextid = card.start;
        else if (card.start == 0 || first) nextid = neq > 0 ? neq : 1;
        first = false;
        // Each row is divided by the bound so that its constant is 1. A bound of 0.5 gives
        // coefficients of +2 and -2; a bound counted as 0 is replaced by 1.
        const double s = std::abs(card.d) > kAcegenTinyBound ? std::abs(card.d) : 1.0;
        std::string dtext;
        // nfield takes a span of writable doubles, so it gets a copy. The text shows the bound as
        // read, not the divisor s.
        double dcopy = card.d;
        nfield(ctx, 8, std::span<double>(&dcopy, 1), dtext);
        dtext = padto(dtext, 8);
        // Placed after the numbering, so a card of shape NONE can still set the ids for the cards
        // that follow.
        if (card.shape == acegenshape::kNone) continue;
        for (std::size_t p = 0; p + 1 < pos.size(); ++p)
            for (std::size_t q = p + 1; q < pos.size(); ++q) {
                if (!acegeninside(card, pos[p], pos[q])) continue;
                // Tested before either row is written, so a pair is stored whole or the run stops.
                if (row + 2 > limit)
                    stoprun(ctx, {" **Error: More actuator constraint rows than counted (" + std::to_string(limit) + ")",
                                  "   at " + acegen_where(ctx, card)});
                // The two rows are (p - q)/s - 1 and (q - p)/s - 1, both with relation Lt;
                // together they limit the stroke difference in both directions.
                for (int half = 0; half < 2; ++half) {
                    const int r = row + 1 + half;
                    const double sign = half == 0 ? 1.0 : -1.0;
                    for (int k : casesof(pos[p].id)) a.at(r, k) = sign / s;
                    for (int k : casesof(pos[q].id)) a.at(r, k) = -sign / s;
                    a.at(r, nat + 1) = -1.0;
                    // Rows are 1-based in a.at but 0-based in ids and rel, hence the shift.
                    a.ids[static_cast<std::size_t>(r - 1)] = nextid + half;
                    a.rel[static_cast<std::size_t>(r - 1)] = ConRel::Lt;
                    if (csv)
                        ctx.io.write(csvunit, fmt_i(nextid + half, 8) + "," + dtext + "," + fmt_i(pos[p].id, 8) + ",FEA," +
                                                  (half == 0 ? "+1.0" : "-1.0") + "," + fmt_i(pos[q].id, 8) + ",FEA," +
                                                  (half == 0 ? "-1.0" : "+1.0") + ",");
                }
                row += 2;
                nextid += 2;
            }
    }
    if (csv) ctx.io.close(csvunit);
    // The number of rows added after the first neq, two for each pair.
    return row - neq;
}

}  // namespace marvex
