// The run context: everything one run of the engine owns. The run-wide records, the
// channel table and the command line live here and nowhere else, so a test can build a run
// in memory, and several runs can follow one another in one process. Routines take the
// context (or the records they need) by reference.
//
// Layering: run/ stands on common/, platform/ and records/. The context gathers the record
// types of records/ (the deck records, the coordinate-system table, the model reader's
// records, the system wavefront state), the channel table and channel numbers of common/
// and the interface layers of platform/; the folders that fill those records (deck/,
// model/ and every folder above them) stand above run/ and include it. common/ holds the
// services that need no run (formats, fields, channels, geometry) and includes nothing of
// ours. Headers only forward-declare RunContext, so a change to a record rebuilds only the
// sources that use the run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/channels.hpp"
#include "common/unittable.hpp"
#include "records/records.hpp"
#include "records/cordtab.hpp"
#include "records/modelrecords.hpp"
#include "records/rec_syswfe.hpp"
#include "platform/ifacelibs.hpp"
#include "run/deckplaces.hpp"
#include "run/deckrefs.hpp"

namespace marvex {

// Run-wide state of the point location in lens solids: the cell triple of the last point
// located (an axis along which a point lies outside the lens box keeps the previous
// index) and, per lens 1..200 and search loop 1..6, the points located in that loop. Both
// last for the whole run; the counts only grow.
struct SolidSearchRun {
    std::array<int, 3> cell{};
    std::vector<std::array<std::int64_t, 6>> loopcount = std::vector<std::array<std::int64_t, 6>>(kMaxLens + 1);
};

// The lens temperature polynomials of the run: the number of lens records on the
// polynomial scratch channel and the row capacity of their term tables. Set by the lens
// fit; the path integrators bound their search of the scratch records by them.
struct Lens3dPolyRun {
    int nlenfit = 0;
    int mxz3d = 0;
};

// Where the model names a coordinate system that the run's table lacks, so that the stop
// of a transform that needs the system (run/transforms.cpp) also names the card: the grid
// card being placed while its CP is such a system, and, per such system, the first grid
// card that gives it as CD (whose results are turned from it later in the run). Noted by
// the NASTRAN GRID reader; each note is the lines the stop writes after its own.
struct CordNotes {
    int cp = 0;  // the missing CP of the grid being placed; 0 while none is
    std::function<std::vector<std::string>()> cpnote;  // made only for a stop
    std::unordered_map<int, std::vector<std::string>> cd;
    // The lines of the stop for the definitions the table builder could not resolve (their
    // reference system missing), made once the deck's fields that name a system are judged
    // (cordchecks, model/buildcord.hpp): a deck's field that names the missing system is
    // then named first.
    std::vector<std::string> unconverted;
};

// What a stop did with the warnings gathered before it (warnbeforestop, run/stop.hpp): the
// number of warnings and where they went, for the screen's line after the stop's own. Set
// once per stop, cleared when the stop ends.
struct StopWarnings {
    enum class Place { Report, Screen, Held };  // Held: DIAGPRT NONE keeps them out
    bool done = false;
    int count = 0;
    Place place = Place::Report;
};

struct RunContext : DeckRecords {
    RunContext();

    ChannelTable io;
    UnitTable units;
    CordTab cordtab;
    ModelRecords model;             // the FE model reader's counts and kept records
    ModelMarks modelmarks;          // the ids the deck names that the model read met
    std::vector<std::string> args;  // command-line arguments after the program name
    IfaceLibs iface;                // the interface-library layers (messages of their last calls)
    SolidSearchRun solidsearch;     // point location in lens solids
    SysWfeState syswfe;             // what the system wavefront analysis keeps between its calls
    Lens3dPolyRun poly3d;           // the lens temperature polynomials on the scratch channel
    // The state-space rows of a dynamics run, for the state-space output that reads ssscr
    // (channel 90): the forced mode-shape rows, a second count (0), the state-space nodes
    // without a mode shape. Set by the modal set-up.
    std::array<int, 3> sscount{};
    bool outputincomplete = false;  // an output was left incomplete: End-of-Job ends with status 1
    CordNotes cordnotes;
    DeckPlaces deckplaces;  // where the deck's list entries stand (deckplaces.hpp)
    DeckRefs deckrefs;      // the ids, ranges and names the deck's reference fields hold (deckrefs.hpp)
    StopWarnings stopwarnings;  // the warnings of a stop under way
    // The deck lines warned for a real written without a decimal point (run/nopoint.hpp):
    // once per line, also when a phase reads the line again.
    std::unordered_set<std::int64_t> nopointlines;

    bool reportopen() const { return io.isopen(units.report); }
};

}  // namespace marvex
