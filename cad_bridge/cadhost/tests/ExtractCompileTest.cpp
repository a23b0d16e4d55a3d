#include <gtest/gtest.h>

#include <zemtra/AnsiText.h>
#include <zemtra/testing/ProgramLocale.h>

#include <algorithm>

#include "LibraryFixture.h"
#include "controller/CompileExportFiles.h"
#include "engines/MapStatFile.h"
#include "engines/StreetList.h"

namespace welmar::cadhost::test {
namespace {

// The second line of a map statistics file is the time it was compiled.
std::string withoutCompileTime(std::string bom) {
    const auto first = bom.find("\r\n");
    const auto second = first == std::string::npos ? first : bom.find("\r\n", first + 2);
    if (second != std::string::npos)
        bom.replace(first + 2, second - first - 2, "<compiled>");
    return bom;
}

// The host's extracts of a fixture map, typed and exported as the bridge's drivers do, are what
// the bridge compiles into the map statistics and the street export.
TEST(ExtractCompileTest, TheHostsExtractsOfAFixtureMapCompileIntoItsMapStatistics) {
    LibraryHost host;
    host.Type("^^_INSERT;ORV_TAmp;10,10;1.0;;0;;");
    host.Type("^^_INSERT;ORV_Tap4;20,10;1.0;;0;;17;");
    host.Type("^^_INSERT;ORV_Tap4;25,10;1.0;;0;;20;");
    host.Type("^^_INSERT;ORV_AAMeas;30,10;1.0;;0;;250.5;;");
    host.Type("^^_INSERT;ORV_AAMeas;35,10;1.0;;0;;100;;");
    host.Type("^^_INSERT;ORV_AHCnt1;40,10;1.0;;0;;12;");
    // A metric map's measures and lengths, through the unit blocks.
    host.Type("^^_INSERT;MMEAS;45,10;1.0;;0;M-GU;12.5;");
    host.Type("^^_INSERT;DSLEN;47,10;1.0;;0;;80;");
    host.Type("^^_INSERT;ORV_BaseRName;50,10;1.0;;0;Main St;");
    host.Type("^^_INSERT;ORV_BaseRName;55,10;1.0;;0;Elm Rd;");
    host.Type("^^_INSERT;ORV_UGPedTyp;60,10;1.0;;0;;P1;E3;");
    host.Type("^^_INSERT;ORV_UGPed;70,10;1.0;;0;;;A-12;");

    const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    const std::string stem = host.folder / "ORVExtract_";
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + templates + "A.TXT;" + stem + "A;");
    host.Type("_ATTEXT;C;" + templates + "B.TXT;" + stem + "B;");
    host.Type("_ATTEXT;C;" + templates + "D.TXT;" + stem + "D;");

    const std::string data = host.folder / "data/";
    CompileExportFiles("Town.dxf", stem, data);
    EXPECT_EQ(withoutCompileTime(host.folder.Read("data/BOM/Town.bom")), fixtureText("Town.bom"));
    EXPECT_EQ(host.folder.Read("data/Streets/Town.txt"), fixtureText("Town-streets.txt"));
}

// A tap is counted by its value in its port count's group: each tap block carries the item kind
// and the one field its port count names, so the value typed after the insert reaches extract B.
TEST(ExtractCompileTest, EveryTapBlockBringsItsValueIntoItsPortCountsGroup) {
    const struct {
        const char* block;
        const char* value;
        const char* counted;
    } taps[] = {
        {"ORV_Tap2", "12", "T2 '12'"},  {"ORV_Tap4", "14", "T4 '14'"},
        {"ORV_Tap8", "18", "T8 '18'"},  {"ORV_BTap2", "22", "T2 '22'"},
        {"ORV_BTap4", "24", "T4 '24'"}, {"ORV_BTap8", "28", "T8 '28'"},
    };
    LibraryHost host;
    int x = 10;
    for (const auto& tap : taps) {
        // As the shipped command types it: Enter keeps the item kind, then the tap's value.
        host.Type(std::string("^^_INSERT;") + tap.block + ";" + std::to_string(x += 5) +
                  ",10;1.0;;0;;" + tap.value + ";");
    }
    const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    const std::string stem = host.folder / "ORVExtract_";
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + templates + "A.TXT;" + stem + "A;");
    host.Type("_ATTEXT;C;" + templates + "B.TXT;" + stem + "B;");
    host.Type("_ATTEXT;C;" + templates + "D.TXT;" + stem + "D;");
    CompileExportFiles("Taps.dxf", stem, host.folder / "data/");
    const std::string bom = host.folder.Read("data/BOM/Taps.bom");
    for (const auto& tap : taps)
        EXPECT_NE(bom.find(std::string("\r\n") + tap.counted + "\r\n1\r\n"), std::string::npos)
            << tap.block << "\n"
            << bom;
}

