// The punch header parser: header keywords, subcase and step lines, the deck's selection,
// the restart on a repeated first block, and the case row of a selected block.
#include "cases/pchfile.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "casedata/casetab.hpp"
#include "cases/pchfilelines.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "results/punchfield.hpp"
#include "run/readerstops.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kRestartTol = 9.9999997473787516E-6;
// The result-kind lines of the engine's own punch copies ("<job>_copy.pch": "... as read
// in, converted to VCID" or "... to PCH"), so that a copy reads back as the cases it holds.
constexpr std::string_view kOwnCopyDisp = "$DISPLACEMENTS as read in";
constexpr std::string_view kOwnCopyEigvec = "$EIGENVECTOR as read in";
// The vector file of the array meshes ("<job>_viz.pch") reads back as displacements too.
constexpr std::string_view kOwnVizDisp = "$DISPLACEMENTS on interpolated array";

// A line shorter than the keyword counts as padded with blanks.
bool pchfile_startswith(std::string_view line, std::string_view key)
{
    for (std::size_t i = 0; i < key.size(); ++i)
        if ((i < line.size() ? line[i] : ' ') != key[i]) return false;
    return true;
}

std::string headertext(std::string_view line) { return padto(column(line, 11, 60), kCaseTextLen); }

// A header value that cannot be read: the report gets the line, the warnings name the file
// and line, and the block is passed over.
void pchfile_formaterror(RunContext& ctx, const PchCursor& cur)
{
    reportlines(ctx, {"  ***FORMAT Error in Nastran PCH file", padto(visibletabs(cur.line), kPchLineLen)});
    writewarn(ctx, {" **Warning: Punch header value cannot be read; block skipped",
                    listdirected({"   Line", static_cast<long long>(pchlineno(ctx, cur)), " of file"}),
                    "   " + std::string(rtrim(cur.file))});
}

void eofwarning(RunContext& ctx, PchCursor& cur)
{
    cur.eof = true;
    cur.pending = false;
    writewarn(ctx, {" **Warning: Punch file ends right after a $SUBCASE line", "   " + std::string(rtrim(cur.file))});
}

// The texts and the mode number a header leaves besides its PchHeader.
struct PchHeadTexts {
    std::string title = std::string(kCaseTextLen, ' ');
    std::string subtitle = std::string(kCaseTextLen, ' ');
    std::string label = std::string(kCaseTextLen, ' ');
    int moderead = 0;
};

// The result kind or output form one header keyword line sets.
void pchfile_kindline(std::string_view l, PchHeader& h)
{
    if (pchfile_startswith(l, "$DISPLACEMENTS      ") || pchfile_startswith(l, "$DISP-BASIC         ") ||
        pchfile_startswith(l, kOwnCopyDisp) || pchfile_startswith(l, kOwnVizDisp)) {
        h.pchkind = PchKind::Disp;
    } else if (pchfile_startswith(l, "$DISPLACEMENTS (SOLU")) {
        h.pchkind = PchKind::DispSol;
    } else if (pchfile_startswith(l, "$EIGENVECTOR        ") || pchfile_startswith(l, "$EIGE-BASIC         ") ||
               pchfile_startswith(l, kOwnCopyEigvec)) {
        h.pchkind = PchKind::Eigvec;
    } else if (pchfile_startswith(l, "$EIGENVECTOR (SOLUTI")) {
        h.pchkind = PchKind::EigvecSol;
    } else if (pchfile_startswith(l, "$TEMP")) {
        h.pchkind = PchKind::Temp;
    } else if (pchfile_startswith(l, "$ELEMENT STRESS")) {
        h.pchkind = PchKind::Stress;
    } else if (pchfile_startswith(l, "$ELEMENT STRAIN")) {
        h.pchkind = PchKind::Strain;
    } else if (pchfile_startswith(l, "$REAL OUTP")) {
        h.outform = outform::kReal;
    } else if (pchfile_startswith(l, "$MAGNITUDE")) {
        h.outform = outform::kMagPhase;
    } else if (pchfile_startswith(l, "$REAL-IMAG")) {
        h.outform = outform::kRealImag;
    }
}

// The header lines up to the subcase line, which is left in cur.line. False when the file
// ends or a data line comes first (left pending for the caller).
bool pchfile_headerlines(RunContext& ctx, PchCursor& cur, PchHeader& h, PchHeadTexts& tx)
{
    while (true) {
        if (!cur.pending && !pchread(ctx, cur)) {
            cur.eof = true;
            return false;
        }
        if (cur.line.empty() || cur.line[0] != '$') {
            cur.pending = true;
            return false;
        }
        cur.pending = false;
        const std::string_view l = cur.line;
        if (pchfile_startswith(l, "$SUBCASE")) return true;
        if (pchfile_startswith(l, "$TITL")) {
            tx.title = headertext(l);
            h.pchkind = PchKind::None;
            h.elemcode = 0;
            tx.moderead = 0;
            h.stepval = 0.0;
        } else if (pchfile_startswith(l, "$SUBT")) {
            tx.subtitle = headertext(l);
        } else if (pchfile_startswith(l, "$LABE")) {
            tx.label = headertext(l);
        } else {
            pchfile_kindline(l, h);
        }
    }
}

