#include <gtest/gtest.h>

#include <automation/Error.h>

#include "AttributeExtract.h"
#include "LibraryFixture.h"

namespace welmar::cadhost::test {
namespace {

// A small map typed as the bridge types it: a symbol, a tap, a measure, homes, a street name
// and a pad with its equalizer, then the export script of the bridge's drivers.
TEST(AttributeExtractTest, ExportScriptWritesTheThreeExtractsOfAFixtureMap) {
    LibraryHost host;
    host.Type("^^_INSERT;ORV_TAmp;10,10;1.0;;0;;");
    host.Type("^^_INSERT;ORV_Tap4;20,10;1.0;;0;;17;");
    host.Type("^^_INSERT;ORV_AAMeas;30,10;1.0;;0;;250.5;;");
    host.Type("^^_INSERT;ORV_AHCnt1;40,10;1.0;;0;;12;");
    host.Type("^^_INSERT;ORV_BaseRName;50,10;1.0;;0;Main St;");
    host.Type("^^_INSERT;ORV_UGPedTyp;60,10;1.0;;0;;P1;E3;");
    host.Type("^^_INSERT;ORV_UGPed;70,10;1.0;;0;;;A-12;");
    ASSERT_EQ(host.session.Active().inserts.size(), 7u);

    const std::string symbols = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    const std::string extract = host.folder / "ORVExtract_";
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + symbols + "A.TXT;" + extract + "A;");
    host.Type("_ATTEXT;C;" + symbols + "B.TXT;" + extract + "B;");
    host.Type("_ATTEXT;C;" + symbols + "D.TXT;" + extract + "D;");
    host.Type("_SETVAR;FILEDIA;1;");

    EXPECT_EQ(host.folder.Read("ORVExtract_A.txt"), fixtureText("ORVExtract_A.txt"));
    EXPECT_EQ(host.folder.Read("ORVExtract_B.txt"), fixtureText("ORVExtract_B.txt"));
    EXPECT_EQ(host.folder.Read("ORVExtract_D.txt"), fixtureText("ORVExtract_D.txt"));
    EXPECT_TRUE(host.HistoryHas("1 records in extract file."));
    EXPECT_EQ(host.session.Variable("FILEDIA"), "1");
}

TEST(AttributeExtractTest, FieldsFormatByTemplate) {
    Drawing drawing;
    drawing.inserts.push_back(
        Insert{"SYM", "POLES", {1.5, -2}, 1, 1, 90, {{"NAME", "Oak"}, {"COUNT", "7.25"}}});
    drawing.inserts.push_back(Insert{"BARE", "0", {}, 1, 1, 0, {{"OTHER", "x"}}});
    const auto fields = ParseExtractTemplate(
        "BL:NAME C006000\nBL:LAYER C004000\nBL:X N008002\nBL:ORIENT N005001\nNAME C002000\n"
        "COUNT N006001\nMISSING C003000\n");
    EXPECT_EQ(ExtractRecords(drawing, fields, ExtractFormat::Cdf),
              "'SYM','POLE',1.50,90.0,'Oa',7.2,''\r\n");
    EXPECT_EQ(ExtractRecords(drawing, fields, ExtractFormat::Sdf),
              "SYM   POLE    1.50 90.0Oa   7.2   \r\n");
}

// The extract is Windows-1252, one byte a character: a width counts the characters of the text
// as the file stores them, a cut falls between two of them, and the columns of a fixed-width
// extract stay in line whatever the text. A character beyond the code page is one "?".
TEST(AttributeExtractTest, AWidthCountsCharactersAsTheExtractStoresThem) {
    const struct {
        const char* value;  // UTF-8, as the drawing keeps it
        const char* name;   // the 12 characters of the field, in Windows-1252
    } cases[] = {
        {"Main St 5", "Main St 5   "},
        {"\u00C5sgatan",
         "\xC5"
         "sgatan     "},
        {"M\u00FCllerstra\u00DFe 12",
         "M\xFC"
         "llerstra\xDF"
         "e"},
        {"\u20ACuro Stra\u00DFe",
         "\x80"
         "uro Stra\xDF"
         "e "},
        {"Ulica Wa\u0142\u0119sy 3", "Ulica Wa??sy"},
        {"\U0001F600 Plaza", "? Plaza     "},
    };
    const auto fields = ParseExtractTemplate("NAME C012000\nNO N003000\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Drawing drawing;
        drawing.inserts.push_back(
            Insert{"SYM", "0", {}, 1, 1, 0, {{"NAME", c.value}, {"NO", "7"}}});
        drawing.inserts.push_back(Insert{"SYM", "0", {}, 1, 1, 0, {{"NAME", "x"}, {"NO", "8"}}});
        EXPECT_EQ(ExtractRecords(drawing, fields, ExtractFormat::Sdf),
                  std::string(c.name) + "  7\r\nx           " + "  8\r\n");
        std::string trimmed = c.name;
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        EXPECT_EQ(ExtractRecords(drawing, fields, ExtractFormat::Cdf),
                  "'" + trimmed + "',7\r\n'x',8\r\n");
    }
}

TEST(AttributeExtractTest, TemplateErrorsAndMissingTemplatesAreReported) {
    EXPECT_THROW(ParseExtractTemplate("CODE X003000\n"), automation::Error);
    EXPECT_THROW(ParseExtractTemplate("CODE C03000\n"), automation::Error);
    HostFixture host;
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;C;nowhere.txt;out;");
    EXPECT_TRUE(host.HistoryHas("Cannot open template file \"nowhere.txt\"."));
    host.folder.Write("bad.txt", "CODE Q\n");
    host.Type("_ATTEXT;C;" + host.folder / "bad.txt" + ";out;");
    EXPECT_TRUE(host.HistoryHas("Invalid field in template line 1: CODE Q"));
}

}  // namespace
}  // namespace welmar::cadhost::test
