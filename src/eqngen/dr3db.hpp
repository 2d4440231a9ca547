// The run database `<job>_dr3.sdb`: a binary image of the run's set-up from which a
// design-response evaluation restores the run without deck, model or result files.
// Framing: unformatted sequential records with 4-byte little-endian length markers; the
// dimension record (eight integers), records 1 to 221 of the record table (dr3schema.hpp)
// and record 222, the surface-model arrays. `writdr3db` and `readdr3db` move records 1 to
// 222 through the one record table; `writedr3file` and `opendr3file` add the file around.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace marvex {

struct RunContext;
struct GridArrays;
class ElemTable;

// The dimension record: ngrid, nelem, ndist, nact, mxx, mxz, nslot, npolysurf.
struct Dr3Dims {
    std::array<std::int32_t, 8> w{};
    std::int64_t ngrid() const { return w[0] < 0 ? 0 : w[0]; }
    std::int64_t nelem() const { return w[1] < 0 ? 0 : w[1]; }
};

// Bytes of record 222 for the dimensions.
std::int64_t dr3arraybytes(const Dr3Dims& dims);

// Records 1 to 222 on channel `unit`, open for unformatted output after the dimension
// record. The grid arrays hold `ngrid` rows and the element arrays `nelem`.
void writdr3db(RunContext& ctx, int unit, const Dr3Dims& dims, const GridArrays& g, const ElemTable& elems);

// Reads records 1 to 222 from channel `unit` (positioned after the dimension record) into
// the run and into `g` and `elems`, which it creates from the dimensions. A short file, a
// record shorter than its items, markers that disagree, a record 222 whose length differs
// from the dimensions, or channel numbers of another build stop the run with a message
// naming `file` and the record.
void readdr3db(RunContext& ctx, int unit, const std::string& file, const Dr3Dims& dims, GridArrays& g, ElemTable& elems);

// Writes the whole file `<job>_dr3.sdb` on the run database channel (replacing any file of
// that name) and closes it.
void writedr3file(RunContext& ctx, const Dr3Dims& dims, const GridArrays& g, const ElemTable& elems);

// Opens `file` on the run database channel and reads its dimension record; a missing file
// or a damaged dimension record stops the run.
Dr3Dims opendr3file(RunContext& ctx, const std::string& file);

}  // namespace marvex
