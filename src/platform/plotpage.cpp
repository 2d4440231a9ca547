// The page of the engine's colour-map plots, as one fixed sequence of plotting-layer calls.
#include "platform/plotpage.hpp"

namespace marvex {

namespace pk = plotkit;

// The calls must keep this order: the first four settings belong before disini opens the page, and
// the axis settings after it wait in the kit until graf3 takes them.
void openplotpage(pk::PlotKit& kit, const std::string& file, std::string_view xname, std::string_view yname)
{
    pk::setfil(kit, file);
    pk::metafl(kit, "PNG");
    pk::scrmod(kit, "REVERS");
    pk::filmod(kit, "DELETE");
    pk::disini(kit);
    pk::axspos(kit, 400, 1850);
    pk::axslen(kit, 1700, 1700);
    pk::shdmod(kit, "SMOOTH", "SURFACE");
    pk::name(kit, xname, "X");
    pk::name(kit, yname, "Y");
    pk::labels(kit, "exp", "z");
    pk::labdig(kit, 3, "z");
}

void drawplotmap(pk::PlotKit& kit, const std::array<std::string, 4>& lines, std::string_view job,
                 double zmin, double zmax, std::span<const double> x, std::span<const double> y,
                 std::span<const double> z, std::span<const int> i1, std::span<const int> i2,
                 std::span<const int> i3)
{
    pk::messag(kit, lines[0], 400, 50);
    pk::messag(kit, lines[1], 400, 150);
    pk::messag(kit, lines[2], 400, 250);
    pk::messag(kit, lines[3], 400, 2000);
    pk::paghdr(kit, "Marvex  ", job, pk::HeaderCorner::UpperRight, pk::HeaderDir::Horizontal);
    // The colour axis gets ten equal steps, so zmin 0 and zmax 5 give labels every 0.5. When zmin
    // equals zmax the step is 0 and graf3 refuses the axis system; crvtri then draws nothing, but
    // the texts still reach the page.
    pk::graf3(kit, -1.0, 1.0, -1.0, 0.2, -1.0, 1.0, -1.0, 0.2, zmin, zmax, zmin, (zmax - zmin) / 10.0);
    pk::crvtri(kit, x, y, z, i1, i2, i3);
}

bool closeplotpage(pk::PlotKit& kit)
{
    // The axis system has to be closed first, because disfin writes the file and ends the page.
    pk::endgrf(kit);
    return pk::disfin(kit);
}

}  // namespace marvex
