// Writer and reader of the run database (see dr3db.hpp). Each fixed record is assembled
// in one buffer from the record table and written as one block; record 222 holds the
// surface-model arrays whole, each as one block.
#include "eqngen/dr3db.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/fortran_format.hpp"
#include "eqngen/dr3schema.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Writes and reads the run database: a dimension record, the fixed records of the schema table in
// their order, and last the surface-model arrays. dr3db_fixedrecord and dr3db_arraypieces each
// serve both directions, so writer and reader cannot drift apart in layout. writedr3file handles a
// whole file from open to close. Reading takes two calls: opendr3file returns the dimensions and
// leaves the channel open just behind their record, and readdr3db must continue from there with
// those dimensions.
constexpr int kDr3dbArrayRecord = 222;

// Callers go on without an else branch and use what they have just checked, so this must never
// return.
[[noreturn]] void dr3db_fail(RunContext& ctx, const std::string& file, int rec, const std::string& what)
{
    stoprun(ctx, {" **Error: run database " + file + " can NOT be read", "   record " + fmt_i(rec, 0) + ": " + what});
}

// Bytes of one record-222 item.
struct Dr3dbPiece {
    // A borrowed view: the array behind it must be neither resized nor freed until the transfer is
    // done.
    unsigned char* p;
    std::size_t n;
};

// The ten arrays of record 222, with the row-major weight tables turned into the file's
// column order (all rows of column 1 first) through `colbuf`.
template <class Fn>
void dr3db_arraypieces(const Dr3Dims& d, std::vector<std::int32_t>& elem24, GridArrays& g,
                       std::vector<double>& wtcols, std::vector<double>& areacols, Fn&& fn)
{
    const auto ng = static_cast<std::size_t>(d.ngrid());
    const auto ne = static_cast<std::size_t>(d.nelem());
    auto bytes = [](auto* p) { return reinterpret_cast<unsigned char*>(p); };
    // The order of these calls is the byte order in the file, and the sizes come from the
    // dimensions alone, not from the arrays. A change here alters the file format and must be
    // matched in dr3arraybytes.
    fn(Dr3dbPiece{bytes(elem24.data()), 96 * ne});
    fn(Dr3dbPiece{bytes(g.elemcell.data()), 12 * ne});
    fn(Dr3dbPiece{bytes(g.gridtab.data()), 20 * ng});
    fn(Dr3dbPiece{bytes(g.gridcell.data()), 12 * ng});
    fn(Dr3dbPiece{bytes(g.gridxyz.data()), 80 * ng});
    fn(Dr3dbPiece{bytes(wtcols.data()), 24 * ng});
    fn(Dr3dbPiece{bytes(areacols.data()), 16 * ng});
    fn(Dr3dbPiece{bytes(g.loaddir.data()), 24 * ng});
    fn(Dr3dbPiece{bytes(g.gridnorm.data()), 24 * ng});
    fn(Dr3dbPiece{bytes(g.gridvol.data()), 8 * ng});
}

// Walks the items of one record, with `at` as the running byte offset. buf must already hold
// dr3recordbytes(rec) bytes: the writer sizes it so, and the reader checks the length first. An
// item without a binding still advances the offset, so the items behind it keep their places.
void dr3db_fixedrecord(RunContext& ctx, bool reading, const Dr3Record& rec, std::vector<unsigned char>& buf)
{
    std::size_t at = 0;
    for (const Dr3Item& item : rec.items) {
        const auto n = static_cast<std::size_t>(dr3itembytes(item));
        // The buffer is reused from record to record, so each field is blanked or zeroed before
        // its binding runs. Otherwise an unbound item would carry bytes of the previous record
        // into the file.
        if (!reading) std::fill(buf.begin() + static_cast<std::ptrdiff_t>(at), buf.begin() + static_cast<std::ptrdiff_t>(at + n),
                                item.type == Dr3Type::Text ? static_cast<unsigned char>(' ') : 0);
        if (item.bind) {
            Dr3Visit v(ctx, reading, item, buf.data() + at);
            item.bind(v, ctx);
        }
        at += n;
    }
}

}  // namespace

// Per grid the pieces take 20 + 12 + 80 + 24 + 16 + 24 + 24 + 8 = 208 bytes, per element 96 + 12 =
// 108. A model of 100 grids and 50 elements gives 20800 + 5400 = 26200 bytes.
std::int64_t dr3arraybytes(const Dr3Dims& dims)
{
    return 208 * dims.ngrid() + 108 * dims.nelem();
}

