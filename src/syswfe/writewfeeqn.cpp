// The design equations of the system wavefront (see writewfeeqn.hpp): ids, the checks
// that keep them inside NASTRAN's fields and apart from the model's and the other
// generated ids, and the SPOINT, MPC*, DRESP1 and DRESP2 cards of one model.
#include "syswfe/writewfeeqn.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "eqngen/eqncards.hpp"
#include "run/runbanner.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

// Turns the sensitivities of one linear optics model into NASTRAN cards that give the optimiser
// the total wavefront RMS as a response. writewfeeqn puts the shared state in WfeeqnWrite and runs
// the steps in a fixed order: choose the columns, form the ids, check them, then write heading,
// MPCs and responses. The ids are counted from the kept columns, and the range and repeat checks
// run before the model's first card is written. WfeEqnSetup outlives the call, so ids written for
// one model are among those the next model is checked against.
constexpr std::int64_t kWfeeqnMaxId = 99999999;  // an eight-column bulk-data field
constexpr const char* kWfeeqnLargeRuler = "$--1---><-----2or6-----><-----3or7-----><-----4or8-----><-----5or9----->";
constexpr const char* kWfeeqnSmallRuler = "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";

// One term of a column's MPC.
struct WfeeqnTerm {
    std::int64_t id = 0;
    // 1 to 6 for a component of a rigid-body point, 0 for a SPOINT, which has no components.
    int comp = 0;
    double coef = 0.0;
};

std::string wfeeqn_mpcterm(std::int64_t id, int comp, double coef)
{
    // Three 16-column fields, 48 characters. Behind an 8-column name and one more 16-column field
    // they end at column 72, the last data column of a large-field card.
    return fmt_i(id, 16) + fmt_i(comp, 16) + fmt_e(coef, 16, 8, 0, 1);
}

[[noreturn]] void wfeeqn_idstop(RunContext& ctx, int lomno, const std::string& why)
{
    stoprun(ctx, {"", " **Error: EQNWFE ids of linear optics model" + fmt_i(lomno, 6) + " can NOT be written",
                  "   " + why, "   Change the Start ID or the digit counts of EQNWFE (fields 4 to 6)"});
}

