// Echo sections of the load cases: the disturbance selections, cases, combinations and
// polynomial inputs; the actuator bounds and sensors of ACT runs; the first array output.
#include <algorithm>
#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/echo_lines.hpp"
#include "deck/echo_words.hpp"

namespace marvex::echo {

namespace {

// Prints the stored load-case tables of the run as report lines through EchoOut and stores nothing
// back. The loops run over entry numbers that count from 1, with each card count clamped to the
// capacity of its table, and casesecho_at only changes the type of a number, so element 0 is not
// read. disturbances takes the steps of a case and the coefficients of a surface from the
// EchoIndex, which must have been built after those tables were filled. The other two sections
// read the context directly and return before writing their title when the run does not call for
// them.
std::size_t casesecho_at(int k)
{
    return static_cast<std::size_t>(k);
}

// A negative count gives 0, so the loop over it does not run, and a count above the capacity stops
// at the capacity. The loops include the upper bound, so a table needs an element at index
// `capacity` itself.
int upto(int count, std::size_t capacity)
{
    return std::clamp(count, 0, static_cast<int>(capacity));
}

// The block of one surface's disturbance polynomial: its settings and every coefficient.
void polyblock(EchoOut& out, const std::vector<int>& entries, int sid, std::size_t slot)
{
    // The settings are stored per slot, while the coefficients carry their own surface id; the
    // caller passes both keys for the same surface.
    const PolyPrm& prm = out.ctx.distinp.polyprm;
    const PolyInp& p = out.ctx.distinp.polyinp;
    const CoefForm form = prm.form[slot];
    out.ival("Surface SID     =", sid);
    out.ival("Polynomial Type =", prm.type[slot], polytypeword(prm.type[slot]));
    out.ival("Component       =", codeof(prm.comp[slot]), componentword(prm.comp[slot]));
    out.ival("Form of data    =", codeof(form), formword(form));
    for (int e : entries) {
        auto se = casesecho_at(e);
        if (form == CoefForm::Ab) {
            // 2I4,6X,2I4 fills the same 22 columns as I8,6X,I8, so the coefficients line up with
            // the factors of the DFCASE lines. The second E12.5 still works under the 1P scale
            // factor.
            out.put(fmt("(2X,A17,2I4,6X,2I4,T48,1PE12.5,2X,E12.5)",
                        {"ZC L,S,N,M,Re,Im=", p.lid[se], p.sid[se], p.n[se], p.m[se], p.a[se], p.b[se]}));
        } else {
            // The 0P cancels the scale factor that 1P leaves in force. Without it F8.1 would print
            // the phase times ten, 45.0 as 450.0.
            out.put(fmt("(2X,A17,2I4,6X,2I4,T48,1PE12.5,0PF8.1)",
                        {"ZC L,S,N,M,Mg,Ph=", p.lid[se], p.sid[se], p.n[se], p.m[se], p.a[se], p.b[se]}));
        }
    }
}

}  // namespace

void disturbances(EchoOut& out, const EchoIndex& index)
{
    const RunContext& ctx = out.ctx;
    const CardCounts& cc = ctx.cardcounts;
    const DistSel& d = ctx.distsel;
    out.title("DISTURBANCE DATA");
    out.ival("DisFEA          =", codeof(d.fea));
    out.ival("DisVEC          =", codeof(d.vec));
    // A code with no row in the word table yields an empty word, and the line then ends after the
    // number.
    out.ival("DisPOL          =", codeof(d.pol), polysourceword(codeof(d.pol)));
    out.ival("DisHI           =", codeof(d.hit));
    out.ival("DisZRN          =", codeof(d.zint));

    const int ndf = upto(cc.dfcase, kMaxList);
    if (ndf > 0) out.empty();
    for (int k = 1; k <= ndf; ++k) {
        auto sk = casesecho_at(k);
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,2X,E12.5)", {"DFCASE          =", ctx.dfcase.lo[sk], ctx.dfcase.hi[sk],
                                                                ctx.dfcase.factor[sk], ctx.dfcase.factor2[sk]}));
    }
    const int ndf1 = upto(cc.dfcase1, kMaxList);
    if (ndf1 > 0) out.empty();
    for (int k = 1; k <= ndf1; ++k) {
        auto sk = casesecho_at(k);
        const DfCase1& c = ctx.dfcase1;
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,2X,E12.5,I2)",
                    {"DFCASE1         =", c.lo[sk], c.hi[sk], c.factor[sk], c.factor2[sk], codeof(c.step[sk])}));
        // The steps are grouped by the number of their DFCASE1 entry, not by a case id, so k is
        // the right key. A case without steps gets an empty list and no STEP lines.
        for (int r : index.stepsbycase[k]) {
            out.put(fmt("(2X,A17,18X,1PE12.5,2X,E12.5)",
                        {"STEP            =", ctx.dfrange.lo[casesecho_at(r)], ctx.dfrange.hi[casesecho_at(r)]}));
        }
    }
    const DlComb& lc = ctx.dlcomb;
    for (int k = 1; k <= upto(cc.dlcomb, kMaxDlcomb); ++k) {
        auto sk = casesecho_at(k);
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,I8)",
                    {"Lin Combination =", lc.lid[sk], lc.caseid[sk], lc.factor[sk], lc.source[sk]}));
    }

    // One polynomial block per surface that has disturbance polynomial entries.
    const int n = upto(cc.nslot, kMaxSlots);
    for (int k = 1; k <= n; ++k) {
        const int sid = ctx.surftab.id[casesecho_at(k)];
        // The loop goes by slot to keep the blocks in surface order, and the slot's id finds the
        // entries. A surface without entries gets no block, not even its settings.
        const std::vector<int>& entries = index.distpolybysid[sid];
        if (!entries.empty()) polyblock(out, entries, sid, casesecho_at(k));
    }
}

