// The OP2 record layer: physical records with their byte-count markers, keys, data
// records read as words of the file's width, data-block headers and logical records.
#include "results/op2records.hpp"

#include <sys/types.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "common/fortran_format.hpp"
#include "common/inputcheck.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Upper bound for one round of op2words: the work buffer stays at 65536 words, or 524288 bytes
// with 8-byte words, however long the request is.
constexpr std::size_t kChunkWords = 65536;

// Builds the count from its bytes by shifting, so the byte order of the machine does not matter.
// The signed cast turns a count with its top bit set into a negative number (FF FF FF FF gives
// -1), which op2beginrecord rejects.
std::int64_t readmarker(const unsigned char* m)
{
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(m[i]) << (8 * i);
    return static_cast<std::int32_t>(n);
}

Op2Word wordat(const unsigned char* p, int width)
{
    Op2Word w = 0;
    for (int i = 0; i < width; ++i) w |= static_cast<Op2Word>(p[i]) << (8 * i);
    return w;
}

void skipbytes(RunContext& ctx, Op2Stream& s, std::int64_t n)
{
    if (n <= 0) return;
    // Seeking past the end of a file is no error for fseeko, so the bound has to be checked here.
    if (n > s.recleft) op2fail(ctx, s, "record " + std::to_string(s.recno) + " is shorter than it claims");
    if (::fseeko(s.fp, static_cast<off_t>(n), SEEK_CUR) != 0)
        op2fail(ctx, s, "the file cannot be positioned inside record " + std::to_string(s.recno));
    // recleft and at move together, here and in op2bytes: op2enddata finds the end marker by the
    // first, op2beginrecord compares a marker with the rest of the file by the second.
    s.recleft -= n;
    s.at += n;
}

[[noreturn]] void headerkey(RunContext& ctx, const Op2Stream& s, std::int64_t key)
{
    op2fail(ctx, s, "a key that does not match the data-block header", {"1IHEADR BAD KEY =" + fmt_i(key, 8)});
}

void expectkey(RunContext& ctx, Op2Stream& s, std::int64_t want)
{
    std::int64_t k = op2key(ctx, s);
    if (k != want) headerkey(ctx, s, k);
}

// First 8 bytes of a data record announced by a key of n words, as 8 characters.
std::string eightchars(RunContext& ctx, Op2Stream& s, std::int64_t n)
{
    op2begindata(ctx, s, n);
    char text[8];
    if (s.recbytes < 8) op2fail(ctx, s, "record " + std::to_string(s.recno) + " is too short for a name");
    op2bytes(ctx, s, text, 8);
    op2enddata(ctx, s);
    std::string name(text, 8);
    for (char& c : name) {
        if (c < 32 || c > 126) c = ' ';
    }
    return name;
}

}  // namespace

// The data block is named only when s.block is not blank, so a caller that clears it, as
// readop4bin does, gets the record number alone.
void op2fail(RunContext& ctx, const Op2Stream& s, const std::string& what, std::initializer_list<std::string> first)
{
    std::vector<std::string> lines(first.begin(), first.end());
    lines.push_back(" **Error: OP2 file cannot be read: " + s.name);
    std::string where = "   record " + std::to_string(s.recno);
    std::string block(rtrim(s.block));
    if (!block.empty()) where += ", data block " + block + ", logical record " + std::to_string(s.logical);
    lines.push_back(where + ": " + what);
    stoprun(ctx, std::span<const std::string>(lines));
}

// A file already open on s is closed first. On failure the stream stays closed, and its old name,
// size and width are left as they were.
bool op2open(RunContext&, Op2Stream& s, const std::string& name, std::string* why)
{
    op2close(s);
    std::string fault = unreadablereason(name);
    std::error_code ec;
    std::uintmax_t size = 0;
    if (fault.empty()) {
        size = std::filesystem::file_size(name, ec);
        if (ec) fault = ec.message();
    }
    if (fault.empty()) {
        s.fp = std::fopen(name.c_str(), "rb");
        if (!s.fp) fault = std::strerror(errno);
    }
    if (!fault.empty()) {
        if (why) *why = fault;
        return false;
    }
    s.name = name;
    s.size = static_cast<std::int64_t>(size);
    // setvbuf must come before the first read, and stdio uses this buffer until fclose, so iobuf
    // may not be resized while fp is open.
    s.iobuf.assign(1 << 20, '\0');
    std::setvbuf(s.fp, s.iobuf.data(), _IOFBF, s.iobuf.size());
    // The first record is a key: its byte count is the word width of the file.
    unsigned char m[4];
    // A first marker of 8 means 8-byte words. Anything else, an empty file included, counts as 4,
    // and op2key later stops on a marker that fits neither.
    s.width = 4;
    if (std::fread(m, 1, 4, s.fp) == 4 && readmarker(m) == 8) s.width = 8;
    op2rewind(s);
    return true;
}