// The step line (eigenvalue, frequency, time or load factor), or the first data line left
// for the caller. False when a value cannot be read (the block is passed over).
bool pchfile_stepline(RunContext& ctx, PchCursor& cur, PchHeader& h, PchHeadTexts& tx)
{
    h.casekind = CaseKind::Static;
    cur.pending = true;
    bool ok = true;
    const std::string_view l = cur.line;
    if (pchfile_startswith(l, "$EIGENVALUE")) {
        double lambda = 0.0;
        ok = resultreal(column(l, 15, 14), 7, lambda) && resultint(column(l, 38, 5), tx.moderead);
        h.casekind = CaseKind::Eigen;
        h.stepval = std::sqrt(std::abs(lambda)) / kTwoPi;
        h.mode = tx.moderead;
        cur.pending = false;
    } else if (pchfile_startswith(l, "$FREQUENCY")) {
        ok = resultreal(column(l, 15, 14), 0, h.stepval);
        h.casekind = CaseKind::Frequency;
        cur.pending = false;
    } else if (pchfile_startswith(l, "$TIME")) {
        ok = resultreal(column(l, 10, 14), 0, h.stepval);
        h.casekind = CaseKind::Time;
        cur.pending = false;
    } else if (pchfile_startswith(l, "$LOAD FACTOR")) {
        ok = resultreal(column(l, 17, 14), 0, h.stepval);
        h.casekind = CaseKind::LoadFactor;
        cur.pending = false;
    }
    if (!ok) {
        pchfile_formaterror(ctx, cur);
        h.casekind = CaseKind::Static;
    }
    return ok;
}

// A repeated first block starts the reading over: the first selected block is kept, and a
// later one of the same subcase, kind, element type, mode and step rewinds the cases.
void pchfile_restart(RunContext& ctx, CaseTab& tab, PchHeader& h, int moderead)
{
    PchMemory& mem = tab.pchmem;
    ++mem.nselected;
    if (mem.nselected == 1) {
        mem.subcase = h.subcase;
        mem.pchkind = h.pchkind;
        mem.elemcode = h.elemcode;
        mem.moderead = moderead;
        mem.stepval = h.stepval;
    } else if (mem.subcase == h.subcase && mem.pchkind == h.pchkind && mem.elemcode == h.elemcode &&
               mem.moderead == moderead) {
        const CaseKind k = h.casekind;
        const bool same = bystepkind(k) ||
                          ((k == CaseKind::LoadFactor || k == CaseKind::Frequency || k == CaseKind::Time) &&
                           std::abs(h.stepval - mem.stepval) < kRestartTol);
        if (same) {
            ctx.io.rewind(ctx.units.scr1);
            ctx.casecnt.ndt = 0;
            resetdistcases(tab);
            h.restart = true;
        }
    }
}

// The screen line of a case new to the table.
void pchfile_beginline(RunContext& ctx, const PchHeader& h)
{
    std::string line = fmt("(A,I8)", {"   Begin Read of Dist Subcase     =", h.subcase});
    line += stepsuffix(h.casekind, h.mode, h.stepval);
    ctx.io.write(ctx.units.screen, line);
}

}  // namespace

bool pchread(RunContext& ctx, PchCursor& cur, std::size_t maxlen)
{
    if (cur.feed != nullptr) {
        const PchLine* l = feednext(*cur.feed);
        if (l == nullptr) {
            cur.line.clear();
            return false;
        }
        const std::string_view text = feedtext(*cur.feed, *l);
        cur.line.assign(text.substr(0, std::min(text.size(), maxlen)));
        return true;
    }
    if (!ctx.io.read(cur.unit, cur.line)) {
        cur.line.clear();
        return false;
    }
    if (cur.line.size() > maxlen) cur.line.resize(maxlen);
    return true;
}

std::int64_t pchlineno(const RunContext& ctx, const PchCursor& cur)
{
    return cur.feed != nullptr ? cur.feed->lineno : ctx.io.lineno(cur.unit);
}

std::string pchwhere(const RunContext& ctx, const PchCursor& cur)
{
    return pchwhere(ctx, cur, pchlineno(ctx, cur));
}

std::string pchwhere(const RunContext& ctx, const PchCursor& cur, std::int64_t lineno)
{
    std::string name(rtrim(cur.file));
    if (name.empty()) name = ctx.io.name(cur.unit);
    const std::string line = ", line " + std::to_string(lineno);
    // An OP2 or OP4 file is read as the punch text converted from it, on a scratch channel.
    if (ctx.io.isscratch(cur.unit)) return "   in the punch text converted from " + name + line;
    return inthefile(name, lineno);
}

