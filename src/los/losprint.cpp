// Report listings of the line-of-sight coefficients.
#include "los/losprint.hpp"

#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Indexed by dof - 1, which limits ndof in the listings to 7. Each label fills the three
// characters of the A3 field.
constexpr const char* kLosDofLabels[] = {"TX ", "TY ", "TZ ", "RX ", "RY ", "RZ ", "ROC"};
constexpr const char* kLosRbLabels[] = {"RB-TX", "RB-TY", "RB-TZ", "RB-RX", "RB-RY", "RB-RZ"};

// One coefficient row: SID, dof label, unit label and positions 1, 2, 4, 5, 7, 8.
std::string losprint_row(int sid, int dof, std::string_view lenword, double p1, double p2, double p4, double p5,
                         double p7, double p8)
{
    // Dofs 4 to 6 are rotations and get "rd"; the translations and the curvature dof 7 get the
    // length unit, so with mm dof 5 reads "RY rd" and dof 7 "ROCmm".
    const bool angle = dof >= 4 && dof <= 6;
    // Four decimals suit a listing, not a transfer of data: 0.00002 prints as zero here, while the
    // card file keeps it in exponent form.
    return fmt("(I8,1X,A3,A2,6F11.4)",
               {sid, kLosDofLabels[dof - 1], angle ? std::string_view("rd") : lenword, p1, p2, p4, p5, p7, p8});
}

}  // namespace

// Trims the name and pads it on the left, so "m" becomes " m" and an empty name two blanks. The
// name must not exceed two characters, since the unsigned subtraction would wrap round to a huge
// count.
std::string loslengthword(LenUnit u)
{
    const std::string_view name = rtrim(unitname(u));
    return std::string(2 - name.size(), ' ') + std::string(name);
}

// Two characters plus six make eight, the same width as the blanks that losread_listing puts in
// for an unknown unit.
std::string losunitwords(LenUnit u) { return loslengthword(u) + " & rad"; }

// Without an open report this returns at once, as do the other listings here; none of them opens
// the report itself.
void lossummary(RunContext& ctx, int nsurf)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const std::string dash = "  " + std::string(78, '-');
    for (const std::string& l : {std::string(), std::string(), dash, std::string(),
                                 std::string("**Begin Calculation of LoS Coefficients "), std::string(), dash, std::string(),
                                 std::string("  Surface summary")})
        ctx.io.write(rep, l);
    // The heading follows the widths of the row format below (5, 9, 9, 12 and 14 characters), so a
    // change to one needs the other.
    ctx.io.write(rep, "   s#      SID     VCID       index" + std::string(11, ' ') + "ROC");
    const SurfTab& st = ctx.surftab;
    for (int s = 1; s <= nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        // The radius is printed with an exponent and one digit before the point, 1234.5 as
        // 1.234500E+03, so that large and small radii both keep their digits.
        ctx.io.write(rep, "(I5,I9,I9,F12.6,1PE14.6)", {s, st.id[ss], st.vcid[ss], st.indexmean[ss], st.roc[ss]});
    }
}

void loslisting(RunContext& ctx, const LosCoefTab& tab, int nsurf, int ndof)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const LenUnit unit = ctx.runcontrol.lenunit;
    // An unknown unit drops the legend and the column headings, but the coefficient rows are still
    // printed.
    const bool known = knownunit(unit);
    const std::string lenword = loslengthword(unit);
    ctx.io.write(rep, "");
    if (known) {
        const std::string u = losunitwords(unit);
        for (const std::string& l : {"LoS Coefficients, Units= FEA units= " + u, std::string("These are SENSITIVITIES to unit inputs"),
                                     std::string("SID = surface Id"), std::string("DOF = surface RB component in VCID system"),
                                     std::string("      1,2,3=Tx,Ty,Tz  4,5,6=Rx,Ry,Rz   7=dRoC"),
                                     std::string("      NOTE: dRoC effect NOT written to MPC equations"),
                                     std::string("LI  = measured in focal plane VCID system"),
                                     std::string("LI  = Line-of-Sight in Image Space for UNIT input"),
                                     std::string("LO  = Line-of-Sight in Object Space for UNIT input"),
                                     std::string("TX,TY = ray trans in X,Y directions in FE units"),
                                     std::string("RX,RY = ray angle change ABOUT X,Y in Radians")})
            ctx.io.write(rep, "  " + l);
        ctx.io.write(rep, "");
        ctx.io.write(rep, "     SID DOF        LI-TX      LI-TY      LI-RX      LI-RY      LO-RX      LO-RY");
        // The unit word has two characters, so lu has six; with five blanks ahead it fills the 11
        // columns of one F11.4 value.
        const std::string lu = std::string(lenword) + "/DOF";
        ctx.io.write(rep, "         Units     " + lu + "     " + lu + "     rd/DOF     rd/DOF     rd/DOF     rd/DOF");
    }
    const SurfTab& st = ctx.surftab;
    for (int s = 1; s <= nsurf; ++s) {
        const int sid = st.id[static_cast<std::size_t>(s)];
        for (int k = 1; k <= ndof; ++k) {
            ctx.io.write(rep, losprint_row(sid, k, lenword, tab.at(s, k, 1), tab.at(s, k, 2), tab.at(s, k, 4), tab.at(s, k, 5),
                                           tab.at(s, k, 7), tab.at(s, k, 8)));
        }
        ctx.io.writelist(rep, {});
    }
}

// Prints what remains when all surfaces move as one body. losread compares the LI-TX and LI-TY
// columns of rows 1, 2, 4 and 5 with its 0.01 limit, so this is the table to look at after its
// warning.
void losrbprint(RunContext& ctx, const LosDofTab& rb, std::string_view header, int raycs)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "");
    ctx.io.write(rep, "  " + std::string(header));
    ctx.io.write(rep, "(2X,A,I8)", {"Unit Rigid Body motions given in CID=", raycs});
    ctx.io.write(rep, "  RB Translation =1 FE unit, RB Rotation = 1 radian");
    ctx.io.write(rep, "");
    ctx.io.write(rep, "   Input DOF      LI-TX      LI-TY      LI-RX      LI-RY      LO-RX      LO-RY");
    for (int d = 1; d <= 6; ++d) {
        // Exponent form keeps small residuals visible: 2.5E-06 would show as 0.0000 in the F11.4
        // of the coefficient rows.
        ctx.io.write(rep, "(3X,A5,1X,I3,6(1X,1PE10.3))",
                     {kLosRbLabels[d - 1], d, rb.at(d, 1), rb.at(d, 2), rb.at(d, 4), rb.at(d, 5), rb.at(d, 7), rb.at(d, 8)});
    }
}

// Reuses losprint_row, so the columns are those of loslisting, though no heading is repeated here.
// The source has six motions and no curvature row.
void loscimsource(RunContext& ctx, const LosDofTab& source)
{
    if (!ctx.reportopen()) return;
    const int rep = ctx.units.report;
    const std::string lenword = loslengthword(ctx.runcontrol.lenunit);
    ctx.io.writelist(rep, {});
    ctx.io.write(rep, "  CIMSOURCE");
    for (int k = 1; k <= 6; ++k) {
        ctx.io.write(rep, losprint_row(0, k, lenword, source.at(k, 1), source.at(k, 2), source.at(k, 4), source.at(k, 5),
                                       source.at(k, 7), source.at(k, 8)));
    }
}

}  // namespace marvex