void op2close(Op2Stream& s)
{
    if (s.fp) std::fclose(s.fp);
    s.fp = nullptr;
    op2rewind(s);
}

void op2rewind(Op2Stream& s)
{
    if (s.fp) {
        std::clearerr(s.fp);
        std::fseek(s.fp, 0, SEEK_SET);
    }
    s.at = 0;
    s.recno = 0;
    s.recbytes = 0;
    s.recleft = 0;
    // Dropping this flag lets a caller rewind from the middle of a record; op2beginrecord would
    // otherwise throw on the next one.
    s.inrecord = false;
    s.pending = false;
    s.count = 0;
    s.pos = 0;
    s.block.clear();
    s.logical = 0;
}

void op2skiplabel(RunContext& ctx, Op2Stream& s)
{
    op2rewind(s);
    // Any other key, or the 0 returned for an empty file, means there is no label. The key just
    // read then belongs to the first data block and is given back by rewinding.
    if (op2key(ctx, s, true, 0) != 3) {
        op2rewind(s);
        return;
    }
    // Key 3 and the date, then the tape code, the label and the keys -1 and 0: three
    // records each followed by a key, then one key more.
    for (int r = 0; r < 3; ++r) {
        op2beginrecord(ctx, s, false);
        op2enddata(ctx, s);
        op2key(ctx, s);
    }
    op2key(ctx, s);
}

std::int64_t op2int(const Op2Stream& s, Op2Word w)
{
    if (s.width == 8) return static_cast<std::int64_t>(w);
    // The cast through 32 bits restores the sign that wordat left out: 0xFFFFFFFF becomes -1, not
    // 4294967295. The negative keys depend on it.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(w));
}

double op2real(const Op2Stream& s, Op2Word w)
{
    if (s.width == 8) return std::bit_cast<double>(w);
    return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(w)));
}

std::string op2chars(const Op2Stream&, std::span<const Op2Word> words, std::size_t first, std::size_t n)
{
    std::string out;
    out.reserve(4 * n);
    for (std::size_t i = first; i < first + n; ++i) {
        // Words beyond the span read as four blanks, so the result has 4 * n characters even for a
        // short record.
        Op2Word w = i < words.size() ? words[i] : 0x20202020u;
        for (int b = 0; b < 4; ++b) {
            auto c = static_cast<unsigned char>((w >> (8 * b)) & 0xffu);
            out.push_back(c < 32 || c > 126 ? ' ' : static_cast<char>(c));
        }
    }
    return out;
}

bool op2beginrecord(RunContext& ctx, Op2Stream& s, bool eofok)
{
    // Records do not nest. A second begin without op2enddata is a mistake of the calling code, not
    // of the file, hence an exception.
    if (s.inrecord) throw std::logic_error("OP2 record begun inside another record");
    unsigned char m[4];
    std::size_t got = std::fread(m, 1, 4, s.fp);
    // eofok accepts only an end exactly between two records; one to three marker bytes are still
    // an error below.
    if (got == 0 && eofok) return false;
    // Counted before the checks, so that their messages give the number of the record that failed.
    ++s.recno;
    if (got == 0) op2fail(ctx, s, "the file ends where this record is expected");
    if (got < 4) op2fail(ctx, s, "the file ends inside the record marker");
    s.at += 4;
    std::int64_t n = readmarker(m);
    if (n < 0) op2fail(ctx, s, "bad record marker (byte count " + std::to_string(n) + ")");
    // The data and the closing marker must lie within the file.
    const std::int64_t follow = s.size - s.at;
    // With a file of 20 bytes and the reader at 4, follow is 16 and a count up to 12 passes. With
    // fewer than 4 bytes left the right side is negative, and even a count of 0 fails.
    if (n > follow - 4)
        op2fail(ctx, s,
                "the file ends inside the record: its marker gives " + std::to_string(n) + " bytes, " +
                    std::to_string(std::max<std::int64_t>(follow, 0)) + " follow it");
    s.recbytes = n;
    s.recleft = n;
    s.inrecord = true;
    return true;
}

void op2bytes(RunContext& ctx, Op2Stream& s, void* dest, std::int64_t n)
{
    if (n <= 0) return;
    if (n > s.recleft) op2fail(ctx, s, "the record is shorter than it claims");
    if (std::fread(dest, 1, static_cast<std::size_t>(n), s.fp) != static_cast<std::size_t>(n))
        op2fail(ctx, s, "the file ends inside the record");
    s.recleft -= n;
    s.at += n;
}

