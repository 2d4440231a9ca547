// Test harness of the state-space model: a dynamics run in memory (dyntest::DynRun) with
// the modes' tables the state-space output reads, the state-space scratch file written by
// the modal set-up's own writer, and a reader of the matrix files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dyntest.hpp"
#include "fitviews/fittypes.hpp"
#include "los/loscoeftab.hpp"
#include "modal/modeshapes.hpp"
#include "records/comptab.hpp"
#include "rigidbody/curvres.hpp"
#include "rigidbody/rbres.hpp"
#include "dynamics/ssresprows.hpp"

namespace marvex::sstest {

struct SsRun : dyntest::DynRun {
    RbSet rbset;
    CurvRes curvres;
    LosCoefTab los;
    std::vector<FitSlotResult> fits;
    CompTab comps;
    std::vector<double> freq;
    std::vector<int> modes;

    // Surface slots with these ids (all surfaces proper) and nm modes of frequencies f.
    void setup(const std::vector<int>& sids, const std::vector<double>& f)
    {
        const int nm = static_cast<int>(f.size());
        slots(sids, 0, nm);
        const int ns = static_cast<int>(sids.size());
        rbset.create(ns, nm);
        curvres.create(ns, nm);
        los = LosCoefTab(ns);
        fits.assign(static_cast<std::size_t>(ns), FitSlotResult{});
        freq = f;
        modes.resize(static_cast<std::size_t>(nm));
        for (int i = 0; i < nm; ++i) modes[static_cast<std::size_t>(i)] = i + 1;
        ctx.ssopts.ssgen = 1;
    }

    // A fitted polynomial of type `type` on slot s: rows {n, m, in use, a, b}; coefficient
    // rows 2t-1 (A) and 2t (B) of mode i are value(t, part, i).
    template <class Value>
    void fit(int s, int type, const std::vector<std::array<int, 5>>& terms, const Value& value)
    {
        ctx.fitopts.fittype[static_cast<std::size_t>(s)] = type;
        FitSlotResult& r = fits[static_cast<std::size_t>(s - 1)];
        r.fitted = true;
        const int nt = static_cast<int>(terms.size());
        r.terms.rows.assign(terms.size() + 2, TermRow{});
        for (int t = 0; t < nt; ++t) {
            const auto& x = terms[static_cast<std::size_t>(t)];
            r.terms.rows[static_cast<std::size_t>(t)] = TermRow{t + 1, x[0], x[1], x[2], x[3], x[4]};
        }
        r.terms.nzc = nt;
        r.terms.matsize = 2 * nt;
        r.nterms = nt;
        r.nzc = 2 * nt;
        r.ncases = nmode;
        r.coef.assign(static_cast<std::size_t>(r.nzc * nmode), 0.0);
        for (int i = 0; i < nmode; ++i)
            for (int t = 0; t < nt; ++t)
                for (int p = 0; p < 2; ++p) r.coefat(2 * t + p, i) = value(t + 1, p, i + 1);
    }

    static void nodeentry(SsNodeList& l, int& count, int id, std::array<int, 6> dof)
    {
        ++count;
        l.id[static_cast<std::size_t>(count)] = id;
        l.dof[static_cast<std::size_t>(count)] = dof;
        int n = 0;
        for (int f : dof) n += f;
        l.ndof[static_cast<std::size_t>(count)] = n;
    }
    void xnode(int id, std::array<int, 6> dof) { nodeentry(ctx.ssopts.xnode, ctx.ssopts.nxnode, id, dof); }
    void xforce(int id, std::array<int, 6> dof) { nodeentry(ctx.ssopts.xforce, ctx.ssopts.nxforce, id, dof); }

    // The scratch file of the modal set-up: force(k, i) for record k of the forced rows
    // (6 per SSXFOR entry), node(k, i) for the output rows (6 per SSXNOD entry), zeta(i).
    template <class F, class N, class Z>
    void scratch(const F& force, const N& node, const Z& zeta)
    {
        const SsOpts& so = ctx.ssopts;
        ctx.sscount[0] = so.forcein != SsNodeSel::None ? 6 * so.nxforce : 0;
        SsRows ss = makessrows(ctx, nmode);
        const int nf = 6 * ss.nforce, no = 6 * ss.nout;
        for (int i = 0; i < nmode; ++i) {
            for (int k = 0; k < nf; ++k) ss.forcerows[static_cast<std::size_t>(i * nf + k)] = force(k + 1, i + 1);
            for (int k = 0; k < no; ++k) ss.outrows[static_cast<std::size_t>(i * no + k)] = node(k + 1, i + 1);
        }
        std::fill(ss.forcefound.begin(), ss.forcefound.end(), 1);
        std::fill(ss.outfound.begin(), ss.outfound.end(), 1);
        std::vector<double> z(static_cast<std::size_t>(nmode));
        for (int i = 0; i < nmode; ++i) z[static_cast<std::size_t>(i)] = zeta(i + 1);
        writessscr(ctx, ss, z);
    }

    SsModeData data() const
    {
        SsModeData md;
        md.ndt = nmode;
        md.nslot = ctx.cardcounts.nslot;
        md.freq = freq;
        md.modeno = modes;
        md.rb = &rbset;
        md.curv = &curvres;
        md.los = &los;
        md.fits = fits;
        md.comps = &comps;
        return md;
    }
};

// The lines of a matrix file read back: every value must be a 16-character field followed by
// a comma.
inline std::vector<std::vector<double>> readmatrix(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    for (const std::string& l : dyntest::linesof(text)) {
        std::vector<double> row;
        EXPECT_EQ(l.size() % 17, 0U) << l.substr(0, 80);
        for (std::size_t at = 0; at + 17 <= l.size(); at += 17) {
            EXPECT_EQ(l[at + 16], ',');
            row.push_back(std::strtod(l.substr(at, 16).c_str(), nullptr));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace marvex::sstest
