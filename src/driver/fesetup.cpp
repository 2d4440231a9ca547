// FE-interface set-up of the driver.
#include "driver/fesetup.hpp"

#include <vector>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "driver/driverstate.hpp"
#include "run/ifacemsgs.hpp"
#include "platform/feainterface.hpp"
#include "platform/textconv.hpp"

namespace marvex {

namespace {

// Turns the deck's surface, lens, vector, node and case entries into the flat, NUL-terminated
// arrays an FE interface library takes, calls it, and points the run at the exchange files. The
// helpers fill the work arrays in `ds.fesetup`, then the argument builders wrap them in spans
// without copying. Filling therefore has to be finished before wrapping, and the work arrays must
// stay untouched until `SETUPREAD` returns. `SETUPWRITE` runs first, and each call's status goes
// through `ifacemsgs`. The file names and channels in the context change only after both calls.
constexpr std::size_t kListLen = 560;
constexpr std::size_t kNameLen64 = 64;

// 1-based per-entry table as the library takes it: the first element belongs to entry 1.
template <class Tab>
auto fesetup_entries(const Tab& tab, int count)
{
    // A negative count gives an empty span and a count above the capacity is cut to it. The result
    // is a view of the table, so it also follows later changes to the entries.
    std::size_t n = count < 0 ? 0 : std::min(static_cast<std::size_t>(count), Tab::capacity);
    return std::span(tab.v).subspan(1, n);
}

// A NUL-terminated copy of a blank-padded engine text, for a library argument of the
// text's own length. A text that fills its field has no room for its terminator.
std::string cstring(RunContext& ctx, const std::string& text, std::size_t len, const char* what)
{
    // `len` is the full buffer length including the terminator: a limit of 11 admits at most 10
    // characters, which is the number the message prints.
    std::string c = padto(text, len);
    if (!ftocstr(c)) {
        stoprun(ctx, {std::string(" **Error: ") + what + " too long for the FE interface (at most " +
                          std::to_string(len - 1) + " characters):",
                      " " + std::string(rtrim(text))});
    }
    return c;
}

// Appends `count` blank-padded texts of srclen characters, NUL-terminated, to an array of
// srclen + 1 characters per element (which always has room for the terminator).
template <class Texts>
void cnames(CTextArray& out, const Texts& texts, std::size_t first, int count, std::size_t srclen)
{
    // Elements sit at a fixed stride of srclen + 1. With 64-character names the stride is 65, so
    // the third element starts at offset 130. A negative count gives an array of no elements.
    out.reset(static_cast<std::size_t>(std::max(count, 0)), srclen + 1, '\0');
    for (int i = 0; i < count; ++i) {
        // `first` is 1 for the deck's 1-based tables and 0 for plain vectors, while the output is
        // packed from element 0 in both cases.
        std::string t = padto(texts[first + static_cast<std::size_t>(i)], srclen);
        ftocstr(std::span<const char>(t), srclen, out.all().subspan(static_cast<std::size_t>(i) * (srclen + 1), srclen + 1), srclen + 1, 1);
    }
}

void cnames(CTextArray& out, const std::vector<std::string>& texts, std::size_t srclen)
{
    cnames(out, texts, 0, static_cast<int>(texts.size()), srclen);
}

// Range entries followed by named entries, each with its owner and assembly list.
template <class Ranges, class Named>
void joinfamily(RunContext& ctx, FeFamilyWork& w, const Ranges& ranges, int nrange, const Named& named, int nnamed,
                const char* what, bool echo)
{
    // Owners and lists are parallel: index k of both describes the same entry. With 2 range and 3
    // named entries, 0 to 1 are the ranges, 2 to 4 the named ones, and `njoined` is 5. Clearing
    // first keeps a repeated call from appending to old entries.
    w.owner.clear();
    w.lists.clear();
    for (int i = 1; i <= nrange; ++i) {
        int owner = ranges.owner(i);
        w.owner.push_back(owner);
        w.lists.push_back(assemblylist(ctx, ranges.asmset(i), what, owner));
        // Only range entries are echoed to the screen; the named entries below are not, whatever
        // `echo` says.
        if (echo) ctx.io.writelist(ctx.units.screen, {w.lists.back()});
    }
    for (int j = 1; j <= nnamed; ++j) {
        int owner = named.owner(j);
        w.owner.push_back(owner);
        w.lists.push_back(assemblylist(ctx, named.asmset(j), what, owner));
    }
    w.njoined = nrange + nnamed;
}

// Accessors that give the range and named entries of the deck's lists one shape.
template <class L>
struct ById {
    // Holds a reference, so the deck table must outlive the accessor. Indexes are the deck's
    // 1-based ones.
    const L& l;
    int owner(int i) const { return l.sid[i]; }
    int asmset(int i) const { return l.asmset[i]; }
};
template <class L>
struct ByLens {
    // Same shape as `ById`, but the owner is taken from `lensid`, which lets `joinfamily` serve
    // lenses unchanged.
    const L& l;
    int owner(int i) const { return l.lensid[i]; }
    int asmset(int i) const { return l.asmset[i]; }
};

void nodeslists(RunContext& ctx, FeNodesWork& w, SsNodeSel sel, const SsNodeList& nodes, int nnode,
                const SsNodeList& sets, int nset, const char* what)
{
    // Both vectors are emptied before the selection is looked at, so a selection other than Node
    // or Name leaves no ids or lists behind.
    w.nodeid.clear();
    w.lists.clear();
    if (sel == SsNodeSel::Node) {
        for (int i = 1; i <= nnode; ++i) {
            w.nodeid.push_back(nodes.id[i]);
            w.lists.push_back(assemblylist(ctx, nodes.asmset[i], what, nodes.id[i]));
        }
        // A count of 0 still resets the name array, so no names of an earlier call remain when
        // nodes are chosen by number.
        cnames(w.names, sets.name, 1, 0, kNameLen64);
    } else if (sel == SsNodeSel::Name) {
        // Named sets fill no node ids; the lists follow the order of the names converted on the
        // next line.
        for (int i = 1; i <= nset; ++i) w.lists.push_back(assemblylist(ctx, sets.asmset[i], what, sets.id[i]));
        cnames(w.names, sets.name, 1, nset, kNameLen64);
    } else {
        cnames(w.names, sets.name, 1, 0, kNameLen64);
    }
    // Converted here, after whichever branch filled the lists, so the caller need not do it as it
    // does for the surface and lens families.
    cnames(w.clists, w.lists, kListLen);
}

// Gathers views only. The range and named spans come straight from the deck tables, while names,
// joined owners and lists come from `w`, which must already hold the converted forms.
SetupFamily familyargs(const FeFamilyWork& w, int nrange, std::span<const int> rowner, std::span<const int> rfirst,
                       std::span<const int> rlast, int nnamed, std::span<const int> nowner)
{
    SetupFamily f;
    f.nrange = nrange;
    f.rangeowner = rowner;
    f.rangefirst = rfirst;
    f.rangelast = rlast;
    f.nnamed = nnamed;
    f.namedowner = nowner;
    f.names = w.names.all();
    f.njoined = w.njoined;
    f.joinedowner = w.owner;
    f.lists = w.clists.all();
    return f;
}

SetupNodes nodesargs(const FeNodesWork& w, SsNodeSel sel, int nnode, int nset)
{
    // The spans refer to `w`, so it must have been filled by `nodeslists` for the same selection
    // and must not be refilled while the arguments are in use.
    SetupNodes n;
    n.sel = codeof(sel);
    n.nnode = nnode;
    n.nodeid = w.nodeid;
    n.nnamed = nset;
    n.names = w.names.all();
    n.nlists = nset;
    n.lists = w.clists.all();
    return n;
}

void renametoexchange(RunContext& ctx, std::string& name, const char* card)
{
    // The name is changed in place. One with no room for the new suffix stops the run instead of
    // being cut to a different file's name.
    if (!newsuffix(name, "amvx")) {
        stoprun(ctx, {std::string(" **Error: ") + card + " name too long for its exchange file name (.amvx):",
                      " " + std::string(rtrim(name))});
    }
}

}  // namespace

bool fesetupneeded(const RunContext& ctx)
{
    FeaProg fea = ctx.runcontrol.feaprog;
    // Both conditions must hold: the FE program is one that `assemblyprog` accepts, and the
    // parameter is not 98, the value that switches this set-up off.
    return ctx.iparam[kParam98] != 98 && assemblyprog(fea);
}

std::string assemblylist(RunContext& ctx, int setno, const char* what, int owner)
{
    // The list starts as 560 blanks, and a set number outside the stored sets returns it
    // unchanged, so an entry without an assembly set gets a blank list, not an error.
    std::string list(kListLen, ' ');
    const AsmNames& a = ctx.asmnames;
    if (setno < 1 || setno > a.nasmset || static_cast<std::size_t>(setno) > kMaxAsmSets) return list;
    // The stored length is capped at the set's size, so the loop does not walk past the row of
    // positions.
    int len = std::min(a.asmsetlen[static_cast<std::size_t>(setno)], static_cast<int>(kAsmSetSize));
    for (int k = 1; k <= len; ++k) {
        int pos = a.asmset[static_cast<std::size_t>(setno)][static_cast<std::size_t>(k)];
        // A position outside 1 to `nasm` adds no name but counts as success. Its separator is
        // still added unless it is the last position.
        bool ok = pos < 1 || pos > a.nasm || appendtrim(list, a.asmname[static_cast<std::size_t>(pos)]);
        // The slash goes between positions only: a set of three gets slashes after the first and
        // second, none after the third.
        if (ok && k < len) ok = appendtrim(list, "/");
        if (!ok) {
            // An overflowing list stops the run, because a shortened one would select fewer
            // assemblies than the card asks for.
            stoprun(ctx, {fmt("(A,I4,A)", {" **Error: assembly names of a card entry exceed", static_cast<int>(kListLen),
                                           " characters"}),
                          fmt("(A,A,A,I10)", {"   card ", what, ", id =", owner})});
        }
    }
    return list;
}

void fesetup(RunContext& ctx, DriverState& ds)
{
    const CardCounts& cc = ctx.cardcounts;
    FeSetupWork& w = ds.fesetup;

    // NUL-terminated copies of the engine version, the job name and the three file names.
    std::string version = cstring(ctx, ds.banner.release, 11, "engine version text");
    // These local strings must live until `SETUPREAD` returns, since the arguments keep their
    // `c_str()` pointers. Being copies, they also keep the original file names when the context's
    // names are changed at the end.
    std::string job = cstring(ctx, ctx.jobname, kFileLen, "job name");
    std::string modfile = cstring(ctx, ctx.filenames.modfile, kFileLen, "MODFILE% name");
    std::string dffile = cstring(ctx, ctx.dffile.name, kFileLen, "DFFILE% name");
    std::string affile = cstring(ctx, ctx.affile.name, kFileLen, "AFFILE% name");

    // Assembly lists, family by family, each entry in deck order.
    joinfamily(ctx, w.surf, ById<RangeList>{ctx.surfrange}, cc.surdef, ById<CompList>{ctx.surfcomp}, cc.surdef1,
               "SURDEF", true);
    joinfamily(ctx, w.rb, ById<RangeList>{ctx.surfrb}, cc.surrb, ById<CompList>{ctx.surfrbcomp}, cc.surrb1, "SURRB",
               false);
    joinfamily(ctx, w.lens, ByLens<LensRange>{ctx.lensrange}, cc.lendef, ByLens<LensComp>{ctx.lenscomp}, cc.lendef1,
               "LENDEF", false);
    w.veclists.clear();
    // Vector entries have no range form, so their lists are built directly and stay in step with
    // `vecnames`.
    for (int i = 1; i <= cc.vector; ++i) w.veclists.push_back(assemblylist(ctx, ctx.vectab.asmset[i], "VECTOR", ctx.vectab.id[i]));
    const SsOpts& ss = ctx.ssopts;
    nodeslists(ctx, w.outnodes, ss.nodeout, ss.xnode, ss.nxnode, ss.xnodeset, ss.nxnodeset, "SSXNOD");
    nodeslists(ctx, w.forcenodes, ss.forcein, ss.xforce, ss.nxforce, ss.xforceset, ss.nxforceset, "SSXFOR");

    // The libraries' forms of the names and lists.
    cnames(w.surf.names, ctx.surfcomp.name, 1, cc.surdef1, kNameLen64);
    // Reads the lists that `joinfamily` filled above, ranges before named entries, whereas the
    // names on the line before cover the named entries alone.
    cnames(w.surf.clists, w.surf.lists, kListLen);
    cnames(w.rb.names, ctx.surfrbcomp.name, 1, cc.surrb1, kNameLen64);
    cnames(w.rb.clists, w.rb.lists, kListLen);
    cnames(w.lens.names, ctx.lenscomp.name, 1, cc.lendef1, kNameLen64);
    cnames(w.lens.clists, w.lens.lists, kListLen);
    cnames(w.vecnames, ctx.vectab.name, 1, cc.vector, kNameLen64);
    cnames(w.cveclists, w.veclists, kListLen);
    cnames(w.dfcase1names, ctx.dfcase1.name, 1, cc.dfcase1, kNameLen64);
    cnames(w.afcasenames, ctx.afcase.name, 1, cc.afcase, kNameLen64);

    ctx.io.writelist(ctx.units.screen, {"  Interfacing with FEA ..."});

    const RunControl& rc = ctx.runcontrol;
    // The closing lengths repeat the buffer sizes given to `cstring`: `kFileLen` for the model
    // file and the job, 11 for the version. A change to one must be made to the other.
    int status = SETUPWRITE(ctx.iface.fea, modfile.c_str(), job.c_str(), codeof(rc.soltype), version.c_str(), 1,
                            static_cast<int>(kFileLen), static_cast<int>(kFileLen), 11);
    ifacemsgs(ctx, status, ctx.units.warn, ctx.units.report, "FEA");

    SetupReadArgs a;
    a.modfile = modfile.c_str();
    a.dffile = dffile.c_str();
    a.affile = affile.c_str();
    a.soltype = codeof(rc.soltype);
    a.symmtype = codeof(rc.symmtype);
    a.lenunit = codeof(rc.lenunit);
    a.tempunit = codeof(rc.tempunit);
    a.forceunit = codeof(rc.forceunit);
    a.nslot = cc.nslot;
    a.slotid = fesetup_entries(ctx.surftab.id, cc.nslot);
    a.slotsel = fesetup_entries(ctx.surftab.seltype, cc.nslot);
    a.surf = familyargs(w.surf, cc.surdef, fesetup_entries(ctx.surfrange.sid, cc.surdef), fesetup_entries(ctx.surfrange.first, cc.surdef),
                        fesetup_entries(ctx.surfrange.last, cc.surdef), cc.surdef1, fesetup_entries(ctx.surfcomp.sid, cc.surdef1));
    // The options are turned into codes in a work vector, which is completed before the span is
    // taken because a growing vector may move its storage.
    w.weightkind.clear();
    for (const WeightOpt o : fesetup_entries(ctx.surftab.rbwt, cc.nslot)) w.weightkind.push_back(codeof(o));
    a.weightkind = w.weightkind;
    a.rb = familyargs(w.rb, cc.surrb, fesetup_entries(ctx.surfrb.sid, cc.surrb), fesetup_entries(ctx.surfrb.first, cc.surrb),
                      fesetup_entries(ctx.surfrb.last, cc.surrb), cc.surrb1, fesetup_entries(ctx.surfrbcomp.sid, cc.surrb1));
    a.nlens = cc.lens;
    a.lensid = fesetup_entries(ctx.lenstab.id, cc.lens);
    a.lenssel = fesetup_entries(ctx.lenstab.sel, cc.lens);
    a.lens = familyargs(w.lens, cc.lendef, fesetup_entries(ctx.lensrange.lensid, cc.lendef),
                        fesetup_entries(ctx.lensrange.first, cc.lendef), fesetup_entries(ctx.lensrange.last, cc.lendef), cc.lendef1,
                        fesetup_entries(ctx.lenscomp.lensid, cc.lendef1));
    a.outnodes = nodesargs(w.outnodes, ss.nodeout, ss.nxnode, ss.nxnodeset);
    a.forcenodes = nodesargs(w.forcenodes, ss.forcein, ss.nxforce, ss.nxforceset);
    a.nvector = cc.vector;
    a.vecfield1 = fesetup_entries(ctx.vectab.id, cc.vector);
    a.vecfield2 = fesetup_entries(ctx.vectab.grid, cc.vector);
    a.vecnames = w.vecnames.all();
    a.veclists = w.cveclists.all();
    // Taken while a selection by names is still in force; the change to all cases comes after the
    // read, so the library sees the deck's own choice.
    a.distsel = codeof(ctx.distsel.fea);
    a.dfstep = codeof(ctx.dfstep.step);
    a.ndfstep = ctx.dfstep.count;
    a.dfsteplo = fesetup_entries(ctx.dfstep.lo, ctx.dfstep.count);
    a.dfstephi = fesetup_entries(ctx.dfstep.hi, ctx.dfstep.count);
    a.ndfcase1 = cc.dfcase1;
    a.dfcase1lo = fesetup_entries(ctx.dfcase1.lo, cc.dfcase1);
    a.dfcase1hi = fesetup_entries(ctx.dfcase1.hi, cc.dfcase1);
    a.dfcase1names = w.dfcase1names.all();
    // Built like `weightkind`: codes first, span afterwards.
    w.dfcase1step.clear();
    for (const StepRule rule : fesetup_entries(ctx.dfcase1.step, cc.dfcase1)) w.dfcase1step.push_back(codeof(rule));
    a.dfcase1step = w.dfcase1step;
    a.ndfrange = cc.dfrange;
    a.dfrangeowner = fesetup_entries(ctx.dfrange.owner, cc.dfrange);
    a.dfrangelo = fesetup_entries(ctx.dfrange.lo, cc.dfrange);
    a.dfrangehi = fesetup_entries(ctx.dfrange.hi, cc.dfrange);
    a.fsttol = ctx.rparam[kParamFsttol];
    a.actsel = codeof(ctx.actctl.fea);
    a.nafcase = cc.afcase;
    a.afcaselo = fesetup_entries(ctx.afcase.lo, cc.afcase);
    a.afcasehi = fesetup_entries(ctx.afcase.hi, cc.afcase);
    a.afcasenames = w.afcasenames.all();
    status = SETUPREAD(ctx.iface.fea, a);
    ifacemsgs(ctx, status, ctx.units.warn, ctx.units.report, "FEA");

    // The exchange files carry every case the selections let through, so a selection by
    // names becomes a selection of all cases.
    if (ctx.distsel.fea == FeaSel::Names) ctx.distsel.fea = FeaSel::All;

    // Renaming waits until both library calls are done. From here on the context names the
    // exchange files, no longer the files given in the deck.
    renametoexchange(ctx, ctx.filenames.modfile, "MODFILE%");
    renametoexchange(ctx, ctx.dffile.name, "DFFILE%");
    renametoexchange(ctx, ctx.affile.name, "AFFILE%");
    // Disturbance and actuator input now share the model's channel number, so an operation on one
    // of the three channels acts on the others too.
    ctx.units.dist = ctx.units.model;
    ctx.units.act = ctx.units.model;
}

}  // namespace marvex