void op2enddata(RunContext& ctx, Op2Stream& s)
{
    if (!s.inrecord) return;
    // Bytes the caller left unread are passed over, so a record longer than its key says is
    // accepted.
    skipbytes(ctx, s, s.recleft);
    unsigned char m[4];
    if (std::fread(m, 1, 4, s.fp) != 4) op2fail(ctx, s, "the file ends inside the record");
    s.at += 4;
    std::int64_t tail = readmarker(m);
    if (tail != s.recbytes)
        op2fail(ctx, s,
                "bad record marker: the record begins with " + std::to_string(s.recbytes) + " and ends with " +
                    std::to_string(tail));
    s.inrecord = false;
}

std::int64_t op2key(RunContext& ctx, Op2Stream& s, bool eofok, std::int64_t eofvalue)
{
    if (!op2beginrecord(ctx, s, eofok)) return eofvalue;
    if (s.recbytes != s.width)
        op2fail(ctx, s,
                "a key of " + std::to_string(s.width) + " bytes is expected, the record holds " +
                    std::to_string(s.recbytes));
    unsigned char b[8];
    op2bytes(ctx, s, b, s.width);
    std::int64_t k = op2int(s, wordat(b, s.width));
    op2enddata(ctx, s);
    // An 8-byte word can hold far larger values. The 32-bit range keeps n * s.width in
    // op2begindata well within 64 bits.
    if (k < std::numeric_limits<std::int32_t>::min() || k > std::numeric_limits<std::int32_t>::max())
        op2fail(ctx, s, "key " + std::to_string(k) + " out of range");
    return k;
}

void op2begindata(RunContext& ctx, Op2Stream& s, std::int64_t n)
{
    op2beginrecord(ctx, s, false);
    if (s.recbytes < n * s.width)
        op2fail(ctx, s,
                "the record is shorter than it claims: " + std::to_string(s.recbytes) + " bytes for " +
                    std::to_string(n) + " words");
}

void op2words(RunContext& ctx, Op2Stream& s, Op2Word* dest, std::int64_t n)
{
    while (n > 0) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::int64_t>(n, kChunkWords));
        std::size_t nb = chunk * static_cast<std::size_t>(s.width);
        if (s.bytes.size() < nb) s.bytes.resize(nb);
        op2bytes(ctx, s, s.bytes.data(), static_cast<std::int64_t>(nb));
        const unsigned char* p = s.bytes.data();
        if constexpr (std::endian::native == std::endian::little) {
            // The file's byte order is the machine's: each word is one load.
            if (s.width == 4) {
                for (std::size_t i = 0; i < chunk; ++i, p += 4) {
                    std::uint32_t w = 0;
                    std::memcpy(&w, p, 4);
                    dest[i] = w;
                }
            } else {
                std::memcpy(dest, p, chunk * 8);
            }
        } else if (s.width == 4) {
            for (std::size_t i = 0; i < chunk; ++i, p += 4) dest[i] = wordat(p, 4);
        } else {
            for (std::size_t i = 0; i < chunk; ++i, p += 8) dest[i] = wordat(p, 8);
        }
        dest += chunk;
        n -= static_cast<std::int64_t>(chunk);
    }
}

void op2skipdata(RunContext& ctx, Op2Stream& s, std::int64_t n)
{
    op2begindata(ctx, s, n);
    op2enddata(ctx, s);
}

// Expects the stream between records, with the previous block read to its end: a record still open
// makes op2key throw. The layout checked is key 2, name, -1, 7, trailer, -2, 1, a zero word, a key
// of at least 2, a second name and -3. With status -3, name and trailer are not touched.
int IHEADR(RunContext& ctx, Op2Stream& s, std::string& name, std::array<std::int32_t, 7>& trailer)
{
    s.pending = false;
    // The end of the file is reported as key 0 too, so both ways of ending the data take the same
    // branch; op2dataend tells them apart.
    std::int64_t k = op2key(ctx, s, true, 0);
    if (k == 0) {
        s.block.clear();
        s.logical = 0;
        return -3;
    }
    if (k != 2) headerkey(ctx, s, k);
    name = eightchars(ctx, s, 2);
    s.block = name;
    s.logical = 0;
    expectkey(ctx, s, -1);
    expectkey(ctx, s, 7);
    op2begindata(ctx, s, 7);
    Op2Word t[7];
    op2words(ctx, s, t, 7);
    for (int i = 0; i < 7; ++i) trailer[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t[i]));
    op2enddata(ctx, s);
    expectkey(ctx, s, -2);
    expectkey(ctx, s, 1);
    op2begindata(ctx, s, 1);
    Op2Word zero = 0;
    op2words(ctx, s, &zero, 1);
    op2enddata(ctx, s);
    if (op2int(s, zero) != 0) headerkey(ctx, s, op2int(s, zero));
    std::int64_t n = op2key(ctx, s);
    if (n < 2) headerkey(ctx, s, n);
    eightchars(ctx, s, n);
    expectkey(ctx, s, -3);
    s.pending = false;
    s.count = 0;
    s.pos = 0;
    return 0;
}

