// CGNS mid-level calls behind CgnsReader. Sizes cross the library boundary as its own
// cgsize_t (32 or 64 bits by build) and are widened to 64 bits on our side.
#include "platform/cgnsio.hpp"

#include <cgns_io.h>
#include <cgnslib.h>

#include <cstring>

namespace marvex {

namespace {

// Names of CGNS nodes are at most 32 characters.
using NameBuf = std::array<char, 33>;

// The search for the terminator stops after 32 characters, so a name that fills the whole field is
// still taken correctly.
std::string fromname(const NameBuf& buf)
{
    return std::string(buf.data(), ::strnlen(buf.data(), 32));
}

// Builds the lower corner of a read range, one entry per index dimension, since the library counts
// from 1.
std::vector<cgsize_t> onebased(std::size_t n)
{
    return std::vector<cgsize_t>(n, 1);
}

// Converts to the library's size type, so the bounds passed in must fit it when it is 32 bits
// wide.
std::vector<cgsize_t> tocg(const std::vector<std::int64_t>& v)
{
    return std::vector<cgsize_t>(v.begin(), v.end());
}

// A failure met below the mid-level library (in its node layer), which the library's own
// message does not tell; taken (and cleared) by the next lasterror().
std::string& nodeerror()
{
    // One message is shared by all readers of the process, which lets the static lasterror() reach
    // it without an object.
    static std::string msg;
    return msg;
}

// Multiplies the upper bounds to get the number of values in the range: {3, 4, 5} gives 60. A zero
// or negative bound makes the count 0, and an empty list gives 1.
std::size_t rangecount(const std::vector<std::int64_t>& rmax)
{
    std::size_t n = 1;
    for (auto v : rmax) n *= static_cast<std::size_t>(v > 0 ? v : 0);
    return n;
}

}  // namespace

// The result of closing is dropped here; a caller who needs it has to call close() first.
CgnsReader::~CgnsReader()
{
    close();
}

bool CgnsReader::open(const std::string& path)
{
    // A reader holds one file at a time, so the previous one is closed first. If the new file
    // fails to open, the reader is left with no file.
    close();
    int fn = -1;
    if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return false;
    fn_ = fn;
    return true;
}

bool CgnsReader::close()
{
    if (fn_ < 0) return true;
    int fn = fn_;
    // The handle is forgotten before the library is called, so a failed close is not tried again
    // by the destructor or the next open().
    fn_ = -1;
    return cg_close(fn) == CG_OK;
}

bool CgnsReader::nbases(int& n)
{
    return cg_nbases(fn_, &n) == CG_OK;
}

bool CgnsReader::baseread(int b, std::string& name, int& celldim, int& physdim)
{
    NameBuf buf{};
    if (cg_base_read(fn_, b, buf.data(), &celldim, &physdim) != CG_OK) return false;
    name = fromname(buf);
    return true;
}

bool CgnsReader::nfamilies(int b, int& n)
{
    return cg_nfamilies(fn_, b, &n) == CG_OK;
}

bool CgnsReader::nzones(int b, int& n)
{
    return cg_nzones(fn_, b, &n) == CG_OK;
}

bool CgnsReader::nunits(int b, int& n)
{
    // The unit query reads the node at the current position: the base is made current so
    // that the units found are those of this file's base.
    if (cg_goto(fn_, b, "end") != CG_OK) return false;
    return cg_nunits(&n) == CG_OK;
}

// Takes no base number because the library reads the units at its current position. Call nunits()
// for the wanted base directly before, as that sets the position.
bool CgnsReader::unitsread(std::array<int, 5>& codes)
{
    CGNS_ENUMT(MassUnits_t) mass{};
    CGNS_ENUMT(LengthUnits_t) length{};
    CGNS_ENUMT(TimeUnits_t) time{};
    CGNS_ENUMT(TemperatureUnits_t) temp{};
    CGNS_ENUMT(AngleUnits_t) angle{};
    if (cg_units_read(&mass, &length, &time, &temp, &angle) != CG_OK) return false;
    codes = {static_cast<int>(mass), static_cast<int>(length), static_cast<int>(time),
             static_cast<int>(temp), static_cast<int>(angle)};
    return true;
}

// Entries the library does not fill stay 0. An unstructured zone with 100 vertices and 80 cells
// starts with 100, 80; a three-dimensional structured zone uses all nine, vertex sizes first, then
// cell sizes.
bool CgnsReader::zoneread(int b, int z, std::string& name, std::array<std::int64_t, 9>& size)
{
    NameBuf buf{};
    std::array<cgsize_t, 9> sz{};
    if (cg_zone_read(fn_, b, z, buf.data(), sz.data()) != CG_OK) return false;
    name = fromname(buf);
    for (std::size_t i = 0; i < 9; ++i) size[i] = sz[i];
    return true;
}

bool CgnsReader::zonetype(int b, int z, int& type)
{
    CGNS_ENUMT(ZoneType_t) t{};
    if (cg_zone_type(fn_, b, z, &t) != CG_OK) return false;
    type = static_cast<int>(t);
    return true;
}

bool CgnsReader::ncoords(int b, int z, int& n)
{
    return cg_ncoords(fn_, b, z, &n) == CG_OK;
}

// rmax needs one bound per index dimension of the zone, because the library reads that many from
// both corners. Values arrive with the first index running fastest, converted to double whatever
// precision the file has.
bool CgnsReader::coordread(int b, int z, const std::string& coordname,
                           const std::vector<std::int64_t>& rmax, std::vector<double>& out)
{
    auto lo = onebased(rmax.size());
    auto hi = tocg(rmax);
    // The library writes through a bare pointer, so the vector must have its full size beforehand.
    // After a failure its earlier contents are gone.
    out.assign(rangecount(rmax), 0.0);
    return cg_coord_read(fn_, b, z, coordname.c_str(), CGNS_ENUMV(RealDouble), lo.data(),
                         hi.data(), out.data()) == CG_OK;
}

bool CgnsReader::nsections(int b, int z, int& n)
{
    return cg_nsections(fn_, b, z, &n) == CG_OK;
}

bool CgnsReader::sectionread(int b, int z, int s, std::string& name, int& type,
                             std::int64_t& first, std::int64_t& last)
{
    NameBuf buf{};
    CGNS_ENUMT(ElementType_t) t{};
    cgsize_t start = 0, end = 0;
    // The library insists on returning the boundary count and parent flag; both are dropped.
    int nbndry = 0, parent = 0;
    if (cg_section_read(fn_, b, z, s, buf.data(), &t, &start, &end, &nbndry, &parent) != CG_OK)
        return false;
    name = fromname(buf);
    type = static_cast<int>(t);
    // Both ends are inclusive: a range of 101 to 150 holds 50 elements.
    first = start;
    last = end;
    return true;
}

// The type must be the one sectionread() gave for this section, since it selects the library call.
// Offsets are read only because that call demands room for them; the caller receives the
// connectivity alone.
bool CgnsReader::elementsread(int b, int z, int s, int type, std::vector<std::int64_t>& conn)
{
    cgsize_t size = 0;
    if (cg_ElementDataSize(fn_, b, z, s, &size) != CG_OK) return false;
    // The size counts stored values, not elements: ten TETRA_4 elements need 40, while a mixed
    // section of one TRI_3 and one QUAD_4 needs 9, type codes included.
    std::vector<cgsize_t> data(static_cast<std::size_t>(size > 0 ? size : 0));
    int status = CG_OK;
    if (type == cgnscode::mixed || type == cgnscode::ngon || type == cgnscode::nface) {
        // Sections of varying element size carry an offset array beside the data. The
        // library fills it from the file whatever the section's element range says, so it
        // is sized by the array's own length in the file, not by the range.
        std::int64_t stored = 0;
        if (!offsetcount(b, z, s, stored)) return false;
        std::vector<cgsize_t> offsets(static_cast<std::size_t>(stored));
        status = cg_poly_elements_read(fn_, b, z, s, data.data(), offsets.data(), nullptr);
    } else {
        status = cg_elements_read(fn_, b, z, s, data.data(), nullptr);
    }
    if (status != CG_OK) return false;
    // conn is replaced only after a successful read, so a failure leaves the caller's list as it
    // was.
    conn.assign(data.begin(), data.end());
    return true;
}

// Finds the array by its node path, built from the base, zone and section names, and reads its
// dimensions without loading it.
bool CgnsReader::offsetcount(int b, int z, int s, std::int64_t& count)
{
    // Clears any message left from an earlier section, which would otherwise hide the library's
    // own message if one of the next calls fails.
    nodeerror().clear();
    std::string base, zone, section;
    int celldim = 0, physdim = 0, type = 0;
    std::array<std::int64_t, 9> size{};
    std::int64_t first = 0, last = 0;
    if (!baseread(b, base, celldim, physdim) || !zoneread(b, z, zone, size) ||
        !sectionread(b, z, s, section, type, first, last))
        return false;
    const std::string path = "/" + base + "/" + zone + "/" + section + "/ElementStartOffset";
    int cgio = 0, ndims = 0;
    double root = 0.0, node = 0.0;
    std::array<cgsize_t, 12> dims{};
    if (cg_get_cgio(fn_, &cgio) != CG_OK || cg_root_id(fn_, &root) != CG_OK) return false;
    // Anything but a one-dimensional, non-empty array is refused, so a count handed back is at
    // least 1 and can size the offset buffer.
    if (cgio_get_node_id(cgio, root, path.c_str(), &node) != CG_OK ||
        cgio_get_dimensions(cgio, node, &ndims, dims.data()) != CG_OK || ndims != 1 || dims[0] < 1) {
        nodeerror() = "the element offsets of section " + section + " cannot be read";
        return false;
    }
    count = dims[0];
    return true;
}

bool CgnsReader::nsols(int b, int z, int& n)
{
    return cg_nsols(fn_, b, z, &n) == CG_OK;
}

bool CgnsReader::solinfo(int b, int z, int sol, std::string& name, int& location)
{
    NameBuf buf{};
    CGNS_ENUMT(GridLocation_t) loc{};
    if (cg_sol_info(fn_, b, z, sol, buf.data(), &loc) != CG_OK) return false;
    name = fromname(buf);
    location = static_cast<int>(loc);
    return true;
}

bool CgnsReader::solsize(int b, int z, int sol, int& datadim, std::array<std::int64_t, 6>& dims)
{
    std::array<cgsize_t, 12> d{};
    if (cg_sol_size(fn_, b, z, sol, &datadim, d.data()) != CG_OK) return false;
    // The library may fill up to twelve dimensions; the first six are passed on, and entries it
    // leaves alone stay 0.
    for (std::size_t i = 0; i < 6; ++i) dims[i] = d[i];
    return true;
}

bool CgnsReader::nfields(int b, int z, int sol, int& n)
{
    return cg_nfields(fn_, b, z, sol, &n) == CG_OK;
}

bool CgnsReader::fieldinfo(int b, int z, int sol, int f, int& datatype, std::string& name)
{
    NameBuf buf{};
    CGNS_ENUMT(DataType_t) t{};
    if (cg_field_info(fn_, b, z, sol, f, &t, buf.data()) != CG_OK) return false;
    datatype = static_cast<int>(t);
    name = fromname(buf);
    return true;
}

// The bounds must match where the solution lives. For a structured zone of 3 x 4 x 5 vertices, a
// cell-centred field without rind has 2 x 3 x 4 = 24 values, not 60.
bool CgnsReader::fieldread(int b, int z, int sol, const std::string& fieldname,
                           const std::vector<std::int64_t>& rmax, std::vector<double>& out)
{
    auto lo = onebased(rmax.size());
    auto hi = tocg(rmax);
    out.assign(rangecount(rmax), 0.0);
    return cg_field_read(fn_, b, z, sol, fieldname.c_str(), CGNS_ENUMV(RealDouble), lo.data(),
                         hi.data(), out.data()) == CG_OK;
}

bool CgnsReader::npe(int type, int& n)
{
    return cg_npe(static_cast<CGNS_ENUMT(ElementType_t)>(type), &n) == CG_OK;
}

std::string CgnsReader::lasterror()
{
    // The node-layer message takes precedence and is handed out once; a second call returns the
    // library's text. Ask right after the failed call, since a message not collected would be
    // reported for a later failure.
    if (!nodeerror().empty()) {
        std::string msg = nodeerror();
        nodeerror().clear();
        return msg;
    }
    const char* msg = cg_get_error();
    // The null test is needed because a std::string must not be built from a null pointer.
    return msg ? std::string(msg) : std::string();
}

}  // namespace marvex
