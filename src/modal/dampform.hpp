// How a damping matrix of the damping punch file (BHH, K4HH) is stored, as its reader finds
// it and as the modal solution uses it. The reports print the number.
#pragma once

namespace marvex {

enum class DampForm : int {
    Absent = 0,    // the file holds no such matrix
    Diagonal = 1,  // only diagonal entries
    Square = 2,    // some entry off the diagonal: the square matrix
};

constexpr int codeof(DampForm f) { return static_cast<int>(f); }

}  // namespace marvex
