// The run database: its record lengths against the published table, the file size and
// framing, the reserved words, the job name and channel records, empty surface-model
// arrays, the round trip through a fresh run, damaged files, and record 222 split into
// subrecords.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "deck/setdefaults.hpp"
#include "eqngen/dr3db.hpp"
#include "eqngen/dr3schema.hpp"
#include "records/elemtable.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"
#include "../support/stopcapture.hpp"
#include "../support/tempdir.hpp"

namespace marvex {
namespace {

// Data bytes of records 1 to 221 as the file format publishes them.
constexpr std::int64_t kDr3dbTestBytes[221] = {
    344,    32,     20,     24,     15984,  19980,  12000,  12004,  672000, 8000,   15984,  11988,  16188,  23976,  7996,
    7992,   7992,   11988,  4012,   3996,   7992,   31968,  15984,  896000, 23976,  39992,  15984,  31968,  55952,  31976,
    15984,  687440, 8008,   24,     8,      3200,   1600,   800,    3200,   2400,   12,     86400,  3200,   1600,   24,
    3200,   100000, 480000, 3200,   12812,  1600,   8804,   9604,   16,     8,      3208,   12800,  11200,  3200,   124800,
    11988,  12600,  16016,  72,     4008,   24,     16000,  4,      8000,   12000,  8000,   32000,  32000,  16000,  15984,
    896000, 23976,  896000, 16000,  20000,  4000,   24000,  32000,  20000,  4000,   16000,  160000, 160000, 24,     8,
    16000,  12000,  19996,  32008,  15984,  76800,  23976,  76800,  16000,  16000,  8000,   24000,  32000,  16000,  8000,
    16000,  12000,  8000,   16,     84800,  76800,  76800,  32,     8000,   16000,  4004,   28,     38400,  16024,  153600,
    16,     16,     68,     32480,  16,     16,     8,      28,     16000,  24008,  16000,  61600,  808,    115200, 115200,
    76800,  32000,  9600,   2995200, 16220, 225,    15984,  15984,  15984,  8000,   71928,  1608,   64,     49200,  48,
    12,     160,    88,     16000,  24000,  24000,  501840, 24,     20,     20,     120,    48,     400,    800,    800,
    492,    80,     64,     560,    492,    493476, 984984, 984984, 1968,   992,    560,    11,     11,     15,     8,
    20,     8,      11,     160,    32,     48,     48,     32,     40,     48,     40,     16,     12,     4000,   7992,
    847152, 4,      110,    77,     77,     28,     45,     200,    77,     12,     64004,  480000, 71928,  31968,  23976,
    159840, 15984,  16800,  11996,  15992,  23976,  20,     24,     28,     21000,  7,
};

// The bytes of a file (none when it cannot be opened), read in one piece: a database file
// is 15 MB, and a byte-wise read of it costs the sanitizer build seconds per file.
std::vector<unsigned char> dr3dbtest_bytes(const std::string& path)
{
    // Opening at the end makes tellg return the file size, so the buffer can be allocated once;
    // the seek back to 0 is then needed before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<unsigned char> all(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(all.data()), static_cast<std::streamsize>(all.size()));
    return all;
}

// The records of a file as written: each record's data, the markers checked.
std::vector<std::vector<unsigned char>> dr3dbtest_records(const std::string& path)
{
    // Each record is a 4-byte length, the data and the same length again. This reader takes a
    // record as one piece, so it suits whole files without subrecords; the split-record test looks
    // at the raw bytes instead.
    const std::vector<unsigned char> all = dr3dbtest_bytes(path);
    std::vector<std::vector<unsigned char>> recs;
    std::size_t at = 0;
    while (at + 4 <= all.size()) {
        std::int32_t head = 0, tail = 0;
        // memcpy is used because a marker can start at any byte offset; several records have
        // lengths that are not multiples of 4.
        std::memcpy(&head, all.data() + at, 4);
        EXPECT_GE(head, 0);
        std::memcpy(&tail, all.data() + at + 4 + static_cast<std::size_t>(head), 4);
        EXPECT_EQ(head, tail) << "record " << recs.size();
        recs.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at + 4),
                          all.begin() + static_cast<std::ptrdiff_t>(at + 4 + static_cast<std::size_t>(head)));
        // The two markers add 8 bytes, so the 32-byte dimension record takes 40 bytes of the file.
        at += 8 + static_cast<std::size_t>(head);
    }
    return recs;
}

