// The record table of the run database (see dr3schema.hpp). Each record lists its items
// in file order with their types and counts; the binder of an item names the run-wide
// fields that fill it. Tables are visited whole, as one block each.
#include "eqngen/dr3schema.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

// Numbers are copied to and from the record bytes with memcpy in host order and without swapping.
// A build for a big-endian host would therefore read and write different values, and this check
// makes such a build fail to compile.
static_assert(std::endian::native == std::endian::little, "the run database is little-endian");

namespace marvex {

// Sets up the visit of one item. `bytes` must point at the item's first byte and have room for
// dr3itembytes(item) bytes, because left_ starts at that size and the visiting methods count down
// from it. An item of 4 * 999 integers starts with 15984 bytes left.
Dr3Visit::Dr3Visit(RunContext& ctx, bool reading, const Dr3Item& item, unsigned char* bytes)
    : ctx_(ctx), reading_(reading), item_(item), p_(bytes), left_(static_cast<std::size_t>(dr3itembytes(item)))
{
}

// Checks that n elements of `elem` bytes fit in what is left of the item and returns their size in
// bytes. It does not move p_ or left_, so the caller must do that after its copy. With 8 bytes
// left of an integer item, a request for 3 entries needs 12 and stops the run with a message that
// names 3 entries against 2. A request smaller than the item passes, and the places behind it stay
// open for the next visit of the same item.
std::size_t Dr3Visit::room(std::size_t n, std::size_t elem, const char* what)
{
    const std::size_t need = n * elem;
    if (need > left_)
        stoprun(ctx_, {" **Error: the run database can NOT hold table " + std::string(item_.name),
                       "   it holds " + fmt_i(static_cast<std::int64_t>(n), 0) + " " + what + ", the database " +
                           fmt_i(static_cast<std::int64_t>(elem == 0 ? 0 : left_ / elem), 0)});
    return need;
}

// Copies n integers as one block, in the direction that reading_ gives, then moves past them.
// Several calls may share an item: each continues where the one before ended, so the order of
// calls in a binder is the order in the file.
void Dr3Visit::ints(int* v, std::size_t n)
{
    // A type mismatch is a mistake in the record table itself, so it throws a logic_error, while a
    // table too large for its item stops the run through room(). Reserved items fail this test
    // too, since ZeroInt is a type of its own.
    if (item_.type != Dr3Type::Int) throw std::logic_error("run database: integers bound to a non-integer item");
    const std::size_t b = room(n, 4, "entries");
    if (reading_) std::memcpy(v, p_, b);
    else std::memcpy(p_, v, b);
    p_ += b;
    left_ -= b;
}

// The counterpart of ints() for 8-byte reals. The bit patterns are copied unchanged, so a value
// written and read back is identical.
void Dr3Visit::reals(double* v, std::size_t n)
{
    if (item_.type != Dr3Type::Real) throw std::logic_error("run database: reals bound to a non-real item");
    const std::size_t b = room(n, 8, "entries");
    if (reading_) std::memcpy(v, p_, b);
    else std::memcpy(p_, v, b);
    p_ += b;
    left_ -= b;
}

// Moves integers that the file keeps in real places. Writing widens the integer to a double, which
// holds a 32-bit integer exactly, and reading converts back by dropping the fraction, so 12 goes
// out as 12.0 and returns as 12. The room is counted in 8-byte places, not in the 4 bytes of the
// integers.
void Dr3Visit::intsasreals(int* v, std::size_t n)
{
    if (item_.type != Dr3Type::Real) throw std::logic_error("run database: reals bound to a non-real item");
    const std::size_t b = room(n, 8, "entries");
    for (std::size_t i = 0; i < n; ++i) {
        double d = 0.0;
        if (reading_) {
            // The copy through a local double needs no alignment of p_, which may follow an odd
            // number of 4-byte integers in the same record.
            std::memcpy(&d, p_ + 8 * i, 8);
            v[i] = static_cast<int>(d);
        } else {
            d = v[i];
            std::memcpy(p_ + 8 * i, &d, 8);
        }
    }
    p_ += b;
    left_ -= b;
}

// Moves one column of a table that lies row by row in memory, while the file holds the column
// without gaps. `v` points at the column's value in the first row and `stride` is the row length
// in doubles, not bytes. With stride 6, place 0 of the file maps to v[0], place 1 to v[6] and
// place 2 to v[12].
void Dr3Visit::realcolumn(double* v, std::size_t n, std::size_t stride)
{
    if (item_.type != Dr3Type::Real) throw std::logic_error("run database: reals bound to a non-real item");
    const std::size_t b = room(n, 8, "entries");
    for (std::size_t i = 0; i < n; ++i) {
        if (reading_) std::memcpy(v + i * stride, p_ + 8 * i, 8);
        else std::memcpy(p_ + 8 * i, v + i * stride, 8);
    }
    p_ += b;
    left_ -= b;
}

// Copies n characters as they are, without padding or cutting. A caller whose text may be shorter
// than n must pad it first, as text() does.
void Dr3Visit::chars(char* v, std::size_t n)
{
    if (item_.type != Dr3Type::Text) throw std::logic_error("run database: text bound to a non-text item");
    const std::size_t b = room(n, 1, "characters");
    if (reading_) std::memcpy(v, p_, b);
    else std::memcpy(p_, v, b);
    p_ += b;
    left_ -= b;
}

// Moves n texts of `len` characters in memory to or from places of item_.len characters in the
// file. The two widths may differ, and the smaller one, k, is what gets copied. A longer text is
// cut on writing. In a wider file place the bytes behind k are left as the buffer had them, so
// their content is up to whoever prepared the buffer.
void Dr3Visit::texts(char* v, std::size_t n, std::size_t len)
{
    if (item_.type != Dr3Type::Text) throw std::logic_error("run database: text bound to a non-text item");
    const auto place = static_cast<std::size_t>(item_.len);
    // Called for its check of the whole table before the first byte moves. The returned size is
    // not needed, since the loop moves p_ and left_ one place at a time.
    room(n, place, "texts");
    const std::size_t k = std::min(len, place);
    for (std::size_t i = 0; i < n; ++i) {
        if (reading_) {
            std::memcpy(v + i * len, p_, k);
            // Memory wider than the file place is filled up with blanks, so nothing of an earlier,
            // longer text remains behind the new one.
            if (len > k) std::memset(v + i * len + k, ' ', len - k);
        } else {
            std::memcpy(p_, v + i * len, k);
        }
        p_ += place;
        left_ -= place;
    }
}

// Moves one string through a place of item_.len characters. Writing pads with blanks or cuts, and
// reading returns the whole place with its trailing blanks. In a place of 9, the text "TX" is
// written with seven blanks behind it and comes back as a string of length 9, so code that
// compares such strings has to reckon with the blanks.
void Dr3Visit::text(std::string& s)
{
    const auto place = static_cast<std::size_t>(item_.len);
    if (reading_) {
        s.assign(reinterpret_cast<const char*>(p_), place);
        p_ += place;
        left_ -= place;
        return;
    }
    // The padding works on a copy, so writing leaves the run's own string at its length. chars()
    // then checks the type and the room and moves the position.
    std::string t = s;
    t.resize(place, ' ');
    chars(t.data(), place);
}

// Steps over n places without reading or changing their bytes. The width of a place follows from
// the item type: item_.len for texts, 8 for bound or reserved reals, and 4 for the integers that
// remain. Five places of a real item move the position by 40 bytes.
void Dr3Visit::skip(std::size_t n)
{
    const std::size_t elem = item_.type == Dr3Type::Text ? static_cast<std::size_t>(item_.len)
                             : item_.type == Dr3Type::Real || item_.type == Dr3Type::ZeroReal ? 8
                                                                                                : 4;
    const std::size_t b = room(n, elem, "places");
    p_ += b;
    left_ -= b;
}

// Size of an item in the file, without record markers. Reserved items count like the ordinary
// items of their kind, because they take up the same places. For texts the count is multiplied by
// the length: 999 texts of 560 characters take 559440 bytes. The constructor of Dr3Visit relies on
// this size as its limit.
std::int64_t dr3itembytes(const Dr3Item& item)
{
    switch (item.type) {
        case Dr3Type::Int:
        case Dr3Type::ZeroInt: return 4 * item.count;
        case Dr3Type::Real:
        case Dr3Type::ZeroReal: return 8 * item.count;
        case Dr3Type::Text: return item.count * item.len;
    }
    // Reached only with a type value outside the five listed above, which then counts as no bytes.
    return 0;
}

// Length of a record's data, without the markers around it. Items follow one another without
// alignment gaps, so the sum is exact. Record 8 has 1000 + 999 + 1000 integers and one reserved
// real, which gives 11996 + 8 = 12004 bytes.
std::int64_t dr3recordbytes(const Dr3Record& rec)
{
    std::int64_t n = 0;
    for (const Dr3Item& it : rec.items) n += dr3itembytes(it);
    return n;
}

namespace {

// Tells std::array apart from other types, so that the functions below can store a small array as
// a run of its values.
template <class T> struct Dr3sIsArr : std::false_type {};
template <class T, std::size_t K> struct Dr3sIsArr<std::array<T, K>> : std::true_type {};

// Picks the visiting method for a single field from its type at compile time, so a field's type in
// the run context decides how it is stored. Enumerations travel as integers, strings as one padded
// place, and arrays of int or double as one block. Changing a member's type therefore either
// changes the item it fits or makes the visit throw.
template <class T>
void dr3s_one(Dr3Visit& v, T& x)
{
    if constexpr (std::is_enum_v<T>) {
        // The visit needs an int to point at, so the code goes through a local. It is copied back
        // on reading alone, and writing does not touch the field.
        int i = static_cast<int>(x);
        v.ints(&i, 1);
        if (v.reading()) x = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, int>) {
        v.ints(&x, 1);
    } else if constexpr (std::is_same_v<T, double>) {
        v.reals(&x, 1);
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.text(x);
    } else if constexpr (Dr3sIsArr<T>::value) {
        // An array of something other than int is handed to reals(), which takes a double pointer,
        // so an array of a third type fails to compile here.
        if constexpr (std::is_same_v<typename T::value_type, int>) v.ints(x.data(), x.size());
        else v.reals(x.data(), x.size());
    } else {
        // The condition depends on T, so it fires just when this branch is instantiated for an
        // unsupported type and not whenever the template is parsed.
        static_assert(sizeof(T) == 0, "no run database binding for this type");
    }
}

// Visits entries 1 to N of a table. Its tables count from 1, so element 0 is skipped and has no
// place in the file: a table with N = 999 fills 999 places, not 1000. This overload is more
// specialised than the one for a single field, so tables end up here.
template <class T, std::size_t N>
void dr3s_one(Dr3Visit& v, FixedTab<T, N>& t)
{
    if constexpr (std::is_same_v<T, int>) {
        v.ints(t.v.data() + 1, N);
    } else if constexpr (std::is_enum_v<T>) {
        // A table of named codes is stored as their numbers.
        std::vector<int> codes(N);
        // Place i of the file belongs to table entry i + 1, here and in the loop that copies the
        // codes back.
        for (std::size_t i = 0; i < N; ++i) codes[i] = static_cast<int>(t.v[i + 1]);
        v.ints(codes.data(), N);
        if (v.reading())
            for (std::size_t i = 0; i < N; ++i) t.v[i + 1] = static_cast<T>(codes[i]);
    } else if constexpr (std::is_same_v<T, double>) {
        v.reals(t.v.data() + 1, N);
    } else {
        static_assert(Dr3sIsArr<T>::value, "tables of scalars or small arrays");
        // A table of small arrays is stored as one block of N * k values: the k values of entry 1,
        // then those of entry 2, and so on. With 999 entries of three reals, entry 2 takes places
        // 4 to 6 of 2997.
        constexpr std::size_t k = std::tuple_size_v<T>;
        if constexpr (std::is_same_v<typename T::value_type, int>) v.ints(t.v[1].data(), N * k);
        else v.reals(t.v[1].data(), N * k);
    }
}

// The first n entries of a table of named codes kept in real places, as their numbers.
template <class T, std::size_t N>
    requires std::is_enum_v<T>
void dr3s_codesasreals(Dr3Visit& v, FixedTab<T, N>& t, std::size_t n)
{
    // n must not exceed N, and entries behind n are neither stored nor changed. The codes are
    // gathered before the visit in both directions. On reading, intsasreals() overwrites them and
    // the loop below puts them back into the table.
    std::vector<int> codes(n);
    for (std::size_t i = 0; i < n; ++i) codes[i] = static_cast<int>(t.v[i + 1]);
    v.intsasreals(codes.data(), n);
    if (v.reading())
        for (std::size_t i = 0; i < n; ++i) t.v[i + 1] = static_cast<T>(codes[i]);
}

// The buffer holds L characters per text, and the first L belong to the unused entry 0, so the
// visit starts behind them. L need not equal the item's text length, because texts() pads or cuts
// between the two.
template <std::size_t N, std::size_t L>
void dr3s_one(Dr3Visit& v, TextTab<N, L>& t)
{
    v.texts(t.buf.data() + L, N, L);
}

// As in the fixed tables, element 0 is not stored. The vector must have been sized before the
// visit, since reading fills it and does not resize it, and it must not be empty, as size() - 1
// would wrap around. A vector of 56001 elements fills an item of 56000 places.
inline void dr3s_one(Dr3Visit& v, std::vector<int>& t)
{
    v.ints(t.data() + 1, t.size() - 1);
}

// The same rules hold for reals: element 0 stays out of the file and the size must be set
// beforehand.
inline void dr3s_one(Dr3Visit& v, std::vector<double>& t)
{
    v.reals(t.data() + 1, t.size() - 1);
}

// The comma fold visits the fields from left to right. The order of arguments in the record table
// is thus the order in the file, and swapping two fields of the same type would exchange their
// values without an error.
template <class... T>
void dr3s(Dr3Visit& v, T&... t)
{
    (dr3s_one(v, t), ...);
}

// Integers of a record of plain int members, in declaration order.
template <class T>
int* dr3s_intwords(T& rec)
{
    // The words are addressed by position, so the type must have standard layout and a size that
    // is a multiple of int. Inserting or moving a member shifts the word numbers used in the
    // record table below, and a mere reordering would not change the size.
    static_assert(std::is_standard_layout_v<T> && sizeof(T) % sizeof(int) == 0);
    return reinterpret_cast<int*>(&rec);
}

// The 86 words are split by position. Words 0 to 82 go to record 1 in runs of 60, 6 and 17, word
// 83 goes to record 63, and words 84 and 85 to record 150. A new card count changes the size and
// trips the check below, as a reminder that it needs a place in one of these records.
constexpr std::size_t kDr3sCardWords = sizeof(CardCounts) / sizeof(int);
static_assert(kDr3sCardWords == 86, "the card counts fill records 1, 63 and 150");
// The 55 switches are reached in two ways. Record 140 takes words 1 to 50 by position and diagprt
// by name, record 193 takes three more by name and record 194 the last one. A switch added to the
// struct trips the check below until it has been given a place.
constexpr std::size_t kDr3sOutWords = sizeof(OutOpts) / sizeof(int);
static_assert(kDr3sOutWords == 55, "the output switches fill records 140, 193 and 194");

// Channel numbers of this build by their entry in the database's unit table (0: none).
int* dr3s_unit(UnitTable& u, int entry)
{
    // The address is returned, not the number, because dr3s_units compares the channel for most
    // entries but overwrites it for two of them. The case numbers are the file's numbering and
    // must stay tied to the same member.
    switch (entry) {
        case 1: return &u.deck;
        case 2: return &u.screen;
        case 3: return &u.model;
        case 4: return &u.dist;
        case 5: return &u.distpoly;
        case 6: return &u.disthit;
        case 7: return &u.distzern;
        case 8: return &u.act;
        case 11: return &u.actpoly;
        case 12: return &u.acthit;
        case 13: return &u.actzern;
        case 14: return &u.vec;
        case 15: return &u.grd;
        case 16: return &u.old;
        case 17: return &u.dmp;
        case 18: return &u.tab;
        case 19: return &u.ace;
        case 21: return &u.lom;
        case 22: return &u.gridcsv;
        case 23: return &u.report;
        case 24: return &u.intfile;
        case 25: return &u.macro;
        case 26: return &u.nodal;
        case 27: return &u.eqnbdf;
        case 28: return &u.disexp;
        case 29: return &u.arrbdf;
        case 30: return &u.arrnod;
        case 31: return &u.vizpch;
        case 32: return &u.dispch;
        case 33: return &u.subseq;
        case 34: return &u.copybdf;
        case 35: return &u.copypch;
        case 36: return &u.losbdf;
        case 37: return &u.slmpbdf;
        case 38: return &u.surfbdf;
        case 39: return &u.meshtxt;
        case 40: return &u.slmpvec;
        case 41: return &u.distbin;
        case 42: return &u.warn;
        case 43: return &u.scr1;
        case 44: return &u.scr2;
        case 45: return &u.scr3;
        case 46: return &u.seg;
        case 47: return &u.cof1;
        case 48: return &u.cof2;
        case 49: return &u.cof3;
        case 50: return &u.cofcards;
        case 51: return &u.scr4;
        case 52: return &u.scr5;
        case 53: return &u.scr6;
        case 54: return &u.sum1;
        case 55: return &u.sum2;
        case 56: return &u.cor1;
        case 57: return &u.cor2;
        case 58: return &u.actmat;
        case 59: return &u.geom;
        case 60: return &u.xo1;
        case 61: return &u.xo2;
        case 62: return &u.xo3;
        case 63: return &u.losssurf;
        case 64: return &u.mcscr;
        case 65: return &u.arrscr;
        case 66: return &u.cfdscr;
        case 71: return &u.densscr;
        case 72: return &u.losrmode;
        case 73: return &u.cordrel;
        case 74: return &u.cordabs;
        case 80: return &u.sdb;
        case 88: return &u.segtab;
        case 89: return &u.racknod;
        case 90: return &u.segdyn;
        case 91: return &u.actbin;
        // Numbers without a case, such as 9, 10, 20 or 67 to 70, have no channel here. The ranges
        // in records 185 to 192 step around these gaps.
        default: return nullptr;
    }
}

// The unit-table entries first..last. Reading, each must equal this build's channel.
void dr3s_units(Dr3Visit& v, int first, int last)
{
    for (int e = first; e <= last; ++e) {
        int* u = dr3s_unit(v.ctx().units, e);
        // The number goes through a local, so that on reading the value from the file can be
        // compared with this build's channel before anything is overwritten.
        int x = u ? *u : 0;
        v.ints(&x, 1);
        // Two channels are chosen by the run itself (APFILE% naming the DPFILE% file, the
        // slump vectors): those are restored; every other one is this build's own.
        if (v.reading() && u && (e == 11 || e == 14)) {
            *u = x;
            continue;
        }
        if (v.reading() && u && x != *u)
            throw std::runtime_error("unit table entry " + std::to_string(e) + " holds channel " + std::to_string(x) +
                                     ", this build uses " + std::to_string(*u));
    }
}

// The coordinate systems: count, then (id, type, ref) of each system, 5000 places.
void dr3s_cordints(Dr3Visit& v, RunContext& c)
{
    CordTab& t = c.cordtab;
    int n = static_cast<int>(t.entries.size());
    v.ints(&n, 1);
    if (v.reading()) {
        // The count comes from the file and is checked before it sizes the table. A negative
        // number would otherwise turn into a huge unsigned size.
        if (n < 0 || n > CordTab::capacity) throw std::runtime_error("coordinate-system count " + std::to_string(n));
        // Old systems are dropped and default entries created for the values that follow, both
        // here and in dr3s_cordreals. A count of 0 still makes one entry, which the loop below
        // then fills from the first three numbers.
        t.entries.assign(static_cast<std::size_t>(std::max(n, 1)), CordEntry{});
    } else if (n > CordTab::capacity) {
        stoprun(c, {" **Error: the run database can NOT hold table cordtab",
                    "   it holds " + fmt_i(n, 0) + " coordinate systems, the database " + fmt_i(CordTab::capacity, 0)});
    }
    // The whole capacity is stored whatever the count is, which keeps the record length fixed at 1
    // + 3 * 5000 integers. Places behind the last system are written as zeros.
    std::vector<int> ids(3 * static_cast<std::size_t>(CordTab::capacity));
    if (!v.reading())
        for (std::size_t k = 0; k < t.entries.size(); ++k) {
            // System k, counted from 0, has its three numbers at 3k, 3k + 1 and 3k + 2, so the
            // third system (k = 2) uses places 6, 7 and 8.
            ids[3 * k] = t.entries[k].id;
            ids[3 * k + 1] = codeof(t.entries[k].type);
            ids[3 * k + 2] = t.entries[k].ref;
        }
    v.ints(ids.data(), ids.size());
    if (v.reading()) {
        // The index from system id to position is not in the file. It is cleared and rebuilt from
        // the ids just read, since ids of an earlier table would point at entries that no longer
        // exist.
        t.index.clear();
        for (std::size_t k = 0; k < t.entries.size(); ++k) {
            t.entries[k].id = ids[3 * k];
            t.entries[k].type = cordkindof(ids[3 * k + 1]);
            t.entries[k].ref = ids[3 * k + 2];
            t.index.emplace(t.entries[k].id, static_cast<int>(k));
        }
    }
}

// Stores the nine values of `m` for the 5000 places first and then the origins, three values each:
// 45000 + 15000 reals. Reading fills as many systems as the table has at that moment, so record
// 206, which sets their number, has to be read before record 207.
void dr3s_cordreals(Dr3Visit& v, RunContext& c)
{
    CordTab& t = c.cordtab;
    const auto cap = static_cast<std::size_t>(CordTab::capacity);
    // Both vectors start as zeros and have full capacity, so unused places are written as 0.0. The
    // system at k = 2 has its matrix at places 18 to 26 of `m` and its origin at 6 to 8 of `o`.
    std::vector<double> m(9 * cap), o(3 * cap);
    if (!v.reading())
        for (std::size_t k = 0; k < t.entries.size() && k < cap; ++k) {
            std::copy(t.entries[k].m.begin(), t.entries[k].m.end(), m.begin() + static_cast<std::ptrdiff_t>(9 * k));
            std::copy(t.entries[k].origin.begin(), t.entries[k].origin.end(), o.begin() + static_cast<std::ptrdiff_t>(3 * k));
        }
    v.reals(m.data(), m.size());
    v.reals(o.data(), o.size());
    if (v.reading())
        for (std::size_t k = 0; k < t.entries.size() && k < cap; ++k) {
            std::copy_n(m.begin() + static_cast<std::ptrdiff_t>(9 * k), 9, t.entries[k].m.begin());
            std::copy_n(o.begin() + static_cast<std::ptrdiff_t>(3 * k), 3, t.entries[k].origin.begin());
        }
}

// Prescription coefficients 1..100 of every slot.
void dr3s_polycoef(Dr3Visit& v, RunContext& c)
{
    // Coefficient 0 of a slot lies in memory between the slots' stored values but has no place in
    // the file, so the slots are visited one by one. The item of record 196 has 99900 places,
    // which is 999 slots of 100 coefficients.
    for (std::size_t s = 1; s <= kMaxSlots; ++s) v.reals(c.surftab.polycoef[s].data() + 1, kMaxPolyCoef);
}

// The plot labels 1..25, nine characters each.
void dr3s_apltdof(Dr3Visit& v, RunContext& c)
{
    // Each call moves one place of item_.len characters, so the item must be declared with length
    // 9 and 25 texts, as record 141 does.
    for (std::size_t k = 1; k <= 25; ++k) v.text(c.apltdof[k]);
}

// `n` is the total number of places over the listed fields, for example 4 * 999 for four slot
// tables. It has to match their sizes: too small a count stops the run in room(), while too large
// a count leaves places unvisited without a message. The field expressions are evaluated inside a
// lambda whose parameters are v and c, so they must be written in terms of c.
#define DR3_I(n, name, ...) Dr3Item{Dr3Type::Int, n, 0, name, [](Dr3Visit& v, RunContext& c) { dr3s(v, __VA_ARGS__); }}
#define DR3_R(n, name, ...) Dr3Item{Dr3Type::Real, n, 0, name, [](Dr3Visit& v, RunContext& c) { dr3s(v, __VA_ARGS__); }}
// For texts `n` counts the texts and `len` is the width of one of them in the file, so the item
// takes n * len bytes.
#define DR3_C(n, len, name, ...) Dr3Item{Dr3Type::Text, n, len, name, [](Dr3Visit& v, RunContext& c) { dr3s(v, __VA_ARGS__); }}
// Takes a binder written by hand, for fields that dr3s cannot visit whole: parts of a struct,
// columns, nested arrays, or integers kept as reals.
#define DR3_FN(type, n, len, name, fn) Dr3Item{Dr3Type::type, n, len, name, fn}
// An item without a binder has no field behind it. It must stay in the list all the same, because
// it keeps the items after it at their offsets and the record at its length.
#define DR3_IX(n) Dr3Item{Dr3Type::Int, n, 0, "unused", nullptr}
#define DR3_RX(n) Dr3Item{Dr3Type::Real, n, 0, "unused", nullptr}
#define DR3_CX(n, len) Dr3Item{Dr3Type::Text, n, len, "unused", nullptr}
// Reserved places have types of their own, ZeroInt and ZeroReal. They are as wide as ordinary
// integers and reals, but the visiting methods for numbers refuse them, so a field cannot be bound
// to one by mistake.
#define DR3_I0(n) Dr3Item{Dr3Type::ZeroInt, n, 0, "reserved", nullptr}
#define DR3_R0(n) Dr3Item{Dr3Type::ZeroReal, n, 0, "reserved", nullptr}
// `n` must equal b - a + 1, since dr3s_units visits one integer per entry: entries 11 to 19 need 9
// places. The range may not cross a gap in the numbering unless the file has places for the
// missing entries.
#define DR3_UNITS(n, a, b) \
    Dr3Item{Dr3Type::Int, n, 0, "unittable", [](Dr3Visit& v, RunContext&) { dr3s_units(v, a, b); }}

// Builds the list of records with their items. Number, order, type and count of the items together
// are the file format, so a change here makes files written before it unreadable or, if the
// lengths happen to agree, read into the wrong fields. New values need a place that is now unused,
// or else a new layout.
std::vector<Dr3Record> dr3s_build()
{
    std::vector<Dr3Record> r(kDr3FixedRecords);
    // Records are numbered from 1 and stored from 0. A number must lie between 1 and
    // kDr3FixedRecords, and a second call with the same number would replace the items of the
    // first.
    auto rec = [&r](int n, std::vector<Dr3Item> items) { r[static_cast<std::size_t>(n - 1)].items = std::move(items); };

    // Card counts, run control, wavelength.
    rec(1, {DR3_FN(Int, 60, 0, "cardcounts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.cardcounts), 60); }),
            DR3_I0(1),
            DR3_FN(Int, 6, 0, "cardcounts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.cardcounts) + 60, 6); }),
            DR3_I0(2),
            DR3_FN(Int, 17, 0, "cardcounts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.cardcounts) + 66, 17); })});
    rec(2, {DR3_I(8, "runcontrol", c.runcontrol.soltype, c.runcontrol.dispcomp, c.runcontrol.radcor, c.runcontrol.feaprog,
                  c.runcontrol.lenunit, c.runcontrol.feapost, c.runcontrol.optprog, c.runcontrol.optunit)});
    rec(3, {DR3_I(5, "runcontrol", c.runcontrol.nseg, c.runcontrol.symmtype, c.runcontrol.nasflavour, c.runcontrol.opdsol,
                  c.runcontrol.axisym)});
    rec(4, {DR3_R(3, "solreals", c.solreals.wavelength, c.solreals.wavelength_um, c.solreals.wavelength_nm)});

    // Surface table.
    rec(5, {DR3_I(4 * 999, "surftab", c.surftab.id, c.surftab.seltype, c.surftab.vcid, c.surftab.opticid)});
    rec(6, {DR3_I(5 * 999, "surftab", c.surftab.sign, c.surftab.matid, c.surftab.matcid, c.surftab.geomtype, c.surftab.gratype)});
    rec(7, {DR3_I(3 * 1000, "surfrange", c.surfrange.sid, c.surfrange.first, c.surfrange.last)});
    // Range and component tables have 1000 entries and slot tables 999, so the two kinds cannot
    // share one multiplied count here and are listed as separate items.
    rec(8, {DR3_I(1000, "surfrange", c.surfrange.asmset), DR3_I(999, "surftab", c.surftab.nameref),
            DR3_I(1000, "surfcomp", c.surfcomp.sid), DR3_R0(1)});
    rec(9, {DR3_I(56000, "surfpoly", c.surfpoly.sid), DR3_I(56000, "surfpoly", c.surfpoly.n),
            DR3_I(56000, "surfpoly", c.surfpoly.m)});
    rec(10, {DR3_I(2 * 1000, "apertab", c.apertab.slot, c.apertab.logic)});
    rec(11, {DR3_I(4 * 999, "surftab", c.surftab.fitwt, c.surftab.fitwtid, c.surftab.rbwt, c.surftab.rbwtid)});
    rec(12, {DR3_I(3 * 999, "surftab", c.surftab.fcid, c.surftab.offframe, c.surftab.segaxis)});
    // The aperture shapes take 1050 places, although the other aperture fields in record 10 take
    // 1000 each. Counts belong to the single table and cannot be carried over from its neighbour.
    rec(13, {DR3_I(3 * 999, "surftab", c.surftab.segframe, c.surftab.refcid, c.surftab.longnamelen),
             DR3_I(1050, "apertab", c.apertab.shape)});
    rec(14, {DR3_I(5994, "surftab", c.surftab.diforder, c.surftab.difunit, c.surftab.difoptic, c.surftab.phasetype,
                   c.surftab.naper, c.surftab.nobst)});
    rec(15, {DR3_I(1, "maxsurfid", c.maxsurfid), DR3_I(2 * 999, "surftab", c.surftab.meshshape, c.surftab.meshid0)});
    rec(16, {DR3_I(2 * 999, "surftab", c.surftab.meshn, c.surftab.meshm)});
    rec(17, {DR3_I(2 * 999, "surftab", c.surftab.slumpmode, c.surftab.slumpframe)});
    rec(18, {DR3_I(3 * 999, "surftab", c.surftab.slumpout, c.surftab.slumpdisp, c.surftab.dragcs)});
    rec(19, {DR3_I(3, "datum", c.datumbase, c.datumslot, c.datummode), DR3_I(1000, "datumlist", c.datumlist.id)});
    rec(20, {DR3_I(999, "surftab", c.surftab.dragcid)});
    rec(21, {DR3_I(2 * 999, "surftab", c.surftab.pairing, c.surftab.pairslot)});
    rec(22, {DR3_R(4 * 999, "surftab", c.surftab.roc, c.surftab.conic, c.surftab.rocy, c.surftab.conicy)});
    rec(23, {DR3_R(2 * 999, "surftab", c.surftab.normlen, c.surftab.normlen2)});
    rec(24, {DR3_R(56000, "surfpoly", c.surfpoly.coef), DR3_R(56000, "surfpoly", c.surfpoly.coef2)});
    rec(25, {DR3_R(3 * 999, "surftab", c.surftab.offx, c.surftab.offy, c.surftab.clockang)});
    rec(26, {DR3_R(4 * 1000, "apertab", c.apertab.d1, c.apertab.d2, c.apertab.x0, c.apertab.y0),
             DR3_R(999, "surftab", c.surftab.nodeoffset)});
    rec(27, {DR3_R(2 * 999, "surftab", c.surftab.grspacing, c.surftab.difwave)});
    rec(28, {DR3_R(4 * 999, "surftab", c.surftab.phasenorm, c.surftab.phasenorm2, c.surftab.meshgsize, c.surftab.meshesize)});
    rec(29, {DR3_R(999, "surftab", c.surftab.pretol), DR3_R(1, "aperscale", c.aperscale),
             DR3_R(2997, "surftab", c.surftab.grnormal), DR3_R(2997, "apertab", c.apertab.rot)});
    // The second item is filled from two structs, first the dscale values and then the slpwt
    // values of the fit options. A size error in either is reported under the name surftab.
    rec(30, {DR3_R(999, "surftab", c.surftab.normrad), DR3_R(2997, "surftab", c.surftab.dscale, c.fitopts.slpwt),
             DR3_R0(1)});
    rec(31, {DR3_C(999, 16, "surftab", c.surftab.label)});
    rec(32, {DR3_C(1000, 64, "surfcomp", c.surfcomp.name), DR3_C(999, 560, "surftab", c.surftab.longname),
             DR3_C(1000, 64, "surfrbcomp", c.surfrbcomp.name)});
    rec(33, {DR3_I(1998, "segtab", c.segtab.parent, c.segtab.segid), DR3_R0(2)});
    rec(34, {DR3_R0(3)});
    rec(35, {DR3_R0(1)});

    // Materials.
    rec(36, {DR3_I(4 * 200, "matprop", c.matprop.matid, c.matprop.indxtyp, c.matprop.sotyp, c.matprop.totyp)});
    rec(37, {DR3_I(2 * 200, "matprop", c.matprop.aotyp, c.matprop.eotyp)});
    rec(38, {DR3_I(200, "matprop", c.matprop.matntyp)});
    rec(39, {DR3_I(4 * 200, "matprop", c.matprop.nsrc, c.matprop.nmodel, c.matprop.nmodelid, c.matprop.tosrc)});
    rec(40, {DR3_I(3 * 200, "matprop", c.matprop.totabty, c.matprop.totabid, c.matprop.todntyp)});
    rec(41, {DR3_I(3, "matprop", c.matprop.mednsrc, c.matprop.medtyp, c.matprop.medtid)});
    // These tables are nested one level deeper than dr3s accepts, so the binders pass the address
    // of the first value of material 1 and the full count. For 200 materials, 1800 reals are 9 per
    // material and 7200 are 36.
    rec(42, {DR3_FN(Real, 1800, 0, "matprop.matn", [](Dr3Visit& v, RunContext& c) { v.reals(c.matprop.matn[1][0].data(), 1800); }),
             DR3_FN(Real, 7200, 0, "matprop.socoef", [](Dr3Visit& v, RunContext& c) { v.reals(c.matprop.socoef[1][0].data(), 7200); }),
             DR3_FN(Real, 1800, 0, "matprop.matdndt",
                    [](Dr3Visit& v, RunContext& c) { v.reals(c.matprop.matdndt[1][0].data(), 1800); })});
    rec(43, {DR3_R(2 * 200, "matprop", c.matprop.matnto, c.matprop.eocoef)});
    rec(44, {DR3_R(200, "matprop", c.matprop.aocoef)});
    rec(45, {DR3_R(3, "matprop", c.matprop.medn, c.matprop.mednto, c.matprop.meddndt)});
    rec(46, {DR3_C(200, 16, "matprop", c.matprop.matname)});

    // Coordinate-system cards and lenses.
    rec(47, {DR3_I(5 * 5000, "cordcards", c.cordcards.cid, c.cordcards.type, c.cordcards.rid, c.cordcards.form,
                   c.cordcards.angunit)});
    // The 60000 reals are four tables of 5000 cards with three values per card. Table a is stored
    // completely before b, c and d.
    rec(48, {DR3_R(60000, "cordcards", c.cordcards.a, c.cordcards.b, c.cordcards.c, c.cordcards.d)});
    rec(49, {DR3_I(4 * 200, "lenstab", c.lenstab.id, c.lenstab.sel, c.lenstab.sid1, c.lenstab.sid2)});
    rec(50, {DR3_I(200, "lenstab", c.lenstab.nstep), DR3_I(3 * 1000, "lensrange", c.lensrange.lensid, c.lensrange.first,
                                                             c.lensrange.last),
             DR3_I(3, "lenstab", c.lenstab.xorecords, c.lenstab.allsel3, c.runcontrol.ncordseg)});
    rec(51, {DR3_I(2 * 200, "lenstab", c.lenstab.box, c.lenstab.boxcid)});
    rec(52, {DR3_I(1000, "lensrange", c.lensrange.asmset), DR3_I(200, "lenstab", c.lenstab.meshshape),
             DR3_I(1000, "lenscomp", c.lenscomp.lensid), DR3_I0(1)});
    rec(53, {DR3_I(2 * 200, "lenstab", c.lenstab.meshid0, c.lenstab.meshn), DR3_I(1, "runcontrol", c.runcontrol.ncordsurf),
             DR3_I(2000, "lenscomp", c.lenscomp.asmset)});
    rec(54, {DR3_I(4, "opdopt", c.opdopt.mode, c.opdopt.tempfit, c.opdopt.dndtmeth, c.opdopt.nstep)});
    rec(55, {DR3_I(2, "opdopt", c.opdopt.dbtype, c.opdopt.need3dp)});
    rec(56, {DR3_I(800, "lenstab", c.lenstab.meshm, c.lenstab.meshl, c.lenstab.xo, c.lenstab.pathnodes),
             DR3_I(2, "runcontrol", c.runcontrol.tempunit, c.runcontrol.forceunit)});
    rec(57, {DR3_R(2 * 200, "lenstab", c.lenstab.tref, c.lenstab.stol), DR3_R(600, "lenstab", c.lenstab.boxmin),
             DR3_R(600, "lenstab", c.lenstab.boxmax)});
    rec(58, {DR3_R(600, "lenstab", c.lenstab.meshsize1), DR3_R(600, "lenstab", c.lenstab.meshsize2),
             DR3_R(200, "lenstab", c.lenstab.grinparm)});
    rec(59, {DR3_C(200, 16, "lenstab", c.lenstab.name)});
    // Both items are unbound text places, 200 * 64 + 200 * 560 = 124800 bytes. They carry nothing
    // from the run but belong to the record's length.
    rec(60, {DR3_CX(200, 64), DR3_CX(200, 560)});

    // Fitting options and equations.
    rec(61, {DR3_I(3 * 999, "fitopts", c.fitopts.rbsub, c.fitopts.powsub, c.fitopts.subcid)});
    rec(62, {DR3_I(1050, "fitopts", c.fitopts.fittype), DR3_I(1050, "fitopts", c.fitopts.maxn),
             DR3_I(1050, "fitopts", c.fitopts.maxm)});
    // Three unrelated sources meet in this record: fit options, the list of terms not to be
    // fitted, and word 83 of the card counts, which continues where record 1 stopped.
    rec(63, {DR3_I(3, "fitopts", c.fitopts.real3any, c.fitopts.nonefitted, c.paramcopy.nclos3d),
             DR3_I(4000, "nofit", c.nofit.sid, c.nofit.n, c.nofit.m, c.nofit.l),
             DR3_FN(Int, 1, 0, "cardcounts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.cardcounts) + 83, 1); })});
    rec(64, {DR3_I(5, "eqnopt", c.eqnopt.pol, c.eqnopt.polmpc, c.eqnopt.polstart, c.eqnopt.polsdig, c.eqnopt.numpdig),
             DR3_I(7, "eqnopt", c.eqnopt.res, c.eqnopt.resmpc, c.eqnopt.resstart, c.eqnopt.gridinc, c.eqnopt.resresp,
                   c.eqnopt.ressdig, c.eqnopt.resndig),
             DR3_I(6, "eqnopt", c.eqnopt.los, c.eqnopt.losmpc, c.eqnopt.losstart, c.eqnopt.lossdig, c.eqnopt.losndig,
                   c.eqnopt.losopt)});
    rec(65, {DR3_I(999, "fitopts", c.fitopts.phatype), DR3_I(3, "eqnopt", c.paramcopy.eqncorr, c.eqnopt.wfe, c.eqnopt.wfempc)});

    // Disturbance cases.
    rec(66, {DR3_I(6, "distsel", c.distsel.comb, c.distsel.fea, c.distsel.vec, c.distsel.pol, c.distsel.hit, c.distsel.zint)});
    rec(67, {DR3_I(4 * 1000, "dfcase", c.dfcase.lo, c.dfcase.hi, c.dfcase1.lo, c.dfcase1.hi)});
    rec(68, {DR3_I(1, "dfstep", c.dfstep.step)});
    rec(69, {DR3_I(2 * 1000, "dfcase1", c.dfcase1.step, c.dfrange.owner)});
    rec(70, {DR3_I(3 * 1000, "dvcase", c.dvcase.lo, c.dvcase.hi, c.dvcase.extra)});
    rec(71, {DR3_I(2 * 1000, "dvcase", c.dvcase.cidkind, c.dvcase.cid)});
    rec(72, {DR3_R(4 * 1000, "dfcase", c.dfcase.factor, c.dfcase.factor2, c.dfcase1.factor, c.dfcase1.factor2)});
    rec(73, {DR3_R(4 * 1000, "dfrange", c.dfrange.lo, c.dfrange.hi, c.dfstep.lo, c.dfstep.hi)});
    rec(74, {DR3_R(2 * 1000, "dvcase", c.dvcase.factor, c.dvcase.factor2)});
    rec(75, {DR3_I(4 * 999, "distinp.polyprm", c.distinp.polyprm.type, c.distinp.polyprm.comp, c.distinp.polyprm.form,
                   c.distinp.polyprm.cid)});
    rec(76, {DR3_I(56000, "distinp.polyinp", c.distinp.polyinp.lid), DR3_I(56000, "distinp.polyinp", c.distinp.polyinp.sid),
             DR3_I(56000, "distinp.polyinp", c.distinp.polyinp.n), DR3_I(56000, "distinp.polyinp", c.distinp.polyinp.m)});
    rec(77, {DR3_R(3 * 999, "distinp.polyprm", c.distinp.polyprm.rnorm, c.distinp.polyprm.rnorm2,
                   c.distinp.polyprm.wavelength)});
    rec(78, {DR3_R(56000, "distinp.polyinp", c.distinp.polyinp.a), DR3_R(56000, "distinp.polyinp", c.distinp.polyinp.b)});
    rec(79, {DR3_I(4 * 1000, "distinp.hitinp", c.distinp.hitinp.lid, c.distinp.hitinp.sid, c.distinp.hitinp.comp,
                   c.distinp.hitinp.format)});
    rec(80, {DR3_I(5 * 1000, "distinp.hitinp", c.distinp.hitinp.grid, c.distinp.hitinp.nx, c.distinp.hitinp.ny,
                   c.distinp.hitinp.cid, c.distinp.hitinp.vis)});
    rec(81, {DR3_I(1000, "distinp.hitinp", c.distinp.hitinp.flag)});
    rec(82, {DR3_R(3 * 1000, "distinp.hitinp", c.distinp.hitinp.wavelength, c.distinp.hitinp.nodata, c.distinp.hitinp.param)});
    rec(83, {DR3_R(4 * 1000, "distinp.hitinp", c.distinp.hitinp.x0, c.distinp.hitinp.x1, c.distinp.hitinp.y0,
                   c.distinp.hitinp.y1)});
    rec(84, {DR3_I(5 * 1000, "distinp.zintinp", c.distinp.zintinp.lid, c.distinp.zintinp.sid, c.distinp.zintinp.comp,
                   c.distinp.zintinp.type, c.distinp.zintinp.nterm)});
    rec(85, {DR3_I(1000, "distinp.zintinp", c.distinp.zintinp.cid)});
    rec(86, {DR3_R(2 * 1000, "distinp.zintinp", c.distinp.zintinp.wavelength, c.distinp.zintinp.param)});
    rec(87, {DR3_I(4 * 10000, "dlcomb", c.dlcomb.lid, c.dlcomb.caseid, c.dlcomb.source, c.dlcomb.kind)});
    rec(88, {DR3_R(2 * 10000, "dlcomb", c.dlcomb.step, c.dlcomb.factor)});

    // Actuators.
    rec(89, {DR3_I(6, "actctl", c.actctl.comb, c.actctl.fea, c.actctl.vec, c.actctl.pol, c.actctl.hit, c.actctl.zint)});
    rec(90, {DR3_I(2, "actctl", c.actctl.limits, c.actctl.genetic)});
    rec(91, {DR3_I(4 * 1000, "afcase", c.afcase.lo, c.afcase.hi, c.avcase.lo, c.avcase.hi)});
    rec(92, {DR3_I(3 * 1000, "avcase", c.avcase.extra, c.avcase.cidkind, c.avcase.cid)});
    rec(93, {DR3_I(2000, "arbaug", c.arbaug.slot, c.arbaug.dof), DR3_I(999, "sensortab", c.sensortab.count),
             DR3_I(2000, "sensortab", c.sensortab.slot, c.sensortab.node)});
    rec(94, {DR3_R(1, "actctl", c.actctl.slopefrac),
             DR3_R(4 * 1000, "afcase", c.afcase.lower, c.afcase.upper, c.avcase.lower, c.avcase.upper)});
    rec(95, {DR3_I(4 * 999, "actinp.polyprm", c.actinp.polyprm.type, c.actinp.polyprm.comp, c.actinp.polyprm.form,
                   c.actinp.polyprm.cid)});
    rec(96, {DR3_I(4 * 4800, "actinp.polyinp", c.actinp.polyinp.lid, c.actinp.polyinp.sid, c.actinp.polyinp.n,
                   c.actinp.polyinp.m)});
    rec(97, {DR3_R(3 * 999, "actinp.polyprm", c.actinp.polyprm.rnorm, c.actinp.polyprm.rnorm2, c.actinp.polyprm.wavelength)});
    rec(98, {DR3_R(2 * 4800, "actinp.polyinp", c.actinp.polyinp.a, c.actinp.polyinp.b)});
    rec(99, {DR3_I(4 * 1000, "actinp.hitinp", c.actinp.hitinp.lid, c.actinp.hitinp.sid, c.actinp.hitinp.comp,
                   c.actinp.hitinp.format)});
    rec(100, {DR3_I(4 * 1000, "actinp.hitinp", c.actinp.hitinp.grid, c.actinp.hitinp.nx, c.actinp.hitinp.ny,
                    c.actinp.hitinp.cid)});
    rec(101, {DR3_I(2 * 1000, "actinp.hitinp", c.actinp.hitinp.vis, c.actinp.hitinp.flag)});
    rec(102, {DR3_R(3 * 1000, "actinp.hitinp", c.actinp.hitinp.wavelength, c.actinp.hitinp.nodata, c.actinp.hitinp.param)});
    rec(103, {DR3_R(4 * 1000, "actinp.hitinp", c.actinp.hitinp.x0, c.actinp.hitinp.x1, c.actinp.hitinp.y0, c.actinp.hitinp.y1)});
    rec(104, {DR3_I(4 * 1000, "actinp.zintinp", c.actinp.zintinp.lid, c.actinp.zintinp.sid, c.actinp.zintinp.comp,
                    c.actinp.zintinp.type)});
    rec(105, {DR3_I(2 * 1000, "actinp.zintinp", c.actinp.zintinp.nterm, c.actinp.zintinp.cid)});
    rec(106, {DR3_R(2 * 1000, "actinp.zintinp", c.actinp.zintinp.wavelength, c.actinp.zintinp.param)});
    rec(107, {DR3_I(3 * 1000, "alcomb", c.alcomb.lid, c.alcomb.caseid, c.alcomb.source)});
    rec(108, {DR3_R(1000, "alcomb", c.alcomb.factor)});

    // Layout search, dynamics, state space.
    rec(109, {DR3_I(4, "genprm", c.genprm.maxgen, c.genprm.relwin, c.genprm.abswin, c.genprm.popsize)});
    rec(110, {DR3_I(2000, "gentab", c.gentab.fix.id, c.gentab.fix.kind), DR3_I(4800, "gentab", c.gentab.groupid),
              DR3_I(9600, "gentab", c.gentab.grp.id, c.gentab.grp.kind), DR3_I(4800, "gentab", c.gentab.grp.group)});
    rec(111, {DR3_I(4 * 4800, "gentab", c.gentab.setid, c.gentab.set.group, c.gentab.set.set, c.gentab.ast.set)});
    rec(112, {DR3_I(4 * 4800, "gentab", c.gentab.ast.nactive, c.gentab.seedid, c.gentab.sed.group, c.gentab.sed.seed)});
    rec(113, {DR3_R(4, "genprm", c.genprm.reltol, c.genprm.abstol, c.genprm.pswap, c.genprm.pmutate)});
    rec(114, {DR3_I(2 * 1000, "dyninp", c.dyninp.harmid, c.dyninp.tranid)});
    rec(115, {DR3_I(4 * 1000, "dyninp", c.dyninp.exc.vecsrc, c.dyninp.exc.vecid, c.dyninp.exc.tabsrc, c.dyninp.exc.form)});
    rec(116, {DR3_I(1000, "dyninp", c.dyninp.exc.tabid), DR3_I(1, "dyninp", c.dyninp.modfac)});
    rec(117, {DR3_I(7, "dyninp", c.dyninp.facsid, c.dyninp.freq4, c.dyninp.psdsrc, c.dyninp.psdform, c.dyninp.psdtab,
                    c.dyninp.dmpsrc, c.dyninp.dmpform)});
    rec(118, {DR3_I(2 * 4800, "dyninp", c.dyninp.tstep.nsteps, c.dyninp.tstep.outskip)});
    rec(119, {DR3_R(2 * 1000, "dyninp", c.dyninp.exc.scale, c.dyninp.exc.phase),
              DR3_R(3, "dyninp", c.dyninp.psdlevel, c.dyninp.nsigma, c.dyninp.viscdamp)});
    rec(120, {DR3_R(4 * 4800, "dyninp", c.dyninp.freqseg.fstart, c.dyninp.freqseg.fend, c.dyninp.freqseg.fstep,
                    c.dyninp.tstep.dt)});
    rec(121, {DR3_R(2, "dyninp", c.dyninp.structdamp, c.dyninp.usrstructfreq)});
    rec(122, {DR3_I0(4)});
    rec(123, {DR3_I(11, "ssopts", c.ssopts.ssgen, c.ssopts.rbout, c.ssopts.polyout, c.ssopts.nodeout, c.ssopts.accel,
                    c.ssopts.losout, c.ssopts.sysout, c.ssopts.resvec, c.ssopts.forcein, c.ssopts.npolysurf, c.ssopts.nrbsurf),
              DR3_R0(3)});

    // EQNEXT tables and the design-response layout.
    rec(124, {DR3_I(120, "eqnext", c.eqnext.on, c.eqnext.dr3id, c.eqnext.sol, c.eqnext.qty, c.eqnext.id, c.eqnext.comp,
                    c.eqnext.space, c.eqnext.ngrid, c.eqnext.dsub1, c.eqnext.asub1, c.eqnext.dsub2, c.eqnext.asub2),
              DR3_I(8000, "eqnterm", c.eqnterm.owner, c.eqnterm.key, c.eqnterm.setid, c.eqnterm.baseid, c.eqnterm.lastid,
                    c.eqnterm.seq, c.eqnterm.resp, c.eqnterm.loadkind)});
    // The nine layout words are spread over this record and the next two, four, four and one, and
    // the last of them shares its record with a copied parameter.
    rec(125, {DR3_I(4, "dr3layout", c.dr3layout.w[0], c.dr3layout.w[1], c.dr3layout.w[2], c.dr3layout.w[3])});
    rec(126, {DR3_I(4, "dr3layout", c.dr3layout.w[4], c.dr3layout.w[5], c.dr3layout.w[6], c.dr3layout.w[7])});
    rec(127, {DR3_I(2, "dr3layout", c.dr3layout.w[8], c.paramcopy.dr3test)});

    // Monte Carlo, vectors and tables.
    rec(128, {DR3_I(7, "mcprm", c.mcprm.on, c.mcprm.ntrials, c.mcprm.nomsid, c.mcprm.nomkind, c.mcprm.writecsv,
                    c.mcprm.optfiles, c.mcprm.nomrb)});
    rec(129, {DR3_I(4 * 1000, "mcvar", c.mcvar.id, c.mcvar.dist, c.mcvar.caseid, c.mcvar.kind)});
    rec(130, {DR3_R(3 * 1000, "mcvar", c.mcvar.nomval, c.mcvar.varval, c.mcvar.uncert), DR3_R(1, "mcprm", c.mcprm.pctile)});
    rec(131, {DR3_C(1000, 16, "mcvar", c.mcvar.name)});
    rec(132, {DR3_I(3 * 4800, "vectab", c.vectab.id, c.vectab.grid, c.vectab.asmset), DR3_I(1000, "mcvar", c.mcvar.kind2)});
    rec(133, {DR3_I(200, "sellmtab", c.sellmtab.id), DR3_I(2, "mcprm", c.mcprm.usecon, c.mcprm.trymult)});
    // The six components per vector lie side by side in memory but are stored by column. Component
    // 0 follows the table data here, components 1 to 3 are in record 135 and components 4 and 5 in
    // record 136.
    rec(134, {DR3_R(2 * 4800, "tabdata", c.tabdata.x, c.tabdata.y),
              DR3_FN(Real, 4800, 0, "vectab.comp", [](Dr3Visit& v, RunContext& c) { v.realcolumn(&c.vectab.comp[1][0], 4800, 6); })});
    rec(135, {DR3_FN(Real, 3 * 4800, 0, "vectab.comp",
                     [](Dr3Visit& v, RunContext& c) {
                         // Three columns of 4800 reals follow one another. Component 1 of the
                         // second vector is six doubles behind that of the first in memory, but
                         // directly behind it in the file.
                         for (std::size_t k = 1; k <= 3; ++k) v.realcolumn(&c.vectab.comp[1][k], 4800, 6);
                     })});
    rec(136, {DR3_FN(Real, 2 * 4800, 0, "vectab.comp",
                     [](Dr3Visit& v, RunContext& c) {
                         for (std::size_t k = 4; k <= 5; ++k) v.realcolumn(&c.vectab.comp[1][k], 4800, 6);
                     })});
    rec(137, {DR3_R(4 * 1000, "tabled4", c.tabled4.x1, c.tabled4.x2, c.tabled4.x3, c.tabled4.x4)});
    rec(138, {DR3_R(1200, "sellmtab", c.sellmtab.c)});
    rec(139, {DR3_C(4800, 560, "vectab", c.vectab.text), DR3_C(4800, 64, "vectab", c.vectab.name)});

    // Output switches: the card-given ones first, then the flags the option checks derive.
    rec(140, {DR3_FN(Int, 5, 0, "outopts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.outopts) + 1, 5); }),
              DR3_I(4000, "plotreq", c.plotreq.sid, c.plotreq.first, c.plotreq.last, c.plotreq.level),
              DR3_FN(Int, 3, 0, "outopts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.outopts) + 6, 3); }),
              DR3_R0(1),
              DR3_FN(Int, 9, 0, "outopts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.outopts) + 9, 9); }),
              DR3_R0(1),
              DR3_FN(Int, 9, 0, "outopts",
                     [](Dr3Visit& v, RunContext& c) {
                         // Eight words by position and diagprt by name make up the nine places.
                         // diagprt cannot be taken as the next word, because word 26 is already
                         // the first one of the following item.
                         v.ints(dr3s_intwords(c.outopts) + 18, 8);
                         v.ints(&c.outopts.diagprt, 1);
                     }),
              DR3_FN(Int, 25, 0, "outopts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.outopts) + 26, 25); })});
    rec(141, {DR3_FN(Text, 25, 9, "apltdof", dr3s_apltdof)});
    rec(142, {DR3_I(4 * 999, "hitreq", c.hitreq.sid, c.hitreq.kind, c.hitreq.norm, c.hitreq.format)});
    rec(143, {DR3_I(4 * 999, "hitreq", c.hitreq.grd, c.hitreq.node, c.hitreq.idfirst, c.hitreq.idlast)});
    rec(144, {DR3_I(4 * 999, "hitreq", c.hitreq.nx, c.hitreq.ny, c.hitreq.place, c.hitreq.vis)});
    rec(145, {DR3_I(2 * 999, "hitreq", c.hitreq.interp, c.hitreq.nclos), DR3_R0(1)});
    rec(146, {DR3_R(5 * 999, "hitreq", c.hitreq.x0, c.hitreq.x1, c.hitreq.y0, c.hitreq.y1, c.hitreq.angle),
              DR3_R(3996, "arrplace", c.arrplace.radius, c.arrplace.xcentre, c.arrplace.ycentre, c.arrplace.rotang)});

    // Heat-load maps.
    rec(147, {DR3_R(100, "qmap2d", c.qmap2d.xscale), DR3_I0(2), DR3_R(100, "qmap2d", c.qmap2d.qscale)});
    rec(148, {DR3_RX(8)});
    rec(149, {DR3_C(100, 492, "qmap2d", c.qmap2d.file)});
    // The item has ten places but the binder visits two, words 84 and 85 of the card counts. The
    // remaining eight are part of the record's length and are ignored on reading.
    rec(150, {DR3_FN(Int, 10, 0, "cardcounts", [](Dr3Visit& v, RunContext& c) { v.ints(dr3s_intwords(c.cardcounts) + 84, 2); }),
              DR3_R0(1)});
    rec(151, {DR3_R0(1), DR3_IX(1)});
    rec(152, {DR3_RX(20)});
    rec(153, {DR3_RX(10), DR3_R0(1)});
    rec(154, {DR3_I(2000, "obsttab", c.obsttab.slot, c.obsttab.logic), DR3_I(2000, "obsttab", c.obsttab.shape, c.obsttab.frame)});
    rec(155, {DR3_R(3 * 1000, "obsttab", c.obsttab.d1, c.obsttab.d2, c.obsttab.x0)});
    // The aperture frames are codes that the file keeps as reals, so they go through
    // dr3s_codesasreals and take 8 bytes each. The obstruction frames in record 154 are stored as
    // plain integers.
    rec(156, {DR3_R(2 * 1000, "obsttab", c.obsttab.y0, c.obsttab.rot),
              DR3_FN(Real, 1000, 0, "apertab.frame", [](Dr3Visit& v, RunContext& c) { dr3s_codesasreals(v, c.apertab.frame, 1000); })});
    rec(157, {DR3_CX(20, 492), DR3_CX(1000, 492)});

    // Line of sight and system wavefront.
    rec(158, {DR3_I(6, "sysopt", c.sysopt.losflag, c.sysopt.raycs, c.sysopt.syswfe, c.sysopt.mtf, c.sysopt.mtfsrc,
                    c.sysopt.mtfinterp)});
    rec(159, {DR3_I(5, "sysopt", c.sysopt.mtftab, c.sysopt.mtfunit, c.sysopt.mtfcomp, c.sysopt.lomsrc, c.sysopt.wfeout)});
    rec(160, {DR3_I(5, "sysopt", c.sysopt.wfemesh, c.sysopt.fitwfe, c.sysopt.fitn, c.sysopt.fitm, c.sysopt.losread)});
    rec(161, {DR3_R(6, "sysopt", c.sysopt.raypos, c.sysopt.raydir), DR3_R(4, "sysopt", c.sysopt.wfedel),
              DR3_R(1, "sysopt", c.sysopt.objindex), DR3_R(4, "sysopt", c.sysopt.losfocal, c.sysopt.losmag)});
    rec(162, {DR3_R(6, "sysopt", c.sysopt.raystep, c.sysopt.rayconv, c.sysopt.raysurftol, c.sysopt.raystep2,
                    c.sysopt.mtfscale, c.sysopt.mtfc1)});

    // PARAM values, names and files.
    rec(163, {DR3_I(100, "iparam", c.iparam)});
    rec(164, {DR3_R(100, "rparam", c.rparam)});
    rec(165, {DR3_C(100, 8, "verlabel", c.verlabel)});
    rec(166, {DR3_C(1, 492, "jobname", c.jobname)});
    rec(167, {DR3_CX(1, 80)});
    rec(168, {DR3_CX(1, 64)});
    rec(169, {DR3_CX(1, 560)});
    rec(170, {DR3_CX(1, 492)});
    rec(171, {DR3_C(3, 492, "filenames", c.filenames.modfile, c.filenames.optfile, c.filenames.facfile),
              DR3_C(1000, 492, "dffile", c.dffile.list)});
    rec(172, {DR3_C(2, 492, "filenames", c.filenames.dmpfile, c.filenames.vecfile),
              DR3_C(2000, 492, "distinp", c.distinp.hitinp.file, c.distinp.zintinp.file)});
    rec(173, {DR3_C(2, 492, "filenames", c.filenames.oldfile, c.filenames.tabfile),
              DR3_C(2000, 492, "actinp", c.actinp.hitinp.file, c.actinp.zintinp.file)});
    rec(174, {DR3_C(4, 492, "filenames", c.filenames.mfmfile, c.reportfile, c.dffile.name, c.affile.name)});
    rec(175, {DR3_R0(1), DR3_C(2, 492, "polyfile", c.distinp.polyfile.name, c.actinp.polyfile.name)});
    rec(176, {DR3_FN(Text, 1, 560, "deck name",
                     [](Dr3Visit& v, RunContext& c) {
                         // The deck name is the first program argument, or blanks if there is
                         // none. On reading, the text goes into this local and is dropped, so the
                         // arguments of the current run stay as they are.
                         std::string deck = c.args.empty() ? std::string() : c.args[0];
                         v.text(deck);
                     })});
    rec(177, {DR3_CX(1, 11)});
    rec(178, {DR3_CX(1, 11)});
    rec(179, {DR3_CX(1, 15)});
    rec(180, {DR3_CX(1, 8)});
    rec(181, {DR3_CX(1, 20)});
    rec(182, {DR3_CX(1, 8)});
    rec(183, {DR3_CX(1, 11)});
    rec(184, {DR3_FN(Text, 160, 1, "rules",
                     [](Dr3Visit& v, RunContext&) {
                         // Two blanks and 78 dashes, then two blanks and 78 equals signs, together
                         // the 160 characters of the item.
                         std::string rules = "  " + std::string(78, '-') + "  " + std::string(78, '=');
                         // Reading takes nothing from these places, because the text is constant
                         // and has no field in the run.
                         if (!v.reading()) v.chars(rules.data(), rules.size());
                     })});

    // Channel numbers of this build.
    rec(185, {DR3_UNITS(8, 1, 8)});
    // Entry 20 has no channel, so the range is split there and a reserved real stands between the
    // two parts.
    rec(186, {DR3_UNITS(9, 11, 19), DR3_R0(1), DR3_UNITS(1, 21, 21)});
    rec(187, {DR3_UNITS(12, 22, 33)});
    rec(188, {DR3_UNITS(8, 34, 41)});
    rec(189, {DR3_UNITS(10, 42, 51)});
    rec(190, {DR3_UNITS(12, 52, 63)});
    // Here the gaps are 67 to 70 and 75 to 79. A single reserved real stands for the first gap,
    // while the second has no places at all.
    rec(191, {DR3_UNITS(3, 64, 66), DR3_R0(1), DR3_UNITS(4, 71, 74), DR3_UNITS(1, 80, 80)});
    rec(192, {DR3_UNITS(4, 88, 91)});

    // Derived switches and per-slot values.
    rec(193, {DR3_I(3, "outopts", c.outopts.hitdiffany, c.outopts.hitselany, c.outopts.subtany)});
    rec(194, {DR3_I(1, "outopts", c.outopts.nodxcols), DR3_I(999, "surftab", c.surftab.fitflag)});
    rec(195, {DR3_I(2 * 999, "surftab", c.surftab.gratslot, c.surftab.npolycoef)});
    rec(196, {DR3_R(5994, "fitopts", c.fitopts.normrad, c.fitopts.norm2, c.fitopts.phanormrad, c.fitopts.phanorm2,
                    c.fitopts.fit3dzlen, c.surftab.gratfactor),
              DR3_FN(Real, 99900, 0, "surftab.polycoef", dr3s_polycoef)});
    rec(197, {DR3_C(2, 2, "unitnames", c.unitnames[0], c.unitnames[1])});
    rec(198, {DR3_CX(11, 10)});
    rec(199, {DR3_CX(11, 7)});
    rec(200, {DR3_CX(11, 7)});
    rec(201, {DR3_CX(4, 7)});
    rec(202, {DR3_CX(5, 9)});
    rec(203, {DR3_CX(20, 10)});
    rec(204, {DR3_CX(7, 11)});
    rec(205, {DR3_CX(1, 12)});
    rec(206, {DR3_FN(Int, 1 + 15000, 0, "cordtab", dr3s_cordints), DR3_I(1, "cellgrid", c.cellgrid.nx),
              DR3_I(999, "surftab", c.surftab.fcidmode)});
    // Must stay behind record 206 in the file: its binder fills the systems which that record
    // created.
    rec(207, {DR3_FN(Real, 45000 + 15000, 0, "cordtab", dr3s_cordreals)});
    rec(208, {DR3_RX(8991)});
    rec(209, {DR3_R(999, "surftab", c.surftab.indexmean),
              DR3_FN(Real, 3 * 999, 0, "surftab",
                     [](Dr3Visit& v, RunContext& c) {
                         // Three integer tables of 999 slots share one real item. Codes go through
                         // the helper that converts the enumeration, plain integers directly, and
                         // the + 1 skips the unused entry 0.
                         dr3s_codesasreals(v, c.surftab.geomunit, 999);
                         v.intsasreals(c.fitopts.phamaxn.v.data() + 1, 999);
                         v.intsasreals(c.fitopts.phamaxm.v.data() + 1, 999);
                     })});
    rec(210, {DR3_FN(Real, 2997, 0, "surftab",
                     [](Dr3Visit& v, RunContext& c) {
                         dr3s_codesasreals(v, c.fitopts.fit3dtype, 999);
                         v.intsasreals(c.fitopts.fit3dzord.v.data() + 1, 999);
                         v.intsasreals(c.surftab.nseg.v.data() + 1, 999);
                     })});
    rec(211, {DR3_FN(Real, 9990, 0, "surftab.geomprm",
                     [](Dr3Visit& v, RunContext& c) {
                         // The item has 9990 places: 7 * 999 = 6993 real parameters, seven in a
                         // row for each slot, and then three integer tables of 999 kept as reals.
                         v.reals(c.surftab.geomprm[1].data(), 7 * 999);
                         v.intsasreals(c.surftab.nchild.v.data() + 1, 999);
                         v.intsasreals(c.surftab.hitsel.v.data() + 1, 999);
                         v.intsasreals(c.surftab.hitdiff.v.data() + 1, 999);
                     }),
              DR3_RX(9990)});
    rec(212, {DR3_FN(Real, 2 * 999, 0, "cellgrid",
                     [](Dr3Visit& v, RunContext& c) {
                         // Two of the item's 1998 places are used, for ny and nz as reals. nx is
                         // an integer in record 206, so the three grid counts are complete after
                         // both records have been read.
                         v.intsasreals(&c.cellgrid.ny, 1);
                         v.intsasreals(&c.cellgrid.nz, 1);
                     })});
    rec(213, {DR3_R(2 * 1050, "opdopt", c.opdopt.evecdef)});
    // The middle item ends with a table from the node counts, nodcnt.rbextra, though it is listed
    // under elmcnt. The other node counts follow in record 215.
    rec(214, {DR3_I(1, "elmcnt", c.model.elmcnt.total),
              DR3_I(3 * 999, "elmcnt", c.model.elmcnt.perslot, c.model.elmcnt.tempslot, c.model.nodcnt.rbextra),
              DR3_I(1, "elmcnt", c.model.elmcnt.temptotal)});
    rec(215, {DR3_I(1, "nodcnt", c.model.nodcnt.total), DR3_I(2 * 999, "nodcnt", c.model.nodcnt.perslot, c.model.nodcnt.sharedflag),
              DR3_I(1, "nodcnt", c.model.nodcnt.shared), DR3_I(2 * 999, "nodcnt", c.model.nodcnt.slumped)});
    rec(216, {DR3_RX(2997)});
    rec(217, {DR3_I(5, "casecnt", c.casecnt.ndt, c.casecnt.nat, c.casecnt.nactrun, c.casecnt.casekind, c.casecnt.pchkind)});
    // The three work values of the case counts are split: the first closes this record, and the
    // other two open and close record 219, around the actuator counts.
    rec(218, {DR3_I(6, "casecnt", c.casecnt.dfea, c.casecnt.dvec, c.casecnt.dpol, c.casecnt.dhit, c.casecnt.dzint,
                    c.casecnt.work[0])});
    rec(219, {DR3_I(7, "casecnt", c.casecnt.work[1], c.casecnt.afea, c.casecnt.avec, c.casecnt.apol, c.casecnt.ahit,
                    c.casecnt.azint, c.casecnt.work[2])});
    rec(220, {DR3_I(1050, "surftab", c.surftab.aspmaxn), DR3_I(1050, "surftab", c.surftab.fringeok),
              DR3_I(1050, "surftab", c.surftab.zrnmaxn), DR3_I(1050, "surftab", c.surftab.mzgroup),
              DR3_I(1050, "surftab", c.surftab.xytiltzrn)});
    // The last record with a fixed length. Record 222 is not in this table, because its size
    // depends on the dimensions of the run and not on constants.
    rec(221, {DR3_CX(1, 7)});
    return r;
}

#undef DR3_I
#undef DR3_R
#undef DR3_C
#undef DR3_FN
#undef DR3_IX
#undef DR3_RX
#undef DR3_CX
#undef DR3_I0
#undef DR3_R0
#undef DR3_UNITS

}  // namespace

// The table is built on the first call and kept until the program ends, so references to its
// records stay valid. Building it needs no run, since the binders receive the RunContext at the
// time of the visit. The writer and the reader can thus share one table.
const std::vector<Dr3Record>& dr3records()
{
    static const std::vector<Dr3Record> table = dr3s_build();
    return table;
}

}  // namespace marvex
