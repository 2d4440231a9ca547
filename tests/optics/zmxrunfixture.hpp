// Test support for the Zemax interface driver: a run built in memory with three surfaces
// and a datum, two cases, their rigid-body motion and fitted polynomials, and the list of
// the macros the run wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "optics/zmxwrite.hpp"
#include "opticsfixture.hpp"

namespace marvex::testing {

struct ZmxDriverRun : OpticsRun {
    RbSet rb;
    CurvRes curv;
    std::vector<FitSlotResult> fits = std::vector<FitSlotResult>(4);
    std::vector<int> groups = std::vector<int>(5, 0);
    std::vector<double> rmax = std::vector<double>(1000, 20.0);
    std::vector<CaseLine> caselines;
    std::int64_t ncase = 2;

    ZmxDriverRun()
    {
        // The driver opens the macros it writes: the one the optics run opened is not wanted.
        ctx.io.close(ctx.units.macro, CloseMode::Delete);
        ctx.cardcounts.nslot = 4;
        ctx.datumslot = 4;
        ctx.surftab.id[4] = kDatumBase;
        ctx.surftab.label.set(4, "DATUM");
        rb.create(4, ncase);
        curv.create(4, ncase);
        rb.at(1, 1) = {0.01, 0, 0, 0, 0, 0};
        rb.at(2, 2) = {0, 0.02, 0.005, 0, 0, 0.001};
    }

    // Slot s fitted with `type` (orders n, m, radius rf); coefficient of place p in case c
    // is value(p, c).
    template <class Value>
    void fitslot(int s, int type, int n, int m, double rf, Value value)
    {
        const auto ss = static_cast<std::size_t>(s);
        FitSlotResult& f = fits[ss - 1];
        f.terms = fit(s, type, n, m, rf);
        f.fitted = true;
        f.nterms = f.terms.nzc;
        f.nzc = 2 * f.terms.nzc;
        f.ncases = static_cast<int>(ncase);
        f.coef.assign(static_cast<std::size_t>(f.nzc) * static_cast<std::size_t>(ncase), 0.0);
        for (int c = 0; c < ncase; ++c)
            for (int p = 0; p < f.nzc; ++p) f.coefat(p, c) = value(p, c);
    }

    ZmxRun run()
    {
        ZmxRun r;
        r.frame = ZmxFrame{"Kortelund, Inc.", " Marvex ", padto("Version = 26.1", 20), "16-Dec-2026", "21:13:45", caselines};
        r.ncase = ncase;
        for (std::int64_t c = 1; c <= ncase; ++c)
            r.titles.push_back({padto("Case " + std::to_string(c), 60), padto("", 60), padto("", 60)});
        r.rb = &rb, r.curv = &curv, r.fits = &fits, r.rbgroups = &groups, r.rmax = &rmax, r.prescriptions = &cache;
        return r;
    }
    void write(int wvl = 0) { zmxwrite(ctx, run(), wvl); }

    std::string path(const std::string& leaf) const { return dir.file(leaf); }
    bool exists(const std::string& leaf) const { return std::filesystem::exists(path(leaf)); }
    std::vector<std::string> zpl(const std::string& leaf) const { return lines(path(leaf)); }
    std::vector<std::string> zplfiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path))
            if (e.path().extension() == ".zpl" && e.path().filename().string().rfind("job", 0) == 0)
                names.push_back(e.path().string());
        return names;
    }
};

}  // namespace marvex::testing