// Counterpart of dr3dbtest_records. The markers come from the present size of each record, so a
// record that a test has shortened or lengthened still has matching markers, and the reader gets
// past the marker check to the check of the contents.
void dr3dbtest_putrecords(const std::string& path, const std::vector<std::vector<unsigned char>>& recs)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& r : recs) {
        const auto n = static_cast<std::int32_t>(r.size());
        out.write(reinterpret_cast<const char*>(&n), 4);
        out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
        out.write(reinterpret_cast<const char*>(&n), 4);
    }
}

// One run with its own context and surface-model arrays, used both to write a database and to
// receive one. hold must stay declared before dir: members are initialised in declaration order,
// and dir refers to the folder that hold owns.
struct Dr3dbRun {
    std::shared_ptr<testing::TempDir> hold;  // a read-back run shares the folder of its writer
    const testing::TempDir& dir;
    RunContext ctx;
    GridArrays g;
    ElemTable elems;
    Dr3Dims dims;
    std::string screen;

    // The defaults give a small filled model for writing; readback passes 0, 0 and the writer's
    // folder to get an empty run.
    explicit Dr3dbRun(std::int32_t ngrid = 3, std::int32_t nelem = 2, std::shared_ptr<testing::TempDir> shared = nullptr)
        : hold(shared ? shared : std::make_shared<testing::TempDir>()), dir(*hold)
    {
        setdefaults(ctx);
        resetcord(ctx.cordtab);
        // The context gets the address of this object's screen member, so a run must stay where it
        // was built while its context is in use.
        ctx.io.capturescreen(&screen);
        ctx.jobname = padto(dir.file("job"), kFileLen);
        // The arrays get at least one row even for a count of zero, while ngt below keeps the true
        // count.
        creategridarrays(g, std::max(ngrid, 1), std::max(nelem, 1));
        // Values depend on the row, so a shifted or swapped row shows after the round trip: row 3
        // has grid 103 and volume 21.
        for (std::int32_t k = 0; k < ngrid; ++k) {
            const auto r = static_cast<std::size_t>(k);
            g.gridtab[r] = {1, 100 + k, 0, 0, 0};
            for (std::size_t j = 0; j < 10; ++j) g.gridxyz[r][j] = 0.5 * static_cast<double>(k) + static_cast<double>(j);
            g.gridwt[r] = {0.1 * k, 0.2 * k, 0.3 * k};
            g.filewt[r] = {1.0 + k, 2.0 + k};
            g.loaddir[r] = {0, 0, 1};
            g.gridnorm[r] = {0, 1, 0};
            g.gridvol[r] = 7.0 * k;
            g.gridcell[r] = {k, k + 1, k + 2};
        }
        g.ngt = ngrid;
        // Elements are numbered from 500, and the last three words are the grids, so grid(3) of
        // each element is 3.
        for (std::int32_t e = 0; e < nelem; ++e) {
            ElemRec rec;
            rec.v = {1, 3, 500 + e, 9, 1, 2, 3};
            elems.push_back(rec);
            g.elemcell[static_cast<std::size_t>(e)] = {e, e, e};
        }
        ctx.model.nodcnt.total = ngrid;
        ctx.model.elmcnt.total = nelem;
        // The first two words are the grid and element counts, which set the length of record 222.
        // The fifth is the product 18 · ngrid · 28 and has to follow the grid count.
        dims.w = {ngrid, nelem, 28, 1, 18 * ngrid * 28, 28, 1, 1};
    }
    std::string path() const { return dir.file("job_dr3.sdb"); }
    void write() { writedr3file(ctx, dims, g, elems); }
    // Reads the file into a fresh run; returns it.
    std::unique_ptr<Dr3dbRun> readback(const std::string& file)
    {
        // The run is returned through a pointer, which leaves it at the address where its context
        // was set up.
        auto fresh = std::make_unique<Dr3dbRun>(0, 0, hold);
        try {
            // The order matters: opendr3file opens the channel and returns the dimensions that
            // readdr3db needs to go on from there.
            const Dr3Dims d = opendr3file(fresh->ctx, file);
            readdr3db(fresh->ctx, fresh->ctx.units.sdb, file, d, fresh->g, fresh->elems);
            // The dimensions are kept because write() uses them when this run writes a database of
            // its own.
            fresh->dims = d;
        } catch (const RunStop&) {
            // An unexpected stop is reported with its screen text and then passed on, as there is
            // no usable run to return.
            ADD_FAILURE() << "the read stopped:\n" << fresh->screen;
            throw;
        }
        // The channel is closed before the run is handed over, since callers may go on to write
        // with it.
        fresh->ctx.io.close(fresh->ctx.units.sdb);
        return fresh;
    }
};

