// Term-table generators of every fitted polynomial family.
//
// Each family is an enumeration of its terms in list order with their initial flags; the
// common frame counts the terms first (in closed form, so absurd orders cost nothing),
// stops on a capacity overflow, fills the rows, applies the symmetry masks and lists the
// table. No fixed work grid is involved: the flags of a cell follow from (n, m) directly.
#include "shapes/termtab.hpp"

#include <algorithm>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "records/polytype.hpp"
#include "records/rec_run.hpp"

namespace marvex {

namespace {

enum class Listing { Zernike, XY, CosSin };

constexpr int kZfeGroups = 8;       // extended Fringe: groups k = 0..7 (36 cells)
constexpr int kZfeGroupCells = 36;
constexpr int kZfeExtra = 8;        // then n = 16, 18, ..., 30 with m = 0

// Some cut plane of the sector is a plane of antisymmetry (SA, AA, AS).
bool termtab_antisym(SymmType symmtype) { return firstantisymmetric(symmtype) || secondantisymmetric(symmtype); }

// Number of Zernike cells of radial order n with m <= b (annular: m >= 1 only up to n = 6).
std::int64_t zerncells(int n, int b, bool annular)
{
    if (b < 0) return 0;
    if (annular && n > 6) return n % 2 == 0 ? 1 : 0;
    int hi = std::min(n, b), lo = n % 2;
    return hi >= lo ? (hi - lo) / 2 + 1 : 0;
}

bool isfringe(int t) { return t == polytype::ZFR || t == polytype::ZFR1; }

// Number of even integers in [0, k] (0 for k < 0).
std::int64_t evensupto(std::int64_t k) { return k < 0 ? 0 : k / 2 + 1; }

std::int64_t zrncount(int t, int a, int b)
{
    if (a < 0 || b < 0) return 0;
    if (isfringe(t)) {
        int kmax = std::min(b, 5);
        return static_cast<std::int64_t>(kmax + 1) * (kmax + 2) / 2 + 1;
    }
    if (isannular(t)) {
        std::int64_t count = 0;
        for (int n = 0; n <= std::min(a, 6); ++n) count += zerncells(n, b, true);
        return count + (a > 6 ? evensupto(a) - evensupto(6) : 0);
    }
    // Orders up to b hold n/2 + 1 cells each; above b, even orders hold b/2 + 1 and odd
    // orders (b+1)/2 cells (closed forms, so that absurd orders cost nothing to count).
    std::int64_t top = std::min(a, b);
    std::int64_t count = (top + 1) + (top / 2) * ((top + 1) / 2);
    if (a > b) {
        std::int64_t evens = evensupto(a) - evensupto(b);
        std::int64_t odds = (static_cast<std::int64_t>(a) - b) - evens;
        count += evens * (b / 2 + 1) + odds * ((b + 1) / 2);
    }
    return count;
}

bool aspherealllowed(int t, int j)
{
    if (t == polytype::ASPH || t == polytype::ASPH1) return true;
    if (j % 2 != 0) return false;
    return !(t == polytype::QBFS || t == polytype::QBFS1) || j <= 14;
}

std::int64_t asphcount(int t, int a)
{
    if (a < 0) return 0;
    if (t == polytype::ASPH || t == polytype::ASPH1) return static_cast<std::int64_t>(a) + 1;
    if (t == polytype::QBFS || t == polytype::QBFS1) return std::min(a, 14) / 2 + 1;
    return a / 2 + 1;
}

// Terms of total degree up to max(a, b) with x order <= a and y order <= b.
std::int64_t legcount(int a, int b)
{
    if (a < 0 || b < 0) return 0;
    std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    // every degree d <= lo holds d + 1 terms; every degree above it lo + 1 terms
    return (lo + 1) * (lo + 2) / 2 + (hi - lo) * (lo + 1);
}

std::int64_t gridcount(int a, int b)
{
    if (a < 0 || b < 0) return 0;
    return static_cast<std::int64_t>(a + 1) * (b + 1);
}

std::int64_t xycount(int a, int b)
{
    if (a < 0 || b < 0) return 0;
    std::int64_t D = std::max(a, b);
    return (D + 1) * (D + 2) / 2;
}

[[noreturn]] void capacitystop(RunContext& ctx, std::int64_t matsize, int mxz)
{
    std::string l1 = listdirected({"**ERROR: Too many terms for array size"});
    std::string l2 = listdirected({"  nzc > mxz"});
    std::string l3 = listdirected({"  nzc =", static_cast<long long>(matsize)});
    std::string l4 = listdirected({"  mxz =", mxz});
    stoprun(ctx, {l1, l2, l3, l4}, StopTo::Screen);
}

// XY, Legendre and Chebyshev: terms removed by the parity of their orders.
void paritymask(TermTab& tab, int nseg, SymmType symmtype)
{
    if (nseg != 2 && nseg != 4) return;
    for (int i = 0; i < tab.nzc; ++i) {
        TermRow& row = tab.rows[static_cast<std::size_t>(i)];
        bool modd = row.m % 2 != 0, nodd = row.n % 2 != 0;
        bool remove = false;
        if (firstsymmetric(symmtype)) remove = modd;
        else if (firstantisymmetric(symmtype)) remove = !modd;
        if (nseg == 4) {
            if (secondsymmetric(symmtype)) remove = remove || nodd;
            else if (secondantisymmetric(symmtype)) remove = remove || !nodd;
        }
        if (remove) row.sym = 0;
    }
}

// Zernike and Fourier-Legendre: cosine or sine coefficients by the first symmetry
// letter, and the azimuthal orders a sector of 360/nseg degrees can carry.
void azimuthmask(TermTab& tab, int first, int last, int nseg, SymmType symmtype)
{
    if (nseg < 2) return;
    for (int i = first; i < last; ++i) {
        TermRow& row = tab.rows[static_cast<std::size_t>(i)];
        if (firstsymmetric(symmtype)) row.b = 0;
        else if (firstantisymmetric(symmtype)) row.a = 0;
        if (nseg >= 4) {
            int q = nseg / 2;
            bool keep = true;
            if (symmtype == SymmType::SS || symmtype == SymmType::AA) keep = row.m % q == 0;
            else if (symmtype == SymmType::SA || symmtype == SymmType::AS) keep = row.m % q == (nseg / 4) % q;
            if (!keep) row.sym = row.a = row.b = 0;
        }
    }
}

void writelisting(ChannelTable& io, int unit, const TermTab& tab, Listing kind, int t)
{
    if (!io.isopen(unit)) return;
    io.write(unit, "");
    io.write(unit, "  Coefficients to be fit: reodered & compressed");
    io.write(unit, "(5X,A,I4)", {"Number of polynomial terms =", tab.nzc});
    io.write(unit, "(5X,A,I4)", {"Number of coef=matrix size =", tab.matsize});
    if (kind == Listing::XY) {
        io.write(unit, "     K=polynomial#, N,M=X,Y order");
        io.write(unit, "     Row number in H matrix");
        io.write(unit, "     K    N    M  Row");
    } else {
        io.write(unit, "     K=polynomial#, N,M=radial,circumferential order");
        if (kind == Listing::Zernike) {
            io.write(unit, "     A=Cos, B=Sin term => row number in H matrix");
            io.write(unit, "(5X,A,I4)", {"K    N    M    A    B    ptype=", t});
        } else {
            io.write(unit, "     X=Cos, Y=Sin term => row number in H matrix");
            io.write(unit, "     K    N    M    X    Y");
        }
    }
    int next = 0;
    for (int i = 0; i < tab.nzc; ++i) {
        const TermRow& row = tab.rows[static_cast<std::size_t>(i)];
        int ra = row.a == 1 ? ++next : 0;
        int rb = row.b == 1 ? ++next : 0;
        if (kind == Listing::XY)
            io.write(unit, "(3X,I3,2X,I3,2X,I3,2X,I3)", {row.k, row.n, row.m, ra});
        else
            io.write(unit, "(3X,I3,2X,I3,2X,I3,2X,I3,2X,I3)", {row.k, row.n, row.m, ra, rb});
    }
}

// The common frame: clear, count, check the capacity, fill, mask, list.
template <class Enumerate, class Mask>
void generate(RunContext& ctx, const TermRequest& rq, std::int64_t count, TermTab& tab, Listing kind,
              Enumerate&& enumerate, Mask&& mask)
{
    const int mxz = rq.mxz;
    tab.rows.assign(static_cast<std::size_t>(std::max(mxz, 0)), TermRow{});
    tab.nzc = tab.matsize = 0;
    if (2 * count > mxz) capacitystop(ctx, 2 * count, mxz);
    int k = 0;
    enumerate([&](int n, int m, int sym, int a, int b) {
        if (2 * k >= mxz) return;  // the count above guarantees room; never write past it
        tab.rows[static_cast<std::size_t>(k)] = TermRow{k + 1, n, m, sym, a, b};
        ++k;
    });
    tab.nzc = k;
    tab.matsize = 2 * k;
    mask(tab);
    for (int i = 0; i < tab.nzc; ++i) {
        TermRow& row = tab.rows[static_cast<std::size_t>(i)];
        if (row.sym == 0) row.a = 0;
    }
    if (rq.listing > kDiagStd) writelisting(ctx.io, ctx.units.report, tab, kind, rq.t);
}

}  // namespace

std::int64_t termbound(int t, int a, int b)
{
    if (a < 0 || b < 0) return 0;
    std::int64_t a1 = a + 1, b1 = b + 1, d1 = std::max(a, b) + 1;
    if (iszernike(t) || isflg(t)) return a1 * b1;
    if (isasphere(t)) return a1;
    if (isxyfamily(t) || t == polytype::LEG || t == polytype::LEG1 || isgrleg(t)) return 2 * d1 * d1;
    if (t == polytype::CHBY || t == polytype::CHBY1) return 2 * a1 * b1;
    return 0;
}

void zrntab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto flags = [&rq](int m, bool inorder, auto& emit, int n) {
        if (!inorder) return emit(n, m, 0, 0, 0);
        int fa = (m == 0 && termtab_antisym(rq.symmtype)) ? 0 : 1;
        emit(n, m, 1, fa, m > 0 ? 1 : 0);
    };
    auto enumerate = [&](auto&& emit) {
        if (rq.a < 0 || rq.b < 0) return;
        if (isfringe(rq.t)) {
            for (int k = 0; k <= std::min(rq.b, 5); ++k)
                for (int m = k; m >= 0; --m) flags(m, 2 * k - m <= rq.a, emit, 2 * k - m);
            flags(0, 12 <= rq.a, emit, 12);
            return;
        }
        bool annular = isannular(rq.t);
        for (int n = 0; n <= rq.a; ++n) {
            int hi = annular && n > 6 ? 0 : std::min(n, rq.b);
            for (int m = n % 2; m <= hi; m += 2) flags(m, true, emit, n);
        }
    };
    generate(ctx, rq, zrncount(rq.t, rq.a, rq.b), tab, Listing::Zernike, enumerate,
             [&](TermTab& tt) { azimuthmask(tt, 0, tt.nzc, rq.nseg, rq.symmtype); });
}

