// Position of a prescribed polynomial coefficient in a surface's flat coefficient list
// (`polyidx`), by the list order of the surface's `polytype` family.
//
// Positions are 1-based. Zernike terms with m > 0 take two consecutive positions (cosine,
// then sine coefficient); so do the Fourier-Legendre terms. Every SURPOLY entry is placed
// with mode 1 and every stored coefficient is read back with mode 2.
#pragma once

namespace marvex {

// Returned in pos (mode 1) for a term that has no place in the family's list.
inline constexpr int kNoPosition = 0;

// mode 1: pos from (n, m); mode 2: (n, m) from pos. Returns false when the term or the
// position has no place in the list of code t (or the mode is neither 1 nor 2); then mode 1
// sets pos to kNoPosition and mode 2 leaves n and m unchanged. The caller reports such a
// term against its surface instead of storing or evaluating it.
bool polyidx(int mode, int t, int& n, int& m, int& pos);

// Mode 1 as a value: the first position of term (n, m) of code t, or kNoPosition.
inline int polypos(int t, int n, int m)
{
    int pos = kNoPosition;
    polyidx(1, t, n, m, pos);
    return pos;
}

// Number of positions the list of code t holds (0 for codes without a list order, the
// largest int for the unbounded asphere lists).
int polyidxsize(int t);

}  // namespace marvex
