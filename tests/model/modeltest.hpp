// Test harness for the model reader: a run context in memory with its files in a fresh
// temporary folder, the screen captured, and helpers to describe surface slots and lenses
// as the deck would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/geometry.hpp"
#include "run/runcontext.hpp"
#include "run/stop.hpp"
#include "model/buildcord.hpp"

namespace marvex::test {

inline std::filesystem::path freshdir(const std::string& tag)
{
    static int serial = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("marvex_model_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readfile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of a text, without their line ends.
inline std::vector<std::string> splitlines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) out.push_back(line);
    return out;
}

// A card line of fixed fields: the first field (the keyword or continuation mark) in 8
// columns, the others in `width` columns each, left-aligned as pre-processors write them.
inline std::string fixedcard(std::initializer_list<std::string> fields, std::size_t width)
{
    std::string line;
    std::size_t i = 0;
    for (const std::string& f : fields) {
        std::size_t w = i++ == 0 ? 8 : width;
        std::string cell = f.substr(0, w);
        cell.resize(w, ' ');
        line += cell;
    }
    return line + "\n";
}
inline std::string small(std::initializer_list<std::string> fields) { return fixedcard(fields, 8); }
inline std::string large(std::initializer_list<std::string> fields) { return fixedcard(fields, 16); }

// n blanks followed by a text (a report line's indentation).
inline std::string indent(std::size_t n, std::string_view text)
{
    std::string line(n, ' ');
    line.append(text);
    return line;
}

// The real NASTRAN files beside the project (a worktree of the project sits one folder
// deeper than the project itself).
inline std::string fixturedir()
{
    std::string dir = std::string(MARVEX_SOURCE_DIR) + "/../shared/fixtures/nastran";
    std::string deeper = std::string(MARVEX_SOURCE_DIR) + "/../../shared/fixtures/nastran";
    return !std::filesystem::exists(dir) && std::filesystem::exists(deeper) ? deeper : dir;
}

struct ModelRun {
    std::filesystem::path dir;
    RunContext ctx;
    std::string screen;

    explicit ModelRun(const std::string& tag = "run") : dir(freshdir(tag))
    {
        ctx.io.capturescreen(&screen);
        ctx.jobname = (dir / "job").string();
        ctx.outopts.diagprt = 1;
        ctx.runcontrol.feaprog = FeaProg::Nastran;
        resetcord(ctx.cordtab);
    }
    ~ModelRun()
    {
        ctx.io.closeall();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(dir / name);
        out << text;
    }

    // Writes the model text and opens it on the model channel.
    void model(const std::string& text, const std::string& name = "model.bdf")
    {
        write(name, text);
        openmodel(path(name));
    }

    void openmodel(const std::string& file)
    {
        ASSERT_TRUE(ctx.io.open(ctx.units.model, file, FileStatus::Old)) << file;
        ctx.cardcounts.modfile = 1;
    }

    void openreport() { ASSERT_TRUE(ctx.io.open(ctx.units.report, path("job.fit"), FileStatus::Replace)); }

    std::string report()
    {
        if (ctx.io.isopen(ctx.units.report)) ctx.io.flush(ctx.units.report);
        return readfile(dir / "job.fit");
    }

    // A value of a deck field that names a grid, a property or an element of the model (a
    // note of the deck's reference table, run/deckrefs.hpp), the ids first..last: the model
    // read marks what it meets of them, and judgemodel (driver/modelrefs.hpp) stops on the
    // notes that name nothing. The note stands on deck line `line`.
    void addnote(RefKind kind, std::int64_t first, std::int64_t last, std::int64_t line = 1)
    {
        static const RefRow grid{"SURDEF", 1, 3, RefKind::Grid}, prop{"SURDEF", 1, 3, RefKind::Property},
            elem{"SURDEF", 1, 3, RefKind::Element};
        RefNote note;
        note.row = kind == RefKind::Grid ? &grid : kind == RefKind::Property ? &prop : &elem;
        note.line = line;
        note.place = {1, 3, 17, 24};
        note.first = first;
        note.last = last;
        note.card = "SURDEF";
        ctx.deckrefs.notes.push_back(note);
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

    // A surface slot as the deck defines it; returns the slot number.
    int addslot(int id, int sel, int vcid = 0, int fcid = 0)
    {
        int s = ++ctx.cardcounts.nslot;
        ctx.surftab.id[s] = id;
        ctx.surftab.seltype[s] = sel;
        ctx.surftab.vcid[s] = vcid;
        ctx.surftab.fcid[s] = fcid;
        ctx.surftab.pretol[s] = static_cast<double>(0.001f);
        return s;
    }

    void addrange(int sid, int first, int last)
    {
        int e = ++ctx.cardcounts.surdef;
        ctx.surfrange.sid[e] = sid;
        ctx.surfrange.first[e] = first;
        ctx.surfrange.last[e] = last;
    }

    void addrbrange(int sid, int first, int last)
    {
        int e = ++ctx.cardcounts.surrb;
        ctx.surfrb.sid[e] = sid;
        ctx.surfrb.first[e] = first;
        ctx.surfrb.last[e] = last;
    }

    // A segment slot of the surface in slot `parent`.
    int addsegment(int id, int sel, int parent)
    {
        int s = addslot(id, sel, ctx.surftab.vcid[parent], ctx.surftab.fcid[parent]);
        ctx.surftab.pairing[s] = 2;
        ctx.surftab.pairslot[s] = parent;
        ctx.surftab.pairing[parent] = 1;
        return s;
    }

    int addlens(int id, int sel, int firstslot)
    {
        int l = ++ctx.cardcounts.lens;
        ctx.lenstab.id[l] = id;
        ctx.lenstab.sel[l] = sel;
        ctx.lenstab.sid1[l] = firstslot;
        ctx.lenstab.boxmin[l] = {-1e20, -1e20, -1e20};
        ctx.lenstab.boxmax[l] = {1e20, 1e20, 1e20};
        return l;
    }

    void addlensrange(int lensid, int first, int last)
    {
        int e = ++ctx.cardcounts.lendef;
        ctx.lensrange.lensid[e] = lensid;
        ctx.lensrange.first[e] = first;
        ctx.lensrange.last[e] = last;
    }

    // Builds the coordinate table from the deck's systems alone.
    void buildtable()
    {
        auto defs = std::make_unique<CordCards>();
        int count = 0;
        buildcord(ctx, *defs, count);
    }

    // A deck CORD2R/C/S card (three points).
    void addcord(int id, CordKind type, int ref, Vec3 a, Vec3 b, Vec3 c)
    {
        int k = ++ctx.cardcounts.cord;
        ctx.cordcards.cid[k] = id;
        ctx.cordcards.type[k] = type;
        ctx.cordcards.rid[k] = ref;
        ctx.cordcards.a[k] = a;
        ctx.cordcards.b[k] = b;
        ctx.cordcards.c[k] = c;
    }
};

}  // namespace marvex::test
