// The record layer of NASTRAN OUTPUT2 (OP2) files, shared by the OP2 and OP4 converters.
//
// An OP2 file is a sequence of physical records, each framed by a 4-byte little-endian
// byte count before and after it. The stream alternates key records (one word) and data
// records (as many words as the key before them says). Words are 4 bytes, or 8 bytes in
// files written with 8-byte words; the width is taken from the first record of the file.
// A data block (table) is a header (`IHEADR`) followed by logical records (`IREAD`), each
// opened by the key 1 and a one-word record holding 0 and closed by a negative key; a long
// logical record is split over several data records.
//
// Records are streamed: nothing is held but the words a caller asks for, so memory does
// not grow with the size of a record, and no record is taken longer than the bytes the
// file still holds. A file that breaks the framing or the block layout (a record shorter
// than its key says, unequal record markers, a marker that runs past the end of the file,
// a key that does not match, an end of file inside a block, more of the file after the key
// 0 that ends its data) stops the run with a message naming the file and the record, exit
// status 1.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace marvex {

struct RunContext;

// One word as read from the file: the 4 bytes of a 4-byte word (zero-extended) or the 8
// bytes of an 8-byte word. op2int, op2real and op2chars interpret it.
using Op2Word = std::uint64_t;

// An OP2 file open for reading, with the reader state of its logical records.
struct Op2Stream {
    std::FILE* fp = nullptr;
    std::string name;              // the file name, for messages
    int width = 4;                 // bytes per word: 4 or 8
    std::vector<char> iobuf;       // stdio buffer
    std::int64_t size = 0;         // bytes in the file when it was opened
    std::int64_t at = 0;           // byte offset of the reader in the file

    // The physical record being read.
    std::int64_t recno = 0;        // 1-based number of the last record begun
    std::int64_t recbytes = 0;     // its byte count
    std::int64_t recleft = 0;      // its bytes not yet read
    bool inrecord = false;

    // Logical-record state of IREAD: a data record is pending while its words are being
    // delivered; count and pos are its words and the words delivered or passed over.
    bool pending = false;
    std::int64_t count = 0;
    std::int64_t pos = 0;

    // Where the reader is, for messages.
    std::string block;             // name of the data block being read ("" before the first)
    std::int64_t logical = 0;      // number of the logical record within the block

    std::vector<unsigned char> bytes;  // work buffer for word conversion
};

// Opens an OP2 file for reading and finds its word width. Returns false when the file
// does not exist or cannot be opened; `why`, when given, receives the system's reason (the
// caller writes its own message).
bool op2open(RunContext& ctx, Op2Stream& s, const std::string& name, std::string* why = nullptr);
void op2close(Op2Stream& s);
// Back to the start of the file, reader state cleared.
void op2rewind(Op2Stream& s);

// From the start of the file to its first data block: rewinds and passes over the
// OUTPUT2 label (key 3: date, tape code, label) when the file begins with it.
void op2skiplabel(RunContext& ctx, Op2Stream& s);

// Word interpretation by the width of the file: integers and characters come from the
// low-order 4 bytes of an 8-byte word (its integer value from all 8), reals are 32-bit
// reals in a 4-byte file and 64-bit reals in an 8-byte file.
std::int64_t op2int(const Op2Stream& s, Op2Word w);
double op2real(const Op2Stream& s, Op2Word w);
// Characters of words [first, first + n): four per word, non-printable bytes as blanks.
std::string op2chars(const Op2Stream& s, std::span<const Op2Word> words, std::size_t first, std::size_t n);

// Data-block header. status 0: a header was read, the file is at the opening pair of
// logical record 1; status -3: no further data block (a key 0 or the end of the file).
int IHEADR(RunContext& ctx, Op2Stream& s, std::string& name, std::array<std::int32_t, 7>& trailer);
// After IHEADR gave status -3: the file must end there, or hold nothing but further keys
// 0. Anything else after the key 0 (a doubled end-of-block key read as the end of the
// data, with more tables behind it) stops the run naming the file and the byte offsets.
void op2dataend(RunContext& ctx, Op2Stream& s);

// Logical-record reader. wanted > 0 delivers that many words into dest (which must hold
// them), wanted < 0 passes over -wanted words, 0 touches no word; skip != 0 then passes
// over the rest of the logical record. Status 0: the request is met and the logical
// record goes on (or its rest was passed over); 1: the logical record ended in this call
// (delivered = the words stored); 2: the data block ended.
int IREAD(RunContext& ctx, Op2Stream& s, std::span<Op2Word> dest, std::int64_t wanted, int skip,
          std::int64_t& delivered);

// Lower-level steps used by the converters, which follow the block layout themselves.
// A key record; at the end of the file returns eofvalue when eofok, else stops.
std::int64_t op2key(RunContext& ctx, Op2Stream& s, bool eofok = false, std::int64_t eofvalue = 0);
// Begins the data record announced by a key of n words; the record must hold them.
void op2begindata(RunContext& ctx, Op2Stream& s, std::int64_t n);
// Reads n words of the record begun.
void op2words(RunContext& ctx, Op2Stream& s, Op2Word* dest, std::int64_t n);
// Finishes the record begun: passes over its unread bytes and checks its end marker.
void op2enddata(RunContext& ctx, Op2Stream& s);
// Begins any physical record (whatever its length); false at the end of the file when
// eofok. Used for the OP4 records that follow OP2 tables.
bool op2beginrecord(RunContext& ctx, Op2Stream& s, bool eofok);
// Reads n raw bytes of the record begun.
void op2bytes(RunContext& ctx, Op2Stream& s, void* dest, std::int64_t n);
// A whole data record announced by a key of n words, passed over.
void op2skipdata(RunContext& ctx, Op2Stream& s, std::int64_t n);

// Stops the run on a malformed file: the given lines first, then a line naming the file
// and the record.
[[noreturn]] void op2fail(RunContext& ctx, const Op2Stream& s, const std::string& what,
                          std::initializer_list<std::string> first = {});

}  // namespace marvex