void pchbigcase(RunContext& ctx)
{
    reportlines(ctx, {" ", " ***File contains data for more than 10,000,000", "    nodes. Efficient read option set turned off",
                      " "});
}

bool pchblank(std::string_view line)
{
    return onlyblanks(line);
}

void pchblanklines(RunContext& ctx, PchCursor& cur, std::size_t maxlen, std::string_view kind)
{
    // A blank line may well end a file written by hand or by another program; inside a
    // block it is an edit gone wrong, and the line after it would otherwise be the one
    // named (as a continuation line that is none).
    const std::int64_t first = pchlineno(ctx, cur);
    while (pchread(ctx, cur, maxlen)) {
        if (pchblank(cur.line)) continue;
        blanklinestop(ctx, kind, pchwhere(ctx, cur, first));
    }
    cur.line.clear();
}

bool pchnexttitle(RunContext& ctx, PchCursor& cur, std::size_t maxlen)
{
    while (!cur.eof) {
        if (!cur.pending && cur.feed != nullptr) {
            // The lines before the title are only looked at, not copied.
            const PchLine* l = feednext(*cur.feed);
            if (l == nullptr) {
                cur.line.clear();
                return false;
            }
            const std::string_view text = feedtext(*cur.feed, *l);
            if (!text.starts_with("$TIT")) continue;
            cur.line.assign(text.substr(0, std::min(text.size(), maxlen)));
            cur.pending = true;
            return true;
        }
        if (!cur.pending && !pchread(ctx, cur, maxlen)) return false;
        if (cur.line.compare(0, 4, "$TIT") == 0) {
            cur.pending = true;
            return true;
        }
        cur.pending = false;
    }
    return false;
}

bool pchaccepts(int want, PchKind kind)
{
    switch (want) {
    case wantkind::kDisp: return kind == PchKind::Disp || kind == PchKind::Eigvec || kind == PchKind::EigvecSol;
    case wantkind::kTemp: return kind == PchKind::Temp;
    case wantkind::kStress: return kind == PchKind::Stress || kind == PchKind::Strain;
    default: return true;
    }
}

PchHeader parsepchhdr(RunContext& ctx, CaseTab& tab, int offset, PchCursor& cur, int want)
{
    PchHeader h;
    PchHeadTexts tx;
    if (tab.pchmem.nselected == 0) tab.pchmem = PchMemory{};
    ctx.casecnt.casekind = CaseKind::Static;
    ctx.casecnt.pchkind = PchKind::None;
    if (!pchfile_headerlines(ctx, cur, h, tx)) return h;
    ctx.casecnt.pchkind = h.pchkind;

    // The subcase line.
    int idread = 0;
    if (!resultint(column(cur.line, 15, 11), idread)) {
        pchfile_formaterror(ctx, cur);
        return h;
    }
    h.subcase = idread + offset;

    // The element type line of stress and strain blocks.
    if (h.pchkind == PchKind::Stress || h.pchkind == PchKind::Strain) {
        if (!pchread(ctx, cur)) {
            eofwarning(ctx, cur);
            return h;
        }
        if (pchfile_startswith(cur.line, "$ELEMENT TYPE") && !resultint(column(cur.line, 20, 8), h.elemcode)) {
            pchfile_formaterror(ctx, cur);
            return h;
        }
    }

    if (!pchread(ctx, cur)) {
        eofwarning(ctx, cur);
        return h;
    }
    if (!pchfile_stepline(ctx, cur, h, tx)) return h;
    ctx.casecnt.casekind = h.casekind;

    if (ctx.outopts.diagprt > kDiagHigh) {
        reportlines(ctx, {"", fmt("(2X,A,I8,A,I8,A,I8,A,1PE11.4)", {"Nastran: subcase=", h.subcase, " mode=", h.mode,
                                                                     " idfmt=", codeof(h.casekind), " step=", h.stepval})});
    }

    // Kind filter and the deck's selection.
    if (!pchaccepts(want, h.pchkind)) return h;
    Selection sel = selcase(ctx, h.subcase, h.mode, h.stepval, h.casekind);
    h.tfac = sel.tfac;
    h.rfac = sel.rfac;
    if (!sel.selected) return h;
    h.selected = true;

    if (ctx.dffile.form == DfForm::Offsets) {
        reportlines(ctx, {fmt("(2X,A,I8,2X,A,I8,4X,A,I8)",
                              {"Original FE Subcase=", idread, "Offset=", offset, "New Subcase id=", h.subcase})});
    }
    pchfile_restart(ctx, tab, h, tx.moderead);

    const int before = ctx.casecnt.ndt;
    CaseIdentity id{h.subcase, h.mode, h.stepval, h.casekind};
    h.caseindex = findcase(ctx, tab, id, {tx.title, tx.subtitle, tx.label}, h.tfac, srctype::kFea);
    if (ctx.outopts.diagprt > kDiagHigh && ctx.casecnt.ndt > before) pchfile_beginline(ctx, h);
    return h;
}

}  // namespace marvex
