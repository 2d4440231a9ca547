// The hit-map reader: plain grid files and fluence maps, scaling, bilinear refinement.
//
// Values are read as list-directed reads read them: each read starts on a new line, its
// values may run over several lines, and what is left of its last line is passed over. The
// plain file reads its six header reals, its two counts and its whole grid as three reads;
// a fluence map reads each grid row (a row label and the row's values) as one read.
#include "eqngen/readfluence.hpp"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// The map file as it is being read: the current line and its number.
struct FluenceFile {
    RunContext& ctx;
    std::string name;
    bool skipbang = false;  // plain files pass over lines that begin with '!'
    std::string line;

    bool next()
    {
        while (ctx.io.read(ctx.units.hitmap, line)) {
            if (skipbang && !line.empty() && line[0] == '!') continue;
            return true;
        }
        return false;
    }
    std::string where() const { return "hit-map file " + name + ", line " + fmt_i(ctx.io.lineno(ctx.units.hitmap), 0); }
};

[[noreturn]] void fluence_notnumber(const FluenceFile& f, std::string_view text)
{
    stoprun(f.ctx, {" **Error: \"" + std::string(text) + "\" is not a number in " + f.where()});
}

[[noreturn]] void fluence_eof(const FluenceFile& f)
{
    stoprun(f.ctx, {"  **Error, hit end-of-file reading hitmap",
                    " **Error: hit-map file " + f.name + " ends after line " + fmt_i(f.ctx.io.lineno(f.ctx.units.hitmap), 0) +
                        " before its grid is complete"});
}

double fluence_real(const FluenceFile& f, std::string_view text)
{
    double v = 0.0;
    if (!readreal(text, 0, v) || !std::isfinite(v)) fluence_notnumber(f, text);
    return v;
}

std::int64_t fluence_int(const FluenceFile& f, std::string_view text)
{
    std::int64_t v = 0;
    if (!readint(text, v)) fluence_notnumber(f, text);
    return v;
}

// A grid value times the scale; a product beyond the range of reals is refused rather than
// carried into the loads as an infinity.
double fluence_scaled(const FluenceFile& f, std::string_view text, double scale)
{
    const double v = fluence_real(f, text) * scale;
    if (!std::isfinite(v))
        stoprun(f.ctx, {" **Error: \"" + std::string(text) + "\" times the scale " + fmt_e(scale, 12, 5, 0, 1) +
                            " is out of range in " + f.where()});
    return v;
}

// One list-directed read of up to n values from the next line on; take(k, text) gets value
// k (0-based). A '/' ends the read early. Returns the number of values taken; the end of
// the file before the read is complete stops the run.
template <class Take>
std::int64_t fluence_readlist(FluenceFile& f, std::int64_t n, Take&& take)
{
    std::int64_t k = 0;
    bool slash = false;
    while (k < n) {
        if (!f.next()) fluence_eof(f);
        const std::vector<std::string> vals = listvalues(f.line, &slash);
        for (const std::string& t : vals) {
            if (k == n) break;
            take(k++, t);
        }
        if (slash) break;
    }
    return k;
}

void fluence_counts(const FluenceFile& f, std::int64_t nx, std::int64_t ny)
{
    if (nx < 1 || ny < 1)
        stoprun(f.ctx, {" **Error: hit-map grid counts nx=" + fmt_i(nx, 0) + ", ny=" + fmt_i(ny, 0) +
                            " (each must be 1 or more) in " + f.where()});
}

