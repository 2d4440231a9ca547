// State-space output cards: whether the modal state-space matrices are written (SSGEN),
// which responses form the outputs (SSRESP, SSURPOL, SSURRB, SSXNOD, SSXNOD1), which
// forces form the inputs (SSFOR, SSXFOR, SSXFOR1), and the modal force matrix file of the
// residual-vector inputs (MFMFILE%). The state-space stage reads `ssopts` after the modal
// solution. None of these cards has a large-field form; their fields are read by position
// (field i + 1 of the page is position i), the lists' lines all having one layout.
//
// What the fields name: the surfaces of SSURPOL and SSURRB (judged with the deck), the grids
// of SSXNOD and SSXFOR and the components of SSXNOD1 and SSXFOR1 (judged once the model is
// read), each where the run writes the state space and the selection of SSRESP or SSFOR
// takes the list.
#include "run/runcontext.hpp"
#include "deck/assynames.hpp"
#include "deck/cardfields.hpp"
#include "deck/cards.hpp"
#include "deck/codes.hpp"
#include "deck/cardtables.hpp"

namespace marvex {

namespace {

constexpr WordCode kSurfsel[] = {{"", codeof(SsSurfSel::None)}, {"NONE", codeof(SsSurfSel::None)},
                                 {"ALL", codeof(SsSurfSel::All)}, {"SID", codeof(SsSurfSel::Sid)}};
constexpr WordCode kNodesel[] = {{"", codeof(SsNodeSel::None)}, {"NONE", codeof(SsNodeSel::None)},
                                 {"NODE", codeof(SsNodeSel::Node)}, {"NAME", codeof(SsNodeSel::Name)}};
constexpr WordCode kSysout[] = {{"", codeof(SsSysOut::None)}, {"NONE", codeof(SsSysOut::None)},
                                {"RMS", codeof(SsSysOut::Rms)}, {"MAG", codeof(SsSysOut::Mag)}};
constexpr Words kSurfselWords{kSurfsel}, kNodeselWords{kNodesel}, kSysoutWords{kSysout};

// The word fields by the numbers of their pages.
constexpr WordField kSsgenSwitch{"SSGEN", 1, 2, &yesnowords};
constexpr WordField kSsrespRb{"SSRESP", 1, 2, &kSurfselWords}, kSsrespPoly{"SSRESP", 1, 3, &kSurfselWords},
    kSsrespNode{"SSRESP", 1, 4, &kNodeselWords}, kSsrespAccel{"SSRESP", 1, 5, &yesnowords},
    kSsrespLos{"SSRESP", 1, 6, &yesnowords}, kSsrespSys{"SSRESP", 1, 7, &kSysoutWords};
constexpr WordField kSsforResvec{"SSFOR", 1, 2, &yesnowords}, kSsforNode{"SSFOR", 1, 3, &kNodeselWords};

// The lists a run reads: the state-space output (SSGEN YES) with the selection of SSRESP or
// SSFOR that names them.
bool statespace_polysid(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.polyout == SsSurfSel::Sid; }
bool statespace_rbsid(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.rbout == SsSurfSel::Sid; }
bool statespace_outnode(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.nodeout == SsNodeSel::Node; }
bool statespace_outname(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.nodeout == SsNodeSel::Name; }
bool statespace_innode(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.forcein == SsNodeSel::Node; }
bool statespace_inname(const RunContext& ctx) { return ctx.ssopts.ssgen == 1 && ctx.ssopts.forcein == SsNodeSel::Name; }

// The reference rows. An id of the lists that names nothing leaves out its outputs or
// inputs, beside the others the list gives: warned.
constexpr RefRow kSsurpolSurface{"SSURPOL", 1, 2, RefKind::Surface, sols::dynamics, RefMiss::Warn, 1, 0,
                                 statespace_polysid, "the state space has no polynomial outputs of it"};
constexpr RefRow kSsurrbSurface{"SSURRB", 1, 2, RefKind::Surface, sols::dynamics, RefMiss::Warn, 1, 0, statespace_rbsid,
                                "the state space has no rigid-body outputs of it"};
constexpr RefRow kSsxnodGrid{"SSXNOD", 1, 4, RefKind::Grid, sols::dynamics, RefMiss::Warn, 0, 0, statespace_outnode,
                             "the state space has no outputs of it"};
constexpr RefRow kSsxnodGridMore{"SSXNOD", 2, 2, RefKind::Grid, sols::dynamics, RefMiss::Warn, 0, 0,
                                 statespace_outnode, "the state space has no outputs of it"};
constexpr RefRow kSsxforGrid{"SSXFOR", 1, 4, RefKind::Grid, sols::dynamics, RefMiss::Warn, 0, 0, statespace_innode,
                             "the state space has no force inputs at it"};
constexpr RefRow kSsxforGridMore{"SSXFOR", 2, 2, RefKind::Grid, sols::dynamics, RefMiss::Warn, 0, 0, statespace_innode,
                                 "the state space has no force inputs at it"};
constexpr RefRow kSsxnod1Component{"SSXNOD1", 2, 2, RefKind::Component, sols::dynamics, RefMiss::Stop, 1, 0,
                                   statespace_outname, "the outputs of the set are its nodes"};
constexpr RefRow kSsxfor1Component{"SSXFOR1", 2, 2, RefKind::Component, sols::dynamics, RefMiss::Stop, 1, 0,
                                   statespace_inname, "the force inputs of the set are at its nodes"};

Next ssgen(DeckReader& r)
{
    wordfield(r, kSsgenSwitch, false, r.ctx.ssopts.ssgen);
    return Next::Read;
}

Next ssresp(DeckReader& r)
{
    SsOpts& s = r.ctx.ssopts;
    wordfield(r, kSsrespRb, false, s.rbout);
    wordfield(r, kSsrespPoly, false, s.polyout);
    wordfield(r, kSsrespNode, false, s.nodeout);
    wordfield(r, kSsrespAccel, false, s.accel);
    wordfield(r, kSsrespLos, false, s.losout);
    wordfield(r, kSsrespSys, false, s.sysout);
    return Next::Read;
}

Next ssfor(DeckReader& r)
{
    SsOpts& s = r.ctx.ssopts;
    wordfield(r, kSsforResvec, false, s.resvec);
    wordfield(r, kSsforNode, false, s.forcein);
    return Next::Read;
}

// SSURPOL and SSURRB: the positive ids of the card and of each '*' line after it, all in
// fields 2-9 of their lines (a negative id is passed over by the list, and named by the
// check of the references).
Next surfacelist(DeckReader& r, ListTab<int>& list, int& count, std::string_view name, const RefRow& row)
{
    do {
        for (int i = 1; i <= 8; ++i) {
            int sid = ival(r, i);
            if (sid != 0) noterefat(r, row, r.lineno, fieldplace(r.cardline, i, false), sid, sid);
            if (sid <= 0) continue;
            if (roomfor(r, count, kMaxList, name)) list[static_cast<std::size_t>(++count)] = sid;
        }
        if (!nextline(r)) return Next::End;
    } while (largecontinuation(r.cardbuf));
    return Next::Dispatch;
}

Next ssurpol(DeckReader& r)
{
    return surfacelist(r, r.ctx.ssopts.polysurf, r.ctx.ssopts.npolysurf, "SSURPOL", kSsurpolSurface);
}

Next ssurrb(DeckReader& r)
{
    return surfacelist(r, r.ctx.ssopts.rbsurf, r.ctx.ssopts.nrbsurf, "SSURRB", kSsurrbSurface);
}

// The degrees of freedom of field 2 (columns 17-24), one digit per column: a digit 1..6
// anywhere in the field selects that degree of freedom.
IVec<6> dofdigits(DeckReader& r, int& ndof)
{
    IVec<6> dof{};
    for (std::size_t col = 17; col <= 24; ++col) {
        int d = intfield(r, r.cardbuf.cols(col, col), 2, false);
        if (d >= 1 && d <= 6) dof[static_cast<std::size_t>(d - 1)] = 1;
    }
    ndof = 0;
    for (int f : dof) ndof += f;
    return dof;
}

struct NodeTarget {
    SsNodeList& list;
    int& count;
    std::string_view name;
    const RefRow& row;      // the nodes of the card line
    const RefRow& rowmore;  // the nodes of the lines after it
};

// A node id of field `i` of the line in hand: noted (0 is no node), and a positive one
// added with the card's degrees of freedom. Each entry's deck line is noted for the checks
// after the deck.
void addnode(DeckReader& r, NodeTarget& t, int i, const IVec<6>& dof, int ndof)
{
    const int node = ival(r, i);
    if (node != 0)
        noterefat(r, r.cardline == 0 ? t.row : t.rowmore, r.lineno, fieldplace(r.cardline, i, false), node, node);
    if (node <= 0) return;
    const std::size_t e = newentry(r, t.count, kMaxList, t.name);
    t.list.id[e] = node;
    t.list.dof[e] = dof;
    t.list.ndof[e] = ndof;
    t.list.asmset[e] = 0;
}

// SSXNOD and SSXFOR: nodes in fields 4-9 and on the lines with a blank column 1 after the
// card (fields 2-9), all with the degrees of freedom of the card; a run of '%' lines after
// them is the assembly selection of every node the card added.
Next nodelist(DeckReader& r, NodeTarget t)
{
    ival(r, 1);  // read as the card's layout has it; no phase uses it
    int ndof = 0;
    IVec<6> dof = dofdigits(r, ndof);
    int first = t.count + 1;
    for (int i = 3; i <= 8; ++i) addnode(r, t, i, dof, ndof);
    while (nextline(r)) {
        if (r.cardbuf.col1() == ' ') {
            for (int i = 1; i <= 8; ++i) addnode(r, t, i, dof, ndof);
            continue;
        }
        int set = 0;
        Next next = selectioninhand(r, set);
        for (int e = first; e <= t.count; ++e) t.list.asmset[static_cast<std::size_t>(e)] = set;
        return next;
    }
    return Next::End;
}

Next ssxnod(DeckReader& r)
{
    return nodelist(r, {r.ctx.ssopts.xnode, r.ctx.ssopts.nxnode, "SSXNOD", kSsxnodGrid, kSsxnodGridMore});
}

Next ssxfor(DeckReader& r)
{
    return nodelist(r, {r.ctx.ssopts.xforce, r.ctx.ssopts.nxforce, "SSXFOR", kSsxforGrid, kSsxforGridMore});
}

// SSXNOD1 and SSXFOR1: one named node set; the first '%' line after the card is the name
// of the model component, further '%' lines its assembly selection.
Next statespace_nodeset(DeckReader& r, SsNodeList& list, int& count, std::string_view card, const RefRow& component)
{
    std::size_t e = newentry(r, count, kMaxList, card);
    list.id[e] = ival(r, 1);
    list.dof[e] = dofdigits(r, list.ndof[e]);
    list.asmset[e] = 0;
    list.name.set(e, "");
    if (!nextline(r)) return Next::End;
    if (r.cardbuf.col1() != '%') return Next::Dispatch;
    list.name.set(e, r.cardbuf.cols(9, 72));
    noterefat(r, component, r.lineno, fieldplace(CardField{card, 2, 2}, false), 0, 0);
    r.ctx.deckrefs.notes.back().name = std::string(rtrim(r.cardbuf.cols(9, 72)));
    return followselection(r, list.asmset[e]);
}

Next ssxnod1(DeckReader& r)
{
    return statespace_nodeset(r, r.ctx.ssopts.xnodeset, r.ctx.ssopts.nxnodeset, "SSXNOD1", kSsxnod1Component);
}

Next ssxfor1(DeckReader& r)
{
    return statespace_nodeset(r, r.ctx.ssopts.xforceset, r.ctx.ssopts.nxforceset, "SSXFOR1", kSsxfor1Component);
}

constexpr CardRow kStatespaceRows[] = {
    {"SSGEN", Match::Exact, ssgen, Large::None, sols::dynamics},
    {"SSRESP", Match::Exact, ssresp, Large::None, sols::dynamics},
    {"SSFOR", Match::Exact, ssfor, Large::None, sols::dynamics},
    {"SSURPOL", Match::Exact, ssurpol, Large::None, sols::dynamics},
    {"SSURRB", Match::Exact, ssurrb, Large::None, sols::dynamics},
    {"SSXNOD", Match::Exact, ssxnod, Large::None, sols::dynamics},
    {"SSXFOR", Match::Exact, ssxfor, Large::None, sols::dynamics},
    {"SSXNOD1", Match::Exact, ssxnod1, Large::None, sols::dynamics},
    {"SSXFOR1", Match::Exact, ssxfor1, Large::None, sols::dynamics},
    {"MFMFILE%", Match::Exact, filenamecard, Large::None, sols::dynamics},
};

constexpr const RefRow* kStatespaceRefs[] = {&kSsurpolSurface, &kSsurrbSurface,    &kSsxnodGrid,       &kSsxnodGridMore,
                                             &kSsxforGrid,     &kSsxforGridMore,   &kSsxnod1Component, &kSsxfor1Component};
constexpr const WordField* kStatespaceWords[] = {&kSsgenSwitch, &kSsrespRb,  &kSsrespPoly,  &kSsrespNode, &kSsrespAccel,
                                                 &kSsrespLos,   &kSsrespSys, &kSsforResvec, &kSsforNode};

}  // namespace

std::span<const CardRow> statespacecards()
{
    return cardforms<kStatespaceRows>();
}

CardTables statespacetables()
{
    return {kStatespaceRefs, kStatespaceWords};
}

}  // namespace marvex