void actuators(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    if (ctx.runcontrol.soltype != SolType::Act) return;
    out.title("ADAPTIVE CONTROL DATA");
    const AfCase& a = ctx.afcase;
    for (int k = 1; k <= upto(ctx.cardcounts.afcase, kMaxList); ++k) {
        auto sk = casesecho_at(k);
        // An entry with both ends 0 holds no range and is passed over; one with 0 and 5 is still
        // printed.
        if (a.lo[sk] == 0 && a.hi[sk] == 0) continue;
        out.put(fmt("(2X,A17,I8,6X,I8,T48,1PE12.5,2X,E12.5)",
                    {"Act Range/Limits=", a.lo[sk], a.hi[sk], a.lower[sk], a.upper[sk]}));
    }
    const SensorTab& t = ctx.sensortab;
    for (int k = 1; k <= upto(t.npairs, kMaxList); ++k) {
        auto sk = casesecho_at(k);
        const int slot = t.slot[sk];
        // A sensor stores a slot, but the echo names the surface by its id. A slot outside 1 to
        // kMaxSlots prints id 0 instead of reading outside the table.
        const int sid = slot >= 1 && slot <= static_cast<int>(kMaxSlots) ? ctx.surftab.id[casesecho_at(slot)] : 0;
        out.put(fmt("(2X,A,I8,2X,A,I8)", {"Sensor: SID=", sid, "Node ID=", t.node[sk]}));
    }
}

void arrayoutput(EchoOut& out)
{
    const RunContext& ctx = out.ctx;
    const HitReq& h = ctx.hitreq;
    if (ctx.cardcounts.hitout < 1 || h.kind[1] <= datakind::kNone) return;
    out.title("ARRAY OUTPUT");
    out.ival("Array Interpoltn=", h.kind[1], "0=no,1=inp,2=mod,3=act");
    out.ival("Interp type     =", h.format[1], "1=cov,3/4=zmx,6=grid");
    out.ival("Normal option   =", codeof(h.norm[1]), "0=axial,1=normal");
    out.ival("Interp order    =", codeof(h.interp[1]), "2=iso,3=cubic,4=nclos");
    out.ival("Write vis files =", h.vis[1], "0=no,1=vec,2=nod,3=both");
    // Only the formats between these two constants, both included, have grid data to show. The
    // test rests on the numeric order of the arrfmt constants.
    if (h.format[1] >= arrfmt::kGrdint && h.format[1] <= arrfmt::kZgarr) {
        out.ival("Surface number  =", h.sid[1]);
        out.rval("angle (deg)     =", h.angle[1]);
        out.ipair("Nx Ny =# points =", h.nx[1], h.ny[1]);
        out.rpair("Xo Xe           =", h.x0[1], h.x1[1]);
        out.rpair("Yo Ye           =", h.y0[1], h.y1[1]);
    }
}

}  // namespace marvex::echo
