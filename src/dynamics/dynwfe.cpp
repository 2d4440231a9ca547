// The system wavefront error of harmonic and random dynamics runs (see dynwfe.hpp).
#include "dynamics/dynwfe.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/geometry.hpp"
#include "dynamics/freqresp.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "dynamics/dynwfereport.hpp"
#include "syswfe/lomio.hpp"

namespace marvex {

namespace {

constexpr double kDynwfeTwoPi = 6.283185307179586;
constexpr double kDynwfeHalfPi = 1.5707963267948966;
constexpr std::array<int, 4> kDynwfeMomentOrders = {0, 1, 2, 4};

double dynwfe_wrap(double phi) { return phi < 0.0 ? phi + kDynwfeTwoPi : phi; }

double dynwfe_rmsat(double t, std::span<const double> a, std::span<const double> phi, std::span<const double> w)
{
    double sum = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        const double v = w[c] * a[c] * std::cos(t + phi[c]);
        sum += v * v;
    }
    return std::sqrt(sum);
}

// The input PSD lines that follow the modal factors on the modal-factor scratch channel.
void dynwfe_readpsd(RunContext& ctx, int nm, std::vector<double>& f, std::vector<double>& p)
{
    const int scr = ctx.units.modalscr;
    p.assign(f.size(), 0.0);
    std::string line;
    for (std::size_t s = 0; s < f.size(); ++s) {
        const std::int64_t lineno = static_cast<std::int64_t>(f.size()) * nm + static_cast<std::int64_t>(s) + 1;
        double v[2] = {0.0, 0.0};
        bool ok = ctx.io.read(scr, line);
        for (int k = 0; ok && k < 2; ++k)
            ok = readreal(column(line, static_cast<std::size_t>(17 * k + 1), 17), 0, v[k]) && std::isfinite(v[k]);
        if (!ok)
            stoprun(ctx, {" **Error: modal-factor scratch file (channel " + std::to_string(scr) + "), line " +
                          std::to_string(lineno) + ": the input PSD line is missing or cannot be read"});
        f[s] = v[0];
        p[s] = v[1];
    }
}

// The counts of the next LOM group, read ahead of lomio so that the tables are sized
// before it reads: its LOM number and its coefficient count.
struct DynwfeHead {
    int lom = 0, nc = 0, mxz = 0;
};

DynwfeHead dynwfe_peek(RunContext& ctx, int unit, int want)
{
    DynwfeHead h;
    const std::int64_t at = ctx.io.recordoffset(unit);
    std::vector<unsigned char> rec;
    std::int32_t v[4] = {0, 0, 0, 0};
    if (!ctx.io.readrec(unit, rec) || rec.size() < sizeof(std::int32_t))
        stoprun(ctx, {" **Error: the LOM scratch records end before LOM " + std::to_string(want),
                      "   channel " + std::to_string(unit)});
    std::memcpy(v, rec.data(), sizeof(std::int32_t));
    h.lom = v[0];
    if (h.lom != want) dynwfelomorder(ctx, h.lom, want);
    if (!ctx.io.readrec(unit, rec) || rec.size() < sizeof(v))
        stoprun(ctx, {" **Error: the LOM scratch records cannot be read at LOM " + std::to_string(want),
                      "   channel " + std::to_string(unit)});
    std::memcpy(v, rec.data(), sizeof(v));
    h.nc = v[0];
    h.mxz = v[1];
    ctx.io.seekrecord(unit, at);
    return h;
}

// The check-file lines of one mode index at one step.
void dynwfe_checkindex(RunContext& ctx, int k, std::span<const double> a, std::span<const double> phi, const WfePeak& pk)
{
    const int u = kDynWfeCheckUnit;
    std::string line = fmt_i(k, 8) + ",";
    for (std::size_t c = 0; c < a.size(); ++c) line += fmt_e(a[c], 12, 4, 0, 1) + "," + fmt_e(phi[c], 12, 4, 0, 1) + ",";
    ctx.io.write(u, line);
    ctx.io.write(u, "$ wtot,vtot=" + fmt_e(pk.r, 12, 4, 0, 1) + fmt_e(pk.r2, 12, 4, 0, 1) + fmt_e(pk.phase, 12, 4, 0, 1) +
                        fmt_e(pk.psi90, 12, 4, 0, 1));
}

// Peak of one coefficient alone: w |A cos(phi + psi_c)|, the same value a quarter cycle on
// only when strictly larger; with its phase and psi_c + pi/2 for the check file.
double dynwfe_coefpeak(double a, double phi, double w, double* phase, double* psi90)
{
    const double a2 = a * a;
    const double psic = atan2z(-a2 * std::sin(2.0 * phi), a2 * std::cos(2.0 * phi)) / 2.0;
    const double v1 = w * std::abs(a * std::cos(phi + psic)), v2 = w * std::abs(a * std::cos(phi + psic + kDynwfeHalfPi));
    const bool second = v2 > v1;
    if (phase) *phase = dynwfe_wrap(second ? psic + kDynwfeHalfPi : psic);
    if (psi90) *psi90 = dynwfe_wrap(psic + kDynwfeHalfPi);
    return second ? v2 : v1;
}

// What the steps of one run share: the inputs read once, the present LOM and the working
// tables sized by the coefficient count of the first LOM.
struct DynwfeRun {
    RunContext& ctx;
    const DynWfeIn& in;
    DynWfeOutputs out;
    bool rand = false;
    std::size_t nmz = 0, nsz = 0;  // modes, frequency steps
    int nsurf = 0;
    std::vector<double> f{}, psd{};         // step frequencies, input PSD of a random run
    std::vector<std::complex<float>> qf{};  // modal factors, step by step
    int nc = 0;                             // system WFE coefficients
    LomRecord r{};                          // the present LOM
    std::vector<std::complex<double>> cresp{};  // each mode alone, then the total
    std::vector<double> amag{}, aphi{}, rc{}, sc{}, mom{}, momc{}, prevs{}, prevsc{};
    std::vector<std::string> labels{};
    std::vector<double> maxrc{}, maxrcf{}, maxsc{}, maxscf{};
    double maxr = 0.0, maxrf = 0.0, maxs = 0.0, maxsf = 0.0;
};

// Read the factors (and the input PSD of a random run) once.
void dynwfe_readinputs(DynwfeRun& w)
{
    RunContext& ctx = w.ctx;
    const int nm = static_cast<int>(w.nmz), ns = static_cast<int>(w.nsz);
    readmodalfactors(ctx, nm, ns, w.f, w.qf);
    if (w.out.check) dynwfecheckfactors(ctx, w.f, w.qf, nm);
    if (!w.rand) return;
    dynwfe_readpsd(ctx, nm, w.f, w.psd);
    double area = 0.0;
    for (std::size_t s = 0; s + 1 < w.nsz; ++s) area += (w.f[s + 1] - w.f[s]) * (w.psd[s + 1] + w.psd[s]) / 2.0;
    dynwfeinputpsd(ctx, w.out, std::sqrt(std::max(area, 0.0)));
}

// The working tables sized by the coefficient count.
void dynwfe_sizetables(DynwfeRun& w)
{
    const std::size_t nk = w.nmz + 1;
    const auto nc = static_cast<std::size_t>(w.nc);
    w.r.nsurf = w.nsurf;
    w.r.s = w.nc;
    w.r.ncols = static_cast<int>(w.nmz);
    w.cresp.assign(nk * nc, {});
    w.amag.assign(nc, 0.0);
    w.aphi.assign(nc, 0.0);
    w.rc.assign(nc, 0.0);
    w.sc.assign(nc, 0.0);
    w.momc.assign(nc * 4, 0.0);
    w.prevsc.assign(nc, 0.0);
    w.maxrc.assign(nc, 0.0);
    w.maxrcf.assign(nc, 0.0);
    w.maxsc.assign(nc, 0.0);
    w.maxscf.assign(nc, 0.0);
    w.mom.assign(nk * 4, 0.0);
    w.prevs.assign(nk, 0.0);
}

// LOM l into w.r; the first sizes the tables, the others must hold as many coefficients.
void dynwfe_readlom(DynwfeRun& w, int l, int lomunit)
{
    RunContext& ctx = w.ctx;
    const DynwfeHead head = dynwfe_peek(ctx, lomunit, l);
    if (l == 1) {
        w.nc = head.nc;
        if (w.nc < 0 || w.nc > w.in.ncmax)
            stoprun(ctx, {" **Error: LOM " + std::to_string(l) + " holds " + std::to_string(w.nc) +
                          " system WFE coefficients; the tables hold at most " + std::to_string(w.in.ncmax)});
        dynwfe_sizetables(w);
    } else if (head.nc != w.nc) {
        stoprun(ctx, {" **Error: LOM " + std::to_string(l) + " holds " + std::to_string(head.nc) +
                      " system WFE coefficients where LOM 1 holds " + std::to_string(w.nc),
                      "   the LOMs of one run share one system polynomial"});
    }
    w.r.n = w.nc;
    w.r.mxz = head.mxz;
    w.r.create();
    lomio(ctx, LomDir::Read, w.r, lomunit);
    if (w.r.l != l) dynwfelomorder(ctx, w.r.l, l);
}

// The fitting error each mode carries: its surfaces' shares times their ErrNet.
std::vector<double> dynwfe_modeerr(const DynwfeRun& w)
{
    const int nsurf = w.nsurf;
    std::vector<double> modeerr(w.nmz, 0.0);
    for (std::size_t m = 0; m < w.nmz; ++m)
        for (int s = 1; s <= nsurf; ++s) {
            const double e = w.r.surfrmsfrac[static_cast<std::size_t>(s - 1) + static_cast<std::size_t>(nsurf) * m];
            const double en = w.in.errnet && s <= w.in.errnet->nslot && static_cast<int>(m) < w.in.errnet->ndt
                                  ? w.in.errnet->at(s, static_cast<int>(m) + 1)
                                  : 0.0;
            modeerr[m] += e * en;
        }
    return modeerr;
}

// Reset of the sums and maxima, the labels and the column lines of the files.
void dynwfe_beginlom(DynwfeRun& w, int l)
{
    RunContext& ctx = w.ctx;
    std::fill(w.mom.begin(), w.mom.end(), 0.0);
    std::fill(w.prevs.begin(), w.prevs.end(), 0.0);
    std::fill(w.momc.begin(), w.momc.end(), 0.0);
    std::fill(w.prevsc.begin(), w.prevsc.end(), 0.0);
    std::fill(w.maxrc.begin(), w.maxrc.end(), 0.0);
    std::fill(w.maxrcf.begin(), w.maxrcf.end(), 0.0);
    std::fill(w.maxsc.begin(), w.maxsc.end(), 0.0);
    std::fill(w.maxscf.begin(), w.maxscf.end(), 0.0);
    w.maxr = w.maxrf = w.maxs = w.maxsf = 0.0;
    const auto ncz = static_cast<std::size_t>(w.nc);
    w.labels.assign(ncz, std::string());
    for (std::size_t c = 0; c < ncz; ++c) {
        const std::size_t t = c / 2;
        w.labels[c] = wfecoeflabel(w.r.terms[t + ncz * 1], w.r.terms[t + ncz * 2]);
    }
    if (w.out.harmfile) dynwfefilehead(ctx, ctx.units.dyntran, l, "$ Transfer function response:: Total System WFE RMS", w.labels);
    if (w.out.randfile) dynwfefilehead(ctx, ctx.units.dynrand, l, "$ PSD Response funtion:: Total System WFE RMS", w.labels);
}

// The complex response of each mode alone and of all together at step s.
void dynwfe_stepresponse(DynwfeRun& w, std::size_t s)
{
    const std::size_t nmz = w.nmz;
    const auto ncz = static_cast<std::size_t>(w.nc);
    const double* coef = w.r.coef.data();
    std::complex<double>* tot = w.cresp.data() + nmz * ncz;
    std::fill(tot, tot + ncz, std::complex<double>{});
    for (std::size_t m = 0; m < nmz; ++m) {
        const std::complex<float> q1 = w.qf[s * nmz + m];
        const std::complex<double> q(q1.real(), q1.imag());
        std::complex<double>* cm = w.cresp.data() + m * ncz;
        for (std::size_t c = 0; c < ncz; ++c) {
            cm[c] = q * coef[c + ncz * m];
            tot[c] += cm[c];
        }
    }
}

// One step's moments and PSD of the total and of its coefficients in a random run.
void dynwfe_steppsd(DynwfeRun& w, std::size_t s, std::size_t k, double r, double df, const std::array<double, 4>& fpow)
{
    const bool total = k == w.nmz;
    const double p = w.psd[s];
    const double sk = r * r * p;
    for (std::size_t n = 0; n < 4; ++n)
        w.mom[k * 4 + n] += (sk + w.prevs[k]) * df * fpow[n] / 2.0;
    w.prevs[k] = sk;
    if (!total) return;
    const auto ncz = static_cast<std::size_t>(w.nc);
    for (std::size_t c = 0; c < ncz; ++c) {
        w.sc[c] = w.rc[c] * w.rc[c] * p;
        for (std::size_t n = 0; n < 4; ++n)
            w.momc[c * 4 + n] += (w.sc[c] + w.prevsc[c]) * df * fpow[n] / 2.0;
        w.prevsc[c] = w.sc[c];
        if (w.sc[c] > w.maxsc[c]) w.maxsc[c] = w.sc[c], w.maxscf[c] = w.f[s];
    }
    if (w.out.randfile) dynwfefilerow(w.ctx, w.ctx.units.dynrand, w.f[s], sk, w.sc);
    if (sk > w.maxs) w.maxs = sk, w.maxsf = w.f[s];
}

// Index k of step s (a mode alone, or the total at k = modes): its peak RMS, the peaks of
// its coefficients, the check lines, the rows of the files and the moments.
void dynwfe_stepindex(DynwfeRun& w, std::size_t s, std::size_t k, double df, const std::array<double, 4>& fpow)
{
    RunContext& ctx = w.ctx;
    const bool total = k == w.nmz;
    const auto ncz = static_cast<std::size_t>(w.nc);
    const std::span<const double> wt(w.r.zwt.data(), ncz);
    const std::complex<double>* ck = w.cresp.data() + k * ncz;
    for (std::size_t c = 0; c < ncz; ++c) wfemagphase(ck[c], w.amag[c], w.aphi[c]);
    const WfePeak pk = wfepeak(w.amag, w.aphi, wt);
    if (w.out.check) dynwfe_checkindex(ctx, static_cast<int>(k + 1), w.amag, w.aphi, pk);
    // The coefficients alone: reported for the total, traced for every index.
    if (total || w.out.check)
        for (std::size_t c = 0; c < ncz; ++c) {
            double ph = 0.0, p90 = 0.0;
            w.rc[c] = dynwfe_coefpeak(w.amag[c], w.aphi[c], wt[c], &ph, &p90);
            if (w.out.check)
                ctx.io.write(kDynWfeCheckUnit, "$ j,zwfe=" + fmt_i(static_cast<std::int64_t>(c + 1), 4) + fmt_e(w.rc[c], 12, 4, 0, 1) +
                                                   fmt_e(ph, 12, 4, 0, 1) + fmt_e(p90, 12, 4, 0, 1));
        }
    if (total) {
        if (w.out.harmfile) dynwfefilerow(ctx, ctx.units.dyntran, w.f[s], pk.r, w.rc);
        if (pk.r > w.maxr) w.maxr = pk.r, w.maxrf = w.f[s];
        for (std::size_t c = 0; c < ncz; ++c)
            if (w.rc[c] > w.maxrc[c]) w.maxrc[c] = w.rc[c], w.maxrcf[c] = w.f[s];
    }
    if (w.rand) dynwfe_steppsd(w, s, k, pk.r, df, fpow);
}

void dynwfe_step(DynwfeRun& w, std::size_t s)
{
    RunContext& ctx = w.ctx;
    const double df = s == 0 ? 0.0 : w.f[s] - w.f[s - 1];
    const double fmid = w.f[s] - df / 2.0;
    if (w.out.check) {
        ctx.io.write(kDynWfeCheckUnit, "");
        ctx.io.write(kDynWfeCheckUnit, "$freq step=" + fmt_i(static_cast<std::int64_t>(s + 1), 8) + "  " + fmt_f(df, 8, 3));
    }
    dynwfe_stepresponse(w, s);
    std::array<double, 4> fpow{};
    for (std::size_t n = 0; n < 4; ++n) fpow[n] = std::pow(fmid, kDynwfeMomentOrders[n]);
    for (std::size_t k = 0; k <= w.nmz; ++k) {
        // A harmonic run reports the total alone; the modes' own rows feed the shares.
        if (k != w.nmz && !w.rand && !w.out.check) continue;
        dynwfe_stepindex(w, s, k, df, fpow);
    }
}

// The N-sigma values and zero crossings of a random run's LOM l and the shares of the
// modes (kept in contrib for the mode-contribution file).
void dynwfe_sigmas(DynwfeRun& w, int l, const std::vector<double>& modeerr, std::vector<double>& contrib)
{
    RunContext& ctx = w.ctx;
    const std::size_t nmz = w.nmz;
    const auto ncz = static_cast<std::size_t>(w.nc);
    const auto nlom = static_cast<std::size_t>(ctx.syspairs.size());
    const double nsigma = ctx.dyninp.nsigma;
    auto sigmaof = [&](double m0) { return nsigma * std::sqrt(std::max(m0, 0.0)); };
    auto zxof = [&](double sigma, double m0, double m2) { return sigma > 1e-20 && m0 > 0.0 ? std::sqrt(m2 / m0) : 0.0; };
    const double m0tot = w.mom[nmz * 4], sigtot = sigmaof(m0tot);
    const double zxtot = zxof(sigtot, m0tot, w.mom[nmz * 4 + 2]);
    std::vector<double> frac(nmz, 0.0), share(nmz, 0.0), syserr(nmz, 0.0);
    double fsum = 0.0;
    for (std::size_t m = 0; m < nmz; ++m) {
        frac[m] = sigtot > 1e-20 ? w.mom[m * 4] / m0tot : 0.0;
        fsum += frac[m];
    }
    for (std::size_t m = 0; m < nmz; ++m) {
        share[m] = fsum != 0.0 ? 100.0 * frac[m] / fsum : frac[m];
        contrib[m * nlom + static_cast<std::size_t>(l - 1)] = share[m];
        syserr[m] = share[m] * modeerr[m] / 100.0;
    }
    std::vector<double> sigc(ncz), zxc(ncz);
    for (std::size_t c = 0; c < ncz; ++c) {
        sigc[c] = sigmaof(w.momc[c * 4]);
        zxc[c] = zxof(sigc[c], w.momc[c * 4], w.momc[c * 4 + 2]);
    }
    if (!w.out.report) return;
    dynwfesharetable(ctx, l, DynWfeShares{w.in.modeno, w.in.modefreq, share, modeerr, syserr});
    DynWfeSigma sg;
    sg.lom = l;
    const auto li = static_cast<std::size_t>(l - 1);
    sg.field = ctx.syspairs[li][0];
    sg.wvl = ctx.syspairs[li][1];
    if (li < ctx.syswfe.lomattr.size()) {
        sg.x = ctx.syswfe.lomattr[li][0];
        sg.y = ctx.syswfe.lomattr[li][1];
        sg.wavelength = ctx.syswfe.lomattr[li][3];
    }
    sg.nsigma = nsigma;
    sg.type = w.r.type;
    sg.total = sigtot;
    sg.totalzx = zxtot;
    sg.nc = w.nc;
    sg.terms = w.r.terms;
    sg.sigma = sigc;
    sg.zx = zxc;
    sg.w = std::span<const double>(w.r.zwt.data(), ncz);
    sg.banner = w.in.banner;
    dynwfesigmatable(ctx, sg);
}

}  // namespace

