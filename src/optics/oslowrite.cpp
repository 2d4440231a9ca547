// OSLO interface driver: the command file of each case, its header, and per surface slot
// or lens the rigid-body, polynomial and interferogram writers in their order.
#include "optics/oslowrite.hpp"

#include <algorithm>

#include "arrays/intrecord.hpp"
#include "common/fortran_format.hpp"
#include "optics/covlines.hpp"
#include "optics/opticsnames.hpp"
#include "optics/osloint.hpp"
#include "optics/oslopol.hpp"
#include "optics/oslorb.hpp"
#include "optics/surpolyconv.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"

namespace marvex {

namespace {

// Two slashes and 78 dashes make exactly 80 characters, the most a record of the command file may
// hold, so the callers write it without intrecord.
std::string oslowrite_dashes() { return "//" + std::string(78, '-'); }

// Cases count from 1 and the title table from 0. A case past the end of the table gets three blank
// titles, so its header still has its three title lines.
OpticsTitles oslowrite_titles(const OsloRun& run, std::int64_t lc)
{
    if (lc >= 1 && static_cast<std::size_t>(lc) <= run.titles.size()) return run.titles[static_cast<std::size_t>(lc - 1)];
    return {std::string(60, ' '), std::string(60, ' '), std::string(60, ' ')};
}

// Binds one run and one wavelength index to the three surface writers. It holds references, so the
// run tables and the cache have to outlive it.
struct OsloWriter {
    RunContext& ctx;
    const OsloRun& run;
    SurpolyCache& cache;
    int wvl;

    // Needs no fit: the motion and the radius change come from the run tables, so a slot without a
    // fitted polynomial can still be moved.
    void rb(std::int64_t lc, int slot) const
    {
        OsloRbCall r;
        r.lc = static_cast<int>(lc), r.slot = slot;
        r.motion = zmxmotion(run, slot, lc);
        r.droc = zmxdroc(run, slot, lc);
        oslorb(ctx, r);
    }

    // A slot without a fit result is still handed on, with null terms, and oslopol deals with it.
    // rmax stays 0 when the radius table is missing or too short; the Zernike to Zernike
    // conversion in surpolyconv refuses a radius of 0.
    void pol(std::int64_t lc, int slot, int writeswitch) const
    {
        const FitSlotResult* fit = zmxfit(run, slot);
        OsloPolCall p;
        p.lc = static_cast<int>(lc), p.slot = slot, p.writeswitch = writeswitch;
        p.terms = fit != nullptr ? &fit->terms : nullptr;
        p.coef = zmxcoef(run, slot, lc);
        if (run.rmax != nullptr && static_cast<std::size_t>(slot) < run.rmax->size())
            p.rmax = (*run.rmax)[static_cast<std::size_t>(slot)];
        oslopol(ctx, cache, p);
    }

