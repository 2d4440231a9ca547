// Helpers for the tests of the listing, COSMOS and MARC readers: the hand-written models
// of tests/data/model, and the deck's assembly names, instance list and named entries as
// the deck reader would leave them.
#pragma once

#include <initializer_list>
#include <string>

#include "common/fortran_format.hpp"
#include "run/runcontext.hpp"
#include "modeltest.hpp"

namespace marvex::test {

inline std::string datafile(const std::string& name)
{
    std::string path = MARVEX_SOURCE_DIR;
    path.append("/tests/data/model/").append(name);
    return path;
}

// Adds the assembly names in order (1, 2, ...).
inline void asmnames(RunContext& ctx, std::initializer_list<std::string> names)
{
    for (const std::string& n : names) ctx.asmnames.asmname.set(static_cast<std::size_t>(++ctx.asmnames.nasm), n);
}

// Adds an instance-list entry with the given path of assembly-name indices; returns its number.
inline int instance(RunContext& ctx, std::initializer_list<int> path)
{
    AsmNames& a = ctx.asmnames;
    auto s = static_cast<std::size_t>(++a.nasmset);
    a.asmsetlen[s] = static_cast<int>(path.size());
    int k = 0;
    for (int p : path) a.asmset[s][static_cast<std::size_t>(++k)] = p;
    return static_cast<int>(s);
}

// The assembly of assembly.lis: Cell = 1, Bracket-1 = 2, Bracket-2 = 3; instances
// 1 = (Cell), 2 = (Cell, Bracket-1), 3 = (Cell, Bracket-2).
inline void cellassembly(RunContext& ctx)
{
    asmnames(ctx, {"Cell", "Bracket-1", "Bracket-2"});
    instance(ctx, {1});
    instance(ctx, {1, 2});
    instance(ctx, {1, 3});
}

// A SURDEF range entry of an instance.
inline void addrange(ModelRun& run, int sid, int first, int last, int inst)
{
    run.addrange(sid, first, last);
    run.ctx.surfrange.asmset[static_cast<std::size_t>(run.ctx.cardcounts.surdef)] = inst;
}

// A SURDEF1 name entry.
inline void addcomp(RunContext& ctx, int sid, const std::string& name, int inst)
{
    auto e = static_cast<std::size_t>(++ctx.cardcounts.surdef1);
    ctx.surfcomp.sid[e] = sid;
    ctx.surfcomp.name.set(e, name);
    ctx.surfcomp.asmset[e] = inst;
}

// A SURRB1 name entry.
inline void addrbcomp(RunContext& ctx, int sid, const std::string& name, int inst)
{
    auto e = static_cast<std::size_t>(++ctx.cardcounts.surrb1);
    ctx.surfrbcomp.sid[e] = sid;
    ctx.surfrbcomp.name.set(e, name);
    ctx.surfrbcomp.asmset[e] = inst;
}

// A LENDEF1 name entry.
inline void addlenscomp(RunContext& ctx, int lensid, const std::string& name, int inst)
{
    auto e = static_cast<std::size_t>(++ctx.cardcounts.lendef1);
    ctx.lenscomp.lensid[e] = lensid;
    ctx.lenscomp.name.set(e, name);
    ctx.lenscomp.asmset[e] = inst;
}

// A VECTOR entry naming a component.
inline void addvector(RunContext& ctx, const std::string& name)
{
    auto e = static_cast<std::size_t>(++ctx.cardcounts.vector);
    ctx.vectab.name.set(e, name);
}

// The lines of a text that contain `part`.
inline bool hasline(const std::string& text, const std::string& line)
{
    for (const std::string& l : splitlines(text))
        if (l == line) return true;
    return false;
}

}  // namespace marvex::test
