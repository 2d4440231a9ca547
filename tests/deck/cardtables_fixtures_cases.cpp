// The fixtures of the disturbance, polynomial-input, load-combination, actuator, optimiser
// and Monte Carlo cards for the table-driven tests of the deck's tables (see
// cardtables_fixtures.hpp).
//
// The rows of the model and the cases run the engine on the worked examples: examples/fit
// (FE subcases 1 and 2 of a NASTRAN punch file), examples/multi (vector 1 of a vector file
// and a polynomial case), examples/act (actuator subcases 101-107) and examples/montecarlo
// (subcases 1-3 and a Monte Carlo stage). A range of a selection list runs beside a range
// that selects a case, so that its outcome is the range's own warning. A run of a type that
// does not use the field must reach the pass and end normally, its warnings in the report:
// the fields every case-reading type uses run as SOL SLUMP (which makes its one case itself
// and passes the deck's case cards over), those of the FE results as SOL MULTI (which reads
// none), the Monte Carlo fields as SOL ZMAP (a map run, which has no Monte Carlo stage).
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

namespace {

RowEdit casesfx_add(std::string line)
{
    return {"", std::move(line)};
}

// A row of the deck's own targets: the deck's lines and the card line among them.
RowFixture casesfx_deck(std::string_view card, int line, int field, std::vector<std::string> deck, std::size_t at)
{
    return deckfixture(card, line, field, std::move(deck), at);
}

// The file card a source word needs: the word in the field, the card the note names.
RowFixture casesfx_filecard(std::string_view card, int field, std::vector<std::string> deck, std::size_t at,
                            std::string word, std::string filecard)
{
    RowFixture f = casesfx_deck(card, 1, field, std::move(deck), at);
    f.value = std::move(word);
    f.name = std::move(filecard);
    return f;
}

// A row the engine runs on a copy of an example, in the types given (none: the first type
// of the row's set and the first outside it).
RowFixture casesfx_engine(std::string_view card, int line, int field, std::string example, std::string deck,
                          std::vector<RowEdit> edits, std::optional<SolType> used = {},
                          std::optional<SolType> unused = {})
{
    RowFixture f = enginefixture(card, line, field, std::move(example), std::move(deck), std::move(edits));
    f.used = used;
    f.unused = unused;
    return f;
}

const std::string kCasesfxNastran = "FEAPROG NASTRAN MM      PATRAN";

// The rows of the deck's own targets whose use hangs on other cards.
void casesfx_deckrows(std::vector<RowFixture>& out)
{
    out.push_back(casesfx_filecard("DISTYP", 3, {kCasesfxNastran, "DISTYP  NO      ALL"}, 1, "RANGES", "DFFILE%"));
    out.push_back(casesfx_filecard("DISTYP", 4, {"DISTYP  NO      NONE    ALL"}, 0, "RANGES", "VECFILE%"));
    out.push_back(casesfx_filecard("DISTYP", 5, {"DISTYP  NO      NONE    NONE    FILE"}, 0, "BOTH", "DPFILE%"));
    out.push_back(casesfx_filecard("ACTTYP", 3, {kCasesfxNastran, "ACTTYP  NO      ALL"}, 1, "RANGES", "AFFILE%"));
    out.push_back(casesfx_filecard("ACTTYP", 4, {"ACTTYP  NO      NONE    ALL"}, 0, "RANGES", "VECFILE%"));
    out.push_back(casesfx_filecard("ACTTYP", 5, {"ACTTYP  NO      NONE    NONE    FILE"}, 0, "BOTH", "APFILE%"));
    out.push_back(casesfx_filecard("ACEPRM", 2, {"ACEPRM  DATA"}, 0, "FILE", "ACEFILE%"));

    // The surfaces of the polynomial, hit-map and Zernike-file inputs, with their sources on.
    const std::string dist = "DISTYP  NO      NONE    NONE    DATA    FILE    FILE";
    const std::string act = "ACTTYP  NO      NONE    NONE    DATA    FILE    FILE";
    auto input = [&](std::string_view card, int field, const std::string& typ, std::vector<std::string> lines) {
        lines.insert(lines.begin(), typ);
        out.push_back(casesfx_deck(card, 1, field, std::move(lines), 1));
    };
    input("DPPRM", 2, dist, {"DPPRM   1       ZRN"});
    input("APPRM", 2, act, {"APPRM   1       ZRN"});
    input("DPINP", 3, dist, {"DPINP   1       1       2       0       0.1"});
    input("APINP", 3, act, {"APINP   1       1       2       0       0.1"});
    input("DPROC", 3, dist, {"DPROC   1       1       0.1"});
    input("APROC", 3, act, {"APROC   1       1       0.1"});
    input("DPCC", 3, dist, {"DPCC    1       1       0.1"});
    input("APCC", 3, act, {"APCC    1       1       0.1"});
    input("DPRB", 3, dist, {"DPRB    1       1       0.01"});
    input("APRB", 3, act, {"APRB    1       1       0.01"});
    input("DHINP", 3, dist, {"DHINP   1       1       SAG     GRDINT", "        0       0", "%       map.int"});
    input("AHINP", 3, act, {"AHINP   1       1       SAG     GRDINT", "        0       0", "%       map.int"});
    input("DZINP", 3, dist, {"DZINP   1       1       SAG     ZRN", "%       zernikes.txt"});
    input("AZINP", 3, act, {"AZINP   1       1       SAG     ZRN", "%       zernikes.txt"});

    // The variables of the Monte Carlo constraint terms, with the constraints applied.
    const std::vector<std::string> mc = {"MONTE   YES     10      1       FEA",
                                         "MCVAR   1       V       0.      1.      UNIF    1.      1",
                                         "MCCON   1       LT      1.",
                                         "        1       1.      1       1.      1       1.      1       1."};
    for (int field : {2, 4, 6, 8}) out.push_back(casesfx_deck("MCCON", 2, field, mc, 2));
}

// The FE subcase ranges on examples/fit, beside the good range 1 2, with a polynomial case
// so that a SOL MULTI run of the deck has a case.
std::vector<RowEdit> casesfx_feranges(std::vector<RowEdit> card)
{
    std::vector<RowEdit> e = {casesfx_add("DISTYP  NO      RANGES  NONE    DATA"),
                              casesfx_add("DPPRM   1       ZRN     SAG     MAG     150."),
                              casesfx_add("DPINP   9       1       2       0       0.1"), casesfx_add("DFCASE  1       2")};
    e.insert(e.end(), card.begin(), card.end());
    return e;
}

// The rows of the cases.
void casesfx_caserows(std::vector<RowFixture>& out)
{
    const SolType multi = SolType::Multi, slump = SolType::Slump, zmap = SolType::Zmap;
    out.push_back(casesfx_engine("DFCASE", 1, 2, "fit", "example.dat", casesfx_feranges({casesfx_add("DFCASE  @")}), {}, multi));
    out.push_back(casesfx_engine("DFCASE1", 1, 2, "fit", "example.dat", casesfx_feranges({casesfx_add("DFCASE1 @")}), {}, multi));
    out.push_back(casesfx_engine("DFCASEN", 1, 2, "fit", "example.dat",
                                 casesfx_feranges({casesfx_add("DFCASEN @"), casesfx_add("%       NAMED CASE"),
                                                   casesfx_add("        1.")}),
                                 {}, multi));
    // Vector 1 of examples/multi beside the range, in a run that can slump (SLUMP cards do
    // nothing in the other runs).
    out.push_back(casesfx_engine("DVCASE", 1, 2, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"), casesfx_add("DVCASE  @")}, {}, slump));
    out.push_back(casesfx_engine("DLCOMB", 1, 3, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"), {"DISTYP", "DISTYP  YES     NONE    RANGES  DATA"},
                                  casesfx_add("DLCOMB  1       1       1.0     VEC"), casesfx_add("DLCOMB  1       @")},
                                 {}, slump));
    out.push_back(casesfx_engine("DLCOMB1", 1, 3, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"), {"DISTYP", "DISTYP  YES     NONE    RANGES  DATA"},
                                  casesfx_add("DLCOMB  1       1       1.0     VEC"), casesfx_add("DLCOMB1 1       @")},
                                 {}, slump));
    // The actuator subcases 101-107 of examples/act.
    out.push_back(casesfx_engine("AFCASE", 1, 2, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  NO      RANGES"), casesfx_add("AFCASE  101     107"),
                                  casesfx_add("AFCASE  @")}));
    out.push_back(casesfx_engine("AFCASEN", 1, 2, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  NO      RANGES"), casesfx_add("AFCASE  101     107"),
                                  casesfx_add("AFCASEN @"), casesfx_add("%       NAMED ACTUATOR")}));
    out.push_back(casesfx_engine("ALCOMB", 1, 3, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  YES"), casesfx_add("ALCOMB  1       101     1.0"),
                                  casesfx_add("ALCOMB  1       @")}));
    // A constraint term on line 2: the card line holds the value too, in its field 5, which
    // no reader reads, so that the card's line is known.
    out.push_back(casesfx_engine("ACEQN", 2, 2, "act", "dm.dat",
                                 {casesfx_add("ACEPRM  DATA"), casesfx_add("$ACEQN"), casesfx_add("        @        1.0     FEA"),
                                  {"$ACEQN", "ACEQN   1       LT      0.005   @"}}));
    // Vector 1 of examples/multi as an actuator, beside the range.
    out.push_back(casesfx_engine("AVCASE", 1, 2, "multi", "multi.dat",
                                 {casesfx_add("ACTTYP  NO      NONE    RANGES"),
                                  casesfx_add("AVCASE  1       1       -1.     1.      1"), casesfx_add("AVCASE  @")}));
    // The Monte Carlo variables and nominal case of examples/montecarlo. Both rows of MCVAR
    // field 8 run in this deck, whose variable is of the kind FEA: the disturbance row
    // gives their outcome in SOL FIT.
    out.push_back(casesfx_engine("MCVAR", 1, 8, "montecarlo", "mirror.dat",
                                 {{"MCVAR   2", "MCVAR   2       COMA    0.0     1.0     NORM    0.5     @FEA"}},
                                 SolType::Fit, zmap));
    out.push_back(casesfx_engine("MONTE", 1, 4, "montecarlo", "mirror.dat",
                                 {{"MONTE", "MONTE   YES     200     @FEA             YES     NO      YES"}}, {}, zmap));
}

