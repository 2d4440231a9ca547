// CGNS files for the conversion tests, written with the CGNS library itself: a structured
// block of 3 x 2 x 2 points and an unstructured zone of 12 vertices whose sections are named
// after the deck's surfaces and lenses, with optional vertex "Density" solutions.
#pragma once

#include <cgns_io.h>
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marvex::testing {

// Checks a library call in a test fixture writer.
#define CGW(call) ASSERT_EQ((call), CG_OK) << cg_get_error()

struct CgnsSection {
    std::string name;
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t first, last;
    std::vector<cgsize_t> conn;
};

struct CgnsSolution {
    std::string name;
    CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(Vertex);
    bool withdensity = true;
    double scale = 1.0;  // density of node k (1-based within its zone) = scale * (k + zone offset)
};

struct CgnsFixtureSpec {
    bool structured = true;       // zone "Block", 3 x 2 x 2 points
    bool unstructured = true;     // zone "Mesh", 12 vertices
    int ni = 3, nj = 2, nk = 2;   // structured size
    int meshverts = 12;           // unstructured vertex count
    int families = 0;
    bool units = false;
    std::vector<CgnsSection> sections;
    std::vector<CgnsSolution> solutions;  // per zone, the same list
};

// The sections of the standard unstructured zone (element numbers 1..).
inline std::vector<CgnsSection> standardsections()
{
    return {
        {"WING", CGNS_ENUMV(TRI_3), 1, 2, {1, 2, 3, 2, 3, 4}},
        {"GLASS", CGNS_ENUMV(HEXA_8), 3, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"PANEL", CGNS_ENUMV(QUAD_9), 4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"wing", CGNS_ENUMV(TRI_3), 5, 5, {4, 5, 6}},
        {"LENSFACE", CGNS_ENUMV(TRI_3), 6, 6, {7, 8, 9}},
    };
}

// Structured point (i, j, k) lies at (10 i, 20 j, 30 k); unstructured vertex v at
// (v, -v, 0.5 v).
inline void writecgnsfixture(const std::string& path, const CgnsFixtureSpec& spec)
{
    int fn = 0, b = 0;
    CGW(cg_open(path.c_str(), CG_MODE_WRITE, &fn));
    CGW(cg_base_write(fn, "Base", 3, 3, &b));
    for (int f = 1; f <= spec.families; ++f) {
        int fam = 0;
        CGW(cg_family_write(fn, b, ("Fam" + std::to_string(f)).c_str(), &fam));
    }
    if (spec.units) {
        CGW(cg_goto(fn, b, "end"));
        CGW(cg_units_write(CGNS_ENUMV(Kilogram), CGNS_ENUMV(Millimeter), CGNS_ENUMV(Second),
                           CGNS_ENUMV(Kelvin), CGNS_ENUMV(Degree)));
    }
    int offset = 0;
    auto writesolutions = [&](int z, int n, int zoneoffset) {
        for (const auto& s : spec.solutions) {
            int sol = 0, fld = 0;
            CGW(cg_sol_write(fn, b, z, s.name.c_str(), s.location, &sol));
            if (!s.withdensity) continue;
            // Sized for the vertices; a cell-centred field takes fewer of them.
            std::vector<double> d(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) d[static_cast<std::size_t>(k)] = s.scale * (k + 1 + zoneoffset);
            CGW(cg_field_write(fn, b, z, sol, CGNS_ENUMV(RealDouble), "Density", d.data(), &fld));
        }
    };
    if (spec.structured) {
        int z = 0;
        cgsize_t size[9] = {spec.ni, spec.nj, spec.nk, spec.ni - 1, spec.nj - 1, spec.nk - 1, 0, 0, 0};
        CGW(cg_zone_write(fn, b, "Block", size, CGNS_ENUMV(Structured), &z));
        int n = spec.ni * spec.nj * spec.nk;
        std::vector<double> x, y, zz;
        for (int k = 1; k <= spec.nk; ++k)
            for (int j = 1; j <= spec.nj; ++j)
                for (int i = 1; i <= spec.ni; ++i) {
                    x.push_back(10.0 * i);
                    y.push_back(20.0 * j);
                    zz.push_back(30.0 * k);
                }
        int c = 0;
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &c));
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &c));
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz.data(), &c));
        writesolutions(z, n, offset);
        offset += n;
    }
    if (spec.unstructured) {
        int z = 0;
        cgsize_t ncell = 0;
        for (const auto& s : spec.sections) ncell = std::max(ncell, s.last);
        cgsize_t size[3] = {spec.meshverts, ncell, 0};
        CGW(cg_zone_write(fn, b, "Mesh", size, CGNS_ENUMV(Unstructured), &z));
        std::vector<double> x, y, zz;
        for (int v = 1; v <= spec.meshverts; ++v) {
            x.push_back(v);
            y.push_back(-v);
            zz.push_back(0.5 * v);
        }
        int c = 0;
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &c));
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &c));
        CGW(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), "CoordinateZ", zz.data(), &c));
        for (const auto& s : spec.sections) {
            int sec = 0;
            if (s.type == CGNS_ENUMV(MIXED)) {
                std::vector<cgsize_t> offsets{0};
                std::size_t p = 0;
                while (p < s.conn.size()) {
                    int npe = 0;
                    cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(s.conn[p]), &npe);
                    p += static_cast<std::size_t>(npe) + 1;
                    offsets.push_back(static_cast<cgsize_t>(p));
                }
                CGW(cg_poly_section_write(fn, b, z, s.name.c_str(), s.type, s.first, s.last, 0,
                                          s.conn.data(), offsets.data(), &sec));
            } else {
                CGW(cg_section_write(fn, b, z, s.name.c_str(), s.type, s.first, s.last, 0,
                                     s.conn.data(), &sec));
            }
        }
        writesolutions(z, spec.meshverts, offset);
    }
    CGW(cg_close(fn));
}

// Rewrites the element range of a section of a written file, leaving its data as it is:
// damage that the library's own checks let pass.
inline void setsectionrange(const std::string& path, const std::string& zone, const std::string& section,
                            cgsize_t first, cgsize_t last)
{
    int fn = 0, cgio = 0;
    double root = 0, node = 0;
    CGW(cg_open(path.c_str(), CG_MODE_MODIFY, &fn));
    CGW(cg_get_cgio(fn, &cgio));
    CGW(cg_root_id(fn, &root));
    const std::string where = "/Base/" + zone + "/" + section + "/ElementRange";
    ASSERT_EQ(cgio_get_node_id(cgio, root, where.c_str(), &node), CG_OK) << where;
    const cgsize_t range[2] = {first, last};
    ASSERT_EQ(cgio_write_all_data(cgio, node, range), CG_OK) << where;
    CGW(cg_close(fn));
}

}  // namespace marvex::testing