void zfetab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    bool empty = rq.a < 0 || rq.b < 0;
    auto enumerate = [&](auto&& emit) {
        if (empty) return;
        for (int k = 0; k < kZfeGroups; ++k) {
            for (int m = k; m >= 0; --m) {
                int n = 2 * k - m;
                if (n > rq.a || m > rq.b) emit(n, m, 0, 0, 0);
                else emit(n, m, 1, 1, m > 0 ? 1 : 0);
            }
        }
        for (int n = 16; n <= 30; n += 2) {
            int in = n <= rq.a ? 1 : 0;
            emit(n, 0, in, in, 0);
        }
    };
    std::int64_t count = empty ? 0 : kZfeGroupCells + kZfeExtra;
    generate(ctx, rq, count, tab, Listing::Zernike, enumerate,
             [&](TermTab& tt) { azimuthmask(tt, 0, std::min(tt.nzc, kZfeGroupCells), rq.nseg, rq.symmtype); });
}

void asphtab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto enumerate = [&](auto&& emit) {
        for (int j = 0; j <= rq.a; ++j)
            if (aspherealllowed(rq.t, j)) emit(j, 0, 1, 1, 0);
    };
    generate(ctx, rq, asphcount(rq.t, rq.a), tab, Listing::CosSin, enumerate,
             [&](TermTab&) {
                 if (rq.nseg > 1 && rq.symmtype != SymmType::SS)
                     stoprun(ctx, {"  **Error: in Aspheric Poly Fit", "    Sym-Sym BC is the only valid option"},
                             rq.listing > 0 ? StopTo::ScreenAndReport : StopTo::Screen);
             });
}

