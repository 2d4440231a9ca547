// The model pass of the CGNS conversion: reads the first base of the model file, numbers
// the nodes of all zones 1, 2, 3, ... in zone order, keeps their coordinates for the
// density pass, and writes the converted element records: the elements of unstructured
// sections whose names the deck gives to surfaces or lenses, and hexahedra and six face
// families generated for every three-dimensional structured zone. Structured zones that
// a lens selects become rows of the lens zone table.
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/cgns_codes.hpp"
#include "model/cgns_convrec.hpp"
#include "model/cgns_pass.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

namespace {

constexpr int kCgnsModelBase = 1;

// What the model pass needs of the deck, looked up once.
struct CgnsSelection {
    bool outcgns = false;
    bool allnodelens = false;
    int nlens = 0;
    std::unordered_map<int, std::vector<std::array<int, 2>>> lensranges;  // by lens id
};

CgnsSelection selection(const RunContext& ctx)
{
    CgnsSelection s;
    s.outcgns = ctx.outopts.outcgns == 1;
    s.allnodelens = ctx.lenstab.allsel3 != 0;
    s.nlens = ctx.cardcounts.lens;
    for (int e = 1; e <= ctx.cardcounts.lendef; ++e) {
        auto i = static_cast<std::size_t>(e);
        s.lensranges[ctx.lensrange.lensid[i]].push_back({ctx.lensrange.first[i], ctx.lensrange.last[i]});
    }
    return s;
}

// A name-table entry matches a name when its first characters equal the name without
// trailing blanks, case and all (a section WING matches the entry WING_UPPER).
bool cgnsmodel_namematch(std::string_view entry, std::string_view name)
{
    // The comparison runs over the length of the section or zone name, not of the entry, so a
    // section WING_UPPER does not match the entry WING. A name that trims to length 0 matches
    // every entry.
    auto len = static_cast<std::size_t>(lentrim(name, static_cast<int>(name.size())));
    if (entry.size() < len) return false;
    return entry.substr(0, len) == name.substr(0, len);
}

// The last lens in table order that selects structured zone z named `name`, or 0.
int structuredlens(const RunContext& ctx, const CgnsSelection& sel, int z, std::string_view name)
{
    // The same number structured() gives to the zone's hexahedra: zone 3 is 300, so a lens range
    // 250 to 350 takes it, while 301 to 306 covers only its face properties and does not.
    const std::int64_t pid = 100LL * z;
    int found = 0;
    for (int l = 1; l <= sel.nlens; ++l) {
        auto li = static_cast<std::size_t>(l);
        int id = ctx.lenstab.id[li];
        int code = ctx.lenstab.sel[li];
        bool takes = false;
        if (code == kSelProp) {
            auto it = sel.lensranges.find(id);
            if (it != sel.lensranges.end())
                for (const auto& r : it->second)
                    if (r[0] <= pid && pid <= r[1]) takes = true;
        } else if (code == kSelNode) {
            takes = true;
        } else if (code == kSelName) {
            for (int e = 1; e <= ctx.cardcounts.lendef1 && !takes; ++e) {
                auto ei = static_cast<std::size_t>(e);
                if (ctx.lenscomp.lensid[ei] == id && cgnsmodel_namematch(ctx.lenscomp.name[ei], name)) takes = true;
            }
        }
        // There is no early exit: a later lens overwrites an earlier one, so a zone ends up with
        // at most one lens.
        if (takes) found = l;
    }
    return found;
}

// Carries one conversion from open to close. run() sizes the zone table first, then converts zone
// after zone; emit() is the one place that advances m_.elems, which also supplies the ids of
// structured elements. That count is not reset here, so numbering starts at 1 only for a model
// whose elems is 0.
class ModelPass {
public:
    ModelPass(RunContext& ctx, CgnsModel& model, CfdCounts& counts)
        : ctx_(ctx), m_(model), lz_(ctx.model.lenszones.rows), counts_(counts), sel_(selection(ctx))
    {
    }

