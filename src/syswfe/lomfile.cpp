// The linear optics model file: writer and reader (see lomfile.hpp).
#include "syswfe/lomfile.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "arrays/cofreal.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/inputcheck.hpp"
#include "records/polytype.hpp"
#include "run/runbanner.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The row number is not counted, so a row of 1200 values makes three lines of 500, 500 and 200
// values.
constexpr std::size_t kLomRowGroup = 500;  // values per line of a data row

// One data row: the row number in five columns, then ",value" fields of 17 columns; a row
// of more than 500 values goes on in lines that start with the comma.
void lomfile_writerow(RunContext& ctx, int unit, int j, const double* v, std::size_t count, std::size_t stride)
{
    std::string line = fmt_i(j, 5);
    for (std::size_t i = 0; i < count; ++i) {
        // The test comes before the value is added, so a row of exactly 500 values stays on one
        // line. With 501 values, i = 500 writes the full line out first, and the cleared line then
        // begins with the comma of the next value. LomReader::rows recognises a continuation by
        // that leading comma.
        if (i > 0 && i % kLomRowGroup == 0) {
            ctx.io.write(unit, line);
            line.clear();
        }
        line += ',';
        // The values of one row lie stride elements apart, because the model is stored slot
        // fastest, then row, then plane. The caller passes the address of plane 1 and each step
        // moves one plane on.
        line += cofreal(v[i * stride], 17, 9);
    }
    ctx.io.write(unit, line);
}

void lomfile_header(RunContext& ctx, int u, const RunBanner& banner, const SysColumns& cols)
{
    ctx.io.write(u, "$MARVEX=" + banner.version);
    ctx.io.write(u, "('$DATE  =',A9,2X,A8)", {headerdate(banner.date), banner.time});
    switch (cols.type) {
    case polytype::ZRN:
        ctx.io.write(u, "$System WFE polynomials are standard Zernikes normalized to unit mag at R=1.0");
        break;
    case polytype::ZRN1:
        ctx.io.write(u, "$System WFE polynomials are standard Zernikes normalized to unit RMS");
        break;
    case polytype::ZFR:
        ctx.io.write(u, "$System WFE polynomials are Fringe Zernikes normalized to unit mag at R=1.0");
        break;
    default:
        break;
    }
    ctx.io.write(u, "$LOM matrix order:   ZWT=multiplier to get RMS");
    ctx.io.write(u, "$    K  N  M         ZWT");
    for (int k = 1; k <= cols.nzpsys; ++k) {
        // Each term k takes two matrix rows, A for the cosine and B for the sine. Term 3, for
        // example, prints as rows 5 and 6 with the multipliers zwt[4] and zwt[5], since zwt is
        // indexed from 0.
        ctx.io.write(u, "('$  ',3I3,2X,A,1X,F11.6)", {2 * k - 1, cols.n(k), cols.m(k), "A", cols.zwt[static_cast<std::size_t>(2 * k - 2)]});
        ctx.io.write(u, "('$  ',3I3,2X,A,1X,F11.6)", {2 * k, cols.n(k), cols.m(k), "B", cols.zwt[static_cast<std::size_t>(2 * k - 1)]});
    }
}

bool lomfile_key(const std::string& line, const char* key)
{
    // Compares the first eight characters of the line with the whole key, so a key must be exactly
    // eight characters long. A shorter or empty line just does not match.
    return line.compare(0, 8, key) == 0;
}

// The reader of one block: the file, the requested LOM and where reading stands.
struct LomReader {
    // These references point at the caller's objects, so a reader must not outlive the readlom
    // call that builds it.
    RunContext& ctx;
    const SysColumns& cols;
    const LomId& id;
    LomModel& lom;
    std::ifstream in;
    std::string name;
    std::int64_t lineno = 0;
    // Set by a disagreement with the current input. Reading goes on after it, so that one run
    // reports every disagreement of the block; readlom stops the run once the block has been read.
    bool error = false;

