// Names, legends and titles of the nodal result columns by run kind. The strain-optic
// kind takes its first two names from its PATRAN legend and surface-plot titles (average
// strain, net index change) and the rest from the thermo-optic kind.
#include "nodal/nodalkinds.hpp"

#include <cstdint>

#include "common/fortran_format.hpp"

namespace marvex {

namespace {

using NodNames = std::array<std::string_view, kNodCols>;

// Rows in the order of NodKind.
constexpr std::array<NodNames, 7> kNodShort = {{
    {"FEA_Z", "FEA_Z_fix", "Input", "Input-BFP", "Input-Pow", "Input-All", "Actuated", "Corrected", "Corr-BFP",
     "Corr-Pow", "Corr-All", "AreaWt", "Error"},
    {"1/Deff", "Dspace", "DOPD", "DOPD-BFP", "DOPD-Pow", "DOPD-All", "", "", "", "", "", "", ""},
    {"T_surface", "Tavg-T0", "OPD", "OPD-BFP", "OPD-Pow", "OPD-All", "zero", "zero", "zero", "zero", "zero", "Length",
     "AreaWt"},
    {"zero", "DOPD", "OPD", "OPD-BFP", "OPD-Pow", "OPD-All", "BIR", "CAO", "dB11a", "dB22a", "TotBiref", "Length",
     "AreaWt"},
    {"OPD", "DOPD", "BIR", "BIR-BFP", "BIR-Pow", "BIR-All", "Ellip", "CAO", "dB11a", "dB22a", "TotBiref", "Length",
     "AreaWt"},
    {"AvgE", "Deln", "OPD", "OPD-BFP", "OPD-Pow", "OPD-All", "zero", "zero", "zero", "zero", "zero", "Length",
     "AreaWt"},
    {"D_surface", "D_avg", "OPD", "OPD-BFP", "OPD-Pow", "OPD-All", "zero", "zero", "zero", "zero", "zero", "Length",
     "AreaWt"},
}};

// The result names become ANSYS parameter names in the nodal macros: each starts with a
// letter and holds only letters, digits and underscores, or ANSYS rejects the macro (the
// diffractive 1/Deff column is the parameter INVDEFF).
constexpr std::array<NodNames, 7> kNodResult = {{
    {"fea_z", "fea_z_w_radial_fix", "input_before_fit", "input_bfp", "input_power", "input_allterms",
     "actuators_only", "corrected", "corr_bfp", "corr_power", "corr_allterms", "area_wt", "Z_err"},
    {"INVDEFF", "dspacing", "dopd", "dopd_bfp", "dopd_power", "dopd_allterms", "null", "null", "null", "null", "null",
     "null", "null"},
    {"Surf_T", "Avg_TMinusT0", "OPD", "OPD_bfp", "OPD_power", "OPD_allterms", "null", "null", "null", "null", "null",
     "Length", "area_wt"},
    {"null", "DOPD", "OPD", "OPD_bfp", "OPD_power", "OPD_allterms", "BIR", "CAO", "dB11a", "dB22a", "TotBiref",
     "Length", "area_wt"},
    {"OPD", "DOPD", "BIR", "BIR_bfp", "BIR_power", "BIR_allterms", "Ellipticity", "CAO", "dB11a", "dB22a", "TotBiref",
     "Length", "area_wt"},
    {"AvgE", "Deln", "OPD", "OPD_bfp", "OPD_power", "OPD_allterms", "null", "null", "null", "null", "null", "Length",
     "area_wt"},
    {"Surf_D", "Avg_D", "OPD", "OPD_bfp", "OPD_power", "OPD_allterms", "null", "null", "null", "null", "null",
     "Length", "area_wt"},
}};

// Descriptions for the FE-interface library. The label form puts 8 characters ("Col  1: ") in
// front and has 36 columns to fill, so an entry may have at most 28 characters; the longest now,
// "Corrected Minus BFP & Power", has 27. Columns a kind does not use say "null", so the count
// stays at 13.
constexpr std::array<NodNames, 7> kNodDesc = {{
    {"FEA Z", "FEA Z w/ Rad Fix", "Input Before Fit", "Input Minus BFP", "Input Minus BFP & Power",
     "Input Minus All Terms", "Actuators Only", "Corrected", "Corrected Minus BFP", "Corrected Minus BFP & Power",
     "Corrected Minus All Terms", "Area Weight", "Z Error"},
    {"1/Deff", "Deff Change", "Delta OPD", "Delta OPD Minus BFP", "Delta OPD Minus Power", "Delta OPD Minus All Terms",
     "null", "null", "null", "null", "null", "null", "null"},
    {"Surface T", "Avg T - T0", "OPD", "OPD Minus BFP", "OPD Minus BFP & Power", "OPD Minus All Terms", "null", "null",
     "null", "null", "null", "Length", "Area Weight"},
    {"null", "DOPD", "OPD", "OPD Minus BFP", "OPD Minus BFP & Power", "OPD Minus All Terms", "BIR", "CAO", "dB11a",
     "dB22a", "Total Biref", "Length", "Area Weight"},
    {"OPD", "DOPD", "BIR", "BIR Minus BFP", "BIR Minus BFP & Power", "BIR Minus All Terms", "Ellipticity", "CAO",
     "dB11a", "dB22a", "Total Biref", "Length", "Area Weight"},
    {"de Average strain", "dn net index change", "OPD", "OPD Minus BFP", "OPD Minus BFP & Power",
     "OPD Minus All Terms", "null", "null", "null", "null", "null", "Length", "Area Weight"},
    {"Surface D", "Average D", "OPD", "OPD Minus BFP", "OPD Minus BFP & Power", "OPD Minus All Terms", "null", "null",
     "null", "null", "null", "Length", "Area Weight"},
}};

// The enum value is the row number. Adding or reordering kinds means changing the enum and all
// three tables together, or names of another kind appear without any error.
std::size_t nodkind_row(NodKind k) { return static_cast<std::size_t>(k); }

// Common lookup of the three name tables. Columns count from 1, so Dndt with column 3 reads index
// 2 of its row, which is "OPD" in the short names. The views point at string literals and stay
// valid for the whole run.
std::string_view nodkind_cell(const std::array<NodNames, 7>& t, NodKind k, int col)
{
    // A column outside 1..13 gives an empty text instead of reading past the row. The kind is not
    // checked, so it must be one of the seven.
    if (col < 1 || col > kNodCols) return {};
    return t[nodkind_row(k)][static_cast<std::size_t>(col - 1)];
}

}  // namespace

// Never returns Diff: the diffractive pass has no solution type of its own in this switch, so code
// that wants its names must give the kind itself.
NodKind nodkindof(SolType sol)
{
    switch (sol) {
    case SolType::Dndt: return NodKind::Dndt;
    case SolType::Dnds: return NodKind::Dnds;
    case SolType::Bire: return NodKind::Bire;
    case SolType::Dnde: return NodKind::Dnde;
    case SolType::Aero: return NodKind::Aero;
    // Every solution type not listed above takes the surface-fit columns, so a new type with its
    // own columns needs a case here.
    default: return NodKind::Fit;
    }
}

std::string_view nodshortname(NodKind k, int col) { return nodkind_cell(kNodShort, k, col); }

// Differs from the short names in a single cell, column 13 of Dndt, which reads "AreaW" instead of
// "AreaWt". The Aero kind has the same column but keeps "AreaWt".
std::string_view nodunvname(NodKind k, int col)
{
    if (k == NodKind::Dndt && col == kNodCols) return "AreaW";
    return nodshortname(k, col);
}

// ansysheader cuts a parameter name at its first blank, so a blank inside a table entry would
// silently shorten the name, and two entries could then end up alike.
std::string_view nodresultname(NodKind k, int col) { return nodkind_cell(kNodResult, k, col); }

std::string_view noddescription(NodKind k, int col) { return nodkind_cell(kNodDesc, k, col); }

// The legends are written out by hand and not built from the name tables. When a column changes
// its meaning, the text here has to be changed as well; nothing ties the two together.
std::string nodpatranlegend(NodKind k)
{
    switch (k) {
    case NodKind::Fit: return "! 0=id,1-6=Input Surf, 7-11=Corrected Surf, 12=Wt 13=ErrP";
    case NodKind::Diff: return "!0=id,1=1/Deff,2=Dspace,3=DOPD,4=DOPD-BFP,5=DOPD-Pow";
    case NodKind::Dndt: return "! 0=id,1=T,2=Tav-T0,3-6=OPD,12=Len 13=Wt";
    case NodKind::Dnds: return "! 0=id,OPD,DOPD,3-6=OPD,Bir,CAO,dB11,dB22,TotBiref,Len,Wt";
    case NodKind::Bire: return "! 0=id,OPD,DOPD,3-6=BIR,Ellip,CAO,dB11,dB22,TotBiref,Len,Wt";
    case NodKind::Dnde: return "! 0=id,1=AvgE,2=Deln,3-6=OPD,12=Len,13=Wt";
    case NodKind::Aero: return "! 0=id,1=D,2=Dav,3-6=OPD,12=Len 13=Wt";
    }
    // Reached only by a value that matches no case; the legend is then empty.
    return {};
}

// Titles of columns 3 to 12 only, ten in all, which agrees with the 10 in the count line of
// nodcosmoscount. Columns 1, 2 and 13 do not appear.
std::string nodcosmostitle(NodKind k)
{
    std::string line(10, ' ');
    // Each name takes 11 columns after the 10 leading blanks, so column 3 starts at position 11
    // and column 4 at 22. For Diff the names from column 7 on are empty, and the trim below ends
    // the line right after "DOPD-All", at 51 characters.
    for (int col = 3; col <= 12; ++col) line += padto(nodshortname(k, col), 11);
    return std::string(rtrim(line));
}

// Each title is quoted and blank-filled inside the quotes. A Fit line starts with "Node  ","FEA_Z
// ","FEA_Z_fix " and ends with the 13th title in 6 columns.
std::string nodfemaptitle(NodKind k)
{
    std::string line = "\"Node  \"";
    for (int col = 1; col <= kNodCols; ++col) {
        std::size_t w = col == kNodCols ? 6 : 10;
        // Bire has 9 and 11 columns for its first two titles instead of 10 and 10, so the titles
        // from the third on start where they do for the other kinds.
        if (k == NodKind::Bire && col == 1) w = 9;
        if (k == NodKind::Bire && col == 2) w = 11;
        // Takes effect for column 13 only, as the others already have 10; the unused Diff columns
        // thus all show ten blanks.
        if (k == NodKind::Diff && col >= 7) w = 10;
        line += ",\"";
        line += padto(nodshortname(k, col), w);
        line += '"';
    }
    return line;
}

// The titles are separated by commas, so a comma inside a title would shift all titles after it by
// one column. Apart from Diff, each kind lists 13 titles after "Node Id", with "zero" holding the
// place of an unused column.
std::string nodmechtitle(NodKind k)
{
    switch (k) {
    case NodKind::Fit:
        return "Node Id,Raw FEA Z Disp,Raw Surface Error <waves>,"
               "Surface Error After Subtraction <waves>,"
               "Surface Error After Subtraction Minus BFP <waves>,"
               "Surface Error After Subtraction Minus Best-Fit Plane and "
               "Power <waves>,Surface Error After All Polynomials <waves>,"
               "Actuated Surface Figure <waves>,Corrected Surface Error "
               "<waves>,Corrected Surface Error Minus BFP <waves>,"
               "Corrected Surface Error Minus BFP and Power <waves>,"
               "Surface Error After All Polynomials <waves>,"
               "Area Weighting,Geometric Error <FE Unit>";
    // Only six titles here, as columns 7 to 13 have no short names for this kind either.
    case NodKind::Diff: return "Node Id,1/Deff,Dspace,DOPD,DOPD-BFP,DOPD-BFP-POW,DOPD minus all poly";
    case NodKind::Dndt:
        // Adjacent literals are joined without anything between them, so a title broken over two
        // lines needs its blank kept at the end of the first part, as in "Average Temperature "
        // here.
        return "Node Id,Entrance Temperature,Average Temperature "
               "Change,OPD <waves>,OPD Minus Best-Fit Plane <waves>,"
               "OPD Minus Best-Fit Plane and Power <waves>,OPD Minus All "
               "Polynomials <waves>,zero,zero,zero,zero,zero,"
               "Physical PathLength <FE Unit>,Area Weighting";
    case NodKind::Dnds:
        return "Node Id,zero,Delta OPD <waves>,OPD <waves>,"
               "OPD Minus Best-Fit Plane <waves>,OPD Minus Best-Fit Plane "
               "and Power <waves>,OPD Minus All Polynomials <waves>,"
               "Birefringence <waves/FE Unit>,Crystal Axis "
               "Orientation <degrees>,Average Delta B11,Average Delta "
               "B22,Path Integrated Birefringence <waves>,Physical Path "
               "Length <FE Unit>,Area Weighting";
    case NodKind::Bire:
        return "Node Id,OPD <waves>,Delta OPD <waves>,"
               "Birefringence <waves/FE Unit>,Birefringence Minus "
               "Best-Fit Plane <waves/FE Unit>,Birefringence Minus "
               "Best-Fit Plane and Power <waves/FE Unit>,Birefringence "
               "Minus All Polynomials <waves/FE Unit>,Ellipticity,"
               "Crystal Axis Orientation <degrees>,Average Delta B11,"
               "Average Delta B22,Path Integrated Birefringence <waves>,"
               "Physical Path Length <FE Unit>,Area Weighting";
    case NodKind::Dnde:
        return "Node Id,de Average strain,dn net index change,"
               "OPD <waves>,OPD Minus Best-Fit Plane <waves>,"
               "OPD Minus Best-Fit Plane and Power <waves>,OPD Minus All "
               "Polynomials <waves>,zero,zero,zero,zero,zero,"
               "Physical PathLength <FE Unit>,Area Weighting";
    case NodKind::Aero:
        return "Node Id,Density at Surface,"
               "Avg Density Thru Lens,"
               "OPD <waves>,OPD Minus Best-Fit Plane <waves>,OPD Minus "
               "Best-Fit Plane and Power <waves>,OPD Minus All "
               "Polynomials <waves>,zero,zero,zero,zero,zero,"
               "Physical Path Length <FE Unit>,Area Weighting";
    }
    return {};
}

// Several kinds share a stem, so the kind cannot be told from it. The diffractive pass has its
// own, which keeps its names apart from those of the first pass in the same run.
std::string_view nodstem(NodKind k)
{
    switch (k) {
    case NodKind::Diff: return "_dif_c";
    case NodKind::Dndt:
    case NodKind::Dnds:
    case NodKind::Aero: return "_opd_c";
    case NodKind::Bire: return "_bir_c";
    default: return "_sur_c";
    }
}

// Case 7 gives "007" and case 1234 gives "1234": the tag is filled to three digits but never cut,
// so different positive cases never get the same tag. Up to case 999 the tags also sort in case
// order.
std::string nodcasetag(std::int64_t c)
{
    // A negative number is taken as 0 and gives "000", which keeps a minus sign out of the tag.
    std::string digits = std::to_string(c < 0 ? 0 : c);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

}  // namespace marvex
