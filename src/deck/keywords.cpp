// The keyword table, built once from the written forms of the card families' rows (each
// family's rows with the large-field forms their cards take, CardForms). The run-control
// cards come first; since no line is handled by two cards the order has no other effect.
#include "deck/keywords.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/cards.hpp"

namespace marvex {

namespace {

// Every row of every card family, in the order of the table.
const std::vector<CardRow>& allrows()
{
    // Built on the first call and never changed afterwards, so the addresses of its rows stay good
    // for the whole run; the exact map below holds such addresses.
    static const std::vector<CardRow> rows = [] {
        std::vector<CardRow> all;
        for (auto family : {runcontrolcards, paramcards, surfacecards, shapecards, aperturecards,
                            datumcards, fitcards, cordcards, heatmapcards, materialcards, lenscards,
                            opdcards, distselcards, polyinputcards, loadcombcards, actuatorcards,
                            optimisercards, dynamicscards, forceveccards, statespacecards, montecards,
                            geneticcards, dispersioncards, outputcards, arraycards, eqngencards, loscards,
                            syswfecards}) {
            std::span<const CardRow> rows = family();
            // Copying a row copies its view of the keyword, not the text, so the text a family's
            // rows view must outlive this table.
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return rows;
}

struct KeywordTable {
    std::unordered_map<std::string, const CardRow*> exact;  // 8-character keywords
    std::vector<CardRow> prefixed;                          // longest prefix first

    KeywordTable()
    {
        for (const CardRow& row : allrows()) {
            // emplace keeps the first row when two have the same padded keyword, so the earlier
            // family in the list above wins.
            if (row.match == Match::Exact)
                exact.emplace(padto(row.keyword, 8), &row);
            else
                prefixed.push_back(row);
        }
        // The search takes the first row that fits, so a longer prefix has to stand before a
        // shorter one that begins it: with ABC before AB, ABCD finds ABC. The stable sort leaves
        // prefixes of equal length in table order.
        std::stable_sort(prefixed.begin(), prefixed.end(), [](const CardRow& a, const CardRow& b) {
            return a.keyword.size() > b.keyword.size();
        });
    }
};

const KeywordTable& keywords_table()
{
    static const KeywordTable t;
    return t;
}

}  // namespace

CardForms::CardForms(std::span<const CardRow> cards)
{
    // A deque leaves its strings in place as it grows at the end. In a vector, growth would move
    // them and could leave the keyword views of earlier rows pointing at freed memory.
    auto derived = [&](const CardRow& card, std::string_view tail) {
        texts.push_back(std::string(card.keyword) + std::string(tail));
        rows.push_back({texts.back(), Match::Exact, card.handler, Large::None, card.uses});
    };
    for (const CardRow& card : cards) {
        rows.push_back({card.keyword, card.match, card.handler, Large::None, card.uses});
        switch (card.large) {
        case Large::None: break;
        case Large::Star: derived(card, "*"); break;
        case Large::StarSpaced:
            derived(card, "*");
            derived(card, " *");
            break;
        case Large::AnyStar: rows.push_back({card.keyword, Match::PrefixStar, card.handler, Large::None, card.uses}); break;
        }
    }
}

std::span<const CardRow> cardrows()
{
    return allrows();
}

namespace {

const CardRow* findrow(std::string_view kw)
{
    const KeywordTable& t = keywords_table();
    if (auto it = t.exact.find(std::string(kw)); it != t.exact.end()) return it->second;
    bool star = kw.find('*') != std::string_view::npos;
    for (const CardRow& row : t.prefixed) {
        if (kw.substr(0, row.keyword.size()) != row.keyword) continue;
        if (row.match == Match::PrefixStar && !star) continue;
        return &row;
    }
    return nullptr;
}

}  // namespace

CardHandler findcard(std::string_view kw)
{
    const CardRow* row = findrow(kw);
    return row ? row->handler : nullptr;
}

const CardRow* findcardrow(std::string_view kw)
{
    return findrow(kw);
}

std::string_view cardkeyword(std::string_view kw)
{
    const CardRow* row = findrow(kw);
    return row ? row->keyword : std::string_view();
}

std::string_view gluedkeyword(std::string_view kw)
{
    // Starts one character short of the whole field and shrinks to one character, so the first hit
    // is the longest; a field of zero or one character never enters the loop.
    for (std::size_t n = kw.size(); n-- > 1;) {
        std::string_view head = kw.substr(0, n);
        // Padded to 8 columns, a head ending in a blank reads the same as the shorter head, so
        // skipping it saves a lookup and keeps a trailing blank out of the result.
        if (head.back() == ' ') continue;
        if (findcard(padto(head, 8))) return head;
    }
    return {};
}

}  // namespace marvex