// Text beyond ASCII goes from the drawing through the extracts into the map statistics and the
// street export one byte a character, cut to its field's width between two characters (a
// pedestal field holds 12), and the map tools read back what the drawing held.
TEST(ExtractCompileTest, TextBeyondAsciiKeepsItsCharactersFromTheDrawingToTheMapTools) {
    const struct {
        const char* street;  // UTF-8, as typed
        const char* pedestal;
        const char* pedestalKey;  // the map statistics' item, in Windows-1252
        const char* streetRow;    // the street export's record
        const char* streetRead;   // the name the street list reads from it
    } cases[] = {
        {"Main St", "A-12", "PD 'A-12'", "'Main St'", "MAIN ST"},
        {"M\u00FCllerstra\u00DFe 12", "M\u00FCllerstra\u00DFe 12",
         "PD 'M\xFC"
         "llerstra\xDF"
         "e'",
         "'M\xFC"
         "llerstra\xDF"
         "e 12'",
         "M\u00DCLLERSTRA\u00DFE 12"},
        {"\u0141\u00F3d\u017A S\u00FCd", "\u0141\u00F3d\u017A-S\u00FCd-Ost-1",
         "PD '?\xF3"
         "d?-S\xFC"
         "d-Ost'",
         "'?\xF3"
         "d? S\xFC"
         "d'",
         "?\u00D3D? S\u00DCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.street);
        LibraryHost host;
        // As the designer types them at the host: Escape twice, Enter after each answer.
        host.line.TypeText(std::string("\x1b\x1b_INSERT\rORV_BaseRName\r50,10\r1.0\r\r0\r") +
                           c.street + "\r");
        host.line.TypeText(std::string("\x1b\x1b_INSERT\rORV_UGPed\r70,10\r1.0\r\r0\r\r\r") +
                           c.pedestal + "\r");
        const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
        const std::string stem = host.folder / "ORVExtract_";
        host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + templates + "A.TXT;" + stem + "A;");
        host.Type("_ATTEXT;C;" + templates + "B.TXT;" + stem + "B;");
        host.Type("_ATTEXT;C;" + templates + "D.TXT;" + stem + "D;");
        CompileExportFiles("Town.dxf", stem, host.folder / "data/");

        const std::string bom = host.folder.Read("data/BOM/Town.bom");
        EXPECT_NE(bom.find(std::string("\r\n") + c.pedestalKey + "\r\n1\r\n"), std::string::npos)
            << bom;
        const std::string streets = host.folder.Read("data/Streets/Town.txt");
        EXPECT_EQ(streets, std::string(c.streetRow) + "\r\n");
        EXPECT_EQ(fennick::StreetList::StreetItems(streets),
                  std::vector<std::string>{c.streetRead});
        const fennick::MapStatRecord record =
            fennick::MapStatFile::Read(host.folder / "data/BOM/Town.bom", "test");
        EXPECT_TRUE(std::any_of(record.entries.begin(), record.entries.end(),
                                [&](const fennick::MapStatEntry& entry) {
                                    return entry.name == zemtra::AnsiToUtf8(c.pedestalKey);
                                }))
            << "the map tools do not read " << c.pedestalKey;
    }
}

// Under German, as the host and the bridge run in a German session, a measure typed with its
// fraction stays whole from the attribute through the extract into the map statistics.
TEST(ExtractCompileTest, AFractionalMeasureKeepsItsFractionUnderACommaLocale) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    LibraryHost host;
    host.Type("^^_INSERT;ORV_AAMeas;30,10;1.0;;0;;150.75;;");
    host.Type("^^_INSERT;MMEAS;45,10;1.0;;0;M-GU;12.5;");
    const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    const std::string stem = host.folder / "ORVExtract_";
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + templates + "A.TXT;" + stem + "A;");
    host.Type("_ATTEXT;C;" + templates + "B.TXT;" + stem + "B;");
    host.Type("_ATTEXT;C;" + templates + "D.TXT;" + stem + "D;");
    EXPECT_EQ(host.folder.Read("ORVExtract_B.txt"),
              "'M-AR',150.75,0.00,0,0,0,0,0.00,0.00,0.00,0.00,0.00,0.00,'','','','','','','',0,0\r\n"
              "'M-GU',0.00,12.50,0,0,0,0,0.00,0.00,0.00,0.00,0.00,0.00,'','','','','','','',0,0"
              "\r\n");

    CompileExportFiles("Town.dxf", stem, host.folder / "data/");
    const std::string bom = host.folder.Read("data/BOM/Town.bom");
    EXPECT_NE(bom.find("\r\nFM-AR\r\n150.75\r\n"), std::string::npos) << bom;
    EXPECT_NE(bom.find("\r\nMM-GU\r\n12.5\r\n"), std::string::npos) << bom;
}

}  // namespace
}  // namespace welmar::cadhost::test
