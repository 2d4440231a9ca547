// The density pass of the CGNS conversion: every disturbance file is a flow solution on
// the model's grid and becomes one case. The "Density" field of each zone (from the
// zone's last flow solution, at the vertices) is gathered for all nodes; the node records
// follow the element records on the converted-CGNS file once, and each case's densities
// go to the CGNS density file. When every lens selects by node, the nodes are instead
// those inside each lens's LENBND box, renumbered lens by lens.
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "model/cgns_codes.hpp"
#include "model/cgns_convrec.hpp"
#include "model/cgns_pass.hpp"
#include "platform/cgnsio.hpp"

namespace marvex {

namespace {

// Turns each disturbance file into one numbered case of density records. DensityPass::run takes
// the files in order; readfile opens one and has zone place every zone's densities in the model's
// shared dens array, and the writers then put that array out before the next file overwrites it.
// Node records are written with case 1 only, since all cases share the model's grid, so case 1
// must come first. The model pass must already have filled the zones, coordinates and node total.
constexpr int kBase = 1;

// Both bounds belong to the box: with limits 2 and 5, a coordinate of exactly 2 or 5 is inside.
bool inbox(const Vec3& v, const Vec<3>& lo, const Vec<3>& hi)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (v[i] < lo[i] || v[i] > hi[i]) return false;
    return true;
}

// Holds references to the context, model and counts, which must outlive it. The one reader is
// reused from file to file, so readfile closes it before the next open.
class DensityPass {
public:
    DensityPass(RunContext& ctx, CgnsModel& model, CfdCounts& counts)
        : ctx_(ctx), m_(model), counts_(counts)
    {
    }

    void run();

private:
    void readfile(const std::string& file);
    void zone(int z, std::int64_t n0);
    void writenodcopy();
    void writeall(int k);
    void writelensboxes(int k);
    void check(bool ok) { cgnscheck(ctx_, ok, file_); }

