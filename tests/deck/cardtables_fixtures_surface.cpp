// The fixtures of the surface, shape, aperture, datum and fit cards for the table-driven
// tests of the deck's tables (see cardtables_fixtures.hpp).
//
// The model's kinds run through the engine on a copy of an example: examples/fit for the
// surface cards (a NASTRAN model, whose file gives no named components, so that any
// component name names nothing), examples/dndt for the datum cards (a path-integration run
// does not use the datums, and reaches the model read), examples/dnds for the material
// system of a lens's entrance surface. A name on the '%' line after its card is put in by
// an edit of two lines, the card and its name line.
#include "cardtables_fixtures.hpp"

namespace marvex::testing {

std::vector<RowFixture> surfacefixtures()
{
    RowFixture f;
    std::vector<RowFixture> out;
    auto engine = [&](std::string_view card, int line, int field, std::string example, std::string deck,
                      std::vector<RowEdit> edits, std::optional<SolType> used = std::nullopt,
                      std::optional<SolType> unused = std::nullopt, std::string value = {}) {
        RowFixture x;
        x.card = card;
        x.line = line;
        x.field = field;
        x.example = std::move(example);
        x.exampledeck = std::move(deck);
        x.edits = std::move(edits);
        x.used = used;
        x.unused = unused;
        x.value = std::move(value);
        out.push_back(std::move(x));
    };
    auto indeck = [&](std::string_view card, int line, int field, std::vector<std::string> lines, std::size_t at) {
        RowFixture x;
        x.card = card;
        x.line = line;
        x.field = field;
        x.deck = std::move(lines);
        x.at = at;
        out.push_back(std::move(x));
    };
    (void)f;
    const std::string fit = "fit", fitdeck = "example.dat";
    const std::string surface1 = "SURFACE 1       PRIMARY PROP    0";

    // Surface cards.
    engine("SURFACE", 1, 5, fit, fitdeck, {{surface1, "SURFACE 1       PRIMARY PROP    @"}});
    indeck("SURFACE", 1, 8, {"SURFACE 1       M1      PROP    0", "SYSLOS  YES"}, 0);
    engine("SURFACE", 1, 9, "dnds", "window.dat",
           {{"SURFACE 1       ENTRANCE", "SURFACE 1       ENTRANCEPROP    0                       5       @"}},
           SolType::Dnds);
    engine("SURDEF", 1, 3, fit, fitdeck, {{"SURDEF  1       1", "SURDEF  1       @"}});
    engine("SEGDEF", 1, 3, "rack", "seg.dat", {{"SEGDEF  11      1", "SEGDEF  11      @"}});
    engine("SURDEF1", 2, 2, fit, fitdeck, {{"", "SURFACE 2       SECOND  NAME    0"}, {"", "SURDEF1 2\n%       @"}}, {},
           {}, "NOSUCH");
    engine("SEGDEF1", 2, 2, "rack", "seg.dat", {{"", "SEGMENT 1       13      SEGC    NAME"}, {"", "SEGDEF1 13\n%       @"}},
           {}, {}, "NOSUCH");

    // Shape, aperture and weight cards.
    engine("SUROFF", 1, 6, fit, fitdeck, {{"", "SUROFF  1       0.      0.      CID     @"}});
    engine("SURWT", 1, 6, fit, fitdeck, {{"", "SURWT   1       CALC            CALC    @"}});
    engine("SURRB", 1, 3, fit, fitdeck, {{"", "SURWT   1       CALC            NODE"}, {"", "SURRB   1       @"}});
    engine("SURRB1", 2, 2, fit, fitdeck, {{"", "SURWT   1       CALC            NAME"}, {"", "SURRB1  1\n%       @"}}, {}, {},
           "NOSUCH");
    engine("SLUMP", 1, 8, "slump", "slump.dat",
           {{"SLUMP   1       USEZ", "SLUMP   1       USEZ    FCID    FCID    FCID    YES     @"}}, SolType::Slump,
           SolType::Mesh);

    // Datum cards: the window of examples/dndt in a fitting run uses its datums, the path
    // integration it was made for does not.
    const std::string dndt = "dndt", slab = "slab.dat";
    engine("DATUM", 1, 3, dndt, slab, {{"", "DATUM   PROP    @"}, {"", "DATDEF  1"}}, SolType::Fit, SolType::Dndt);
    engine("DATUMS", 1, 5, dndt, slab, {{"", "DATUMS  1       BENCH   PROP    @"}, {"", "DATDFS  1       1"}}, SolType::Fit,
           SolType::Dndt);
    engine("DATDEF", 1, 2, dndt, slab, {{"", "DATUM   PROP    0"}, {"", "DATDEF  @"}}, SolType::Fit, SolType::Dndt);
    engine("DATDFS", 1, 3, dndt, slab, {{"", "DATUMS  1       BENCH   PROP    0"}, {"", "DATDFS  1       @"}}, SolType::Fit,
           SolType::Dndt);
    engine("DATDEF1", 2, 2, dndt, slab, {{"", "DATUM   NAME    0"}, {"", "DATDEF1\n%       @"}}, SolType::Fit, SolType::Dndt,
           "NOSUCH");
    engine("DATDFS1", 2, 2, dndt, slab, {{"", "DATUMS  1       BAR     NAME    0"}, {"", "DATDFS1 1\n%       @"}}, SolType::Fit,
           SolType::Dndt, "NOSUCH");
    indeck("DATDFS", 1, 2, {"DATUMS  1       BENCH   NODE    0", "DATDFS  1       70001   70020"}, 1);
    indeck("DATDFS1", 1, 2, {"DATUMS  1       BAR     NAME    5", "DATDFS1 1", "%       METERING-BAR"}, 1);
    indeck("DATSUR", 1, 2, {"SURFACE 1       M1      PROP    0", "DATUMS  1       BENCH   NODE    0", "DATSUR  1       1"}, 2);
    indeck("DATSUR", 1, 3, {"SURFACE 1       M1      PROP    0", "DATUMS  1       BENCH   NODE    0", "DATSUR  1       1"}, 2);

    // Fit cards: the optics program's files of examples/fit write the subtracted motion.
    engine("SUBT", 1, 6, fit, fitdeck, {{"SUBT    1       ALL     NONE", "SUBT    1       ALL     NONE    CID     @"}});
    return out;
}

}  // namespace marvex::testing