    bool next(std::string& line)
    {
        // At the end of the file lineno is not advanced, so an error message names the last line
        // that was read. The stream is opened in binary, hence the carriage return of a CR LF file
        // is still on the line and is removed here.
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineno;
        return true;
    }

    [[noreturn]] void fail(int optid, int row, const std::string& why)
    {
        // Used where the text itself cannot be followed, so the run stops at once instead of
        // collecting more messages as mismatch does. Header lines that fail to parse pass optic id
        // 0 and row 0.
        const std::string lines[] = {
            " **Error: the LOM file cannot be read: " + std::string(rtrim(name)),
            "   requested field= " + std::to_string(id.fld) + "  wvl= " + std::to_string(id.wvl) +
                "  optic id= " + std::to_string(optid) + "  row= " + std::to_string(row) + "  line " +
                std::to_string(lineno),
            "   " + why};
        stoprun(ctx, lines);
    }

    void mismatch(const char* label, int file, int current)
    {
        const int rep = ctx.units.report;
        // Without an open report the text is dropped, but the error flag below is still set and
        // the run still stops at the end of the block.
        if (ctx.reportopen()) {
            ctx.io.write(rep, "(/,2X,'Error in reading LOM file, cannot continue',/,2X,'  LOM file ',A,' does not match "
                              "current input',/,2X,'  LOM file=',I5,' Current=',I5)",
                         {label, file, current});
        }
        error = true;
    }

    void notinmodel(int optid)
    {
        if (ctx.reportopen())
            ctx.io.write(ctx.units.report, "(/,2X,'Error in reading LOM file, cannot continue',/,2X,'  LOM file optic id =',"
                                           "I5,/,2X,'  not in current model')",
                         {optid});
        error = true;
    }

    // The slot that the count-th group (0-based) of this optic id in the block goes to: the
    // count-th slot with that id in slot order; 0 when there is none.
    int slotfor(int optid, int count) const
    {
        // With optic id 10 in slots 2 and 5, count 0 gives slot 2, count 1 gives slot 5 and count
        // 2 gives 0. seen grows just on slots that hold the id, as the others leave the loop body
        // before the test.
        int seen = 0;
        for (int s = 1; s <= lom.nsurf; ++s) {
            if (ctx.surftab.opticid[static_cast<std::size_t>(s)] != optid) continue;
            if (seen++ == count) return s;
        }
        return 0;
    }

    // Reads the rows of one group. Rows beyond the model's are read and dropped; slot 0
    // reads them only to pass over them.
    void rows(int optid, int slot, int nrows, int ncolfile, int nstore, bool rb)
    {
        std::string line;
        // The row is stored by its order r in the group. The row number printed in the first field
        // takes up items[0] but is not compared with r.
        for (int r = 1; r <= nrows; ++r) {
            if (!next(line)) fail(optid, r, "the file ends inside the group's rows");
            // Catches a group with fewer rows than its header states; otherwise the key line of
            // the next group would be taken for data and that group lost.
            if (!line.empty() && line[0] == '$') fail(optid, r, "a key line stands where a data row is expected");
            std::vector<std::string> items = listvalues(line);
            // A row of more than 500 values goes on in lines that start with the comma.
            while (items.size() < static_cast<std::size_t>(ncolfile) + 1 && in.peek() == ',') {
                // The peek has seen a comma, so a line is there to be read and substr(1) has a
                // character to drop. The comma is removed because it separates this line from the
                // one before and carries no value of its own. The loop repeats until the row is
                // complete or the next line starts differently.
                std::string more;
                next(more);
                const std::vector<std::string> rest = listvalues(more.substr(1));
                items.insert(items.end(), rest.begin(), rest.end());
            }
            // One item more than the columns is needed because of the row number: a rigid-body row
            // of seven columns needs eight items. Items beyond that are ignored.
            if (items.size() < static_cast<std::size_t>(ncolfile) + 1)
                fail(optid, r, "the row holds fewer values than its header gives");
            for (int c = 1; c <= ncolfile; ++c) {
                double v = 0.0;
                // Every value named by the header is parsed and tested before the decision to drop
                // it, so an unreadable or infinite number stops the run even in a row or column
                // that the model does not keep.
                if (!readreal(items[static_cast<std::size_t>(c)], 0, v)) fail(optid, r, "the row cannot be read as numbers");
                if (!std::isfinite(v)) fail(optid, r, "the row holds a value that is not finite");
                // Keeps the store inside the model: slot 0 has no place in it, and the file may
                // hold more rows or columns than the arrays do.
                if (slot == 0 || r > lom.ncol || c > nstore) continue;
                if (rb) lom.rbat(slot, r, c) = v;
                else lom.znat(slot, r, c) = v;
            }
        }
    }
};

}  // namespace

