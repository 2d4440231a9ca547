// Echo sections of the run as a whole: the run options, the output switches, the input
// files named by the deck and, at the DEBUG print level, the PARAM tables.
#include <algorithm>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/echo_lines.hpp"
#include "deck/echo_words.hpp"

namespace marvex::echo {

// Prints the sections that concern the run as a whole, straight from the fields of the RunContext.
// runoptions, outputfiles and parameters write a fixed set of lines whatever the values are, while
// inputfiles writes only the files that were given. The sections share no state besides the
// context and the report unit behind EchoOut, so the order of the sections in the report is simply
// the order in which they are called.
void runoptions(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    const RunControl& rc = ctx.runcontrol;
    const CardCounts& cc = ctx.cardcounts;
    out.title("ECHO OF INPUT DATA");
    // The name is cut to 60 characters; a shorter or empty name passes unchanged, since position 0
    // is valid for substr on any view.
    out.text("Output file name=", std::string_view(ctx.jobname).substr(0, 60));
    out.ival("Analysis Type   =", codeof(rc.soltype), solutionword(rc.soltype));
    // The wavelength has its own format with four decimals, where rval would print five.
    out.put(fmt("(2X,A17,1PE12.4)", {"Wavelength      =", ctx.solreals.wavelength}));
    out.ival("Sag/Norm        =", codeof(rc.dispcomp), "0=Sag,1=Norm");
    out.ival("Radial Correctn =", rc.radcor, "-1=No,0=Lin,1=NL,2=NLT");
    out.ival("FE Analysis Prog=", codeof(rc.feaprog), feaprogword(rc.feaprog));
    // unitnames counts from 0, unlike the card tables: element 0 names the finite element unit and
    // element 1 the optics unit.
    out.ival("FE Units        =", codeof(rc.lenunit), ctx.unitnames[0]);
    out.ival("FE Graphics Prog=", codeof(rc.feapost), feapostword(rc.feapost));
    out.ival("Optics Anly Prog=", codeof(rc.optprog), optprogword(rc.optprog));
    out.ival("Optics Units    =", codeof(rc.optunit), ctx.unitnames[1]);
    out.ival("Number Symm Sect=", rc.nseg);
    out.ival("Type Symm BC    =", codeof(rc.symmtype), symmetryword(rc.symmtype));
    // The three limits are literals and are not taken from the table capacities, so a change of
    // capacity has to be repeated here.
    out.ival("# surfaces input=", cc.nslot, "Limit = " + fmt_i(999, 4));
    out.ival("# cord sys input=", cc.cord, "Limit = " + fmt_i(5000, 4));
    out.ival("# lenses input  =", cc.lens, "Limit = " + fmt_i(200, 4));
}

void outputfiles(EchoOut& out)
{
    const OutOpts& o = out.ctx.outopts;
    out.title("OUTPUT FILES: 0=no,1=yes");
    out.ival("Sum1 file output=", o.sum1, "R-B Summary-Sort1");
    out.ival("Sum2 file output=", o.sum2, "R-B Summary-Sort2");
    out.ival("Nod file output =", o.nod, "Nodal plot file");
    out.ival("Opt file output =", o.opt, "Opics Prog files");
    out.ival("Dis file output =", o.dis, "FE Displacements");
    out.ival("Res file output =", o.rsd, "FE Residuals");
    out.ival("Act file output =", o.act, "Actuator Values");
    out.ival("Cor1 file output=", o.cor1, "Correctability-Sort1");
    out.ival("Cor2 file output=", o.cor2, "Correctability-Sort2");
    out.ival("Sub file output =", o.sub, "SubSeq- Nastran form");
    out.ival("Cof1 file output=", o.cof1, "Poly Coeff-Sort1");
    out.ival("Cof2 file output=", o.cof2, "Poly Coeff-Sort2");
    out.ival("Cof3 file output=", o.cof3, "Poly Coeff-Sort3");
    out.ival("Cof4 file output=", o.cof4, "Poly Coeff-Sort4");
    out.ival("Cof5 file output=", o.cof5, "Poly Coeff-Sort5");
    // The three dynamic outputs share one label, and only the text from column 48 tells them
    // apart.
    out.ival("Dyn file output =", codeof(o.dynmaxtf), "Max Transfer function");
    out.ival("Dyn file output =", codeof(o.outdyn), "PSD Response");
    out.ival("Dyn file output =", codeof(o.dyntf), "Transfer function");
    out.ival("Print Level     =", o.diagprt, "1=STD,2=MED,3=HIGH");
    out.put("  Sort1=For each loadcase, list all surfaces");
    out.put("  Sort2=For each surface, list all loadcases");
    out.put("  Sort3=Coefficients in Optic Program order");
    out.put("  Sort4=Coefficients in SURPOLY input form");
    out.put("  Sort5=Coefficients in DPINP distubance form");
}

void inputfiles(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    const CardCounts& cc = ctx.cardcounts;
    out.title("INPUT FILES");
    // Writes an empty line, the label and the name on a line of its own, cut to kFileLen
    // characters. When the file was not given even the empty line is left out, so the section has
    // no gaps.
    auto file = [&out](bool given, std::string_view label, std::string_view name) {
        if (!given) return;
        out.empty();
        out.put("  " + std::string(label));
        out.put("    " + std::string(name.substr(0, kFileLen)));
    };
    file(cc.modfile == 1, "FEA Model File  =", ctx.filenames.modfile);
    file(cc.optfile == 1, "Optical Model File  =", ctx.filenames.optfile);
    // The results file has no given flag here; any form other than None means that it was named.
    file(ctx.dffile.form != DfForm::None, "FEA Results File=", ctx.dffile.name);
    file(cc.vecfile == 1, "Vector Inp  File=", ctx.filenames.vecfile);
    // Several hit map inputs may be counted, hence the test for at least one, but only the name of
    // the first entry is shown.
    file(cc.dhinp >= 1, "HitMap Inp File =", ctx.distinp.hitinp.file[1]);
    file(ctx.distinp.polyfile.given == 1, "Poly Input File =", ctx.distinp.polyfile.name);
    file(ctx.affile.given == 1, "Actuator File   =", ctx.affile.name);
    file(ctx.aceopt.filegiven == 1, "Constraint File =", ctx.aceopt.file);
    file(ctx.wfefile.given == 1, "System Sens File=", ctx.wfefile.name);
}

// This function does not test the print level itself, so the caller has to decide whether the
// tables are wanted.
void parameters(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    out.title("Integer Params");
    constexpr int kShown = 40;
    // Rows start at 1, 11, 21 and 31, and ten values of eight columns fill 80 columns. The loop
    // reads up to iparam[40] without asking for the table's size, so the table must reach that
    // index.
    for (int first = 1; first <= kShown; first += 10) {
        std::vector<FArg> row;
        for (int k = first; k < first + 10; ++k) row.emplace_back(ctx.iparam[static_cast<std::size_t>(k)]);
        out.put(fmt("(10I8)", row));
    }
    // The run keeps eight real parameters.
    out.title("Real Params");
    const int nreal = static_cast<int>(kMaxRparam);
    for (int first = 1; first <= nreal; first += 5) {
        std::vector<FArg> row;
        // The second bound ends the last row early: eight parameters give a row of 1 to 5 and a
        // row of 6 to 8. The format simply stops when its values run out.
        for (int k = first; k < first + 5 && k <= nreal; ++k) row.emplace_back(ctx.rparam[static_cast<std::size_t>(k)]);
        out.put(fmt("(1P,5E15.5)", row));
    }
}

}  // namespace marvex::echo