// Room for an nx by ny grid, stated before it is taken: a grid that memory cannot hold
// stops the run with the bytes it needs.
void fluence_reserve(RunContext& ctx, std::vector<double>& v, std::int64_t nx, std::int64_t ny, std::string_view fname,
                     std::string_view lead)
{
    std::int64_t n = 0;
    bool fail = __builtin_mul_overflow(nx, ny, &n) || n < 0 ||
                static_cast<std::uint64_t>(n) > v.max_size();
    if (!fail) {
        try {
            v.clear();
            v.reserve(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            fail = true;
        } catch (const std::length_error&) {
            fail = true;
        }
    }
    if (!fail) return;
    const double bytes = 8.0 * static_cast<double>(nx) * static_cast<double>(ny);
    stoprun(ctx, {lead, "   a hit map of " + fmt_i(nx, 0) + " x " + fmt_i(ny, 0) + " values needs " +
                            fmt_e(bytes, 12, 5, 0, 1) + " bytes, more than this run can allocate",
                  "   hit-map file " + std::string(fname)});
}

HitMap fluence_plain(FluenceFile& f, double scale)
{
    f.skipbang = true;
    HitMap m;
    double h[6] = {};
    fluence_readlist(f, 6, [&](std::int64_t k, const std::string& t) { h[k] = fluence_real(f, t); });
    m.xs = h[0], m.xe = h[1], m.ys = h[2], m.ye = h[3], m.z = h[4], m.aux = h[5];
    std::int64_t c[2] = {};
    fluence_readlist(f, 2, [&](std::int64_t k, const std::string& t) { c[k] = fluence_int(f, t); });
    fluence_counts(f, c[0], c[1]);
    m.nx = c[0], m.ny = c[1];
    fluence_reserve(f.ctx, m.v, m.nx, m.ny, f.name, " **Error: the hit map is too large");
    const std::int64_t n = m.nx * m.ny;
    fluence_readlist(f, n, [&](std::int64_t, const std::string& t) { m.v.push_back(fluence_scaled(f, t, scale)); });
    m.v.resize(static_cast<std::size_t>(n), 0.0);  // values a '/' left unread are 0
    return m;
}

// The two numbers of a "Size" or "Pixels" field of a fluence header: the one after the
// keyword and the one after "W X", whatever their lengths and spacing.
bool fluence_pair(std::string_view rest, std::string& a, std::string& b)
{
    std::vector<std::string_view> tok;
    std::size_t p = 0;
    while (p < rest.size() && tok.size() < 6) {
        while (p < rest.size() && rest[p] == ' ') ++p;
        std::size_t q = p;
        while (q < rest.size() && rest[q] != ' ') ++q;
        if (q > p) tok.push_back(rest.substr(p, q - p));
        p = q;
    }
    auto strip = [](std::string_view t) {
        while (!t.empty() && t.back() == ',') t.remove_suffix(1);
        return std::string(t);
    };
    if (tok.size() < 4 || tok[1] != "W" || tok[2] != "X") return false;
    a = strip(tok[0]);
    b = strip(tok[3]);
    return true;
}

HitMap fluence_zemax(FluenceFile& f, int echo, double scale)
{
    RunContext& ctx = f.ctx;
    if (echo == 1)
        reportlines(ctx, {"", "", "  Begin read of Zemax fluence Map", "  Header info from input file listed below"});
    double px = 0.0, py = 0.0, pz = 0.0, w = 0.0, h = 0.0;
    std::int64_t nx = 0, ny = 0;
    bool units = false, size = false;
    std::string sizeat;
    while (f.next()) {
        const std::string& l = f.line;
        if (echo == 1) reportlines(ctx, {"  " + padto(std::string_view(l).substr(0, 132), 132)});
        if (l.rfind("Units", 0) == 0) {
            units = true;
            break;
        }
        if (l.rfind("Size", 0) == 0) {
            std::string a, b;
            if (!fluence_pair(std::string_view(l).substr(4), a, b))
                stoprun(ctx, {" **Error: the \"Size\" field does not read \"<width> W X <height>\" in " + f.where()});
            w = fluence_real(f, a);
            h = fluence_real(f, b);
            const std::size_t at = l.find("Pixels");
            if (at == std::string::npos || at >= 100)
                stoprun(ctx, {" **Error: the \"Size\" line has no \"Pixels\" field in " + f.where()});
            if (!fluence_pair(std::string_view(l).substr(at + 6), a, b))
                stoprun(ctx, {" **Error: the \"Pixels\" field does not read \"<columns> W X <rows>\" in " + f.where()});
            nx = fluence_int(f, a);
            ny = fluence_int(f, b);
            fluence_counts(f, nx, ny);
            size = true;
            continue;
        }
        const std::string_view head = std::string_view(l).substr(0, 11);
        double* to = head == "Detector X " ? &px : head == "Detector Y " ? &py : head == "Detector Z " ? &pz : nullptr;
        if (to != nullptr) {
            const std::string_view field = column(l, 19, 11);
            if (!readreal(field, 4, *to) || !std::isfinite(*to)) fluence_notnumber(f, field);
        }
        // "Total Power" carries a value nothing uses; it is not read.
    }
    if (!units)
        stoprun(ctx, {" **Error: the fluence map has no \"Units\" line ending its header: hit-map file " + f.name});
    if (!size)
        stoprun(ctx, {" **Error: the fluence map has no \"Size\" line giving its size and pixels: hit-map file " + f.name});
    if (echo == 1) reportlines(ctx, {"  End file header info"});

    HitMap m;
    m.nx = nx, m.ny = ny;
    m.xs = px - w / 2.0, m.xe = px + w / 2.0;
    m.ys = py - h / 2.0, m.ye = py + h / 2.0;
    m.z = pz;
    m.aux = 0.0;
    for (int k = 0; k < 2; ++k)
        if (!f.next()) fluence_eof(f);
    fluence_reserve(ctx, m.v, nx, ny, f.name, " **Error: the hit map is too large");
    for (std::int64_t i = 0; i < ny; ++i) {
        const std::int64_t got = fluence_readlist(f, nx + 1, [&](std::int64_t k, const std::string& t) {
            if (k == 0) {
                fluence_real(f, t);  // the row label: a number, not used
            } else {
                m.v.push_back(fluence_scaled(f, t, scale));
            }
        });
        for (std::int64_t k = std::max<std::int64_t>(got, 1); k <= nx; ++k) m.v.push_back(0.0);
    }
    return m;
}

}  // namespace

