// The comment header that opens every optics macro and sequence file: the deck's title
// lines, the stamp line of the run, the case summary, the case titles, the load case and
// the wavelength. The Zemax and CODE V openers put these lines together in the order of
// their file kinds; the lines themselves are the same in both programs' files, where "!"
// begins a comment.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "casedata/casetab.hpp"
#include "common/codes.hpp"

namespace marvex {

struct RunContext;

// The run's identification (the banner fields of the report) and the case-description
// lines of the cases read.
struct OpticsFrame {
    std::string maker, product, version, date, time;  // 15, 8, 20, 11, 8 characters
    std::span<const CaseLine> caselines;
};

// Title, subtitle and label of a case, 60 characters each.
using OpticsTitles = std::array<std::string, 3>;

// "! " and 78 dashes.
std::string opticsdashline();

// "! " + each deck title line in 80 columns; with `records80` (the interferogram files)
// each line without its trailing blanks and within 80 characters.
void writedecktitles(RunContext& ctx, int unit, bool records80 = false);

// "! " + maker (columns 3-17), product (24-31), version (33-52), date (60-70), time (73-80).
std::string stampline(const OpticsFrame& frame);

// When the run has case lines: a dash line, then "!" + each 80-column line that belongs to
// every case (tag 0) or to case lc, in table order. Nothing when it has none.
void writecasesummary(RunContext& ctx, int unit, const OpticsFrame& frame, int lc);

// A dash line and "! " + each 60-column case title.
void writetitleblock(RunContext& ctx, int unit, const OpticsTitles& titles);

// "! Loadcase (LID) =" + the case in four columns (all its digits when wider).
std::string lidline(int lc);

// "! MonteCarlo Step=" + the trial in eight columns.
std::string trialline(int trial);

// "! Wavelength=" + the wavelength in nanometres as F9.3 (wider when it needs more) + " nm".
std::string wavelengthline(double nm);

// The comment line of an interferogram file (CODE V or OSLO) that names a path
// integration's wavefront: "! dn/dT " + opd + " wavefront" for DNDT, and dn/ds, dn/de,
// dn/dD for DNDS, DNDE, AERO, with the path difference written as each file writes it
// (`opd`); "! BIR wavefront units=nm/cm" for BIRE; empty for every other type.
std::string pathwavefrontline(SolType sol, std::string_view opd);

}  // namespace marvex
