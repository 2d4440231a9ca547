// The fixtures of the dynamics, force-vector, state-space and layout-search cards for the
// table-driven tests of the deck's tables (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

#include <initializer_list>

namespace marvex::testing {

namespace {

// A small-field card: the keyword in columns 1-8, then fields of 8 columns.
std::string dynfx_card(std::initializer_list<std::string_view> fields)
{
    std::string line;
    for (std::string_view f : fields) {
        std::string cell(f);
        cell.resize(8, ' ');
        line += cell;
    }
    return line;
}

// A row whose deck is `deck`, its card on line `at` + 1.
RowFixture dynfx_row(std::string_view card, int line, int field, std::vector<std::string> deck, std::string value = {},
                     std::size_t at = 0)
{
    RowFixture f = deckfixture(card, line, field, std::move(deck), at);
    f.value = std::move(value);
    return f;
}

// An excitation of the DATA force vector 5 with the function `form` of table or function 20.
std::vector<std::string> dynfx_excitation(std::string_view card, std::string_view form)
{
    return {dynfx_card({card, "1", "DATA", "5", "DATA", form, "20", "1.0"}), dynfx_card({"VECTOR", "5", "1", "0.", "0.", "1."}),
            dynfx_card({"TABLE", "20", "0.", "1."}), dynfx_card({"TABLE", "20", "100.", "1."})};
}

std::vector<RowFixture> dynfx_dynamics()
{
    std::vector<RowFixture> out;
    for (std::string_view card : {std::string_view("HARMTYP"), std::string_view("TRANTYP")}) {
        out.push_back(dynfx_row(card, 1, 3, dynfx_excitation(card, "CONST"), "VECFILE"));
        out.push_back(dynfx_row(card, 1, 4, dynfx_excitation(card, "CONST")));
        out.push_back(dynfx_row(card, 1, 5, dynfx_excitation(card, "LINLIN"), "TABFILE"));
        out.push_back(dynfx_row(card, 1, 7, dynfx_excitation(card, "LINLIN")));
    }
    out.push_back(dynfx_row("PSDTYP", 1, 2, {dynfx_card({"PSDTYP", "DATA", "LOGLOG", "20"})}, "TABFILE"));
    for (std::string_view card : {std::string_view("DMPTYP"), std::string_view("DMPTYP1")}) {
        out.push_back(dynfx_row(card, 1, 2, {dynfx_card({card, "DATA", "LINLIN", "20"})}, "TABFILE"));
        out.push_back(dynfx_row(card, 1, 4, {dynfx_card({card, "DATA", "LINLIN", "20"})}));
    }
    return out;
}

// A row that only the model judges: the engine on a copy of examples/<example>, with the
// edits that put the card in the deck ('@' for the value).
RowFixture dynfx_engine(std::string_view card, int line, int field, std::string example, std::string deck,
                        std::vector<RowEdit> edits, std::string value = {})
{
    RowFixture f = enginefixture(card, line, field, std::move(example), std::move(deck), std::move(edits));
    f.value = std::move(value);
    return f;
}

std::vector<RowFixture> dynfx_forcevec()
{
    // The force of examples/harm acts at grid 1: the grid, or a component of no grid.
    return {
        dynfx_engine("VECTOR", 1, 3, "harm", "harm.dat", {{"VECTOR  5", "VECTOR  5       @0.      0.      1."}}),
        dynfx_engine("VECTOR", 2, 2, "harm", "harm.dat",
                     {{"VECTOR  5", "VECTOR  5       0       0.      0.      1.\n%       @"}}, "NOSUCH"),
    };
}

std::vector<RowFixture> dynfx_statespace()
{
    std::vector<RowFixture> out = {
        dynfx_row("SSURPOL", 1, 2, {dynfx_card({"SSGEN", "YES"}), dynfx_card({"SSRESP", "NONE", "SID"}), dynfx_card({"SSURPOL", "1"})},
                  {}, 2),
        dynfx_row("SSURRB", 1, 2, {dynfx_card({"SSGEN", "YES"}), dynfx_card({"SSRESP", "SID"}), dynfx_card({"SSURRB", "1"})}, {}, 2),
        // examples/state writes the state space of one surface and a force at grid 604.
        dynfx_engine("SSXNOD", 1, 4, "state", "state.dat",
                     {{"SSRESP", "SSRESP  SID             NODE"}, {"", "SSXNOD          123     @"}}),
        dynfx_engine("SSXNOD", 2, 2, "state", "state.dat",
                     {{"SSRESP", "SSRESP  SID             NODE"}, {"", "SSXNOD          123     604\n        @"}}),
        dynfx_engine("SSXFOR", 1, 4, "state", "state.dat", {{"SSXFOR", "SSXFOR          3       @"}}),
        dynfx_engine("SSXFOR", 2, 2, "state", "state.dat", {{"SSXFOR", "SSXFOR          3       604\n        @"}}),
        dynfx_engine("SSXNOD1", 2, 2, "state", "state.dat",
                     {{"SSRESP", "SSRESP  SID             NAME"}, {"", "SSXNOD1 1       123\n%       @"}}, "NOSUCH"),
        dynfx_engine("SSXFOR1", 2, 2, "state", "state.dat",
                     {{"SSFOR", "SSFOR   NO      NAME"}, {"SSXFOR", "SSXFOR1 1       3\n%       @"}}, "NOSUCH"),
    };
    // The engine rows run in SOL STATE, the solution of their example.
    for (RowFixture& f : out)
        if (!f.example.empty()) f.used = SolType::State;
    return out;
}

std::vector<RowFixture> dynfx_genetic()
{
    // examples/act has the FE actuators 101-107: a search of 3 of them, or of one group.
    const RowEdit search3{"", "ACTPRM  NOLIMIT 3"}, search1{"", "ACTPRM  NOLIMIT 1"};
    return {
        dynfx_engine("GENFIX", 1, 3, "act", "dm.dat", {search3, {"", "GENFIX  FEA     @"}}),
        dynfx_engine("GENFIX", 1, 4, "act", "dm.dat", {search3, {"", "GENFIX  FEA     101     @"}}, "108"),
        dynfx_engine("GENGRP", 1, 4, "act", "dm.dat", {search1, {"", "GENGRP  1       FEA     @"}}),
        dynfx_engine("GENGRP", 1, 5, "act", "dm.dat", {search1, {"", "GENGRP  1       FEA     101     @"}}, "108"),
    };
}

}  // namespace

std::vector<RowFixture> dynamicsfixtures()
{
    std::vector<RowFixture> out = dynfx_dynamics();
    for (RowFixture& f : dynfx_forcevec()) out.push_back(std::move(f));
    for (RowFixture& f : dynfx_statespace()) out.push_back(std::move(f));
    for (RowFixture& f : dynfx_genetic()) out.push_back(std::move(f));
    return out;
}

}  // namespace marvex::testing