TEST(Dr3Db, RecordLengthsFollowThePublishedTable)
{
    const std::vector<Dr3Record>& recs = dr3records();
    ASSERT_EQ(recs.size(), 221u);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        // The tables count from 0 and the records from 1.
        EXPECT_EQ(dr3recordbytes(recs[i]), kDr3dbTestBytes[i]) << "record " << i + 1;
        total += kDr3dbTestBytes[i];
    }
    // The sum is taken over the expected lengths, so it guards the table in this test against a
    // mistyped entry.
    EXPECT_EQ(total, 15478586);
}

TEST(Dr3Db, FileSizeMarkersReservedWordsAndNames)
{
    Dr3dbRun run;
    run.ctx.dbreal = 7.5;  // values of the run that have no place must not reach reserved words
    run.ctx.units.dbflag = 3;
    run.write();
    // 15,480,354 is the 15,478,586 data bytes plus 8 marker bytes for each of 221 records. The
    // dimension record adds 40. Record 222 adds 8 for its markers and 208 bytes per grid and 108
    // per element, here 840.
    EXPECT_EQ(std::filesystem::file_size(run.path()), 15480354u + 40 + 8 + 208 * 3 + 108 * 2);
    const auto recs = dr3dbtest_records(run.path());
    // The dimension record comes first, so recs[n] is record n, while table[i] describes record i
    // + 1.
    ASSERT_EQ(recs.size(), 223u);
    EXPECT_EQ(recs[0].size(), 32u);
    for (std::size_t i = 0; i < 221; ++i) EXPECT_EQ(static_cast<std::int64_t>(recs[i + 1].size()), kDr3dbTestBytes[i]);
    // Reserved words are zero.
    const std::vector<Dr3Record>& table = dr3records();
    int reserved = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::size_t at = 0;
        for (const Dr3Item& it : table[i].items) {
            const auto n = static_cast<std::size_t>(dr3itembytes(it));
            if (it.type == Dr3Type::ZeroInt || it.type == Dr3Type::ZeroReal) {
                // The check is on bytes, so a negative zero in a real word would fail too.
                for (std::size_t b = 0; b < n; ++b) EXPECT_EQ(recs[i + 1][at + b], 0) << "record " << i + 1;
                reserved += static_cast<int>(it.count);
            }
            // The offset moves past every item, reserved or not; otherwise the later items would
            // be compared at the wrong place.
            at += n;
        }
    }
    // Pinning the count keeps the loop above from passing merely because the table marks fewer
    // words as reserved.
    EXPECT_EQ(reserved, 30);
    // Record 166: the whole job name, blank-padded; record 191 ends with the database channel.
    const std::string job(recs[166].begin(), recs[166].end());
    EXPECT_EQ(job, padto(run.dir.file("job"), 492));
    std::int32_t last = 0;
    std::memcpy(&last, recs[191].data() + recs[191].size() - 4, 4);
    EXPECT_EQ(last, 99);
    std::int32_t report = 0;
    // The report's channel is the second word of record 187, the same word the damaged-file test
    // changes.
    std::memcpy(&report, recs[187].data() + 4, 4);
    EXPECT_EQ(report, 31);
}