void xytab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto enumerate = [&](auto&& emit) {
        if (rq.a < 0 || rq.b < 0) return;
        for (int d = 0, top = std::max(rq.a, rq.b); d <= top; ++d)
            for (int i = 0; i <= d; ++i) emit(d - i, i, 1, (d - i <= rq.a && i <= rq.b) ? 1 : 0, 0);
    };
    generate(ctx, rq, xycount(rq.a, rq.b), tab, Listing::XY, enumerate,
             [&](TermTab& tt) { paritymask(tt, rq.nseg, rq.symmtype); });
}

void legterms(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto enumerate = [&](auto&& emit) {
        if (rq.a < 0 || rq.b < 0) return;
        for (int d = 0, top = std::max(rq.a, rq.b); d <= top; ++d)
            for (int i = std::max(0, d - rq.a); i <= std::min(d, rq.b); ++i) emit(d - i, i, 1, 1, 0);
    };
    generate(ctx, rq, legcount(rq.a, rq.b), tab, Listing::XY, enumerate,
             [&](TermTab& tt) { paritymask(tt, rq.nseg, rq.symmtype); });
}

void chbytab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto enumerate = [&](auto&& emit) {
        if (rq.a < 0 || rq.b < 0) return;
        for (int m = 0; m <= rq.b; ++m)
            for (int n = 0; n <= rq.a; ++n) emit(n, m, 1, 1, 0);
    };
    generate(ctx, rq, gridcount(rq.a, rq.b), tab, Listing::XY, enumerate,
             [&](TermTab& tt) { paritymask(tt, rq.nseg, rq.symmtype); });
}

