// Coordinate blocks of ANSYS, ABAQUS and SolidWorks Simulation listings.
#include "model/listing_cord.hpp"

#include <memory>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/buildcord.hpp"
#include "model/listing_lines.hpp"
#include "model/offsetcord.hpp"
#include "model/readinst.hpp"

namespace marvex {

namespace {

constexpr std::string_view kListingCordItem = "coord systems";

bool isheader(std::string_view line) { return columnsare(line, 2, "COORDINATE SYS"); }
bool isend(std::string_view line) { return columnsare(line, 2, "END COOR"); }

// Reads up to the block's header; false at the end of the file.
bool findheader(RunContext& ctx, std::string& line)
{
    // Reading goes on from the current position, so callers rewind first. The header itself is
    // consumed, and the next record is the first line of the block.
    while (readrecord(ctx, ctx.units.model, line, kListingWidth))
        if (isheader(line)) return true;
    return false;
}

// The definitions of the model may not fill the table alone.
void listingcord_roomfor(RunContext& ctx, int count)
{
    // Callers raise the count first and write the arrays at that index afterwards, so the check
    // must stand between the two. A count equal to kMaxCord still passes.
    if (count <= static_cast<int>(kMaxCord)) return;
    cordstop(ctx, {listdirected({"**Error: too many coordinate systems"}),
                   listdirected({"  err occured reading the model coord sys"}), listdirected({"  # input=", count}),
                   listdirected({"  limit=", static_cast<int>(kMaxCord)})});
}

// Runs with a count of 0 as well, when the listing has no block. The debug copy comes after
// buildcord because it writes ctx.cordtab.
void finish(RunContext& ctx, CordCards& defs, int count)
{
    buildcord(ctx, defs, count);
    if (ctx.outopts.outnas == Outnas::Debug && ctx.io.isopen(ctx.units.copybdf)) writecord2r(ctx, ctx.units.copybdf, ctx.cordtab);
}

// The assembly-name indices of a SolidWorks path: pieces end at '/', at '*' (the last
// piece: a system name follows) or with the path; a blank ends the scan.
std::vector<int> swpath(const AsmNames& names, std::string_view path)
{
    // For "A/B*CS1" the pieces looked up are "A" and "B". A name without an index adds nothing, so
    // the result is then shorter than the path, which is how readcordsw detects unknown
    // assemblies.
    std::vector<int> found;
    std::size_t start = 0;
    for (std::size_t p = 0; p < path.size(); ++p) {
        char c = path[p];
        if (c == ' ') break;
        bool sep = c == '/' || c == '*';
        // The last character closes a piece even without a separator. It belongs to the piece,
        // hence the length of p + 1 - start instead of p - start.
        if (!sep && p + 1 < path.size()) continue;
        if (int k = asmindex(names, path.substr(start, sep ? p - start : p + 1 - start)); k > 0) found.push_back(k);
        if (c == '*') break;
        start = p + 1;
    }
    return found;
}

// The CORDN entry of a system name in an occurrence, or 0.
int cordnamed(const RunContext& ctx, std::string_view name, int inst)
{
    // A longer name cannot equal a stored one. Shorter names are padded to kNameLen before the
    // comparison, and the occurrence must match too, since the same name may occur in several.
    if (name.size() > kNameLen) return 0;
    std::string padded = padto(name, kNameLen);
    for (int e = 1; e <= ctx.cardcounts.cordn; ++e) {
        auto ue = static_cast<std::size_t>(e);
        if (ctx.cordnames.name[ue] == padded && ctx.cordnames.asmset[ue] == inst) return e;
    }
    return 0;
}

}  // namespace

void readcordlist(RunContext& ctx)
{
    int unit = ctx.units.model;
    ctx.io.rewind(unit);
    auto defs = std::make_unique<CordCards>();
    int count = 0;
    std::string line;
    // For ABAQUS the block is not looked for, and finish runs with no definitions from the file.
    if (ctx.runcontrol.feaprog != FeaProg::Abaqus && findheader(ctx, line)) {
        while (readrecord(ctx, unit, line, kListingWidth) && !isend(line)) {
            // id, type, origin, angles about z, x and y; the angles may be left off.
            int id = 0, type = 0;
            Vec3 a{}, ang{};
            // The file gives the angles in the order z, x, y, while ang is indexed x, y, z: 30,
            // 10, 20 on the line becomes {10, 20, 30}.
            LineRead r = readline(line, {id, type, a[0], a[1], a[2], ang[2], ang[0], ang[1]});
            // A short line is accepted from five values on, and angles left off stay 0. With fewer
            // the origin is incomplete and the line is an error.
            if (r.status == LineRead::Status::Bad || (r.status == LineRead::Status::Short && r.count < 5)) {
                lineerror(ctx, kListingCordItem, unit, line, kListingWidth);
            }
            listingcord_roomfor(ctx, ++count);
            auto k = static_cast<std::size_t>(count);
            defs->cid[k] = id;
            // Types in this listing are numbered one below what cordkindof takes, so 0 is passed
            // as 1; readcordsw passes its type unchanged.
            defs->type[k] = cordkindof(type + 1);
            defs->rid[k] = 0;
            defs->form[k] = CordForm::AnglesZxy;
            defs->angunit[k] = AngUnit::Deg;
            defs->a[k] = a;
            defs->b[k] = ang;
            defs->c[k] = {0, 0, 0};
            defs->d[k] = {0, 0, 0};
        }
    }
    finish(ctx, *defs, count);
}

void readcordsw(RunContext& ctx)
{
    int unit = ctx.units.model;
    ctx.io.rewind(unit);
    const AsmNames& names = ctx.asmnames;
    // The top level is the name set of length 1; if there are several, the last one counts.
    int top = 0;
    for (int j = 1; j <= names.nasmset; ++j)
        if (names.asmsetlen[static_cast<std::size_t>(j)] == 1) top = j;
    reportlines(ctx, {"", "  Top Level Tree =" + fmt_i(top, 5)});

    // The block's lines with their line numbers, so that a stop can name them.
    std::vector<std::string> lines;
    std::vector<std::int64_t> lineno;
    std::string line;
    if (findheader(ctx, line)) {
        bool ended = false;
        while (readrecord(ctx, unit, line, kListingWidth)) {
            if (isend(line)) {
                ended = true;
                break;
            }
            lines.push_back(line);
            lineno.push_back(ctx.io.lineno(unit));
        }
        // A header without its end line stops the run, whereas a listing without a header leaves
        // lines empty and gives no systems.
        if (!ended) {
            stoprun(ctx, {" **Format Error while reading NO END COORD found", " **The following line cannot be read",
                          whereread(ctx, unit)});
        }
    }

    auto defs = std::make_unique<CordCards>();
    int count = 0;
    bool diag = ctx.outopts.diagprt > 1;
    int maxsid = ctx.maxsurfid;
    // Lines come in pairs, a path and then its numbers. The condition keeps lines[p + 1] in range,
    // so a last path without numbers is passed over.
    for (std::size_t p = 0; p + 1 < lines.size(); p += 2) {
        std::string_view path = lines[p].size() > 1 ? std::string_view(lines[p]).substr(1) : std::string_view{};
        if (diag) {
            reportlines(ctx, {"", "", "  SW cord proc=" + fmt_i(static_cast<int>(p / 2 + 1), 5) + "     " +
                                          padto(path, 80)});
        }
        // Trailing blanks must go before the path is used, as the system name is taken from after
        // the '*' to the end of the path.
        path = rtrim(path);
        std::size_t slashes = 0, stars = 0;
        for (char c : path) {
            slashes += c == '/';
            stars += c == '*';
        }
        // Only reports; each use needs its own continue. The numbers line of a skipped system is
        // not decoded, so it cannot cause a read error.
        auto skip = [&] {
            if (diag) reportlines(ctx, {"  **Warning: above coord sys not required by marvex"});
        };
        std::vector<int> found = swpath(names, path);
        // A path with one slash needs two known pieces. Passing this test also means found is not
        // empty, which found.back() below relies on.
        if (found.size() != slashes + 1) {
            skip();
            continue;
        }
        int inst = findinst(names, found);
        // Placement ids lie below -maxsurfid, because the name index is at least 1: index 7 with a
        // maxsurfid of 100 gives -107.
        int placement = -found.back() - maxsid;
        int id = placement, ref = 0;
        // Without a '*' the pair defines the placement itself. With one it defines a named system,
        // which takes its id from the CORDN entry and refers to the placement. If the text after
        // the first '*' matches no entry, the text after the next is tried.
        if (stars > 0) {
            int entry = 0;
            for (std::size_t i = 0; i < path.size() && entry == 0; ++i)
                if (path[i] == '*') entry = cordnamed(ctx, path.substr(i + 1), inst);
            if (entry == 0) {
                skip();
                continue;
            }
            id = ctx.cordnames.cid[static_cast<std::size_t>(entry)];
            ref = placement;
        }
        // A system of the top-level occurrence refers to no placement.
        if (inst == top) ref = 0;

        const std::string& numbers = lines[p + 1];
        int type = 0;
        std::array<double, 12> v{};
        LineRead r = readline(numbers, {type, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]});
        if (r.status != LineRead::Status::Full) {
            lineerrorat(ctx, kListingCordItem, unit, lineno[p + 1], numbers, kListingWidth);
        }
        listingcord_roomfor(ctx, ++count);
        auto k = static_cast<std::size_t>(count);
        defs->cid[k] = id;
        defs->type[k] = cordkindof(type);
        defs->rid[k] = ref;
        defs->form[k] = CordForm::AxisRows;
        defs->angunit[k] = AngUnit::Deg;
        defs->a[k] = {v[0], v[1], v[2]};
        // The nine values after the origin are regrouped by taking every third one: 1 to 9 in file
        // order give b = {1, 4, 7}, c = {2, 5, 8} and d = {3, 6, 9}.
        defs->b[k] = {v[3], v[6], v[9]};
        defs->c[k] = {v[4], v[7], v[10]};
        defs->d[k] = {v[5], v[8], v[11]};
        if (diag) {
            reportlines(ctx, {"  cid=" + fmt_i(id, 5) + "  typ=" + fmt_i(type, 5) + "  ref=" + fmt_i(ref, 5) +
                              "  trp=" + fmt_i(2, 5)});
        }
    }
    finish(ctx, *defs, count);
}

}  // namespace marvex
