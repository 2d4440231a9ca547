// The fixtures of the run-control, PARAM, coordinate-system, output, array, equation,
// line-of-sight and system-wavefront cards for the table-driven tests of the deck's tables
// (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

namespace {

// The coordinate systems of examples/aero: the exit face's system 20 is given in a
// reference system (RID) that nothing defines, as a card of each kind.
std::vector<RowFixture> cordfixtures()
{
    const std::string line2r = "        1.      0.      100.";
    auto fixture = [](std::string_view card, std::vector<RowEdit> edits) {
        RowFixture f;
        f.card = card;
        f.line = 1;
        f.field = 3;
        f.used = SolType::Aero;
        f.example = "aero";
        f.exampledeck = "air.dat";
        f.edits = std::move(edits);
        return f;
    };
    const std::string head = "CORD2R  20      0";
    auto three = [&](std::string_view card) {
        return fixture(card, {{head, std::string(card) + "  20      @0.      0.      100.    0.      0.      101."}});
    };
    auto four = [&](std::string_view card) {
        return fixture(card, {{head, std::string(card) + "  20      @0.      0.      100.    1.      0.      0."},
                              {line2r, "        0.      1.      0.      0.      0.      1."}});
    };
    auto angles = [&](std::string_view card) {
        return fixture(card, {{head, std::string(card) + "  20      @0.      0.      100.    0.      0.      0."},
                              {line2r, "        XYZ     DEG"}});
    };
    return {three("CORD2R"), three("CORD2C"), three("CORD2S"), four("CORDMR"), four("CORDMC"),
            four("CORDMS"),  angles("CORDER"), angles("CORDEC"), angles("CORDES")};
}

// The output switches whose page example does not serve.
std::vector<RowFixture> switchfixtures()
{
    // OUTJONES fills the keyword columns: its word starts in column 9, glued to it.
    RowFixture jones;
    jones.card = "OUTJONES";
    jones.line = 1;
    jones.field = 2;
    jones.deck = {"OUTJONESYES"};
    return {jones};
}

// The case numbers of a plot request: examples/harm holds one case (its mode), read as a
// fitted case in a FIT run; its own HARM run makes no plots.
std::vector<RowFixture> plotfixtures()
{
    RowFixture cases;
    cases.card = "OUTPLOT";
    cases.line = 1;
    cases.field = 3;
    cases.used = SolType::Fit;
    cases.unused = SolType::Harm;
    cases.example = "harm";
    cases.exampledeck = "harm.dat";
    cases.edits = {{"", "OUTPLOT 1       @"}};
    return {cases};
}

// A FEM array request writes at the points of the grid file: in a deck without GRDFILE%.
std::vector<RowFixture> arrayfixtures()
{
    RowFixture fem;
    fem.card = "HITOUT";
    fem.line = 1;
    fem.field = 5;
    fem.deck = {"SURFACE 2       EXIT    PROP    20", "HITOUT  2       OPD             FEM             1001    1999",
                "        ", "        "};
    fem.at = 1;
    fem.value = "FEM";
    fem.name = "GRDFILE%";
    return {fem};
}

// The surface of an external response, which SOL EQNGEN writes (the page's example).
std::vector<RowFixture> eqngenfixtures()
{
    RowFixture sid;
    sid.card = "EQNEXT";
    sid.line = 1;
    sid.field = 6;
    sid.used = SolType::Eqngen;
    return {sid};
}

// The line-of-sight cards: the ray's system in examples/los (which traces the ray), the
// surface of a LOSCOF card of a deck that reads the cards, the MTF table of a random run
// that asks for the jitter MTF.
std::vector<RowFixture> losfixtures()
{
    RowFixture ray;
    ray.card = "LOSRAY";
    ray.line = 1;
    ray.field = 2;
    ray.used = SolType::Fit;
    ray.nounused = true;  // the types that do not trace the line of sight stop fold.dat at the deck
    ray.example = "los";
    ray.exampledeck = "fold.dat";
    ray.edits = {{"LOSRAY", "LOSRAY  @0.      0.      -100.   0.      0.      1."}};
    RowFixture cof;
    cof.card = "LOSCOF";
    cof.line = 1;
    cof.field = 2;
    cof.deck = {"LOSREAD YES", "LOSCOF  1       LITX    1.      0.      0.      0.      -2000.  0.", "        0."};
    cof.at = 1;
    RowFixture table;
    table.card = "LOSMTF";
    table.line = 1;
    table.field = 4;
    table.used = SolType::Rand;
    table.deck = {"SYSLOS  YES     YES", "LOSMTF  DATA    LINLIN  7"};
    table.at = 1;
    RowFixture file = table;
    file.field = 2;
    file.deck = {"SYSLOS  YES     YES", "LOSMTF  TABFILE LINLIN  7"};
    file.value = "TABFILE";
    file.name = "TABFILE%";
    return {ray, cof, table, file};
}

// The linear optics models of the source FILE: in a deck without WFEFILE%.
std::vector<RowFixture> syswfefixtures()
{
    RowFixture lom;
    lom.card = "SYSWFE";
    lom.line = 1;
    lom.field = 3;
    lom.deck = {"SYSWFE  YES     FILE    PNG     NO"};
    lom.value = "FILE";
    lom.name = "WFEFILE%";
    return {lom};
}

}  // namespace

std::vector<RowFixture> outputfixtures()
{
    std::vector<RowFixture> all;
    for (auto part : {cordfixtures, switchfixtures, plotfixtures, arrayfixtures, eqngenfixtures, losfixtures,
                      syswfefixtures}) {
        std::vector<RowFixture> rows = part();
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

}  // namespace marvex::testing
