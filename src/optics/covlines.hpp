// Pieces of the CODE V sequence-file lines that the rigid-body, polynomial and capability
// blocks share: the surface reference, the 22-column value, the command and coefficient
// lines, the list-directed warning lines and the PARAM switches the blocks read.
//
// A command names its surface as "S" and the optics surface number in three digits with
// leading zeros (S005; all the digits above 999, S1000), or, for a surface with a name
// line, by the name between apostrophes (S'M2'). A name that holds an apostrophe cannot be
// quoted: the number stands and one warning names the surface.
#pragma once

#include "common/angles.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marvex {

struct RunContext;


// The surfaces whose name the writers of a run have already warned about; the driver
// that writes a run's sequence files keeps one and hands it to every block.
struct CovNameNotes {
    std::vector<unsigned char> warned;      // by slot
    std::vector<unsigned char> filewarned;  // by slot: name line unfit for a file name
};

// The surface reference of the slot's commands ("S005" or "S'M2'"). A name that cannot be
// quoted is warned about once per surface of `notes` (every time without notes).
std::string covsurfref(RunContext& ctx, int slot, CovNameNotes* notes);

// Whether CODE V commands can address slot s: by its name line (one without an
// apostrophe), or by an optic number of 1 or more. Optic number 0 would address S000,
// CODE V's object surface.
bool covaddressed(const RunContext& ctx, int slot);

// A real with one digit before the point and 15 after, right-justified in 22 columns (a
// three-digit exponent without the letter E).
std::string covvalue(double v);

// word + " " + reference + two blanks + the value: "xde S005  -1.234567890123457E-04".
std::string covcommand(std::string_view word, std::string_view ref, double v);

// "sco " + reference + two blanks + the coefficient name (at least three columns) + five
// blanks + the value text: "sco S005  C2        1.250000000000000E-05".
std::string covcoefline(std::string_view ref, std::string_view name, std::string_view value);

// A list-directed warning line: the text, then the integer in 12 columns.
std::string covtextint(std::string_view text, long long v);

// PARAM switches as the option checks keep them.
bool covcheckfile(const RunContext& ctx);  // CHECK positive and the check file open

// The optics macro channel.
int covunit(const RunContext& ctx);

}  // namespace marvex