void op2dataend(RunContext& ctx, Op2Stream& s)
{
    // A key record: its marker, one word, its marker. When IHEADR met the end of the file
    // the loop finds nothing more; otherwise the key 0 it read lies just before.
    const std::int64_t keybytes = 8 + s.width;
    // In a 4-byte file a key record takes 12 bytes: with the reader at 112, the key 0 began at
    // byte 100.
    std::int64_t endkey = s.at - keybytes;
    while (s.at < s.size) {
        unsigned char rec[16];
        bool zerokey = false;
        // The records are read directly and not through op2key, which would stop with its own
        // message. For the same reason at and recno are advanced by hand below.
        if (s.size - s.at >= keybytes) {
            if (std::fread(rec, 1, static_cast<std::size_t>(keybytes), s.fp) != static_cast<std::size_t>(keybytes))
                op2fail(ctx, s, "the file cannot be read after the key 0 that ends its data");
            zerokey = readmarker(rec) == s.width && readmarker(rec + 4 + s.width) == s.width &&
                      wordat(rec + 4, s.width) == 0;
        }
        if (!zerokey)
            op2fail(ctx, s,
                    "the key 0 at byte offset " + std::to_string(endkey) + " ends the data, but the file goes on for " +
                        std::to_string(s.size - s.at) + " bytes from byte offset " + std::to_string(s.at));
        endkey = s.at;
        s.at += keybytes;
        ++s.recno;
    }
}

// Works as a state machine over calls. With pending false it first reads the opening key 1 and
// zero word; with pending true it goes on inside the data record left open by the last call.
// Before IHEADR can follow, the caller has to read on to status 2.
int IREAD(RunContext& ctx, Op2Stream& s, std::span<Op2Word> dest, std::int64_t wanted, int skip,
          std::int64_t& delivered)
{
    if (wanted > 0 && static_cast<std::int64_t>(dest.size()) < wanted)
        throw std::logic_error("IREAD destination smaller than the words wanted");
    std::int64_t stored = 0;
    auto badopen = [&](std::int64_t value) {
        std::string line = "0";
        for (std::int64_t v : {value, s.pos, s.count, wanted, wanted, static_cast<std::int64_t>(skip)})
            line += fmt_i(v, 8);
        op2fail(ctx, s, "a logical record that does not open with the key 1 and the word 0", {line});
    };
    bool readkey = true;
    if (!s.pending) {
        std::int64_t k = op2key(ctx, s);
        if (k != 1) badopen(k);
        op2begindata(ctx, s, 1);
        Op2Word w = 0;
        op2words(ctx, s, &w, 1);
        op2enddata(ctx, s);
        if (op2int(s, w) != 0) badopen(op2int(s, w));
        // The pair that stands before the closing key 0 of a block is counted as well.
        ++s.logical;
    } else {
        readkey = false;
    }
    while (true) {
        if (readkey) {
            std::int64_t k = op2key(ctx, s);
            if (k < 0) {
                s.pending = false;
                delivered = stored;
                return 1;
            }
            if (k == 0) {
                s.pending = false;
                delivered = stored;
                return 2;
            }
            op2begindata(ctx, s, k);
            s.count = k;
            s.pos = 0;
            s.pending = true;
        }
        readkey = true;
        std::int64_t avail = s.count - s.pos;
        // With 100 words left and 150 wanted, 100 are stored and the next data record supplies 50.
        // If exactly the wanted number is left, the record stays pending with pos equal to count,
        // and the end of the logical record shows only in the next call.
        if (wanted > 0 && avail < wanted) {
            op2words(ctx, s, dest.data() + stored, avail);
            stored += avail;
            wanted -= avail;
            s.pos = s.count;
            op2enddata(ctx, s);
            continue;
        }
        if (wanted > 0) {
            op2words(ctx, s, dest.data() + stored, wanted);
            stored += wanted;
            s.pos += wanted;
        } else if (wanted < 0 && -wanted > avail) {
            // wanted is negative here and moves towards zero: -150 with 100 words left becomes -50
            // for the next data record.
            wanted += avail;
            s.pos = s.count;
            op2enddata(ctx, s);
            continue;
        } else if (wanted < 0) {
            skipbytes(ctx, s, -wanted * s.width);
            // Subtracting a negative number moves pos forward.
            s.pos -= wanted;
        }
        break;
    }
    if (skip != 0) {
        // The open data record has to be finished before the next key can be read.
        op2enddata(ctx, s);
        while (true) {
            std::int64_t k = op2key(ctx, s);
            if (k <= 0) break;
            op2skipdata(ctx, s, k);
        }
        s.pending = false;
    }
    delivered = stored;
    return 0;
}

}  // namespace marvex