void wfemagphase(std::complex<double> c, double& a, double& phi)
{
    a = std::abs(c);
    phi = dynwfe_wrap(atan2z(c.imag(), c.real()));
}

WfePeak wfepeak(std::span<const double> a, std::span<const double> phi, std::span<const double> w)
{
    // The weights enter squared: each coefficient adds (w A)^2 cos^2(t + phi) to R^2.
    double sa = 0.0, sb = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c) {
        const double q = w[c] * w[c] * a[c] * a[c];
        sa += q * std::cos(2.0 * phi[c]);
        sb += q * std::sin(2.0 * phi[c]);
    }
    const double psi = atan2z(-sb, sa) / 2.0;
    WfePeak p;
    const double r1 = dynwfe_rmsat(psi, a, phi, w);
    p.r2 = dynwfe_rmsat(psi + kDynwfeHalfPi, a, phi, w);
    const bool second = p.r2 > r1;
    p.r = second ? p.r2 : r1;
    p.phase = dynwfe_wrap(second ? psi + kDynwfeHalfPi : psi);
    p.psi90 = dynwfe_wrap(psi + kDynwfeHalfPi);
    return p;
}

void syswfe(RunContext& ctx, const DynWfeIn& in)
{
    const bool rand = ctx.runcontrol.soltype == SolType::Rand;
    DynwfeRun w{ctx, in, dynwfeoutputs(ctx, rand)};
    w.rand = rand;
    w.nmz = static_cast<std::size_t>(std::max(in.nm, 0));
    w.nsz = static_cast<std::size_t>(std::max(in.ns, 0));
    w.nsurf = std::max(ctx.cardcounts.nsurf, 0);

    dynwfebegin(ctx, w.out);
    dynwfe_readinputs(w);

    // The LOMs in order.
    const int lomunit = ctx.units.dynscr1;
    if (!ctx.io.isopen(lomunit)) stoprun(ctx, {" **Error: the LOM scratch records (channel 89) are not open"});
    ctx.io.rewind(lomunit);
    const int nlom = static_cast<int>(ctx.syspairs.size());
    std::vector<double> contrib(w.nmz * static_cast<std::size_t>(std::max(nlom, 0)), 0.0);
    for (int l = 1; l <= nlom; ++l) {
        ctx.io.writelist(ctx.units.screen, {"  Begin LOM#=", l});
        dynwfe_readlom(w, l, lomunit);
        const std::vector<double> modeerr = dynwfe_modeerr(w);
        dynwfe_beginlom(w, l);
        for (std::size_t s = 0; s < w.nsz; ++s) dynwfe_step(w, s);
        if (w.out.harmfile) dynwfefilemax(ctx, ctx.units.dyntran, w.labels, w.maxr, w.maxrc, w.maxrf, w.maxrcf);
        if (!rand) continue;
        if (w.out.randfile) dynwfefilemax(ctx, ctx.units.dynrand, w.labels, w.maxs, w.maxsc, w.maxsf, w.maxscf);
        dynwfe_sigmas(w, l, modeerr, contrib);
        dynwfenotes(ctx, w.r.type);
    }
    // The shares of every LOM, and the closing lines.
    if (w.out.modefile) dynwfemodefile(ctx, nlom, in.modeno, in.modefreq, contrib);
    dynwfeend(ctx);
}

}  // namespace marvex
