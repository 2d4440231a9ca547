// readflow: the OVERFLOW grid and solution conversion.
#include "model/overflow_convert.hpp"

#include <array>
#include <span>
#include <unordered_map>

#include "common/fortran_format.hpp"
#include "run/nfield.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/cgns_convrec.hpp"
#include "model/overflow_plot3d.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

namespace {

// The stored points of the selected zones, by node id - 1.
struct FlowPoints {
    // Parallel arrays that grow zone by zone, without gaps for dropped zones: index 0 is node 1.
    // The densities stay empty until the solution file is read, and are then sized to match the
    // coordinates.
    std::vector<double> x, y, z, dens;
    std::vector<int> iblank;
};

// Holds the state of one conversion. The grid file fixes which zones are kept and how nodes and
// elements are numbered; the solution file is then matched to those zones, and the node results
// are written last.
class FlowConversion {
public:
    FlowConversion(RunContext& ctx, CfdCounts& counts, int zonelimit)
        : ctx_(ctx), lz_(ctx.model.lenszones.rows), counts_(counts), zonelimit_(zonelimit)
    {
    }
    void run();

private:
    void report(std::string_view line)
    {
        if (ctx_.reportopen()) ctx_.io.write(ctx_.units.report, line);
    }
    void reportopened(const std::string& name)
    {
        report("");
        report("");
        report("  File Opened");
        report("  " + std::string(rtrim(name)));  // the name as given, not its whole field
        report(fmt("(A,I5)", {"  fcg=", ctx_.units.model}));
    }
    void sizelines(const std::vector<Plot3dDims>& dims)
    {
        for (std::size_t z = 0; z < dims.size(); ++z)
            report(fmt("(A,I3,A,3I8)", {"  zone=", static_cast<int>(z + 1), "  size=", dims[z].jd, dims[z].kd, dims[z].ld}));
    }
    void opengrid(const std::string& name, FileForm form);
    int selectinglens(int z) const;
    void grid();
    void zone(int z, const Plot3dDims& d, ListStream& in);
    void elements(int z, const Plot3dDims& d, std::int64_t n0);
    void element(int type, int pid, std::span<const std::int64_t> g);
    std::string gridcard(std::int64_t id, double x, double y, double z);
    void solution();
    void output();

