// Fortran-style formatted input: fixed-column fields and list-directed records.
//
// Fixed-column reads follow Fortran's BN mode: blanks inside a field are ignored, a blank
// field is 0, a real written without a decimal point takes d implied decimals (Fw.d: "100"
// read with F8.3 is 0.1), exponents may be written with E, D or no letter at all ("1.5-3").
// A field that is not a number of the expected kind is reported as a failure to the caller,
// who names the file and line in its message (no exceptions, no silent zero).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

// True when the field holds only blanks (or is empty).
bool isblankfield(std::string_view field);

// True when a tab stands between two characters of the field that are neither blanks nor
// tabs ("1<TAB>0", "-<TAB>1."): the readers above take a tab for a blank, which joins the
// parts around it into one number, so the fixed-column readers of the deck, whose tab is
// one column, refuse such a field first. A tab before or after the text is not inside it.
bool tabinside(std::string_view field);

// Reads one integer field (Iw): optional sign and digits, blanks ignored. Returns false on
// anything else; a blank field gives 0 and true.
bool readint(std::string_view field, std::int64_t& out);
bool readint(std::string_view field, int& out);

// Reads one real field with d implied decimals (Fw.d / Ew.d / Dw.d in input are the same).
// Returns false when the text is not a number; a blank field gives 0.0 and true.
bool readreal(std::string_view field, int implied_decimals, double& out);

// Column slice of a line, 1-based first column and width; columns past the end are blank.
std::string_view column(std::string_view line, std::size_t first, std::size_t width);

// One input item of a formatted read: where to store the value.
struct FRef {
    enum class Kind { Int, Int64, Real, Str, Logical };
    Kind kind;
    void* p;
    FRef(int& v) : kind(Kind::Int), p(&v) {}
    FRef(std::int64_t& v) : kind(Kind::Int64), p(&v) {}
    FRef(double& v) : kind(Kind::Real), p(&v) {}
    FRef(std::string& v) : kind(Kind::Str), p(&v) {}
    FRef(bool& v) : kind(Kind::Logical), p(&v) {}
};

// Result of a read: ok, or the 1-based number of the item that failed and its text.
struct ReadStatus {
    bool ok = true;
    int item = 0;
    std::string text;
    explicit operator bool() const { return ok; }
};

// Formatted read of one record with a Fortran format: "(A8,8F8.3)", "(I8,3E16.7)", "(8X,A)".
// Positions past the end of the line read as blanks (PAD='YES'). A character item with A
// and no width takes the item's declared length, here the rest of the record up to the
// width given by the descriptor or, for plain A, the whole remaining record.
// A scale factor kP divides a real written without an exponent by 10^k ("150" under
// (1P,F5.2) is 0.15); BZ reads blanks after the first character of a numeric field as
// zeros (BN, the default, ignores them). One record per call: a format that ends, or
// reaches a '/', with items left, a descriptor without a width or a malformed format is a
// failed status naming the first item left unread (never an exception).
ReadStatus readfmt(std::string_view line, std::string_view format, std::initializer_list<FRef> items);

// List-directed read ("READ(u,*) a, b, c"): values separated by blanks or commas, '/' ends
// the read, r*v repeats v r times, r* and empty fields between commas leave the item
// unchanged. Character items may be quoted; a quoted string open at the end of a record
// continues on the next one. What gfortran rejects fails with the value's text: a repeat
// count of zero, text glued to a closing quote ('abc'def), a lone '.' as a logical or
// real value. When a record runs out before every item is
// filled, next_record is asked for the next line (a list-directed read spans records); it
// returns false at the end of the file, and the status then reports the item that stayed
// unread with text "end of file".
ReadStatus readlist(std::string_view line, std::initializer_list<FRef> items,
                    const std::function<bool(std::string&)>& next_record = {});
ReadStatus readlist(std::string_view line, std::span<const FRef> items,
                    const std::function<bool(std::string&)>& next_record = {});

// Splits a list-directed record into its value texts (without applying them); repeats are
// expanded and null values are empty strings. Useful for readers that count values first.
// A value the list-directed read rejects is returned as its raw text ("0*5"), so that its
// conversion fails in the caller.
std::vector<std::string> listvalues(std::string_view line, bool* slash_seen = nullptr);

}  // namespace marvex