void writdr3db(RunContext& ctx, int unit, const Dr3Dims& dims, const GridArrays& gin, const ElemTable& elems)
{
    const std::vector<Dr3Record>& recs = dr3records();
    std::vector<unsigned char> buf;
    for (const Dr3Record& rec : recs) {
        buf.resize(static_cast<std::size_t>(dr3recordbytes(rec)));
        dr3db_fixedrecord(ctx, false, rec, buf);
        ctx.io.writerec(unit, buf.data(), buf.size());
    }

    // Record 222. The arrays are only read here; the pieces are taken through a mutable
    // view because the reader shares the layout.
    GridArrays& g = const_cast<GridArrays&>(gin);
    const auto ng = static_cast<std::size_t>(dims.ngrid());
    const auto ne = static_cast<std::size_t>(dims.nelem());
    // The pieces take their lengths from dims, so dimensions above the array sizes would send
    // memory beyond the arrays to the file.
    if (ng > g.gridtab.size() || ne > g.elemcell.size())
        stoprun(ctx, {" **Error: the run database sizes exceed the surface-model arrays"});
    std::vector<std::int32_t> elem24(24 * ne, 0);
    // Every element gets a row of 24 integers: one with 10 values fills 40 bytes and leaves 14
    // zeros. Rows beyond the end of the table stay all zero, and the reader drops them.
    for (std::size_t k = 0; k < elems.size() && k < ne; ++k) {
        const ElemView e = elems[k];
        std::memcpy(elem24.data() + 24 * k, e.data(), static_cast<std::size_t>(std::clamp(e.size(), 0, 24)) * 4);
    }
    std::vector<double> wtcols(3 * ng), areacols(2 * ng);
    for (std::size_t k = 0; k < ng; ++k) {
        // Row k, column j goes to j * ng + k: with 4 grids, gridwt[2][1] lands in wtcols[6].
        for (std::size_t j = 0; j < 3; ++j) wtcols[j * ng + k] = g.gridwt[k][j];
        for (std::size_t j = 0; j < 2; ++j) areacols[j * ng + k] = g.filewt[k][j];
    }
    std::vector<std::span<const unsigned char>> pieces;
    // The pieces point into elem24, wtcols and areacols as well as g, so these locals must live
    // until the write below is done.
    dr3db_arraypieces(dims, elem24, g, wtcols, areacols, [&](Dr3dbPiece p) { pieces.emplace_back(p.p, p.n); });
    ctx.io.writerecpieces(unit, pieces);
}

