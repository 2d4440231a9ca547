// The records of a punch block of grid motions (displacements, eigenvectors, actuator
// influence functions) between reading them and writing them to the case scratch channel.
//
// A record (a grid id and its six values) feeds every surface entry of its grid: the
// values turned into the entry's slot VCID, moved by the slot's normal offset and scaled
// by the block's factors, one case scratch record per entry that has no value yet in the
// case. The turns are independent of each other and run on the cores, each block of
// records with a frame of its own (casedata/motionframe.hpp); a turn that is not the
// frame's arithmetic alone (a cylindrical or spherical source, a system the table lacks)
// is left to the writing, which turns it with transvec's messages and stops. The writing
// stays in record order, where a grid met twice in a case keeps its first values, and puts
// the block's records on the channel in one call.
//
// The records that stand whole in a punch feed's window are taken from the fields the
// feed read ahead (pchfilelines.hpp); every other line is left to the reader's own reading
// of one record at a time, which gives the same records and the same stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "casedata/casescr.hpp"
#include "common/geometry.hpp"
#include "run/transforms.hpp"

namespace marvex {

struct RunContext;
struct GridArrays;
struct ListGridIndex;
struct CaseFound;
struct MotionFrame;
struct PchFeed;

struct PchRecords {
    RunContext& ctx;
    const GridArrays& g;
    const ListGridIndex& index;  // the surface entries of each grid id
    CaseFound& found;
    MotionFrame& frame;  // the frame of the turns made in order
    int scr = 0;         // the case scratch channel
    int lc = 0;          // the case
    double tfac = 1.0, rfac = 1.0;
    bool basic = false;  // the values are in the basic system, not in the entries' CD
    std::vector<std::int32_t> ids{};
    std::vector<Vec6> values{};
    std::vector<std::size_t> first{};  // record i feeds outs[first[i] .. first[i + 1])
    std::vector<Vec6> outs{};
    std::vector<std::uint8_t> inorder{};  // the turn is left to the writing (not a fixed frame)
    std::vector<CaseRec> put{};           // the records of the block, in the order written
    std::int64_t count = 0;               // the records of the block read so far

    PchRecords(RunContext& c, const GridArrays& ga, const ListGridIndex& ix, CaseFound& fd, MotionFrame& fr)
        : ctx(c), g(ga), index(ix), found(fd), frame(fr)
    {
    }
};

// A record read, to be written with the next writerecords.
inline void addrecord(PchRecords& b, std::int32_t id, const Vec6& v)
{
    ++b.count;
    b.ids.push_back(id);
    b.values.push_back(v);
}

// Writes the records added so far: turned on the cores, written in order.
void writerecords(PchRecords& b);

// Adds the records of real-form punch text (a grid line and its "-" continuation line)
// that stand whole in the feed's window, from the fields the feed read ahead. Returns at
// the first line it cannot take that way: the window's end, a line beginning "$", a line
// that does not read, a blank line. In blocks of solution-set eigenvectors (`eigvecsol`) a value of
// exactly 1.0E-6 is 0.
void takerecords(PchRecords& b, PchFeed& feed, bool eigvecsol);

}  // namespace marvex