TEST(Dr3Db, EmptyArraysGiveAnEmptyRecord222)
{
    // A negative count has to act like zero: taken literally, −4 would give record 222 a negative
    // length.
    for (std::int32_t n : {0, -4}) {
        Dr3dbRun run(0, 0);
        // The model is built with zero rows, and just the dimension words carry the negative
        // count.
        run.dims.w[0] = run.dims.w[1] = n;
        run.write();
        const auto recs = dr3dbtest_records(run.path());
        ASSERT_EQ(recs.size(), 223u);
        // The empty record is still written with its two markers, which is why 223 records are
        // expected.
        EXPECT_TRUE(recs[222].empty());
        auto back = run.readback(run.path());
        EXPECT_EQ(back->g.ngt, 0);
        EXPECT_EQ(back->elems.size(), 0u);
    }
}

// Every bound place of records 1 to 221 is filled with a pattern, read into a run, written
// again, read into a second fresh run and written once more: the two writes must agree byte
// for byte and carry the pattern, so every field the table names travels both ways.
TEST(Dr3Db, RoundTripThroughAFreshRunKeepsEveryRecordField)
{
    Dr3dbRun run(4, 3);
    run.write();
    // The pattern is laid over a file the engine wrote, so framing, dimensions and everything left
    // unpatterned stay valid.
    auto recs = dr3dbtest_records(run.path());
    const std::vector<Dr3Record>& table = dr3records();
    // The fixed seed gives the same pattern on each run, so a failure can be repeated.
    std::mt19937 gen(11);
    // Numbers of records left as written, counted from 1. Record 187, for one, holds channel
    // numbers, and a changed one stops the read.
    const std::vector<int> fixed = {176, 184, 185, 186, 187, 188, 189, 190, 191, 192, 206, 207};
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (std::find(fixed.begin(), fixed.end(), static_cast<int>(i + 1)) != fixed.end()) continue;
        std::size_t at = 0;
        for (const Dr3Item& it : table[i].items) {
            const auto n = static_cast<std::size_t>(dr3itembytes(it));
            // Items without a bound place have nowhere to be kept in a run, so a pattern in them
            // could not come back.
            if (it.bind) {
                unsigned char* p = recs[i + 1].data() + at;
                if (it.type == Dr3Type::Int)
                    for (std::size_t k = 0; k < n / 4; ++k) {
                        // The cast to signed comes before the subtraction; in unsigned arithmetic
                        // a remainder below 1000 would wrap. The values run from −1000 to 999.
                        const std::int32_t v = static_cast<std::int32_t>(gen() % 2000) - 1000;
                        std::memcpy(p + 4 * k, &v, 4);
                    }
                if (it.type == Dr3Type::Real)
                    for (std::size_t k = 0; k < n / 8; ++k) {
                        // Whole numbers of this size are exact in a double, so the later
                        // comparison byte for byte is not upset by rounding.
                        const double v = static_cast<double>(static_cast<int>(gen() % 2000) - 1000);
                        std::memcpy(p + 8 * k, &v, 8);
                    }
                if (it.type == Dr3Type::Text)
                    for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<unsigned char>('A' + gen() % 26);
            }
            at += n;
        }
    }
    const std::string pattern = run.dir.file("pattern_dr3.sdb");
    dr3dbtest_putrecords(pattern, recs);

    auto first = run.readback(pattern);
    EXPECT_EQ(first->ctx.jobname, std::string(recs[166].begin(), recs[166].end()));
    std::int32_t sid5 = 0;
    // Byte 16 is the fifth word of record 5, and it has to arrive in id[5]: the surface table is
    // indexed from 1.
    std::memcpy(&sid5, recs[5].data() + 4 * 4, 4);
    EXPECT_EQ(first->ctx.surftab.id[5], sid5);
    // The name read from the file is now random letters. The database's file name is built from
    // the job name, so it must be replaced before writing.
    first->ctx.jobname = padto(run.dir.file("first"), kFileLen);
    first->write();
    auto second = run.readback(run.dir.file("first_dr3.sdb"));
    second->ctx.jobname = padto(run.dir.file("second"), kFileLen);
    second->write();
    const auto a = dr3dbtest_records(run.dir.file("first_dr3.sdb"));
    const auto b = dr3dbtest_records(run.dir.file("second_dr3.sdb"));
    ASSERT_EQ(a.size(), b.size());
    int carried = 0;
    // The file without the pattern is the reference for counting the records in which the pattern
    // survived.
    const auto plain = dr3dbtest_records(run.path());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i == 166) continue;  // the job names differ by design
        EXPECT_EQ(a[i], b[i]) << "record " << i;
        if (i >= 1 && i <= 221 && a[i] != plain[i]) ++carried;
    }
    // Two writes would also agree if the reader dropped fields and the writer put defaults in
    // their place. Requiring more than 150 records to differ from the unpatterned file rules out
    // such an empty agreement.
    EXPECT_GT(carried, 150);
    // The surface-model arrays and the coordinate systems come back as written.
    EXPECT_EQ(second->g.gridtab[3][1], 103);
    // These values come from record 222, which the pattern leaves alone, so the constructor's
    // formulas still hold: 0.2 · 2 = 0.4, 1 + 3 = 4 and 7 · 3 = 21.
    EXPECT_DOUBLE_EQ(second->g.gridwt[2][1], 0.4);
    EXPECT_DOUBLE_EQ(second->g.filewt[3][0], 4.0);
    EXPECT_DOUBLE_EQ(second->g.gridvol[3], 21.0);
    ASSERT_EQ(second->elems.size(), 3u);
    EXPECT_EQ(second->elems[2].eid(), 502);
    EXPECT_EQ(second->elems[2].grid(3), 3);
    EXPECT_EQ(second->ctx.cordtab.entries.size(), run.ctx.cordtab.entries.size());
}

