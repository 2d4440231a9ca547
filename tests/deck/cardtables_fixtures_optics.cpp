// The fixtures of the material, lens, optical path, dispersion and heat-load cards for the
// table-driven tests of the deck's tables (see cardtables_fixtures.hpp).
#include "cardtables_fixtures.hpp"

#include "deckrun.hpp"

namespace marvex::testing {

namespace {

// A deck fixture: the cards before the card of the row, the row's card (its field set by
// the test) and the lines after it.
RowFixture opticsdeck(std::string_view card, int field, std::vector<std::string> before, std::string row,
                      std::vector<std::string> after = {}, std::optional<SolType> used = std::nullopt,
                      std::optional<SolType> unused = std::nullopt)
{
    RowFixture f;
    f.card = card;
    f.field = field;
    f.deck = std::move(before);
    f.at = f.deck.size();
    f.deck.push_back(std::move(row));
    f.deck.insert(f.deck.end(), after.begin(), after.end());
    f.used = used;
    f.unused = unused;
    return f;
}

// A row the model judges: the engine on examples/<example> with the edits given.
RowFixture opticsengine(std::string_view card, int line, int field, std::string example, std::string deck,
                        std::vector<RowEdit> edits, SolType used, SolType unused, std::string value = {})
{
    RowFixture f = enginefixture(card, line, field, std::move(example), std::move(deck), std::move(edits));
    f.used = used;
    f.unused = unused;
    f.value = std::move(value);
    return f;
}

const std::string kOpticsIsoGlass = card({"MAT", "1", "GLASS", "ISO", "NONE", "ISO", "ISO"});

}  // namespace

std::vector<RowFixture> opticsfixtures()
{
    const std::string matn1 = card({"MATN1", "1", "1.5", "ABS", "20.", "DATA"});
    const std::string matto1 = card({"MATTO1", "1", "1.0E-5", "DATA"});
    // The dndt example's lens, selected by elements, nodes or a component.
    auto lens = [](std::string_view sel) {
        return RowEdit{"LENS    1", card({"LENS", "1", "WINDOW", sel, "1", "2", "", "20."})};
    };
    // A range of three lenses of one identity that select by properties, elements and
    // nodes: the range names each kind.
    auto lensranges = [](const std::string& lendef) {
        return std::vector<RowEdit>{{"LENDEF  1", lendef},
                                    {"", card({"LENS", "1", "BYELEM", "ELEM", "1", "2", "", "20."})},
                                    {"", card({"LENS", "1", "BYNODE", "NODE", "1", "2", "", "20."})}};
    };
    return {
        // The material of a surface: the lens material of a path integration.
        opticsdeck("SURFACE", 8, {}, card({"SURFACE", "1", "S1", "PROP", "0", "", "", "5"}),
                   {card({"SURFACE", "2", "S2", "PROP", "10"}), card({"LENS", "1", "L1", "PROP", "1", "2"})}, SolType::Dndt,
                   SolType::Mesh),
        // The models of the companions name what they take only for a material that has
        // the effect (the formulas of the same fields: deck/cards_material_test.cpp).
        opticsdeck("MATN1", 8, {kOpticsIsoGlass}, card({"MATN1", "1", "1.5", "ABS", "20.", "DATA", "LINLIN"})),
        opticsdeck("MATTO1", 6, {kOpticsIsoGlass, matn1}, card({"MATTO1", "1", "1.0E-5", "DATA", "LINLIN"})),
        opticsdeck("MATAO1", 6, {kOpticsIsoGlass, matn1}, card({"MATAO1", "1", "0.226", "DATA", "LINLIN"})),
        opticsdeck("MATMED", 7, {}, card({"MATMED", "1.0", "20.", "0.", "DATA", "LINLIN"})),
        opticsdeck("MATMED1", 9, {}, card({"MATMED1", "1.0", "DATA", "CONST", "0", "0.", "DATA", "LINLIN"})),
        // The voxel loads are made when no QMAP3D card gives the lens loads.
        opticsdeck("VOX3D", 3, {}, card({"VOX3D", "20", "1", "1.", "1.", "FRED", "CELL", "", "0"}),
                   {card({"", "40", "-30.", "30."}), card({"", "40", "-30.", "30."}), card({"", "10", "0.", "12."}),
                    asmline("voxels.txt")},
                   SolType::Sload3d, SolType::Fit),
        // The model's targets: the ranges of a lens by the kind it selects, its component,
        // the systems of a box and of a voxel grid.
        opticsengine("LENDEF", 1, 3, "dndt", "slab.dat", lensranges("LENDEF  1       @"), SolType::Dndt, SolType::Fit),
        opticsengine("LENDEF", 1, 4, "dndt", "slab.dat", lensranges("LENDEF  1       9999    @"), SolType::Dndt,
                     SolType::Fit),
        opticsengine("LENDEF1", 2, 2, "dndt", "slab.dat", {lens("NAME"), {"LENDEF  1", "LENDEF1 1\n%       @"}}, SolType::Dndt,
                     SolType::Fit, "NOSUCH"),
        opticsengine("LENBND", 1, 9, "dndt", "slab.dat",
                     {lens("NODE"), {"LENDEF  1", card({"LENBND", "1", "-50.", "50.", "-50.", "50.", "0.", "25.", "@"})}},
                     SolType::Dndt, SolType::Fit),
        opticsengine("VOX3D", 1, 9, "sload3d", "window.dat",
                     {{"QMAP3D  21", ""},
                      {"        CODEV", ""},
                      {"%       entrance.txt", ""},
                      {"%       exit.txt", ""},
                      {"", card({"VOX3D", "20", "1", "1.", "1.", "FRED", "CELL", "", "@"})},
                      {"", card({"", "4", "-30.", "30."})},
                      {"", card({"", "4", "-30.", "30."})},
                      {"", card({"", "2", "0.", "10."})},
                      {"", asmline("voxels.txt")}},
                     SolType::Sload3d, SolType::Fit),
    };
}

}  // namespace marvex::testing
