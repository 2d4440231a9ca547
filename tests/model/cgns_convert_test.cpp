// The CGNS conversion: element records of structured and unstructured zones, the lens zone
// rows, node and density records, the bulk-data and nodal copies, and the stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/cgns_convert.hpp"
#include "records/cordtab.hpp"

#include "cgns_fixture.hpp"
#include "cgns_testrun.hpp"

namespace marvex::testing {

namespace {

// Each test adjusts the fixture's spec, tables or options, calls convert and then reads back what
// the converter wrote. The default model has a structured zone of 12 nodes followed by an
// unstructured one of 12 nodes, so most expected numbers in the second zone are its own vertex
// numbers plus 12.
class CgnsConvertTest : public FlowRunTest {
protected:
    using LensZone = std::array<int, 8>;
    // The first entry of a row is the lens's place in the order of addition, not its id: lens 7,
    // added second, appears as 2.
    const std::vector<LensZone>& lenszones() { return ctx->model.lenszones.rows; }
    void SetUp() override
    {
        // The base set-up has to run first, since everything below uses ctx and its folder.
        FlowRunTest::SetUp();
        // The converter writes to these two channels without opening them itself, so they must be
        // open before readcgns is called.
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_cgns.temp"), FileStatus::Replace));
        ASSERT_TRUE(ctx->io.open(ctx->units.densscr, path("job_dens.temp"), FileStatus::Replace));
        // Surfaces 12, 14, 15 by name; lens 3 by name, lens 7 by property range 50..150.
        addsurfname("WING_UPPER", 12);
        addsurfname("GLASS", 14);
        addsurfname("PANEL", 15);
        // GLASS is entered both as a surface and as a lens on purpose, to see one section give
        // records for both.
        addlensname("GLASS", 3);
        addlensname("LENSFACE", 3);
        addlens(3, 4);
        addlens(7, 1);
        addlendef(7, 50, 150);
        spec.sections = standardsections();
        spec.solutions = {{"FlowSolution"}};
    }

    // Writes the model file and the disturbance files (all alike unless changed) and runs.
    void convert(int ndist = 1)
    {
        writecgnsfixture(path("model.cgns"), spec);
        // File names are kept in fields of fixed width, so the path is padded to 492 characters.
        ctx->filenames.modfile = padto(path("model.cgns"), 492);
        for (int k = 1; k <= ndist; ++k) {
            auto name = path("dist" + std::to_string(k) + ".cgns");
            // A file already there is kept. A test can therefore place a disturbance file of its
            // own under dist1, dist2 and so on before calling convert; the model file, in
            // contrast, is always rewritten.
            if (!std::filesystem::exists(name)) writecgnsfixture(name, spec);
            // The first name has a field of its own and the others go into the list from index 1:
            // file 2 to entry 1, file 3 to entry 2.
            if (k == 1)
                ctx->dffile.name = padto(name, 492);
            else
                ctx->dffile.list.set(static_cast<std::size_t>(k - 1), name);
        }
        // Counts the files beyond the first, so a single disturbance file gives 0.
        ctx->dffile.count = ndist - 1;
        readcgns(*ctx, counts);
        // The tests read the output files by name, so buffered text must reach them first.
        flushall();
    }

    std::vector<std::string> temp() { return lines(path("job_cgns.temp")); }
    std::vector<std::string> dens() { return lines(path("job_dens.temp")); }

