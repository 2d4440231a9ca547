// What the readers of cases that do not come from an FE program share: the vector-file,
// polynomial, hit-map and Zernike-file readers each run once per mode (1 disturbances,
// 2 actuators), keep their cases apart from the cases of other sources with the same id,
// write their records to the mode's case scratch channel and copy each record to the twin
// entry of a segment node. The per-slot extents of the surface set-up that their default
// normalisations use are read here too.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "casedata/casescr.hpp"
#include "casedata/casetab.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;

inline constexpr int kModeDist = 1, kModeAct = 2;

// The cases one reader call has created, by their id (the last one of an id wins).
struct SourceCases {
    int mode = kModeDist;
    int src = 0;  // srctype code of the reader
    std::unordered_map<int, int> byid;
};

// Starts a reader call: the source count of the mode is set to 0.
SourceCases beginsource(RunContext& ctx, int mode, int src);

// The mode's count of cases of this source (ndtsrc or natsrc field).
int& sourcecount(RunContext& ctx, int mode, int src);

// The case of this id created by this call, or -1.
int sourcecase(const SourceCases& sc, int id);

// Creates a case of the call: mode 1 a disturbance row (ndt + 1) with the texts and scale,
// mode 2 actuator row natread + 1 with actsub = id and actsrc = src. Raises the mode's
// count and the source count; beyond the capacity the run stops with the case-limit message.
int createsourcecase(RunContext& ctx, CaseTab& tab, SourceCases& sc, int id, const CaseTexts& texts, double scaleinp);

// The case scratch channel of the mode (51 or 52).
int casescrunit(const RunContext& ctx, int mode);

// Writes the record and, when the deck has segments, the same six values turned from the
// entry's VCID into the VCID of the entry's twin on the paired slot (axes taken at the
// origin), as a record of the twin.
void putcasepaired(RunContext& ctx, const GridArrays& g, int unit, const CaseRec& rec);

// The last surface slot (1..nslot) whose id is sid, or 0.
int slotofsid(const RunContext& ctx, int sid);

// Extents of a slot's weighted entries in its FCID, from the surface set-up.
double slotrmax(const GridArrays& g, int slot);   // largest polar radius
double slotrmin(const GridArrays& g, int slot);   // smallest polar radius
double slotxmax(const GridArrays& g, int slot);   // largest |x|
double slotymax(const GridArrays& g, int slot);   // largest |y|
// The scale argument of the Q-bfs terms: the slot's vertex-and-edge curvature times its
// normalising radius.
double slotqbfs(const RunContext& ctx, int slot);

// Free-format items of one line: blank- or comma-separated texts.
bool textint(std::string_view text, std::int64_t& out);
bool textreal(std::string_view text, double& out);

}  // namespace marvex
