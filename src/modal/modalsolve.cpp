// Uncoupled and coupled modal frequency response, and the files that carry the factors.
//
// Precision follows the solution's design: the factors, the coupled matrix and its load
// vector are single-precision complex; the sums, magnitudes and divisions are evaluated in
// double precision and rounded back where the factors are formed. A factor is never left
// non-finite: an undamped mode driven exactly at its natural frequency, and a coupled step
// whose matrix is all zero or singular, give 0 with a warning.
#include "modal/modalsolve.hpp"

#include <cmath>
#include <cstddef>
#include <string>

#include "common/fortran_format.hpp"
#include "common/parallel.hpp"
#include "modal/csolvescaled.hpp"
#include "report/reportfields.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

constexpr double kModalTwoPi = 6.283185307179586;
constexpr double kModalFourPiSq = 39.47841760435743;
constexpr double kModalDegToRad = 0.017453292519943295;

inline std::size_t modal_at(int i, int j, int ld)
{
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(ld);
}

// Diagonal entry i of a punch matrix held as one column or in full.
inline double modal_diag(std::span<const double> m, int ncol, int n, int i)
{
    return ncol <= 1 ? m[static_cast<std::size_t>(i)] : m[modal_at(i, i, n)];
}

// The modal load of mode i at step s, each term divided by div (in double precision).
std::complex<double> modal_load(const ModalSolveInput& in, const std::vector<double>& cosph,
                                const std::vector<double>& sinph, int i, int s, double div)
{
    double re = 0.0, im = 0.0;
    for (int k = 0; k < in.nload; ++k) {
        const double pf = in.modeforce[modal_at(i, k, in.nmode)] * in.fvf[modal_at(s, k, in.ldfvf)];
        re += pf * cosph[static_cast<std::size_t>(k)] / div;
        im += pf * sinph[static_cast<std::size_t>(k)] / div;
    }
    return {re, im};
}

void modal_uncoupled(const ModalSolveInput& in, const std::vector<double>& cosph, const std::vector<double>& sinph,
                     std::vector<std::complex<float>>& q, ModalSolveNotes& notes)
{
    const int n = in.nmode;
    std::vector<char> warned(static_cast<std::size_t>(n), 0);
    for (int s = 0; s < in.nstep; ++s) {
        const double fs = in.steplist[static_cast<std::size_t>(s)];
        for (int i = 0; i < n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            const std::complex<double> p = modal_load(in, cosph, sinph, i, s, kModalFourPiSq);
            const float fr = static_cast<float>(p.real()), fi = static_cast<float>(p.imag());
            const double fm = in.modefreq[ui];
            // The viscous punch term B_ii f_s / 2 pi equals 2 zeta_b f_i f_s without the
            // division by f_i, so that a rigid mode with punch damping stays finite.
            const double bterm = in.ibhh != DampForm::Absent ? modal_diag(in.bhh, in.ncolb, n, i) * fs / kModalTwoPi : 0.0;
            const double kii = in.ik4hh != DampForm::Absent ? modal_diag(in.k4hh, in.ncolk, n, i) : 0.0;
            const double sigma = (kii + in.dampstruc[ui]) / kModalFourPiSq;
            const float dr = static_cast<float>(fm * fm - fs * fs);
            const float di = static_cast<float>(2.0 * in.dampratio[ui] * fm * fs + bterm + sigma);
            std::complex<float>& out = q[modal_at(i, s, n)];
            if (dr == 0.0f && di == 0.0f) {
                out = {0.0f, 0.0f};
                if (!warned[ui]) {
                    warned[ui] = 1;
                    notes.atresonance.push_back({i, fs});
                }
                continue;
            }
            const double ddr = dr, ddi = di, dfr = fr, dfi = fi;
            const double den = ddr * ddr + ddi * ddi;
            out = {static_cast<float>((ddr * dfr + ddi * dfi) / den), static_cast<float>((ddr * dfi - ddi * dfr) / den)};
        }
    }
}

