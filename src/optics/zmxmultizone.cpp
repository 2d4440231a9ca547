// Zemax multi-zone asphere surface.
#include "optics/zmxmultizone.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/fortran_format.hpp"
#include "optics/zmxlines.hpp"
#include "optics/zmxsurf.hpp"
#include "optics/zmxwrite.hpp"
#include "records/polytype.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "shapes/polyidx.hpp"

namespace marvex {

namespace {

// Gathers the zones of one mirror into a flat list of numbers and writes them as the extra data of
// a single user surface. zmxmultizone takes the zone slots from zmxzoneslots and checks each
// zone's fit family before it collects a value. It then reads each zone's coefficients through
// mzzone_fit, adds the prescription where a merge applies, and appends a fixed block per zone. The
// surface lines come last, from the finished list, and the same list goes to the check table.
constexpr int kMzValuesPerZone = 13;
constexpr int kMzPlaces = 8;  // r^2 .. r^16

// A zone's fit: its term rows and its coefficients for the case (two per row).
struct MzZoneFit {
    // Borrowed from the call or from the run's fit results, so it must not outlive them; null when
    // the zone has no fit.
    const TermTab* terms = nullptr;
    std::vector<double> coef;
    int rows = 0;
};

// The master's coefficients come from the call itself, those of other zones from the run's fit for
// the same case. A zone without a result keeps rows at 0, so it still fills its block, with a
// fitted part of zero.
MzZoneFit mzzone_fit(const ZmxSurfJob& job, int slot)
{
    const ZmxPolCall& c = *job.call;
    MzZoneFit z;
    if (slot == c.slot) {
        z.terms = c.terms, z.coef = c.coef;
    } else if (c.run != nullptr) {
        const FitSlotResult* f = zmxfit(*c.run, slot);
        if (f != nullptr) z.terms = &f->terms, z.coef = zmxcoef(*c.run, slot, c.lc);
    }
    if (z.terms != nullptr)
        z.rows = std::max(0, std::min({z.terms->nzc, static_cast<int>(z.terms->rows.size()), static_cast<int>(z.coef.size() / 2)}));
    return z;
}

// The cosine coefficient of the zone's power-0 term (0 when it has none).
double mzzone_piston(const MzZoneFit& z)
{
    for (int j = 0; j < z.rows; ++j)
        if (z.terms->rows[static_cast<std::size_t>(j)].n == 0) return z.coef[static_cast<std::size_t>(2 * j)];
    return 0.0;
}

// The first aperture size of the first aperture entry of the slot (0 when it has none).
double mzzone_aperture(const RunContext& ctx, int slot)
{
    const int n = std::clamp(ctx.cardcounts.naper, 0, static_cast<int>(kMaxList));
    for (int e = 1; e <= n; ++e)
        if (ctx.apertab.slot[static_cast<std::size_t>(e)] == slot) return ctx.apertab.d1[static_cast<std::size_t>(e)];
    return 0.0;
}

}  // namespace

// The group number g of the master has to be positive, because it is compared with absolute
// values: a negative g would match no later slot, and 0 would collect every later slot numbered 0.
// With group numbers 2, -2, 3, 2 in slots 1 to 4, master 1 yields slots 1, 2 and 4.
std::vector<int> zmxzoneslots(const RunContext& ctx, int master)
{
    std::vector<int> zones{master};
    const int g = ctx.surftab.mzgroup[static_cast<std::size_t>(master)];
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    for (int t = master + 1; t <= nslot; ++t)
        if (std::abs(ctx.surftab.mzgroup[static_cast<std::size_t>(t)]) == g) zones.push_back(t);
    return zones;
}

void zmxmultizone(RunContext& ctx, const ZmxSurfJob& job)
{
    const ZmxPolCall& c = *job.call;
    const int master = c.slot;
    const auto ms = static_cast<std::size_t>(master);
    const SurfTab& st = ctx.surftab;
    const int sid = st.id[ms];
    const int unit = zmxunit(ctx);
    const bool trace = ctx.outopts.diagprt > 3 && ctx.reportopen();

    // 1. The combination is noted for every case.
    writewarn(ctx, {" ", " **Warning: surfaces were combined into a", "   single multi-zone asphere surface",
                    zmxtextint("   for ZEMAX ZPL file for master SID=", sid)});

    // 2. Prescription merge, renormalised to the fit's radius when the two differ.
    const int radcor = ctx.runcontrol.radcor;
    // Decided once from the master's geometry and the run settings, then applied to all zones of
    // the group.
    const bool merge = c.mode == ZmxPolMode::Surface && !job.phaseform && !totalposradcor(radcor) &&
                       (st.geomtype[ms] == polytype::ASPH || st.geomtype[ms] == polytype::ASPHE);
    const double fnorm = ctx.fitopts.normrad[ms];
    double rho = 1.0;
    bool renorm = false;
    if (merge) {
        const double rp = st.normlen[ms] != 0.0 ? st.normlen[ms] : fnorm;
        // A term A*(r/rp)^n equals A*rho^n*(r/fnorm)^n, hence the factor used further down. With
        // rp = 100 and fnorm = 110 the difference of 10 exceeds the tolerance of about 0.11, so
        // rho is 1.1 and an r^4 coefficient grows by 1.4641.
        if (std::fabs(rp - fnorm) > static_cast<double>(0.001f) * fnorm && rp != 0.0) rho = fnorm / rp, renorm = true;
        // The warnings appear on case 1 only, while the two comment lines below go into the macro
        // of each case.
        if (c.lc == 1) {
            writewarn(ctx, {" ", " **Warning: Fitted Poly added to Prescription", zmxtextint("   when written to ZPL file for SID=", sid),
                            "   Exception: Odd-Asphere poly can NOT be", "   represented by Zernikes"});
            if (renorm)
                writewarn(ctx, {" ", " **Warning: prescription polynomials", "   renormalized to Fnorm when written to ZPL",
                                zmxtextint("   file for SID=", sid)});
        }
        ctx.io.write(unit, "! SurPoly Coeff added to Fitted Coeff for following");
        ctx.io.write(unit, "! SurPoly renormalized to Fnorm and scaled to zpl units");
    }

    // 3. The zones; every one must be an even asphere fit.
    const std::vector<int> zones = zmxzoneslots(ctx, master);
    for (int t : zones) {
        if (ctx.fitopts.fittype[static_cast<std::size_t>(t)] == polytype::ASPHE) continue;
        const std::string lines[] = {" ", " **Error: ZEMAX multizone asphere can only", "   take even terms. Change fitting type to",
                                     zmxtextint("   fit only even aspheres for SID=", st.id[static_cast<std::size_t>(t)])};
        stoprun(ctx, lines);
    }

    // 4-5. Thirteen values per zone.
    const double s = job.s;
    // Divides the prescription coefficients before they are added to the fitted ones; without a
    // positive wavelength the divisor 1.0 leaves them unchanged.
    const double lambda = ctx.solreals.wavelength > 0.0 ? ctx.solreals.wavelength : 1.0;
    std::vector<double> w;
    w.reserve(zones.size() * kMzValuesPerZone);
    const MzZoneFit first = mzzone_fit(job, master);
    const double piston0 = mzzone_piston(first);
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const int t = zones[z];
        const auto ts = static_cast<std::size_t>(t);
        const MzZoneFit fit = z == 0 ? first : mzzone_fit(job, t);
        if (merge) ctx.io.write(unit, fmt("(A,I2)", {"! Zone ", static_cast<int>(z + 1)}));
        if (trace && merge) reportlines(ctx, {fmt("(2X,A,I2)", {"Zone ", static_cast<int>(z + 1)})});
        // The order of the pushes is the layout of a block: radius, conic, normalising radius,
        // piston, eight coefficients, aperture size. Adding or moving one shifts every later value
        // and must agree with kMzValuesPerZone.
        w.push_back(st.roc[ts]);
        w.push_back(st.conic[ts]);
        w.push_back(ctx.fitopts.normrad[ts]);
        // Piston is relative, so the master's is exactly 0. A master piston of 0.2 and a zone
        // piston of 0.5 with s = 2 give 0.6.
        w.push_back(z == 0 ? 0.0 : (mzzone_piston(fit) - piston0) * s);
        // Indexed by half the power, with element 0 unused. Powers without a fitted row stay 0,
        // which keeps the block at its fixed length.
        std::vector<double> places(kMzPlaces + 1, 0.0);
        bool beyond = false;
        for (int j = 0; j < fit.rows; ++j) {
            const TermRow& r = fit.terms->rows[static_cast<std::size_t>(j)];
            // Power 0 has already gone out as the piston value, and odd powers have no place in
            // the block.
            if (r.n <= 0 || r.n % 2 != 0) continue;
            // Rows above r^16 are only flagged here, so that a zone with several of them gets a
            // single warning after the loop.
            if (r.n > 2 * kMzPlaces) {
                beyond = true;
                continue;
            }
            const double fitted = fit.coef[static_cast<std::size_t>(2 * j)];
            double contrib = 0.0;
            int pos = 0;
            if (merge) {
                pos = polypos(st.geomtype[ts], r.n, r.m);
                // Coefficient positions count from 1; a term outside the stored range contributes
                // nothing.
                if (pos >= 1 && pos <= st.npolycoef[ts]) {
                    const double f = renorm ? std::pow(rho, r.n) : 1.0;
                    contrib = st.polycoef[ts][static_cast<std::size_t>(pos)] * f / lambda;
                }
                if (contrib * s != 0.0) ctx.io.write(unit, fmt("(A,2I5,1PE22.15)", {"! n,m,A=", r.n, r.m, contrib * s}));
            }
            // Position in the whole list, counted from 1, for the trace only. Four values of the
            // zone are already stored, so r^2 is number 5 in the first zone and 13 + 4 + 1 = 18 in
            // the second.
            const int count = static_cast<int>(w.size()) + r.n / 2;
            if (trace) {
                reportlines(ctx, {" cos-----------------", fmt("(2X,A,3I5,1PE13.5)", {"fitted :", r.n, r.m, count, fitted})});
                if (merge)
                    reportlines(ctx, {fmt("(2X,A,3I5,1PE13.5,I5,1PE13.5)", {"surpolA:", r.n, r.m, count, fitted + contrib, pos, contrib})});
            }
            places[static_cast<std::size_t>(r.n / 2)] = (fitted + contrib) * s;
        }
        for (int p = 1; p <= kMzPlaces; ++p) w.push_back(places[static_cast<std::size_t>(p)]);
        w.push_back(mzzone_aperture(ctx, t));
        if (beyond)
            writewarn(ctx, {" ", " **Warning: even asphere polynomials beyond", "   order 16 will not be written to ZPL file",
                            zmxtextint("   file for SID=", st.id[ts])});
    }

    // 6-7. The lines: by surface number, or under ZEMAX1 YES each once through surf_pntr.
    const std::string surp = zmxsurp(job.pntr, job.pntr ? master : job.number);
    auto put = [&](const std::string& tail) { ctx.io.write(unit, surp + tail); };
    const int nzone = static_cast<int>(zones.size());
    ctx.io.write(unit, "B$=\"USERSURF\"");
    put(",SDLL,marvex_mz_asphere.dll");
    put(",TYPE,B$");
    put(",PARM,1,0");
    put(",EDVA," + fmt_i(1, 5) + "," + (job.pntr ? fmt_i(nzone, 5) : fmt_i(nzone, 3)));
    // Values start at place 2, so the second zone's radius, w[13], goes to place 15.
    for (std::size_t i = 0; i < w.size(); ++i) put(",EDVA," + zmxe22(w[i]) + "," + fmt_i(static_cast<int>(i) + 2, 5));
    zmxchecktable(ctx, master, c.lc, w);
}

}  // namespace marvex
