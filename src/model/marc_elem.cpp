// Coordinate systems and elements of MARC input files.
#include <array>
#include <cctype>
#include <memory>

#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "model/buildcord.hpp"
#include "model/keepelem.hpp"
#include "model/listing_lines.hpp"
#include "model/marc.hpp"

namespace marvex {

namespace {

constexpr std::string_view kMarcElemItem = "elements";

// The element types the reader keeps: node count, corner count, solid or surface, and the
// order in which the nodes of the element line are kept.
struct MarcType {
    int nodes = 0, corners = 0;
    bool solid = false;
    std::array<int, 20> order{};  // 1-based positions in the element's node list
};

MarcType group(int nodes, int corners, bool solid)
{
    MarcType t{nodes, corners, solid, {}};
    for (int j = 0; j < nodes; ++j) t.order[static_cast<std::size_t>(j)] = j + 1;
    if (nodes == 15) t.order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 10, 11, 12};
    return t;
}

// Lookup of a type number (0 nodes: a type that is passed over).
const MarcType& marctype(int type)
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<MarcType, 256>>();
        auto set = [&](std::initializer_list<int> types, int nodes, int corners, bool solid) {
            for (int k : types) (*t)[static_cast<std::size_t>(k)] = group(nodes, corners, solid);
        };
        set({6, 8, 37, 49, 50, 138, 155, 158, 196, 201}, 3, 3, false);
        set({124, 125, 128, 131, 197, 200}, 6, 3, false);
        set({3, 4, 11, 18, 19, 39, 72, 75, 80, 81, 85, 111, 112, 114, 115, 118, 121, 139, 140, 151, 160, 161, 177, 198},
            4, 4, false);
        set({22, 26, 27, 29, 30, 32, 34, 41, 53, 54, 56, 58, 60, 62, 67, 69, 86, 153, 179, 199}, 8, 4, false);
        set({134, 135, 157, 164}, 4, 4, true);
        set({127, 130, 133}, 10, 4, true);
        set({136, 137, 204}, 6, 6, true);
        set({202, 203, 205}, 15, 6, true);
        set({7, 43, 84, 113, 117, 120, 123, 149, 163, 175}, 8, 8, true);
        set({21, 35, 44, 57, 61, 71, 150, 176}, 20, 8, true);
        return t;
    }();
    static const MarcType none;
    return type >= 0 && type < 256 ? (*table)[static_cast<std::size_t>(type)] : none;
}

// Reads the 16 integer fields of an element line or its continuation line.
void intfields(RunContext& ctx, const MarcLayout& layout, std::string_view line, std::array<int, 16>& v)
{
    std::size_t w = layout.intwidth();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!readint(column(line, 1 + w * i, w), v[i])) lineerror(ctx, kMarcElemItem, ctx.units.model, line, kMarcWidth);
}

}  // namespace

bool marckeyword(std::string_view line)
{
    std::size_t p = line.find_first_not_of(' ');
    return p != std::string_view::npos && std::isalpha(static_cast<unsigned char>(line[p]));
}

bool marcblock(RunContext& ctx, std::string_view keyword, std::string_view item, MarcLayout& layout, std::string& line)
{
    int unit = ctx.units.model;
    ctx.io.rewind(unit);
    while (readrecord(ctx, unit, line, kMarcWidth)) {
        if (columnsare(line, 1, keyword)) return readrecord(ctx, unit, line, kMarcWidth);
        if (columnsare(line, 1, "extended")) layout.extended = true;
        if (columnsare(line, 1, "sizing")) {
            bool ok = layout.extended ? readint(column(line, 41, 10), layout.sizingelems) &&
                                            readint(column(line, 51, 10), layout.sizingnodes)
                                      : readint(column(line, 21, 5), layout.sizingelems) &&
                                            readint(column(line, 26, 5), layout.sizingnodes);
            if (!ok) lineerror(ctx, item, unit, line, kMarcWidth);
        }
    }
    return false;
}

void readcordmarc(RunContext& ctx)
{
    ctx.io.rewind(ctx.units.model);
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    buildcord(ctx, *defs, count);
}

void readelemmarc(RunContext& ctx)
{
    int unit = ctx.units.model;
    resetelemcounts(ctx);
    MarcLayout layout;
    std::string line;
    if (!marcblock(ctx, "connecti", kMarcElemItem, layout, line)) return;  // the control line is passed over
    ElemSelect sel = elemselect(ctx);
    std::array<int, 16> v{}, more{};
    // Without a "sizing" line the block runs to the next keyword line.
    for (int k = 1; layout.sizingelems < 0 || k <= layout.sizingelems; ++k) {
        if (!readrecord(ctx, unit, line, kMarcWidth) || marckeyword(line)) return;
        intfields(ctx, layout, line, v);
        const MarcType& t = marctype(v[1]);
        if (t.nodes == 0) continue;
        // Nodes 1-14 stand on the element line, nodes 15-20 on its continuation line.
        std::array<int, 20> list{};
        std::copy(v.begin() + 2, v.end(), list.begin());
        if (t.nodes > 14) {
            if (!readrecord(ctx, unit, line, kMarcWidth)) return;
            intfields(ctx, layout, line, more);
            std::copy(more.begin(), more.begin() + 6, list.begin() + 14);
        }
        std::array<int, 20> nodes{};
        for (int j = 0; j < t.nodes; ++j) {
            nodes[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(t.order[static_cast<std::size_t>(j)] - 1)];
            // A node left blank is a line cut short.
            if (nodes[static_cast<std::size_t>(j)] == 0) lineerror(ctx, kMarcElemItem, unit, line, kMarcWidth);
        }
        int eid = v[0], type = v[1];
        if (!t.solid) {
            keepelement(ctx, sel, ElemClass::Shell, eid, type,
                        std::span<const int>(nodes.data(), static_cast<std::size_t>(t.nodes)), {}, 0);
            continue;
        }
        std::array<int, 12> mid{};
        std::copy(nodes.begin() + t.corners, nodes.begin() + t.nodes, mid.begin());
        keepelement(ctx, sel, ElemClass::Solid, eid, type,
                    std::span<const int>(nodes.data(), static_cast<std::size_t>(t.corners)), mid, t.nodes - t.corners);
    }
}

}  // namespace marvex
