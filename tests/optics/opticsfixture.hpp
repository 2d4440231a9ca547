// Test support for the optics writers: a run at its defaults in a temporary folder with
// surface slots whose prescription and fit the test sets, term tables built by the fitters'
// own builders, the macro channel open on a file of the folder, readers of the macro, the
// warnings file and the check file, and a checker of the macro-language syntax.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "../driver/driverfixture.hpp"
#include "optics/surpolyconv.hpp"
#include "shapes/polybasis.hpp"
#include "shapes/polyidx.hpp"
#include "records/polytype.hpp"
#include "shapes/termtab.hpp"

namespace marvex::testing {

// A prescription or fitted term: orders and cosine and sine coefficients.
struct PolyTerm {
    int n = 0, m = 0;
    double a = 0.0, b = 0.0;
};

struct OpticsRun : DriverRun {
    SurpolyCache cache;

    OpticsRun()
    {
        ctx.optunitfactor = 1.0;
        ctx.unitnames = {"mm", "mm"};
        ctx.cardcounts.nslot = 4;
        for (int s = 1; s <= 4; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = 100 + s;
            ctx.surftab.opticid[ss] = 4 + s;
            ctx.surftab.label.set(ss, "M" + std::to_string(s));
            ctx.model.nodcnt.perslot[ss] = 50;
        }
        ctx.io.open(ctx.units.macro, dir.file("macro.zpl"), FileStatus::Unknown);
        ctx.io.open(ctx.units.check, dir.file("job.check"), FileStatus::Unknown);
    }

    // The slot's prescription: family, normalising radii and terms placed as the deck
    // reader places SURPOLY entries.
    void prescription(int slot, int type, double rs, double rsy, const std::vector<PolyTerm>& terms)
    {
        const auto ss = static_cast<std::size_t>(slot);
        SurfTab& st = ctx.surftab;
        st.geomtype[ss] = type;
        st.normlen[ss] = rs;
        st.normlen2[ss] = rsy;
        st.polycoef[ss].fill(0.0);
        st.npolycoef[ss] = 0;
        st.aspmaxn[ss] = 0;
        bool odd = false;
        for (const PolyTerm& t : terms) {
            const int pos = polypos(type, t.n, t.m);
            ASSERT_GT(pos, 0);
            st.polycoef[ss][static_cast<std::size_t>(pos)] = t.a;
            int last = pos;
            if (ispaired(type) && t.m > 0) st.polycoef[ss][static_cast<std::size_t>(++last)] = t.b;
            st.npolycoef[ss] = std::max(st.npolycoef[ss], last);
            if (isasphere(type)) {
                st.aspmaxn[ss] = std::max(st.aspmaxn[ss], t.n);
                odd = odd || t.n % 2 != 0;
            }
        }
        if (odd) st.aspmaxn[ss] = 0;
    }

    // The slot's fit: family, orders and radii, and its term table as the fitter builds it.
    TermTab fit(int slot, int type, int n, int m, double rf, double rfy = 0.0)
    {
        const auto ss = static_cast<std::size_t>(slot);
        ctx.fitopts.fittype[ss] = type;
        ctx.fitopts.maxn[ss] = n;
        ctx.fitopts.maxm[ss] = m;
        ctx.fitopts.normrad[ss] = rf;
        ctx.fitopts.norm2[ss] = rfy;
        ctx.surftab.fitflag[ss] = 1;
        TermTab tab;
        TermRequest rq{.mxz = 2000, .a = n, .b = m, .nseg = 1, .symmtype = SymmType::SS, .t = type, .listing = 0};
        EXPECT_TRUE(fittermtab(ctx, rq, tab));
        return tab;
    }

