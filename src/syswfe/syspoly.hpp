// The system wavefront polynomials of one linear optics model: the coefficient-to-RMS
// multipliers, the system coefficients as the model's sensitivities times the surface
// results of a stage (with each slot's share), magnitude and phase, total and residual
// RMS, the surfaces' shares of the RMS, the estimate of the error in the residual RMS from
// the input displacement RMS, and the report tables of the columns and of the RMS.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "syswfe/lommodel.hpp"

namespace marvex {

struct RunContext;

// The surface results of one stage, as the system analysis reads them (slots 1..nsurf,
// cases 1..ncase, polynomial coefficient columns 1..mxz).
struct SysStageData {
    int nsurf = 0, ncase = 0, mxz = 0;
    std::vector<std::array<double, 6>> rb;  // Tx..Rz, index (s-1)*ncase + (c-1)
    std::vector<double> droc1, droc3;       // radius-of-curvature change, same index
    std::vector<double> coef;               // ((s-1)*ncase + (c-1))*mxz + (t-1), in waves
    std::vector<double> fitstat1, fitstat5; // input RMS and residual RMS of the fit, as rb
    std::vector<int> rbsub, powsub;         // SUBT fields 2 and 3 per slot (index s)
    std::vector<int> npolycols;             // fitted coefficient columns per slot (index s)

    void create(int surfs, int cases, int planes);
    std::size_t sc(int s, int c) const { return static_cast<std::size_t>((s - 1) * ncase + (c - 1)); }
    double& coefat(int s, int t, int c) { return coef[sc(s, c) * static_cast<std::size_t>(mxz) + static_cast<std::size_t>(t - 1)]; }
    double coefat(int s, int t, int c) const { return coef[sc(s, c) * static_cast<std::size_t>(mxz) + static_cast<std::size_t>(t - 1)]; }
};

// The results of one model for every case.
struct SysResults {
    int ncol = 0, ncase = 0, nsurf = 0;
    std::vector<double> syscoef, sysmagphi, sysresrms;  // (ncol, ncase)
    std::vector<double> sysrms;                          // (ncase)
    std::vector<double> sysmeshrms;                      // (ncase, 2)
    std::vector<double> surfcontrib;                     // (ncol, ncase, nsurf)
    std::vector<double> surfrmsfrac;                     // (nsurf, ncase)

    void create(int cols, int cases, int surfs);
    std::size_t jc(int j, int c) const { return static_cast<std::size_t>((j - 1) + ncol * (c - 1)); }
    double coefat(int j, int c) const { return syscoef[jc(j, c)]; }
    double contrib(int j, int c, int s) const
    {
        return surfcontrib[jc(j, c) + static_cast<std::size_t>(ncol) * static_cast<std::size_t>(ncase) * static_cast<std::size_t>(s - 1)];
    }
    double frac(int s, int c) const { return surfrmsfrac[static_cast<std::size_t>((s - 1) + nsurf * (c - 1))]; }
};

// Builds the term list, the column codes and zwt of the FITWFE polynomial. A term list
// longer than 1000 columns stops the run in the term generator. When DIAGPRT is above 2
// the column table goes to the report.
SysColumns syscolumns(RunContext& ctx, int type, int nmax, int mmax);

// The multiplier from a coefficient to its RMS over the unit disk, per column.
std::vector<double> zwtcolumns(const TermTab& terms, int nzpsys, int type);

// syscoef and surfcontrib of one model: lomnrb and lomnpol per slot (index s), planes the
// model's polynomial plane count.
void syscoefs(const LomModel& lom, const std::vector<int>& lomnrb, const std::vector<int>& lomnpol,
              const SysStageData& data, int planes, SysResults& res);

// Magnitude and phase, sysrms, sysresrms and surfrmsfrac from syscoef and surfcontrib.
void sysderived(const SysColumns& cols, SysResults& res);

// The estimate of the error in the residual RMS per case (percent) from the input RMS of
// every slot and case on channel 88 (FE units, divided by lambdafe). An empty channel
// gives 0; a partly filled one gives 0 and one warning; an unreadable line stops the run.
std::vector<double> resrmserr(RunContext& ctx, const SysStageData& data, double lambdafe);

// The RMS table on channel 52: the header before model 1's first row, then one row per
// case.
void rmstablerows(RunContext& ctx, int lomno, int fld, int wvl, const SysResults& res);

}  // namespace marvex
