// The run's coordinate-system table. Entry 0 is the basic system (id 0); the FE model's
// systems and the deck's CORD cards follow. Systems are found by id through a map built as
// entries are added (the first entry with an id wins), never by a scan per call.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

namespace marvex {

// `CordEntry::type` and `cordcards.type`: the kind of a coordinate system, rectangular,
// cylindrical or spherical (None: a model card of no known type). The run database and the
// listings write them as their codes.
enum class CordKind : int { None = 0, Rect = 1, Cyl = 2, Sph = 3 };

constexpr int codeof(CordKind k) { return static_cast<int>(k); }

// The kind a file gives by its code (a code of no kind is kept as it is and matches none).
constexpr CordKind cordkindof(int code) { return static_cast<CordKind>(code); }

// Cylindrical or spherical: a system whose components turn with the point.
constexpr bool iscurvilinear(CordKind k) { return k == CordKind::Cyl || k == CordKind::Sph; }

struct CordEntry {
    int id = 0;
    CordKind type = CordKind::Rect;
    int ref = 0;    // id of the system the definition was given in (for the report)
    int extra = 0;  // kept for the builders; the transforms do not read it
    // Columns are the system's unit axes in basic coordinates (column-major 3x3).
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> origin{0, 0, 0};

    double axis(int row, int col) const { return m[static_cast<std::size_t>(col * 3 + row)]; }
};

struct CordTab {
    static constexpr int capacity = 5000;
    std::vector<CordEntry> entries;            // entries[0] is the basic system
    std::unordered_map<int, int> index;        // id -> position in entries (first wins)
};

// Resets the table to the basic system alone.
void resetcord(CordTab& tab);
// Appends an entry (no capacity check: the builders check and report the limit).
void appendcord(CordTab& tab, const CordEntry& entry);
// Position of the system with this id, or -1.
int findcord(const CordTab& tab, int id);

}  // namespace marvex
