// The design-response block of the equation stage (see dr3stage.hpp).
#include "driver/dr3stage.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "common/fortran_format.hpp"
#include "driver/driverstate.hpp"
#include "eqngen/dr3db.hpp"
#include "eqngen/dresp3cards.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

std::int32_t dr3stage_word(std::int64_t v)
{
    // The dimension record holds 4-byte words; no reader uses the case sizes, and a size
    // past the word is held at its largest value rather than wrapped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool dr3stage(RunContext& ctx, DriverState& ds)
{
    const bool dr3test = ctx.paramcopy.dr3test > 0;
    if (ctx.cardcounts.eqnext <= 0) return false;
    // DRESP3 responses exist only in NASTRAN optimisation; the cards would not belong in an
    // ANSYS command file.
    if (ctx.runcontrol.feaprog != FeaProg::Nastran) {
        writewarn(ctx, {" **Warning: EQNEXT design responses are written for NASTRAN only;",
                        "   this run writes no DRESP entries and no run database"});
        return dr3test;
    }
    if (!ctx.io.isopen(ctx.units.eqnbdf)) return dr3test;
    if (ctx.outopts.diagprt > kDiagNone) ctx.io.writelist(kScreenUnit, {"  Begin write dr3 database "});

    const int cc = ctx.units.dr3cc;
    const std::string ccname = std::string(uptoblank(ctx.jobname)) + "_dr3.cc";
    std::string why;
    ctx.io.close(cc);
    if (!ctx.io.open(cc, ccname, FileStatus::Replace, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the subcase structure file can NOT be opened: " + ccname, "   " + why});
    writdresp3(ctx, ds.grids, cc);
    ctx.io.close(cc);
    if (ctx.outopts.diagprt > kDiagNone) writeqnextsummary(ctx);

    Dr3Dims dims;
    const RunSizes& z = ds.sizes;
    dims.w = {dr3stage_word(std::max<std::int64_t>(ds.grids.ngrid, 1)), dr3stage_word(std::max<std::int64_t>(ds.model.nelem, 1)),
              dr3stage_word(z.ndist), dr3stage_word(z.nact), dr3stage_word(z.mxx), dr3stage_word(z.mxz),
              ctx.cardcounts.nslot, ctx.cardcounts.fitslots};
    if (static_cast<std::int64_t>(ds.grids.elemcell.size()) < dims.w[1]) dims.w[1] = static_cast<std::int32_t>(ds.grids.elemcell.size());
    writedr3file(ctx, dims, ds.grids, ds.model.elemtab);
    return dr3test;
}

}  // namespace marvex