    // Unlike pol, this returns before calling its writer when the slot has no fit result, so no
    // interferogram call is made for it.
    void intfile(std::int64_t lc, int slot) const
    {
        const FitSlotResult* fit = zmxfit(run, slot);
        if (fit == nullptr) return;
        const std::vector<double> coef = zmxcoef(run, slot, lc);
        OsloIntCall i;
        i.lc = static_cast<int>(lc), i.slot = slot, i.wvl = wvl;
        i.terms = &fit->terms;
        i.coef = coef;
        i.frame = &run.frame;
        osloint(ctx, i);
    }
};

}  // namespace

std::string osloscpname(const RunContext& ctx, int lc, int wvl)
{
    return opticsfilename(ctx, "_osl", OptFileKind::None, lc, wvl, wavelengthpart(ctx, wvl) + ".scp");
}

// The header's order is run titles, stamp, units, case lines, the three titles of the case and its
// number. A file that cannot be opened stops the run, with the reason given by the open call.
void osloopen(RunContext& ctx, const OpticsFrame& frame, int lc, int wvl, const OpticsTitles& titles)
{
    const int unit = covunit(ctx);
    // The same channel serves each case in turn, so whatever is still open on it is closed before
    // the new name is opened.
    ctx.io.close(unit);
    const std::string name = osloscpname(ctx, lc, wvl);
    std::string why;
    if (!ctx.io.open(unit, name, FileStatus::Unknown, FileForm::Formatted, &why))
        stoprun(ctx, {" **Error: OSLO command file cannot be opened", "   " + name, "   " + why});

    // Every record of the command file stays within 80 characters, without trailing blanks.
    for (int i = 1; i <= ctx.titles.count && i <= static_cast<int>(kMaxTitles); ++i)
        ctx.io.write(unit, intrecord("//" + std::string(ctx.titles.line[static_cast<std::size_t>(i)])));
    // The first two characters of the stamp line give way to the comment slashes. The line must
    // have at least two, or substr throws.
    ctx.io.write(unit, "//" + stampline(frame).substr(2));
    // Path-difference runs write no rigid-body commands or polynomials, so the unit lines would
    // describe nothing there.
    if (!opticalpathsol(ctx.runcontrol.soltype)) {
        const std::string u = padto(ctx.unitnames[1], 2);
        ctx.io.write(unit, "//RB motion expressed in optic units=" + u + " and degrees");
        ctx.io.write(unit, "//Normalization radii expressed in optics units=" + u);
    }
    if (!frame.caselines.empty()) {
        // This separator has a blank after the slashes and is 81 characters long, one too many,
        // hence intrecord.
        ctx.io.write(unit, intrecord("// " + std::string(78, '-')));
        // A line with case number 0 belongs to the header of every case; the others appear in the
        // file of their own case.
        for (const CaseLine& l : frame.caselines)
            if (l.lc == 0 || l.lc == lc) ctx.io.write(unit, intrecord("//" + l.text));
    }
    ctx.io.write(unit, oslowrite_dashes());
    for (const std::string& t : titles) ctx.io.write(unit, intrecord("//" + t));
    ctx.io.write(unit, "//Loadcase (LID)=" + widenint(lc, 4));
}

void oslowrite(RunContext& ctx, const OsloRun& run, int wvl)
{
    // Stands in when the run brings no shared cache. Its conversions then last for this call, over
    // all its cases, and are redone at the next wavelength index.
    SurpolyCache local;
    const OsloWriter w{ctx, run, run.prescriptions != nullptr ? *run.prescriptions : local, wvl};
    const RunControl& rc = ctx.runcontrol;
    const SurfTab& st = ctx.surftab;
    const int unit = covunit(ctx);
    const bool path = opticalpathsol(rc.soltype);
    // With 0 oslopol writes nothing, although it is still called.
    const int writeswitch = sagdata(rc) ? 1 : 0;
    const int nslot = std::min(ctx.cardcounts.nslot, static_cast<int>(kMaxSlots));
    const int nlens = std::clamp(ctx.cardcounts.lens, 0, static_cast<int>(kMaxLens));

    // OSLO addresses surfaces by number: optic number 0 would be its object surface. Such a
    // slot is passed over, with one warning per run.
    auto object = [&](int s) { return s >= 1 && s <= static_cast<int>(kMaxSlots) && st.opticid[static_cast<std::size_t>(s)] < 1; };
    // In path runs this list serves the warnings alone; the case loop below goes through the
    // lenses again.
    std::vector<int> slots;
    if (!path)
        for (int s = 1; s <= nslot; ++s)
            if (s != ctx.datumslot) slots.push_back(s);
    if (path)
        for (int l = 1; l <= nlens; ++l) slots.push_back(ctx.lenstab.sid1[static_cast<std::size_t>(l)]);
    // Index 0 means no wavelength loop and 1 its first pass, so later passes do not repeat the
    // warning. A run without cases writes no commands and gives none.
    if (wvl <= 1 && run.ncase >= 1)
        for (int s : slots)
            if (object(s))
                writewarn(ctx, {" ", " **Warning: Oslo - optic number 0 is the object surface",
                                covtextint("   NO commands written for SID=", st.id[static_cast<std::size_t>(s)])});

    for (std::int64_t lc = 1; lc <= run.ncase; ++lc) {
        osloopen(ctx, run.frame, static_cast<int>(lc), wvl, oslowrite_titles(run, lc));
        if (!path) {
            for (int s : slots) {
                // Tested before the separator is written, so a passed-over slot leaves no trace in
                // the file.
                if (object(s)) continue;
                ctx.io.write(unit, oslowrite_dashes());
                // The motion comes before the fit test: an unfitted slot gets its rigid-body
                // commands and nothing more.
                w.rb(lc, s);
                if (st.fitflag[static_cast<std::size_t>(s)] != 1) continue;
                // Sag data go into the command file as a polynomial; any other component goes to
                // an interferogram file of its own.
                if (rc.dispcomp == DispComp::Sag)
                    w.pol(lc, s, writeswitch);
                else
                    w.intfile(lc, s);
            }
        } else {
            // Each lens's path difference is fitted on the slot of its first surface.
            for (int l = 1; l <= nlens; ++l) {
                const int s = ctx.lenstab.sid1[static_cast<std::size_t>(l)];
                if (object(s)) continue;
                ctx.io.write(unit, oslowrite_dashes());
                // object() returns false for a slot number outside the table, so such a slot gets
                // this far. It has to be dropped here, before it indexes fitflag.
                if (s < 1 || s > static_cast<int>(kMaxSlots)) continue;
                if (st.fitflag[static_cast<std::size_t>(s)] == 1) w.intfile(lc, s);
            }
        }
        ctx.io.close(unit);
    }
}

}  // namespace marvex
