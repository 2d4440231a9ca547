// The order of the coefficients of a Zernike coefficient file: which radial order n,
// azimuthal order m and part (cosine or sine) coefficient j belongs to, for the standard
// order by radial order (ZRN, up to radial order 500) and the 37-term Fringe order (ZFR).
#pragma once

namespace marvex {

struct ZernTerm {
    int n = 0;
    int m = 0;
    bool sine = false;
};

// Term j (1-based) of type 10 (ZRN) or 12 (ZFR); false when the order holds no such term.
bool zernterm(int type, int j, ZernTerm& t);

// The number of terms the order of the type holds.
int zerntermcount(int type);

}  // namespace marvex
