// Zemax lens-file grid blocks (see zgarrwrite.hpp).
#include "arrays/zgarrwrite.hpp"

#include <cmath>

#include "arrays/zdatwrite.hpp"
#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

// Formats the header and the numbered point lines of a lens-file grid block as strings, leaving
// the writing to the caller. The spacings lose their sign, the centre keeps its own, and the point
// values take their layout from zdatline.
std::string zgarrheader(const RunContext& ctx, int nx, int ny, double dx, double dy, double xcentre, double ycentre)
{
    const double fo = ctx.optunitfactor;
    std::string line = "GDAT  " + fmt_i(nx, 4) + "  " + fmt_i(ny, 4);
    for (double v : {std::abs(dx * fo), std::abs(dy * fo), xcentre * fo, ycentre * fo}) line += " " + fmt_e(v, 12, 5, 0, 1);
    return line;
}

std::string zgarrline(std::int64_t point, double z, double sx, double sy, double twist)
{
    return "GARR  " + fmt_i(point, 6) + "  " + zdatline(ZdatForm::Short, z, sx, sy, twist);
}

}  // namespace marvex
