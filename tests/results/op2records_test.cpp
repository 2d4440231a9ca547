// The OP2 record layer: data-block headers, logical records delivered in pieces or passed
// over, both word widths, and the stops on malformed files.
#include <gtest/gtest.h>

#include "resultstest.hpp"
#include "results/op2records.hpp"

namespace marvex::testing {

namespace {

// A block "TABLE" whose logical records are: 25 words split 10/10/5 (values 1..25), an
// empty record, and 3 words (101..103); then a second block "NEXT" of one record.
Op2Writer op2records_twoblocks(int width)
{
    Op2Writer w(width);
    w.label();
    // Positions 0, 1 and 6 hold values that differ, so a shifted or cut trailer shows up in the
    // header test.
    w.header("TABLE", {101, 7, 0, 0, 0, 0, 9});
    Words a;
    for (int i = 1; i <= 25; ++i) a.push_back(w.I(i));
    w.logical(a, {10, 10});
    // An empty logical record is the opening pair 1, 0 followed at once by its end key. The end
    // key comes from the writer's counter, which header() sets to -4: the 25-word record took -4,
    // this one takes -5 and the next -6.
    w.key(1);
    w.data({w.I(0)});
    w.key(w.endkey--);
    w.logical({w.I(101), w.I(102), w.I(103)});
    w.endblock();
    w.header("NEXT");
    w.logical({w.I(7)});
    w.endblock();
    w.endfile();
    return w;
}

// Fixture run once per word width, with the width as its parameter. A test builds its own file and
// opens it here; the stream then keeps the read position from call to call, so the order of reads
// matters.
struct Layer : ::testing::TestWithParam<int> {
    TempDir tmp;
    RunContext ctx;
    Op2Stream s;
    std::string name;
    std::array<std::int32_t, 7> trailer{};

