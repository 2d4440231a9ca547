// Building blocks of the run-wide records: fixed-capacity tables addressed by 1-based
// numbers (surface slot 1..999, lens 1..200, list entry 1..count), and the capacities and
// text lengths the deck cards and their readers share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/invariant.hpp"

namespace marvex {

// A table of fixed capacity N, addressed 1..N like the deck's slots and list entries;
// element 0 exists too, and a few callers keep an entry of their own there (the single
// file of DFFILE, the place a card of a full list writes to). The storage is allocated
// zero-filled when the record is constructed, so every field holds zero (or an empty
// text) before setdefaults runs. The lists of expanded state-space entries grow their
// storage past N (dynamics/ssexpand.cpp); an index beyond the storage is a fault of the
// caller, caught in the checked builds (common/invariant.hpp).
template <class T, std::size_t N>
struct FixedTab {
    static constexpr std::size_t capacity = N;
    std::vector<T> v = std::vector<T>(N + 1);

    T& operator[](std::size_t i)
    {
        MARVEX_INVARIANT(i < v.size(), "table index inside the table");
        return v[i];
    }
    const T& operator[](std::size_t i) const
    {
        MARVEX_INVARIANT(i < v.size(), "table index inside the table");
        return v[i];
    }
    void fill(const T& value) { v.assign(N + 1, value); }
};

// A table of N fixed-length texts of L characters (Fortran CHARACTER*L arrays), addressed
// 1..N (and 0, as FixedTab), held in one buffer. Texts are zero bytes until setdefaults
// blanks them; `set` stores a text blank-padded or cut to L characters. An index beyond
// the buffer is caught in the checked builds.
template <std::size_t N, std::size_t L>
struct TextTab {
    static constexpr std::size_t capacity = N;
    static constexpr std::size_t length = L;
    std::string buf = std::string((N + 1) * L, '\0');

    // A const view: `tab[i] = text` would assign to a temporary and store nothing, so it
    // does not compile; writes go through `set`.
    const std::string_view operator[](std::size_t i) const
    {
        MARVEX_INVARIANT(i < buf.size() / L, "text table index inside the table");
        return std::string_view(buf).substr(i * L, L);
    }
    void set(std::size_t i, std::string_view text)
    {
        MARVEX_INVARIANT(i < buf.size() / L, "text table index inside the table");
        std::size_t n = std::min(text.size(), L);
        auto at = buf.begin() + static_cast<std::ptrdiff_t>(i * L);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), at);
        std::fill(at + static_cast<std::ptrdiff_t>(n), at + static_cast<std::ptrdiff_t>(L), ' ');
    }
    void fillblank() { buf.assign((N + 1) * L, ' '); }
};

template <std::size_t N> using Vec = std::array<double, N>;  // small fixed vectors (0-based)
template <std::size_t N> using IVec = std::array<int, N>;

// Capacities of the run-wide tables.
inline constexpr std::size_t kMaxSlots = 999;      // surface slots (slot 999 also the WFE mesh)
inline constexpr std::size_t kMaxLens = 200;
inline constexpr std::size_t kMaxMat = 200;
inline constexpr std::size_t kMaxTitles = 50;
inline constexpr std::size_t kMaxAsmNames = 1000;
inline constexpr std::size_t kMaxAsmSets = 999;
inline constexpr std::size_t kAsmSetSize = 50;
inline constexpr std::size_t kMaxList = 1000;      // most card lists
inline constexpr std::size_t kMaxBigList = 4800;   // the long card lists
inline constexpr std::size_t kMaxCord = 5000;
inline constexpr std::size_t kMaxDlcomb = 10000;
inline constexpr std::size_t kMaxSurfPoly = 4800;  // SURPOLY and SURTILT entries together
inline constexpr std::size_t kMaxEqnExt = 10;
inline constexpr std::size_t kMaxHitOut = 999;
inline constexpr std::size_t kMaxWaveList = 200;   // SELLM, SELLMN, NDSP, DNDTDSP, EVLWVL
inline constexpr std::size_t kMaxQmap2d = 100;
inline constexpr std::size_t kMaxQmap3d = 10;
inline constexpr std::size_t kMaxIparam = 100;
inline constexpr std::size_t kMaxRparam = 8;

template <class T> using SlotTab = FixedTab<T, kMaxSlots>;   // per surface slot
template <class T> using ListTab = FixedTab<T, kMaxList>;    // lists of 1000 entries
template <class T> using BigTab = FixedTab<T, kMaxBigList>;  // lists of 4800 entries

// Lengths of the fixed-length texts (blank-padded to these lengths by setdefaults and by
// the cards that fill them).
inline constexpr std::size_t kFileLen = 492;       // file names and the job name
inline constexpr std::size_t kNameLen = 64;        // model component and assembly names
inline constexpr std::size_t kLabelLen = 16;       // surface, lens, material labels
inline constexpr std::size_t kTitleLen = 80;
inline constexpr std::size_t kTextLen = 560;       // vectab.text

// The base of the identities given to datums (the master datum is datumbase, datum set k
// is datumbase + k).
inline constexpr int kDatumBase = 90000000;

}  // namespace marvex