// One coupled step: assembles A and b in single precision and solves. Returns the solver's
// status; the factors are 0 when it could not solve.
CsolveStatus modal_coupledstep(const ModalSolveInput& in, const std::vector<double>& cosph,
                               const std::vector<double>& sinph, int s, std::vector<std::complex<float>>& a,
                               std::complex<float>* b, std::vector<int>& inactive)
{
    const int n = in.nmode;
    const double w = kModalTwoPi * in.steplist[static_cast<std::size_t>(s)];
    std::fill(a.begin(), a.end(), std::complex<float>(0.0f, 0.0f));
    for (int i = 0; i < n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const double wi = kModalTwoPi * in.modefreq[ui];
        a[modal_at(i, i, n)] = {static_cast<float>(wi * wi - w * w),
                                static_cast<float>(in.dampcoef[ui] * w + in.dampstruc[ui])};
    }
    auto addimag = [&](std::span<const double> m, int ncol, double factor) {
        if (ncol <= 1) {
            for (int i = 0; i < n; ++i) {
                std::complex<float>& e = a[modal_at(i, i, n)];
                e.imag(e.imag() + static_cast<float>(factor * m[static_cast<std::size_t>(i)]));
            }
            return;
        }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                std::complex<float>& e = a[modal_at(i, j, n)];
                e.imag(e.imag() + static_cast<float>(factor * m[modal_at(i, j, n)]));
            }
    };
    if (in.ibhh != DampForm::Absent) addimag(in.bhh, in.ncolb, w);
    if (in.ik4hh != DampForm::Absent) addimag(in.k4hh, in.ncolk, 1.0);
    for (int i = 0; i < n; ++i) {
        const std::complex<double> p = modal_load(in, cosph, sinph, i, s, 1.0);
        b[i] = {static_cast<float>(p.real()), static_cast<float>(p.imag())};
    }
    const CsolveStatus st = csolvescaled(n, a.data(), b, &inactive);
    if (st != CsolveStatus::Solved)
        for (int i = 0; i < n; ++i) b[i] = {0.0f, 0.0f};
    return st;
}

void modal_coupled(const ModalSolveInput& in, const std::vector<double>& cosph, const std::vector<double>& sinph,
                   std::vector<std::complex<float>>& q, ModalSolveNotes& notes)
{
    const int n = in.nmode;
    const int nstep = in.nstep;
    const auto ns = static_cast<std::size_t>(nstep > 0 ? nstep : 0);
    std::vector<CsolveStatus> status(ns, CsolveStatus::Solved);
    std::vector<std::vector<int>> inactive(ns);  // per step, the modes left out of its system
    // Each step is independent and writes only its own column of q, so the factors are the
    // same whatever the thread count; the steps of a small model are not worth the cores.
    // The system matrix is scratch of each thread, filled afresh at every step.
    const auto nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    auto step = [&](std::size_t us, std::vector<std::complex<float>>& a) {
        const int s = static_cast<int>(us);
        status[us] = modal_coupledstep(in, cosph, sinph, s, a, q.data() + modal_at(0, s, n), inactive[us]);
    };
    if (nstep > 1 && n > 8) {
        std::vector<std::vector<std::complex<float>>> scratch(rowthreads());
        foreachblock(ns, [&](std::size_t us) {
            std::vector<std::complex<float>>& a = scratch[threadslot()];
            if (a.size() != nn) a.resize(nn);
            step(us, a);
        });
    } else {
        std::vector<std::complex<float>> a(nn);
        for (std::size_t us = 0; us < ns; ++us) step(us, a);
    }
    // A mode whose row and column vanish is undamped and driven at its natural frequency:
    // its factor is 0 there, said once per mode at the first such step.
    std::vector<char> warned(static_cast<std::size_t>(n), 0);
    for (int s = 0; s < nstep; ++s) {
        const auto us = static_cast<std::size_t>(s);
        if (status[us] != CsolveStatus::Solved) notes.unsolved.push_back({s, status[us] == CsolveStatus::AllZero});
        for (int i : inactive[us]) {
            if (warned[static_cast<std::size_t>(i)]) continue;
            warned[static_cast<std::size_t>(i)] = 1;
            notes.atresonance.push_back({i, in.steplist[us]});
        }
    }
}

}  // namespace

std::vector<std::complex<float>> modalfactors(RunContext& ctx, const ModalSolveInput& in, ModalSolveNotes& notes)
{
    if (in.couple != Coupling::Uncoupled && in.couple != Coupling::Coupled)
        stoprun(ctx, {listdirected({"  **ERROR in modalsolve: coupling switch must be -1 or 1, got", codeof(in.couple)})});
    const int n = in.nmode > 0 ? in.nmode : 0;
    const int ns = in.nstep > 0 ? in.nstep : 0;
    std::vector<std::complex<float>> q(static_cast<std::size_t>(n) * static_cast<std::size_t>(ns));
    if (n == 0 || ns == 0) return q;
    std::vector<double> cosph(static_cast<std::size_t>(in.nload > 0 ? in.nload : 0));
    std::vector<double> sinph(cosph.size());
    for (std::size_t k = 0; k < cosph.size(); ++k) {
        const double ph = in.harmphase[k] * kModalDegToRad;
        cosph[k] = std::cos(ph);
        sinph[k] = std::sin(ph);
    }
    if (in.couple == Coupling::Uncoupled)
        modal_uncoupled(in, cosph, sinph, q, notes);
    else
        modal_coupled(in, cosph, sinph, q, notes);
    return q;
}