    // ASSERT macros return from the function they stand in, which is why both helpers return void.
    void open(Op2Writer& w)
    {
        std::string path = tmp.file("t.op2");
        ASSERT_TRUE(w.save(path));
        ASSERT_TRUE(op2open(ctx, s, path));
    }
    // Past the label to the first data-block header.
    void tofirstblock()
    {
        op2skiplabel(ctx, s);
        ASSERT_EQ(IHEADR(ctx, s, name, trailer), 0);
    }
    // Also runs after a test that has closed the stream itself, so op2close must accept a second
    // call.
    ~Layer() override { op2close(s); }
};

TEST_P(Layer, HeaderGivesNameAndTrailerInEitherWordWidth)
{
    Op2Writer w = op2records_twoblocks(GetParam());
    open(w);
    EXPECT_EQ(s.width, GetParam());
    tofirstblock();
    // The name is blank-padded to eight characters at either width, though with 8-byte words its
    // record takes 16 bytes.
    EXPECT_EQ(name, "TABLE   ");
    EXPECT_EQ(trailer[0], 101);
    EXPECT_EQ(trailer[1], 7);
    EXPECT_EQ(trailer[6], 9);
}

TEST_P(Layer, SplitRecordDeliveredWholeInOneCall)
{
    Op2Writer w = op2records_twoblocks(GetParam());
    open(w);
    tofirstblock();
    std::vector<Op2Word> got(100);
    std::int64_t n = 0;
    // Asking for more words than the record holds gives status 1 (end of record) with the true
    // count in n; the joins after words 10 and 20 don't show.
    ASSERT_EQ(IREAD(ctx, s, got, 100, 0, n), 1);
    ASSERT_EQ(n, 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(op2int(s, got[static_cast<std::size_t>(i)]), i + 1);
    // The empty logical record, then the third.
    EXPECT_EQ(IREAD(ctx, s, got, 100, 0, n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(IREAD(ctx, s, got, 100, 0, n), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(op2int(s, got[2]), 103);
    // Status 2 marks the end of the block, met where a fourth record would open.
    EXPECT_EQ(IREAD(ctx, s, got, 100, 0, n), 2);
}

TEST_P(Layer, PiecesGoOnOrSkipTheRest)
{
    struct Case {
        int skip;
        std::int64_t first;     // words wanted in the first call (negative: passed over)
        std::int64_t expect2;   // first word of the second call's delivery
        int status2;
        std::int64_t n2;
    };
    // With skip 0 the next call goes on inside the record: after 20 words it delivers 21..25, and
    // after passing over 22 it delivers 23..25. With skip 1 the rest of the record is dropped,
    // even when no words were asked for. The 20 words end exactly on a data-record boundary, while
    // 22 falls inside the third piece.
    for (Case c : {Case{0, 20, 21, 1, 5}, Case{1, 20, 101, 1, 3}, Case{0, -22, 23, 1, 3}, Case{1, 0, 101, 1, 3}}) {
        Op2Writer w = op2records_twoblocks(GetParam());
        open(w);
        tofirstblock();
        std::vector<Op2Word> got(100);
        std::int64_t n = -1;
        // Status 0 means the logical record held more words than were asked for, whether or not
        // the rest is then skipped.
        ASSERT_EQ(IREAD(ctx, s, got, c.first, c.skip, n), 0) << c.first;
        if (c.first > 0) {
            EXPECT_EQ(op2int(s, got[19]), 20);
        }
        if (c.skip) {
            // The next call starts at the next logical record (the empty one).
            ASSERT_EQ(IREAD(ctx, s, got, 100, 0, n), 1);
            EXPECT_EQ(n, 0);
        }
        EXPECT_EQ(IREAD(ctx, s, got, 100, 0, n), c.status2);
        EXPECT_EQ(n, c.n2);
        EXPECT_EQ(op2int(s, got[0]), c.expect2) << c.first << " skip " << c.skip;
        // The stream belongs to the fixture and is opened again for the next case.
        op2close(s);
    }
}

TEST_P(Layer, PassingOverBlocksReachesTheNextHeaderAndTheEnd)
{
    Op2Writer w = op2records_twoblocks(GetParam());
    open(w);
    tofirstblock();
    std::vector<int> statuses;
    std::int64_t n = 0;
    int st = 0;
    while ((st = IREAD(ctx, s, {}, 0, 1, n)) != 2) statuses.push_back(st);
    // With no words wanted, a record that has words gives 0 and the empty one gives 1, hence 0, 1,
    // 0 for 25, 0 and 3 words.
    EXPECT_EQ(statuses, (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(IHEADR(ctx, s, name, trailer), 0);
    EXPECT_EQ(name, "NEXT    ");
    while (IREAD(ctx, s, {}, 0, 1, n) != 2) {
    }
    // The key 0 written by endfile() stands where a header's key 2 would be, and is reported as
    // -3.
    EXPECT_EQ(IHEADR(ctx, s, name, trailer), -3);
}

INSTANTIATE_TEST_SUITE_P(WordWidth, Layer, ::testing::Values(4, 8));

TEST(Op2Layer, EmptyFileAndLeadingZeroKeyHaveNoBlock)
{
    TempDir tmp;
    RunContext ctx;
    // The first file has no bytes at all, the second only a key 0. Both must open, and both give
    // the end-of-file status.
    for (bool empty : {true, false}) {
        Op2Writer w;
        if (!empty) w.endfile();
        std::string path = tmp.file("e.op2");
        ASSERT_TRUE(w.save(path));
        Op2Stream s;
        ASSERT_TRUE(op2open(ctx, s, path));
        std::string name;
        std::array<std::int32_t, 7> tr{};
        EXPECT_EQ(IHEADR(ctx, s, name, tr), -3);
        op2close(s);
    }
}

TEST(Op2Layer, MissingFileIsReportedToTheCaller)
{
    RunContext ctx;
    Op2Stream s;
    EXPECT_FALSE(op2open(ctx, s, "/nonexistent/folder/x.op2"));
}

// Malformed files: each stops with status 1 and a message naming the file and the record.
TEST(Op2Layer, MalformedFilesStopNamingFileAndRecord)
{
    struct Case {
        const char* what;
        std::function<void(Op2Writer&)> build;
        const char* expect;
    };
    auto good = [](Op2Writer& w) {
        w.header("TABLE");
        w.logical({w.I(1), w.I(2)});
        w.endblock();
    };
    std::vector<Case> cases{
        {"trailer key 6", [](Op2Writer& w) {
             w.key(2);
             w.raw("TABLE   ", 8);
             w.key(-1);
             // The key before the trailer is 7 in a valid header.
             w.key(6);
         }, "1IHEADR BAD KEY =       6"},
        {"unequal markers", [](Op2Writer& w) {
             w.key(2);
             std::uint32_t v[2] = {0x4c424154u, 0x20202045u};
             // The leading marker matches the 8 bytes written; the trailing one says 12.
             w.rawmarked(v, 8, 8, 12);
         }, "bad record marker"},
        {"record shorter than its key", [&](Op2Writer& w) {
             w.header("TABLE");
             w.key(1);
             w.data({w.I(0)});
             // The key announces five words, but the record after it holds two.
             w.key(5);
             w.data({w.I(1), w.I(2)});
         }, "shorter than it claims"},
        {"file ends inside a block", [&](Op2Writer& w) {
             w.header("TABLE");
             w.logical({w.I(1)});
         }, "the file ends where this record is expected"},
        {"file ends inside a record", [&](Op2Writer& w) {
             good(w);
             // The block ends with three 12-byte records: 1, 0 and the key 0. Cutting 30 bytes
             // removes the last two and half of the first, leaving its marker and two bytes of its
             // word.
             w.bytes.resize(w.bytes.size() - 30);
         }, "the file ends inside"},
        {"bad opening pair", [&](Op2Writer& w) {
             w.header("TABLE");
             w.key(3);
         }, "does not open with the key 1"},
        {"marker past the end of the file", [&](Op2Writer& w) {
             w.header("TABLE");
             w.key(1);
             w.data({w.I(0)});
             std::uint32_t v = 5;
             // After the leading marker come the 4-byte word and the 4-byte trailing marker, the 8
             // bytes named in the message.
             w.rawmarked(&v, 4, 1000000, 4);
         }, "the file ends inside the record: its marker gives 1000000 bytes, 8 follow it"},
        {"key record of a wrong size", [&](Op2Writer& w) {
             w.key(2);
             w.raw("TABLE   ", 8);
             w.data({w.I(-1), w.I(0), w.I(0)});
         }, "a key of 4 bytes is expected, the record holds 12"},
    };
    TempDir tmp;
    for (const Case& c : cases) {
        RunContext ctx;
        Op2Writer w;
        c.build(w);
        std::string path = tmp.file("bad.op2");
        ASSERT_TRUE(w.save(path));
        Op2Stream s;
        // Opening succeeds for every case; the damage is met only while reading.
        ASSERT_TRUE(op2open(ctx, s, path));
        auto lines = stoplines(ctx, [&] {
            std::string name;
            std::array<std::int32_t, 7> tr{};
            while (IHEADR(ctx, s, name, tr) == 0) {
                std::int64_t n = 0;
                // No words are asked for, so the checks must also work on records that are merely
                // passed over.
                while (IREAD(ctx, s, {}, 0, 1, n) != 2) {
                }
            }
        });
        EXPECT_TRUE(anyline(lines, c.expect)) << c.what;
        EXPECT_TRUE(anyline(lines, "OP2 file cannot be read: " + path)) << c.what;
        EXPECT_TRUE(anyline(lines, "   record ")) << c.what;
        op2close(s);
    }
}

}  // namespace

}  // namespace marvex::testing
