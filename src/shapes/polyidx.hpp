// Position of a prescribed polynomial coefficient in a surface's flat coefficient list
// (`polyidx`), by the list order of the surface's `polytype` family.
//
// Positions are 1-based. Zernike terms with m > 0 take two consecutive positions (cosine,
// then sine coefficient); so do the Fourier-Legendre terms. Every SURPOLY entry is placed
// by its position (PolyIdx::Place) and every stored coefficient is read back by its orders
// (PolyIdx::Orders).
#pragma once

namespace marvex {

// The way of a lookup: the position from the orders, or the orders from the position.
enum class PolyIdx { Place = 1, Orders = 2 };

// Returned in pos (Place) for a term that has no place in the family's list.
inline constexpr int kNoPosition = 0;

// Place: pos from (n, m); Orders: (n, m) from pos. Returns false when the term or the
// position has no place in the list of code t (or the mode is neither); then Place sets pos
// to kNoPosition and Orders leaves n and m unchanged. The caller reports such a
// term against its surface instead of storing or evaluating it.
bool polyidx(PolyIdx mode, int t, int& n, int& m, int& pos);

// Place as a value: the first position of term (n, m) of code t, or kNoPosition.
inline int polypos(int t, int n, int m)
{
    int pos = kNoPosition;
    polyidx(PolyIdx::Place, t, n, m, pos);
    return pos;
}

// Number of positions the list of code t holds (0 for codes without a list order, the
// largest int for the unbounded asphere lists).
int polyidxsize(int t);

}  // namespace marvex
