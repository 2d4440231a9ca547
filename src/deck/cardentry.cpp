// Entry numbering under the limit mechanism, file-name lines and the warning for cards
// that name an undefined surface, material or lens.
#include "deck/cardentry.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "deck/cardfield.hpp"
#include "deck/codes.hpp"
#include "deck/resolverefs.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

std::size_t newentry(DeckReader& r, int& count, std::size_t capacity, std::string_view name, std::size_t width)
{
    // The count rises only once there is room, so a refused entry leaves it unchanged. The raised
    // count is itself the entry's number, which makes numbering start at 1 and leaves 0 free to
    // mean "not kept".
    if (!roomfor(r, count, capacity, name, width)) return 0;
    ++count;
    noteplace(r.ctx, count, r.lineno, std::string(rtrim(r.card)));
    return static_cast<std::size_t>(count);
}

Next passnamelines(DeckReader& r)
{
    // The first line without '%' stays in cardbuf, where the dispatch finds it; reading one more
    // line here would lose that card.
    while (nextline(r))
        if (r.cardbuf.col1() != '%') return Next::Dispatch;
    return Next::End;
}

bool filenameline(DeckReader& r, std::string& name, Next& next)
{
    if (!nextline(r)) {
        next = Next::End;
        return false;
    }
    if (r.cardbuf.col1() != '%') {
        next = Next::Dispatch;
        return false;
    }
    // Only a '%' line reaches this point, so on a false return `name` still holds what the caller
    // put there.
    name = filecolumns(r);
    next = Next::Read;
    return true;
}

int fieldfive(DeckReader& r, bool large, Next& next)
{
    // Set before the small form returns, so that `next` is valid for the caller in that case too.
    next = Next::Read;
    if (!large) return 5;
    return continuation(r, true, next) ? 1 : 0;
}

std::string filecolumns(const DeckReader& r)
{
    needwholename(r);
    // The name keeps its trailing blanks and is 492 characters long whatever was written, so a
    // caller that needs the bare name has to trim it.
    return std::string(r.cardbuf.cols(9, kCardLen));
}

namespace {

void ignoredcard(DeckReader& r, std::string_view card, std::int64_t cardline, std::string_view why)
{
    writewarn(r.ctx, {" **Warning: " + std::string(rtrim(card)) + " card on deck line " + fmt_i(cardline, 0) +
                          " ignored:",
                      why});
}

}  // namespace

void cardignored(DeckReader& r, std::string_view why)
{
    ignoredcard(r, r.card, r.lineno, "   " + std::string(why));
}

void cardignoredat(DeckReader& r, std::string_view card, std::int64_t cardline, std::string_view why)
{
    ignoredcard(r, card, cardline, "   " + std::string(why));
}

std::string fieldat(std::string_view card, std::int64_t line, const FieldPlace& place)
{
    return std::string(rtrim(card)) + " on deck line " + fmt_i(line, 0) + ", " + fieldtext(place);
}

void valuefault(RunContext& ctx, bool used, std::string_view head, std::initializer_list<std::string> because,
                std::string_view unusedwhy)
{
    // The lines are all built first and written afterwards, so that the unused reason can close
    // the block. The run is not stopped here: a used card only raises inputerror, and reading goes
    // on to report further faults.
    std::vector<std::string> lines = reflines(std::string(used ? " **Error: " : " **Warning: ") + std::string(head));
    for (const std::string& b : because)
        for (std::string& l : wraplines(b)) lines.push_back(std::move(l));
    if (!used) lines.push_back("   (" + std::string(unusedwhy) + ")");
    writewarn(ctx, "  ");
    for (const std::string& l : lines) writewarn(ctx, l);
    if (used) ctx.cardcounts.inputerror = 1;
}

std::string solunused(const RunContext& ctx, std::string_view it)
{
    return "SOL " + std::string(wordof(soltypewords, codeof(ctx.runcontrol.soltype))) + " does not use " + std::string(it);
}

void undefinedref(DeckReader& r, std::int64_t cardline, std::string_view what, int id)
{
    ignoredcard(r, r.card, cardline, "   no " + std::string(what) + " " + fmt_i(id, 0) + " is defined before it.");
}

