// Run-wide records of the disturbance and actuator case selections: sources, FE case
// ranges, step ranges, result files, vector cases, polynomial, hit-map and Zernike-file
// inputs, load combinations, actuator bounds, sensors, constraints and optimiser settings.
#pragma once

#include <string>

#include "records/casesource.hpp"
#include "records/rec_table.hpp"

namespace marvex {

// The source switches of DISTYP and ACTTYP (`distsel`, `actctl`): which cases of each
// source the run reads.
// FE results (field 2): none, every case, the cases of the DFCASE/AFCASE id ranges, or (for
// disturbances) the named cases.
enum class FeaSel : int { None = 0, All = 1, Ranges = 2, Names = 3 };
// Vector cases (field 3): none, every case, the DVCASE/AVCASE ranges.
enum class VecSel : int { None = 0, All = 1, Ranges = 2 };
// Where the data of a source come from: none, the deck's lines, a file, both. The
// polynomial cases take any (DISTYP, ACTTYP field 4), the hit-map and Zernike-file inputs
// None or File (fields 5, 6), the actuator constraint equations any (`aceopt.eqsource`).
enum class DataSource : int { None = 0, Data = 1, File = 2, Both = 3 };

constexpr int codeof(FeaSel s) { return static_cast<int>(s); }
constexpr int codeof(VecSel s) { return static_cast<int>(s); }
constexpr int codeof(DataSource s) { return static_cast<int>(s); }

struct DistSel {
    int comb = 0;
    FeaSel fea = FeaSel::None;
    VecSel vec = VecSel::None;
    DataSource pol = DataSource::None, hit = DataSource::None, zint = DataSource::None;
};

struct DfCase {
    ListTab<int> lo, hi;
    ListTab<double> factor, factor2;
};

// How the steps of an FE subcase are selected (DFCASE1 field 3, DFSTPD1 field 1): by the
// deck-wide rule (DFCASE1 only; the deck's end replaces it), every step, the last step, or
// the steps that the ranges hold.
enum class StepRule : int { Default = 0, All = 1, Last = 2, Ranges = 3 };

constexpr int codeof(StepRule r) { return static_cast<int>(r); }

struct DfCase1 {
    ListTab<int> lo, hi;
    ListTab<double> factor, factor2;
    ListTab<StepRule> step;
    TextTab<kMaxList, kNameLen> name;  // DFCASEN
};

struct DfRange {
    ListTab<double> lo, hi;
    ListTab<int> owner;              // the dfcase1 entry
};

struct DfStep {
    StepRule step = StepRule::Default;  // deck-wide step selection of DFSTPD1 (Default: none given)
    ListTab<double> lo, hi;
    int count = 0;
};

// `DfFile::form` (and the DFOPT card that chooses it): how the disturbance result files
// are listed.
enum class DfForm : int {
    None = 0,
    Single = 1,   // DFFILE%: one file
    List = 2,     // DFFILE1%: a list of files
    Offsets = 3,  // DFFILE2%: a list of files, each with the offset of its subcase ids
};

// The kind of a result file by the extension of its name (`binform`, the opener's format):
// NASTRAN punch text, OP2, OP4, or text OP4 with a binary OP2 companion.
enum class ResultForm : int { Punch = 0, Op2 = 2, Op4 = 4, Op4Text = 6 };

constexpr int codeof(DfForm f) { return static_cast<int>(f); }
constexpr int codeof(ResultForm f) { return static_cast<int>(f); }

struct DfFile {
    DfForm form = DfForm::None;
    std::string name;                // 492 characters
    TextTab<kMaxList, kFileLen> list;  // further files
    int count = 0;
    ListTab<int> offset;             // entry 0 belongs to name, entry k to list file k
    ResultForm binform = ResultForm::Punch;  // checkoptions, then the opener
    int cosout = 0;                  // COSMOS listing (checkoptions)
};

// DVCASE and AVCASE field 6 (`dvcase.cidkind`, `avcase.cidkind`): the frame the components
// of a vector case are given in: the node's result system (FEA, also blank), the slot's VCID
// or FCID (DVCASE only; also the case a slump run makes), the surface's material system
// (MCID) or the coordinate system of field 7 (CID).
enum class VecFrame : int { Fcid = -1, Fea = 0, Vcid = 1, Mcid = 2, Cid = 3 };

constexpr int codeof(VecFrame f) { return static_cast<int>(f); }

struct DvCase {
    ListTab<int> lo, hi;
    ListTab<double> factor, factor2;
    ListTab<int> extra;
    ListTab<VecFrame> cidkind;
    ListTab<int> cid;
};

// A displacement component, along the sag axis or the surface normal: the one the run fits
// and writes (SOL field 3, `runcontrol.dispcomp`), the one an array request writes
// (HITOUT field 3, `hitreq.norm`) and the one a polynomial, hit-map or Zernike-file input
// gives (`polyprm.comp`, `hitinp.comp`, `zintinp.comp`).
enum class DispComp : int { Sag = 0, Norm = 1 };
// How the coefficients of a polynomial input are given (`polyprm.form`): as magnitude and
// angle (MAG) or as the cosine and sine parts (AB).
enum class CoefForm : int { Mag = 0, Ab = 1 };
// The file format of a hit map (`hitinp.format`): GRDINT, OASIS, ZDAT, ZGARR, CSV, and the
// x, y, value lines of XYD (disturbances only). None is left by a word the card does not
// take (XYD on AHINP): the file is read as free values after a title line.
enum class HitFormat : int { None = 0, Grdint = 1, Oasis = 2, Zdat = 3, Zgarr = 4, Csv = 6, Xyd = 7 };
// Where a hit map's extents lie (`hitinp.grid`): not given, at the pixel centres (CENTER),
// at the outer pixel corners (CORNER).
enum class HitPlace : int { Default = 0, Center = 1, Corner = 2 };
// What a hit-map input writes to look at (`hitinp.vis`): nothing, the visualisation files
// of the map on the FE model (YES, NOD), a PNG plot (PNG).
enum class HitVis : int { None = 0, Files = 1, Png = 4 };

constexpr int codeof(DispComp c) { return static_cast<int>(c); }
constexpr int codeof(CoefForm f) { return static_cast<int>(f); }
constexpr int codeof(HitFormat f) { return static_cast<int>(f); }
constexpr int codeof(HitPlace p) { return static_cast<int>(p); }
constexpr int codeof(HitVis v) { return static_cast<int>(v); }

// Polynomial, hit-map and Zernike-file inputs; the run keeps one set for the disturbances
// (distinp) and one for the actuators (actinp).
struct PolyPrm {
    SlotTab<int> type;
    SlotTab<DispComp> comp;
    SlotTab<CoefForm> form;
    SlotTab<double> rnorm, rnorm2, wavelength;
    SlotTab<int> cid;
};

struct PolyInp {
    BigTab<int> lid, sid, n, m;
    BigTab<double> a, b;
};

struct PolyRb {
    ListTab<double> t1, t2, t3, r1, r2, r3;
};

struct HitInp {
    ListTab<int> lid, sid;
    ListTab<DispComp> comp;
    ListTab<HitFormat> format;
    ListTab<double> wavelength, nodata, param;
    ListTab<HitPlace> grid;
    ListTab<int> nx, ny;
    ListTab<double> x0, x1, y0, y1;
    ListTab<int> cid;
    ListTab<HitVis> vis;
    TextTab<kMaxList, kFileLen> file;
    ListTab<int> flag;
};

struct PolyFile {
    int given = 0;
    std::string name;                // 492 characters
};

struct ZintInp {
    ListTab<int> lid, sid;
    ListTab<DispComp> comp;
    ListTab<int> type;
    ListTab<double> wavelength;
    ListTab<int> nterm;
    ListTab<double> param;
    ListTab<int> cid;
    TextTab<kMaxList, kFileLen> file;
    ListTab<int> flag;
};

struct PolyCaseInput {
    PolyPrm polyprm;
    PolyInp polyinp;
    PolyRb polyrb;
    HitInp hitinp;
    PolyFile polyfile;
    ZintInp zintinp;
};

// Load combinations and rigid-body augmentation.
// `dlcomb.source`, `alcomb.source` (DLCOMB and ALCOMB field 4): the source of the case a
// combination term names, a `srctype` code (FEA .. ZINT, `combsource`).
struct DlComb {
    FixedTab<int, kMaxDlcomb> lid, caseid;  // caseid: the combined case (`dlcomb.case`)
    FixedTab<double, kMaxDlcomb> step, factor;
    FixedTab<int, kMaxDlcomb> source, kind;
};

struct AlComb {
    ListTab<int> lid, caseid;
    ListTab<double> factor;
    ListTab<int> source;
};

struct ArbAug {
    ListTab<int> slot, dof;
};

// ACTPRM field 4: the bounded-search method, the active-set clamp (MAXVAL) or an optimiser
// kit (ADSOPT, also blank; DOTOPT). None: no ACTPRM card.
enum class OptMeth : int {
    None = 0,
    Maxval = 1,
    Adsopt = 2,
    Dotopt = 3,
};

constexpr int codeof(OptMeth m) { return static_cast<int>(m); }

// The methods that hand the bounded problem to an optimiser kit.
constexpr bool optkitmethod(OptMeth m) { return m == OptMeth::Adsopt || m == OptMeth::Dotopt; }

// Actuators.
struct ActCtl {
    int comb = 0;
    FeaSel fea = FeaSel::None;
    VecSel vec = VecSel::None;
    DataSource pol = DataSource::None, hit = DataSource::None, zint = DataSource::None;
    int limits = 0, genetic = 0;
    double slopefrac = 0.0;
    OptMeth optmeth = OptMeth::None;
};

struct AfCase {
    ListTab<int> lo, hi;
    ListTab<double> lower, upper;
    TextTab<kMaxList, kNameLen> name;  // AFCASEN
};

struct AvCase {
    ListTab<int> lo, hi;
    ListTab<double> lower, upper;
    ListTab<int> extra;
    ListTab<VecFrame> cidkind;
    ListTab<int> cid;
};

struct AfFile {
    int given = 0;
    std::string name;                // 492 characters
    ResultForm binform = ResultForm::Punch;
    int cosout = 0;
};

struct SensorTab {
    SlotTab<int> count;              // sensors per slot
    ListTab<int> slot, node;         // the (slot, node) pairs
    int npairs = 0;
};

// Actuator constraints and the optimiser settings.
struct AceOpt {
    DataSource eqsource = DataSource::None;
    int gen = 0, csv = 0, filegiven = 0;
    std::string file;                // 492 characters
};

inline constexpr int kOptPrmCount = 10;
inline constexpr int kOptPrmInts = 6;  // settings 1..6 are integers, 7..10 reals

struct OptPrm {
    TextTab<kOptPrmCount, 8> name;  // ISTRAT .. CTLMIN
    FixedTab<int, kOptPrmCount> ivalue;        // settings 1..6
    FixedTab<double, kOptPrmCount> rvalue;     // settings 7..10
};

}  // namespace marvex
