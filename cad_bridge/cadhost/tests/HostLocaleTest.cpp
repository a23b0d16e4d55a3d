// The host program as a German designer runs it: started in a German session on a real X
// server, so that its start sets the C library's locale from the environment.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include <zemtra/WholeFile.h>
#include <zemtra/testing/ProgramLocale.h>

#include "BusClient.h"
#include "InstalledHost.h"
#include "DxfFile.h"

namespace welmar::cadhost::test {
namespace {

// A drawing with fractions in every kind of number and street names beyond Windows-1252.
Drawing fractionsAndStreets() {
    // Each fraction here is a sum of powers of two, such as 20.25 or -0.125, so a double holds it
    // exactly and the values read back can be compared for plain equality.
    Drawing drawing;
    drawing.lineTypes.push_back(LineType{"ORVSTRAND", "Strand", {0.25, -0.125}});
    drawing.layers.push_back(Layer{"STREETS", 3, "ORVSTRAND"});
    Block name;
    name.name = "NAME";
    name.attributes.push_back({"STREET", "Street", "", {1.25, 2.75}, 3.5});
    name.attributes.push_back({"CITY", "City", "", {1.25, -2.75}, 3.5});
    drawing.blocks.push_back(name);
    // The two values mix characters by how they must be stored: ö and ó fit in one Windows-1252
    // byte, ł, ź, ő and δ do not, and the emoji lies beyond U+FFFF.
    drawing.inserts.push_back(Insert{
        "NAME", "STREETS", {10.5, 20.25}, 1, 1, 22.5, {{"STREET", "Köln😀"}, {"CITY", "łódź ő δ"}}});
    drawing.polylines.push_back(Polyline{"STREETS", {{{0, 0}, 0.5, 0.75}, {{100, 0}, 0.75, 0.5}}});
    return drawing;
}

TEST(HostLocaleTest, ADrawingOpenedAndSavedUnderGermanKeepsItsNumbersAndCharacters) {
    {
        // This only asks whether the locale exists. Without it the host's start would stay in the
        // C locale, and the test would pass without trying a decimal comma.
        const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
        if (!german.Installed())
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "de_DE.UTF-8");
    // LC_ALL overrides LANG and each single LC_ variable that the tester's own environment may
    // carry.
    environment.insert("LC_ALL", "de_DE.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ORVANE_CONFIG_DIR", folder.path());
    environment.insert("ORVANE_DATA_DIR", CADHOST_DATA_DIR);
    environment.insert("ORVANE_REGISTRY_FILE", folder.filePath("registry.reg"));
    // An installed host whose support path holds the block library.
    const QString programs = folder.filePath("lt3");
    // A failed ASSERT inside the helper only returns from the helper; the macro is what ends this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(InstallLibraryHost(programs, environment));

    const QString opened = folder.filePath("streets.dxf");
    WriteDxf(fractionsAndStreets(), opened.toStdString());
    HostProcess host(programs + "/aclt.exe", {"--test", opened}, environment);
    ASSERT_TRUE(host.Running());
    const qlonglong main = Handles(host.Call("Windows", "TopWindows")).value(0);
    const QJsonArray values = host.State()["inserts"].toArray()[0].toObject()["values"].toArray();
    EXPECT_EQ(values[0].toString().toStdString(), "Köln😀");
    EXPECT_EQ(values[1].toString().toStdString(), "łódź ő δ");

    // The designer adds a shipped measure with its fraction, then saves under another name.
    const QString saved = folder.filePath("saved.dxf");
    // Each \r is an Enter. The empty answer after the rotation 22.5 leaves the first attribute as
    // it is, so 150.75 lands in the second. FILEDIA 0 makes SAVEAS take the name from the command
    // line instead of the file dialog.
    host.Call("Input", "CopyData",
              {main, qlonglong(1),
               QByteArray("_INSERT\rORV_AAMeas\r40,10\r1.0\r\r22.5\r\r150.75\r\r"
                          "_SETVAR\rFILEDIA\r0\r_SAVEAS\r") +
                   saved.toUtf8() + "\r"});
    EXPECT_EQ(host.Call("Windows", "Title", {main}).toString(), "AutoCAD LT - [saved.dxf]");

    const std::string bytes = zemtra::WholeFile::Read(saved.toStdString()).bytes;
    // The newlines pin whole lines, so 0.5 cannot be found inside 10.5. U+1F600 is expected as its
    // surrogate pair D83D DE00. The last literal is split because \xf3d would be read as one hex
    // number.
    for (const char* written :
         {"\n1.25\n", "\n-2.75\n", "\n3.5\n", "\n0.5\n", "\n0.75\n", "\n0.25\n", "\n-0.125\n",
          "\n22.5\n", "\n150.75\n", "\nK\xf6ln\\U+D83D\\U+DE00\n",
          "\n\\U+0142\xf3"
          "d\\U+017A"})
        EXPECT_NE(bytes.find(written), std::string::npos) << written;

    const Drawing back = ReadDxf(saved.toStdString());
    ASSERT_EQ(back.inserts.size(), 2u);
    EXPECT_EQ(back.inserts[0].attributes.at(0).value, "Köln😀");
    EXPECT_EQ(back.inserts[0].attributes.at(1).value, "łódź ő δ");
    EXPECT_EQ(back.inserts[0].at.y, 20.25);
    EXPECT_EQ(back.inserts[0].rotation, 22.5);
    const AttributeDefinition& street = back.FindBlock("NAME")->attributes.at(0);
    EXPECT_EQ(street.at.x, 1.25);
    EXPECT_EQ(street.at.y, 2.75);
    EXPECT_EQ(street.height, 3.5);
    EXPECT_EQ(back.polylines.at(0).vertices.at(0).endWidth, 0.75);
    EXPECT_EQ(back.FindLineType("ORVSTRAND")->pattern, (std::vector<double>{0.25, -0.125}));
    EXPECT_EQ(back.inserts[1].rotation, 22.5);
    EXPECT_EQ(back.inserts[1].attributes.at(1).value, "150.75");
    // The shipped block keeps the text heights of the library.
    const Drawing library = ReadDxf(std::string(CADHOST_DATA_DIR) + "/Symbols/ORV_AAMeas.dxf");
    const Block* measure = back.FindBlock("ORV_AAMeas");
    ASSERT_NE(measure, nullptr);
    ASSERT_EQ(measure->attributes.size(), library.attributeDefinitions.size());
    for (std::size_t i = 0; i < measure->attributes.size(); ++i) {
        // Equality alone would also hold if both sides had been read as 0. MakeLibrary writes
        // these heights as 1.5 * 0.025 = 0.0375, which becomes 0 when parsing stops at the point.
        EXPECT_GT(measure->attributes[i].height, 0) << i;
        EXPECT_EQ(measure->attributes[i].height, library.attributeDefinitions[i].height) << i;
    }
}

}  // namespace
}  // namespace welmar::cadhost::test
