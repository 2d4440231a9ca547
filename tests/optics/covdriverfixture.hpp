// Test support for the CODE V drivers: a run built in memory with five surfaces and a
// datum, two cases, their motion and fits, hit-map requests, and a reader that lists the
// sequence files written and, after each dash line of a file, the blocks it holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "covintfixture.hpp"
#include "optics/covwrite.hpp"
#include "zmxrunfixture.hpp"

namespace marvex::testing {

using Blocks = std::vector<std::vector<std::string>>;  // per dash line, the blocks after it

inline const std::string kCovDash = "! " + std::string(78, '-');

// Five surfaces and a datum in slot 6, two cases.
struct CovDriverRun : ZmxDriverRun {
    CovDriverRun()
    {
        ctx.cardcounts.nslot = 6;
        ctx.datumslot = 6;
        for (int s = 4; s <= 6; ++s) {
            const auto ss = static_cast<std::size_t>(s);
            ctx.surftab.id[ss] = 100 + s;
            ctx.surftab.opticid[ss] = 4 + s;
            ctx.surftab.label.set(ss, "M" + std::to_string(s));
            ctx.model.nodcnt.perslot[ss] = 50;
        }
        ctx.surftab.id[6] = kDatumBase;
        ctx.surftab.label.set(6, "DATUM");
        for (int s = 1; s <= 6; ++s) ctx.fitopts.rbsub[static_cast<std::size_t>(s)] = -1;
        rb.create(6, ncase);
        curv.create(6, ncase);
        rb.at(1, 1) = {0.01, 0, 0, 0, 0, 0};
        fits.resize(6);
        groups.resize(7, 0);
        ctx.solreals.wavelength = 6.328e-4;
        ctx.runcontrol.lenunit = LenUnit::Mm;
        ctx.runcontrol.soltype = SolType::Fit;
    }
    void fitzrn(int s)
    {
        fitslot(s, 10, 2, 2, 20.0, [s](int p, int c) { return 1e-3 * s + 1e-4 * p + 1e-5 * c; });
        ctx.outopts.fitany = 1;
    }
    void hit(int sid, int datakind)
    {
        const auto e = static_cast<std::size_t>(++ctx.cardcounts.hitout);
        ctx.hitreq.sid[e] = sid;
        ctx.hitreq.kind[e] = datakind;
    }
    void covwriterun(int wvl = 0) { covwrite(ctx, run(), wvl); }

    std::set<std::string> seqfiles() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path))
            if (e.path().extension() == ".seq") names.insert(e.path().filename().string());
        return names;
    }
    // The blocks after each dash line that follows the file's header.
    Blocks blocks(const std::string& leaf) const
    {
        const std::vector<std::string> l = lines(path(leaf));
        std::size_t i = 0;
        while (i < l.size() && l[i].rfind("! Loadcase (LID) =", 0) != 0) ++i;
        ++i;
        if (i < l.size() && l[i].rfind("! Wavelength=", 0) == 0) ++i;
        Blocks out;
        for (; i < l.size(); ++i) {
            const std::string& s = l[i];
            if (s == kCovDash) {
                out.emplace_back();
                continue;
            }
            if (out.empty()) {
                ADD_FAILURE() << leaf << ": a line before the first dash line: " << s;
                continue;
            }
            if (s.rfind("! CodeV # =", 0) == 0) out.back().push_back("RB");
            if (s.rfind("SPS ", 0) == 0) out.back().push_back("SPS");
            if (s.rfind("INT ", 0) == 0) {
                const std::string label = s.substr(s.find("L'"), 6);
                out.back().push_back(label == "L'DGR'" || label == "L'SGR'" || label == "L'EGR'" || label == "L'BGR'"
                                         ? "GRD"
                                         : label == "L'DG2'" || label == "L'CGR'" ? "GR2" : "INT");
            }
        }
        std::vector<std::string> attach, other;
        for (const std::string& x : l) {
            const std::string w = x.substr(0, 4);
            (w == "INT " || w == "INR " || w == "INX " || w == "INY " || w == "IRO " ? attach : other).push_back(x);
        }
        expectattachsyntax(attach, leaf);
        expectseqsyntax(other, leaf);
        return out;
    }
};

}  // namespace marvex::testing
