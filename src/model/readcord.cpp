// NASTRAN coordinate-system cards.
#include "model/readcord.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/runcontext.hpp"
#include "common/stop.hpp"
#include "model/bulkline.hpp"
#include "model/buildcord.hpp"
#include "model/modelwalk.hpp"

namespace marvex {

namespace {

// Walks the model file and its includes once, turns each accepted CORD card into a numbered entry
// of one CordCards object, and hands all entries to buildcord in a single call at the end.
// readcord owns the loop and the count; readcordcard decodes one card and takes its continuation
// lines from the same walk, so the loop resumes behind them. Entries are numbered from 1, and a
// field that cannot be read goes to formaterror with the line it stands on.
constexpr std::string_view kItem = "coord systems";
// Applies to digits written without a decimal point, as in a Fortran F8.2 field: 1250 reads as
// 12.50, while 1250. keeps its value.
constexpr int kDecimals = 2;  // implied decimals of the real fields

bool iscord(std::string_view line)
{
    return line.starts_with("CORD") || line.starts_with("cord");
}

int cordtype(char c)
{
    switch (c) {
    case 'R': case 'r': return 1;
    case 'C': case 'c': return 2;
    case 'S': case 's': return 3;
    default: return 0;
    }
}

void ints(RunContext& ctx, std::string_view line, std::initializer_list<std::pair<int, int*>> fields, int width)
{
    for (auto [col, p] : fields)
        if (!intfield(line, col, width, *p)) formaterror(ctx, kItem, line);
}

void reals(RunContext& ctx, std::string_view line, std::initializer_list<std::pair<int, double*>> fields, int width)
{
    for (auto [col, p] : fields)
        if (!realfield(line, col, width, kDecimals, *p)) formaterror(ctx, kItem, line);
}

}  // namespace

void readcordcard(RunContext& ctx, ModelWalk& walk, std::string_view line, CordCards& defs, int k)
{
    int& id = defs.cid[k];
    int& ref = defs.rid[k];
    Vec3& a = defs.a[k];
    Vec3& b = defs.b[k];
    Vec3& c = defs.c[k];
    // Cleared before any field is read, so that a value the card does not supply is 0 and not left
    // undefined.
    id = ref = 0;
    a = b = c = defs.d[k] = {0, 0, 0};
    // The sixth character gives the type: CORD2R yields 1, CORD2C 2, CORD2S 3, and another letter
    // 0.
    defs.type[k] = cordtype(line[5]);
    defs.form[k] = 0;
    defs.angunit[k] = 0;

    std::string next;
    switch (fieldform(line, 7, 8)) {
    case FieldForm::Small:
        ints(ctx, line, {{9, &id}, {17, &ref}}, 8);
        reals(ctx, line, {{25, &a[0]}, {33, &a[1]}, {41, &a[2]}, {49, &b[0]}, {57, &b[1]}, {65, &b[2]}}, 8);
        if (!nextinfile(ctx, walk, next)) return;
        reals(ctx, next, {{9, &c[0]}, {17, &c[1]}, {25, &c[2]}}, 8);
        break;
    // Sixteen-column fields leave room for four values a line, so the nine coordinates are split
    // 2, 4 and 3 over three lines, against 6 and 3 in small field.
    case FieldForm::Large:
        ints(ctx, line, {{9, &id}, {25, &ref}}, 16);
        reals(ctx, line, {{41, &a[0]}, {57, &a[1]}}, 16);
        if (!nextinfile(ctx, walk, next)) return;
        reals(ctx, next, {{9, &a[2]}, {25, &b[0]}, {41, &b[1]}, {57, &b[2]}}, 16);
        if (!nextinfile(ctx, walk, next)) return;
        reals(ctx, next, {{9, &c[0]}, {25, &c[1]}, {41, &c[2]}}, 16);
        break;
    case FieldForm::Free: {
        std::string key;
        if (!readlist(freefieldline(line), {key, id, ref, a[0], a[1], a[2], b[0], b[1], b[2]})) {
            formaterror(ctx, kItem, line);
        }
        if (!nextinfile(ctx, walk, next)) return;
        if (!readlist(freefieldline(next), {key, c[0], c[1], c[2]})) formaterror(ctx, kItem, next);
        break;
    }
    }
}

void readcord(RunContext& ctx)
{
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    ModelWalk walk;
    startwalk(ctx, walk, "Search for Coord in include file# =");
    std::string line;
    while (nextline(ctx, walk, line)) {
        if (!iscord(line)) continue;
        if (line[4] == '1') {
            if (ctx.outopts.diagprt >= 1) {
                screenandreport(ctx, {"", "", "     *** coordinate system type 1 not supported", line});
            }
            continue;
        }
        // Tested before the count grows, so readcordcard is never given an index above kMaxCord.
        if (count + 1 > static_cast<int>(kMaxCord)) {
            cordstop(ctx, {listdirected({"**Error: too many coordinate systems"}),
                           listdirected({"  err occured reading the model coord sys"}), listdirected({"  # input=", count + 1}),
                           listdirected({"  limit=", static_cast<int>(kMaxCord)})});
        }
        ++count;
        readcordcard(ctx, walk, line, *defs, count);
    }
    buildcord(ctx, *defs, count);
}

}  // namespace marvex