    void run();

private:
    void openfile();
    void sizing(int nzones);
    void convertzone(int z, std::int64_t n0);
    void writegrids(const CgnsZone& zone, std::int64_t n0);
    void sections(int z, const CgnsZone& zone, std::int64_t n0);
    void section(int z, int s, const CgnsZone& zone, std::int64_t n0);
    void structured(int z, const CgnsZone& zone, std::int64_t n0, int lzrow);
    void emit(int type, std::int64_t eid, std::int64_t value, std::span<const std::int64_t> nodes);
    void card(int type, std::int64_t eid, std::int64_t pid, std::span<const std::int64_t> nodes);
    void check(bool ok) { cgnscheck(ctx_, ok, file_); }
    [[noreturn]] void connshort(std::string_view section)
    {
        stoprun(ctx_, {" **Error: CGNS section connectivity is shorter than its element range",
                       "   file " + std::string(rtrim(file_)), "   section " + std::string(rtrim(section))});
    }

    RunContext& ctx_;
    CgnsModel& m_;
    // Refers to the rows kept in the context, so changes made here outlive the pass. A row holds
    // lens, zone, first and last node, first and last hexahedron, and two zeros.
    std::vector<std::array<int, 8>>& lz_;
    CfdCounts& counts_;
    CgnsSelection sel_;
    CgnsReader cg_;
    std::string file_;
    int unitcfd_ = 77;
};

void ModelPass::run()
{
    // chkelemgrids takes a non-empty table as the sign of converted zones, so leftover rows would
    // change how the grids of lens elements are resolved.
    lz_.clear();
    file_ = ctx_.filenames.modfile;
    unitcfd_ = ctx_.units.cfdscr;
    if (sel_.outcgns) {
        opencopy(ctx_, kCfdBdfUnit, cgnsjobfile(ctx_, "_cgns.bdf"));
        opencopy(ctx_, kCfdNodUnit, cgnsjobfile(ctx_, "_cgns.nod"));
    }
    openfile();

    int nbases = 0;
    check(cg_.nbases(nbases));
    if (nbases > 1) cgnsreportlist(ctx_, "***This program reads only the first base");
    if (nbases < 1) stoprun(ctx_, {listdirected({"***No base found"})});

    std::string basename;
    check(cg_.baseread(kCgnsModelBase, basename, m_.celldim, m_.physdim));
    cgnsheading(ctx_, "Base Name =", rtrim(basename));
    cgnscounts(ctx_, "Cell Dim  =", m_.celldim);
    cgnscounts(ctx_, "Phys Dim  =", m_.physdim);

    int nfam = 0;
    check(cg_.nfamilies(kCgnsModelBase, nfam));
    if (nfam > 0) stoprun(ctx_, {listdirected({"***Families NOT supported"})});

    int nzones = 0;
    check(cg_.nzones(kCgnsModelBase, nzones));
    cgnscounts(ctx_, "Num Zones =", nzones);
    int nunits = 0;
    // Units serve the report alone here, so a failed query is taken as none instead of stopping
    // the run; a failed read below likewise leaves five zero codes.
    if (!cg_.nunits(kCgnsModelBase, nunits)) nunits = 0;
    cgnscounts(ctx_, "Num Units =", nunits);
    if (nunits > 0) {
        std::array<int, 5> u{};
        if (!cg_.unitsread(u)) u = {};
        cgnsline(ctx_, "Mass      =", massunitname(u[0]));
        cgnsline(ctx_, "Length    =", lengthunitname(u[1]));
        cgnsline(ctx_, "Time      =", timeunitname(u[2]));
        cgnsline(ctx_, "Temp      =", tempunitname(u[3]));
        cgnsline(ctx_, "Angle     =", angleunitname(u[4]));
    }

    // Must precede the conversion: convertzone() stores into arrays already sized for all zones
    // and finds its zone in the table filled here.
    sizing(nzones);

    // Nodes of the zones already converted. With zones of 100 and 50 nodes, the second is called
    // with n0 = 100 and owns ids 101 to 150.
    std::int64_t n0 = 0;
    for (int z = 1; z <= nzones; ++z) {
        convertzone(z, n0);
        n0 += m_.zones[static_cast<std::size_t>(z - 1)].n;
    }

    check(cg_.close());
    if (sel_.outcgns) ctx_.io.write(kCfdBdfUnit, kBdfRuler);
}

void ModelPass::openfile()
{
    cgnsopen(ctx_, cg_, file_);
    cgnsheading(ctx_, "File Opened and Read ");
    cgnsline(ctx_, "", rtrim(file_));  // the name as given, not its whole field
    cgnscounts(ctx_, "fcg=", cg_.handle());
}

void ModelPass::sizing(int nzones)
{
    m_.zones.assign(static_cast<std::size_t>(nzones > 0 ? nzones : 0), CgnsZone{});
    m_.nodes = 0;
    for (int z = 1; z <= nzones; ++z) {
        auto& zone = m_.zones[static_cast<std::size_t>(z - 1)];
        check(cg_.zoneread(kCgnsModelBase, z, zone.name, zone.size));
        check(cg_.zonetype(kCgnsModelBase, z, zone.type));
        zone.idim = cgnsidim(zone.type, m_.celldim);
        zone.n = cgnsnodes(zone.size, zone.idim, m_.celldim);
        cgnsreport(ctx_, fmt("(A,I3,A,I12,A,I12,A,I12)",
                             {"Size of zone ", z, " = ", static_cast<long long>(zone.size[0]), " ",
                              static_cast<long long>(zone.size[1]), " ",
                              static_cast<long long>(zone.size[2])}));
        m_.nodes += zone.n;
    }
    auto n = static_cast<std::size_t>(m_.nodes);
    // Zero-filled because a base with fewer than three physical dimensions supplies no z, or
    // neither y nor z, and those coordinates then stay 0.
    m_.x.assign(n, 0.0);
    m_.y.assign(n, 0.0);
    m_.z.assign(n, 0.0);
    m_.dens.assign(n, 0.0);
}

void ModelPass::convertzone(int z, std::int64_t n0)
{
    auto& zone = m_.zones[static_cast<std::size_t>(z - 1)];
    std::string name;
    std::array<std::int64_t, 9> size{};
    int type = 0;
    check(cg_.zoneread(kCgnsModelBase, z, name, size));
    check(cg_.zonetype(kCgnsModelBase, z, type));
    int ncoords = 0;
    check(cg_.ncoords(kCgnsModelBase, z, ncoords));

    cgnsheading(ctx_, "Zone Name =", rtrim(zone.name));
    cgnsline(ctx_, "Zone Type =", zonetypename(zone.type));
    cgnscounts(ctx_, "Zone Numb =", z);
    cgnscounts(ctx_, "Zone Size =",
           std::span<const std::int64_t>(zone.size.data(), static_cast<std::size_t>(3 * zone.idim)));
    if (sel_.outcgns) {
        ctx_.io.write(kCfdBdfUnit, kBdfRuler);
        ctx_.io.write(kCfdBdfUnit, "$Zone Name =  " + std::string(rtrim(zone.name)));
        ctx_.io.write(kCfdBdfUnit, "$Zone Type =  " + zonetypename(zone.type));
        ctx_.io.write(kCfdBdfUnit, "(A,A,I5)", {"$", "Zone Numb =", z});
    }

    // Stays -1 when no lens takes the zone. The row is added now with zero ranges; its nodes are
    // filled in after the coordinates are read, its elements in structured().
    int lzrow = -1;
    if (zone.type == cgnscode::structured) {
        int lens = structuredlens(ctx_, sel_, z, rtrim(zone.name));
        if (lens > 0) {
            lz_.push_back({lens, z, 0, 0, 0, 0, 0, 0});
            lzrow = static_cast<int>(lz_.size()) - 1;
        }
    }

    std::vector<std::int64_t> range;
    for (int i = 0; i < zone.idim; ++i) range.push_back(1);
    std::vector<std::int64_t> rmax(zone.size.begin(), zone.size.begin() + zone.idim);
    range.insert(range.end(), rmax.begin(), rmax.end());
    cgnscounts(ctx_, "Num coords=", ncoords);
    cgnscounts(ctx_, "idim      =", zone.idim);
    cgnscounts(ctx_, "Range     =", range);

    static const std::array<std::string, 3> kCoord{"CoordinateX", "CoordinateY", "CoordinateZ"};
    std::array<std::vector<double>*, 3> dest{&m_.x, &m_.y, &m_.z};
    std::vector<double> buf;
    for (int c = 0; c < m_.physdim && c < 3; ++c) {
        check(cg_.coordread(kCgnsModelBase, z, kCoord[static_cast<std::size_t>(c)], rmax, buf));
        // The loop below stores the whole buffer from offset n0, so a longer one would overwrite
        // the next zone's nodes or run past the arrays, and a shorter one would leave zeros as
        // coordinates.
        if (static_cast<std::int64_t>(buf.size()) != zone.n) {
            stoprun(ctx_, {" **Error: CGNS zone size does not match its coordinates",
                           "   file " + std::string(rtrim(file_)),
                           "   zone=" + fmt("(I5)", {z})});
        }
        auto& d = *dest[static_cast<std::size_t>(c)];
        for (std::size_t k = 0; k < buf.size(); ++k) {
            checkfinite(ctx_, buf[k], "a CGNS coordinate", file_);
            d[static_cast<std::size_t>(n0) + k] = buf[k];
        }
    }
    cgnscounts(ctx_, "Nodes read=", zone.n);
    if (sel_.outcgns) writegrids(zone, n0);

    if (zone.type == cgnscode::unstructured) {
        counts_.unstructured = 1;
        sections(z, zone, n0);
    } else if (zone.type == cgnscode::structured) {
        if (lzrow >= 0) {
            auto& row = lz_[static_cast<std::size_t>(lzrow)];
            // Global ids are 1-based and inclusive: n0 = 100 with 50 nodes stores 101 and 150. A
            // zone of lower index dimension keeps this node range even though structured() returns
            // early for it.
            row[2] = static_cast<int>(n0 + 1);
            row[3] = static_cast<int>(n0 + zone.n);
        }
        structured(z, zone, n0, lzrow);
    }
}

void ModelPass::writegrids(const CgnsZone& zone, std::int64_t n0)
{
    for (std::int64_t k = 0; k < zone.n; ++k) {
        auto p = static_cast<std::size_t>(n0 + k);
        long long id = n0 + k + 1;
        if (m_.physdim >= 2)
            ctx_.io.write(kCfdBdfUnit, "(A8,2I16,1P,2E16.8)", {"GRID*   ", id, 0, m_.x[p], m_.y[p]});
        else
            ctx_.io.write(kCfdBdfUnit, "(A8,2I16,1P,E16.8)", {"GRID*   ", id, 0, m_.x[p]});
        // In large-field format the GRID* card needs a second line for z; that line is written
        // even when the base has fewer than three dimensions, with z left blank.
        if (m_.physdim >= 3)
            ctx_.io.write(kCfdBdfUnit, "(A8,1P,E16.8)", {"*       ", m_.z[p]});
        else
            ctx_.io.write(kCfdBdfUnit, "*       ");
    }
}

void ModelPass::sections(int z, const CgnsZone& zone, std::int64_t n0)
{
    int nsect = 0;
    check(cg_.nsections(kCgnsModelBase, z, nsect));
    cgnscounts(ctx_, "Num sect  =", nsect);
    for (int s = 1; s <= nsect; ++s) section(z, s, zone, n0);
}

void ModelPass::section(int z, int s, const CgnsZone& zone, std::int64_t n0)
{
    if (sel_.outcgns) ctx_.io.write(kCfdBdfUnit, kBdfRuler);
    cgnsreport(ctx_, "");
    cgnscounts(ctx_, "Section  =", s);

    std::string name;
    int type = 0;
    std::int64_t first = 0, last = 0;
    check(cg_.sectionread(kCgnsModelBase, z, s, name, type, first, last));
    // A MIXED section has no single node count per element; each element states its own type, so
    // the query is left to the element loop.
    if (type != cgnscode::mixed) {
        int npe = 0;
        check(CgnsReader::npe(type, npe));
        if (sel_.outcgns)
            ctx_.io.write(kCfdBdfUnit, "(A,I8,A,I3,A,I3)", {"$ section=", s, "  npe=", npe, "  itype=", type});
    }
    cgnsline(ctx_, "Name=", rtrim(name));
    if (sel_.outcgns) ctx_.io.write(kCfdBdfUnit, "$Name=  " + std::string(rtrim(name)));

    bool surfmatch = false, lensmatch = false;
    std::int64_t surfvalue = 0, lensvalue = 0;
    for (int e = 1; e <= ctx_.cardcounts.surdef1; ++e) {
        auto ei = static_cast<std::size_t>(e);
        // The loop does not stop at a match: the last matching entry gives the id. Surfaces and
        // lenses are matched separately, so a section may serve one of each.
        if (cgnsmodel_namematch(ctx_.surfcomp.name[ei], name)) {
            surfmatch = true;
            surfvalue = ctx_.surfcomp.sid[ei];
        }
    }
    for (int e = 1; e <= ctx_.cardcounts.lendef1; ++e) {
        auto ei = static_cast<std::size_t>(e);
        if (cgnsmodel_namematch(ctx_.lenscomp.name[ei], name)) {
            lensmatch = true;
            lensvalue = ctx_.lenscomp.lensid[ei];
        }
    }
    // With node-selecting lenses and the file copies switched on, every section is taken so that
    // its elements can reach the bulk file; the section number replaces any id found above and
    // becomes the property on the cards.
    if (sel_.outcgns && sel_.allnodelens) {
        surfmatch = lensmatch = true;
        surfvalue = lensvalue = s;
    }
    // Sections that match nothing end here: their connectivity is not read and their elements do
    // not enter m_.elems.
    if (!surfmatch && !lensmatch) return;

    if (type > cgnscode::ngon)
        cgnsline(ctx_, "Element Type= NGON_n", {});
    else
        cgnsline(ctx_, "Element Type= ", elemtypename(type));
    std::array<std::int64_t, 2> range{first, last};
    cgnscounts(ctx_, "Range= ", range);

    // Types that keep no node (points, bars, polyhedra) yield no element.
    if (type != cgnscode::mixed && cgnsnpe(type) == 0) return;

    std::vector<std::int64_t> conn;
    check(cg_.elementsread(kCgnsModelBase, z, s, type, conn));

    // Cursor into the connectivity, advanced by the full node count of each element. A MIXED
    // section puts the type code in front, so an element of 8 nodes takes 9 values.
    std::size_t pos = 0;
    std::array<std::int64_t, 8> nodes{};
    // Element ids come from the section's own range in the file, not from the running count that
    // structured zones use.
    for (std::int64_t eid = first; eid <= last; ++eid) {
        int etype = type;
        int npe = 0;
        if (type == cgnscode::mixed) {
            if (pos >= conn.size()) connshort(name);
            etype = static_cast<int>(conn[pos++]);
            if (!CgnsReader::npe(etype, npe) || npe <= 0) {
                stoprun(ctx_, {" **Error: CGNS MIXED section holds an element of no fixed size",
                               "   file " + std::string(rtrim(file_)),
                               "   section " + std::string(rtrim(name)) + fmt("(A,I10)", {"  element", static_cast<long long>(eid)})});
            }
        } else {
            CgnsReader::npe(etype, npe);
        }
        if (pos + static_cast<std::size_t>(npe) > conn.size()) connshort(name);
        // Number of leading nodes kept, which must not exceed the 8 places in nodes. A QUAD_9
        // keeps 8 of its 9, and the cursor still moves by 9.
        int keep = cgnsnpe(etype);
        for (int i = 0; i < keep; ++i) {
            std::int64_t local = conn[pos + static_cast<std::size_t>(i)];
            // Connectivity numbers are local to the zone. One outside 1 to n would, after adding
            // n0, silently name a node of another zone or none at all.
            if (local < 1 || local > zone.n) {
                stoprun(ctx_, {" **Error: CGNS element refers to a node outside its zone",
                               "   file " + std::string(rtrim(file_)),
                               "   section " + std::string(rtrim(name)) +
                                   fmt("(A,I10,A,I10)", {"  element", static_cast<long long>(eid),
                                                         "  node", static_cast<long long>(local)})});
            }
            nodes[static_cast<std::size_t>(i)] = n0 + local;
        }
        pos += static_cast<std::size_t>(npe);
        // Skipped only now, after the cursor has moved; leaving earlier would misread every later
        // element of a MIXED section.
        if (keep == 0) continue;
        std::span<const std::int64_t> kept(nodes.data(), static_cast<std::size_t>(keep));

        std::int64_t lastvalue = 0;
        bool any = false;
        if (!cgnscode::volumetype(etype) && surfmatch) {
            emit(etype, eid, surfvalue, kept);
            lastvalue = surfvalue;
            any = true;
        }
        // The minus sign marks a solid reached through a surface name; readconvelems() negates it
        // again to find the slot. If a lens names the section too, the solid is written twice, say
        // as -12 for surface 12 and as 5 for lens 5, and counted twice.
        if (cgnscode::volumetype(etype) && surfmatch) emit(etype, eid, -surfvalue, kept);
        if (cgnscode::volumetype(etype) && lensmatch) emit(etype, eid, lensvalue, kept);
        if (sel_.outcgns) {
            if (!cgnscode::volumetype(etype) && any) card(etype, eid, lastvalue, kept);
            if (cgnscode::volumetype(etype) && lensmatch) card(etype, eid, lensvalue, kept);
        }
    }
}

void ModelPass::structured(int z, const CgnsZone& zone, std::int64_t n0, int lzrow)
{
    if (sel_.outcgns) ctx_.io.write(kCfdBdfUnit, kBdfRuler);
    // Hexahedra and face families are made for three-dimensional zones; a zone of a
    // lower index dimension gives nodes only.
    if (zone.idim != 3) return;
    const std::int64_t ni = zone.size[0], nj = zone.size[1], nk = zone.size[2];
    const std::int64_t ci = ni - 1, cj = nj - 1, ck = nk - 1;
    const std::int64_t p = 100LL * z;
    // Global id of a grid point, with i varying fastest, then j, then k. For ni = 4, nj = 3 and n0
    // = 100, point (2, 3, 2) is 100 + 2 + 8 + 12 = 122.
    auto id = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
        return n0 + i + ni * (j - 1) + ni * nj * (k - 1);
    };
    if (lzrow >= 0 && ci > 0 && cj > 0 && ck > 0) {
        auto& row = lz_[static_cast<std::size_t>(lzrow)];
        // Taken before the loops, because emit() moves m_.elems. The range covers only the
        // hexahedra, which come first: with no elements so far, 3 by 2 by 1 cells give 1 to 6 and
        // the faces start at 7.
        row[4] = static_cast<int>(m_.elems + 1);
        row[5] = static_cast<int>(m_.elems + ci * cj * ck);
    }