std::int64_t wfeeqn_pow10(int n)
{
    // Integer arithmetic keeps the ids exact; n = 0 gives 1. wfeeqn_baseid rejects negative digit
    // counts and sums above 8 before it calls this.
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The model block: on the equation file after the comment character, on the report
// without it.
std::string wfeeqn_block1(char c, const WfeEqnModel& m)
{
    // The character takes column 1 and T3 fixes where the text starts, so the report gets the same
    // layout with a blank in that column.
    return fmt("(A1,T3,'LOM#     =',1X,I8,T24,'Field #     = ',I8,T50,'WVL#       =',1X,I8)",
               {std::string(1, c), m.lomno, m.fld, m.wvl});
}
std::string wfeeqn_block2(char c, const WfeEqnModel& m)
{
    return fmt("(A1,T3,'X val    =',1X,F8.4,T24,'Y val       =',1X,F8.4,T50,'Wavelength =',1P,E11.4,'nm')",
               {std::string(1, c), m.attr[0], m.attr[1], m.attr[3]});
}

// The ids of the cards added to the equation file since the last look: GRID and SPOINT
// ids (SPOINT lists and THRU ranges) and DRESP1, DRESP2 and DRESP3 ids, small or large
// field.
void wfeeqn_scanfile(RunContext& ctx, WfeEqnSetup& setup)
{
    const int eq = ctx.units.eqnbdf, u = ctx.units.eqnscan;
    const std::string name = ctx.io.name(eq);
    if (name.empty() || ctx.io.isopen(u)) return;
    // The file is read back through a second channel, so cards still held in the buffer of the
    // writing channel have to reach the file first.
    ctx.io.flush(eq);
    if (!ctx.io.open(u, name, FileStatus::Old)) return;
    // Resumes where the previous call stopped; the ids found earlier are still in setup, so a run
    // with many models does not reread the whole file for each one.
    ctx.io.seek(u, setup.scanned);
    std::string line;
    while (ctx.io.read(u, line)) {
        // Comments and continuation lines carry no id of their own in the first fields. Without
        // this skip the numbers on an MPC continuation would be looked at as if they began a card.
        if (line.empty() || line[0] == '$' || line[0] == ' ' || line[0] == '*' || line[0] == '+') continue;
        std::string key(column(line, 1, 8));
        // The asterisk has to be looked for before the next line cuts the name at it: GRID* sets
        // large and then becomes GRID.
        const bool large = key.find('*') != std::string::npos;
        key = key.substr(0, key.find_first_of(" *,"));
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const bool point = key == "GRID" || key == "SPOINT";
        const bool response = key == "DRESP1" || key == "DRESP2" || key == "DRESP3";
        if (!point && !response) continue;
        const std::size_t w = large ? 16 : 8;
        // GRID and the DRESP cards have their id in the first field, while an SPOINT card can list
        // ids over its full width: eight fields of 8 columns or four of 16.
        const int nfields = key == "SPOINT" ? (large ? 4 : 8) : 1;
        std::int64_t last = 0;
        bool thru = false;
        for (int f = 0; f < nfields; ++f) {
            const std::string_view field = column(line, 9 + w * static_cast<std::size_t>(f), w);
            std::string word(field);
            word.erase(0, word.find_first_not_of(' '));
            word.erase(word.find_last_not_of(' ') + 1);
            for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (word == "THRU") {
                thru = true;
                continue;
            }
            std::int64_t id = 0;
            // A blank or non-integer field is passed over and leaves last and thru as they were,
            // so THRU may stand some blank fields away from its end value.
            if (word.empty() || !readint(field, id)) continue;
            if (response) {
                setup.fileresponses.insert(id);
            } else if (thru && id >= last && id - last <= 100000000) {
                // The start of the range went in when its own field was read, so filling begins
                // one above it. For 101 THRU 104, last is 101 and the loop adds 102, 103 and 104.
                for (std::int64_t k = last + 1; k <= id; ++k) setup.filepoints.insert(k);
                thru = false;
            } else {
                setup.filepoints.insert(id);
            }
            last = id;
        }
    }
    // Remembers the end of what was read. The cards of the current model are written after this
    // point, so they are picked up by the scan of the next call.
    setup.scanned = ctx.io.tell(u);
    ctx.io.close(u);
}

// The state the steps of one model's equations share.
struct WfeeqnWrite {
    // Holds references, not copies, so the columns, the model and the setup must outlive this
    // object. mo.lom is dereferenced here and must not be null.
    WfeeqnWrite(RunContext& c, const SysColumns& co, const WfeEqnModel& mo, WfeEqnSetup& se)
        : ctx(c), cols(co), m(mo), setup(se), lom(*mo.lom)
    {
    }
    RunContext& ctx;
    const SysColumns& cols;
    const WfeEqnModel& m;
    WfeEqnSetup& setup;
    const LomModel& lom;
    int nsurf = 0, ncol = 0, mxz = 0, L = 0, eq = 0;
    bool rep = false;  // the report gets the listing
    WfeEqnIds ids;
    // Column numbers count from 1, with the cosine of term row k at 2k - 1 and its sine at 2k.
    // Entry 0 of the outer list stays empty so that the slot number can be the index.
    std::vector<std::vector<int>> slotcols;  // per slot (index s): its fitted columns
    std::vector<char> kept;                  // per system column (index d): 1 kept
    int nkept = 0;
    std::int64_t wfeid = 0;                  // the DRESP2 id; the SPOINTs follow it
};

// Fitted columns of every slot, kept system columns.
void wfeeqn_columns(WfeeqnWrite& w)
{
    const int nsurf = w.nsurf, mxz = w.mxz;
    // The order in which columns are pushed here is a contract: wfeeqn_columnterms takes the n-th
    // entry as the n-th polynomial SPOINT of the slot. Rows with a cosine only and then both parts
    // give columns 1, 3, 4, which pair with SPOINTs 1, 2, 3.
    w.slotcols.assign(static_cast<std::size_t>(nsurf) + 1, {});
    for (int s = 1; s <= nsurf; ++s) {
        // A slot beyond the term tables keeps an empty list and so adds no polynomial terms,
        // whatever its lomnpol says.
        if (static_cast<std::size_t>(s) > w.setup.slotterms.size()) continue;
        const TermTab& t = w.setup.slotterms[static_cast<std::size_t>(s - 1)];
        for (int k = 1; k <= t.nzc && k <= static_cast<int>(t.rows.size()); ++k) {
            const TermRow& r = t.rows[static_cast<std::size_t>(k - 1)];
            if (r.a > 0 && 2 * k - 1 <= mxz) w.slotcols[static_cast<std::size_t>(s)].push_back(2 * k - 1);
            if (r.b > 0 && 2 * k <= mxz) w.slotcols[static_cast<std::size_t>(s)].push_back(2 * k);
        }
    }
    w.kept.assign(static_cast<std::size_t>(w.ncol) + 1, 0);
    w.nkept = 0;
    for (int k = 1; k <= w.cols.nzpsys; ++k) {
        const TermRow& r = w.cols.terms.rows[static_cast<std::size_t>(k - 1)];
        // A positive a or b marks the cosine or sine part as present. nkept counts these flags,
        // and it sets both the length of the SPOINT range and the id checks, so the two must
        // change together.
        if (r.a > 0) w.kept[static_cast<std::size_t>(2 * k - 1)] = 1, ++w.nkept;
        if (r.b > 0) w.kept[static_cast<std::size_t>(2 * k)] = 1, ++w.nkept;
    }
}

// The terms of every slot and of the system (DIAGPRT 3 and above).
void wfeeqn_listterms(WfeeqnWrite& w)
{
    RunContext& ctx = w.ctx;
    const int rep = ctx.units.report;
    ctx.io.write(rep, "  ks    n    m    k");
    auto listterm = [&](int s, const TermRow& r) {
        ctx.io.write(rep, "(2X,I2,3I5,A)", {s, r.n, r.m, r.a, "  cos"});
        ctx.io.write(rep, "(2X,I2,3I5,A)", {s, r.n, r.m, r.b, "  sin"});
    };
    for (int s = 1; s <= w.nsurf && static_cast<std::size_t>(s) <= w.setup.slotterms.size(); ++s) {
        const TermTab& t = w.setup.slotterms[static_cast<std::size_t>(s - 1)];
        for (int k = 1; k <= t.nzc && k <= static_cast<int>(t.rows.size()); ++k) listterm(s, t.rows[static_cast<std::size_t>(k - 1)]);
    }
    // The system terms are listed as slot 0, a number no surface has because slots start at 1.
    for (int k = 1; k <= w.cols.nzpsys; ++k) listterm(0, w.cols.terms.rows[static_cast<std::size_t>(k - 1)]);
}

// Ids: wfeid = start x 10^(model digits + running digits) + (L + 900) x 10^(running digits).
// Ids that do not fit NASTRAN's field or the running digits stop the run.
void wfeeqn_baseid(WfeeqnWrite& w)
{
    const EqnOpt& e = w.ctx.eqnopt;
    const int L = w.L, nkept = w.nkept;
    const int sdig = e.wfesdig, ndig = e.wfendig;
    // The base id needs sdig + ndig digits plus at least one for the start number. With 3 and 3
    // digits it has 7 or more; a sum of 8 already makes 9 for a positive start, which the range
    // check below rejects.
    if (sdig < 0 || ndig < 0 || sdig + ndig > 8)
        wfeeqn_idstop(w.ctx, L, "the ids of" + fmt_i(sdig + ndig + 1, 3) + " digits do not fit NASTRAN's 8-column field");
    const std::int64_t run = wfeeqn_pow10(ndig);
    // Running numbers go from 1 to nkept and must stay below 10^ndig, or they would run into the
    // block of the next model. With ndig = 2, 99 columns fit and 100 stop the run.
    if (nkept >= run)
        wfeeqn_idstop(w.ctx, L, "kept system columns =" + fmt_i(nkept, 6) + " need more than the" + fmt_i(ndig, 3) +
                                    " running digits of EQNWFE field 6");
    // With start 5, three model digits, three running digits and L = 2 this is 5 x 1000000 + 902 x
    // 1000 = 5902000. Twelve kept columns then take SPOINTs 5902001 to 5902012. The products are
    // formed in 64 bits so that a large start value reaches the range check below without
    // wrapping.
    w.wfeid = static_cast<std::int64_t>(e.wfestart) * wfeeqn_pow10(sdig + ndig) + static_cast<std::int64_t>(L + 900) * run;
    if (w.wfeid < 1 || w.wfeid + nkept > kWfeeqnMaxId)
        wfeeqn_idstop(w.ctx, L, "the ids" + fmt_i(w.wfeid, 12) + " to" + fmt_i(w.wfeid + nkept, 12) + " are outside 1 to 99999999");
}

// The SPOINT ids must not repeat a grid id of the model or another generated point id, nor
// the response ids a DRESP id already on the equation file.
void wfeeqn_checkfree(WfeeqnWrite& w)
{
    WfeEqnSetup& setup = w.setup;
    const std::int64_t wfeid = w.wfeid, nkept = w.nkept;
    wfeeqn_scanfile(w.ctx, setup);
    // A copy, because the grid ids and scratch-file ids added below are for this check and are not
    // to enter the set of ids read from the equation file.
    std::unordered_set<std::int64_t> taken = setup.filepoints;
    if (setup.grids)
        for (std::int64_t g = 0; g < setup.grids->ngt; ++g) taken.insert(setup.grids->gridtab[static_cast<std::size_t>(g)][1]);
    // A zero means that no id was recorded for the slot or polynomial, so it is not a taken id.
    for (std::size_t s = 1; s < w.ids.rbptid.size(); ++s) {
        if (w.ids.rbptid[s] != 0) taken.insert(w.ids.rbptid[s]);
        for (std::int64_t id : w.ids.polyspid[s])
            if (id != 0) taken.insert(id);
    }
    // Points and responses are numbered apart in NASTRAN, so each kind is checked against its own
    // set. The point check starts at wfeid + 1 because the base id itself goes to the DRESP2 and
    // never to a point.
    for (std::int64_t id = wfeid + 1; id <= wfeid + nkept; ++id)
        if (taken.count(id) > 0)
            wfeeqn_idstop(w.ctx, w.L, "SPOINT id" + fmt_i(id, 9) + " repeats a grid id of the model or another generated point id");
    // The DRESP1s take the SPOINT ids, the DRESP2 the base id.
    for (std::int64_t id = wfeid; id <= wfeid + nkept; ++id)
        if (setup.fileresponses.count(id) > 0)
            wfeeqn_idstop(w.ctx, w.L, "response id" + fmt_i(id, 9) + " repeats a DRESP id already on the equation file");
}

// The banner, the model block and the SPOINTs on the equation file, and the heading of the
// report's SPOINT list.
void wfeeqn_heading(WfeeqnWrite& w, const RunBanner& banner, double lambda, const std::string& unit)
{
    RunContext& ctx = w.ctx;
    const int eq = w.eq;
    const char c = '$';
    writeeqnbanner(ctx, eq, c, banner);
    ctx.io.write(eq, "$ MPC to calc Sys WFE RMS due to each Poly");
    ctx.io.write(eq, "(A,1P,E11.4,1X,A2)", {"$ MPC units = wavelength =", lambda, unit});
    ctx.io.write(eq, wfeeqn_block1(c, w.m));
    ctx.io.write(eq, wfeeqn_block2(c, w.m));
    ctx.io.write(eq, "$");
    // Defines one point per kept column, including columns that later get no MPC, so the range
    // stays unbroken and matches the numbering in wfeeqn_mpcs.
    if (w.nkept > 0) ctx.io.write(eq, "('SPOINT  ',I8,' THRU   ',I8)", {w.wfeid + 1, w.wfeid + w.nkept});

    if (w.rep) {
        const int r = ctx.units.report;
        ctx.io.write(r, "");
        ctx.io.write(r, "  " + std::string(78, '-'));
        ctx.io.write(r, wfeeqn_block1(' ', w.m));
        ctx.io.write(r, wfeeqn_block2(' ', w.m));
        ctx.io.write(r, "");
        ctx.io.write(r, "");
        ctx.io.write(r, "  Polynomial order of Spoints for System WFE RMS");
        ctx.io.write(r, "     K    N    M     TERM    #    Spoint");
    }
}

// The MPC terms of system column d: every slot's nonzero rigid-body and polynomial
// sensitivities on their equation ids. A sensitivity without an id stops the run.
void wfeeqn_columnterms(WfeeqnWrite& w, int d, std::vector<WfeeqnTerm>& terms)
{
    RunContext& ctx = w.ctx;
    const WfeEqnModel& m = w.m;
    terms.clear();
    for (int s = 1; s <= w.nsurf; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (us < m.lomnrb.size() && m.lomnrb[us] > 0) {
            for (int q = 1; q <= 6; ++q) {
                const double v = w.lom.rbat(s, d, q);
                // An exact zero adds nothing to the sum, and skipping it before the id test means
                // a slot without a rigid-body point is accepted as long as it has no influence on
                // this column.
                if (v == 0.0) continue;
                if (w.ids.rbptid[us] == 0)
                    stoprun(ctx, {"", " **Error: the system WFE equations (EQNWFE) find no rigid-body point of surface slot" + fmt_i(s, 5),
                                  "   in the equation id scratch file; they need the MPC forms of the rigid-body and",
                                  "   polynomial equations (PARAM EQNCORR 0 or above): the RBE3 forms write no ids"});
                terms.push_back({w.ids.rbptid[us], q, v});
            }
        }
        if (us < m.lomnpol.size() && m.lomnpol[us] > 0) {
            int n = 0;
            for (int l : w.slotcols[us]) {
                // n has to advance before the zero test. It is the position in polyspid, so if a
                // zero sensitivity did not count, the later coefficients of the slot would be tied
                // to the wrong SPOINTs.
                ++n;
                const double v = w.lom.znat(s, d, l);
                if (v == 0.0) continue;
                const auto& p = w.ids.polyspid[us];
                // A short list and a stored 0 both mean that the id is absent; either ends in the
                // stop below, but only for a sensitivity that is not zero.
                const std::int64_t id = static_cast<std::size_t>(n) <= p.size() ? p[static_cast<std::size_t>(n - 1)] : 0;
                if (id == 0)
                    stoprun(ctx, {"", " **Error: the system WFE equations (EQNWFE) find no polynomial SPOINT of surface slot" +
                                          fmt_i(s, 5) + fmt_i(n, 5),
                                  "   in the equation id scratch file; they need the MPC forms of the rigid-body and",
                                  "   polynomial equations (PARAM EQNCORR 0 or above): the RBE3 forms write no ids"});
                terms.push_back({id, 0, v});
            }
        }
    }
}

// The MPC* of every kept system column and the report's SPOINT list. Returns the SPOINTs
// that got an MPC, for the DRESP1s.
std::vector<std::int64_t> wfeeqn_mpcs(WfeeqnWrite& w)
{
    RunContext& ctx = w.ctx;
    const int eq = w.eq;
    std::vector<std::int64_t> listed;
    std::vector<WfeeqnTerm> terms;
    terms.reserve(static_cast<std::size_t>(w.nsurf) * static_cast<std::size_t>(w.mxz + 6));
    std::int64_t spid = w.wfeid;
    int J = 0;
    for (int d = 1; d <= w.ncol; ++d) {
        if (!w.kept[static_cast<std::size_t>(d)]) continue;
        const bool cosine = d % 2 == 1;
        // Both parts of a term share a row: d = 5 and d = 6 each give index 2, the third row.
        const TermRow& tr = w.cols.terms.rows[static_cast<std::size_t>((d + 1) / 2 - 1)];
        // Advances for every kept column, also when no MPC follows, so that the ids keep step with
        // the SPOINT range and with the report list.
        ++spid;
        ++J;
        wfeeqn_columnterms(w, d, terms);
        ctx.io.write(eq, "$");
        ctx.io.write(eq, fmt("(A,I3,3X,'N=',I3,3X,'M=',I3)", {cosine ? "$ Cos Coef=A  K=" : "$ Sin Coef=B  K=", tr.k, tr.n, tr.m}));
        ctx.io.write(eq, kWfeeqnLargeRuler);
        const double zwt = w.cols.zwt[static_cast<std::size_t>(d - 1)];
        // Without terms there is nothing to tie the point to, and a zero weight would divide by
        // zero below. Such a column stays out of listed and therefore gets no DRESP1.
        if (!terms.empty() && zwt > 0.0) {
            listed.push_back(spid);
            // An MPC sets the sum of coefficient times displacement to zero, so -u / zwt + sum(v
            // x) = 0 gives u = zwt sum(v x), the coefficient scaled to its RMS contribution. With
            // zwt = 0.5 the first coefficient is -2 and u is half the sum. The SPOINT stands first
            // because NASTRAN takes the first term of an MPC as the dependent one.
            ctx.io.write(eq, "MPC*    " + fmt_i(ctx.eqnopt.wfempc, 16) + wfeeqn_mpcterm(spid, 0, -1.0 / zwt));
            ctx.io.write(eq, "*       " + wfeeqn_mpcterm(terms[0].id, terms[0].comp, terms[0].coef));
            // After the first card, each pair of terms fills one logical continuation made of two
            // large-field lines. The first of these lines starts with a 16-column blank, as the
            // MPC format leaves that field empty.
            for (std::size_t k = 1; k < terms.size(); k += 2) {
                ctx.io.write(eq, "*       " + std::string(16, ' ') + wfeeqn_mpcterm(terms[k].id, terms[k].comp, terms[k].coef));
                if (k + 1 < terms.size())
                    ctx.io.write(eq, "*       " + wfeeqn_mpcterm(terms[k + 1].id, terms[k + 1].comp, terms[k + 1].coef));
                else
                    ctx.io.write(eq, "*");
            }
        }
        if (w.rep)
            ctx.io.write(ctx.units.report, "(1X,I5,I5,I5,A,I5,I10)", {tr.k, tr.n, tr.m, cosine ? "      cos" : "      sin", J, spid});
    }
    return listed;
}

// A DRESP1 on every listed SPOINT and the DRESP2 of their root sum square, the total
// system WFE RMS in waves.
void wfeeqn_responses(WfeeqnWrite& w, const std::vector<std::int64_t>& listed, double lambda, const std::string& unit)
{
    RunContext& ctx = w.ctx;
    const int eq = w.eq;
    const char c = '$';
    ctx.io.write(eq, "$");
    ctx.io.write(eq, "$ dresp1 for Poly SYS WFE RMS");
    ctx.io.write(eq, kWfeeqnSmallRuler);
    for (std::int64_t id : listed) {
        // The label ends in the last two digits of the id: 5902012 is padded to 05902012 and gives
        // WFE_P12. Labels repeat once ids differ by 100, so the id, not the label, identifies a
        // response.
        const std::string label = " WFE_P" + fmt_i(id, 8, 8).substr(6, 2);
        // The 16 blanks skip the property type and region fields, which puts component 1 in the
        // ATTA field and the SPOINT id in the ATT1 field.
        ctx.io.write(eq, "DRESP1  " + fmt_i(id, 8) + label + " DISP   " + std::string(16, ' ') + fmt_i(1, 8) + std::string(8, ' ') +
                             fmt_i(id, 8));
    }
    ctx.io.write(eq, "$");
    ctx.io.write(eq, "$ dresp2 to calc Total SYS WFE RMS in waves");
    ctx.io.write(eq, "(A,1P,E11.4,1X,A2)", {"$ DRESP2 units = waves, wavelength =", lambda, unit});
    ctx.io.write(eq, wfeeqn_block1(c, w.m));
    ctx.io.write(eq, wfeeqn_block2(c, w.m));
    ctx.io.write(eq, kWfeeqnSmallRuler);
    // A DRESP2 without arguments would not be a valid card, so the model gets a warning in its
    // place and the run goes on.
    if (listed.empty()) {
        writewarn(ctx, {" ", " **Warning: linear optics model" + fmt_i(w.L, 6) + " has no system WFE column with a sensitivity;",
                        "   no DRESP2 is written for its total system WFE RMS"});
    } else {
        // RSS in the equation field names NASTRAN's built-in root sum of squares, so no DEQATN
        // card is needed. The points already carry RMS contributions, and their root sum square is
        // the total.
        ctx.io.write(eq, "DRESP2  " + fmt_i(w.wfeid, 8) + " SYSWFE " + " RSS    ");
        std::string line(8, ' ');
        line += "DRESP1  ";  // appended: GCC 12 warns falsely of the bounds of `blank + text` here
        // The line is written out before the seventh id, the thirteenth and so on, and the last
        // one after the loop. Eight ids give a line of six and a line of two, with the ids of both
        // starting at column 17.
        for (std::size_t k = 0; k < listed.size(); ++k) {
            if (k > 0 && k % 6 == 0) {
                ctx.io.write(eq, line);
                line = std::string(16, ' ');
            }
            line += fmt_i(listed[k], 8);
        }
        ctx.io.write(eq, line);
    }
    ctx.io.write(eq, kWfeeqnSmallRuler);
    if (w.rep) {
        const int r = ctx.units.report;
        ctx.io.write(r, "");
        ctx.io.write(r, "");
        ctx.io.write(r, "(A,I8)", {"  DRESP2 for Total System WFE ID =", w.wfeid});
        ctx.io.write(r, "(A,1P,E11.4,1X,A2)", {"  DRESP2 units = waves, wavelength =", lambda, unit});
    }
}

}  // namespace

