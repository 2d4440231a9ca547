// The vector tables (see writevecsv.hpp).
#include "report/writevecsv.hpp"

#include <algorithm>
#include <string>

#include "casedata/casetab.hpp"
#include "cases/resultsarray.hpp"
#include "common/fortran_format.hpp"
#include "records/datakind.hpp"
#include "report/reportfields.hpp"
#include "rigidbody/slotranges.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

std::string_view writevecsv_kindline(int kind)
{
    switch (kind) {
    case datakind::kInput: return "$ Input with NO modifications";
    case datakind::kModified: return "$ Modified for radial correction and Subtractions";
    case datakind::kCorrected: return "$ Corrected by actuators";
    case datakind::kCorrResidual: return "$ Residual after polynomial subtractions";
    default: return "";
    }
}

}  // namespace

std::string_view vecsvsuffix(int kind)
{
    switch (kind) {
    case datakind::kInput: return "_inp_vec.csv";
    case datakind::kModified: return "_mod_vec.csv";
    case datakind::kCorrected: return "_cor_vec.csv";
    case datakind::kCorrResidual: return "_rsd_vec.csv";
    default: return "";
    }
}

void writevecsv(RunContext& ctx, int kind, int nslot, const GridArrays& g, const ResultsArray& ra,
                const CaseTab& cases)
{
    const std::string_view suffix = vecsvsuffix(kind);
    // Has to stay ahead of the close below, so that a kind without a table leaves a file open on
    // the channel undisturbed.
    if (suffix.empty()) return;
    const int unit = ctx.units.disexp;
    const std::string name = std::string(uptoblank(ctx.jobname)) + std::string(suffix);
    // writdisp uses the same channel for its nodal files, so it is released before the open.
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: unable to open file: " + name, "   " + why});
    for (std::string_view l : {std::string_view("$ Disturbances in FE Units & Surface coord sys"), writevecsv_kindline(kind),
                               std::string_view("$ Lid = Loadcase #"), std::string_view("$ Sid = Surface Id"),
                               std::string_view("$ Gid = FE Grid id"),
                               std::string_view("$ Tx,Ty,Tz = translation in Surface Rect coord sys"),
                               std::string_view("$ Rx,Ry,Rz = rotation in Rect coord sys (radians)")})
        ctx.io.write(unit, l);
    // The slot number indexes surftab and ranges, so it is held to 0..kMaxSlots; a negative count
    // gives a file with case lines but no slot blocks.
    nslot = std::clamp(nslot, 0, static_cast<int>(kMaxSlots));
    const std::vector<SlotRange> ranges = slotranges(g, nslot);
    // The headings have the widths of the data cells, 8 for the two integers and 13 for the six
    // reals, so the columns line up.
    const std::string colline = "$    Lid,     Gid,           Tx,           Ty,           Tz,"
                                "           Rx,           Ry,           Rz";
    std::string row;
    for (std::int64_t c = 1; c <= ra.ndt; ++c) {
        int src = 0, id = 0;
        // A case beyond the case table keeps source 0 and id 0, and its rows are still written.
        if (c <= static_cast<std::int64_t>(cases.dist.size()))
            src = cases.row(static_cast<int>(c)).srctype, id = cases.row(static_cast<int>(c)).subcase;
        ctx.io.write(unit, "$ LID =" + csvint(c, 4) + "  ," + fmt_a(srclongname(src), 11) + "=" + csvint(id, 8));
        for (int s = 1; s <= nslot; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.io.write(unit, "$ S#  =" + csvint(s, 4) + "  ,SID=" + csvint(ctx.surftab.id[ss], 8));
            ctx.io.write(unit, colline);
            const SlotRange& r = ranges[ss];
            // A range with first 0 gets its headings but no rows. With first 5 and count 3 the
            // loop takes entries 5, 6 and 7.
            for (std::int64_t j = r.first; r.first > 0 && j < r.first + r.count; ++j) {
                const auto sj = static_cast<std::size_t>(j - 1);
                // An entry of another slot inside the span is passed over here, so that no row
                // lands under the wrong surface.
                if (g.gridtab[sj][0] != s) continue;
                // p is the position just before the six components, which are read at p + 1 to p +
                // 6.
                const std::int64_t p = ra.row(ctx, RowGroup::DistFirst, c, j, 0);
                row = csvint(c, 8) + "," + csvint(g.gridtab[sj][1], 8);
                for (int k = 1; k <= 6; ++k) row += "," + csvreal(ra.get(p + k), 13, 6);
                ctx.io.write(unit, row);
            }
        }
    }
    ctx.io.close(unit);
}

}  // namespace marvex
