// Number fields, block writer, headers and ANSYS macros of the nodal result files.
#include "nodal/nodalformats.hpp"

#include <algorithm>
#include <charconv>

#include "casedata/casetab.hpp"
#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_format_fast.hpp"
#include "common/parallel.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Blocks formatted between two writes: bounded text in memory at a million grids.
constexpr std::size_t kNodBlocksPerWrite = 16;

// Only ever lengthens the line: text already past col stays whole and pushes the following fields
// to the right.
void nodfmt_padto(std::string& line, std::size_t col)
{
    if (line.size() < col) line.append(col - line.size(), ' ');
}

}  // namespace

void nodappend_e(std::string& out, double v, int w, int d)
{
    // One buffer per thread lets the workers of nodwriteblocks format numbers at the same time and
    // reuse the memory from field to field.
    thread_local std::string field;
    if (!fmtfast::fastexpfield(v, w, d, 1, false, 'E', field)) field = fmt_e(v, w, d, 0, 1);
    out += field;
}

void nodappend_csv(std::string& out, double v, int w, int d)
{
    thread_local std::string field;
    if (!fmtfast::fastexpfield(v, w, d, 1, false, 'E', field)) field = fmt_e(v, w, d, 0, 1);
    // A Fortran E field drops the letter when the exponent takes three digits: 1E-100 with d = 4
    // comes out as 1.0000-100, which a reader of comma-separated files may not take for a number.
    // The second try gives 1.0000E-100, one column wider. A field of asterisks is left as it is.
    if (field.find('E') == std::string::npos && field.find('*') == std::string::npos) field = fmt_e(v, w + 1, d, 3, 1);
    out += field;
}

void nodappend_i(std::string& out, std::int64_t v, int w)
{
    // The longest 64-bit integer has 20 characters with its sign, so to_chars cannot run out of
    // room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const auto len = static_cast<int>(r.ptr - buf);
    if (len < w) out.append(static_cast<std::size_t>(w - len), ' ');
    out.append(buf, static_cast<std::size_t>(len));
}

// Blocks are formatted in parallel, then written one after the other by the calling thread. The
// line function therefore runs for several items at once and must not change shared state; it
// should touch only the string it is given.
void nodwriteblocks(ChannelTable& io, int unit, std::size_t n,
                    const std::function<void(std::size_t, std::string&)>& line)
{
    const std::size_t perwrite = kRowBlock * kNodBlocksPerWrite;
    std::vector<std::string> text(kNodBlocksPerWrite);
    for (std::size_t from = 0; from < n; from += perwrite) {
        const std::size_t count = std::min(perwrite, n - from);
        // The last batch can fill fewer blocks than the one before, and text left in the others
        // would be written twice.
        for (auto& t : text) t.clear();
        forrowblocks(count, [&](std::size_t b, std::size_t e) {
            // b counts from the start of the batch and so picks one of the 16 strings, while the
            // line function gets the overall item number from + i.
            std::string& out = text[rowblockof(b)];
            for (std::size_t i = b; i < e; ++i) line(from + i, out);
        });
        for (std::string& t : text) {
            // Writing an empty block would put a blank line into the file.
            if (t.empty()) continue;
            if (t.back() == '\n') t.pop_back();
            io.write(unit, t);
        }
    }
}

std::string nodpatrantitle(std::string_view filename) { return "! Marvex: " + padto(filename, 63); }

std::string nodpatrancount(std::int64_t nodes, int ncol, int colwidth)
{
    std::string line;
    nodappend_i(line, nodes, 9);
    line += "        0            0.0        0";
    // The gap and the number field add up to 9 columns either way (7 + 2 or 6 + 3), so the column
    // count ends in the same place in both file types.
    line.append(colwidth == 2 ? 7 : 6, ' ');
    nodappend_i(line, ncol, colwidth);
    return line;
}

std::string nodpatrancase(std::int64_t c, int srctype, int subcase, double scaleinp)
{
    std::string line = "! Loadcase =";
    nodappend_i(line, c, 4);
    // The text so far has 12 characters plus the case number, so the source name starts in column
    // 24 for any case number of up to 11 digits.
    nodfmt_padto(line, 23);
    line += srclongname(srctype);
    line += " = ";
    nodappend_i(line, subcase, 8);
    nodfmt_padto(line, 51);
    line += "ScaleInp   =";
    line += fmt_e(scaleinp, 11, 4, 0, 1);
    return line;
}

std::string nodcosmoscount(std::int64_t nodes)
{
    std::string line;
    nodappend_i(line, nodes, 8);
    line += "       0      10";
    return line;
}