void writelom(RunContext& ctx, const RunBanner& banner, const SysColumns& cols, const LomId& id,
              const std::array<double, 5>& attr, const LomModel& lom)
{
    const int u = ctx.units.wfelom;
    ctx.io.writelist(ctx.units.screen, {"  Begin Write LOM matrix", id.l});
    // With the output channel closed, writing a LOM is a no-op apart from the screen message.
    if (!ctx.io.isopen(u)) return;
    // The file header goes out with LOM number 1, so that LOM has to be the first one written.
    if (id.l == 1) lomfile_header(ctx, u, banner, cols);
    ctx.io.write(u, "('$LOMNUM=',3I8)", {id.l, id.fld, id.wvl});
    std::string dat = "$LOMDAT=";
    for (double a : attr) dat += cofreal(a, 14, 6);
    ctx.io.write(u, dat);
    ctx.io.write(u, fmt("('$WFDATA=',3I8)", {cols.type, cols.nmax, cols.mmax}) + cofreal(ctx.solreals.wavelength, 14, 6));
    const SysWfeState& st = ctx.syswfe;
    // The distance between two planes of the same slot and row. With 3 slots and 20 rows it is 60:
    // slot 2, row 1 lies at index 1 in plane 1 and at index 61 in plane 2.
    const auto stride = static_cast<std::size_t>(lom.nsurf) * static_cast<std::size_t>(lom.ncol);
    for (int s = 1; s <= lom.nsurf; ++s) {
        const auto ss = static_cast<std::size_t>(s);
        const int optid = ctx.surftab.opticid[ss];
        // The counts are indexed by slot from 1. The size test lets a slot beyond the end of the
        // array count as having no group. A count of 1 or more writes all seven columns, whatever
        // the count is.
        if (ss < st.lomnrb.size() && st.lomnrb[ss] >= 1) {
            ctx.io.write(u, "('$RBHEAD=',3I8)", {optid, lom.ncol, 7});
            for (int j = 1; j <= lom.ncol; ++j) lomfile_writerow(ctx, u, j, &lom.rb[lom.at(s, j, 1)], 7, stride);
        }
        if (ss < st.lomnpol.size() && st.lomnpol[ss] >= 1) {
            // The fit type, orders and normalization radius identify the polynomials behind the
            // columns, and readlom compares them with the current input. The wavelength at the end
            // of the line is not parsed there.
            ctx.io.write(u, fmt("('$SPHEAD=',6I8)", {optid, lom.ncol, lom.mxz, ctx.fitopts.fittype[ss], ctx.fitopts.maxn[ss],
                                                     ctx.fitopts.maxm[ss]}) +
                                cofreal(ctx.fitopts.normrad[ss], 16, 6) + cofreal(ctx.solreals.wavelength, 16, 6));
            for (int j = 1; j <= lom.ncol; ++j)
                lomfile_writerow(ctx, u, j, &lom.zn[lom.at(s, j, 1)], static_cast<std::size_t>(lom.mxz), stride);
        }
    }
}

