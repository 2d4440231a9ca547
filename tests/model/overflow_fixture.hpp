// OVERFLOW files for the conversion tests: a formatted multi-zone PLOT3D grid with
// blanking flags and a binary Q file of sequential records (4-byte length markers,
// little-endian), written here without the engine's own I/O layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"

namespace marvex::testing {

struct FlowZone {
    int jd = 3, kd = 2, ld = 2;
    int points() const { return jd * kd * ld; }
};

// Point (j, k, l) of zone z lies at (j + 0.5, k, l + 10 z); its blanking flag is 1 except
// for the points listed in `blanked` (zone, point index 1-based). Values are written four
// to a line so that arrays run over lines and share them.
inline void writeflowgrid(const std::string& path, const std::vector<FlowZone>& zones,
                          const std::vector<std::pair<int, int>>& blanked = {},
                          const std::string& dimtail = "")
{
    std::ofstream out(path);
    out << fmt("(I5)", {static_cast<int>(zones.size())}) << "\n";
    for (const auto& z : zones) out << fmt("(3I6)", {z.jd, z.kd, z.ld}) << dimtail << "\n";
    for (std::size_t zi = 0; zi < zones.size(); ++zi) {
        const auto& z = zones[zi];
        std::vector<std::string> values;
        for (int c = 0; c < 3; ++c)
            for (int l = 1; l <= z.ld; ++l)
                for (int k = 1; k <= z.kd; ++k)
                    for (int j = 1; j <= z.jd; ++j) {
                        double v = c == 0 ? j + 0.5 : c == 1 ? k : l + 10.0 * static_cast<double>(zi + 1);
                        values.push_back(fmt("(1P,E16.8)", {v}));
                    }
        for (int p = 1; p <= z.points(); ++p) {
            int flag = 1;
            for (auto [bz, bp] : blanked)
                if (bz == static_cast<int>(zi + 1) && bp == p) flag = 0;
            values.push_back(fmt("(I3)", {flag}));
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            out << values[i] << ((i % 4 == 3 || i + 1 == values.size()) ? "\n" : ",");
    }
}

inline void putrecord(std::ofstream& out, const std::vector<unsigned char>& data)
{
    auto n = static_cast<std::uint32_t>(data.size());
    unsigned char m[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                          static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    out.write(reinterpret_cast<const char*>(m), 4);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.write(reinterpret_cast<const char*>(m), 4);
}

template <class T>
void putvalue(std::vector<unsigned char>& rec, T v)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    rec.insert(rec.end(), b, b + sizeof(T));
}

struct FlowQSpec {
    int nq = 5, nqc = 0;
    bool wide = false;          // 8-byte reals
    int nzrecord = -1;          // zone count written in record 1 (-1: the real count)
    std::vector<FlowZone> dims;  // sizes written in record 2 (empty: the grid's)
    int shortzone = 0;          // zone whose solution record is cut short
};

// Q(j, k, l, 1) of point p (1-based) of zone z is z + p / 4; the other variables 99.
inline void writeflowq(const std::string& path, const std::vector<FlowZone>& zones, const FlowQSpec& spec = {})
{
    std::ofstream out(path, std::ios::binary);
    std::vector<unsigned char> rec;
    putvalue<std::int32_t>(rec, spec.nzrecord >= 0 ? spec.nzrecord : static_cast<int>(zones.size()));
    putrecord(out, rec);
    rec.clear();
    const auto& dims = spec.dims.empty() ? zones : spec.dims;
    for (const auto& z : dims) {
        putvalue<std::int32_t>(rec, z.jd);
        putvalue<std::int32_t>(rec, z.kd);
        putvalue<std::int32_t>(rec, z.ld);
    }
    putvalue<std::int32_t>(rec, spec.nq);
    putvalue<std::int32_t>(rec, spec.nqc);
    putrecord(out, rec);
    for (std::size_t zi = 0; zi < zones.size(); ++zi) {
        rec.clear();
        for (float f : {0.8f, 2.0f, 1.0e6f, 0.0f}) putvalue(rec, f);
        putrecord(out, rec);
        rec.clear();
        for (int n = 1; n <= spec.nq; ++n)
            for (int p = 1; p <= zones[zi].points(); ++p) {
                double v = n == 1 ? static_cast<double>(zi + 1) + p / 4.0 : 99.0;
                if (spec.wide)
                    putvalue(rec, v);
                else
                    putvalue(rec, static_cast<float>(v));
            }
        if (spec.shortzone == static_cast<int>(zi + 1)) rec.resize(rec.size() / 2);
        putrecord(out, rec);
    }
}

}  // namespace marvex::testing
