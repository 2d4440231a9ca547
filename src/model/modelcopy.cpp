// Bulk-data and ANSYS command copies of the kept model.
#include "model/modelcopy.hpp"

#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/nastran_bulkline.hpp"
#include "model/offsetcord.hpp"

namespace marvex {

namespace {

// Two writers turn the kept model into a text copy, one as NASTRAN bulk data and one as ANSYS
// commands. Both use the same output channel, so each opens it, writes its whole file and closes
// it before returning. Coordinate systems go first, then one entry for each grid flagged 1 by
// copyflags, then surface elements (owner above 0) and lens elements (owner below 0). Elements
// hold node-list positions, which are turned back into grid ids as each line is built.
std::string copyname(const RunContext& ctx, std::string_view suffix)
{
    return std::string(uptoblank(ctx.jobname)) + std::string(suffix);
}

// Replaces a copy left by an earlier run. A failed open ends the run with the system's reason, so
// the writers put lines without checking the channel again.
void modelcopy_opencopy(RunContext& ctx, const std::string& name)
{
    std::string why;
    if (!ctx.io.open(ctx.units.copybdf, name, FileStatus::Replace, FileForm::Formatted, &why)) {
        stoprun(ctx, {" **Error: cannot write file " + name, "   " + why});
    }
}

// An 8-column integer field of a bulk-data card; a number that does not fit would run
// into the next field, so the copy stops instead.
std::string i8(RunContext& ctx, long long v)
{
    // The minus sign takes one of the 8 columns, so the lower limit has one digit less than the
    // upper: 99999999 and -9999999 both just fit.
    if (v > 99999999 || v < -9999999) {
        stoprun(ctx, {" **Error: number too large for an 8-column field of " + copyname(ctx, "_copy.bdf") + ": " + numtext(v)});
    }
    return fmt_i(v, 8);
}

// An integer of a comma-separated command line: 8 columns, wider when it needs more.
std::string i8wide(long long v)
{
    // A number too wide for its field comes back as asterisks, as in Fortran. So 12345678 stays 8
    // columns wide, while 123456789 is written with its 9 digits, which a comma-separated command
    // accepts.
    std::string s = fmt_i(v, 8);
    return s.find('*') == std::string::npos ? s : numtext(v);
}

std::string e18(double v)
{
    return fmt_es(v, 18, 10);
}

// The name must already be padded to 8 columns, or every field after it is shifted.
std::string smallcard(RunContext& ctx, std::string_view name, std::initializer_list<long long> values)
{
    std::string line(name);
    for (long long v : values) line += i8(ctx, v);
    return line;
}

// Each system is held as points rather than axes because both formats define it by points: CORD2R
// takes a, b and c, while CSKP takes a, c and d.
struct CordPoints {
    int id;
    Vec3 a, b, c, d;  // origin, origin + z, origin + x, origin + y
};

// The rectangular systems with an id above 0, in table order.
std::vector<CordPoints> copiedcords(const RunContext& ctx)
{
    std::vector<CordPoints> out;
    for (const CordEntry& e : ctx.cordtab.entries) {
        if (e.id <= 0 || e.type != CordKind::Rect) continue;
        CordPoints p{e.id, {}, {}, {}, {}};
        for (int i = 0; i < 3; ++i) {
            auto r = static_cast<std::size_t>(i);
            p.a[r] = e.origin[r];
            // The second index of axis picks the axis (0 x, 1 y, 2 z) and the first its component,
            // so b is the origin moved along z.
            p.b[r] = e.origin[r] + e.axis(i, 2);
            p.c[r] = e.origin[r] + e.axis(i, 0);
            p.d[r] = e.origin[r] + e.axis(i, 1);
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

// Counts the entries of each id in list order: ids 7, 9, 7 give flags 1, 1, 2. The writers skip
// the third entry, and elements that point at it still name grid 7.
std::vector<int> copyflags(const RunContext& ctx, const std::vector<NodeRec>& nodelist)
{
    std::vector<int> flags(nodelist.size(), 1);
    if (ctx.runcontrol.feaprog == FeaProg::Cgns) return flags;
    std::unordered_map<int, int> seen;
    seen.reserve(nodelist.size());
    for (std::size_t i = 0; i < nodelist.size(); ++i) flags[i] = ++seen[nodelist[i].gid()];
    return flags;
}

void writecopybdf(RunContext& ctx, const ElemTable& elemtab, const std::vector<NodeRec>& nodelist,
                  const std::vector<int>& flags)
{
    modelcopy_opencopy(ctx, copyname(ctx, "_copy.bdf"));
    auto put = [&](const std::string& line) { ctx.io.write(ctx.units.copybdf, line); };
    for (const CordPoints& p : copiedcords(ctx)) {
        for (const std::string& line : cordcardlarge("CORD2R* ", p.id, 0, p.a, p.b, p.c)) put(line);
    }
    for (std::size_t i = 0; i < nodelist.size(); ++i) {
        if (flags[i] != 1) continue;
        const NodeRec& n = nodelist[i];
        int vcid = n.i[4];
        // The same system number goes into the field for the input coordinates here and into the
        // one for displacements on the next line, so the coordinates are read in that system and
        // not in the basic one.
        put("GRID*   " + fmt_i(n.gid(), 16) + fmt_i(vcid, 16) + fmt_es(n.x[kNodeX], 16, 8) + fmt_es(n.x[kNodeY], 16, 8));
        put("*       " + fmt_es(n.x[kNodeZ], 16, 8) + fmt_i(vcid, 16));
    }
    // Element grids are 1-based positions in the node list, hence the -1. A position outside the
    // list would read past it.
    auto gridid = [&](ElemView e, int j) -> long long {
        return nodelist[static_cast<std::size_t>(e.grid(j) - 1)].gid();
    };
    // The 8 blank columns mark a continuation, which holds at most 8 grids, so callers split
    // longer lists.
    auto cont = [&](ElemView e, int from, int to) {
        std::string line(8, ' ');
        for (int j = from; j <= to; ++j) line += i8(ctx, gridid(e, j));
        put(line);
    };
    // Element id, property id and six grids fill the eight data fields of a card, so n may not
    // exceed 6. Further grids go to cont.
    auto first6 = [&](std::string_view name, ElemView e, int n) {
        std::string line = smallcard(ctx, name, {e.eid(), e.pid()});
        for (int j = 1; j <= n; ++j) line += i8(ctx, gridid(e, j));
        put(line);
    };
    // An element kept by two owners (a segmented surface and its segment) is one card:
    // NASTRAN stops on a repeated element id, and each owner selects the card again when
    // the copy is read back.
    std::unordered_set<int> written;
    written.reserve(elemtab.size());
    auto firstcopy = [&](ElemView e) { return written.insert(e.eid()).second; };
    for (ElemView e : elemtab) {
        // The owner test has to come before firstcopy, which records the id as it asks. In the
        // other order a lens element passed over here would count as written and be lost from the
        // loop below.
        if (e.owner() <= 0 || !firstcopy(e)) continue;
        switch (e.nn()) {
        case 3: first6("CTRIA3  ", e, 3); break;
        case 4: first6("CQUAD4  ", e, 4); break;
        case 6: first6("CTRIA6  ", e, 6); break;
        case 8: first6("CQUAD8  ", e, 6); cont(e, 7, 8); break;
        default: break;
        }
    }
    for (ElemView e : elemtab) {
        if (e.owner() >= 0 || !firstcopy(e)) continue;
        switch (e.nn()) {
        case 4: first6("CTETRA  ", e, 4); break;
        case 10: first6("CTETRA  ", e, 6); cont(e, 7, 10); break;
        case 6: first6("CPENTA  ", e, 6); break;
        // Fifteen grids split as 6 + 8 + 1, so the last one needs a continuation line of its own.
        case 15: first6("CPENTA  ", e, 6); cont(e, 7, 14); cont(e, 15, 15); break;
        case 8: first6("CHEXA   ", e, 6); cont(e, 7, 8); break;
        case 20: first6("CHEXA   ", e, 6); cont(e, 7, 14); cont(e, 15, 20); break;
        default: break;
        }
    }
    ctx.io.close(ctx.units.copybdf);
}

void writecopyprp(RunContext& ctx, const ElemTable& elemtab, const std::vector<NodeRec>& nodelist,
                  const std::vector<int>& flags)
{
    modelcopy_opencopy(ctx, copyname(ctx, "_copy.prp"));
    auto put = [&](const std::string& line) { ctx.io.write(ctx.units.copybdf, line); };
    put("/PREP7");
    put("! Coordinate systems");
    put("! activate reference system = basic");
    put("CSYS, 0");
    for (const CordPoints& p : copiedcords(ctx)) {
        // CSKP makes the system it defines the active one. Without this return to the basic
        // system, the next three points would be read in the system just made.
        put("CSYS, 0");
        int k = 1;
        for (const Vec3* v : {&p.a, &p.c, &p.d}) put("K," + fmt_i(k++, 8) + "," + e18((*v)[0]) + "," + e18((*v)[1]) + "," + e18((*v)[2]));
        // ANSYS keeps the low system numbers for itself, so ids are shifted by 10000: system 5
        // becomes 10005. The node section has to use the same shift.
        put("CSKP," + i8wide(p.id + 10000LL) + ", CART, 1, 2, 3");
        // Frees points 1 to 3, which the next system uses again.
        put("KDELE, 1, 3");
    }

    put("! Nodes");
    if (!nodelist.empty()) {
        int current = nodelist.front().i[4];
        put("CSYS," + i8wide(10000LL + current));
        for (std::size_t i = 0; i < nodelist.size(); ++i) {
            if (flags[i] != 1) continue;
            const NodeRec& n = nodelist[i];
            // CSYS is written only when the system changes from one copied node to the next, so N
            // lines depend on the order of the list.
            if (n.i[4] != current) {
                current = n.i[4];
                put("CSYS," + i8wide(10000LL + current));
            }
            put("N," + i8wide(n.gid()) + "," + e18(n.x[kNodeX]) + "," + e18(n.x[kNodeY]) + "," + e18(n.x[kNodeZ]));
        }
    }

    auto gridid = [&](ElemView e, int j) -> long long {
        return nodelist[static_cast<std::size_t>(e.grid(j) - 1)].gid();
    };
    auto en = [&](ElemView e, std::initializer_list<int> pos) {
        std::string line = "EN," + i8wide(e.eid());
        for (int j : pos) line += "," + i8wide(gridid(e, j));
        put(line);
    };
    auto more = [&](ElemView e, std::initializer_list<int> pos) {
        std::string line = "EMORE,      ";
        bool first = true;
        for (int j : pos) {
            if (!first) line += ",";
            line += i8wide(gridid(e, j));
            first = false;
        }
        put(line);
    };
    int type = 0, pid = 0;
    auto settype = [&](int t) {
        if (t == type) return;
        type = t;
        put("TYPE," + fmt_i(t, 8));
    };
    // The property id becomes the number of a real constant set, so elements can be selected by it
    // in ANSYS. R has to define the set before REAL selects it.
    auto setreal = [&](int p) {
        if (p == pid) return;
        pid = p;
        put("R,   " + i8wide(p) + ",     1.0");
        put("REAL," + i8wide(p));
    };

    put("! 2D Elements");
    put("ET,  63, SHELL63");
    put("ET, 281, SHELL281");
    for (ElemView e : elemtab) {
        if (e.owner() <= 0) continue;
        int nn = e.nn();
        if (nn == 3 || nn == 4) settype(63);
        if (nn == 6 || nn == 8) settype(281);
        setreal(e.pid());
        switch (nn) {
        // A triangle is a quadrilateral with its third corner repeated.
        case 3: en(e, {1, 2, 3, 3}); break;
        case 4: en(e, {1, 2, 3, 4}); break;
        // Corners come first, then the midside nodes. The side between the two copies of corner 3
        // has no length, so its midside node is corner 3 again.
        case 6: en(e, {1, 2, 3, 3, 4, 5, 3, 6}); break;
        case 8: en(e, {1, 2, 3, 4, 5, 6, 7, 8}); break;
        default: break;
        }
    }

    put("! 3D Elements");
    put("ET,  45, SOLID45");
    put("ET,  95, SOLID95");
    type = 0;
    // Forgetting the last shell property makes the solid section write its own R and REAL, even
    // when its first element has the same id.
    pid = 0;
    for (ElemView e : elemtab) {
        if (e.owner() >= 0) continue;
        int nn = e.nn();
        settype(nn > 8 ? 95 : 45);
        setreal(e.pid());
        switch (nn) {
        case 4: en(e, {1, 2, 3, 3, 4, 4, 4, 4}); break;
        case 5: en(e, {1, 2, 3, 4, 5, 5, 5, 5}); break;
        case 6: en(e, {1, 2, 3, 3, 4, 5, 6, 6}); break;
        case 8: en(e, {1, 2, 3, 4, 5, 6, 7, 8}); break;
        case 10:
            // The tetrahedron is a brick with corner 3 doubled and the whole top face drawn into
            // corner 4. The midside nodes follow as base edges 5, 6, 3, 7, then the top edges, all
            // 4, then the upright edges 8, 9, 10, 10.
            en(e, {1, 2, 3, 3, 4, 4, 4, 4});
            more(e, {5, 6, 3, 7, 4, 4, 4, 4});
            more(e, {8, 9, 10, 10});
            break;
        case 13:
            en(e, {1, 2, 3, 4, 5, 5, 5, 5});
            more(e, {6, 7, 8, 9, 5, 5, 5, 5});
            more(e, {10, 11, 12, 13});
            break;
        case 15:
            en(e, {1, 2, 3, 3, 4, 5, 6, 6});
            more(e, {7, 8, 3, 9, 13, 14, 6, 15});
            more(e, {10, 11, 12, 12});
            break;
        case 20:
            en(e, {1, 2, 3, 4, 5, 6, 7, 8});
            // SOLID95 takes the midside nodes of the top face before those of the upright edges,
            // while the element lists the upright ones first. Hence 17 to 20 go ahead of 13 to 16.
            more(e, {9, 10, 11, 12, 17, 18, 19, 20});
            more(e, {13, 14, 15, 16});
            break;
        default: break;
        }
    }
    ctx.io.close(ctx.units.copybdf);
}

}  // namespace marvex
