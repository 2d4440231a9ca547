// Zernike-file reader: the file copy without comment lines, the header keywords, the
// coefficients and the series at each entry of the surface.
#include "cases/readzint.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cases/inputcases.hpp"
#include "cases/zernorder.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "records/polytype.hpp"
#include "run/inputfail.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "run/transforms.hpp"
#include "shapes/polybasis.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

namespace {

constexpr std::size_t kZintLineLen = 80;

// The first blank-delimited item after column `from`.
std::string_view tokenafter(std::string_view line, std::size_t from)
{
    // A start at or past the end of the line finds nothing and gives an empty token; a token that
    // runs to the end of the line is returned whole.
    std::size_t b = line.find_first_not_of(' ', from);
    if (b == std::string_view::npos) return {};
    std::size_t e = line.find(' ', b);
    return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

[[noreturn]] void zintstop(RunContext& ctx, const std::string& what, const std::string& file)
{
    const std::string lines[] = {" **Error: " + what, "   Zernike file: " + file, "   Marvex can NOT continue"};
    stoprun(ctx, lines);
}

}  // namespace

// A three-character window slides over the line, so keywords may stand in any order and need no
// blank before them. "ZRN 36 WVL 0.6328 SUR" gives type 10, 36 terms, wavelength 0.6328 and
// surface data. A bad number clears ok but the scan goes on; when a keyword is repeated, the later
// one counts.
ZintHeader parsezintheader(std::string_view line)
{
    ZintHeader h;
    const std::string_view l = line.substr(0, std::min(line.size(), kZintLineLen));
    for (std::size_t c = 0; c + 3 <= l.size() && c < 77; ++c) {
        const std::string_view key = l.substr(c, 3);
        const std::string_view tok = tokenafter(l, c + 3);
        if (key == "ZRN" || key == "ZFR") {
            std::int64_t n = 0;
            // The range is checked before the cast to int, so a huge count cannot wrap into a
            // plausible one.
            if (!textint(tok, n) || n < 0 || n > 1000000) {
                h.ok = false;
                continue;
            }
            h.type = key == "ZRN" ? 10 : 12;
            h.nterm = static_cast<int>(n);
        } else if (key == "WVL") {
            if (!textreal(tok, h.wvl)) h.ok = false;
            else h.haswvl = true;
        } else if (key == "SSZ") {
            if (!textreal(tok, h.ssz)) h.ok = false;
        } else if (key == "SUR") {
            h.surface = true;
        } else if (key == "WFR") {
            h.surface = false;
        }
    }
    return h;
}

double zintscale(const ZintHeader& h, LenUnit lenunit)
{
    // A scale size of practically zero is not divided by. The wavelength is in micrometres, hence
    // the 1.0e6 in the next step: with 0.6328, scale size 1 and a unit of 0.001 metres, the
    // divisor is 1000 and the scale 0.0006328. Wavefront data get half of that, 0.0003164.
    double s = h.ssz > 1e-20 ? h.wvl / h.ssz : h.wvl;
    s /= lenunitsize(lenunit).metres * 1.0e6;
    return h.surface ? s : s / 2.0;
}

// Each entry goes through surface, case, file, header and coefficients before its records are
// written, and a failed check stops the run. Entries sharing a case id write into the same case.
void readzint(RunContext& ctx, CaseTab& tab, const GridArrays& g, int mode)
{
    const bool dist = mode == kModeDist;
    const ZintInp& z = (dist ? ctx.distinp : ctx.actinp).zintinp;
    const int count = dist ? ctx.cardcounts.dzinp : ctx.cardcounts.azinp;
    const int unit = dist ? ctx.units.distzern : ctx.units.actzern;
    const int scr = casescrunit(ctx, mode);
    const int rep = ctx.units.report;
    SourceCases sc = beginsource(ctx, mode, srctype::kZint);

    for (int k = 1; k <= count; ++k) {
        const auto e = static_cast<std::size_t>(k);
        const int zid = z.lid[e], sid = z.sid[e];
        if (ctx.outopts.diagprt > kDiagNone) {
            ctx.io.write(ctx.units.screen, listdirected({"  Begin Read ZINT File", k}));
            ctx.io.write(rep, "");
            ctx.io.write(rep, "  " + std::string(78, '-'));
            ctx.io.write(rep, "");
            ctx.io.write(rep, fmt("(2X,A,I4,A,I8,A,I8)", {"Read ZRN File #=", k, " ZID=", zid, " SID=", sid}));
        }
        const int slot = slotofsid(ctx, sid);
        if (slot == 0) {
            const std::string msg = listdirected({"**Error: Zint Surface NOT found SID=", sid});
            warnbeforestop(ctx);
            if (ctx.outopts.diagprt > kDiagNone) reportlines(ctx, {msg});
            stoprun(ctx, {msg}, StopTo::Screen);
        }
        const int fcid = ctx.surftab.fcid[static_cast<std::size_t>(slot)];
        // A negative system id stands for the surface's own fit system.
        const int cid = z.cid[e] < 0 ? fcid : z.cid[e];

        int lc = sourcecase(sc, zid);
        // The case is created with factor 1 because the scale is multiplied into each coefficient
        // below.
        if (lc < 0) lc = createsourcecase(ctx, tab, sc, zid, {"Zernike INT Input to Surface", "", ""}, 1.0);

        // The file without its comment lines.
        const std::string file(rtrim(z.file[e]));
        // All entries of the mode share this unit, so it is released before the next file is
        // opened.
        ctx.io.close(unit);
        std::string why;
        if (!ctx.io.open(unit, file, FileStatus::Old, FileForm::Formatted, &why))
            stopinputfail(ctx, " **Error: ZrnInt file NOT found:", " **Error: ZrnInt file NOT found:", file, why);
        std::vector<std::string> lines;
        std::string raw;
        while (ctx.io.read(unit, raw)) {
            // Title and header are found by position, lines[0] and lines[1], so comment lines must
            // be gone first. Blank lines stay and do count.
            if (!raw.empty() && raw[0] == '!') continue;
            lines.push_back(raw.substr(0, std::min(raw.size(), kZintLineLen)));
        }
        ctx.io.close(unit);
        if (lines.size() < 2) zintstop(ctx, "Zernike file holds fewer than two lines (title and header)", file);

        // When several entries share a case, the texts and the scale of the last one remain in the
        // row.
        if (dist) {
            CaseRow& row = tab.row(lc);
            row.title = padto("Zernike INT Input to Surface", kCaseTextLen);
            row.subtitle = padto(std::string_view(lines[0]).substr(0, std::min(lines[0].size(), kCaseTextLen)), kCaseTextLen);
            row.label = padto(std::string_view(lines[1]).substr(0, std::min(lines[1].size(), kCaseTextLen)), kCaseTextLen);
            if (ctx.outopts.diagprt > kDiagNone) {
                ctx.io.write(rep, "     " + row.subtitle);
                ctx.io.write(rep, "     " + row.label);
            }
        }

        int type = z.type[e], nterm = z.nterm[e];
        double scale = z.wavelength[e];
        // With flag 1 the header line replaces type, term count and scale together; otherwise the
        // entry supplies them, and its wavelength field serves directly as the scale, without the
        // conversion of zintscale.
        if (z.flag[e] == 1) {
            const ZintHeader h = parsezintheader(lines[1]);
            if (!h.ok) zintstop(ctx, "header line holds a keyword without a number", file);
            if (h.type == polytype::NONE) zintstop(ctx, "header line names neither ZRN nor ZFR with its number of terms", file);
            if (!h.haswvl) zintstop(ctx, "header line gives no wavelength (WVL)", file);
            type = h.type;
            nterm = h.nterm;
            scale = zintscale(h, ctx.runcontrol.lenunit);
        }
        if (dist) tab.row(lc).scaleinp = scale;
        if (type != polytype::ZRN && type != polytype::ZFR) zintstop(ctx, "Zernike type is neither ZRN nor ZFR", file);
        if (nterm > zerntermcount(type))
            zintstop(ctx, listdirected({"more terms than the order of the type holds:", nterm}), file);

        // The coefficients: the first nterm numbers after the header line.
        std::vector<double> coef;
        // The lower bound keeps a negative term count from turning into an enormous size.
        coef.reserve(static_cast<std::size_t>(std::max(nterm, 0)));
        // Numbers may be spread over the lines in any way. For 5 terms on lines of 3, the second
        // line gives two and its last item is not even parsed.
        for (std::size_t i = 2; i < lines.size() && static_cast<int>(coef.size()) < nterm; ++i) {
            for (const std::string& item : listvalues(lines[i])) {
                if (static_cast<int>(coef.size()) >= nterm) break;
                double v = 0.0;
                if (!textreal(item, v)) zintstop(ctx, "coefficient cannot be read: " + item, file);
                coef.push_back(v);
            }
        }
        if (static_cast<int>(coef.size()) < nterm)
            zintstop(ctx, listdirected({"file holds", static_cast<int>(coef.size()), "coefficients of", nterm}), file);

        std::vector<ZernTerm> terms(coef.size());
        // Terms are numbered from 1 while the vectors start at 0. They are resolved once here
        // rather than again at every node.
        for (std::size_t j = 0; j < coef.size(); ++j) zernterm(type, static_cast<int>(j + 1), terms[j]);
        // A zero radius parameter means the largest radius of the surface's own entries.
        const double r1 = z.param[e] != 0.0 ? z.param[e] : slotrmax(g, slot);
        const double q = slotqbfs(ctx, slot);
        const bool norm = z.comp[e] == DispComp::Norm;

        CaseRec rec;
        rec.lc = lc;
        for (std::int64_t ke = 1; ke <= g.ngt; ++ke) {
            const auto kk = static_cast<std::size_t>(ke - 1);
            const auto& row = g.gridtab[kk];
            if (row[0] != slot) continue;
            const auto& xyz = g.gridxyz[kk];
            double x = 0.0, y = 0.0;
            // The series needs x and y in the chosen system. Stored coordinates serve when that is
            // the fit system or the entry's own system; only another system needs a point
            // transformation.
            if (cid == fcid) {
                x = xyz[kNodeFitX], y = xyz[kNodeFitY];
            } else if (cid == row[4]) {
                x = xyz[kNodeX], y = xyz[kNodeY];
            } else {
                Vec3 xout{}, xnat{};
                transpt(ctx, cid, row[4], Vec3{xyz[kNodeX], xyz[kNodeY], xyz[kNodeZ]}, xout, xnat);
                x = xout[0], y = xout[1];
            }
            const std::array<double, 3> d = norm ? g.gridnorm[kk] : std::array<double, 3>{0.0, 0.0, 1.0};
            std::array<double, 6> t{};
            for (std::size_t j = 0; j < coef.size(); ++j) {
                const double c = scale * coef[j];
                // Both variables are set afresh for each term, so every term starts from the same
                // radius.
                double rr = 0.0, L = r1;
                ShapeDerivs v;
                // The coefficient goes in as either the cosine or the sine part, with the other
                // zero, as the term's flag tells.
                polybasis(type, terms[j].n, terms[j].m, terms[j].sine ? 0.0 : c, terms[j].sine ? c : 0.0, x, y, rr, L, 0.0,
                          q, v);
                for (std::size_t i = 0; i < 3; ++i) t[i] += v.z * d[i];
                // For small slopes a surface z(x, y) turns by dz/dy about x and by -dz/dx about y,
                // hence the minus sign: a slope of 0.002 along x gives t[4] = -0.002. The rotation
                // about z stays zero.
                t[3] += v.zy;
                t[4] -= v.zx;
            }
            rec.entry = ke;
            rec.v = t;
            putcasepaired(ctx, g, scr, rec);
        }
    }
}

}  // namespace marvex
