// Test support for the result-listing readers: the quad surface of the case readers (16
// grids on slot 1, grid 101 again on slot 2, grid 900 on lens 1) with an ANSYS model, the
// listing written into the run's folder and opened on the results or actuator channel, and
// the case scratch records read back by (case, entry).
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../cases/casefixture.hpp"
#include "casedata/casescr.hpp"
#include "driver/casephase.hpp"

namespace marvex::testing {

struct ListingRun : DriverRun {
    ListingRun()
    {
        quadmodel(ctx, ds.grids);
        ctx.runcontrol.soltype = SolType::Fit;
        ctx.runcontrol.feaprog = FeaProg::Ansys;
        ctx.outopts.diagprt = 1;
        ctx.distsel.fea = FeaSel::All;
        ctx.dffile.form = DfForm::Single;  // the DFFILE% card of the listing that the tests open on channel 13
        ctx.surftab.id[1] = 1;
        ctx.surftab.id[2] = 2;
        ctx.surftab.seltype[1] = 1;
        ctx.surftab.seltype[2] = 1;
        ctx.cardcounts.lens = 1;
        ctx.lenstab.id[1] = 1;
        ctx.lenstab.sel[1] = 1;
        ctx.lenstab.sid1[1] = 1;
    }
    void listing(const std::vector<std::string>& lines, int unit = 13, const std::string& name = "results.lis")
    {
        const std::string path(rtrim(input(name, lines)));
        ASSERT_TRUE(ctx.io.open(unit, path, FileStatus::Old));
    }
    // The case scratch records of a channel by (case, entry).
    std::map<std::pair<int, std::int64_t>, std::array<double, 6>> records(int unit = 51)
    {
        std::map<std::pair<int, std::int64_t>, std::array<double, 6>> out;
        ctx.io.rewind(unit);
        CaseRec rec;
        while (getcaserec(ctx, unit, rec)) out[{rec.lc, rec.entry}] = rec.v;
        return out;
    }
};

using CaseRecs = std::map<std::pair<int, std::int64_t>, std::array<double, 6>>;

// The six values of (case, entry); zeros when there is no record.
inline std::array<double, 6> get(const CaseRecs& recs, int lc, std::int64_t entry)
{
    auto it = recs.find({lc, entry});
    return it == recs.end() ? std::array<double, 6>{} : it->second;
}

// A data line of one grid: the id and the values, list-directed.
inline std::string dataline(int id, std::initializer_list<double> values)
{
    std::string line = " " + std::to_string(id);
    for (double v : values) line += " " + fmt("(1PE14.6)", {v});
    return line;
}

// A case header: the case-type line, the second line and the case line.
inline std::vector<std::string> caseheader(const std::string& word, const std::string& second, int subcase, int step,
                                           double stepval)
{
    return {" " + word, " " + second, fmt("(1X,I6,I6,1PE14.6)", {subcase, step, stepval})};
}

}  // namespace marvex::testing
