// The files the grid-file interpolation writes: an FE result file for the whole call (a
// NASTRAN punch file <job>_fe<k>.pch, or an exchange listing <job>_fe<k>.amvx for ANSYS and
// ABAQUS models) holding the six interpolated components of every point and case, and one
// nodal result file per case (<job>_fe<k>_c<ccc>.nod, .csv for FEMAP) holding the projected
// value of every point in the post-processor's own layout. The writer is driven in four
// moments: open, case header, point lines, case end and close.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codes.hpp"
#include "common/geometry.hpp"
#include "records/casekinds.hpp"

namespace marvex {

struct RunContext;
struct CaseRow;
struct ArrBanner;

struct GridResWriter {
    int kind = 0;
    std::string part;       // "_w" and the wavelength number, "_xo" and the layer number
    FeaProg prog = FeaProg::None;
    FeaPost post = FeaPost::None;
    std::string job;        // job name up to its first blank
    std::string label;      // ANSYS DOF label of the nodal files
    bool punch = false, listing = false;
    std::string nodname;    // the current case's nodal file
    int lc = 0, subcase = 0;
    std::vector<std::string> held;  // PATRAN node lines of the case, written once counted
};

// The ANSYS label of the nodal files: label 1 of APLTDOF, or the first label of the
// default DOF set ("TE2") when the deck gives none.
std::string gridreslabel(const RunContext& ctx);

// Closes channel 36 and opens the call's FE result file (and writes the listing's first
// line). A file that cannot be opened stops the run naming it. In the path-integration
// runs a wavelength number (DNDT with several evaluation wavelengths) and an extra-output
// layer above 0 add "_w" and two digits and "_xo" and three digits, as the hit maps name
// theirs: <job>_fe6_w01_xo002.pch, and <job>_fe6_c001_w01_xo002.nod for the cases.
GridResWriter gridresopen(RunContext& ctx, int kind, int wave = 0, int layer = 0);

// Opens the nodal file of case lc and writes the case's headers. runcasekind is the
// run's case kind, used where the case row carries none.
void gridrescase(RunContext& ctx, GridResWriter& w, int lc, const CaseRow& row, CaseKind runcasekind,
                 const ArrBanner& banner);

// The lines of one point: grid id, displacement system cd (NASTRAN), the point in the
// slot's vertex frame vcid, its six components in vcid's axes and the projected value.
void gridrespoint(RunContext& ctx, GridResWriter& w, int id, int cd, int vcid, const Vec3& xv,
                  const std::array<double, 6>& comp, double value);

// Ends the case: the PATRAN file gets its header count and lines; channel 34 is closed.
void gridrescaseend(RunContext& ctx, GridResWriter& w);

// After the last case: the listing's closing line; channels 34 and 36 are closed.
void gridresclose(RunContext& ctx, GridResWriter& w);

}  // namespace marvex
