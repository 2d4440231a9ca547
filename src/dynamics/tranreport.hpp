// The writers of the transient response: the surface and line-of-sight blocks of
// <job>_dyn_tran.csv (time histories and their peak summaries), the peak rows of
// <job>_seg_dyn.csv, the peak tables of the report, the "$ TRANSPK" and "$ LOSPEAK" check
// records, and the progress, closing and warning lines. `tranresp` owns the numbers and
// the order of the calls; these routines own the lines.
#pragma once

#include <array>
#include <span>
#include <string>

namespace marvex {

struct RunContext;

inline constexpr int kTranSurfQty = 11;  // RB-Tx .. S-RMS
inline constexpr int kTranLosComps = 9;  // LI-TX .. LO-RV

// Largest and smallest value of every quantity of one history, with the time of each.
// Starts at -1e20 / +1e20 and time 0; a value replaces a stored one only when strictly
// greater (smaller), so of equal extremes the earliest step keeps its time.
template <std::size_t N>
struct TranPeaks {
    std::array<double, N> max, maxt{}, min, mint{};
    TranPeaks() { reset(); }
    void reset()
    {
        max.fill(-1.0e20);
        min.fill(1.0e20);
        maxt.fill(0.0);
        mint.fill(0.0);
    }
    void update(std::span<const double> v, double t)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (v[i] > max[i]) {
                max[i] = v[i];
                maxt[i] = t;
            }
            if (v[i] < min[i]) {
                min[i] = v[i];
                mint[i] = t;
            }
        }
    }
};
using TranSurfPeaks = TranPeaks<kTranSurfQty>;
using TranLosPeaks = TranPeaks<kTranLosComps>;

// The significant digits of the Time column: the fewest, from 6 on, with which every kept
// time prints apart from the one before it, so that steps shorter than the column's
// resolution at 6 digits still read as distinct times. The times come from the modal
// scratch file with 11 significant digits, which is the most the column can show.
inline constexpr int kTranTimeDigitsMin = 6;
inline constexpr int kTranTimeDigitsMax = 11;
int trantimedigits(std::span<const double> times);

// What the run asks for, decided once at the start of the response.
struct TranOut {
    bool surffile = false;  // surface blocks of <job>_dyn_tran.csv
    bool losfile = false;   // line-of-sight blocks of <job>_dyn_tran.csv
    bool segfile = false;   // <job>_seg_dyn.csv
    bool check = false;     // check records
    bool report = false;    // the report is open
    int diag = 0;           // DIAGPRT
    int firstseg = 0;       // first segment slot, 0 without segments
    int timedigits = kTranTimeDigitsMin;  // of the Time column (trantimedigits)
};

// The switches, with the Time column's digits for the kept times.
TranOut tranoutopts(RunContext& ctx, std::span<const double> times);

// Opens <job>_seg_dyn.csv anew (closing it first) and writes its head.
void tranopensegfile(RunContext& ctx);
// The report heading of the analysis (always).
void tranreportheading(RunContext& ctx, const TranOut& o);

// Surface slot w.
void transurfhead(RunContext& ctx, const TranOut& o, int slot);
void transurfrow(RunContext& ctx, const TranOut& o, double time, std::span<const double> vals);  // 11 values
void transurfend(RunContext& ctx, const TranOut& o, int slot, const TranSurfPeaks& p);

// Line-of-sight block b (0 the parent surfaces, k segment k in slot nsurf + k).
void tranloshead(RunContext& ctx, const TranOut& o, int block, int segslot);
void tranlosrow(RunContext& ctx, const TranOut& o, double time, std::span<const double> vals);  // 9 values
void tranlosend(RunContext& ctx, const TranOut& o, int block, int segslot, const TranLosPeaks& p);

// The warning, the closing lines of report and screen and the name of the history file.
void tranclosing(RunContext& ctx, const TranOut& o);

}  // namespace marvex
