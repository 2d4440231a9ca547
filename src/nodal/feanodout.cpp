// Case loop of the nodal result files: per pass and case the case file (and segment
// file), then the shared-grid files of the first pass; PATRAN, COSMOS, FEMAP, ANSYSMCH
// and ANSYS files are written here, universal files by unvout, ABAQUS results through the
// FE-interface layer.
#include "nodal/feanodout.hpp"

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "nodal/nodalformats.hpp"
#include "nodal/unvout.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Writes the nodal results as one file per pass and load case, plus segment and shared-grid files
// where they apply. The case loop picks the entries and the name; nodout_writefile then opens the
// channel and puts header, data lines and, for ANSYS, the closing text on it in that order. The
// channel is left open there, and closing it is the caller's part. The ANSYS DOF set serves
// headers and data lines alike, so it is settled before the first file. Universal and ABAQUS
// output branch off to other routines.
bool nodout_csv(FeaPost p) { return p == FeaPost::Femap || p == FeaPost::AnsysMch; }

// The post-processors that get a file per case from this routine.
bool nodout_filed(FeaPost p)
{
    return p == FeaPost::Patran || p == FeaPost::Ansys || p == FeaPost::Cosmos || nodout_csv(p);
}

// Holds references, so it must not outlive the run and tables it was built from. The last two
// members are filled for ANSYS only.
struct NodFileWriter {
    RunContext& ctx;
    const NodalRun& run;
    const NodalTables& t;
    AnsysDofSet dofs;
    bool defaultset = false;
};

void nodout_open(RunContext& ctx, int unit, const std::string& name)
{
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: nodal result file can NOT be opened", "   " + name, "   " + why});
}

// Header lines of a case, segment or shared-grid file.
std::vector<std::string> nodout_header(const NodFileWriter& w, NodKind kind, const std::string& name,
                                       std::int64_t nodes, std::int64_t c, bool segfile)
{
    const CaseTab& tab = *w.t.cases;
    // Cases count from 1; one beyond the case table is described by a default row instead of an
    // access past its end.
    const bool hasrow = static_cast<std::size_t>(c) <= tab.dist.size();
    const CaseRow row = hasrow ? tab.row(static_cast<int>(c)) : CaseRow{};
    switch (w.run.post) {
    case FeaPost::Patran: {
        std::vector<std::string> h{nodpatrantitle(name), nodpatrancount(nodes, kNodCols, 2)};
        // Segment files carry the legend of the pass in fitting runs only.
        if (!segfile || !opticalpathsol(w.run.sol)) h.push_back(nodpatranlegend(kind));
        h.push_back(nodpatrancase(c, row.srctype, row.subcase, row.scaleinp));
        return h;
    }
    case FeaPost::Cosmos: return {nodcosmoscount(nodes), nodcosmostitle(kind)};
    case FeaPost::Femap:
        // An empty list is a valid answer: the file then starts directly with its data lines.
        if (segfile && opticalpathsol(w.run.sol)) return {};
        return {nodfemaptitle(kind)};
    case FeaPost::AnsysMch:
        if (segfile) return {};
        return {nodmechtitle(kind)};
    case FeaPost::Ansys:
        return ansysheader(w.dofs, kNodCols, w.defaultset, [kind](int col) { return nodresultname(kind, col); });
    default: return {};
    }
}

// Data lines of the entries of one file.
void nodout_lines(NodFileWriter& w, int unit, bool diffractive, const std::vector<NodEntry>& entries, std::int64_t c)
{
    const FeaPost post = w.run.post;
    // The callback formats entry i on its own, with a local value array that starts at zero, so no
    // value is carried from one grid to the next.
    nodwriteblocks(w.ctx.io, unit, entries.size(), [&](std::size_t i, std::string& out) {
        std::array<double, kNodCols> v{};
        const NodEntry& x = entries[i];
        nodvalues(w.ctx, w.run, w.t, diffractive, x, c, v);
        switch (post) {
        case FeaPost::Patran:
            nodappend_i(out, x.gid, 8);
            // The 13 values are split 5, 5 and 3 over three lines, with the id on the first only.
            for (int k = 0; k < 5; ++k) nodappend_e(out, v[static_cast<std::size_t>(k)], 13, 5);
            out += '\n';
            for (int k = 5; k < 10; ++k) nodappend_e(out, v[static_cast<std::size_t>(k)], 13, 5);
            out += '\n';
            for (int k = 10; k < 13; ++k) nodappend_e(out, v[static_cast<std::size_t>(k)], 13, 5);
            out += '\n';
            break;
        case FeaPost::Cosmos:
            nodappend_i(out, x.gid, 8);
            // Ten values fit the line: indices 2 to 11 are written, so the first two and index 12
            // are left out.
            for (int k = 2; k < 12; ++k) nodappend_e(out, v[static_cast<std::size_t>(k)], 11, 3);
            out += '\n';
            break;
        case FeaPost::Femap:
        case FeaPost::AnsysMch:
            nodappend_i(out, x.gid, 8);
            for (int k = 0; k < kNodCols; ++k) {
                out += ',';
                nodappend_csv(out, v[static_cast<std::size_t>(k)], 12, 5);
            }
            out += '\n';
            break;
        case FeaPost::Ansys: ansysdnsol(out, x.gid, w.dofs, kNodCols, v.data()); break;
        default: break;
        }
    });
}

