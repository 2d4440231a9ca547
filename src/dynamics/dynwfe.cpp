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
    DynWfeOutputs out = dynwfeoutputs(ctx, rand);
    const int nm = std::max(in.nm, 0), ns = std::max(in.ns, 0);
    const auto nmz = static_cast<std::size_t>(nm), nsz = static_cast<std::size_t>(ns);
    const int nsurf = std::max(ctx.cardcounts.nsurf, 0);
    const double nsigma = ctx.dyninp.nsigma;

    // 1-3. Announce, read the factors (and the input PSD of a random run) once.
    dynwfebegin(ctx, out);
    std::vector<double> f;
    std::vector<std::complex<float>> qf;
    readmodalfactors(ctx, nm, ns, f, qf);
    if (out.check) dynwfecheckfactors(ctx, f, qf, nm);
    std::vector<double> psd;
    if (rand) {
        dynwfe_readpsd(ctx, nm, f, psd);
        double area = 0.0;
        for (std::size_t s = 0; s + 1 < nsz; ++s) area += (f[s + 1] - f[s]) * (psd[s + 1] + psd[s]) / 2.0;
        dynwfeinputpsd(ctx, out, std::sqrt(std::max(area, 0.0)));
    }

    // 4-5. The LOMs in order.
    const int lomunit = ctx.units.dynscr1;
    if (!ctx.io.isopen(lomunit)) stoprun(ctx, {" **Error: the LOM scratch records (channel 89) are not open"});
    ctx.io.rewind(lomunit);
    const int nlom = static_cast<int>(ctx.syspairs.size());
    std::vector<double> contrib(nmz * static_cast<std::size_t>(std::max(nlom, 0)), 0.0);
    const std::size_t nk = nmz + 1;  // the modes, then the total
    int nc = 0;
    std::vector<std::complex<double>> cresp;
    std::vector<double> amag, aphi, rc, sc, mom, momc, prevs, prevsc;
    std::vector<std::string> labels;
    std::vector<double> maxrc, maxrcf, maxsc, maxscf;
    LomRecord r;
    for (int l = 1; l <= nlom; ++l) {
        ctx.io.writelist(ctx.units.screen, {"  Begin LOM#=", l});
        const DynwfeHead head = dynwfe_peek(ctx, lomunit, l);
        if (l == 1) {
            nc = head.nc;
            if (nc < 0 || nc > in.ncmax)
                stoprun(ctx, {" **Error: LOM " + std::to_string(l) + " holds " + std::to_string(nc) +
                              " system WFE coefficients; the tables hold at most " + std::to_string(in.ncmax)});
            // 5.3 The working tables sized by the coefficient count.
            r.nsurf = nsurf;
            r.s = nc;
            r.ncols = nm;
            cresp.assign(nk * static_cast<std::size_t>(nc), {});
            amag.assign(static_cast<std::size_t>(nc), 0.0);
            aphi.assign(static_cast<std::size_t>(nc), 0.0);
            rc.assign(static_cast<std::size_t>(nc), 0.0);
            sc.assign(static_cast<std::size_t>(nc), 0.0);
            momc.assign(static_cast<std::size_t>(nc) * 4, 0.0);
            prevsc.assign(static_cast<std::size_t>(nc), 0.0);
            maxrc.assign(static_cast<std::size_t>(nc), 0.0);
            maxrcf.assign(static_cast<std::size_t>(nc), 0.0);
            maxsc.assign(static_cast<std::size_t>(nc), 0.0);
            maxscf.assign(static_cast<std::size_t>(nc), 0.0);
            mom.assign(nk * 4, 0.0);
            prevs.assign(nk, 0.0);
        } else if (head.nc != nc) {
            stoprun(ctx, {" **Error: LOM " + std::to_string(l) + " holds " + std::to_string(head.nc) +
                          " system WFE coefficients where LOM 1 holds " + std::to_string(nc),
                          "   the LOMs of one run share one system polynomial"});
        }
        r.n = nc;
        r.mxz = head.mxz;
        r.create();
        lomio(ctx, 2, r, lomunit);
        if (r.l != l) dynwfelomorder(ctx, r.l, l);
        const auto ncz = static_cast<std::size_t>(nc);
        const std::span<const double> w(r.zwt.data(), ncz);
        auto z = [&](std::size_t c, std::size_t m) { return r.coef[c + ncz * m]; };

        // 5.4 The fitting error each mode carries: its surfaces' shares times their ErrNet.
        std::vector<double> modeerr(nmz, 0.0);
        for (std::size_t m = 0; m < nmz; ++m)
            for (int s = 1; s <= nsurf; ++s) {
                const double e = r.surfrmsfrac[static_cast<std::size_t>(s - 1) + static_cast<std::size_t>(nsurf) * m];
                const double en = in.errnet && s <= in.errnet->nslot && static_cast<int>(m) < in.errnet->ndt
                                      ? in.errnet->at(s, static_cast<int>(m) + 1)
                                      : 0.0;
                modeerr[m] += e * en;
            }

        // 5.5 Reset, labels and the column lines of the files.
        std::fill(mom.begin(), mom.end(), 0.0);
        std::fill(prevs.begin(), prevs.end(), 0.0);
        std::fill(momc.begin(), momc.end(), 0.0);
        std::fill(prevsc.begin(), prevsc.end(), 0.0);
        std::fill(maxrc.begin(), maxrc.end(), 0.0);
        std::fill(maxrcf.begin(), maxrcf.end(), 0.0);
        std::fill(maxsc.begin(), maxsc.end(), 0.0);
        std::fill(maxscf.begin(), maxscf.end(), 0.0);
        double maxr = 0.0, maxrf = 0.0, maxs = 0.0, maxsf = 0.0;
        labels.assign(ncz, std::string());
        for (std::size_t c = 0; c < ncz; ++c) {
            const std::size_t t = c / 2;
            labels[c] = wfecoeflabel(r.terms[t + ncz * 1], r.terms[t + ncz * 2]);
        }
        if (out.harmfile) dynwfefilehead(ctx, ctx.units.dyntran, l, "$ Transfer function response:: Total System WFE RMS", labels);
        if (out.randfile) dynwfefilehead(ctx, ctx.units.dynrand, l, "$ PSD Response funtion:: Total System WFE RMS", labels);

        // 5.6 The steps.
        for (std::size_t s = 0; s < nsz; ++s) {
            const double df = s == 0 ? 0.0 : f[s] - f[s - 1];
            const double fmid = f[s] - df / 2.0;
            if (out.check) {
                ctx.io.write(kDynWfeCheckUnit, "");
                ctx.io.write(kDynWfeCheckUnit, "$freq step=" + fmt_i(static_cast<std::int64_t>(s + 1), 8) + "  " + fmt_f(df, 8, 3));
            }
            // The complex response of each mode alone and of all together.
            std::complex<double>* tot = cresp.data() + nmz * ncz;
            std::fill(tot, tot + ncz, std::complex<double>{});
            for (std::size_t m = 0; m < nmz; ++m) {
                const std::complex<float> q1 = qf[s * nmz + m];
                const std::complex<double> q(q1.real(), q1.imag());
                std::complex<double>* cm = cresp.data() + m * ncz;
                for (std::size_t c = 0; c < ncz; ++c) {
                    cm[c] = q * z(c, m);
                    tot[c] += cm[c];
                }
            }
            const double p = rand ? psd[s] : 0.0;
            std::array<double, 4> fpow{};
            for (std::size_t n = 0; n < 4; ++n) fpow[n] = std::pow(fmid, kDynwfeMomentOrders[n]);
            for (std::size_t k = 0; k < nk; ++k) {
                const bool total = k == nmz;
                // A harmonic run reports the total alone; the modes' own rows feed the shares.
                if (!total && !rand && !out.check) continue;
                const std::complex<double>* ck = cresp.data() + k * ncz;
                for (std::size_t c = 0; c < ncz; ++c) wfemagphase(ck[c], amag[c], aphi[c]);
                const WfePeak pk = wfepeak(amag, aphi, w);
                if (out.check) dynwfe_checkindex(ctx, static_cast<int>(k + 1), amag, aphi, pk);
                // The coefficients alone: reported for the total, traced for every index.
                if (total || out.check)
                    for (std::size_t c = 0; c < ncz; ++c) {
                        double ph = 0.0, p90 = 0.0;
                        rc[c] = dynwfe_coefpeak(amag[c], aphi[c], w[c], &ph, &p90);
                        if (out.check)
                            ctx.io.write(kDynWfeCheckUnit, "$ j,zwfe=" + fmt_i(static_cast<std::int64_t>(c + 1), 4) +
                                                               fmt_e(rc[c], 12, 4, 0, 1) + fmt_e(ph, 12, 4, 0, 1) +
                                                               fmt_e(p90, 12, 4, 0, 1));
                    }
                if (total) {
                    if (out.harmfile) dynwfefilerow(ctx, ctx.units.dyntran, f[s], pk.r, rc);
                    if (pk.r > maxr) maxr = pk.r, maxrf = f[s];
                    for (std::size_t c = 0; c < ncz; ++c)
                        if (rc[c] > maxrc[c]) maxrc[c] = rc[c], maxrcf[c] = f[s];
                }
                if (!rand) continue;
                const double sk = pk.r * pk.r * p;
                for (std::size_t n = 0; n < 4; ++n)
                    mom[k * 4 + n] += (sk + prevs[k]) * df * fpow[n] / 2.0;
                prevs[k] = sk;
                if (!total) continue;
                for (std::size_t c = 0; c < ncz; ++c) {
                    sc[c] = rc[c] * rc[c] * p;
                    for (std::size_t n = 0; n < 4; ++n)
                        momc[c * 4 + n] += (sc[c] + prevsc[c]) * df * fpow[n] / 2.0;
                    prevsc[c] = sc[c];
                    if (sc[c] > maxsc[c]) maxsc[c] = sc[c], maxscf[c] = f[s];
                }
                if (out.randfile) dynwfefilerow(ctx, ctx.units.dynrand, f[s], sk, sc);
                if (sk > maxs) maxs = sk, maxsf = f[s];
            }
        }
        // 5.7 The maxima.
        if (out.harmfile) dynwfefilemax(ctx, ctx.units.dyntran, labels, maxr, maxrc, maxrf, maxrcf);
        if (!rand) continue;
        if (out.randfile) dynwfefilemax(ctx, ctx.units.dynrand, labels, maxs, maxsc, maxsf, maxscf);

        // 5.8 N-sigma values, zero crossings and the shares of the modes.
        auto sigmaof = [&](double m0) { return nsigma * std::sqrt(std::max(m0, 0.0)); };
        auto zxof = [&](double sigma, double m0, double m2) { return sigma > 1e-20 && m0 > 0.0 ? std::sqrt(m2 / m0) : 0.0; };
        const double m0tot = mom[nmz * 4], sigtot = sigmaof(m0tot);
        const double zxtot = zxof(sigtot, m0tot, mom[nmz * 4 + 2]);
        std::vector<double> frac(nmz, 0.0), share(nmz, 0.0), syserr(nmz, 0.0);
        double fsum = 0.0;
        for (std::size_t m = 0; m < nmz; ++m) {
            frac[m] = sigtot > 1e-20 ? mom[m * 4] / m0tot : 0.0;
            fsum += frac[m];
        }
        for (std::size_t m = 0; m < nmz; ++m) {
            share[m] = fsum != 0.0 ? 100.0 * frac[m] / fsum : frac[m];
            contrib[m * static_cast<std::size_t>(nlom) + static_cast<std::size_t>(l - 1)] = share[m];
            syserr[m] = share[m] * modeerr[m] / 100.0;
        }
        std::vector<double> sigc(ncz), zxc(ncz);
        for (std::size_t c = 0; c < ncz; ++c) {
            sigc[c] = sigmaof(momc[c * 4]);
            zxc[c] = zxof(sigc[c], momc[c * 4], momc[c * 4 + 2]);
        }
        if (out.report) {
            dynwfesharetable(ctx, l, DynWfeShares{in.modeno, in.modefreq, share, modeerr, syserr});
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
            sg.type = r.type;
            sg.total = sigtot;
            sg.totalzx = zxtot;
            sg.nc = nc;
            sg.terms = r.terms;
            sg.sigma = sigc;
            sg.zx = zxc;
            sg.w = w;
            sg.banner = in.banner;
            dynwfesigmatable(ctx, sg);
        }
        dynwfenotes(ctx, r.type);
    }
    // 6. The shares of every LOM, and the closing lines.
    if (out.modefile) dynwfemodefile(ctx, nlom, in.modeno, in.modefreq, contrib);
    dynwfeend(ctx);
}

}  // namespace marvex