void refinehitmap(RunContext& ctx, HitMap& m, int ndivx, int ndivy, std::string_view fname)
{
    if (ndivx < 1 || ndivy < 1)
        stoprun(ctx, {" **Error: hit-map divisions ndivx=" + fmt_i(ndivx, 0) + ", ndivy=" + fmt_i(ndivy, 0) +
                          " (each must be 1 or more) for hit-map file " + std::string(fname)});
    const std::int64_t ex = m.nx > 1 ? ndivx : 1, ey = m.ny > 1 ? ndivy : 1;
    if (ex == 1 && ey == 1) return;
    std::int64_t nxp = 0, nyp = 0;
    const char* lead = "  **Error in refine hitmap: can not continue";
    if (__builtin_mul_overflow(m.nx - 1, ex, &nxp) || __builtin_mul_overflow(m.ny - 1, ey, &nyp) ||
        nxp == std::numeric_limits<std::int64_t>::max() || nyp == std::numeric_limits<std::int64_t>::max())
        stoprun(ctx, {lead, "   the refined hit map has more values than a count can hold",
                      "   hit-map file " + std::string(fname)});
    ++nxp, ++nyp;
    std::vector<double> b;
    fluence_reserve(ctx, b, nxp, nyp, fname, lead);
    b.resize(static_cast<std::size_t>(nxp * nyp));
    const double fx = static_cast<double>(ex), fy = static_cast<double>(ey);
    for (std::int64_t r = 0; r < nyp; ++r) {
        // Cell row i0 (0-based) and step mm within it; the last cell row takes its far edge.
        const std::int64_t i0 = m.ny > 1 ? std::min(r / ey, m.ny - 2) : 0;
        const std::int64_t i1 = m.ny > 1 ? i0 + 1 : i0;
        const double eta = -1.0 + 2.0 * static_cast<double>(r - i0 * ey) / fy;
        const double* a0 = m.v.data() + i0 * m.nx;
        const double* a1 = m.v.data() + i1 * m.nx;
        double* out = b.data() + r * nxp;
        for (std::int64_t c = 0; c < nxp; ++c) {
            const std::int64_t j0 = m.nx > 1 ? std::min(c / ex, m.nx - 2) : 0;
            const std::int64_t j1 = m.nx > 1 ? j0 + 1 : j0;
            const double xi = -1.0 + 2.0 * static_cast<double>(c - j0 * ex) / fx;
            out[c] = 0.25 * ((1.0 - xi) * (1.0 - eta) * a0[j0] + (1.0 + xi) * (1.0 - eta) * a0[j1] +
                             (1.0 - xi) * (1.0 + eta) * a1[j0] + (1.0 + xi) * (1.0 + eta) * a1[j1]);
        }
    }
    m.v = std::move(b);
    m.nx = nxp;
    m.ny = nyp;
}

HitMap readfluence(RunContext& ctx, const FluenceRequest& rq)
{
    if (rq.kind != kHitMapPlain && rq.kind != kHitMapFluence) return HitMap{};
    FluenceFile f{ctx, std::string(rtrim(rq.fname)), false, {}};
    ctx.io.close(ctx.units.hitmap);
    std::string why = "no file name is given";
    if (f.name.empty() || !ctx.io.open(ctx.units.hitmap, f.name, FileStatus::Old, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: the hit-map file can NOT be opened: " + f.name, "   " + why});
    ctx.io.rewind(ctx.units.hitmap);
    HitMap m = rq.kind == kHitMapPlain ? fluence_plain(f, rq.scale) : fluence_zemax(f, rq.echo, rq.scale);
    refinehitmap(ctx, m, rq.ndivx, rq.ndivy, f.name);
    return m;
}

}  // namespace marvex
