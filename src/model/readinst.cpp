// Instance lines and their lookup in the deck's instance list.
#include "model/readinst.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/listing_lines.hpp"

namespace marvex {

// Recognises instance lines and turns the path on them into an entry number of the deck's instance
// list. readinst skips to the last of several adjacent instance lines and gives it to lineinst,
// which cuts the path into pieces, finds each with asmindex and matches the resulting index list
// with findinst. The lists searched here count from 1, which leaves 0 free to mean no match.
bool isinstline(std::string_view line)
{
    return columnsare(line, 2, "$INS:");
}

int findinst(const AsmNames& names, std::span<const int> found)
{
    for (int j = 1; j <= names.nasmset; ++j) {
        auto uj = static_cast<std::size_t>(j);
        // Lengths must agree first, otherwise path 1 2 would also match an entry 1 2 5.
        if (static_cast<std::size_t>(names.asmsetlen[uj]) != found.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < found.size() && same; ++k) same = names.asmset[uj][k + 1] == found[k];
        if (same) return j;
    }
    return 0;
}

int asmindex(const AsmNames& names, std::string_view piece)
{
    // A piece longer than a name can equal none.
    if (piece.size() > kNameLen) return 0;
    std::string padded = padto(piece, kNameLen);
    for (int j = 1; j <= names.nasm; ++j)
        if (names.asmname[static_cast<std::size_t>(j)] == padded) return j;
    return 0;
}

int lineinst(RunContext& ctx, std::string_view line)
{
    const AsmNames& names = ctx.asmnames;
    // Leaves before the level check, which could not succeed without names and would stop the run.
    if (names.nasm == 0) return 0;
    std::string_view path = line.size() > 6 ? line.substr(6, kListingWidth - 6) : std::string_view{};
    path = rtrim(path);
    // One level more than there are slashes; an empty path still counts as one level, finds no
    // piece and so stops the run.
    int levels = 1;
    for (char c : path)
        if (c == '/') ++levels;

    // Pieces end at '/', at '.', or with the path; a piece behind a '.' is normally no
    // assembly name and so adds nothing.
    std::vector<int> found;
    std::size_t start = 0;
    for (std::size_t p = 0; p < path.size(); ++p) {
        bool sep = path[p] == '/' || path[p] == '.';
        // The last character ends a piece even when it is no separator: for A/B, the pieces are
        // taken at positions 1 and 2.
        if (!sep && p + 1 < path.size()) continue;
        std::string_view piece = path.substr(start, sep ? p - start : p + 1 - start);
        if (int k = asmindex(names, piece); k > 0) found.push_back(k);
        start = p + 1;
    }
    if (static_cast<int>(found.size()) != levels) {
        reportlines(ctx, {"", ""});
        stoprun(ctx,
                {"  ****Error in reading INST data", "      Assy listed =" + fmt_i(static_cast<int>(found.size()), 5),
                 "      Assy found  =" + fmt_i(levels, 5)},
                StopTo::Report);
    }
    return findinst(names, found);
}

bool readinst(RunContext& ctx, int unit, std::string& line, int& instance, std::string& next)
{
    bool more = false;
    while (readrecord(ctx, unit, next, kListingWidth)) {
        if (!isinstline(next)) {
            more = true;
            break;
        }
        line = next;
    }
    // Evaluated once, after the loop, so the paths of earlier adjacent instance lines are neither
    // looked up nor checked.
    instance = lineinst(ctx, line);
    return more;
}

}  // namespace marvex