namespace {

// Finds the first "$LOMNUM=" line of every (field, wavelength) pair of the file, once.
void lomfile_index(RunContext& ctx, const std::string& name)
{
    SysWfeState& st = ctx.syswfe;
    // The index is kept in the run context and later calls return here without looking at name, so
    // it serves one LOM input file per run.
    if (st.lomindexed) return;
    std::string why = unreadablereason(name);
    std::ifstream in;
    if (why.empty()) {
        // Binary mode makes the stored positions plain byte offsets, which readlom can seek to in
        // a second stream opened the same way.
        in.open(name, std::ios::binary);
        if (!in) why = std::strerror(errno);
    }
    if (!why.empty())
        stopinputfail(ctx, " **Error: LOM input file NOT found:", " **Error: LOM input file NOT found:", name, why);
    std::string line;
    std::int64_t lineno = 0;
    for (;;) {
        // Taken before the line is read, so the offset points at the start of the "$LOMNUM=" line
        // and not behind it.
        const std::int64_t offset = static_cast<std::int64_t>(in.tellg());
        if (!std::getline(in, line)) break;
        ++lineno;
        if (!lomfile_key(line, "$LOMNUM=")) continue;
        int l = 0, f = 0, w = 0;
        // A line whose numbers cannot be read is passed over. The LOM number l is parsed but left
        // out of the key, so a block is found by field and wavelength even if the writing run
        // numbered its models differently.
        if (!readfmt(line, "(8X,3I8)", {l, f, w})) continue;
        // emplace leaves an existing entry alone, which is what makes the first block win when a
        // pair occurs twice.
        st.lomindex.emplace(std::make_pair(f, w), std::array<std::int64_t, 2>{offset, lineno});
    }
    st.lomindexed = true;
}

}  // namespace