WfeEqnIds readeqnids(RunContext& ctx, int nsurf)
{
    WfeEqnIds ids;
    ids.rbptid.assign(static_cast<std::size_t>(std::max(nsurf, 0)) + 1, 0);
    ids.polyspid.assign(ids.rbptid.size(), {});
    const int u = ctx.units.scr6;
    // With the channel closed the ids are all zero. That is no error here; the run stops in
    // wfeeqn_columnterms once a nonzero sensitivity needs one of them.
    if (!ctx.io.isopen(u)) return ids;
    ctx.io.rewind(u);
    std::string line;
    while (ctx.io.read(u, line)) {
        std::int64_t kind = 0, s = 0, n = 0, id = 0;
        const ReadStatus st = readlist(line, {kind, s, n, id});
        if (!st.ok)
            stoprun(ctx, {" **Error: bad record in the equation id scratch file (channel 63)",
                          "   line" + fmt_i(ctx.io.lineno(u), 8) + ": \"" + line + "\""});
        if (s < 1 || s > nsurf) continue;
        const auto us = static_cast<std::size_t>(s);
        if (kind == codeof(EqnIdRecord::RbPoint)) {
            // In a rigid-body record the third number is the point id itself, while in a
            // polynomial record it is the position within the slot and the fourth number is the
            // id. A later record for the same place replaces the earlier one.
            ids.rbptid[us] = n;
        } else if (kind == codeof(EqnIdRecord::PolySpoint) && n >= 1 && n <= 1000000) {
            auto& v = ids.polyspid[us];
            // Records may come in any order: the list grows to the largest n seen, and positions
            // not yet filled hold 0. The upper limit on n keeps a damaged record from asking for a
            // huge list.
            if (v.size() < static_cast<std::size_t>(n)) v.resize(static_cast<std::size_t>(n), 0);
            v[static_cast<std::size_t>(n - 1)] = id;
        }
    }
    ctx.io.rewind(u);
    return ids;
}

