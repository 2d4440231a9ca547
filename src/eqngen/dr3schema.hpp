// The layout of the run database `<job>_dr3.sdb`: records 1 to 221, each a list of items
// (integers, reals, fixed-length texts, or reserved words that are written as zero and
// skipped when read). Every item names the run-wide field it is taken from; one table
// drives the writer and the reader, so the two cannot drift apart. Record 222 (the
// surface-model arrays) and the dimension record are handled by the database module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;

enum class Dr3Type : std::uint8_t { Int, Real, Text, ZeroInt, ZeroReal };

class Dr3Visit;
using Dr3Bind = void (*)(Dr3Visit&, RunContext&);

// One item: `count` elements of `type` (texts of `len` characters). `bind` visits the
// run-wide fields the item holds, in order; places it does not visit are written as zero
// (integers and reals) or blanks (texts) and skipped when read. A null `bind` is a place
// this engine keeps nothing in.
struct Dr3Item {
    Dr3Type type;
    std::int64_t count;
    int len;
    const char* name;
    Dr3Bind bind;
};

struct Dr3Record {
    std::vector<Dr3Item> items;
};

inline constexpr int kDr3FixedRecords = 221;

// Records 1..221 (index 0 is record 1).
const std::vector<Dr3Record>& dr3records();

std::int64_t dr3itembytes(const Dr3Item& item);
std::int64_t dr3recordbytes(const Dr3Record& rec);

// Moves the fields of one item between the run and its bytes in the file. Writing, the
// bytes arrive zero- or blank-filled and the binder copies fields in; reading, it copies
// them out. A binder that would pass the item's end stops the run with a message naming
// the table and the place count (an engine table holding more than the file keeps).
class Dr3Visit {
public:
    Dr3Visit(RunContext& ctx, bool reading, const Dr3Item& item, unsigned char* bytes);

    void ints(int* v, std::size_t n);
    void reals(double* v, std::size_t n);
    void chars(char* v, std::size_t n);
    // Integers kept in real places (exact for every 32-bit value).
    void intsasreals(int* v, std::size_t n);
    // Texts of `len` characters stored in places of the item's own length.
    void texts(char* v, std::size_t n, std::size_t len);
    // One text of the item's length held in a string.
    void text(std::string& s);
    // Element k of every group of `stride` reals (a column of a row-major table).
    void realcolumn(double* v, std::size_t n, std::size_t stride);
    // Skips n places (left as zero or blank).
    void skip(std::size_t n);

    bool reading() const { return reading_; }
    RunContext& ctx() { return ctx_; }

private:
    std::size_t room(std::size_t n, std::size_t elem, const char* what);

    RunContext& ctx_;
    bool reading_;
    const Dr3Item& item_;
    unsigned char* p_;
    std::size_t left_;
};

}  // namespace marvex