TEST(Dr3Db, DamagedFilesStopNamingFileAndRecord)
{
    // The text in what also selects the damage in the loop below, so it must match the comparisons
    // there letter for letter. An empty says marks a file that has to be read without a stop.
    struct Case {
        const char* what;
        int record;  // 1..222 (0 the dimension record), -1 none
        const char* says;
    } cases[] = {
        {"missing", -1, "can NOT be opened"},
        {"cut inside record 139", 139, "record 139: its length markers disagree"},
        {"record 57 one word short", 57, "record 57: it holds 12796 bytes, its items 12800"},
        {"trailing marker changed", 10, "record 10: its length markers disagree"},
        {"record 222 short", 222, "record 222: it holds 100 bytes, the dimension record gives 840"},
        {"channel 31 changed", 187, "record 187: unit table entry 23 holds channel 32, this build uses 31"},
        {"extra bytes at the end of a record", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dr3dbRun run;
        run.write();
        const std::string file = run.dir.file("damaged_dr3.sdb");
        auto recs = dr3dbtest_records(run.path());
        const std::string w = c.what;
        if (w == "missing") {
            // nothing written
        } else if (w == "cut inside record 139") {
            dr3dbtest_putrecords(file, recs);
            std::size_t upto = 0;
            // Adds up the dimension record and records 1 to 138, which gives the start of record
            // 139. The cut 1000 bytes later keeps its leading marker and 996 data bytes, but no
            // trailing marker.
            for (int i = 0; i < 139; ++i) upto += recs[static_cast<std::size_t>(i)].size() + 8;
            std::filesystem::resize_file(file, upto + 1000);
        } else {
            // These changes are made before the file is written, so the markers agree with the new
            // lengths and the stop must come from comparing the length with what is expected.
            if (w == "record 57 one word short") recs[57].resize(recs[57].size() - 4);
            if (w == "record 222 short") recs[222].resize(100);
            if (w == "channel 31 changed") {
                const std::int32_t v = 32;
                std::memcpy(recs[187].data() + 4, &v, 4);
            }
            // A record longer than its items is accepted: the filler bytes must neither stop the
            // read nor disturb the records after it.
            if (w == "extra bytes at the end of a record") recs[5].resize(recs[5].size() + 8, 0xee);
            dr3dbtest_putrecords(file, recs);
            if (w == "trailing marker changed") {
                // Finds the trailing marker of record 10: the start of the record, 4 bytes of
                // leading marker, then its 8000 data bytes.
                std::size_t at = 0;
                for (int i = 0; i < 10; ++i) at += recs[static_cast<std::size_t>(i)].size() + 8;
                at += 4 + recs[10].size();
                // Opening for both reading and writing keeps the rest of the file; an output-only
                // open would empty it.
                std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
                f.seekp(static_cast<std::streamoff>(at));
                const std::int32_t bad = 12;
                f.write(reinterpret_cast<const char*>(&bad), 4);
            }
        }
        if (*c.says == '\0') {
            auto back = run.readback(file);
            EXPECT_EQ(back->ctx.surftab.id[1], run.ctx.surftab.id[1]);
            EXPECT_EQ(back->g.gridtab[2][1], 102);
            continue;
        }
        // readback would report the stop as a failure, so the read is done here by hand in a fresh
        // run that shares the folder.
        Dr3dbRun fresh(0, 0, run.hold);
        const std::string screen = testing::screenofstop(fresh.ctx, [&] {
            const Dr3Dims d = opendr3file(fresh.ctx, file);
            readdr3db(fresh.ctx, fresh.ctx.units.sdb, file, d, fresh.g, fresh.elems);
        });
        // The message must give the file as well as the record, so both are looked for.
        EXPECT_NE(screen.find(file), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    }
}

TEST(Dr3Db, Record222SplitIntoSubrecordsReadsBackIdentically)
{
    Dr3dbRun run(10, 4);
    // The steps of write() are done by hand because the marker size and the subrecord limit have
    // to be set after the open and before the first record.
    const int unit = run.ctx.units.sdb;
    ASSERT_TRUE(run.ctx.io.open(unit, run.path(), FileStatus::Replace, FileForm::Unformatted));
    run.ctx.io.setrecordmarker(unit, 4);
    run.ctx.io.setsubrecordlimit(unit, 1024);
    // The dimension record is eight 4-byte words and must come first, as opendr3file reads it
    // before anything else.
    run.ctx.io.writerec(unit, run.dims.w.data(), 32);
    writdr3db(run.ctx, unit, run.dims, run.g, run.elems);
    run.ctx.io.close(unit);
    // Record 222 (2,512 bytes) is three subrecords: the first head marker negative.
    const std::vector<unsigned char> all = dr3dbtest_bytes(run.path());
    // 10 grids and 4 elements give 2080 + 432 = 2512 bytes, split as 1024 + 1024 + 464, each piece
    // with 8 bytes of markers. Record 222 is the last one, so its start is found by counting back
    // from the end.
    const std::size_t tail = 2512 + 3 * 8;
    ASSERT_GT(all.size(), tail);
    std::int32_t head = 0;
    std::memcpy(&head, all.data() + all.size() - tail, 4);
    // A negative leading marker says that another subrecord follows; its size gives the bytes in
    // this piece.
    EXPECT_EQ(head, -1024);
    auto back = run.readback(run.path());
    // Comparing all ten rows with the writer's arrays shows that the pieces were joined without
    // marker bytes left in the data.
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(back->g.gridtab[k], run.g.gridtab[k]);
        EXPECT_EQ(back->g.gridxyz[k], run.g.gridxyz[k]);
        EXPECT_EQ(back->g.gridwt[k], run.g.gridwt[k]);
    }
    EXPECT_EQ(back->elems.size(), 4u);
}

}  // namespace
}  // namespace marvex
