// Reading a bulk-data file that the engine wrote back through the engine's own card
// readers (readcordcard, readgridcard, readelemcard), for the round-trip tests of its
// writers: every CORD2R/C/S, GRID and element card of the file, in file order, with the
// coordinate systems also resolved into a table by the table builder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/runcontext.hpp"
#include "records/rec_cord.hpp"
#include "model/buildcord.hpp"
#include "model/nastran_bulkcard.hpp"
#include "model/nastran_bulkline.hpp"
#include "records/cordtab.hpp"
#include "model/nastran_walk.hpp"
#include "model/nastran_cord.hpp"
#include "model/nastran_elem.hpp"
#include "model/nastran_grid.hpp"

namespace marvex::test {

struct BulkBack {
    std::unique_ptr<CordCards> cords = std::make_unique<CordCards>();
    int ncord = 0;                    // definitions 1..ncord of `cords`
    std::vector<GridCard> grids;
    std::vector<NasElemCard> elems;
    std::vector<std::string> others;  // keywords of the other cards (blank lines left out), in file order
};

// Reads the file `path` on ctx's model channel. With `table` set the systems read are
// built into ctx.cordtab (the deck's systems of ctx added, as in a run).
inline BulkBack readbulkback(RunContext& ctx, const std::string& path, bool table = true)
{
    BulkBack out;
    if (ctx.io.isopen(ctx.units.model)) ctx.io.close(ctx.units.model);
    EXPECT_TRUE(ctx.io.open(ctx.units.model, path, FileStatus::Old)) << path;
    ctx.cardcounts.modfile = 1;
    ModelWalk walk;
    startwalk(ctx, walk, "");
    auto cf = std::make_unique<CardFields>();
    CardLine line, next;
    bool pending = false;
    for (;;) {
        if (!pending && !nextcard(ctx, walk, line)) break;
        pending = false;
        std::array<char, 8> buf{};
        const std::string key(cardkeyword(line.card(), buf));
        if (key == "CORD2R" || key == "CORD2C" || key == "CORD2S") {
            ++out.ncord;
            if (readcordcard(ctx, walk, line, *cf, *out.cords, out.ncord, next)) {
                line = next;
                pending = true;
            }
        } else if (isgridcard(line)) {
            GridCard g;
            if (readgridcard(ctx, walk, line, *cf, g)) out.grids.push_back(g);
        } else if (NasElem type = nastranelem(line.card()); type != NasElem::None) {
            NasElemCard e;
            CardEnd end = readelemcard(ctx, walk, line, type, *cf, e, next);
            if (end != CardEnd::Dropped) out.elems.push_back(e);
            if (end == CardEnd::Lookahead) {
                line = next;
                pending = true;
            }
        } else if (!key.empty()) {
            out.others.push_back(key);
        }
    }
    if (table) {
        resetcord(ctx.cordtab);
        int count = out.ncord;
        buildcord(ctx, *out.cords, count);
    }
    return out;
}

}  // namespace marvex::test
