// The lens temperature polynomial of the two-surface thermo-optic method: one fitted
// lens's record of the polynomial scratch channel (its term table and its coefficients
// per case, with the normalisation of the lens's entrance surface) and `phasesum`, its
// temperature and temperature gradient at one point of the fit frame.
//
// The field is T = sum over terms J of c(J, case) zeta^L Q(x, y), Q the in-plane term
// (N, M) of the surface's polynomial family with its cosine or sine part, zeta = z / Lz.
// Every axial power of one in-plane term shares that term, so a prepared polynomial lists
// its distinct in-plane terms once and `phasesum` evaluates each of them once per point,
// with its slopes, before combining them with the axial powers.
#pragma once

#include <array>
#include <vector>

#include "common/geometry.hpp"

namespace marvex {

struct RunContext;

struct Lens3dPoly {
    int slot = 0;
    int nnz = 0;
    int ncases = 0;
    int family = 0;                       // polytype code of the in-plane terms
    double R = 1.0, R2 = 0.0, Lz = 0.0;   // normalisation lengths
    double g = 0.0;                       // shape factor of the QBFS families
    std::vector<std::array<int, 6>> terms;  // K, N, M, L, C, S per term
    std::vector<double> coefs;              // c(J, case): term J's cases one after the other
    // Prepared by preparelens3dpoly: the distinct in-plane terms (N, M, C, S) and, per term,
    // its in-plane term and axial power.
    std::vector<std::array<int, 4>> plane;
    std::vector<int> planeof;
    int lmax = 0;
    // The Zernike families (codes 10 to 13): the radial polynomial of each in-plane term as
    // its coefficients of rho^n, rho^(n-2), ... (normalisation included), so that a point
    // costs one pass over the powers of rho and the multiple angles.
    bool zernike = false;
    int nmax = 0, mmax = 0;
    std::vector<std::vector<double>> radial;
    double coef(int j, int lcase) const
    {
        return coefs[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ncases) + static_cast<std::size_t>(lcase - 1)];
    }
};

// Lists the distinct in-plane terms of p.
void preparelens3dpoly(Lens3dPoly& p);

// Work space of phasesum (no allocation per point once sized).
struct PhaseSumWork {
    std::vector<std::array<double, 3>> q;  // per in-plane term: value, d/dx, d/dy
    std::vector<double> zp;                // zeta^L
    std::vector<double> rp, cm, sm;        // rho^k, cos(m theta), sin(m theta)
};

// Temperature T and gradient at point (fit frame) for case lcase (1-based).
void phasesum(const Lens3dPoly& p, int lcase, const Vec3& point, double& T, Vec3& grad, PhaseSumWork& w);

// Reads the record of the lens whose entrance surface is `slot` from the polynomial
// scratch channel (rewound first; at most the run's count of lens records) with ncases
// coefficients per term, and sets its family and lengths from the slot. Stops the run
// when there is none ("did not find 3D polyfit") or when a record cannot be read.
void readlens3dpoly(RunContext& ctx, int slot, int ncases, Lens3dPoly& out);

// The shape factor of the QBFS families for a slot: the best-fit-sphere curvature times
// the largest radius.
double lens3dpolyshape(const RunContext& ctx, int slot);

}  // namespace marvex