    std::array<std::int64_t, 8> g{};
    for (std::int64_t k = 1; k <= ck; ++k)
        for (std::int64_t j = 1; j <= cj; ++j)
            for (std::int64_t i = 1; i <= ci; ++i) {
                // Four corners of layer k in turn, then the four of layer k + 1 in the same order,
                // so node n + 4 is the neighbour of node n in the k direction.
                g = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                     id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                // The id that emit() is about to count; calling emit() exactly once per element
                // keeps the zone's ids gapless and in step with the lens row.
                std::int64_t eid = m_.elems + 1;
                if (sel_.outcgns) card(17, eid, p, g);
                emit(17, eid, p, g);
            }

    std::array<std::int64_t, 4> q{};
    // Uses q as the caller has just filled it. The property adds the family to the zone's base:
    // family 3 of zone 2 is 203, so a deck can select one side of a zone by property.
    auto face = [&](int family) {
        std::int64_t eid = m_.elems + 1;
        if (sel_.outcgns) card(7, eid, p + family, q);
        emit(7, eid, p + family, q);
    };
    // Families 1 and 2 are the layers k = 1 and k = nk. Both list their nodes in the same turning
    // direction, so the quads are oriented alike, not both outward. With nk = 1 the two coincide
    // and are still made.
    for (std::int64_t j = 1; j <= cj; ++j)
        for (std::int64_t i = 1; i <= ci; ++i) {
            q = {id(i, j, 1), id(i + 1, j, 1), id(i + 1, j + 1, 1), id(i, j + 1, 1)};
            face(1);
        }
    for (std::int64_t j = 1; j <= cj; ++j)
        for (std::int64_t i = 1; i <= ci; ++i) {
            q = {id(i, j, nk), id(i + 1, j, nk), id(i + 1, j + 1, nk), id(i, j + 1, nk)};
            face(2);
        }
    // Families 3 and 4 lie at j = 1 and j = nj, one quad per cell in i and k, so none arise when
    // nk = 1.
    for (std::int64_t k = 1; k <= ck; ++k)
        for (std::int64_t i = 1; i <= ci; ++i) {
            q = {id(i, 1, k), id(i + 1, 1, k), id(i + 1, 1, k + 1), id(i, 1, k + 1)};
            face(3);
        }
    for (std::int64_t k = 1; k <= ck; ++k)
        for (std::int64_t i = 1; i <= ci; ++i) {
            q = {id(i, nj, k), id(i + 1, nj, k), id(i + 1, nj, k + 1), id(i, nj, k + 1)};
            face(4);
        }
    // Families 5 and 6 lie at i = 1 and i = ni, with j running fastest.
    for (std::int64_t k = 1; k <= ck; ++k)
        for (std::int64_t j = 1; j <= cj; ++j) {
            q = {id(1, j, k), id(1, j + 1, k), id(1, j + 1, k + 1), id(1, j, k + 1)};
            face(5);
        }
    for (std::int64_t k = 1; k <= ck; ++k)
        for (std::int64_t j = 1; j <= cj; ++j) {
            q = {id(ni, j, k), id(ni, j + 1, k), id(ni, j + 1, k + 1), id(ni, j, k + 1)};
            face(6);
        }
}

// One converted element record: counted always, written unless the lenses all select by
// node (their nodes then come from the lens boxes and no element is needed).
void ModelPass::emit(int type, std::int64_t eid, std::int64_t value, std::span<const std::int64_t> nodes)
{
    // Counted even when no record is written, since structured ids and the lens row's element
    // range are built from this number.
    ++m_.elems;
    if (!sel_.allnodelens) writeconvelem(ctx_, unitcfd_, type, eid, value, nodes);
}

void ModelPass::card(int type, std::int64_t eid, std::int64_t pid, std::span<const std::int64_t> nodes)
{
    bool twolines = type >= cgnscode::quad8;  // QUAD_8 and QUAD_9 keep eight nodes
    writeelemcard(ctx_, kCfdBdfUnit, cgnscard(type), twolines, eid, pid, nodes);
}

}  // namespace

void cgnsmodelpass(RunContext& ctx, CgnsModel& model, CfdCounts& counts)
{
    // The pass object lives for this call only; its results remain in model, counts and the
    // context.
    ModelPass(ctx, model, counts).run();
}

}  // namespace marvex
