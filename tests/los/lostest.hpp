// Test harness of the line-of-sight ray trace: a run context in memory with the run's
// defaults, its report and warnings files in a fresh temporary folder, the screen
// captured, and helpers that add coordinate systems and optical surfaces to the surface
// table as the deck reader and the option checks leave them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/geometry.hpp"
#include "deck/setdefaults.hpp"
#include "records/cordtab.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "records/polytype.hpp"

namespace marvex::lostest {

// Axes of a frame turned by X(ax) Y(ay) Z(az) (active, radians) from the basic axes.
inline Mat3 turnedaxes(double ax, double ay, double az)
{
    auto rx = [](double a) { return Mat3{1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)}; };
    auto ry = [](double a) { return Mat3{std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)}; };
    auto rz = [](double a) { return Mat3{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}; };
    return matmul(rx(ax), matmul(ry(ay), rz(az)));
}

// M v for a column-major 3x3.
inline Vec3 apply(const Mat3& m, const Vec3& v)
{
    return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
            m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}
// M^T v.
inline Vec3 applyt(const Mat3& m, const Vec3& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

inline Vec3 unit(Vec3 v)
{
    unitvec(v);
    return v;
}
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline void expectvec(const Vec3& a, const Vec3& b, double tol, const std::string& what)
{
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " " << i;
}
// Number of times `what` occurs in `text`.
inline std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
inline const Mat3 kLosIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct LosRun {
    std::filesystem::path dir;
    RunContext ctx;
    std::string screen;

    LosRun()
    {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("marvex_los_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setdefaults(ctx);
        ctx.io.capturescreen(&screen);
        ctx.jobname = (dir / "job").string();
        ctx.outopts.diagprt = 1;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.sysopt.losflag = 1;
        resetcord(ctx.cordtab);
        EXPECT_TRUE(ctx.io.open(ctx.units.report, path("job.fit"), FileStatus::Replace));
        EXPECT_TRUE(ctx.io.open(ctx.units.warn, path("warnings.txt"), FileStatus::Replace));
    }
    ~LosRun()
    {
        ctx.io.capturescreen(nullptr);
        ctx.io.closeall();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    LosRun(const LosRun&) = delete;
    LosRun& operator=(const LosRun&) = delete;

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string file(const std::string& name)
    {
        for (int unit : {ctx.units.report, ctx.units.warn, ctx.units.losbdf})
            if (ctx.io.isopen(unit)) ctx.io.flush(unit);
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string report() { return file("job.fit"); }
    std::string warnings() { return file("warnings.txt"); }

    // A rectangular system with the given axes (columns, in basic) and origin.
    void addcs(int id, const Mat3& axes, const Vec3& origin)
    {
        CordEntry e;
        e.id = id;
        e.type = CordKind::Rect;
        e.m = axes;
        e.origin = origin;
        appendcord(ctx.cordtab, e);
    }

    // A surface slot: shape code (0 flat, CONIC ...), radius, conic constant, material code
    // (0 none, -1 mirror, a material id) and the index after the surface.
    int addsurf(int sid, int vcid, int geomtype, double R, double conic, int matid, double index)
    {
        int s = ++ctx.cardcounts.nsurf;
        ++ctx.cardcounts.nslot;
        auto k = static_cast<std::size_t>(s);
        SurfTab& st = ctx.surftab;
        st.id[k] = sid;
        st.vcid[k] = vcid;
        st.fcid[k] = vcid;
        st.matid[k] = matid;
        st.indexmean[k] = matid == -1 ? -1.0 : index;
        st.geomtype[k] = geomtype;
        st.roc[k] = R;
        st.conic[k] = conic;
        st.geomprm[k][1] = R;
        st.geomprm[k][2] = conic;
        st.gratfactor[k] = 1.0;
        return s;
    }

    // Runs f and returns the exit status of the stop it ends with, or -1 when it returns.
    int stopcode(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const RunStop& s) {
            return s.code;
        }
        return -1;
    }
};

}  // namespace marvex::lostest
