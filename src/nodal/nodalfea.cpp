// ABAQUS nodal results: the value table, instance list and column texts of a pass handed
// to the FE-interface library, then the slots' vertex coordinate systems.
#include "nodal/nodalfea.hpp"

#include <algorithm>
#include <cstring>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "platform/textconv.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

constexpr std::size_t kNodFeaTextLen = 37;
constexpr std::size_t kNodFeaNameLen = 65;

// Builds the 13 texts as one block of 37-character cells. With labelled set, column 3 of the Dndt
// kind becomes "Col  3: OPD"; without it, just "OPD". Column k starts at offset (k - 1) * 37, so
// the receiver finds a text by position alone.
std::vector<char> nodfea_texts(NodKind k, bool labelled)
{
    std::vector<char> out(kNodFeaTextLen * kNodCols, ' ');
    for (int col = 1; col <= kNodCols; ++col) {
        std::string text = labelled ? "Col" + fmt_i(col, 3) + ": " : std::string();
        text += noddescription(k, col);
        // Filling to 36 and adding one blank keeps the last place of the cell free, so the
        // terminating NUL never costs a character of text.
        text = padto(text, kNodFeaTextLen - 1) + ' ';
        std::span<char> dst(out.data() + static_cast<std::size_t>(col - 1) * kNodFeaTextLen, kNodFeaTextLen);
        ftocstr(std::span<const char>(text.data(), text.size()), kNodFeaTextLen, dst, kNodFeaTextLen, 1);
    }
    return out;
}

}  // namespace

std::vector<char> nodfealabels(NodKind k) { return nodfea_texts(k, true); }
std::vector<char> nodfeadescs(NodKind k) { return nodfea_texts(k, false); }

// The order of p.all fixes the node order of both the value table and the grid ids, so the two
// must be filled from the same list.
void nodfeapass(RunContext& ctx, const NodalRun& run, const NodalTables& t, const NodalPass& p, int passno,
                const NodalFeaLayer& layer)
{
    const std::int64_t ndt = t.results->ndt;
    const std::vector<NodEntry>& nodes = p.all;
    const std::size_t nnod = nodes.size();
    // Column runs fastest, then node, then case. With 5 nodes, column 3 of the third node in case
    // 2 sits at 13*5*1 + 13*2 + 2 = 93.
    std::vector<double> values(static_cast<std::size_t>(kNodCols) * nnod * static_cast<std::size_t>(ndt), 0.0);
    std::vector<int> subcase(static_cast<std::size_t>(ndt)), step(static_cast<std::size_t>(ndt));
    for (std::int64_t c = 1; c <= ndt; ++c) {
        // A result case beyond the case table keeps subcase and step 0.
        if (static_cast<std::size_t>(c) <= t.cases->dist.size()) {
            const CaseRow& row = t.cases->row(static_cast<int>(c));
            subcase[static_cast<std::size_t>(c - 1)] = row.subcase;
            step[static_cast<std::size_t>(c - 1)] = row.step;
        }
        // Without selected grids the case numbers are still collected and the library call is
        // still made, with an empty value table.
        if (nnod == 0) continue;
        nodcheckcase(ctx, t, c);
        double* base = values.data() + static_cast<std::size_t>(kNodCols) * nnod * static_cast<std::size_t>(c - 1);
        forrowblocks(nnod, [&](std::size_t b, std::size_t e) {
            // Each block has its own v and writes only the rows of its own nodes, so the blocks
            // need no lock.
            std::array<double, kNodCols> v{};
            for (std::size_t n = b; n < e; ++n) {
                nodvalues(ctx, run, t, p.diffractive, nodes[n], c, v);
                std::memcpy(base + kNodCols * n, v.data(), sizeof(double) * kNodCols);
            }
        });
    }

    // Grid ids, and the instance names in the order of their first appearance.
    std::vector<int> gridids(nnod);
    std::vector<std::string> names;
    std::vector<int> counts;
    // Slots count from 1 and index this table directly; -1 marks a slot whose name has not been
    // looked up yet.
    std::vector<int> nameofslot(static_cast<std::size_t>(run.nslot) + 2, -1);
    for (std::size_t n = 0; n < nnod; ++n) {
        gridids[n] = nodes[n].gid;
        const auto s = static_cast<std::size_t>(nodes[n].slot);
        if (s >= nameofslot.size()) continue;
        if (nameofslot[s] < 0) {
            // Slots with the same path share one name and one counter. A slot without a path entry
            // goes under a name of 64 blanks.
            const std::string path = s < t.slotpath.size() ? padto(t.slotpath[s], 64) : std::string(64, ' ');
            auto found = std::find(names.begin(), names.end(), path);
            if (found == names.end()) {
                names.push_back(path);
                counts.push_back(0);
                // The push_back may have moved the storage, so the iterator is taken again before
                // the index is computed from it.
                found = names.end() - 1;
            }
            nameofslot[s] = static_cast<int>(found - names.begin());
        }
        ++counts[static_cast<std::size_t>(nameofslot[s])];
    }
    std::vector<char> cnames(names.size() * kNodFeaNameLen, ' ');
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string text = padto(names[k], kNodFeaNameLen);
        ftocstr(std::span<const char>(text.data(), text.size()), kNodFeaNameLen,
                std::span<char>(cnames.data() + k * kNodFeaNameLen, kNodFeaNameLen), kNodFeaNameLen, 1);
    }
    const std::vector<char> labels = nodfealabels(p.kind), descs = nodfeadescs(p.kind);

    NodResultsCall call;
    call.soltype = codeof(run.sol);
    call.ndt = static_cast<int>(ndt);
    call.nnod = static_cast<int>(nnod);
    // The call holds spans on the local vectors, so they must outlive the library call below.
    call.values = values;
    call.subcase = subcase;
    call.step = step;
    call.nnames = static_cast<int>(names.size());
    call.namecounts = counts;
    call.names = cnames;
    call.gridids = gridids;
    call.labels = labels;
    call.descs = descs;
    call.pass = passno;
    layer.status(layer.nodresults(call));

    // The vertex systems of the slots (a slot in the basic system gets none).
    for (int s = 1; s <= run.nslot; ++s) {
        const int vcid = ctx.surftab.vcid[static_cast<std::size_t>(s)];
        if (vcid == 0) continue;
        // A coordinate system id that is not in the table produces no call.
        for (const CordEntry& ce : ctx.cordtab.entries) {
            if (ce.id != vcid) continue;
            CordSysCall cs;
            cs.cid = ce.id;
            cs.origin = ce.origin;
            std::array<std::array<double, 3>*, 3> tri{&cs.t1, &cs.t2, &cs.t3};
            for (int i = 0; i < 3; ++i) {
                double dot = 0.0;
                for (int r = 0; r < 3; ++r) {
                    (*tri[static_cast<std::size_t>(i)])[static_cast<std::size_t>(r)] = ce.axis(r, i);
                    // t holds the origin projected on each axis. For origin (1,2,3) and axes
                    // (0,1,0), (-1,0,0), (0,0,1) it is (2,-1,3).
                    dot += ce.axis(r, i) * ce.origin[static_cast<std::size_t>(r)];
                }
                cs.t[static_cast<std::size_t>(i)] = dot;
            }
            layer.status(layer.cordsys(cs));
        }
    }
}

}  // namespace marvex