void writewfeeqn(RunContext& ctx, const SysColumns& cols, const WfeEqnModel& m, WfeEqnSetup& setup,
                 const RunBanner& banner)
{
    const UnitTable& u = ctx.units;
    const int diag = ctx.outopts.diagprt;
    const int L = m.lomno;
    if (diag > 0) ctx.io.writelist(u.screen, {"  Begin WFE Equations"});
    if (ctx.runcontrol.feaprog != FeaProg::Nastran) {
        writewarn(ctx, {" ", " **Warning: the system WFE equations (EQNWFE) are written for NASTRAN only;",
                        "   linear optics model" + fmt_i(L, 6) + " gets no wavefront equations"});
        return;
    }
    // No equation file means no equations were asked to be kept, so this returns without a
    // message, unlike the case of another FE program above.
    if (!ctx.io.isopen(u.eqnbdf)) return;
    WfeeqnWrite w(ctx, cols, m, setup);
    w.eq = u.eqnbdf;
    w.L = L;
    w.nsurf = w.lom.nsurf;
    w.ncol = cols.ncol;
    w.mxz = w.lom.mxz;
    // Must come before the column terms and the id check, since both use these ids. nsurf also
    // sets the length of the lists, which are indexed by slot.
    w.ids = readeqnids(ctx, w.nsurf);

    wfeeqn_columns(w);
    if (diag >= 3 && ctx.reportopen()) wfeeqn_listterms(w);
    wfeeqn_baseid(w);
    // Has to run before the heading is written; otherwise the scan would find this model's own
    // SPOINT card and report its ids as repeated.
    wfeeqn_checkfree(w);

    const double lambda = ctx.solreals.wavelength;
    const std::string unit = padto(ctx.unitnames[0], 2);
    w.rep = diag > 0 && ctx.reportopen();
    wfeeqn_heading(w, banner, lambda, unit);
    // The list is in column order and holds just the points with an MPC, so that the responses do
    // not refer to a point that nothing drives.
    const std::vector<std::int64_t> listed = wfeeqn_mpcs(w);
    wfeeqn_responses(w, listed, lambda, unit);
}

}  // namespace marvex