void nodout_writefile(NodFileWriter& w, int unit, const std::string& name, NodKind kind, bool diffractive,
                      const std::vector<NodEntry>& entries, std::int64_t nodes, std::int64_t c, bool segfile)
{
    nodout_open(w.ctx, unit, name);
    for (const std::string& line : nodout_header(w, kind, name, nodes, c, segfile)) w.ctx.io.write(unit, line);
    nodout_lines(w, unit, diffractive, entries, c);
    if (w.run.post == FeaPost::Ansys) w.ctx.io.write(unit, kAnsysClose);
}

}  // namespace

void feanodout(RunContext& ctx, const NodalTables& t, const NodalFeaLayer& fea)
{
    const NodalRun run = nodalrun(ctx, t.wvl);
    // Universal files take their own route and return before this routine touches the nodal
    // channel.
    if (run.post == FeaPost::Nx) {
        unvout(ctx, t);
        return;
    }
    const int unit = ctx.units.nodal;
    ctx.io.close(unit);
    // Post-processors NONE and MENTAT get no files: an empty file per case carries nothing.
    if (!nodout_filed(run.post) && run.post != FeaPost::Abaqus) return;

    NodFileWriter w{ctx, run, t, {}, false};
    if (run.post == FeaPost::Ansys) {
        w.dofs = ansysdofset(ctx);
        w.defaultset = ansysdefaultset(w.dofs, kNodCols);
    }
    const std::int64_t ndt = t.results->ndt;
    const std::string_view ext = nodout_csv(run.post) ? ".csv" : ".nod";
    // Segment files exist only for the formats that separate segment grids from the rest, and only
    // when the run has segments.
    const bool segs = run.nseg > 0 && (run.post == FeaPost::Patran || nodout_csv(run.post));
    const bool diff = noddiffpass(ctx, t);
    std::vector<std::vector<NodEntry>> sharedentries;
    const std::vector<int> shared = nodsharedslots(ctx);
    // The shared entries do not depend on pass or case, so they are collected once. Position k
    // here belongs to shared[k], and the loop below relies on that pairing.
    for (int s : shared) sharedentries.push_back(nodsharedentries(ctx, t, s));

    for (int passno = 1; passno <= (diff ? 2 : 1); ++passno) {
        const NodalPass p = nodalpass(ctx, t, passno == 2);
        // The layer gets the whole pass at once, so the case loop below is skipped.
        if (run.post == FeaPost::Abaqus) {
            nodfeapass(ctx, run, t, p, passno, fea);
            continue;
        }
        const std::string_view stem = nodstem(p.kind);
        const bool splits = run.post == FeaPost::Patran || nodout_csv(run.post);
        // Formats with segment files take the main entries here; COSMOS and ANSYS have no such
        // file and therefore get all entries in the case file.
        const std::vector<NodEntry>& casentries = splits ? p.main : p.all;
        for (std::int64_t c = 1; c <= ndt; ++c) {
            nodcheckcase(ctx, t, c);
            const std::string name = nodfilename(run, stem, c, 0, run.wavepart, ext);
            nodout_writefile(w, unit, name, p.kind, p.diffractive, casentries, p.nodecount, c, false);
            if (segs) {
                // The extension is cut off and put back behind the suffix, so a name ending in
                // x.nod becomes x_seg.nod.
                const std::string segname = name.substr(0, name.size() - ext.size()) + "_seg" + std::string(ext);
                nodout_writefile(w, kNodSegUnit, segname, p.kind, p.diffractive, p.seg, p.nodecount, c, true);
                // The segment file has a channel of its own because the case file is still open on
                // the other one.
                ctx.io.close(kNodSegUnit);
            }
            // Shared-grid files belong to the ordinary pass; a diffractive pass goes straight to
            // the next case.
            if (p.diffractive) continue;
            for (std::size_t k = 0; k < shared.size(); ++k) {
                const int s = shared[k];
                const std::vector<NodEntry>& mine = sharedentries[k];
                // The node count is looked up by slot number s, whereas the entries above are
                // looked up by position k.
                const std::int64_t count = ctx.model.nodcnt.perslot[static_cast<std::size_t>(s)];
                const std::string sname = nodfilename(run, stem, c, s, run.wavepart, ext);
                nodout_writefile(w, unit, sname, p.kind, false, mine, count, c, false);
            }
        }
        ctx.io.close(unit);
        // Given once per pass, after all its cases, and not for each file.
        if (run.post == FeaPost::Ansys) ansyswarning(ctx, w.defaultset, false);
    }
    ctx.io.close(unit);
}

}  // namespace marvex