void flgtab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    auto enumerate = [&](auto&& emit) {
        if (rq.a < 0 || rq.b < 0) return;
        for (int m = 0; m <= rq.b; ++m)
            for (int n = 0; n <= rq.a; ++n)
                emit(n, m, 1, (m == 0 && termtab_antisym(rq.symmtype)) ? 0 : 1, m > 0 ? 1 : 0);
    };
    generate(ctx, rq, gridcount(rq.a, rq.b), tab, Listing::CosSin, enumerate,
             [&](TermTab& tt) { azimuthmask(tt, 0, tt.nzc, rq.nseg, rq.symmtype); });
}

bool maketermtab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    if ((rq.t >= polytype::ZRN && rq.t <= polytype::EZRN1) || isannular(rq.t)) zrntab(ctx, rq, tab);
    else if (rq.t == polytype::ZFE || rq.t == polytype::ZFE1) zfetab(ctx, rq, tab);
    else if (isasphere(rq.t)) asphtab(ctx, rq, tab);
    else if (isxyfamily(rq.t)) xytab(ctx, rq, tab);
    else if (rq.t == polytype::LEG || rq.t == polytype::LEG1 || isgrleg(rq.t)) legterms(ctx, rq, tab);
    else if (rq.t == polytype::CHBY || rq.t == polytype::CHBY1) chbytab(ctx, rq, tab);
    else if (isflg(rq.t)) flgtab(ctx, rq, tab);
    else {
        tab.rows.assign(static_cast<std::size_t>(std::max(rq.mxz, 0)), TermRow{});
        tab.nzc = tab.matsize = 0;
        return false;
    }
    return true;
}

// The builders the fitters and the coefficient order table call per slot. They share the
// listing and the capacity stop above; unlike the generators above, the Fourier-Legendre
// and extended Fringe builders give no row at all to a term that the model's symmetry
// removes, so that the fitted table holds only the terms a sector can carry.
namespace {

bool sectorkeeps(int m, int nseg, SymmType symmtype)
{
    if (nseg < 4) return true;
    if (symmtype == SymmType::SA || symmtype == SymmType::AS) {
        int r = m % nseg;
        return r == 0 || r == nseg / 4 || r == (3 * nseg) / 4;
    }
    int q = nseg / 2;
    return m % q == 0;
}

// Cosine and sine flags of a Fourier-Legendre or extended Fringe cell after the symmetry
// rules shared by both families (first letter, then the sector rule).
void sectorflags(int m, int nseg, SymmType symmtype, int& c, int& s)
{
    if (nseg >= 2) {
        if (firstsymmetric(symmtype)) s = 0;
        else if (firstantisymmetric(symmtype)) c = 0;
    }
    if (!sectorkeeps(m, nseg, symmtype)) c = s = 0;
}

void startbuild(TermTab& tab, int mxz)
{
    tab.rows.assign(static_cast<std::size_t>(std::max(mxz, 0)), TermRow{});
    tab.nzc = tab.matsize = 0;
}

void putrow(TermTab& tab, int n, int m, int f, int c, int s)
{
    std::size_t k = static_cast<std::size_t>(tab.nzc);
    tab.rows[k] = TermRow{tab.nzc + 1, n, m, f, c, s};
    ++tab.nzc;
    tab.matsize = 2 * tab.nzc;
}

}  // namespace