void readdr3db(RunContext& ctx, int unit, const std::string& file, const Dr3Dims& dims, GridArrays& g, ElemTable& elems)
{
    const std::vector<Dr3Record>& recs = dr3records();
    std::vector<unsigned char> buf;
    // The number n only serves the message; which record is read depends on the channel's position
    // alone. Both failures end the run, so after a call buf holds a complete record.
    auto next = [&](int n) {
        const RecRead r = ctx.io.readrecord(unit, buf);
        if (r == RecRead::End) dr3db_fail(ctx, file, n, "the file ends before it");
        if (r == RecRead::Corrupt)
            dr3db_fail(ctx, file, n, "its length markers disagree or it runs past the end of the file");
    };
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        next(n);
        const auto need = static_cast<std::size_t>(dr3recordbytes(recs[i]));
        // A longer record passes and its surplus is ignored, but a shorter one would let the items
        // read past the buffer.
        if (buf.size() < need)
            dr3db_fail(ctx, file, n,
                       "it holds " + fmt_i(static_cast<std::int64_t>(buf.size()), 0) + " bytes, its items " +
                           fmt_i(static_cast<std::int64_t>(need), 0));
        try {
            dr3db_fixedrecord(ctx, true, recs[i], buf);
        } catch (const std::runtime_error& e) {
            dr3db_fail(ctx, file, n, std::string(e.what()) + " (a database of another build)");
        }
    }

    // The arrays go from the file straight into their places, once the file is known to
    // have room for them: a record the file cannot hold is read as it stands and named.
    const auto expect = static_cast<std::uint64_t>(dr3arraybytes(dims));
    {
        std::error_code ec;
        const auto fsize = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
        const std::int64_t at = ctx.io.recordoffset(unit);
        // This runs before any array is sized from dims, so damaged dimensions cannot ask for
        // memory the file could never fill. With 26200 bytes expected, a file of 30000 bytes and
        // offset 5000, only 25000 remain and the record is examined in buf instead. The max keeps
        // an offset past the end from wrapping into a huge unsigned number, while a negative
        // expected size does wrap and so fails the test.
        if (ec || at < 0 || expect > static_cast<std::uint64_t>(std::max<std::int64_t>(fsize - at, 0))) {
            next(kDr3dbArrayRecord);
            if (buf.size() != expect)
                dr3db_fail(ctx, file, kDr3dbArrayRecord,
                           "it holds " + fmt_i(static_cast<std::int64_t>(buf.size()), 0) +
                               " bytes, the dimension record gives " + fmt_i(static_cast<std::int64_t>(expect), 0));
        }
    }
    buf = {};
    const auto ng = static_cast<std::size_t>(dims.ngrid());
    const auto ne = static_cast<std::size_t>(dims.nelem());
    // The arrays must have their final size before the pieces are formed, because the pieces keep
    // raw pointers into them.
    creategridarrays(g, static_cast<std::int64_t>(ng), static_cast<std::int64_t>(ne));
    std::vector<std::int32_t> elem24(24 * ne);
    std::vector<double> wtcols(3 * ng), areacols(2 * ng);
    std::vector<std::span<unsigned char>> pieces;
    dr3db_arraypieces(dims, elem24, g, wtcols, areacols, [&](Dr3dbPiece p) { pieces.emplace_back(p.p, p.n); });
    std::uint64_t length = 0;
    const RecRead r = ctx.io.readrecordpieces(unit, pieces, length);
    if (r == RecRead::End) dr3db_fail(ctx, file, kDr3dbArrayRecord, "the file ends before it");
    if (r == RecRead::Corrupt)
        dr3db_fail(ctx, file, kDr3dbArrayRecord, "its length markers disagree or it runs past the end of the file");
    // A record of another length would leave array tails unfilled or data unread, so nothing is
    // unpacked before this check.
    if (length != expect)
        dr3db_fail(ctx, file, kDr3dbArrayRecord,
                   "it holds " + fmt_i(static_cast<std::int64_t>(length), 0) + " bytes, the dimension record gives " +
                       fmt_i(static_cast<std::int64_t>(expect), 0));
    // Undoes the writer's reordering: with 4 grids, wtcols[6] returns to gridwt[2][1].
    for (std::size_t k = 0; k < ng; ++k) {
        for (std::size_t j = 0; j < 3; ++j) g.gridwt[k][j] = wtcols[j * ng + k];
        for (std::size_t j = 0; j < 2; ++j) g.filewt[k][j] = areacols[j * ng + k];
    }
    // The model's grid total is held to the rows just read: 120 against 100 rows gives 100, and a
    // negative total gives 0.
    g.ngt = std::clamp<std::int64_t>(ctx.model.nodcnt.total, 0, static_cast<std::int64_t>(ng));
    // An all-zero row is the place of the one element a model without elements is given.
    elems.clear();
    for (std::size_t k = 0; k < ne; ++k) {
        ElemRec r;
        std::memcpy(r.v.data(), elem24.data() + 24 * k, 96);
        // The writer's padding rows stand behind its elements, so skipping them shifts no element,
        // though elems may end up shorter than ne.
        if (std::all_of(r.v.begin(), r.v.end(), [](std::int32_t x) { return x == 0; })) continue;
        // The count is checked before the element is stored, so later loops over its nodes stay
        // within kElemMaxGrids; 0 is accepted.
        if (r.nn() < 0 || r.nn() > kElemMaxGrids)
            dr3db_fail(ctx, file, kDr3dbArrayRecord, "element " + fmt_i(static_cast<std::int64_t>(k + 1), 0) + " has " +
                                                         fmt_i(r.nn(), 0) + " nodes");
        elems.push_back(r);
    }
}

void writedr3file(RunContext& ctx, const Dr3Dims& dims, const GridArrays& g, const ElemTable& elems)
{
    const int unit = ctx.units.sdb;
    ctx.io.close(unit);
    const std::string name = std::string(uptoblank(ctx.jobname)) + "_dr3.sdb";
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Replace, FileForm::Unformatted, &why))
        stoprun(ctx, {" **Error: the run database can NOT be opened: " + name, "   " + why});
    // Writer and reader make the same marker setting before their first record; if they differed,
    // the record lengths could not be read back.
    ctx.io.setrecordmarker(unit, 4);
    ctx.io.writerec(unit, dims.w.data(), sizeof(dims.w));
    writdr3db(ctx, unit, dims, g, elems);
    ctx.io.close(unit);
}

Dr3Dims opendr3file(RunContext& ctx, const std::string& file)
{
    const int unit = ctx.units.sdb;
    ctx.io.close(unit);
    std::string why;
    if (!ctx.io.open(unit, file, FileStatus::Old, FileForm::Unformatted, &why))
        stoprun(ctx, {" **Error: run database " + file + " can NOT be opened", "   " + why});
    ctx.io.setrecordmarker(unit, 4);
    std::vector<unsigned char> buf;
    const RecRead r = ctx.io.readrecord(unit, buf);
    // At least 32 bytes are needed for the copy below; a longer record passes, and only its first
    // 32 are used.
    if (r != RecRead::Ok || buf.size() < 32)
        stoprun(ctx, {" **Error: run database " + file + " can NOT be read", "   its dimension record is missing or damaged"});
    Dr3Dims d;
    std::memcpy(d.w.data(), buf.data(), 32);
    return d;
}

}  // namespace marvex
