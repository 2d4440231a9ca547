// Fortran-style formatted output: edit descriptors and list-directed records.
//
// Every report line, table and interface file of the engine is laid out in the fixed
// columns of Fortran edit descriptors, and other programs read them so, so all number
// formatting goes through this module; its results are those of gfortran.
// A format is the text of a Fortran FORMAT (with or without the outer parentheses), e.g.
// "(1X,A,I5,1P,E12.4)". Supported: I, Iw.m, F, E, Ew.dEe, ES, EN (engineering: exponent a
// multiple of three), D, G, A, Aw, L, X, T, TL, TR, / and r/, P scaling, quoted strings,
// repeat counts and nested groups with format reversion, ':' (stop when the items run out),
// SP/SS/S, and the minimal-width forms I0, F0.d, E0.d, ES0.d, EN0.d, G0 and G0.d.
// A format whose reversion part holds no data descriptor while items remain is an error
// (std::invalid_argument), never an endless record loop.
// Parsed formats are cached, so a format string used in a loop is parsed once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marvex {

// One output item of a formatted or list-directed write.
struct FArg {
    enum class Kind { Int, Real, Str, Logical };
    Kind kind;
    std::int64_t i = 0;
    double r = 0.0;
    std::string_view s;
    bool l = false;

    FArg(int v) : kind(Kind::Int), i(v) {}
    FArg(long v) : kind(Kind::Int), i(v) {}
    FArg(long long v) : kind(Kind::Int), i(v) {}
    FArg(unsigned v) : kind(Kind::Int), i(v) {}
    FArg(unsigned long v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)) {}
    FArg(double v) : kind(Kind::Real), r(v) {}
    FArg(float v) : kind(Kind::Real), r(v) {}
    FArg(bool v) : kind(Kind::Logical), l(v) {}
    FArg(const char* v) : kind(Kind::Str), s(v) {}
    FArg(std::string_view v) : kind(Kind::Str), s(v) {}
    FArg(const std::string& v) : kind(Kind::Str), s(v) {}
};

// Formats the items with a Fortran format. A format with '/' or reversion yields several
// records; they are returned one per element (no newline characters inside).
std::vector<std::string> fmtrecords(std::string_view format, std::span<const FArg> args);
std::vector<std::string> fmtrecords(std::string_view format, std::initializer_list<FArg> args);

// Convenience for formats that produce exactly one record (the records are joined with
// '\n' otherwise).
std::string fmt(std::string_view format, std::initializer_list<FArg> args = {});
std::string fmt(std::string_view format, std::span<const FArg> args);

// List-directed output as gfortran writes it ("WRITE(u,*) ..."): a leading blank, strings as
// they are, integers in I12 (I21 for values that do not fit 32 bits, as an 8-byte integer),
// reals in G form with 17 significant digits (1PG25.17E3 style), logicals as T/F.
// Adjacent strings are not separated; a number after a string gets its own field.
std::string listdirected(std::initializer_list<FArg> args);
std::string listdirected(std::span<const FArg> args);

// Single-descriptor helpers for code that builds a line piece by piece.
std::string fmt_i(std::int64_t v, int w, int m = -1);                 // Iw or Iw.m
std::string fmt_f(double v, int w, int d);                            // Fw.d
std::string fmt_e(double v, int w, int d, int e = 0, int scale = 0);  // Ew.d(Ee), with kP
std::string fmt_es(double v, int w, int d, int e = 0);                // ESw.d(Ee)
std::string fmt_g(double v, int w, int d, int e = 0);                 // Gw.d(Ee)
std::string fmt_a(std::string_view s, int w);                        // Aw (left part or blank-padded on the left)
// The shortest text that reads back as v, always with a decimal point, for messages that
// show a value read: "1.0", "0.001", "12.345", "1.0E-6", "1.5E+20".
std::string fmt_short(double v);

// Blank-padded or cut copy of a text to exactly n characters (CHARACTER*n assignment).
std::string padto(std::string_view s, std::size_t n);
// Text without trailing blanks (Fortran TRIM).
std::string_view rtrim(std::string_view s);
// Text up to its first blank (the engine's rule for job names and tags).
std::string_view uptoblank(std::string_view s);
// The text with each tab shown as "<TAB>", for the message lines that quote a line read.
std::string visibletabs(std::string_view raw);

}  // namespace marvex