std::string factscrfreqrecord(double freq, std::complex<float> q)
{
    return fmt_e(freq, 17, 10) + fmt_e(q.real(), 17, 10) + fmt_e(q.imag(), 17, 10);
}

std::vector<std::string> modefactheader(std::span<const int> modelabel)
{
    std::vector<std::string> lines = {"$ mode factors (complex) vs frequency", "$ col 1=step #", "$ col 2=freq(Hz)",
                                      "$ col 3=real fact", "$ col 4=imag fact"};
    std::string head = "    Step,    Freq";
    for (std::size_t i = 0; i < modelabel.size(); ++i) {
        const std::string label = csvint(modelabel[i], 4);
        head += "," + label + "_R      ," + label + "_I";
        if (i + 1 < modelabel.size()) head += "      ";
    }
    lines.push_back(head);
    return lines;
}

std::string modefactfreqline(int step, double freq, std::span<const std::complex<float>> q)
{
    // A frequency too wide for F8.3 gets the width it needs: asterisks would lose it.
    std::string f = fmt_f(freq, 8, 3);
    if (f.find('*') != std::string::npos) f = fmt("(F0.3)", {freq});
    std::string line = csvint(step, 8) + "," + f;
    line.reserve(line.size() + q.size() * 26);
    for (const std::complex<float>& z : q) {
        line += ',';
        line += csvreal(z.real(), 12, 5);
        line += ',';
        line += csvreal(z.imag(), 12, 5);
    }
    return line;
}

std::string modefactname(const RunContext& ctx)
{
    return std::string(uptoblank(ctx.jobname)) + "_modefact.csv";
}

void modalsolve(RunContext& ctx, const ModalSolveInput& in)
{
    ChannelTable& io = ctx.io;
    const bool diag = ctx.outopts.diagprt > kDiagNone;
    if (diag) {
        const bool unc = in.couple == Coupling::Uncoupled;
        io.writelist(ctx.units.screen, {unc ? "  Begin Uncoupled Solution" : "  Begin Coupled Solution"});
        reportlines(ctx, {"", unc ? "  Uncoupled Solution" : "  Coupled Solution"});
    }
    ModalSolveNotes notes;
    const std::vector<std::complex<float>> q = modalfactors(ctx, in, notes);
    const int n = in.nmode > 0 ? in.nmode : 0;
    const int ns = in.nstep > 0 ? in.nstep : 0;
    // A mode without a label on the eigenvector file is named by its position.
    std::vector<int> labels(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = i < in.modelabel.size() ? in.modelabel[i] : static_cast<int>(i) + 1;
    for (const auto& r : notes.atresonance) {
        const int label = labels[static_cast<std::size_t>(r.mode)];
        writewarn(ctx, {" **Warning: undamped mode " + std::to_string(label) + " at its natural frequency" +
                            fmt("(1P,E12.4)", {r.freq}) + " Hz",
                        "   its modal factor there is set to 0: give the mode damping"});
    }
    for (const auto& u : notes.unsolved)
        writewarn(ctx, "  Coupled modes " + std::string(u.allzero ? "all zero" : "singular") + " at freq step " +
                           std::to_string(u.step + 1) + fmt("(1P,E12.4)", {in.steplist[static_cast<std::size_t>(u.step)]}) +
                           " Hz: factors 0");

    const int scr = ctx.units.modalscr;
    io.close(scr, CloseMode::Delete);
    io.open(scr, "", FileStatus::Scratch);
    io.rewind(scr);
    for (int s = 0; s < ns; ++s)
        for (int i = 0; i < n; ++i)
            io.write(scr, factscrfreqrecord(in.steplist[static_cast<std::size_t>(s)], q[modal_at(i, s, n)]));

    if (ctx.iparam[kParamPrtfact] != 1) return;
    const std::string name = modefactname(ctx);
    io.close(ctx.units.modefact);
    std::string why;
    if (!io.open(ctx.units.modefact, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {"  **ERROR: cannot open " + name + ": " + why});
    for (const std::string& line : modefactheader(labels)) io.write(ctx.units.modefact, line);
    for (int s = 0; s < ns; ++s)
        io.write(ctx.units.modefact,
                 modefactfreqline(s + 1, in.steplist[static_cast<std::size_t>(s)],
                                  std::span<const std::complex<float>>(q).subspan(modal_at(0, s, n), static_cast<std::size_t>(n))));
    io.close(ctx.units.modefact);
}

}  // namespace marvex
