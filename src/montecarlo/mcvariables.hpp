// The random variables of the Monte Carlo analysis as one list, the run's settings of the
// MONTE card, the load cases each variable scales, and the report's header and variable
// table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/rec_dynamics.hpp"

namespace marvex {

struct RunContext;
struct CaseTab;

struct McVarList {
    std::vector<int> id;             // MCVID
    std::vector<std::string> name;   // 16 characters
    std::vector<double> nom, var, unc;
    std::vector<McDist> dist;
    std::vector<int> caseid;
    std::vector<McCaseType> kind;
    std::vector<McVarRef> kind2;
    std::size_t size() const { return id.size(); }
};

struct McSettings {
    std::int64_t ntrials = 0;
    int nomsid = 0;
    McCaseType nomkind = McCaseType::Fea;
    double pctile = 95.0;
    McWriteCsv writecsv = McWriteCsv::Yes;
    int optfiles = 0, addnom = 0, usecon = 0, trymult = 0, writecump = 0, steps = 20;
    int diagprt = 1;
    double wavelength = 1.0;  // analysis wavelength, 1 when blank or 0
    bool act = false;         // an ACT run: the actuator cases take part
};

// The variables of the deck's MCVAR cards, in deck order.
McVarList mcvarlist(const RunContext& ctx);
// The MONTE settings, with a step count below 1 taken as 20 (with a warning).
McSettings mcsettings(RunContext& ctx);

// The load cases each variable scales, and the nominal case.
struct McCaseMatch {
    std::vector<std::vector<std::int64_t>> dist;  // per variable: matching disturbance cases (1-based)
    std::vector<std::vector<std::int64_t>> act;   // per variable: matching actuator cases (1-based)
    std::int64_t nominal = 0;                     // the nominal disturbance case, 0 for none
};

// Matches by case id and type code (actuator cases by the type code less 10); the nominal
// case is the last disturbance case of the nominal subcase and type. Actuator cases take
// part in ACT runs only. A variable whose Var_Val equals its Nom_Val while it matches a
// case would divide by zero: the run stops naming its MCVID.
McCaseMatch mcmatchcases(RunContext& ctx, const McVarList& v, const CaseTab& tab, std::int64_t ndt,
                         std::int64_t nat, const McSettings& set);

// What of the nominal case is taken off a variable's cases: all of it when they hold
// absolute values (ABS), nothing when they are differences from it (DIFF).
constexpr double mcnominalshare(McVarRef r) { return r == McVarRef::Abs ? 1.0 : 0.0; }

// The per-unit factor 1 / (Var_Val - Nom_Val) of every variable (0 for one that matches no case).
std::vector<double> mcunitfactors(const McVarList& v, const McCaseMatch& m);

// The report header and the variable table (written when DIAGPRT is above 0), and the
// progress line on the screen.
void mcreportheader(RunContext& ctx, const McSettings& set, const McVarList& v);

// Label tables.
std::string mccasetypelabel(McCaseType type);

}  // namespace marvex
