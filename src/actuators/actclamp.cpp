// The active-set clamp (see actclamp.hpp).
#include "actuators/actclamp.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "common/channels.hpp"
#include "common/fortran_format.hpp"
#include "common/linsolve.hpp"

namespace marvex {

namespace {

// Brings actuator strokes within their bounds by holding one violator per pass at its bound and
// solving again for the free ones, until no selected stroke violates a bound, none is free or the
// solve fails. Between passes, hold keeps -1 for a stroke at its lower bound, 1 at its upper and 0
// for a free one, while pos gives a free actuator's row in the reduced system. Actuators whose sel
// is not 1 take no part and their x is not touched. From level 3 up each pass is traced through
// actclamp_record.
constexpr double kClampTinyBound = 1e-6;  // bounds at or below this magnitude measure absolutely

// One trace record: ten blanks and the values in 1PE12.4, five to a line; continuation
// lines start with the values.
void actclamp_record(ChannelTable& io, int channel, const std::vector<double>& v)
{
    std::string line(10, ' ');
    for (std::size_t i = 0; i < v.size(); ++i) {
        line += fmt_e(v[i], 12, 4, 0, 1);
        // Seven values give a line of five and a line of two; only the first carries the ten
        // blanks.
        if ((i + 1) % 5 == 0 || i + 1 == v.size()) {
            io.write(channel, line);
            line.clear();
        }
    }
    if (v.empty()) io.write(channel, line);
}

}  // namespace

void actclamp(int n, int ld, const double* bounds, const double* a, const double* b, const double* x0, double* x,
              const int* sel, ChannelTable& io, int channel, int& status, int level)
{
    // Stays 0 for an empty system too; only a failed reduced solve sets it to 1.
    status = 0;
    if (n <= 0) return;
    const auto nn = static_cast<std::size_t>(n);
    const auto sld = static_cast<std::size_t>(ld);
    auto lower = [&](std::size_t i) { return bounds[i]; };
    // Upper bounds start ld entries in, not n: with n = 3 and ld = 10 the first is bounds[10].
    auto upper = [&](std::size_t i) { return bounds[sld + i]; };
    auto amat = [&](std::size_t i, std::size_t j) { return a[i + j * sld]; };
    std::vector<int> hold(nn, 0), pos(nn, 0);
    for (std::size_t i = 0; i < nn; ++i)
        if (sel[i] == 1) x[i] = x0[i];
    const bool trace = level >= 3;
    if (trace)
        for (std::size_t i = 0; i < nn; ++i) {
            if (sel[i] != 1) continue;
            io.write(channel, listdirected({"  input matrices row =", static_cast<int>(i + 1)}));
            std::vector<double> rec(nn + 1);
            for (std::size_t j = 0; j < nn; ++j) rec[j] = amat(i, j);
            rec[nn] = b[i];
            actclamp_record(io, channel, rec);
        }

    std::vector<double> ra(nn * nn, 0.0), rb(nn, 0.0), vv(nn, 0.0);
    std::vector<int> indx(nn, 0);
    // A held stroke sits on its bound and passes both tests below as long as lower does not exceed
    // upper, so each pass picks a free one and n passes suffice to hold them all.
    for (int it = 1; it <= n; ++it) {
        if (trace) {
            io.write(channel, "");
            io.write(channel, "      loop=" + fmt_i(it, 3));
        }
        int kmin = 0, kmax = 0;
        double fmax = 0.0, emax = 0.0;
        for (std::size_t i = 0; i < nn; ++i) {
            if (sel[i] != 1) continue;
            // The new absolute violation is compared with the stored measure, which is
            // relative for bounds above 1e-6 in magnitude.
            if (lower(i) > x[i]) {
                const double d = lower(i) - x[i];
                if (d > fmax) {
                    kmin = static_cast<int>(i + 1);
                    // For a lower bound of -2 and x = -3, d is 1 and the stored measure 0.5. A
                    // bound of 0 keeps d itself, which avoids dividing by zero.
                    fmax = std::fabs(lower(i)) > kClampTinyBound ? d / std::fabs(lower(i)) : d;
                }
            }
            if (x[i] > upper(i)) {
                const double d = x[i] - upper(i);
                if (d > emax) {
                    kmax = static_cast<int>(i + 1);
                    emax = std::fabs(upper(i)) > kClampTinyBound ? d / std::fabs(upper(i)) : d;
                }
            }
        }
        int nx = 0;
        // One stroke is fixed per pass, since the new solution can move the others back inside or
        // out. Equal measures go to the upper bound.
        if (kmin > 0 && fmax > emax) {
            const auto k = static_cast<std::size_t>(kmin - 1);
            x[k] = lower(k);
            hold[k] = -1;
            nx = 1;
        } else if (kmax > 0 && emax >= fmax) {
            const auto k = static_cast<std::size_t>(kmax - 1);
            x[k] = upper(k);
            hold[k] = 1;
            nx = 1;
        }
        if (trace) io.write(channel, listdirected({"  nx=", nx, "  kmin=", kmin, "  kmax=", kmax}));
        if (nx == 0) break;

        // The reduced system of the free actuators.
        int nk = 0;
        std::vector<std::size_t> freeacts;
        for (std::size_t i = 0; i < nn; ++i) {
            if (sel[i] != 1) continue;
            if (hold[i] != 0) {
                pos[i] = 0;
                continue;
            }
            // Numbered from 1 over the free actuators: if the second of four is held, pos is 1, 0,
            // 2, 3.
            pos[i] = ++nk;
            freeacts.push_back(i);
        }
        for (std::size_t r = 0; r < freeacts.size(); ++r) {
            const std::size_t i = freeacts[r];
            // Held strokes are known, so their terms move to the right-hand side: 2 x1 + x2 = 10
            // with x2 held at 4 leaves 2 x1 = 6.
            double rhs = b[i];
            for (std::size_t j = 0; j < nn; ++j)
                if (sel[j] == 1 && hold[j] != 0) rhs -= amat(i, j) * x[j];
            rb[r] = rhs;
            // Refilled from a in every pass because the solve works in place. Columns stay n apart
            // however few are free, hence order nk but leading dimension n in the solver call.
            for (std::size_t c = 0; c < freeacts.size(); ++c) ra[r + c * nn] = amat(i, freeacts[c]);
        }
        if (trace) {
            io.write(channel, listdirected({"  nk=", nk}));
            for (int r = 1; r <= nk; ++r) {
                io.write(channel, listdirected({"  reduced matrices row =", r}));
                std::vector<double> rec(static_cast<std::size_t>(nk) + 1);
                for (int c = 0; c < nk; ++c) rec[static_cast<std::size_t>(c)] = ra[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c) * nn];
                rec[static_cast<std::size_t>(nk)] = rb[static_cast<std::size_t>(r - 1)];
                actclamp_record(io, channel, rec);
            }
        }
        // With every selected stroke on a bound, x is complete and there is nothing to solve.
        if (nk == 0) break;
        int ierr = 0;
        solvescaled(ra.data(), nk, n, rb.data(), 1, n, ierr, indx.data(), vv.data());
        if (ierr != 0) {
            // No solution of the reduced system: the free actuators stay where the previous
            // pass left them, within their bounds.
            for (std::size_t i : freeacts) x[i] = std::min(upper(i), std::max(lower(i), x[i]));
            status = 1;
            break;
        }
        for (std::size_t i = 0; i < nn; ++i) {
            if (sel[i] != 1) continue;
            // rb now holds the solution in reduced order. A free stroke may land outside its
            // bounds here, which the next pass picks up.
            if (hold[i] == 0) x[i] = rb[static_cast<std::size_t>(pos[i] - 1)];
            if (trace)
                io.write(channel, "     " + fmt_i(static_cast<std::int64_t>(i + 1), 5) + fmt_i(hold[i], 5) + fmt_i(pos[i], 5) +
                                      "  " + fmt_e(x[i], 13, 4, 0, 1));
        }
    }
}

}  // namespace marvex