void surfacelater(DeckReader& r, std::int64_t cardline, int sid)
{
    // The keyword is copied because r.card will name another card by the time checklaterrefs looks
    // at this reference.
    r.laterrefs.push_back({std::string(rtrim(r.card)), cardline, sid});
}

void checklaterrefs(DeckReader& r)
{
    for (const DeckReader::LaterRef& ref : r.laterrefs)
        if (lastslotof(r, ref.sid) == 0)
            ignoredcard(r, ref.card, ref.line, "   no surface " + fmt_i(ref.sid, 0) + " is defined in the deck.");
    // Emptied so that a second call does not repeat the warnings.
    r.laterrefs.clear();
}

void actonid(DeckReader& r, DeckReader::IdCard card, std::span<const std::size_t> now)
{
    // The keyword and, unless the caller gave one, the line are fixed now, since finish runs at
    // the end of the deck when the reader stands elsewhere.
    card.card = std::string(rtrim(r.card));
    if (card.line == 0) card.line = r.lineno;
    card.took.clear();
    for (std::size_t e : now)
        if (e != 0 && card.apply(e)) card.took.push_back(e);
    r.idcards.push_back(std::move(card));
}

void takeidcards(DeckReader& r, std::string_view target, int id, std::size_t entry)
{
    if (entry == 0) return;  // an entry beyond its list's capacity keeps nothing
    // Identity and target must both match before apply runs, so surface 5 does not pick up a card
    // meant for material 5. Two cards kept for the same entry act in the order they were added,
    // the later one last.
    for (DeckReader::IdCard& c : r.idcards)
        if (c.id == id && c.target == target && c.apply(entry)) c.took.push_back(entry);
}

void finishidcards(DeckReader& r)
{
    // Finish is optional. These run before the whole-deck checks, which can therefore rely on what
    // they did. Neither kind of callback may add to the list being walked, as that would
    // invalidate the loop.
    for (const DeckReader::IdCard& c : r.idcards)
        if (c.finish) c.finish(r, c);
    for (auto check : r.atend) check(r);
}

void atendofdeck(DeckReader& r, void (*check)(DeckReader&))
{
    // A function already in the list is not added again, so a family may register its check from
    // every card it reads; checks run in order of first registration.
    if (std::find(r.atend.begin(), r.atend.end(), check) == r.atend.end()) r.atend.push_back(check);
}

std::vector<int> surfacesof(DeckReader& r, std::int64_t cardline, int sid)
{
    std::vector<int> out = slotsof(r, sid);
    if (out.empty()) ignoredcard(r, r.card, cardline, "   no surface " + fmt_i(sid, 0) + " is defined in the deck.");
    return out;
}

int lastsurfaceof(DeckReader& r, std::int64_t cardline, int sid)
{
    int slot = lastslotof(r, sid);
    if (slot == 0) ignoredcard(r, r.card, cardline, "   no surface " + fmt_i(sid, 0) + " is defined in the deck.");
    return slot;
}

void defineslotid(DeckReader& r, int sid, int shown)
{
    const std::string card(rtrim(r.card));
    // try_emplace leaves an existing entry alone, so on a repeated id `it` still describes the
    // card that took it first. The key is `sid`; `shown` serves only the message, because the two
    // may differ.
    auto [it, fresh] = r.slotcards.try_emplace(sid, DeckReader::SlotCard{card, r.lineno, shown});
    if (fresh) return;
    const DeckReader::SlotCard& first = it->second;
    stoprun(r.ctx, {" **Error: " + card + " " + fmt_i(shown, 0) + " on deck line " + fmt_i(r.lineno, 0) +
                        ": its id is taken",
                    "   by " + first.card + " " + fmt_i(first.shown, 0) + " on deck line " + fmt_i(first.line, 0) +
                        "; each SURFACE, SEGMENT and DATUMS card needs",
                    "   an id of its own: the cards after them find their surface by it"});
}

bool headword(std::string_view field, std::string_view word, std::size_t n)
{
    // With n = 3 the field "FITPOLY " matches "FIT"; with n = 4 it does not, since "FITP" is
    // compared with "FIT ".
    return field.substr(0, n) == padto(word, n);
}

}  // namespace marvex
