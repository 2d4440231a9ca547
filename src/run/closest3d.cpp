// Closest-node search with cell passes and interpolation weights.
#include "run/closest3d.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"

namespace marvex {

namespace {

// Upper limit of nodes per search and the fixed size of the NearList arrays. The trace formats
// rely on it too: 9I8 holds the insertion count plus eight ids.
constexpr int kMaxClose = 8;
// Distance of an empty place in the list. A real candidate must be nearer than this to enter, and
// weigh uses it to tell filled places from empty ones.
constexpr double kFar = 1e20;

// The sorted list of the nearest candidates so far.
struct NearList {
    int size = 0;
    std::array<double, kMaxClose> dist{};
    std::array<int, kMaxClose> node{};  // 0-based table positions, -1 empty
    // Counts accepted offers, not filled places, so it can exceed size once nearer nodes push
    // others out. It reaches size exactly when the list is full, which is what the search tests.
    int insertions = 0;

    explicit NearList(int n) : size(n)
    {
        dist.fill(kFar);
        node.fill(-1);
    }

    // Keeps the first size places in ascending distance and drops the farthest when full. On equal
    // distances the earlier offer stays ahead, so the result depends on the order of visits: with
    // 1, 2, 2 in a list of three, another 2 is refused.
    void offer(double d, int pos)
    {
        // The negated comparison also walks a NaN distance to the end of the list, where it is
        // refused.
        int at = 0;
        while (at < size && !(dist[static_cast<std::size_t>(at)] > d)) ++at;
        if (at == size) return;
        for (int i = size - 1; i > at; --i) {
            dist[static_cast<std::size_t>(i)] = dist[static_cast<std::size_t>(i - 1)];
            node[static_cast<std::size_t>(i)] = node[static_cast<std::size_t>(i - 1)];
        }
        dist[static_cast<std::size_t>(at)] = d;
        node[static_cast<std::size_t>(at)] = pos;
        ++insertions;
    }
};

// Finds the 1-based cell of a coordinate along one axis, or 0 when it lies outside the box or
// there are no cells.
int closest3d_pointcell(double c, double lo, double hi, int n)
{
    if (n <= 0) return 0;
    double size = (hi - lo) / n;
    auto within = [&](int i) { return lo + (i - 1) * size <= c && c <= lo + i * size; };
    if (size > 0.0) {
        // The exact test decides; the estimate only saves the walk over all cells.
        double est = std::floor((c - lo) / size) + 1.0;
        // Keeps the conversion to int within range: a far-off or NaN estimate fails the test and
        // goes to the full walk.
        if (est >= -1.0 && est <= n + 2.0) {
            int guess = static_cast<int>(est);
            // Cells share their faces, and going downwards gives a shared face to the higher cell.
            // For 0 to 10 in 5 cells, c = 4 gives an estimate of 3; cells 2 and 3 both contain it
            // and 3 is returned.
            for (int i = std::min(n, guess + 1); i >= std::max(1, guess - 1); --i)
                if (within(i)) return i;
        }
    }
    // Catches what the estimate missed, and a box without thickness: there size is 0 and a
    // coordinate equal to lo gets cell n.
    for (int i = n; i >= 1; --i)
        if (within(i)) return i;
    return 0;
}

// 1 own cell, 2 face or edge neighbour, 3 anything else.
int closest3d_passof(const std::array<int, 3>& node, const std::array<int, 3>& p)
{
    int same = 0, near = 0;
    for (int a = 0; a < 3; ++a) {
        int diff = node[static_cast<std::size_t>(a)] - p[static_cast<std::size_t>(a)];
        if (diff == 0) ++same;
        else if (diff == 1 || diff == -1) ++near;
    }
    if (same == 3) return 1;
    // Corner neighbours, which differ by one on all three axes, fall through to 3. From cell
    // (2,3,4), cell (3,3,5) is pass 2 but (3,4,5) is pass 3. This must agree with the cells that
    // pass 2 of closest3d gathers, or nodes would be visited twice or not at all.
    if ((same == 2 && near == 1) || (same == 1 && near == 2)) return 2;
    return 3;
}

// A zero index on an axis means the node has no cell. Such nodes are left out of the cell index
// and of pass 3, so they are found only when the cells are ignored.
bool hascell(const LensNode& n) { return n.cell[0] != 0 && n.cell[1] != 0 && n.cell[2] != 0; }

double distance(const LensNode& n, const std::array<double, 3>& p)
{
    double dx = n.xyz[0] - p[0], dy = n.xyz[1] - p[1], dz = n.xyz[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void closest3d_equalweights(Closest3dResult& out)
{
    for (int i = 0; i < out.count; ++i) out.weights[static_cast<std::size_t>(i)] = 1.0 / out.count;
}

// Normalises the weights; when they sum to nothing (all chosen nodes equidistant, or
// every node on the edge of the chosen set) they become equal.
void closest3d_normalise(Closest3dResult& out)
{
    double sum = 0.0;
    for (int i = 0; i < out.count; ++i) sum += out.weights[static_cast<std::size_t>(i)];
    // Written as a negation so that a NaN sum also ends in equal weights.
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        closest3d_equalweights(out);
        return;
    }
    for (int i = 0; i < out.count; ++i) out.weights[static_cast<std::size_t>(i)] /= sum;
}

// Turns the chosen distances into weights that sum to 1. The caller must have set out.count, with
// that many filled places in the list. A node may end with weight 0 and still be counted in out.
void weigh(const NearList& list, const std::vector<LensNode>& nodes,
           const std::array<double, 3>& xyz, NearWeight nctype, Closest3dResult& out)
{
    const int n = out.count;
    auto d = [&](int i) { return list.dist[static_cast<std::size_t>(i)]; };
    auto w = [&](int i) -> double& { return out.weights[static_cast<std::size_t>(i)]; };
    if (nctype == NearWeight::Linear) {
        double o = 0.0;
        for (int i = 0; i < n; ++i)
            if (d(i) < kFar) o = std::max(o, d(i));
        // The farthest node always gets 0. Distances 1, 2 and 4 give 0.75, 0.5 and 0, normalised
        // to 0.6, 0.4 and 0.
        for (int i = 0; i < n; ++i) w(i) = o > 0.0 ? (o - d(i)) / o : 0.0;
        closest3d_normalise(out);
    } else if (nctype == NearWeight::InverseDistance) {
        // Distances 1, 2 and 4 give 1, 0.5 and 0.25, normalised to about 0.571, 0.286 and 0.143.
        // The lower bound avoids a division by zero.
        for (int i = 0; i < n; ++i) w(i) = (d(i) > 1e-20 && d(i) < kFar) ? 1.0 / d(i) : 0.0;
        closest3d_normalise(out);
    } else if (nctype == NearWeight::AxisProduct) {
        std::array<double, 3> S{};
        for (int i = 0; i < n; ++i) {
            const LensNode& node = nodes[static_cast<std::size_t>(list.node[static_cast<std::size_t>(i)])];
            // S holds the largest offset from the point on each axis, taken over the chosen nodes.
            for (std::size_t a = 0; a < 3; ++a) S[a] = std::max(S[a], std::abs(xyz[a] - node.xyz[a]));
        }
        for (int i = 0; i < n; ++i) {
            const LensNode& node = nodes[static_cast<std::size_t>(list.node[static_cast<std::size_t>(i)])];
            // A node at the largest offset on one axis gets 0 whatever the others say. With S = 2
            // in x and 4 in y, offsets of 1 and 1 give 0.5 * 0.75 = 0.375. An axis with S = 0 is
            // skipped, as all nodes match the point there.
            double prod = 1.0;
            for (std::size_t a = 0; a < 3; ++a)
                if (S[a] > 0.0) prod *= (S[a] - std::abs(xyz[a] - node.xyz[a])) / S[a];
            w(i) = prod;
        }
        closest3d_normalise(out);
    }
}

}  // namespace

std::size_t LensNodeIndex::CellKeyHash::operator()(const CellKey& k) const
{
    std::size_t h = std::hash<int>()(k.owner);
    for (int v : {k.ix, k.iy, k.iz}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

LensNodeIndex buildlensindex(const std::vector<LensNode>& nodes)
{
    LensNodeIndex index;
    // The index keeps a pointer and table positions, not copies: the node table must outlive it,
    // and must not be reordered or shortened while it is in use.
    index.nodes = &nodes;
    std::unordered_map<LensNodeIndex::CellKey, std::vector<int>, LensNodeIndex::CellKeyHash> cells;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const LensNode& n = nodes[static_cast<std::size_t>(i)];
        // Filled in table order, so the positions in each lens list and each cell list ascend; the
        // merge in pass 2 of closest3d depends on this.
        index.bylens[n.owner].push_back(i);
        if (hascell(n)) cells[{n.owner, n.cell[0], n.cell[1], n.cell[2]}].push_back(i);
    }
    index.cellnodes.reserve(nodes.size());
    for (auto& [key, list] : cells) {
        // The cell lists are laid end to end and each cell keeps its start and length: lists of 3
        // and 2 nodes become {0, 3} and {3, 2}. The order of the cells themselves is that of the
        // hash map and carries no meaning.
        index.cells[key] = {static_cast<int>(index.cellnodes.size()), static_cast<int>(list.size())};
        index.cellnodes.insert(index.cellnodes.end(), list.begin(), list.end());
    }
    return index;
}

void closest3d(RunContext& ctx, const LensNodeIndex& index, const LensBox& box, int lens,
               int pointid, const std::array<double, 3>& xyz, Closest3dSettings& set,
               Closest3dResult& out)
{
    out = Closest3dResult{};
    // Writes back to the caller's settings: a count of 0 or 9 becomes 8 and stays so for later
    // searches.
    if (set.nclos3d > kMaxClose || set.nclos3d < 1) set.nclos3d = kMaxClose;
    const int want = set.nclos3d;
    const std::vector<LensNode>& nodes = *index.nodes;
    const bool trace = set.diagprt > 3 && ctx.reportopen();
    const int rep = ctx.units.report;
    if (trace) ctx.io.write(rep, "(A,I8,3F10.6)", {"  enter closest3d  xs=", pointid, xyz[0], xyz[1], xyz[2]});

    std::array<int, 3> p{};
    for (std::size_t a = 0; a < 3; ++a) p[a] = closest3d_pointcell(xyz[a], box.min[a], box.max[a], set.ncell[a]);
    if (trace) ctx.io.write(rep, "(A,3I6)", {"  cell location =", p[0], p[1], p[2]});

    NearList list(want);
    auto visit = [&](int pos) {
        const LensNode& n = nodes[static_cast<std::size_t>(pos)];
        double d = distance(n, xyz);
        if (trace) ctx.io.write(rep, "(A,I8,F12.5)", {"  gid,dist =", n.gid, d});
        int before = list.insertions;
        list.offer(d, pos);
        if (trace && list.insertions != before) {
            std::vector<FArg> ids{"  iclos =", list.insertions};
            std::vector<FArg> ds{"  dclos ="};
            for (int i = 0; i < want; ++i) {
                int at = list.node[static_cast<std::size_t>(i)];
                ids.emplace_back(at < 0 ? 0 : nodes[static_cast<std::size_t>(at)].gid);
                ds.emplace_back(list.dist[static_cast<std::size_t>(i)]);
            }
            ctx.io.write(rep, "(A,9I8)", std::span<const FArg>(ids));
            ctx.io.write(rep, "(A,8F8.3)", std::span<const FArg>(ds));
        }
    };

    // Gives members something lasting to refer to when the lens has no nodes; the search then
    // simply finds nothing.
    static const std::vector<int> kNone;
    auto it = index.bylens.find(-lens);
    const std::vector<int>& members = it == index.bylens.end() ? kNone : it->second;
    auto cellrange = [&](int ix, int iy, int iz) -> LensNodeIndex::Range {
        // A point outside the box has index 0 on that axis, so its own cell is empty, yet its
        // neighbours with index 1 can still be reached in pass 2.
        if (ix < 1 || iy < 1 || iz < 1) return {};
        auto c = index.cells.find({-lens, ix, iy, iz});
        return c == index.cells.end() ? LensNodeIndex::Range{} : c->second;
    };

    // Passes: 1 own cell, 2 face and edge neighbours, 3 the rest of the lens; with the
    // cells ignored, one pass over the whole lens.
    const int lastpass = set.igncell == 1 ? 1 : 3;
    // Stays false when even the last pass brings too few nodes, for instance 3 in a lens when 8
    // are wanted. The list carries over between passes, and a full list ends the search, so the
    // nodes are the nearest among the cells visited so far.
    bool found = false;
    for (int pass = 1; pass <= lastpass; ++pass) {
        if (set.igncell == 1) {
            for (int pos : members) visit(pos);
        } else if (pass == 1) {
            LensNodeIndex::Range r = cellrange(p[0], p[1], p[2]);
            for (int i = 0; i < r.count; ++i) visit(index.cellnodes[static_cast<std::size_t>(r.first + i)]);
        } else if (pass == 2) {
            // The 18 neighbour cells, merged back into table order.
            std::array<LensNodeIndex::Range, 18> ranges{};
            int nr = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        int moved = (dx != 0) + (dy != 0) + (dz != 0);
                        // Leaves out the own cell (0 moved) and the eight corners (3 moved): 27 -
                        // 1 - 8 = 18, the size of ranges.
                        if (moved == 1 || moved == 2) {
                            LensNodeIndex::Range r = cellrange(p[0] + dx, p[1] + dy, p[2] + dz);
                            if (r.count > 0) ranges[static_cast<std::size_t>(nr++)] = r;
                        }
                    }
            // Takes the smallest head position among the ranges each time, so that ties in
            // distance are settled by table order rather than by the order of the cells.
            while (true) {
                int best = -1, bestpos = 0;
                for (int k = 0; k < nr; ++k) {
                    const auto& r = ranges[static_cast<std::size_t>(k)];
                    if (r.count == 0) continue;
                    int pos = index.cellnodes[static_cast<std::size_t>(r.first)];
                    if (best < 0 || pos < bestpos) best = k, bestpos = pos;
                }
                if (best < 0) break;
                auto& r = ranges[static_cast<std::size_t>(best)];
                ++r.first, --r.count;
                visit(bestpos);
            }
        } else {
            for (int pos : members) {
                const LensNode& n = nodes[static_cast<std::size_t>(pos)];
                if (hascell(n) && closest3d_passof(n.cell, p) == 3) visit(pos);
            }
        }
        // The last pass settles for four nodes when the lens has no more to give.
        if (list.insertions >= want || (pass == lastpass && list.insertions >= 4)) {
            found = true;
            break;
        }
    }

    if (!found) {
        if (trace) ctx.io.write(rep, "(A,2I8)", {"  bad=", pointid, list.insertions});
        return;
    }
    out.fail = 0;
    double diag = 0.0;
    for (std::size_t a = 0; a < 3; ++a) diag += (box.max[a] - box.min[a]) * (box.max[a] - box.min[a]);
    diag = std::sqrt(diag);
    // A point within a ten-thousandth of the box diagonal of a node takes that node alone. For a
    // box of 100 by 100 by 50 the diagonal is 150 and the limit 0.015. This also keeps a near-zero
    // distance out of the inverse weights.
    if (list.dist[0] <= diag * 1e-4) {
        // Positions in out are 1-based, while those in the list are 0-based.
        out.nodes[0] = list.node[0] + 1;
        out.weights[0] = 1.0;
        out.count = 1;
    } else {
        // The insertion count may be above want, or below it after the last pass, so the smaller
        // one is the number of filled places.
        out.count = std::min(list.insertions, want);
        for (int i = 0; i < out.count; ++i)
            out.nodes[static_cast<std::size_t>(i)] = list.node[static_cast<std::size_t>(i)] + 1;
        weigh(list, nodes, xyz, set.nctype, out);
    }
    if (trace) {
        std::vector<FArg> line{"  gid=", pointid, list.insertions, out.count};
        for (int i = 0; i < out.count; ++i)
            line.emplace_back(nodes[static_cast<std::size_t>(out.nodes[static_cast<std::size_t>(i)] - 1)].gid);
        ctx.io.write(rep, "(A,20I8)", std::span<const FArg>(line));
    }
}

}  // namespace marvex