    // Has to be changed before convert, which writes the files from it.
    CgnsFixtureSpec spec;
    CfdCounts counts;
};

// The block has 3 x 2 x 2 vertices, numbered with i running fastest: vertex (i, j, k) is i +
// 3(j-1) + 6(k-1). That gives two hexahedra, then 2 + 2 + 2 + 2 + 1 + 1 faces, twelve records in
// all.
TEST_F(CgnsConvertTest, StructuredZoneGivesHexahedraThenSixFaceFamilies)
{
    convert();
    auto t = temp();
    ASSERT_GE(t.size(), 12u);
    // The record starts with type, node count, element number and property; the nodes follow. The
    // second hexahedron is the first one moved by one in i.
    EXPECT_EQ(t[0], rec24({17, 8, 1, 100, 1, 2, 5, 4, 7, 8, 11, 10}));
    EXPECT_EQ(t[1], rec24({17, 8, 2, 100, 2, 3, 6, 5, 8, 9, 12, 11}));
    // Faces go on with the element numbers after the solids, and each side has its own property:
    // 101 and 102 for lowest and highest k, 103 and 104 for j, 105 and 106 for i.
    EXPECT_EQ(t[2], rec24({7, 4, 3, 101, 1, 2, 5, 4}));
    EXPECT_EQ(t[3], rec24({7, 4, 4, 101, 2, 3, 6, 5}));
    EXPECT_EQ(t[4], rec24({7, 4, 5, 102, 7, 8, 11, 10}));
    EXPECT_EQ(t[6], rec24({7, 4, 7, 103, 1, 2, 8, 7}));
    EXPECT_EQ(t[8], rec24({7, 4, 9, 104, 4, 5, 11, 10}));
    EXPECT_EQ(t[10], rec24({7, 4, 11, 105, 1, 4, 10, 7}));
    EXPECT_EQ(t[11], rec24({7, 4, 12, 106, 3, 6, 12, 9}));
    // Twenty-four fields of eight characters: a record has full length even when only some fields
    // are filled.
    EXPECT_EQ(t[0].size(), 192u);
}

// Element numbers start again at 1 here because they come from the sections' own ranges, not from
// a count running across the zones.
TEST_F(CgnsConvertTest, UnstructuredSectionsBecomeRecordsByName)
{
    convert();
    auto t = temp();
    ASSERT_GE(t.size(), 17u);
    // Zone 2 starts after the 12 nodes of zone 1.
    EXPECT_EQ(t[12], rec24({5, 3, 1, 12, 13, 14, 15}));  // WING matches WING_UPPER
    EXPECT_EQ(t[13], rec24({5, 3, 2, 12, 14, 15, 16}));
    // One hexahedron gives two records with the same element number: the surface id is written
    // negative, the lens id positive.
    EXPECT_EQ(t[14], rec24({17, 8, 3, -14, 13, 14, 15, 16, 17, 18, 19, 20}));  // surface GLASS
    EXPECT_EQ(t[15], rec24({17, 8, 3, 3, 13, 14, 15, 16, 17, 18, 19, 20}));    // lens GLASS
    EXPECT_EQ(t[16], rec24({9, 8, 4, 15, 13, 14, 15, 16, 17, 18, 19, 20}));    // QUAD_9 drops its centre
    // "wing" matches nothing; LENSFACE is a lens name only, and a face gives no lens record.
    EXPECT_EQ(counts.elems, 17);
    EXPECT_EQ(counts.nodes, 24);
    EXPECT_EQ(counts.cases, 1);
    EXPECT_EQ(counts.unstructured, 1);
}

TEST_F(CgnsConvertTest, LensZoneRowOfAStructuredZone)
{
    convert();
    ASSERT_EQ(lenszones().size(), 1u);
    // Lens place 2 and zone 1, followed by nodes 1 to 12 and elements 1 to 2. Only the hexahedra
    // fall into the element range; the faces that follow them do not.
    EXPECT_EQ(lenszones()[0], (LensZone{2, 1, 1, 12, 1, 2, 0, 0}));
}

// Only the property of the zone's solids, 100, decides. The range 101..199 covers all the face
// properties and still does not select the zone, and 100..100 shows that both ends of a range
// count.
TEST_F(CgnsConvertTest, LensZoneSelection)
{
    struct Case {
        int first, last;
        bool selected;
    };
    for (auto c : {Case{100, 100, true}, Case{150, 250, false}, Case{101, 199, false}, Case{1, 99, false}}) {
        // Index 1 is the first property range defined, which set-up gave to lens 7.
        ctx->lensrange.first[1] = c.first;
        ctx->lensrange.last[1] = c.last;
        CfdCounts n;
        writecgnsfixture(path("model.cgns"), spec);
        ctx->filenames.modfile = padto(path("model.cgns"), 492);
        // The model file serves as its own disturbance file, so the sizes agree and no second file
        // is needed.
        ctx->dffile.name = ctx->filenames.modfile;
        readcgns(*ctx, n);
        const auto& rows = ctx->model.lenszones.rows;
        // The first case leaves one row and the next expects none, so this also checks that each
        // conversion starts with an empty table.
        EXPECT_EQ(rows.size(), c.selected ? 1u : 0u) << c.first << ".." << c.last;
    }
}

// Lens 7 still selects the zone by its range, but the zone gets a single row and the lens added
// later, third in order, replaces it.
TEST_F(CgnsConvertTest, LastSelectingLensKeepsTheZone)
{
    addlens(9, 3);  // NODE lens: takes every structured zone
    convert();
    ASSERT_EQ(lenszones().size(), 1u);
    EXPECT_EQ(lenszones()[0][0], 3);
}

TEST_F(CgnsConvertTest, NodeRecordsFollowTheElementsAndDensitiesGoToTheirFile)
{
    convert();
    auto t = temp();
    ASSERT_EQ(t.size(), 17u + 24u);
    EXPECT_EQ(t[17], "       1       0  1.00000000E+01  2.00000000E+01  3.00000000E+01");
    // Node 13 is the first vertex of the mesh. The fixture places vertex v of the mesh at (v, -v,
    // v/2).
    EXPECT_EQ(t[17 + 12], "      13       0  1.00000000E+00 -1.00000000E+00  5.00000000E-01");
    auto d = dens();
    ASSERT_EQ(d.size(), 24u);
    EXPECT_EQ(d[0], "       1       1  1.00000000E+00  1.00000000E+00");
    // In the fixture the density of a node equals its number across both zones, which makes a
    // shifted or swapped value easy to see.
    EXPECT_EQ(d[23], "       1      24  2.40000000E+01  1.00000000E+00");
}

TEST_F(CgnsConvertTest, EveryDisturbanceFileIsACase)
{
    convert(3);
    EXPECT_EQ(counts.cases, 3);
    auto d = dens();
    ASSERT_EQ(d.size(), 72u);
    EXPECT_EQ(d[24].substr(0, 16), "       2       1");
    EXPECT_EQ(d[71].substr(0, 16), "       3      24");
    EXPECT_EQ(temp().size(), 17u + 24u);  // node records written once
}

TEST_F(CgnsConvertTest, DensitiesComeFromTheLastSolution)
{
    // The two solutions differ only in their scale, so the value tells which was read: node 5 has
    // density 5 in the first and 10 in the second.
    spec.solutions = {{"FlowSolution1", CGNS_ENUMV(Vertex), true, 1.0},
                      {"FlowSolution2", CGNS_ENUMV(Vertex), true, 2.0}};
    ctx->outopts.outcgns = 1;
    convert();
    auto d = dens();
    ASSERT_EQ(d.size(), 24u);
    EXPECT_EQ(d[4], "       1       5  1.00000000E+01  1.00000000E+00");
    auto r = report();
    EXPECT_NE(r.find("  Num soln  =         2"), std::string::npos);
    EXPECT_NE(r.find("  Soln Name =  FlowSolution1"), std::string::npos);
    auto nod = lines(path("job_cgns.nod"));
    ASSERT_GE(nod.size(), 4u);
    // The copy names the number of the solution it took within the file, here 2, although there is
    // only one case.
    EXPECT_EQ(nod[3], "! sol#=    2");
}

TEST_F(CgnsConvertTest, NodalCopyLayout)
{
    ctx->outopts.outcgns = 1;
    convert(2);
    auto nod = lines(path("job_cgns.nod"));
    ASSERT_EQ(nod.size(), 2u * (4u + 24u));
    EXPECT_EQ(nod[0], "! CGNS nod: ");
    EXPECT_EQ(nod[1], "       24        0            0.0        0        2");
    EXPECT_EQ(nod[2], "! 0=id,1=density,2=blank");
    EXPECT_EQ(nod[3], "! sol#=    1");
    EXPECT_EQ(nod[8], "       5  5.00000E+00  1.00000E+00");
    EXPECT_EQ(nod[28], "! CGNS nod: ");
}

TEST_F(CgnsConvertTest, BulkDataCopy)
{
    ctx->outopts.outcgns = 1;
    convert();
    auto b = lines(path("job_cgns.bdf"));
    const std::string ruler = "$--1---><--2---><--3---><--4---><--5---><--6---><--7---><--8---><--9--->";
    ASSERT_GT(b.size(), 10u);
    EXPECT_EQ(b[0], ruler);
    EXPECT_EQ(b[1], "$Zone Name =  Block");
    EXPECT_EQ(b[2], "$Zone Type =  Structured                      ");
    EXPECT_EQ(b[3], "$Zone Numb =    1");
    EXPECT_EQ(b[4], "GRID*                  1               0  1.00000000E+01  2.00000000E+01");
    EXPECT_EQ(b[5], "*         3.00000000E+01");
    // After the 12 grids of zone 1: the ruler, the hexahedra, then the faces.
    EXPECT_EQ(b[28], ruler);
    EXPECT_EQ(b[29], "CHEXA          1     100       1       2       5       4       7       8");
    EXPECT_EQ(b[30], "              11      10");
    EXPECT_EQ(b[33], "CQUAD4         3     101       1       2       5       4");
    auto has = [&](const std::string& s) { return std::find(b.begin(), b.end(), s) != b.end(); };
    EXPECT_TRUE(has("$ section=       1  npe=  3  itype=  5"));
    EXPECT_TRUE(has("$Name=  WING"));
    EXPECT_TRUE(has("CTRIA3         1      12      13      14      15"));
    // The card carries the lens id 3, where the section also matches surface 14.
    EXPECT_TRUE(has("CHEXA          3       3      13      14      15      16      17      18"));
    EXPECT_TRUE(has("CQUAD8         4      15      13      14      15      16      17      18"));
    EXPECT_TRUE(has("              19      20"));
    // The heading of a section is written even when its name matches neither table.
    EXPECT_TRUE(has("$Name=  wing"));
    EXPECT_EQ(b.back(), ruler);
    // The face of the lens-only section LENSFACE has no property and gets no card.
    for (const auto& l : b) EXPECT_NE(l.rfind("CTRIA3         6", 0), 0u) << l;
}

TEST_F(CgnsConvertTest, CopyThatCannotBeMadeStops)
{
    ctx->outopts.outcgns = 1;
    // Set-up has already opened the scratch files under the ordinary path, so only the copy, whose
    // name is built from the job name, fails to open.
    ctx->jobname = padto(path("nosuchfolder/job"), 492);
    expectstop([&] { convert(); });
    EXPECT_NE(screen.find(" **Error: cannot open file " + path("nosuchfolder/job_cgns.bdf")), std::string::npos);
}

// In a MIXED section each element's type stands before its nodes, so elements can only be found by
// walking the list from its start. The second section shows that the name picks the lens and the
// stored type picks the shape.
TEST_F(CgnsConvertTest, MixedAndQuadraticSections)
{
    spec.sections = {
        {"MIXMESH", CGNS_ENUMV(MIXED), 1, 2, {CGNS_ENUMV(TRI_3), 1, 2, 3, CGNS_ENUMV(QUAD_4), 4, 5, 6, 7}},
        {"PRISM", CGNS_ENUMV(TETRA_10), 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // Without the block the mesh is the first zone, and its nodes keep their own numbers with no
    // 12 added.
    spec.structured = false;
    addsurfname("MIXMESH", 20);
    addlensname("PRISM", 3);
    ctx->outopts.outcgns = 1;
    convert();
    auto t = temp();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], rec24({5, 3, 1, 20, 1, 2, 3}));
    EXPECT_EQ(t[1], rec24({7, 4, 2, 20, 4, 5, 6, 7}));
    // Of the ten nodes of the tetrahedron only the four corners are kept, in the record as in the
    // card.
    EXPECT_EQ(t[2], rec24({11, 4, 3, 3, 1, 2, 3, 4}));
    auto b = lines(path("job_cgns.bdf"));
    EXPECT_NE(std::find(b.begin(), b.end(), "CTETRA         3       3       1       2       3       4"), b.end());
    EXPECT_NE(std::find(b.begin(), b.end(), "CQUAD4         2      20       4       5       6       7"), b.end());
}

// A MIXED section whose element range is changed in the file, its connectivity left as
// written (two elements): a shorter range converts the elements it covers, an empty one
// none, and a longer one stops naming the file and the section.
TEST_F(CgnsConvertTest, MixedSectionRangeOtherThanItsData)
{
    spec.structured = false;
    spec.sections = {{"MIXMESH", CGNS_ENUMV(MIXED), 1, 2, {CGNS_ENUMV(TRI_3), 1, 2, 3, CGNS_ENUMV(QUAD_4), 4, 5, 6, 7}}};
    addsurfname("MIXMESH", 20);
    struct Case {
        // The range becomes 1..last while two elements stay stored: 1 covers the triangle alone,
        // -3 is an empty range, and 5 asks for three elements more than the data hold.
        cgsize_t last;
        int elems;  // -1: the run stops
    };
    for (const Case& c : {Case{1, 1}, Case{-3, 0}, Case{5, -1}}) {
        // Opened anew with Replace so that the first record read back belongs to this case and not
        // to the one before.
        ASSERT_TRUE(ctx->io.open(ctx->units.cfdscr, path("job_cgns.temp"), FileStatus::Replace));
        writecgnsfixture(path("model.cgns"), spec);
        // Must follow the writing of the file, which restores the full range 1..2 in each pass.
        setsectionrange(path("model.cgns"), "Mesh", "MIXMESH", 1, c.last);
        ctx->filenames.modfile = padto(path("model.cgns"), 492);
        ctx->dffile.name = padto(path("model.cgns"), 492);
        ctx->dffile.count = 0;
        if (c.elems < 0) {
            // Cleared so that the message searched for can only come from this stop.
            screen.clear();
            expectstop([&] { readcgns(*ctx, counts); });
            EXPECT_NE(screen.find(" **Error: CGNS section connectivity is shorter than its element range\n   file " +
                                  path("model.cgns") + "\n   section MIXMESH\n"),
                      std::string::npos)
                << screen;
            continue;
        }
        readcgns(*ctx, counts);
        flushall();
        EXPECT_EQ(counts.elems, c.elems) << c.last;
        if (c.elems == 1) {
            EXPECT_EQ(temp().at(0), rec24({5, 3, 1, 20, 1, 2, 3}));
        }
    }
}

// The bar section is listed as a surface, so its type and not its name keeps it out. The triangle
// after it still has element number 3: skipped elements do not shift the numbers.
TEST_F(CgnsConvertTest, SectionsOfTypesWithoutKeptNodesGiveNoElements)
{
    spec.structured = false;
    spec.sections = {
        {"EDGE", CGNS_ENUMV(BAR_2), 1, 2, {1, 2, 2, 3}},
        {"PANEL", CGNS_ENUMV(TRI_3), 3, 3, {4, 5, 6}},
    };
    addsurfname("EDGE", 30);
    ctx->outopts.outcgns = 1;
    convert();
    auto t = temp();
    ASSERT_GE(t.size(), 1u);
    EXPECT_EQ(t[0], rec24({5, 3, 3, 15, 4, 5, 6}));
    EXPECT_EQ(counts.elems, 1);
    // The section is reported even though it gives no records.
    EXPECT_NE(report().find("  Element Type=   BAR_2 "), std::string::npos);
}

// The lines are searched for one by one and not in sequence, so this fixes their wording and
// column widths but not their order.
TEST_F(CgnsConvertTest, ReportLines)
{
    spec.units = true;
    convert();
    auto r = report();
    for (const char* s : {"  File Opened and Read \n", "  Base Name =  Base\n", "  Cell Dim  =         3\n",
                          "  Num Zones =         2\n", "  Num Units =         5\n",
                          "  Length    =  Millimeter                      \n",
                          "Size of zone   1 =            3            2            2\n",
                          "Size of zone   2 =           12            6            0\n",
                          "  Zone Name =  Block\n",
                          "  Zone Size =         3         2         2         2         1         1         0         0         0\n",
                          "  Range     =         1         1         1         3         2         2\n",
                          "  Nodes read=        12\n", "  Num sect  =         5\n", "  Name=  wing\n",
                          "  Element Type=   TRI_3                           \n",
                          "  Range=          1         2\n", "  Begin read solution data\n",
                          " writing CGNS scratch file\n", " writing gid\n"})
        EXPECT_NE(r.find(s), std::string::npos) << s;
    // the files are named as given, not padded to the width of their field
    EXPECT_NE(r.find("  File Opened and Read \n    " + path("model.cgns") + "\n"), std::string::npos) << r;
}

// The print level silences the progress line about the scratch file, while the one about gid
// appears at any level tested here.
TEST_F(CgnsConvertTest, PrintLevelZeroStillWritesGid)
{
    ctx->outopts.diagprt = 0;
    convert();
    auto r = report();
    EXPECT_EQ(r.find("writing CGNS scratch file"), std::string::npos);
    EXPECT_NE(r.find(" writing gid"), std::string::npos);
}

TEST_F(CgnsConvertTest, AllNodeLensesTakeTheNodesOfTheirBoxes)
{
    // Forgets the two lenses of set-up, so that the lenses added below take places 1, 2 and 3, the
    // indices used for their boxes.
    ctx->cardcounts.lens = 0;
    ctx->cardcounts.lendef = 0;
    ctx->lenstab.allsel3 = 1;
    // Node 17 is vertex 5 of the mesh, at (5, -5, 2.5); node 18 at (6, -6, 3).
    int l1 = addlens(1, 3);
    ctx->lenstab.box[1] = 1;
    ctx->lenstab.boxcid[1] = 0;
    ctx->lenstab.boxmin[1] = {4.5, -5.5, 2.0};
    ctx->lenstab.boxmax[1] = {5.5, -4.5, 3.0};
    // Wide enough for nodes 17 and 18, so node 17 is taken a second time.
    int l2 = addlens(2, 3);
    ctx->lenstab.box[2] = 1;
    ctx->lenstab.boxcid[2] = 0;
    ctx->lenstab.boxmin[2] = {4.5, -6.5, 2.0};
    ctx->lenstab.boxmax[2] = {6.5, -4.5, 3.5};
    // Lens 3 boxes a rectangular system whose origin is node 17.
    int l3 = addlens(4, 3);
    CordEntry sys;
    sys.id = 5;
    sys.origin = {5.0, -5.0, 2.5};
    // The box refers to the system by its id, 5, so the system has to be in the table before the
    // conversion.
    appendcord(ctx->cordtab, sys);
    ctx->lenstab.box[3] = 1;
    ctx->lenstab.boxcid[3] = 5;
    // These limits are in the box's own system: a cube of 0.1 to each side of its origin, which
    // holds node 17 only because the system is placed there.
    ctx->lenstab.boxmin[3] = {-0.1, -0.1, -0.1};
    ctx->lenstab.boxmax[3] = {0.1, 0.1, 0.1};
    (void)l1, (void)l2, (void)l3;
    convert(2);
    EXPECT_EQ(counts.elems, 0);
    // One node from lens 1, two from lens 2 and one from lens 3. A node inside several boxes is
    // written once for each lens and numbered anew from 1.
    EXPECT_EQ(counts.nodes, 4);
    auto t = temp();
    ASSERT_EQ(t.size(), 4u);  // no element records, the node records of case 1
    EXPECT_EQ(t[0], "       1       0  5.00000000E+00 -5.00000000E+00  2.50000000E+00");
    EXPECT_EQ(t[1], "       2       0  5.00000000E+00 -5.00000000E+00  2.50000000E+00");
    EXPECT_EQ(t[2], "       3       0  6.00000000E+00 -6.00000000E+00  3.00000000E+00");
    EXPECT_EQ(t[3].substr(0, 8), "       4");
    auto d = dens();
    ASSERT_EQ(d.size(), 8u);
    // The new number 3 stands for node 18, and the density 18 shows that the value is still
    // fetched by the old number.
    EXPECT_EQ(d[2], "       1       3  1.80000000E+01  1.00000000E+00");
    EXPECT_EQ(d[7].substr(0, 16), "       2       4");
    auto r = report();
    EXPECT_NE(r.find(" check type of coord for lenbndcid"), std::string::npos);
    EXPECT_NE(r.find("  end check type of coord for lenbndcid"), std::string::npos);
}

// With no box, all 24 nodes are taken once and keep their order, while elements are left out of
// the records.
TEST_F(CgnsConvertTest, AllNodeLensWithoutABoxTakesEveryNode)
{
    ctx->cardcounts.lens = 0;
    ctx->cardcounts.lendef = 0;
    ctx->lenstab.allsel3 = 1;
    addlens(1, 3);
    ctx->lenstab.box[1] = 0;
    ctx->outopts.outcgns = 1;
    convert();
    EXPECT_EQ(counts.nodes, 24);
    EXPECT_EQ(counts.elems, 0);
    EXPECT_EQ(temp().size(), 24u);
    // The copy still has the cards; each section's property is its number.
    auto b = lines(path("job_cgns.bdf"));
    EXPECT_NE(std::find(b.begin(), b.end(), "CTRIA3         1       1      13      14      15"), b.end());
    // This is the section named wing, fourth in the file, which matches no surface or lens name
    // and still gets its card here.
    EXPECT_NE(std::find(b.begin(), b.end(), "CTRIA3         5       4      16      17      18"), b.end());
}

TEST_F(CgnsConvertTest, MismatchedDisturbanceFileStops)
{
    // Both files are written beforehand, and convert keeps them. Only the second differs, with 11
    // vertices against 12, so the first case passes and the stop comes at the second.
    writecgnsfixture(path("dist1.cgns"), spec);
    auto other = spec;
    other.meshverts = 11;
    writecgnsfixture(path("dist2.cgns"), other);
    expectstop([&] { convert(2); });
    auto r = slurp(path("job.fit"));
    EXPECT_NE(r.find("\n***Error: Disturbance file does not match Model\n"
                     "     Model size=        12         6         0\n"
                     "     Dist size =        11         6         0\n"
                     "     Can NOT continue\n"),
              std::string::npos);
    EXPECT_NE(screen.find("***Error: Disturbance file does not match Model"), std::string::npos);
    // The first file was written completely.
    EXPECT_EQ(lines(path("job_dens.temp")).size(), 24u);
}

// Densities are written node by node, so a solution stored at cell centres has no value to give
// for a node and stops the run.
TEST_F(CgnsConvertTest, CellCentredDensityIsRefused)
{
    spec.solutions = {{"CellSolution", CGNS_ENUMV(CellCenter)}};
    expectstop([&] { convert(); });
    EXPECT_NE(screen.find(" **Error: CGNS Density is not stored at the vertices"), std::string::npos);
}

TEST_F(CgnsConvertTest, FamiliesStopBeforeAnyZone)
{
    spec.families = 1;
    expectstop([&] { convert(); });
    auto r = slurp(path("job.fit"));
    EXPECT_NE(r.find(" ***Families NOT supported\n"), std::string::npos);
    // The absence of any zone name, with the empty scratch file, shows that the stop comes before
    // the zones are read.
    EXPECT_EQ(r.find("Zone Name"), std::string::npos);
    EXPECT_TRUE(lines(path("job_cgns.temp")).empty());
}

TEST_F(CgnsConvertTest, FileWithoutBaseStops)
{
    int fn = 0;
    // Opening for writing and closing at once leaves a valid CGNS file that holds no base.
    ASSERT_EQ(cg_open(path("empty.cgns").c_str(), CG_MODE_WRITE, &fn), CG_OK);
    ASSERT_EQ(cg_close(fn), CG_OK);
    ctx->filenames.modfile = padto(path("empty.cgns"), 492);
    expectstop([&] { readcgns(*ctx, counts); });
    EXPECT_NE(slurp(path("job.fit")).find(" ***No base found\n"), std::string::npos);
}

TEST_F(CgnsConvertTest, MissingDisturbanceFileStopsWithTheLibraryMessage)
{
    // The names are set by hand because convert would create the disturbance file that has to be
    // absent here.
    writecgnsfixture(path("model.cgns"), spec);
    ctx->filenames.modfile = padto(path("model.cgns"), 492);
    ctx->dffile.name = padto(path("nosuch.cgns"), 492);
    expectstop([&] { readcgns(*ctx, counts); });
    EXPECT_NE(screen.find(" **Error: CGNS library: "), std::string::npos);
    EXPECT_NE(screen.find("nosuch.cgns"), std::string::npos);
}

// A folder named as the solution file is there but cannot be read: the system's reason,
// not the library's "not found".
TEST_F(CgnsConvertTest, AFolderNamedAsTheDisturbanceFileIsNotCalledMissing)
{
    writecgnsfixture(path("model.cgns"), spec);
    // The path exists, so a test for existence alone would let it through; the reason must come
    // from the attempt to read it.
    std::filesystem::create_directories(path("folder.cgns"));
    ctx->filenames.modfile = padto(path("model.cgns"), 492);
    ctx->dffile.name = padto(path("folder.cgns"), 492);
    expectstop([&] { readcgns(*ctx, counts); });
    EXPECT_NE(screen.find(" **Error: CGNS file cannot be read:\n   file " + path("folder.cgns") + "\n   Is a directory\n"),
              std::string::npos)
        << screen;
}

TEST_F(CgnsConvertTest, SolutionWithoutDensityStops)
{
    // The solution is stored at the vertices but has no density array, so the stop comes from the
    // library's failed read, and no density line has been written by then.
    spec.solutions = {{"NoDensity", CGNS_ENUMV(Vertex), false}};
    expectstop([&] { convert(); });
    EXPECT_NE(screen.find(" **Error: CGNS library: "), std::string::npos);
    EXPECT_TRUE(lines(path("job_dens.temp")).empty());
}

}  // namespace

}  // namespace marvex::testing
