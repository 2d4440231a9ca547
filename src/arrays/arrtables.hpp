// What the array runs are handed by the driver: the tables of the model, the surface
// set-up, the cases, the results array and the fits, and the banner texts of the run. The
// runs read them and change none of them.
#pragma once

#include <string>
#include <vector>

namespace marvex {

class ElemTable;
struct GridArrays;
struct ResultsArray;
struct DiffTab;
struct FitSlotResult;
struct CaseTab;
struct DefXyz;
struct VizFeaLayer;

// The run stamp copied into the first comment lines of the array files.
struct ArrBanner {
    std::string maker;    // 15 characters
    std::string product;  // 8
    std::string version;  // 20
    std::string date;     // 11
    std::string time;     // 8
};

struct ArrTables {
    const GridArrays* grids = nullptr;
    const ElemTable* elems = nullptr;
    const ResultsArray* results = nullptr;
    const DiffTab* difftab = nullptr;                 // diffractive table (null or empty without gratings)
    const std::vector<FitSlotResult>* fits = nullptr; // the polynomial fit of every slot (index slot-1)
    const CaseTab* cases = nullptr;
    // Deformed node positions of the nonlinear path once they are filled; null while the
    // node positions of the set-up stand (the linear path, and before the first correction).
    const DefXyz* defxyz = nullptr;
    ArrBanner banner;
    // The FE-interface calls of the array meshes (null: the platform layer).
    const VizFeaLayer* fealayer = nullptr;
};

}  // namespace marvex
