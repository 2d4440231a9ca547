// Readers of the two OVERFLOW files: the multi-zone PLOT3D grid as formatted text (zone
// count, the j, k, l sizes of every zone, then per zone x, y, z and the blanking flags,
// read list-directed) and the solution (Q) file as binary sequential records (zone count,
// sizes with nq and nqc, then per zone a flow-condition record and the Q array). Each
// reader streams one zone at a time; bad numbers, short files and short records stop the
// run with a message that names the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

struct Plot3dDims {
    int jd = 0, kd = 0, ld = 0;
    std::int64_t points() const { return std::int64_t{jd} * kd * ld; }
};

// Values of a list-directed read taken one by one from a formatted channel. A read starts
// on a new line, runs over as many lines as it needs, and endread() drops what is left on
// the line where it ended.
class ListStream {
public:
    ListStream(RunContext& ctx, int unit, std::string file);
    std::int64_t readint();
    double readreal();
    void endread();

private:
    const std::string& next();
    [[noreturn]] void formaterror();

    RunContext& ctx_;
    int unit_;
    std::string file_;
    std::string line_;
    std::vector<std::string> values_;
    std::size_t pos_ = 0;
    bool haveline_ = false;
};

// The zone count of the grid file, then the sizes of every zone (each its own read).
std::int64_t readgridzones(ListStream& in);
std::vector<Plot3dDims> readgriddims(RunContext& ctx, ListStream& in, int nz, const std::string& file);
// The most points the converted zones may hold together: their node ids fill 8-column fields.
inline constexpr std::int64_t kMaxGridPoints = 99999999;
// One zone: x, y, z and the blanking flags of its points, j fastest, then k, then l.
void readgridzone(ListStream& in, std::int64_t n, std::vector<double>& x, std::vector<double>& y,
                  std::vector<double>& z, std::vector<int>& iblank);

// Record 2 of the solution file: the sizes of every zone, nq and nqc.
struct QHeader {
    int nz = 0;
    std::vector<Plot3dDims> dims;
    int nq = 0, nqc = 0;
};

// Reads records 1 and 2. Record 1's zone count is returned in nz; when it differs from
// the grid's the caller stops, so record 2 is read only when nzgrid matches.
void readqcount(RunContext& ctx, int unit, const std::string& file, QHeader& q);
void readqdims(RunContext& ctx, int unit, const std::string& file, QHeader& q);
// The flow-condition record and the Q array of one zone; density receives Q(j,k,l,1) of
// its n points, widened to double. Q files written with 8-byte reals are read as such.
void readqzone(RunContext& ctx, int unit, const std::string& file, int zone, std::int64_t n, int nq,
               std::vector<double>& density);

}  // namespace marvex
