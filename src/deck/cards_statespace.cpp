// State-space output cards: whether the modal state-space matrices are written (SSGEN),
// which responses form the outputs (SSRESP, SSURPOL, SSURRB, SSXNOD, SSXNOD1), which
// forces form the inputs (SSFOR, SSXFOR, SSXFOR1), and the modal force matrix file of the
// residual-vector inputs (MFMFILE%). The state-space stage reads `ssopts` after the modal
// solution. None of these cards has a large-field form.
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

Next ssgen(DeckReader& r)
{
    wordfield(r, 1, false, yesnowords, r.ctx.ssopts.ssgen);
    return Next::Read;
}

Next ssresp(DeckReader& r)
{
    SsOpts& s = r.ctx.ssopts;
    wordfield(r, 1, false, kSurfsel, s.rbout);
    wordfield(r, 2, false, kSurfsel, s.polyout);
    wordfield(r, 3, false, kNodesel, s.nodeout);
    wordfield(r, 4, false, yesnowords, s.accel);
    wordfield(r, 5, false, yesnowords, s.losout);
    wordfield(r, 6, false, kSysout, s.sysout);
    return Next::Read;
}

Next ssfor(DeckReader& r)
{
    SsOpts& s = r.ctx.ssopts;
    wordfield(r, 1, false, yesnowords, s.resvec);
    wordfield(r, 2, false, kNodesel, s.forcein);
    return Next::Read;
}

// SSURPOL and SSURRB: the positive ids of the card and of each '*' line after it.
Next surfacelist(DeckReader& r, ListTab<int>& list, int& count, std::string_view name)
{
    do {
        for (int i = 1; i <= 8; ++i) {
            int sid = ival(r, i);
            if (sid <= 0) continue;
            surfacelater(r, r.lineno, sid);
            if (roomfor(r, count, kMaxList, name)) list[static_cast<std::size_t>(++count)] = sid;
        }
        if (!nextline(r)) return Next::End;
    } while (largecontinuation(r.cardbuf));
    return Next::Dispatch;
}

Next ssurpol(DeckReader& r)
{
    return surfacelist(r, r.ctx.ssopts.polysurf, r.ctx.ssopts.npolysurf, "SSURPOL");
}

Next ssurrb(DeckReader& r)
{
    return surfacelist(r, r.ctx.ssopts.rbsurf, r.ctx.ssopts.nrbsurf, "SSURRB");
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
};

void addnode(DeckReader& r, NodeTarget& t, int node, const IVec<6>& dof, int ndof)
{
    if (node <= 0 || !roomfor(r, t.count, kMaxList, t.name)) return;
    auto e = static_cast<std::size_t>(++t.count);
    t.list.id[e] = node;
    t.list.dof[e] = dof;
    t.list.ndof[e] = ndof;
    t.list.asmset[e] = 0;
}

// SSXNOD and SSXFOR: nodes in fields 3-8 and on the lines with a blank column 1 after the
// card, all with the degrees of freedom of the card; a run of '%' lines after them is the
// assembly selection of every node the card added.
Next nodelist(DeckReader& r, NodeTarget t)
{
    ival(r, 1);  // read as the card's layout has it; no phase uses it
    int ndof = 0;
    IVec<6> dof = dofdigits(r, ndof);
    int first = t.count + 1;
    for (int i = 3; i <= 8; ++i) addnode(r, t, ival(r, i), dof, ndof);
    while (nextline(r)) {
        if (r.cardbuf.col1() == ' ') {
            for (int i = 1; i <= 8; ++i) addnode(r, t, ival(r, i), dof, ndof);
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
    return nodelist(r, {r.ctx.ssopts.xnode, r.ctx.ssopts.nxnode, "SSXNOD"});
}

Next ssxfor(DeckReader& r)
{
    return nodelist(r, {r.ctx.ssopts.xforce, r.ctx.ssopts.nxforce, "SSXFOR"});
}

// SSXNOD1 and SSXFOR1: one named node set; the first '%' line after the card is the name
// of the model component, further '%' lines its assembly selection.
Next statespace_nodeset(DeckReader& r, NodeTarget t)
{
    std::size_t e = newentry(r, t.count, kMaxList, t.name);
    t.list.id[e] = ival(r, 1);
    t.list.dof[e] = dofdigits(r, t.list.ndof[e]);
    t.list.asmset[e] = 0;
    std::string name;
    Next next = namethenselection(r, name, t.list.asmset[e]);
    t.list.name.set(e, name);
    return next;
}

Next ssxnod1(DeckReader& r)
{
    return statespace_nodeset(r, {r.ctx.ssopts.xnodeset, r.ctx.ssopts.nxnodeset, "SSXNOD1"});
}

Next ssxfor1(DeckReader& r)
{
    return statespace_nodeset(r, {r.ctx.ssopts.xforceset, r.ctx.ssopts.nxforceset, "SSXFOR1"});
}

constexpr CardRow kStatespaceRows[] = {
    {"SSGEN", Match::Exact, ssgen},
    {"SSRESP", Match::Exact, ssresp},
    {"SSFOR", Match::Exact, ssfor},
    {"SSURPOL", Match::Exact, ssurpol},
    {"SSURRB", Match::Exact, ssurrb},
    {"SSXNOD", Match::Exact, ssxnod},
    {"SSXFOR", Match::Exact, ssxfor},
    {"SSXNOD1", Match::Exact, ssxnod1},
    {"SSXFOR1", Match::Exact, ssxfor1},
    {"MFMFILE%", Match::Exact, filenamecard},
};

}  // namespace

std::span<const CardRow> statespacecards()
{
    return cardforms<kStatespaceRows>();
}

CardTables statespacetables()
{
    return {};
}

}  // namespace marvex
