// The modal surface field of one surface slot in a harmonic or random run, and the peak-
// over-phase values built from it. The node field of a step is u = U·q (U: the slot's
// normal displacements, grids by modes; q: the step's modal factors). Its largest
// area-weighted RMS over one cycle of the real motion Re(u·e^{iωt}) is
//     S = ½(Σ a|u|² + |Σ a u²|) = ½(qᴴGq + |qᵀGq|),  G = Uᵀ·diag(a)·U,
// so a slot with more grids than modes keeps only its modal Gram matrix G, built once
// (in fixed blocks of grids summed in order, so results do not depend on the thread
// count), and a step costs modes² instead of grids·modes. A slot with fewer grids than
// modes keeps U itself and runs the node loop.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace marvex {

struct ResultsArray;

// The grids (0-based entries) of every surface slot 1..nslot, in entry order, built from
// the owner column of the grid table in one pass. Index 0 and grids of lenses are unused.
std::vector<std::vector<std::int64_t>> slotgridindex(std::span<const std::int32_t> owner, std::int64_t ngt, int nslot);

struct SlotModalField {
    int nmode = 0;
    bool gram = false;              // G held (more grids than modes), else U and a
    std::vector<double> g;          // nmode x nmode, column-major
    std::vector<double> u;          // ngrid x nmode, column-major (direct form)
    std::vector<double> a;          // ngrid area weights (direct form)
    std::vector<double> diag;       // Σ a·w_m² of every mode (both forms)
};

// The normal displacement (second group, third value) of grid entry g (0-based) in case
// m (0-based); 0 when the run holds no such plane.
double normaldisp(const ResultsArray& ra, std::int64_t m, std::int64_t g);

// The slot's field from the results array. grids: the slot's entries; weight: the area
// weight of every entry (index = entry). forcedirect / forcegram choose the form (tests).
enum class SlotFieldForm { Auto, Direct, Gram };
SlotModalField slotmodalfield(const ResultsArray& ra, std::span<const std::int64_t> grids,
                              std::span<const double> weight, int nmode, SlotFieldForm form = SlotFieldForm::Auto);

// The peak-over-phase Σ a|u|² of the step's field (before the square root and λ).
double surfpeaksquare(const SlotModalField& f, std::span<const std::complex<double>> q);

// The node loop of the direct form: node phases, the phase of the largest RMS and the two
// sums a quarter cycle apart, the larger of them.
double surfpeaksquarenodes(std::span<const double> u, std::span<const double> a, std::int64_t ngrid, int nmode,
                           std::span<const std::complex<double>> q);

// The largest length over one cycle of the real vector Re((x, y)·e^{iωt}).
double vectorpeak(std::complex<double> x, std::complex<double> y);

// Magnitude and phase in degrees in [0, 360) of a complex value.
double phasedeg(std::complex<double> z);

}  // namespace marvex
