// The analysis driver's own state for one run: its sizes (`runsizes`), the banner texts
// and start time of the report, the polynomial term table, the run-wide flags it sets,
// the work arrays of the FE-interface set-up, and the cases with the results array. rundriver owns one DriverState and hands it
// (or the parts they need) to the phases; End-of-Job releases its working arrays.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cases/casestore.hpp"
#include "driver/readmodel.hpp"
#include "eqngen/eqncards.hpp"
#include "optics/surpolyconv.hpp"
#include "los/loscoeftab.hpp"
#include "poly/coeforder.hpp"
#include "fitviews/fittypes.hpp"
#include "fitviews/surfsummary.hpp"
#include "rigidbody/curvres.hpp"
#include "fitviews/defxyz.hpp"
#include "records/casekinds.hpp"
#include "rigidbody/diffopd.hpp"
#include "rigidbody/rbres.hpp"
#include "run/runbanner.hpp"
#include "shapes/termtab.hpp"
#include "surface/gridarrays.hpp"

namespace marvex {

struct Dr3Host;

// The driver's sizes. The extents of the results array (grids, cases and its capacity
// `mxx`) are 64-bit, so no product of grids and cases can wrap.
struct RunSizes {
    int nslot = 0;            // surface slots in use (surfaces, segments, datum)
    int npoly = 0;            // polynomial slots: the surface slots plus the diffractive ones
    int mxz = 0;              // rows of the term table, later the size of the fit matrices
    std::int64_t nelem = 0;   // elements kept from the model
    std::int64_t ngrid = 0;   // grids kept from the model
    std::int64_t ndist = 0;   // disturbance cases to analyse
    std::int64_t nact = 0;    // actuator cases to analyse
    std::int64_t mxx = 0;     // capacity of the results array
};

// Texts of one element length stored one after another, as the interface libraries take
// them (a name array of 65-character elements, a list array of 561).
struct CTextArray {
    std::size_t len = 0;
    std::vector<char> buf;

    void reset(std::size_t count, std::size_t elemlen, char fill)
    {
        len = elemlen;
        buf.assign(count * elemlen, fill);
    }
    std::size_t count() const { return len == 0 ? 0 : buf.size() / len; }
    std::span<const char> all() const { return buf; }
    std::span<char> all() { return buf; }
};

// One family of selection cards prepared for the FE-interface library: range entries
// followed by named entries, joined into one list of entries.
struct FeFamilyWork {
    int njoined = 0;
    std::vector<int> owner;          // per joined entry: the surface (or lens) id
    std::vector<std::string> lists;  // per joined entry: its assembly list, 560 characters
    CTextArray names;                // the named entries' names, NUL-terminated (65)
    CTextArray clists;               // the joined lists, NUL-terminated (561)
};

// The state-space output or force nodes prepared for the library.
struct FeNodesWork {
    std::vector<int> nodeid;         // first field of each node entry (selection NODE)
    std::vector<std::string> lists;  // per entry: its assembly list, 560 characters
    CTextArray names;                // the named entries' names (selection NAME)
    CTextArray clists;
};

struct FeSetupWork {
    FeFamilyWork surf, rb, lens;
    FeNodesWork outnodes, forcenodes;
    std::vector<std::string> veclists;
    CTextArray vecnames, cveclists;
    CTextArray dfcase1names, afcasenames;
    std::vector<int> dfcase1step;  // the step rules of the DFCASE1 entries, as numbers
    std::vector<int> weightkind;   // the rigid-body weight options of the slots, as numbers
};

struct DriverState {
    RunSizes sizes;
    RunBanner banner;
    TermTab termtab;               // the polynomial term table, `mxz` rows
    ModelTables model;             // the kept elements of the model read
    GridArrays grids;              // the per-entry arrays of the surface set-up
    int ansyseqn = 0;              // 1: ANSYS equations are written (ANSYS and EQNGEN)
    int meshflag = 0;              // 1: some surface slot or lens is meshed internally
    FeSetupWork fesetup;
    CaseStore cases;               // the case rows and the results array
    RbRes rbres;                   // rigid-body motion of every slot and case
    std::vector<int> rbgroups;     // combination by optic: 0 the count, s the slot's group
    RbSet rackrb;                  // segments' motion relative to their parents (racking)
    CurvRes curv;                  // curvature change and power of every slot and case
    // z axis of each slot's fit frame in its VCID axes (index = slot); slots beyond the
    // vector's end take (0, 0, 1), the axis of a fit frame equal to the vertex frame.
    std::vector<std::array<double, 3>> fitaxes;
    std::vector<FitSlotResult> fits;  // the polynomial fit of every slot (index slot-1)
    SurfSummary surfsum;              // statistics of every slot and case: the fits' and the correction's
    CurvRes actcurv;                  // curvature change of every actuator influence function (slot, actuator)
    DefXyz defxyz;                 // deformed positions of the nonlinear path (one point otherwise)
    CaseKind nlfitkind = CaseKind::None;  // case kind of the nonlinear fit (load factor once it ran)
    CoefOrderTables coeforders;       // order of the fitted coefficients (system wavefront runs)
    DiffTab difftab;                  // path differences of diffractive surfaces (FIT runs with gratings)
    SurpolyCache prescriptions;       // prescription polynomials converted for the optics writers
    LosCoefTab lostab;                // line-of-sight coefficients of the surfaces
    int dr3id = 0;                    // design-response identifier handed to the line of sight
    int dynsteps = 0;                 // frequency or time steps of the modal factors (dynamics runs)
    double dresp = 0.0;               // the run's design-response value (line of sight, EQNEXT entries)
    bool loseqnwritten = false;       // the LoS equations are on the equation file
    EqnNumbering eqnnum;              // ids of the generated equations (`eqnbase`, `eqndigits`)
    const Dr3Host* host = nullptr;    // a host's design-response evaluation: the run restarts from its database
};

}  // namespace marvex