    std::vector<std::string> file(const std::string& name, int unit)
    {
        ctx.io.flush(unit);
        return lines(dir.file(name));
    }
    std::vector<std::string> macro() { return file("macro.zpl", ctx.units.macro); }
    std::vector<std::string> check() { return file("job.check", ctx.units.check); }
    std::vector<std::string> warnings()
    {
        std::vector<std::string> all;
        std::string w;
        ctx.io.rewind(ctx.units.warn);
        while (ctx.io.read(ctx.units.warn, w)) all.push_back(w);
        return all;
    }
};

// The value of a polynomial of family t with normalising radii L and L6 at (x, y).
inline double polyvalue(int t, double L, double L6, const std::vector<PolyTerm>& terms, double x, double y)
{
    double z = 0.0;
    for (const PolyTerm& p : terms) {
        double r = 0.0, l = L;
        ShapeDerivs d;
        polybasis(t, p.n, p.m, p.a, p.b, x, y, r, l, L6, 0.0, d);
        z += d.z;
    }
    return z;
}

// The fitted terms of a term table with a coefficient list (two places per row) times s.
inline std::vector<PolyTerm> fittedterms(const TermTab& tab, const std::vector<double>& coef, double s)
{
    std::vector<PolyTerm> out;
    for (int j = 0; j < tab.nzc; ++j) {
        const TermRow& r = tab.rows[static_cast<std::size_t>(j)];
        out.push_back({r.n, r.m, s * coef[static_cast<std::size_t>(2 * j)], s * coef[static_cast<std::size_t>(2 * j + 1)]});
    }
    return out;
}

// Points of a disc of radius rmax: the centre and rings of 24.
inline std::vector<std::array<double, 2>> discpoints(double rmax, int rings = 12)
{
    std::vector<std::array<double, 2>> p{{0.0, 0.0}};
    for (int i = 1; i <= rings; ++i)
        for (int k = 0; k < 24; ++k) {
            const double r = rmax * i / rings, t = 6.283185307179586 * (k + 0.37 * i) / 24;
            p.push_back({r * std::cos(t), r * std::sin(t)});
        }
    return p;
}

inline int countlines(const std::vector<std::string>& lines, const std::string& line)
{
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
}

// Every line of a macro is a comment, an assignment, a line of the header's prompt loop,
// a SURP or IMPORTEXTRADATA command (surface reference, then its arguments separated by
// commas), or a line of a warning or message block. With `needloop` no surf_pntr line
// comes before the prompt loop, and `bynumber` false allows no SURP line by number.
inline void expectzplsyntax(const std::vector<std::string>& lines, const std::string& name, bool bynumber = true,
                            bool needloop = true)
{
    static const std::regex assignment(
        R"re(^(dz =[ -]\d\.\d{15}E[+-]\d\d|B\$="[A-Z_0-9]+"|A\$ = \$MACROPATH\(\)|B\$ = "[^" ]+"|C\$ = A\$ \+ "\\\\" \+ B\$|num_mvx_surf =[ \d]{3}|prompt_string\$ = "Select Marvex surface number " \+ \$str\(i_mvx_surf\)|surf_pntr\(i_mvx_surf\)=current_surf)$)re");
    static const std::regex loop(
        R"re(^(Declare surf_pntr,integer, 1,999|format 2 int|for i_mvx_surf = 1,num_mvx_surf,1|input prompt_string\$, current_surf|next)$)re");
    static const std::regex surp(
        R"re(^SURP (\d{3,}|surf_pntr\(\d{3,}\)), ?(TYPE|SDLL|PARM|EDVA|BOR|BDX|BDY|BTX|BTY|BTZ|APU|THIC|CURV), *[^, ][^,]*(, *[^, ][^,]*)?$)re");
    static const std::regex import(R"re(^IMPORTEXTRADATA [ \d]{2}\d+, C\$$)re");
    bool loopdone = false, inloop = false;
    for (const std::string& l : lines) {
        if (l.rfind("for i_mvx_surf", 0) == 0) inloop = true;
        if (inloop && l == "next") loopdone = true;
        const bool comment = !l.empty() && l[0] == '!';
        const bool block = l.empty() || l == " " || l.rfind(" **", 0) == 0 || l.rfind("  **", 0) == 0 || l.rfind("   ", 0) == 0;
        const bool ok = comment || block || std::regex_match(l, assignment) || std::regex_match(l, loop) ||
                        std::regex_match(l, surp) || std::regex_match(l, import);
        EXPECT_TRUE(ok) << name << ": " << l;
        if (l.find("surf_pntr(") != std::string::npos && l.rfind("surf_pntr(i_mvx_surf)", 0) != 0 &&
            l.rfind("Declare", 0) != 0) {
            EXPECT_TRUE(loopdone || !needloop) << name << ": surf_pntr before the prompt loop: " << l;
        }
        if (!bynumber && l.rfind("SURP ", 0) == 0) {
            EXPECT_EQ(l.rfind("SURP surf_pntr(", 0), 0u) << name << ": " << l;
        }
    }
}

}  // namespace marvex::testing