AnsysDofSet ansysdofset(const RunContext& ctx)
{
    AnsysDofSet d;
    bool any = false;
    for (int k = 1; k <= 25; ++k) {
        const std::string_view raw = ctx.apltdof[static_cast<std::size_t>(k)];
        if (!rtrim(raw).empty()) any = true;
    }
    // One label that is not blank makes the whole set the deck's own; the defaults are never mixed
    // in for single columns.
    d.fromdefault = !any;
    for (int k = 1; k <= 25; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (!any) {
            d.label[kk] = "TE" + std::to_string(k + 1);
            continue;
        }
        std::string_view raw = ctx.apltdof[kk];
        if (raw.size() > 8) raw = raw.substr(0, 8);
        // The test is case-sensitive and looks at four characters only, so "NULL1" switches a
        // column off too.
        d.off[kk] = raw.substr(0, std::min<std::size_t>(4, raw.size())) == "NULL";
        d.label[kk] = d.off[kk] ? std::string() : std::string(uptoblank(raw));
    }
    return d;
}

// Compares the texts rather than fromdefault, so a deck that spells out TE2, TE3, ... itself also
// counts as the default set. Only the first n labels matter.
bool ansysdefaultset(const AnsysDofSet& d, int n)
{
    for (int k = 1; k <= n; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (d.off[kk] || d.label[kk] != "TE" + std::to_string(k + 1)) return false;
    }
    return true;
}

std::vector<std::string> ansysheader(const AnsysDofSet& d, int ncol, bool defaultset,
                                     const std::function<std::string_view(int)>& name)
{
    std::vector<std::string> out;
    // This block must come first: it changes element types in the preprocessor and leaves it with
    // FINI before /POST1 is entered.
    if (defaultset)
        out = {"/PREP7",        "/NERR,0",         "ETCHG,STT",
               "*DO,_ET,1,ETYIQR(0,14)",          "   DOFS=ETYIQR(_et,-34)",
               "   *IF,DOFS,LE,0,CYCLE",          "   *IF,DOFS,NE,524288,THEN",
               "      ET,_ET,0", "   *ENDIF",      "*ENDDO",
               "FINI"};
    out.insert(out.end(), {"/POST1", "/GRAPHICS,FULL", "NSEL,ALL"});
    std::string dof;
    int online = 0;
    for (int k = 1; k <= ncol; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (d.off[kk]) continue;
        // A DOF line takes at most ten labels. With 13 default columns on, the first line holds
        // TE2 to TE11 and the second TE12 to TE14. Flushing before the eleventh label, not after
        // the tenth, avoids an empty line when exactly ten are on.
        if (online == 10) {
            out.push_back(dof);
            online = 0;
        }
        dof = online == 0 ? "DOF," + d.label[kk] : dof + "," + d.label[kk];
        ++online;
    }
    if (online > 0) out.push_back(dof);
    for (int k = 1; k <= ncol; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (d.off[kk]) continue;
        out.push_back("*SET," + std::string(uptoblank(name(k))) + ",'" + d.label[kk] + "'");
    }
    out.push_back("/NOPR");
    return out;
}

// v holds all ncol values, including those of columns that are off, so v[k - 1] stays matched to
// label k when columns are skipped.
void ansysdnsol(std::string& out, int gid, const AnsysDofSet& d, int ncol, const double* v)
{
    for (int k = 1; k <= ncol; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (d.off[kk]) continue;
        out += listdirected({"DNSOL,", gid, ",", d.label[kk], ",,", v[k - 1]});
        out += '\n';
    }
}

// The default set brings the element-type block of ansysheader, hence the warning about altered
// types. With the deck's own labels the types stay untouched and must already fit the DOFs.
void ansyswarning(RunContext& ctx, bool defaultset, bool extra)
{
    if (defaultset) {
        writewarn(ctx, {"  ", " **Warning: Default APLTDOF found.",
                        extra ? "   Execution of extra nodal plotting files" : "   Execution of nodal plotting files",
                        "   will alter element type assignments.", "   in ANSYS. Perform plotting in copy",
                        "   of model."});
    } else if (extra) {
        writewarn(ctx, {"  ", " **Warning: Non-default APLTDOF found.", "   When plotting extra nodal data be",
                        "   sure ANSYS element types are consistent", "   with specified DOFs or ANSYS may crash."});
    } else {
        writewarn(ctx, {"  ", " **Warning: Non-default APLTDOF found.", "   When plotting nodal data be sure ANSYS",
                        "   element types are consistent with", "   specified DOFs or ANSYS may crash."});
    }
}

}  // namespace marvex