// The rows of the model: coordinate systems and grids, once the model is read.
void casesfx_modelrows(std::vector<RowFixture>& out)
{
    const SolType slump = SolType::Slump;
    out.push_back(casesfx_engine("DVCASE", 1, 8, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"),
                                  {"DVCASE", "DVCASE  1       1       1.0             1       CID     @"}},
                                 {}, slump));
    out.push_back(casesfx_engine("AVCASE", 1, 8, "multi", "multi.dat",
                                 {casesfx_add("ACTTYP  NO      NONE    RANGES"),
                                  casesfx_add("AVCASE  1       1       -1.     1.      1       CID     @")}));
    out.push_back(casesfx_engine("DPPRM", 1, 9, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"),
                                  {"DPPRM", "DPPRM   1       ZRN     SAG     MAG     50.                     @"}},
                                 {}, slump));
    out.push_back(casesfx_engine("APPRM", 1, 9, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  NO      ALL     NONE    DATA"),
                                  casesfx_add("APPRM   1       ZRN     SAG     MAG     50.                     @"),
                                  casesfx_add("APINP   1       1       2       0       0.1")}));
    // The map's system on line 2: the card line holds the value too, in its field 9, whose
    // word the card warns of, so that the card's line is known.
    out.push_back(casesfx_engine("DHINP", 2, 8, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"), {"DISTYP", "DISTYP  NO      NONE    RANGES  DATA    FILE"},
                                  casesfx_add("$DHINP"), casesfx_add("        0       0       0.      0.      0.      0.      @"),
                                  casesfx_add("%       map.int"),
                                  {"$DHINP", "DHINP   5       1       SAG     GRDINT                          @"}},
                                 {}, slump));
    out.push_back(casesfx_engine("AHINP", 2, 8, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  NO      ALL     NONE    NONE    FILE"), casesfx_add("$AHINP"),
                                  casesfx_add("        0       0       0.      0.      0.      0.      @"),
                                  casesfx_add("%       map.int"),
                                  {"$AHINP", "AHINP   5       1       SAG     GRDINT                          @"}}));
    out.push_back(casesfx_engine("DZINP", 1, 9, "multi", "multi.dat",
                                 {casesfx_add("SLUMP   1       USEZ"),
                                  {"DISTYP", "DISTYP  NO      NONE    RANGES  DATA    NONE    FILE"},
                                  casesfx_add("DZINP   6       1       SAG     ZRN     6.328-4 4       50.     @"),
                                  casesfx_add("%       zernikes.txt")},
                                 {}, slump));
    out.push_back(casesfx_engine("AZINP", 1, 9, "act", "dm.dat",
                                 {casesfx_add("ACTTYP  NO      ALL     NONE    NONE    NONE    FILE"),
                                  casesfx_add("AZINP   6       1       SAG     ZRN     6.328-4 4       50.     @"),
                                  casesfx_add("%       zernikes.txt")}));
    // A sensor node in each field, the others blank.
    const std::string head = "SENSOR  1       ";
    for (int field = 3; field <= 9; ++field) {
        static constexpr std::string_view kCards = "SENSOR";
        out.push_back(casesfx_engine(kCards, 1, field, "act", "dm.dat",
                                     {casesfx_add(head + std::string(static_cast<std::size_t>(8 * (field - 3)), ' ') + "@")}));
    }
}

}  // namespace

std::vector<RowFixture> casefixtures()
{
    std::vector<RowFixture> out;
    casesfx_deckrows(out);
    casesfx_caserows(out);
    casesfx_modelrows(out);
    return out;
}

}  // namespace marvex::testing