void flgterms(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    startbuild(tab, rq.mxz);
    // The flags of a grid cell follow from (n, m) alone, so the cells are visited without a
    // fixed mask: any orders are accepted and only the kept cells are counted.
    auto cell = [&](int m, int& c, int& s) {
        c = 1, s = 1;
        if (m == 0) {
            s = 0;
            if (termtab_antisym(rq.symmtype)) c = 0;
        }
        sectorflags(m, rq.nseg, rq.symmtype, c, s);
        if (m == 0) s = 0;
        return rq.nseg < 2 || c != 0 || s != 0;
    };
    std::int64_t count = 0;
    if (rq.a >= 0 && rq.b >= 0) {
        for (int m = 0; m <= rq.b; ++m) {
            int c, s;
            if (cell(m, c, s)) count += static_cast<std::int64_t>(rq.a) + 1;
            if (2 * count > rq.mxz) capacitystop(ctx, 2 * count, rq.mxz);
        }
    }
    if (rq.a >= 0 && rq.b >= 0) {
        for (int m = 0; m <= rq.b; ++m) {
            int c, s;
            if (!cell(m, c, s)) continue;
            for (int n = 0; n <= rq.a; ++n) putrow(tab, n, m, 1, c, s);
        }
    }
    if (rq.listing > kDiagStd) writelisting(ctx.io, ctx.units.report, tab, Listing::CosSin, rq.t);
}

void zfeterms(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    startbuild(tab, rq.mxz);
    struct Pair {
        int n, m, c, s;
    };
    std::vector<Pair> kept;
    for (int g = 0; g < kZfeGroups; ++g) {
        for (int j = 0; j <= g; ++j) {
            int n = g + j, m = g - j, c = 1, s = 1;
            if (rq.nseg >= 2) {
                if (firstsymmetric(rq.symmtype)) s = 0;
                else if (firstantisymmetric(rq.symmtype)) c = 0;
            }
            if (rq.nseg == 4) {
                bool drop = (rq.symmtype == SymmType::SS && n % 2 != 0) ||
                            ((rq.symmtype == SymmType::SA || rq.symmtype == SymmType::AS) && n % 2 == 0);
                if (drop) c = s = 0;
            }
            if (!sectorkeeps(m, rq.nseg, rq.symmtype)) c = s = 0;
            if (rq.nseg >= 2 && c == 0 && s == 0) continue;
            kept.push_back({n, m, c, s});
        }
    }
    std::int64_t count = static_cast<std::int64_t>(kept.size()) + kZfeExtra;
    if (2 * count > rq.mxz) capacitystop(ctx, 2 * count, rq.mxz);
    for (const Pair& p : kept) {
        if (p.n > rq.a || p.m > rq.b) putrow(tab, p.n, p.m, 0, 0, 0);
        else putrow(tab, p.n, p.m, 1, p.c, p.m == 0 ? 0 : p.s);
    }
    for (int n = 16; n <= 30; n += 2) {
        int in = rq.a >= n ? 1 : 0;
        putrow(tab, n, 0, in, in, 0);
    }
    if (rq.listing > kDiagStd) writelisting(ctx.io, ctx.units.report, tab, Listing::Zernike, rq.t);
}

void chbyterms(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    chbytab(ctx, rq, tab);
}

bool fittermtab(RunContext& ctx, const TermRequest& rq, TermTab& tab)
{
    if ((rq.t >= polytype::ZRN && rq.t <= polytype::EZRN1) || isannular(rq.t)) zrnterms(ctx, rq, tab);
    else if (rq.t == polytype::ZFE || rq.t == polytype::ZFE1) zfeterms(ctx, rq, tab);
    else if (isasphere(rq.t)) asphterms(ctx, rq, tab);
    else if (isxyfamily(rq.t)) xyterms(ctx, rq, tab);
    else if (rq.t == polytype::LEG || rq.t == polytype::LEG1 || isgrleg(rq.t))
        legterms(ctx, rq, tab);
    else if (rq.t == polytype::CHBY || rq.t == polytype::CHBY1) chbyterms(ctx, rq, tab);
    else if (isflg(rq.t)) flgterms(ctx, rq, tab);
    else {
        startbuild(tab, rq.mxz);
        return false;
    }
    return true;
}

}  // namespace marvex