    RunContext& ctx_;
    CgnsModel& m_;
    CfdCounts& counts_;
    CgnsReader cg_;
    std::string file_;
    int solused_ = 0;  // solution number of the last zone read
    // Values of the zone being read, reused from zone to zone.
    std::vector<double> buf_;
};

void DensityPass::run()
{
    cgnsheading(ctx_, "Begin read solution data");
    // File 1 is DFFILE%, files 2, 3, ... the entries of the disturbance file list.
    const int nfiles = 1 + ctx_.dffile.count;
    for (int k = 1; k <= nfiles; ++k) {
        // The list is indexed with k - 1, so file 2 is list[1]; list[0] is not used here.
        const std::string file(k == 1 ? std::string_view(ctx_.dffile.name)
                                      : ctx_.dffile.list[static_cast<std::size_t>(k - 1)]);
        readfile(file);
        // The copy is taken from dens while it holds this case, so the unit receives a header and
        // a full set of nodes for every case.
        if (ctx_.outopts.outcgns == 1) writenodcopy();
        counts_.cases = k;
        if (ctx_.lenstab.allsel3 == 0)
            writeall(k);
        else
            writelensboxes(k);
    }
}

void DensityPass::readfile(const std::string& file)
{
    // Set before the open, because the error messages of check and zone take the file name from
    // here.
    file_ = file;
    cgnsopen(ctx_, cg_, file);
    cgnsheading(ctx_, "File Opened and Read ");
    cgnsline(ctx_, "", rtrim(file));  // the name as given, not its whole field
    std::string basename;
    // The solution file's dimensions stand for the model's from here on.
    check(cg_.baseread(kBase, basename, m_.celldim, m_.physdim));
    cgnsheading(ctx_, "Base Name =", rtrim(basename));
    cgnscounts(ctx_, "Cell Dim  =", m_.celldim);
    cgnscounts(ctx_, "Phys Dim  =", m_.physdim);

    // n0 is the number of nodes in the zones before this one: zones of 100 and 50 nodes start at 0
    // and 100. The offsets come from the model's zones, which keeps densities aligned with its
    // coordinates.
    std::int64_t n0 = 0;
    for (int z = 1; z <= static_cast<int>(m_.zones.size()); ++z) {
        zone(z, n0);
        n0 += m_.zones[static_cast<std::size_t>(z - 1)].n;
    }
    check(cg_.close());
}

void DensityPass::zone(int z, std::int64_t n0)
{
    const auto& mz = m_.zones[static_cast<std::size_t>(z - 1)];
    std::string name;
    std::array<std::int64_t, 9> size{};
    check(cg_.zoneread(kBase, z, name, size));
    // Densities are matched to nodes by position alone, so a zone of another size would put values
    // on the wrong nodes. Only the sizes are compared, not the coordinates.
    if (size[0] != mz.size[0] || size[1] != mz.size[1] || size[2] != mz.size[2]) {
        auto model = fmt("(A,3I10)", {"     Model size=", static_cast<long long>(mz.size[0]),
                                      static_cast<long long>(mz.size[1]), static_cast<long long>(mz.size[2])});
        auto dist = fmt("(A,3I10)", {"     Dist size =", static_cast<long long>(size[0]),
                                     static_cast<long long>(size[1]), static_cast<long long>(size[2])});
        stoprun(ctx_, {"", "***Error: Disturbance file does not match Model", model, dist,
                       "     Can NOT continue"});
    }
    int type = 0;
    check(cg_.zonetype(kBase, z, type));
    const int idim = cgnsidim(type, m_.celldim);
    const std::int64_t n = cgnsnodes(size, idim, m_.celldim);

    // Lower bounds followed by upper bounds, one of each per index: a 5 x 4 x 3 zone gives 1 1 1 5
    // 4 3. The upper bounds alone go to the field read below.
    std::vector<std::int64_t> range(static_cast<std::size_t>(idim), 1);
    std::vector<std::int64_t> rmax(size.begin(), size.begin() + idim);
    range.insert(range.end(), rmax.begin(), rmax.end());
    cgnsheading(ctx_, "Zone Name =", rtrim(name));
    cgnsline(ctx_, "Zone Type =", zonetypename(type));
    cgnscounts(ctx_, "Zone Numb =", z);
    cgnscounts(ctx_, "Zone Size =", std::span<const std::int64_t>(size.data(), static_cast<std::size_t>(3 * idim)));
    cgnscounts(ctx_, "Range     =", range);

    // The report shows solution 1; the densities come from the zone's last solution.
    int nsols = 0;
    if (!cg_.nsols(kBase, z, nsols)) nsols = 0;
    std::string solname = padto("", 32);
    int location = 0;
    int datadim = 0;
    std::array<std::int64_t, 6> dims{};
    std::string s1;
    int loc1 = 0;
    if (cg_.solinfo(kBase, z, 1, s1, loc1)) {
        solname = padto(s1, 32);
        location = loc1;
    }
    // The result is not tested because these values only feed the report.
    cg_.solsize(kBase, z, 1, datadim, dims);
    cgnscounts(ctx_, "Num soln  =", nsols);
    cgnsline(ctx_, "Soln Name =", solname);
    cgnscounts(ctx_, "Soln Loc  =", location);
    cgnscounts(ctx_, "Data Dim  =", datadim);
    cgnscounts(ctx_, "Dim Vals  =", dims);

    // Solutions are numbered from 1, so the count is also the number of the last one. With no
    // solution it is 0, the location test below is skipped, and the checked field read has to deal
    // with it.
    const int sol = nsols;
    solused_ = sol;
    int nfields = 0;
    if (!cg_.nfields(kBase, z, sol, nfields)) nfields = 0;
    cgnscounts(ctx_, "Num Field =", nfields);
    for (int f = 1; f <= nfields; ++f) {
        int datatype = 0;
        std::string fname;
        if (!cg_.fieldinfo(kBase, z, sol, f, datatype, fname)) fname.clear();
        cgnscounts(ctx_, "Field Num =", f);
        cgnscounts(ctx_, "Data Type =", datatype);
        cgnsline(ctx_, "Field Name=", padto(fname, 32));
    }

    // Zones of other types are reported but store no densities; readfile still moves n0 past their
    // nodes.
    if (type != cgnscode::unstructured && type != cgnscode::structured) return;

    // Densities are node values: a solution stored at cell centres (or faces) has other
    // sizes and another meaning, and is refused rather than read as if at the vertices.
    int usedloc = 0;
    std::string usedname;
    if (sol >= 1 && cg_.solinfo(kBase, z, sol, usedname, usedloc) && usedloc != cgnscode::vertex) {
        stoprun(ctx_, {" **Error: CGNS Density is not stored at the vertices",
                       "   file " + std::string(rtrim(file_)),
                       "   zone " + std::string(rtrim(name)) + "  solution " + std::string(rtrim(usedname)),
                       "   can NOT continue"});
    }
    check(cg_.fieldread(kBase, z, sol, "Density", rmax, buf_));
    // Guards the copy below: the values read must be as many as the zone's nodes, and the zone's
    // end must stay within the model's node total.
    if (static_cast<std::int64_t>(buf_.size()) != n || n0 + n > m_.nodes) {
        stoprun(ctx_, {" **Error: CGNS Density size does not match the zone",
                       "   file " + std::string(rtrim(file_)), "   zone " + std::string(rtrim(name))});
    }
    for (std::size_t k = 0; k < buf_.size(); ++k) {
        checkfinite(ctx_, buf_[k], "a CGNS Density value", file_);
        // With n0 = 100, the first value of the zone lands at index 100, which the writers number
        // as node 101.
        m_.dens[static_cast<std::size_t>(n0) + k] = buf_[k];
    }
}

void DensityPass::writenodcopy()
{
    writenodheader(ctx_, kCfdNodUnit, "! CGNS nod: ", m_.nodes, "! 0=id,1=density,2=blank", solused_);
    for (std::int64_t p = 0; p < m_.nodes; ++p)
        writenodline(ctx_, kCfdNodUnit, p + 1, m_.dens[static_cast<std::size_t>(p)], 1.0);
}

void DensityPass::writeall(int k)
{
    if (ctx_.outopts.diagprt >= 1) cgnsreportlist(ctx_, "writing CGNS scratch file");
    const int unitcfd = ctx_.units.cfdscr;
    const int unitdens = ctx_.units.densscr;
    // Later cases add density records only; their ids are the same p + 1, so they refer back to
    // these node records.
    if (k == 1) {
        cgnsreportlist(ctx_, "writing gid");
        for (std::int64_t p = 0; p < m_.nodes; ++p) {
            auto i = static_cast<std::size_t>(p);
            writeconvnode(ctx_, unitcfd, p + 1, m_.x[i], m_.y[i], m_.z[i]);
        }
    }
    for (std::int64_t p = 0; p < m_.nodes; ++p)
        writeconvdens(ctx_, unitdens, k, p + 1, m_.dens[static_cast<std::size_t>(p)], 1.0);
    counts_.nodes = static_cast<int>(m_.nodes);
    counts_.elems = static_cast<int>(m_.elems);
}

// Nodes are numbered afresh as they are taken, lens by lens: if lens 1 takes 3 nodes, lens 2
// starts at 4. A node taken by two lenses is written twice under different numbers.
void DensityPass::writelensboxes(int k)
{
    const int nlens = ctx_.cardcounts.lens;
    cgnsreportlist(ctx_, "check type of coord for lenbndcid");
    // Lenses are numbered from 1, hence the extra element. A box system not found in the table
    // stays rectangular.
    std::vector<CordKind> systype(static_cast<std::size_t>(nlens + 1), CordKind::Rect);
    for (int l = 1; l <= nlens; ++l) {
        auto li = static_cast<std::size_t>(l);
        if (ctx_.lenstab.box[li] <= kLensBoxNone) continue;
        for (const auto& e : ctx_.cordtab.entries)
            if (e.id == ctx_.lenstab.boxcid[li]) systype[li] = e.type;
    }
    cgnsreportlist(ctx_, " end check type of coord for lenbndcid");

    const int unitcfd = ctx_.units.cfdscr;
    const int unitdens = ctx_.units.densscr;
    // The count restarts for each case. The choice of nodes depends on coordinates and boxes, not
    // on densities, so a number means the same node in every case.
    std::int64_t m = 0;
    for (int l = 1; l <= nlens; ++l) {
        auto li = static_cast<std::size_t>(l);
        const int flag = ctx_.lenstab.box[li];
        const int cid = ctx_.lenstab.boxcid[li];
        const auto& lo = ctx_.lenstab.boxmin[li];
        const auto& hi = ctx_.lenstab.boxmax[li];
        for (std::int64_t p = 0; p < m_.nodes; ++p) {
            auto i = static_cast<std::size_t>(p);
            Vec3 basic{m_.x[i], m_.y[i], m_.z[i]};
            bool take = false;
            // Without a given box, or with a negative system id, the lens takes all nodes of the
            // model.
            if (flag != kLensBoxGiven || cid < 0) {
                take = true;
            } else if (cid == 0) {
                // System 0 is basic, in which the coordinates are already held, so no
                // transformation is needed.
                take = inbox(basic, lo, hi);
            } else {
                Vec3 rect{}, polar{};
                // Gives the point in system cid in both forms; the box limits are then compared
                // with the form that suits the system's type, so a cylindrical box bounds r, theta
                // and z.
                transpt(ctx_, cid, 0, basic, rect, polar);
                if (systype[li] == CordKind::Rect)
                    take = inbox(rect, lo, hi);
                else if (iscurvilinear(systype[li]))
                    take = inbox(polar, lo, hi);
                else
                    take = true;
            }
            if (!take) continue;
            ++m;
            // Uses the same m as the density record below, which ties the two files together.
            if (k == 1) writeconvnode(ctx_, unitcfd, m, basic[0], basic[1], basic[2]);
            writeconvdens(ctx_, unitdens, k, m, m_.dens[i], 1.0);
        }
    }
    counts_.nodes = static_cast<int>(m);
    // The renumbered nodes no longer match the node ids in the model's elements, so no elements
    // are reported to the caller.
    counts_.elems = 0;
}

}  // namespace

// The pass object lives for this call only; its results stay in model, counts and the files
// written.
void cgnsdensitypass(RunContext& ctx, CgnsModel& model, CfdCounts& counts)
{
    DensityPass(ctx, model, counts).run();
}

}  // namespace marvex
