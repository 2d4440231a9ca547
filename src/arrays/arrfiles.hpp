// Opening the array files of one array and their comment header: `arropen` names the
// files, closes what channels 30 and 200 held and opens the new ones (and writes the
// request's row of the check file); `arrcomment` gives the "!" lines that head an array
// file for the optics programs, and those of the second interferogram file.
#pragma once

#include <string>
#include <vector>

#include "arrays/arrdef.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;
struct ArrBanner;

struct ArrFileNames {
    std::string first;   // channel 30
    std::string second;  // channel 200 ("x2.int"); empty when the format has none
};

// Opens the files of one array of data kind `kind` for request e on slot s and case lc.
// surfpart is the surface part of the names (arrname.hpp). A file that cannot be opened
// stops the run naming it.
// The hit-map run (hitrun) opens no second file and names its files with the
// wavelength number `wave` and the extra-output layer `layer` when they are above 0.
ArrFileNames arropen(RunContext& ctx, int kind, int e, int s, int lc, const std::string& surfpart, int wave = 0,
                     int layer = 0, bool hitrun = false);

// The wavelength in micrometres of a wavelength in FE length units.
double wvlum(const RunContext& ctx, double lambda);

// What the header of one array shows.
struct ArrHeader {
    int kind = 0, fmt = 0;
    DispComp sagnorm = DispComp::Sag;
    int lc = 0;
    ArrDef def;
    double wvlum = 0.0;  // wavelength of the data in micrometres
    const CaseTab* cases = nullptr;
    const ArrBanner* banner = nullptr;
    bool hitrun = false;  // hit-map run: no case description and no geometry block
    int layer = 0;        // extra-output layer of a hit map (0: the lens surface)
};

// The comment header of an array file of the array interpolation run (GRDINT, OASIS and
// ZDAT): title lines, run stamp, case description, case titles, case and optic lines, the
// data line and the geometry block. The hit-map run's header (GRDINT and OASIS) has no case
// description and no geometry block, and names the extra-output layer of a layer's map.
// Every line is a record of at most 80 characters without trailing blanks.
std::vector<std::string> arrcomment(const RunContext& ctx, const ArrHeader& h);

// The header of the second interferogram file: title lines, run stamp, case titles, case
// and optic lines, and the two lines that point to the first file.
std::vector<std::string> arrcomment2(const RunContext& ctx, const ArrHeader& h);

}  // namespace marvex
