// One slab of a lens for the volume heat loads (`lensgeom`): the glass between two hit-map
// planes (entrance surface, middle planes, exit surface). Each pixel of the near plane sends
// a straight ray to the same pixel of the far plane; the glass absorbs along it in equal
// steps and every step's power goes to the nodes of the solid element that holds it. The
// conic sag with its radial derivatives (`asph`) gives the heights of the middle planes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records/surfshape.hpp"

namespace marvex {

struct RunContext;
struct SolidMesh;
struct SolidSearch;

// The conic sag of a base radius R (0 flat) and conic constant k with a radial power
// series, and its first and second radial derivatives. flag 1: the point lies outside the
// conic (the messages go to channels a and b).
struct AsphValue {
    double z = 0.0, z1 = 0.0, z2 = 0.0;
    int flag = 0;
};

// Term j of `coef` (j = 1..30, coef[j-1]) multiplies r^j; the terms are added when n > 0
// and |r| > 1e-20. Missing coefficients are 0.
AsphValue asph(RunContext& ctx, double r, double R, double k, int n, std::span<const double> coef, int chana, int chanb);

// What decides a plane's height: the entrance surface, a sphere at zeta T, or the exit surface.
enum class LensPlaneRole { Entrance, Middle, Exit };

// One hit-map plane: pixel (i, j) centred at (xc + (i-1) dx, yc + (j-1) dy) with value
// v[(j-1) nx + i-1].
struct LensPlane {
    LensPlaneRole role = LensPlaneRole::Entrance;
    double zeta = 0.0;  // position as a fraction of the on-axis thickness
    double roc = 0.0;   // radius of curvature (the surface's for entrance and exit)
    std::int64_t nx = 0, ny = 0;
    double xc = 0.0, yc = 0.0, dx = 0.0, dy = 0.0;
    std::span<const double> v;
};

// The lens the slabs lie in; every length in the vertex system of its first surface.
struct LensSlab {
    int lens = 0;                  // lens position
    int vcid1 = 0, vcid2 = 0;      // vertex systems of the entrance and exit surfaces
    SurfShape shape1, shape2;      // their prescribed shapes
    double roc1 = 0.0, roc2 = 0.0; // their radii of curvature (the height on a shape miss)
    double thick = 0.0;            // on-axis thickness T
    double vabs = 0.0;             // volume absorption coefficient per length
    int nstep = 1;                 // steps along each ray
    int cosflag = 0;               // 0 flat pixel areas, 1 areas on the inclined plane
};

struct LensVolTotals {
    double qvol = 0.0;        // power absorbed along the rays (added to)
    double qfe = 0.0;         // of it, power put on grids (added to)
    std::int64_t nmiss = 0;   // ray points no element holds (added to)
};

// Height of a plane at (x, y) and the factor that turns a flat pixel area into its area on
// the plane (1 under FLAT).
struct LensPlanePoint {
    double z = 0.0;
    double area = 1.0;
};
LensPlanePoint lensplaneheight(RunContext& ctx, const LensSlab& lens, const LensPlane& p, double x, double y);

// Integrates the slab from plane p1 to plane p2 (same nx and ny) into `load` (one value per
// node entry, entry e at e-1), writing the geometry check to the report.
void lensgeom(RunContext& ctx, const SolidMesh& mesh, SolidSearch& search, const LensSlab& lens, const LensPlane& p1,
              const LensPlane& p2, std::span<double> load, LensVolTotals& tot);

}  // namespace marvex