    RunContext& ctx_;
    std::vector<std::array<int, 8>>& lz_;
    CfdCounts& counts_;
    int zonelimit_;
    bool copies_ = false;
    // Keyed by lens id and not by table position, as one lens may have several LENDEF ranges.
    std::unordered_map<int, std::vector<std::array<int, 2>>> lensranges_;  // by lens id
    std::vector<Plot3dDims> dims_;
    std::vector<std::int64_t> start_;  // first stored index of each zone, -1 when dropped
    FlowPoints pts_;
    // The last element id given out; it runs on across zones, hexahedra and face quads alike.
    std::int64_t e_ = 0;
};

// The order of the three steps is fixed: solution() compares its sizes with those grid() stored
// and needs the start of each kept zone, and output() needs the densities. The lens-zone rows and
// counts of an earlier conversion are cleared first.
void FlowConversion::run()
{
    lz_.clear();
    counts_ = CfdCounts{};
    copies_ = ctx_.outopts.diagprt >= 2;
    for (int e = 1; e <= ctx_.cardcounts.lendef; ++e) {
        auto i = static_cast<std::size_t>(e);
        lensranges_[ctx_.lensrange.lensid[i]].push_back({ctx_.lensrange.first[i], ctx_.lensrange.last[i]});
    }
    if (copies_) {
        std::string job(uptoblank(ctx_.jobname));
        opencopy(ctx_, kCfdBdfUnit, job + "_flow.bdf");
        opencopy(ctx_, kCfdNodUnit, job + "_flow.nod");
    }
    grid();
    solution();
    output();
}

// Grid and solution files share the model channel, so the first must be closed before the second
// is opened. The form differs: the grid is read as formatted text, the solution as unformatted
// records.
void FlowConversion::opengrid(const std::string& name, FileForm form)
{
    std::string why;
    if (!ctx_.io.open(ctx_.units.model, std::string(rtrim(name)), FileStatus::Old, form, &why)) {
        stoprun(ctx_, {" **Error: OVERFLOW file cannot be opened", "   file " + std::string(rtrim(name)),
                       "   " + why});
    }
    reportopened(name);
}

// The last lens in table order whose LENDEF ranges hold the zone's property id, or 0.
int FlowConversion::selectinglens(int z) const
{
    // Just the zone's volume property id is tested, so zone 3 is looked up as 300 and its face ids
    // 301 to 306 play no part. A range 250 to 300 selects it; a range 301 to 399 does not.
    const std::int64_t p = 100LL * z;
    int found = 0;
    for (int l = 1; l <= ctx_.cardcounts.lens; ++l) {
        auto it = lensranges_.find(ctx_.lenstab.id[static_cast<std::size_t>(l)]);
        if (it == lensranges_.end()) continue;
        for (const auto& r : it->second)
            if (r[0] <= p && p <= r[1]) found = l;
    }
    return found;
}

void FlowConversion::grid()
{
    const std::string& file = ctx_.filenames.modfile;
    opengrid(file, FileForm::Formatted);
    ListStream in(ctx_, ctx_.units.model, file);
    auto nz = readgridzones(in);
    // Both count checks come before the sizes are read, so an absurd count stops the run before it
    // is used for reading or storage. A count of zero passes and gives no zones.
    if (nz > zonelimit_) {
        stoprun(ctx_, {"", "", fmt("(A,I5,A,I5)", {"***Number of zones=", static_cast<long long>(nz),
                                                     " is larger than limit=", zonelimit_}),
                       "   can NOT continue"});
    }
    if (nz < 0) {
        stoprun(ctx_, {" **Error: OVERFLOW grid file gives a negative number of zones",
                       "   file " + std::string(rtrim(file))});
    }
    dims_ = readgriddims(ctx_, in, static_cast<int>(nz), file);
    sizelines(dims_);
    // Every zone starts as dropped; zone() replaces the -1 when it stores the points.
    start_.assign(dims_.size(), -1);
    for (int z = 1; z <= static_cast<int>(nz); ++z) zone(z, dims_[static_cast<std::size_t>(z - 1)], in);
    report(fmt("(A,I8)", {"  Total    nodes=", static_cast<long long>(pts_.x.size())}));
    ctx_.io.close(ctx_.units.model);
}

void FlowConversion::zone(int z, const Plot3dDims& d, ListStream& in)
{
    // Sizes whose product passes the node-id limit are read only one point past it (checked by
    // division, so the product cannot wrap): a file that holds fewer values stops as a short
    // file, one that really holds them stops at the limit.
    const bool fits = std::int64_t{d.jd} * d.kd <= kMaxGridPoints / d.ld;
    const std::int64_t n = fits ? d.points() : kMaxGridPoints + 1;
    std::vector<double> x, y, zz;
    std::vector<int> ib;
    // The points are read before the lens is known to want them, because the file is one stream: a
    // dropped zone's values must be consumed for the next zone to start at the right place.
    readgridzone(in, n, x, y, zz, ib);

    const int lens = ctx_.cardcounts.lens >= 1 && ctx_.cardcounts.lendef >= 1 ? selectinglens(z) : 0;
    // An oversized zone goes on even without a lens, so that it reaches the limit stop below
    // instead of being dropped silently.
    if (fits && lens == 0) return;

    const auto n0 = static_cast<std::int64_t>(pts_.x.size());
    // Written as a subtraction so that the sum of stored and new points is never formed. An
    // oversized zone, set to one point past the limit, fails here whatever has been stored before.
    if (n > kMaxGridPoints - n0) {
        stoprun(ctx_, {" **Error: OVERFLOW grid holds more points than node ids can number",
                       "   file " + std::string(rtrim(ctx_.filenames.modfile)),
                       fmt("(A,I5,A,3I12)", {"   zone=", z, "  size=", d.jd, d.kd, d.ld})});
    }
    // A 3 x 3 x 2 zone has 2 * 2 * 1 = 4 hexahedra. A size of 1 in one direction gives none, and
    // the row's element range then stays 0, 0 although face quads may still be made.
    const std::int64_t nhex = std::int64_t{d.jd - 1} * (d.kd - 1) * (d.ld - 1);
    // Row layout: lens, zone, first and last node, first and last hexahedron, two zeros. The
    // element range is worked out before elements() runs and holds because that method numbers the
    // hexahedra ahead of the faces.
    std::array<int, 8> row{lens, z, static_cast<int>(n0 + 1), static_cast<int>(n0 + n), 0, 0, 0, 0};
    if (nhex > 0) {
        row[4] = static_cast<int>(e_ + 1);
        row[5] = static_cast<int>(e_ + nhex);
    }
    lz_.push_back(row);
    // Must be set for solution() to copy this zone's densities; the value is the offset of its
    // first point in the stored arrays.
    start_[static_cast<std::size_t>(z - 1)] = n0;
    pts_.x.insert(pts_.x.end(), x.begin(), x.end());
    pts_.y.insert(pts_.y.end(), y.begin(), y.end());
    pts_.z.insert(pts_.z.end(), zz.begin(), zz.end());
    pts_.iblank.insert(pts_.iblank.end(), ib.begin(), ib.end());
    report(fmt("(A,I3,A,I8)", {"  zone=", z, " nodes=", static_cast<long long>(n)}));

    if (copies_) {
        for (std::int64_t p = 0; p < n; ++p) {
            auto i = static_cast<std::size_t>(p);
            ctx_.io.write(kCfdBdfUnit, gridcard(n0 + p + 1, x[i], y[i], zz[i]));
        }
        ctx_.io.write(kCfdBdfUnit, kBdfRuler);
    }
    elements(z, d, n0);
}

// A GRID card with coordinates in F8.4; a coordinate too wide for that takes the
// 8-column bulk-data form instead of a field of asterisks.
std::string FlowConversion::gridcard(std::int64_t id, double x, double y, double z)
{
    check8(ctx_, id, "node id ");
    std::string line = fmt("(A8,2I8)", {"GRID    ", static_cast<long long>(id), 0});
    for (double v : {x, y, z}) {
        // Three digits before the point still fit, as in 123.4567; 1234.5 would need nine columns,
        // comes back as asterisks and is formatted again by nfield.
        std::string f = fmt_f(v, 8, 4);
        if (f.find('*') != std::string::npos) {
            f.clear();
            double w = v;
            nfield(ctx_, 8, std::span<double>(&w, 1), f);
        }
        line += f;
    }
    return line;
}

void FlowConversion::elements(int z, const Plot3dDims& d, std::int64_t n0)
{
    const std::int64_t jd = d.jd, kd = d.kd, ld = d.ld;
    const int p = 100 * z;
    // Indices are 1-based and j runs fastest, as the points are stored. With n0 = 10, jd = 3 and
    // kd = 2, point (2, 2, 1) is 10 + 2 + 3 = 15 and point (1, 1, 2) is 10 + 1 + 6 = 17.
    auto id = [&](std::int64_t j, std::int64_t k, std::int64_t l) { return n0 + j + jd * (k - 1) + jd * kd * (l - 1); };

    std::array<std::int64_t, 8> g{};
    for (std::int64_t l = 1; l < ld; ++l)
        for (std::int64_t k = 1; k < kd; ++k)
            for (std::int64_t j = 1; j < jd; ++j) {
                // Four corners around the lower l layer, then the four above them in the same
                // order, as a CHEXA card expects.
                g = {id(j, k, l),     id(j + 1, k, l),     id(j + 1, k + 1, l),     id(j, k + 1, l),
                     id(j, k, l + 1), id(j + 1, k, l + 1), id(j + 1, k + 1, l + 1), id(j, k + 1, l + 1)};
                element(cgnscode::hexa8, p, g);
            }

    std::array<std::int64_t, 4> q{};
    // The six faces take property ids p + 1 to p + 6, in the order l = 1, l = ld, k = 1, k = kd, j
    // = 1, j = jd. Opposite faces list their corners in the same sense. With ld = 1 the first two
    // coincide, and the same quads appear under both ids.
    for (std::int64_t k = 1; k < kd; ++k)
        for (std::int64_t j = 1; j < jd; ++j) {
            q = {id(j, k, 1), id(j + 1, k, 1), id(j + 1, k + 1, 1), id(j, k + 1, 1)};
            element(cgnscode::quad4, p + 1, q);
        }
    for (std::int64_t k = 1; k < kd; ++k)
        for (std::int64_t j = 1; j < jd; ++j) {
            q = {id(j, k, ld), id(j + 1, k, ld), id(j + 1, k + 1, ld), id(j, k + 1, ld)};
            element(cgnscode::quad4, p + 2, q);
        }
    for (std::int64_t l = 1; l < ld; ++l)
        for (std::int64_t j = 1; j < jd; ++j) {
            q = {id(j, 1, l), id(j + 1, 1, l), id(j + 1, 1, l + 1), id(j, 1, l + 1)};
            element(cgnscode::quad4, p + 3, q);
        }
    for (std::int64_t l = 1; l < ld; ++l)
        for (std::int64_t j = 1; j < jd; ++j) {
            q = {id(j, kd, l), id(j + 1, kd, l), id(j + 1, kd, l + 1), id(j, kd, l + 1)};
            element(cgnscode::quad4, p + 4, q);
        }
    for (std::int64_t l = 1; l < ld; ++l)
        for (std::int64_t k = 1; k < kd; ++k) {
            q = {id(1, k, l), id(1, k + 1, l), id(1, k + 1, l + 1), id(1, k, l + 1)};
            element(cgnscode::quad4, p + 5, q);
        }
    for (std::int64_t l = 1; l < ld; ++l)
        for (std::int64_t k = 1; k < kd; ++k) {
            q = {id(jd, k, l), id(jd, k + 1, l), id(jd, k + 1, l + 1), id(jd, k, l + 1)};
            element(cgnscode::quad4, p + 6, q);
        }
}

void FlowConversion::element(int type, int pid, std::span<const std::int64_t> g)
{
    // Raised before use, so ids start at 1 and the card copy and the scratch record carry the same
    // number.
    ++e_;
    if (copies_) writeelemcard(ctx_, kCfdBdfUnit, type == cgnscode::hexa8 ? "CHEXA   " : "CQUAD4  ", type == cgnscode::hexa8, e_, pid, g);
    writeconvelem(ctx_, ctx_.units.cfdscr, type, e_, pid, g);
}

void FlowConversion::solution()
{
    report("");
    report("");
    report("  Begin read solution data");
    const std::string& file = ctx_.dffile.name;
    opengrid(file, FileForm::Unformatted);
    const int unit = ctx_.units.model;
    const std::string mismatch = listdirected({"**solution file size does not match model file"});
    const std::string named = "   file " + std::string(rtrim(file));

    QHeader q;
    readqcount(ctx_, unit, file, q);
    // The zone counts must agree before the sizes are compared, since the loop below indexes both
    // lists by the grid's zones.
    if (q.nz != static_cast<int>(dims_.size())) {
        stoprun(ctx_, {mismatch, named,
                       fmt("(A,I12,A,I5)", {"   zones=", q.nz, "  grid zones=", static_cast<int>(dims_.size())})});
    }
    readqdims(ctx_, unit, file, q);
    sizelines(q.dims);
    report(fmt("(A,I3,A,I8)", {"  nq  =", q.nq, "  nqc =", q.nqc}));
    for (std::size_t z = 0; z < dims_.size(); ++z) {
        const auto& a = dims_[z];
        const auto& b = q.dims[z];
        if (a.jd != b.jd || a.kd != b.kd || a.ld != b.ld) {
            stoprun(ctx_, {mismatch, named,
                           fmt("(A,I5,A,3I12,A,3I12)", {"   zone=", static_cast<int>(z + 1), "  size=", b.jd, b.kd, b.ld,
                                                         "  grid size=", a.jd, a.kd, a.ld})});
        }
    }
    if (q.nq < 1) {
        stoprun(ctx_, {" **Error: OVERFLOW solution file holds no solution variable",
                       "   file " + std::string(rtrim(file)), fmt("(A,I3)", {"   nq  =", q.nq})});
    }

    pts_.dens.assign(pts_.x.size(), 0.0);
    std::int64_t m = 0;
    std::vector<double> dens;
    for (std::size_t z = 0; z < dims_.size(); ++z) {
        const std::int64_t n = dims_[z].points();
        // Dropped zones are read too, to move the file on to the next zone; their densities are
        // then overwritten by the next read.
        readqzone(ctx_, unit, file, static_cast<int>(z + 1), n, q.nq, dens);
        if (start_[z] < 0) continue;
        std::copy(dens.begin(), dens.end(), pts_.dens.begin() + start_[z]);
        m += n;
    }
    ctx_.io.close(unit);
    const auto nstored = static_cast<std::int64_t>(pts_.x.size());
    if (m != nstored) {
        report("");
        report("");
        report("****nunber grids net same as number results");
        report(fmt("(A,I8)", {"    number grids   =", static_cast<long long>(nstored)}));
        report(fmt("(A,I8)", {"    number results =", static_cast<long long>(m)}));
    }
}

void FlowConversion::output()
{
    const auto n = static_cast<std::int64_t>(pts_.x.size());
    if (copies_) {
        writenodheader(ctx_, kCfdNodUnit, "! FLOW nod: ", n, "! 0=id,1=density,2=iblank", 1);
        for (std::int64_t p = 0; p < n; ++p) {
            auto i = static_cast<std::size_t>(p);
            writenodline(ctx_, kCfdNodUnit, p + 1, pts_.dens[i], static_cast<double>(pts_.iblank[i]));
        }
    }
    // The solution makes a single case, and the density records below carry that case number.
    counts_.cases = 1;
    const int unit = ctx_.units.cfdscr;
    // The scratch file already holds the elements, written while the grid was read. The nodes
    // follow in id order, then a density record per node with its iblank value.
    for (std::int64_t p = 0; p < n; ++p) {
        auto i = static_cast<std::size_t>(p);
        writeconvnode(ctx_, unit, p + 1, pts_.x[i], pts_.y[i], pts_.z[i]);
    }
    for (std::int64_t p = 0; p < n; ++p) {
        auto i = static_cast<std::size_t>(p);
        writeconvdens(ctx_, unit, 1, p + 1, pts_.dens[i], static_cast<double>(pts_.iblank[i]));
    }
    counts_.nodes = static_cast<int>(n);
    counts_.elems = static_cast<int>(e_);
}

}  // namespace

// The counts are cleared at the start and filled in as the last step; `zonelimit` is the largest
// number of zones accepted.
void readflow(RunContext& ctx, CfdCounts& counts, int zonelimit)
{
    FlowConversion(ctx, counts, zonelimit).run();
}

}  // namespace marvex