// Looks up the block of the field and wavelength, reads its groups into the model, stops if
// anything disagreed, and then clears the bias and tilt rows. The caller must have sized lom, and
// also lomnrb, lomnpol and lomattr in the run context, because slots and id.l (from 1) index them
// directly.
void readlom(RunContext& ctx, const SysColumns& cols, const LomId& id, LomModel& lom)
{
    const int rep = ctx.units.report;
    const int diag = ctx.outopts.diagprt;
    ctx.io.writelist(ctx.units.screen, {"  Begin Read LOM Matrix ", id.l});
    if (diag > 1 && ctx.reportopen()) ctx.io.writelist(rep, {" Begin read LOM matrix ", id.l});
    // The dimensions stay and the values become 0, so a slot or column that the block does not
    // supply reads as zero sensitivity instead of keeping the previous LOM's numbers.
    lom.clear();
    if (!ctx.io.isopen(ctx.units.lom))
        stoprun(ctx, {" **Error: the LOM input file (WFEFILE%) is not open", "   the linear optics model cannot be read"});
    const std::string name = ctx.io.name(ctx.units.lom);
    lomfile_index(ctx, name);
    SysWfeState& st = ctx.syswfe;
    const auto found = st.lomindex.find({id.fld, id.wvl});
    if (found == st.lomindex.end()) {
        ctx.io.writelist(ctx.units.screen, {"  **Stopped due to errors in LOM file"});
        if (ctx.reportopen())
            ctx.io.write(rep, "(/,2X,'**Requested field/wvl value not found in LOM',/,2X,'requested field=',I8,'  wvl=',I8,/,2X,"
                              "'program stopped')",
                         {id.fld, id.wvl});
        stoprun(ctx, {" **Error: the LOM file holds no block of the requested field and wavelength",
                      listdirected({"   requested field=", id.fld, " wvl=", id.wvl}), " " + name},
                StopTo::Screen);
    }

    // Reading uses a stream of its own, opened by name. The channel supplies just the file name,
    // and its position is not moved.
    LomReader rd{ctx, cols, id, lom, std::ifstream(name, std::ios::binary), name};
    rd.in.seekg(found->second[0]);
    rd.lineno = found->second[1] - 1;
    std::string line;
    rd.next(line);
    if (diag > 1 && ctx.reportopen()) ctx.io.write(rep, "(2X,A)", {line.substr(0, 32)});
    std::array<double, 5>& attr = st.lomattr[static_cast<std::size_t>(id.l - 1)];
    if (rd.next(line)) {
        // The attribute line is recognised by its place right after "$LOMNUM="; the format skips
        // the eight characters of its key without comparing them.
        if (!readfmt(line, "(8X,5E14.6)", {attr[0], attr[1], attr[2], attr[3], attr[4]}))
            rd.fail(0, 0, "the attribute line after the LOM number cannot be read");
        if (diag > 1 && ctx.reportopen()) ctx.io.write(rep, "(2X,A)", {line.substr(0, 80)});
        // How many groups of each optic id have been met in this block, counted separately for the
        // two kinds, so the first rigid-body group and the first polynomial group of an id both
        // begin at count 0.
        std::map<int, int> groupsrb, groupssp;
        while (rd.next(line)) {
            if (lomfile_key(line, "$LOMNUM=")) break;
            if (lomfile_key(line, "$WFDATA=")) {
                int t = 0, n = 0, m = 0;
                if (!readfmt(line, "(8X,3I8)", {t, n, m})) rd.fail(0, 0, "the $WFDATA= line cannot be read");
                // Three separate tests, so that a file differing in type and in both orders gets
                // all three messages.
                if (t != cols.type) rd.mismatch("polytyp", t, cols.type);
                if (n != cols.nmax) rd.mismatch("max N", n, cols.nmax);
                if (m != cols.mmax) rd.mismatch("max M", m, cols.mmax);
            } else if (lomfile_key(line, "$RBHEAD=")) {
                int optid = 0, nrows = 0, ncolfile = 0;
                if (!readfmt(line, "(8X,3I8)", {optid, nrows, ncolfile})) rd.fail(0, 0, "the $RBHEAD= line cannot be read");
                // A new id enters the map with 0, and the increment takes effect after the value
                // is passed, so the first group asks for count 0 and the next one for count 1.
                const int s = rd.slotfor(optid, groupsrb[optid]++);
                if (s == 0) {
                    rd.notinmodel(optid);
                } else {
                    st.lomnrb[static_cast<std::size_t>(s)] = std::min(ncolfile, 7);
                    if (ncolfile > 7) rd.mismatch("RB col", ncolfile, 7);
                }
                // Also called for slot 0, as the stream has to move past the group's rows before
                // the next key line can be read. A negative column count is raised to 0 because
                // rows converts it to an unsigned size.
                rd.rows(optid, s, nrows, std::max(ncolfile, 0), 7, true);
                if (nrows != lom.ncol) rd.mismatch("RB row", nrows, lom.ncol);
            } else if (lomfile_key(line, "$SPHEAD=")) {
                int optid = 0, nrows = 0, ncolfile = 0, ptyp = 0, pn = 0, pm = 0;
                double radius = 0.0;
                if (!readfmt(line, "(8X,6I8,F16.6)", {optid, nrows, ncolfile, ptyp, pn, pm, radius}))
                    rd.fail(0, 0, "the $SPHEAD= line cannot be read");
                const int ncolread = std::max(ncolfile, 0);
                // The model keeps at most mxz columns. With mxz = 28, a file group of 36 columns
                // keeps 28 and raises no column mismatch, while one of 20 keeps 20 and is reported
                // below.
                const int ncolkept = std::min(ncolread, lom.mxz);
                const int s = rd.slotfor(optid, groupssp[optid]++);
                if (s == 0) rd.notinmodel(optid);
                else st.lomnpol[static_cast<std::size_t>(s)] = ncolkept;
                rd.rows(optid, s, nrows, ncolread, ncolkept, false);
                if (nrows != lom.ncol) rd.mismatch("Poly row", nrows, lom.ncol);
                if (ncolkept < lom.mxz) rd.mismatch("Poly col", ncolkept, lom.mxz);
                // The fit options are indexed by slot, so they can be compared only when the group
                // has found one.
                if (s > 0) {
                    const auto ss = static_cast<std::size_t>(s);
                    if (ptyp != ctx.fitopts.fittype[ss]) rd.mismatch("Poly typ", ptyp, ctx.fitopts.fittype[ss]);
                    if (pn != ctx.fitopts.maxn[ss]) rd.mismatch("Poly nmax", pn, ctx.fitopts.maxn[ss]);
                    if (pm != ctx.fitopts.maxm[ss]) rd.mismatch("Poly mmax", pm, ctx.fitopts.maxm[ss]);
                    const double sr = ctx.fitopts.normrad[ss];
                    // The difference is relative to the current radius, or absolute when that
                    // radius is 0, which avoids a division by zero. For a current radius of 100, a
                    // file value of 100.05 gives 0.0005 and passes, and 100.2 gives 0.002 and is
                    // reported.
                    const double rel = sr != 0.0 ? std::fabs(radius - sr) / std::fabs(sr) : std::fabs(radius - sr);
                    if (rel > static_cast<double>(0.001f)) {
                        if (ctx.reportopen())
                            ctx.io.write(rep, "(/,2X,'Error in reading LOM file, cannot continue',/,2X,'  LOM file ',A,"
                                              "' does not match current input',/,2X,'  LOM file=',1P,E12.4,' Current=',1P,E12.4)",
                                         {"Norm Radius", radius, sr});
                        rd.error = true;
                    }
                }
            }
        }
    }
    // Reached after the whole block has been read, when every message is already in the report.
    // Stopping here keeps a model that does not fit the input from being used.
    if (rd.error) {
        ctx.io.writelist(ctx.units.screen, {"  **Stopped due to errors in LOM file"});
        if (ctx.reportopen()) ctx.io.write(rep, "(/,2X,'***can not continue due to above erros')", std::span<const FArg>());
        stoprun(ctx, {" **Error: the LOM file does not match the current input: " + std::string(rtrim(name))},
                StopTo::Screen);
    }

    // The bias row and both tilt rows are left out unless the deck keeps them.
    std::vector<int> cleared;
    // Row 1 is the bias. The clearing is done on the loaded model, so the file keeps its values
    // and another run may choose differently.
    if (ctx.paramcopy.wfebias != 1 && lom.ncol >= 1) cleared.push_back(1);
    if (ctx.paramcopy.wfetilt != 1)
        for (int row : tiltrows(cols)) cleared.push_back(row);
    for (int row : cleared) {
        // tiltrows limits its rows by the columns of the system polynomial; this keeps them inside
        // the rows of the model as well.
        if (row > lom.ncol) continue;
        for (int s = 1; s <= lom.nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            if (st.lomnrb[ss] > 0)
                for (int p = 1; p <= 7; ++p) lom.rbat(s, row, p) = 0.0;
            if (st.lomnpol[ss] > 0)
                for (int t = 1; t <= lom.mxz; ++t) lom.znat(s, row, t) = 0.0;
        }
    }

    if (diag > 3 && ctx.reportopen()) {
        for (int s = 1; s <= lom.nsurf; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            if (st.lomnrb[ss] > 0) {
                ctx.io.write(rep, "  ");
                ctx.io.writelist(rep, {"  R-B input => Zernike output, surface =", s});
                for (int j = 1; j <= lom.ncol; ++j) {
                    // The braces make a list of one element, the row number, and not a vector of j
                    // elements. The sensitivities are appended behind it.
                    std::vector<FArg> a{j};
                    for (int p = 1; p <= 7; ++p) a.emplace_back(lom.rbat(s, j, p));
                    ctx.io.write(rep, "(2X,I3,7(1P,E11.4))", std::span<const FArg>(a));
                }
            }
            if (st.lomnpol[ss] > 0) {
                ctx.io.write(rep, "  ");
                ctx.io.writelist(rep, {"  Zernike input => Zernike output, surface =", s});
                for (int j = 1; j <= lom.ncol; ++j) {
                    std::vector<FArg> a{j};
                    // The listing stops at ncol polynomial columns even when the model has more:
                    // with 20 rows and 36 planes, 20 values per row are printed. The stored model
                    // is not cut.
                    for (int t = 1; t <= std::min(lom.ncol, lom.mxz); ++t) a.emplace_back(lom.znat(s, j, t));
                    ctx.io.write(rep, "(2X,I3,6(1P,E11.4),100(/,5X,6(1P,E11.4)))", std::span<const FArg>(a));
                }
            }
        }
    }
}

}  // namespace marvex
