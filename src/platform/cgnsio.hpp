// The engine's only door to the CGNS library (mid-level interface). The flow-model
// conversion reads CGNS files through these calls alone, so the library's types, its
// 32- or 64-bit size type and its version differences stay in this file pair.
//
// Every call returns true on success. On failure the library's own message is kept and
// returned by lasterror(); the caller decides how the run ends. A file is closed when its
// reader goes out of scope, also when a stop unwinds past it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace marvex {

// Codes of the CGNS standard that the conversion looks at.
namespace cgnscode {
inline constexpr int structured = 2;
inline constexpr int unstructured = 3;
inline constexpr int vertex = 2;  // grid location
// Element types.
inline constexpr int tri3 = 5, tri6 = 6, quad4 = 7, quad8 = 8, quad9 = 9;
inline constexpr int tetra4 = 10, tetra10 = 11, pyra5 = 12, pyra14 = 13;
inline constexpr int penta6 = 14, penta15 = 15, penta18 = 16, hexa8 = 17, hexa20 = 18, hexa27 = 19;
inline constexpr int mixed = 20;
// Of the face and volume types (TRI_3 .. HEXA_27), the volume ones.
constexpr bool volumetype(std::int64_t type) { return type >= tetra4; }
inline constexpr int ngon = 22;
inline constexpr int nface = 23;
}  // namespace cgnscode

// One open CGNS file in read mode. Bases, zones, sections, solutions and fields are
// numbered from 1 as in the library. Index ranges are 1 .. the first idim size values.
class CgnsReader {
public:
    CgnsReader() = default;
    ~CgnsReader();
    CgnsReader(const CgnsReader&) = delete;
    CgnsReader& operator=(const CgnsReader&) = delete;

    bool open(const std::string& path);
    bool close();
    int handle() const { return fn_; }

    bool nbases(int& n);
    bool baseread(int b, std::string& name, int& celldim, int& physdim);
    bool nfamilies(int b, int& n);
    bool nzones(int b, int& n);
    // Unit count and codes of base b (mass, length, time, temperature, angle).
    bool nunits(int b, int& n);
    bool unitsread(std::array<int, 5>& codes);
    bool zoneread(int b, int z, std::string& name, std::array<std::int64_t, 9>& size);
    bool zonetype(int b, int z, int& type);
    bool ncoords(int b, int z, int& n);
    // Reads a coordinate array as doubles over 1 .. rmax (idim = rmax.size() values).
    bool coordread(int b, int z, const std::string& coordname,
                   const std::vector<std::int64_t>& rmax, std::vector<double>& out);
    bool nsections(int b, int z, int& n);
    bool sectionread(int b, int z, int s, std::string& name, int& type, std::int64_t& first,
                     std::int64_t& last);
    // The connectivity of a section as the library stores it; for a MIXED section each
    // element's node list is preceded by its own type code.
    bool elementsread(int b, int z, int s, int type, std::vector<std::int64_t>& conn);
    bool nsols(int b, int z, int& n);
    bool solinfo(int b, int z, int sol, std::string& name, int& location);
    bool solsize(int b, int z, int sol, int& datadim, std::array<std::int64_t, 6>& dims);
    bool nfields(int b, int z, int sol, int& n);
    bool fieldinfo(int b, int z, int sol, int f, int& datatype, std::string& name);
    bool fieldread(int b, int z, int sol, const std::string& fieldname,
                   const std::vector<std::int64_t>& rmax, std::vector<double>& out);

    // Nodes per element of an element type (the library's table), false when the type
    // has no fixed count.
    static bool npe(int type, int& n);
    // The library's message of the last failed call.
    static std::string lasterror();

private:
    // The length of a section's element offset array as the file holds it.
    bool offsetcount(int b, int z, int s, std::int64_t& count);

    int fn_ = -1;
};

}  // namespace marvex
