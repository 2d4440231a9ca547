// The streamed model text: lines as a plain split of the file gives them, across the
// stream's buffer refills, from any line start and up to any stop, and lines of any length
// held whole by the card lines of a walk.
#include "records/modeltext.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "model/nastran_walk.hpp"
#include "../model/modeltest.hpp"

namespace marvex {
namespace {

struct Piece {
    std::size_t from, next;  // offset of the line and of the line after it
    std::string text;
};

// The file split at its line ends, as the stream should give it.
std::vector<Piece> splitfile(const std::string& text)
{
    std::vector<Piece> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        out.push_back({pos, nl == std::string::npos ? end : end + 1, text.substr(pos, end - pos)});
        pos = out.back().next;
    }
    return out;
}

// About 1.5 MB of lines of every length from 0 to a few hundred characters, one line longer
// than the stream's first buffer, and a last line without a line end.
std::string bigtext()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(0, 300);
    std::string text;
    int n = 0;
    while (text.size() < (std::size_t{3} << 19)) {
        if (++n == 2000) {
            text.append(600000, 'x');
            text.push_back('\n');
        }
        int k = len(rng);
        for (int i = 0; i < k; ++i) text.push_back(static_cast<char>('a' + (i + n) % 26));
        text.push_back('\n');
    }
    text += "GRID     last line without a line end";
    return text;
}

TEST(TextStream, LinesAreThoseOfAPlainSplitAcrossRefills)
{
    test::ModelRun run;
    const std::string text = bigtext();
    run.write("big.bdf", text);
    const std::vector<Piece> want = splitfile(text);

    TextStream s;
    ASSERT_TRUE(s.open(run.path("big.bdf")));
    std::size_t pos = 0, next = 0;
    std::string_view line;
    std::size_t k = 0;
    while (s.line(pos, SIZE_MAX, line, next)) {
        ASSERT_LT(k, want.size());
        ASSERT_EQ(pos, want[k].from);
        ASSERT_EQ(line, want[k].text) << "line " << k + 1;
        ASSERT_EQ(next, want[k].next);
        pos = next;
        ++k;
    }
    EXPECT_EQ(k, want.size());

    // From line starts taken out of order, up to stops at later line ends.
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, want.size() - 1), span(0, 40);
    for (int trial = 0; trial < 200; ++trial) {
        std::size_t a = pick(rng);
        std::size_t b = std::min(want.size() - 1, a + span(rng));
        std::size_t stop = want[b].next;
        pos = want[a].from;
        for (std::size_t i = a; i <= b; ++i) {
            ASSERT_TRUE(s.line(pos, stop, line, next));
            ASSERT_EQ(line, want[i].text);
            pos = next;
        }
        EXPECT_FALSE(s.line(pos, stop, line, next));
    }
}

TEST(TextStream, MissingFileOrFolderCannotBeOpened)
{
    test::ModelRun run;
    TextStream s;
    EXPECT_FALSE(s.open(run.path("none.bdf")));
    EXPECT_FALSE(s.open(run.dir.string()));
    EXPECT_FALSE(readablefile(run.path("none.bdf")));
    run.write("empty.bdf", "");
    ASSERT_TRUE(s.open(run.path("empty.bdf")));
    std::string_view line;
    std::size_t next = 0;
    EXPECT_FALSE(s.line(0, SIZE_MAX, line, next));
}

TEST(ModelWalk, LongLinesAreHeldWholeAndCardsCrossTheBufferBoundaries)
{
    test::ModelRun run;
    std::string longgrid = "GRID,7,,1.5,2.5,3.5" + std::string(150, ' ') + "$ trailing text";
    std::string text = "$ " + std::string(300, '-') + "\n" + longgrid + "\r\n";
    std::vector<std::string> lines{"$ " + std::string(300, '-'), longgrid};
    for (int i = 0; i < 12000; ++i) {
        std::string l = "GRID    " + fmt_i(i + 100, 8) + "        " + fmt_f(i * 0.5, 8, 2) + "      0.      0.";
        text += l + "\n";
        lines.push_back(l);
    }
    run.model(text);
    ModelWalk walk;
    startwalk(run.ctx, walk, "x");
    CardLine cl, copy;
    std::size_t k = 0;
    while (nextraw(run.ctx, walk, cl)) {
        ASSERT_LT(k, lines.size());
        copy = cl;  // a copy holds the same line
        ASSERT_EQ(copy.raw(), lines[k]);
        ASSERT_EQ(copy.card(), std::string_view(lines[k]).substr(0, 80));
        ASSERT_EQ(copy.lineno, static_cast<std::int64_t>(k + 1));
        ++k;
    }
    EXPECT_EQ(k, lines.size());
}

}  // namespace
}  // namespace marvex
