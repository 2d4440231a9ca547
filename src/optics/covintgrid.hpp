// CODE V grid interferogram attachment (`covintgrid`): the commands that attach the grid
// interferogram files of a surface's array outputs (HITOUT with the GRDINT format) to the
// surface in the sequence file open on the macro channel: file name with its data label,
// normalisation radius, decentres and rotation of the array.
//
// The names come from the array files' own name builder, so the files attached are the
// files the array run wrote; the surface reference inside the commands is the one every
// CODE V block uses (S005 or S'PM').
#pragma once

#include <string>

namespace marvex {

struct RunContext;
struct CovNameNotes;

// The grid file names of slot s in case lc: the first file, and the "x2.int" companion of
// surface data ("" where none is attached). pass 2 is the second birefringence pass.
// hitkind, the data kind of the HITOUT request attached (1 to 5), gives the names the array
// run gave that kind's files (a later kind sharing the plain name carries its own part);
// 0 attaches the plain names.
struct CovGridNames {
    std::string first, second;
};
CovGridNames covgridnames(const RunContext& ctx, int lc, int slot, int wvl, int diffractive, int pass = 1,
                          int hitkind = 0);

// Appends the blocks of slot s for case lc; diffractive 1 from the diffractive driver.
void covintgrid(RunContext& ctx, int lc, int slot, int wvl, int diffractive, CovNameNotes* names = nullptr,
                int hitkind = 0);

}  // namespace marvex
