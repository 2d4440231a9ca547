// The echo's line writer and the entry groups its sections look up.
#include "deck/echo_lines.hpp"

#include <algorithm>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex::echo {

// Lays out the echo lines and groups list entries by key for the sections. The typed writers
// differ only in the Fortran format they use, and their lines all leave through put, which strips
// trailing blanks and writes to the report unit. EchoIndex is a snapshot taken in its constructor,
// so entries added to the context later are not found through it.
void EchoOut::put(std::string_view line)
{
    ctx.io.write(ctx.units.report, rtrim(line));
}

void EchoOut::empty()
{
    put("");
}

void EchoOut::title(std::string_view text)
{
    empty();
    put("  " + std::string(text));
}

void EchoOut::text(std::string_view label, std::string_view value)
{
    put(fmt("(2X,A17,A)", {label, value}));
}

void EchoOut::ival(std::string_view label, int v)
{
    put(fmt("(2X,A17,I8)", {label, v}));
}

void EchoOut::ival(std::string_view label, int v, std::string_view word)
{
    // Label and number end at column 27 and T48 pads up to the word. With an empty word put strips
    // that padding, so the line looks like one from the form without a word.
    put(fmt("(2X,A17,I8,T48,A)", {label, v, word}));
}

void EchoOut::ipair(std::string_view label, int a, int b)
{
    put(fmt("(2X,A17,I8,6X,I8)", {label, a, b}));
}

void EchoOut::ipair(std::string_view label, int a, int b, std::string_view word)
{
    put(fmt("(2X,A17,I8,6X,I8,T48,A)", {label, a, b, word}));
}

void EchoOut::rval(std::string_view label, double x)
{
    put(fmt("(2X,A17,1PE12.5)", {label, x}));
}

void EchoOut::rpair(std::string_view label, double a, double b)
{
    // The 1P stays in force for the second E12.5, so both reals show one digit before the point.
    put(fmt("(2X,A17,1PE12.5,2X,E12.5)", {label, a, b}));
}

void EchoOut::rtriple(std::string_view label, double a, double b, double c)
{
    put(fmt("(2X,A17,1PE12.5,2X,E12.5,2X,E12.5)", {label, a, b, c}));
}

const std::vector<int>& Groups::operator[](int key) const
{
    // The shared empty list lets a missing key return a valid reference. Using find also keeps the
    // lookup from adding an empty group to the map.
    static const std::vector<int> none;
    auto it = of.find(key);
    return it == of.end() ? none : it->second;
}

EchoIndex::EchoIndex(const RunContext& ctx)
{
    const CardCounts& cc = ctx.cardcounts;
    auto upto = [](int count, std::size_t capacity) { return std::clamp(count, 0, static_cast<int>(capacity)); };
    auto at = [](int k) { return static_cast<std::size_t>(k); };

    // Entries are added by rising number, so each group keeps the order of its list.
    for (int k = 1; k <= upto(cc.surdef, kMaxList); ++k) rangesbysid.add(ctx.surfrange.sid[at(k)], k);
    for (int k = 1; k <= upto(cc.surpoly, kMaxSurfPoly); ++k) polybysid.add(ctx.surfpoly.sid[at(k)], k);
    for (int k = 1; k <= upto(cc.naper, kMaxList); ++k) apersbyslot.add(ctx.apertab.slot[at(k)], k);
    for (int k = 1; k <= upto(cc.nobst, kMaxList); ++k) obstsbyslot.add(ctx.obsttab.slot[at(k)], k);
    // The key here is the parent's slot and the entry is the segment number, not the segment's own
    // slot.
    for (int j = 1; j <= upto(cc.nseg, kMaxSlots); ++j) segsbyparent.add(ctx.segtab.parent[at(j)], j);
    for (int k = 1; k <= upto(cc.lendef, kMaxList); ++k) lensrangesbyid.add(ctx.lensrange.lensid[at(k)], k);
    for (int k = 1; k <= upto(cc.dpinp, kMaxBigList); ++k) distpolybysid.add(ctx.distinp.polyinp.sid[at(k)], k);
    for (int k = 1; k <= upto(cc.dfrange, kMaxList); ++k) stepsbycase.add(ctx.dfrange.owner[at(k)], k);
}

}  // namespace marvex::echo
