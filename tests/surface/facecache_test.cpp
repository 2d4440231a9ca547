// The element matrices the ISO and CUBIC schemes keep in the face index: the values are
// those of forming the matrices afresh at every call, to the bit, for every face kind, case
// and point, also when several threads interpolate with one index.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "surface/faceinterp.hpp"
#include "facepatch.hpp"

namespace marvex {
namespace {

using namespace testpatch;

// A wavy field whose slopes and values differ per case.
Field wavefield(int lc)
{
    const double a = 0.1 * lc;
    return {[a](double x, double y) { return std::sin(1.3 * x + a) * std::cos(0.7 * y - a) + 0.2 * x * y; },
            [a](double x, double y) { return 1.3 * std::cos(1.3 * x + a) * std::cos(0.7 * y - a) + 0.2 * y; },
            [a](double x, double y) { return -0.7 * std::sin(1.3 * x + a) * std::sin(0.7 * y - a) + 0.2 * x; }};
}

std::vector<std::array<double, 2>> samplepoints()
{
    std::vector<std::array<double, 2>> pts;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) pts.push_back({0.1 * i, 0.1 * j});  // edges and corners too
    pts.push_back({0.37, 1.91});
    return pts;
}

std::vector<FaceResult> runcase(const Patch& p, const FaceIndex& ix, InterpMethod method, int kind = 1)
{
    FacePoints fp;
    fp.pts = samplepoints();
    FaceSearchState st;
    FaceCall call;
    call.method = method;
    call.kind = kind;
    call.format = 3;  // the cross slope of the grid formats too
    call.field = field6(p);
    if (kind >= 6) {
        call.field.base = p.res.data() + 8;
        call.field.ncomp = 1;
    }
    std::vector<FaceResult> out;
    faceinterppoints(ix, fp, st, call, out);
    return out;
}

void expectsame(const std::vector<FaceResult>& a, const std::vector<FaceResult>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].notfound, b[i].notfound) << what << " point " << i;
        EXPECT_EQ(a[i].scheme, b[i].scheme) << what << " point " << i;
        for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(a[i].val[c], b[i].val[c]) << what << " point " << i << " component " << c;
    }
}

TEST(FaceCache, KeptMatricesGiveTheValuesOfFreshOnes)
{
    for (int nn : {3, 4, 6, 8})
        for (InterpMethod method : {InterpMethod::Iso, InterpMethod::Cubic})
            for (int kind : {1, 6}) {
                Patch p = patch(nn);
                FaceIndex ix = index(p);
                FaceIndex fresh = ix;
                fresh.cache = FaceCacheRef{};  // no kept matrices: every call forms its own
                ASSERT_EQ(fresh.cache.get(), nullptr);
                for (int lc = 1; lc <= 3; ++lc) {
                    fill(p, wavefield(lc));
                    SCOPED_TRACE(::testing::Message()
                                 << "nn=" << nn << " method=" << codeof(method) << " kind=" << kind << " case=" << lc);
                    expectsame(runcase(p, ix, method, kind), runcase(p, fresh, method, kind), "kept vs fresh");
                }
            }
}

TEST(FaceCache, ThreadsSharingOneIndexGetTheSameValues)
{
    Patch p = patch(4);
    fill(p, wavefield(2));
    FaceIndex ix = index(p);
    FaceIndex fresh = ix;
    fresh.cache = FaceCacheRef{};
    const std::vector<FaceResult> want = runcase(p, fresh, InterpMethod::Cubic);
    std::vector<std::vector<FaceResult>> got(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t) threads.emplace_back([&, t] { got[t] = runcase(p, ix, InterpMethod::Cubic); });
    for (std::thread& t : threads) t.join();
    for (const auto& g : got) expectsame(g, want, "threaded");
}

TEST(FaceCache, ACopiedIndexKeepsItsOwnMatrices)
{
    Patch p = patch(3);
    fill(p, wavefield(1));
    FaceIndex ix = index(p);
    runcase(p, ix, InterpMethod::Iso);
    FaceIndex copy = ix;
    ASSERT_NE(copy.cache.get(), nullptr);
    EXPECT_NE(copy.cache.get(), ix.cache.get());
    // The copy's nodes move: its matrices are formed for the new positions.
    for (auto& q : copy.pos) q = {q[0] * 1.5, q[1]};
    FaceIndex fresh = copy;
    fresh.cache = FaceCacheRef{};
    expectsame(runcase(p, copy, InterpMethod::Iso), runcase(p, fresh, InterpMethod::Iso), "copy");
}

}  // namespace
}  // namespace marvex
