// setdefaults: one straight pass of assignments over the run-wide records. No default
// depends on another, so the order carries no meaning.
#include "deck/setdefaults.hpp"

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "deck/paramtab.hpp"

namespace marvex {

namespace {

// Builds one DeckRecords value that holds the run's defaults and copies it over the records part
// of the run context. makedefaults default-constructs the records, pads their texts with blanks,
// then lets one helper per group of records write its values; a field that no helper names keeps
// what construction gave it. setdefaults makes that value on its first call and only copies it
// later, then replaces the unit table and the deck references with fresh objects.
template <std::size_t N, std::size_t L>
void blank(TextTab<N, L>& tab)
{
    tab.fillblank();
}

// A plain string carries no width of its own, so the caller gives it; assign discards the old
// content and leaves exactly `len` blanks, whatever the length was before.
void blank(std::string& text, std::size_t len)
{
    text.assign(len, ' ');
}

void blanktexts(DeckRecords& r)
{
    blank(r.titles.line);
    blank(r.jobname, kFileLen);
    blank(r.reportfile, kFileLen);
    // The list holds pointers because a braced list of strings would hold copies, and the blanks
    // would never reach the records.
    for (std::string* f : {&r.filenames.modfile, &r.filenames.optfile, &r.filenames.facfile,
                           &r.filenames.dmpfile, &r.filenames.vecfile, &r.filenames.oldfile,
                           &r.filenames.tabfile, &r.filenames.mfmfile})
        blank(*f, kFileLen);
    blank(r.verlabel);
    for (auto& u : r.unitnames) blank(u, 2);
    blank(r.surftab.label);
    blank(r.surftab.longname);
    blank(r.surfcomp.name);
    blank(r.surfrbcomp.name);
    blank(r.asmnames.asmname);
    blank(r.cordnames.name);
    blank(r.matprop.matname);
    blank(r.lenstab.name);
    blank(r.lenscomp.name);
    blank(r.dfcase1.name);
    blank(r.dffile.name, kFileLen);
    blank(r.dffile.list);
    for (PolyCaseInput* in : {&r.distinp, &r.actinp}) {
        blank(in->hitinp.file);
        blank(in->zintinp.file);
        blank(in->polyfile.name, kFileLen);
    }
    blank(r.afcase.name);
    blank(r.affile.name, kFileLen);
    blank(r.aceopt.file, kFileLen);
    blank(r.vectab.name);
    blank(r.vectab.text);
    for (SsNodeList* l : {&r.ssopts.xnode, &r.ssopts.xforce, &r.ssopts.xnodeset, &r.ssopts.xforceset})
        blank(l->name);
    blank(r.mcvar.name);
    for (auto& d : r.apltdof) blank(d, 9);
    blank(r.grdfile.name, kFileLen);
    blank(r.wfefile.name, kFileLen);
    blank(r.qmap2d.file);
    blank(r.qmap3d.file1);
    blank(r.qmap3d.file2);
    blank(r.qmap3m.file);
    blank(r.vox3d.file);
}

// Driven by paramtable: a default goes to rparam or iparam at the definition's own index, and a
// definition of another kind is skipped. Word and Int defaults pass through a cast to int, which
// drops any fraction.
void paramdefaults(DeckRecords& r)
{
    for (const ParamDef& def : paramtable()) {
        if (def.kind == ParamKind::Real)
            r.rparam[def.index] = def.dflt;
        else if (def.kind == ParamKind::Word || def.kind == ParamKind::Int)
            r.iparam[def.index] = static_cast<int>(def.dflt);
    }
    r.losconv[1] = -1;  // no converted line-of-sight coefficient file
}

void surfacedefaults(DeckRecords& r)
{
    SurfTab& s = r.surftab;
    FitOpts& f = r.fitopts;
    // Slots count from 1, so element 0 is left alone. The loop covers kMaxSlots rather than a card
    // count, since no card has been read yet.
    for (std::size_t k = 1; k <= kMaxSlots; ++k) {
        s.geomunit[k] = GeomUnit::NotGiven;
        s.rbwt[k] = WeightOpt::Same;
        s.pretol[k] = 0.001;
        s.meshid0[k] = 100000;
        s.meshn[k] = 10;
        f.fittype[k] = 10;
        f.maxn[k] = 8;
        f.maxm[k] = 6;
        f.rbsub[k] = kRbsubAll;
        f.powsub[k] = kPowsubNone;
        f.subcid[k] = -1;
    }
    // slotnoun and selectionfield compare slot ids with this base: an id equal to it is the master
    // datum, and base + 2 prints as "datum set 2".
    r.datumbase = kDatumBase;
    r.aperscale = 1.0;
}

void opticsdefaults(DeckRecords& r)
{
    LensTable& l = r.lenstab;
    for (std::size_t k = 1; k <= kMaxLens; ++k) {
        l.boxmin[k] = {-1e20, -1e20, -1e20};
        l.boxmax[k] = {1e20, 1e20, 1e20};
        // sp keeps the single-precision rounding: 0.01f is stored as about 0.00999999978, not as
        // the double 0.01. Writing a plain 0.01 here would change the last digits of what is
        // computed from it.
        l.stol[k] = sp(0.01f);
        l.grinparm[k] = sp(0.1f);
    }
    r.matprop.medn = 1.0;
    r.opdopt.dndtmeth = DndtMethod::Surf1;
    r.opdopt.nstep = 10;
}

void casedefaults(DeckRecords& r)
{
    r.distsel.fea = FeaSel::All;
    r.actctl.fea = FeaSel::All;
    // The position in this list is the index of the value: entries 1 to 6 have their default in
    // ivalue and 7 to 10 in rvalue, which therefore starts at 7 and not at 1. ITMAX is entry 5, so
    // ivalue[5] = 100; CTLMIN is entry 10, so rvalue[10] = 2e-6. Moving a name means moving its
    // value too.
    static constexpr const char* kOptNames[kOptPrmCount] = {
        "ISTRAT", "IOPT", "IONED", "IPRINT", "ITMAX", "JTMAX", "DABOBJ", "DELOBJ", "ZRO", "CTLMIN"};
    for (int k = 1; k <= kOptPrmCount; ++k) r.optprm.name.set(static_cast<std::size_t>(k), kOptNames[k - 1]);
    static constexpr int kOptInts[kOptPrmInts] = {0, 3, 2, 0, 100, 20};
    for (int k = 1; k <= kOptPrmInts; ++k) r.optprm.ivalue[k] = kOptInts[k - 1];
    r.optprm.rvalue[7] = 1e-5;
    r.optprm.rvalue[8] = 1e-5;
    r.optprm.rvalue[9] = 1e-6;
    r.optprm.rvalue[10] = 2e-6;
    r.casecnt.work = {3, 13, 25};
}

void dynamicsdefaults(DeckRecords& r)
{
    r.dyninp.modfac = ModFac::Calc;
    r.dyninp.exc.form[1] = ExcForm::Linlin;
    r.dyninp.freq4 = 3;
    r.dyninp.psdlevel = 1.0;
    r.dyninp.nsigma = 1.0;

    r.mcprm.pctile = 95.0;
    r.mcprm.writecsv = McWriteCsv::Yes;
    r.mcprm.cumpsteps = 20;

    r.genprm.maxgen = 25;
    r.genprm.relwin = 4;
    r.genprm.abswin = 4;
    r.genprm.popsize = 50;
    r.genprm.reltol = sp(0.001f);
    r.genprm.abstol = sp(0.001f);
    r.genprm.pswap = sp(0.6f);
    r.genprm.pmutate = 0.0;
}

void outputdefaults(DeckRecords& r)
{
    r.outopts.diagprt = 1;
    r.outopts.csvcols = 200;
    r.outopts.loscomp = LossComp::LiTv;
    r.outopts.losrcomp = LosComp::LiTv;

    EqnOpt& e = r.eqnopt;
    e.pol = 0, e.polmpc = 1, e.polstart = 9, e.polsdig = 3, e.numpdig = 3;
    e.res = 0, e.resmpc = 1, e.resstart = 9, e.gridinc = 100000, e.resresp = ResResp::Both;
    e.ressdig = 3, e.resndig = 3;
    e.los = 0, e.losmpc = 1, e.losstart = 9, e.lossdig = 3, e.losndig = 3, e.losopt = LosEqnForm::Large;
    e.wfe = 0, e.wfempc = 1, e.wfestart = 9, e.wfesdig = 3, e.wfendig = 3;

    SysOpt& s = r.sysopt;
    s.raycs = -1;
    // With the direction below, the ray starts at z = -1 and runs along +z, reaching the origin
    // after a length of 1.
    s.raypos = {0.0, 0.0, -1.0};
    s.raydir = {0.0, 0.0, 1.0};
    s.objindex = 1.0;
    s.raystep = 1.0e-5;
    s.rayconv = 1.0e-5;
    s.raystep2 = 1.0e-5;
    s.raysurftol = 1.0e-8;
    s.mtfscale = s.mtfc1 = s.mtfc2 = s.inttime = 0.0;
    s.wfedel = {sp(1.0e-5f), sp(1.0e-5f), sp(0.001f), sp(0.01f)};
    s.wfdata = 128;
    // Each count goes with the list after it: one entry, at index 1, holding the number 1. Change
    // a count and its list together.
    s.nfld = 1;
    s.fld[1] = 1;
    s.nwvl = 1;
    s.wvl[1] = 1;
}

DeckRecords makedefaults()
{
    DeckRecords r;
    blanktexts(r);
    r.runcontrol.soltype = SolType::Act;
    r.runcontrol.optunit = LenUnit::Mm;
    r.solreals.wavelength = 1.0;
    r.dbreal = 1.0;
    paramdefaults(r);
    surfacedefaults(r);
    opticsdefaults(r);
    casedefaults(r);
    dynamicsdefaults(r);
    outputdefaults(r);
    return r;
}

}  // namespace

void setdefaults(RunContext& ctx)
{
    // The defaults are built once; a run copies them into its records, which reuses the
    // records' storage instead of allocating the tables again.
    static const DeckRecords defaults = makedefaults();
    static_cast<DeckRecords&>(ctx) = defaults;
    // A run can redirect units, as casephase does when it points units.vec at units.slmpvec for a
    // Slump run; a fresh table undoes that.
    ctx.units = UnitTable{};
    ctx.deckrefs = DeckRefs{};  // the notes of the deck read next
}

}  // namespace marvex
