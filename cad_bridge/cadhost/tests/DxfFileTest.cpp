#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <automation/Error.h>
#include <zemtra/WholeFile.h>
#include <zemtra/tests/InChild.h>
#include <zemtra/testing/ProgramLocale.h>
#include <zemtra/tests/KeptFileCases.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "DxfFile.h"
#include "DxfText.h"
#include "LineTypeFile.h"

namespace welmar::cadhost {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("cadhost-dxf-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

Drawing sampleDrawing() {
    Drawing drawing;
    drawing.lineTypes.push_back(LineType{"ORVDASH", "Dashed __ __", {0.5, -0.25}});
    drawing.layers.push_back(Layer{"STRAND", 1, "ORVDASH"});
    drawing.layers.push_back(Layer{"Taps é", 5, "CONTINUOUS"});
    Block tap;
    tap.name = "ORV_Tap4";
    tap.circles.push_back(Circle{"0", {0, 0}, 2});
    tap.attributes.push_back({"CODE", "Code", "TAP", {3, 0}, 2});
    tap.attributes.push_back({"STREET", "Street name", "", {3, -3}, 2});
    drawing.blocks.push_back(tap);
    drawing.inserts.push_back(
        Insert{"ORV_Tap4", "Taps é", {10, 20}, 2, 3, 45, {{"CODE", "SPL"}, {"STREET", "Main St"}}});
    drawing.polylines.push_back(
        Polyline{"STRAND", {{{0, 0}, 1, 2}, {{100, 0}, 2, 2}, {{100, 50}}}});
    return drawing;
}

// What a CAD program other than ours sees: dxflib's own reader, without the host's additions.
struct PlainReader : DL_CreationAdapter {
    std::vector<std::string> layers, blocks, inserts, attributes;
    void addLayer(const DL_LayerData& data) override { layers.push_back(data.name); }
    void addBlock(const DL_BlockData& data) override { blocks.push_back(data.name); }
    void addInsert(const DL_InsertData& data) override { inserts.push_back(data.name); }
    void addAttribute(const DL_AttributeData& data) override {
        attributes.push_back(data.tag + "=" + data.text);
    }
};

TEST(DxfFileTest, SavedDrawingReadsBackInDxflibAndInTheHost) {
    TempFolder folder;
    const std::string file = (folder.path / "map.dxf").string();
    WriteDxf(sampleDrawing(), file);

    PlainReader plain;
    DL_Dxf dxf;
    ASSERT_TRUE(dxf.in(file, &plain));
    EXPECT_EQ(plain.layers, (std::vector<std::string>{"0", "STRAND", "Taps \xe9"}));
    EXPECT_NE(std::find(plain.blocks.begin(), plain.blocks.end(), "ORV_Tap4"), plain.blocks.end());
    EXPECT_EQ(plain.inserts, std::vector<std::string>{"ORV_Tap4"});
    EXPECT_EQ(plain.attributes, (std::vector<std::string>{"CODE=SPL", "STREET=Main St"}));

    const Drawing back = ReadDxf(file);
    EXPECT_EQ(back.name, "map.dxf");
    ASSERT_EQ(back.layers.size(), 3u);
    EXPECT_EQ(back.layers[1].color, 1);
    EXPECT_EQ(back.layers[1].lineType, "ORVDASH");
    EXPECT_EQ(back.layers[2].name, "Taps é");
    ASSERT_NE(back.FindLineType("ORVDASH"), nullptr);
    EXPECT_EQ(back.FindLineType("orvdash")->pattern, (std::vector<double>{0.5, -0.25}));
    const Block* tap = back.FindBlock("orv_tap4");
    ASSERT_NE(tap, nullptr);
    ASSERT_EQ(tap->attributes.size(), 2u);
    EXPECT_EQ(tap->attributes[0].tag, "CODE");
    EXPECT_EQ(tap->attributes[0].prompt, "Code");
    EXPECT_EQ(tap->attributes[0].defaultValue, "TAP");
    EXPECT_EQ(tap->attributes[1].prompt, "Street name");
    EXPECT_EQ(tap->circles.size(), 1u);
    ASSERT_EQ(back.inserts.size(), 1u);
    const Insert& insert = back.inserts[0];
    EXPECT_EQ(insert.layer, "Taps é");
    EXPECT_DOUBLE_EQ(insert.at.x, 10);
    EXPECT_DOUBLE_EQ(insert.yScale, 3);
    EXPECT_DOUBLE_EQ(insert.rotation, 45);
    ASSERT_EQ(insert.attributes.size(), 2u);
    EXPECT_EQ(insert.attributes[1].value, "Main St");
    ASSERT_EQ(back.polylines.size(), 1u);
    ASSERT_EQ(back.polylines[0].vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(back.polylines[0].vertices[0].endWidth, 2);
    EXPECT_DOUBLE_EQ(back.polylines[0].vertices[1].startWidth, 2);

    // Saved again, the drawing reads back the same.
    const std::string again = (folder.path / "again.dxf").string();
    WriteDxf(back, again);
    const Drawing twice = ReadDxf(again);
    EXPECT_EQ(twice.layers.size(), back.layers.size());
    EXPECT_EQ(twice.inserts[0].attributes[0].value, "SPL");
    EXPECT_EQ(twice.FindBlock("ORV_Tap4")->attributes.size(), 2u);
}

TEST(DxfFileTest, ModelSpaceAttributeDefinitionsMakeTheFileBlock) {
    TempFolder folder;
    Drawing symbol;
    symbol.circles.push_back(Circle{"0", {0, 0}, 1});
    symbol.attributeDefinitions.push_back({"CODE", "Code", "AMP", {1, 1}, 1});
    const std::string file = (folder.path / "ORV_TAmp.dxf").string();
    WriteDxf(symbol, file);
    const Block block = ReadDxf(file).AsBlock("ORV_TAmp");
    ASSERT_EQ(block.attributes.size(), 1u);
    EXPECT_EQ(block.attributes[0].defaultValue, "AMP");
    EXPECT_EQ(block.circles.size(), 1u);
}

TEST(DxfFileTest, UnreadableFilesRaiseAndAFailedSaveKeepsTheOldFile) {
    TempFolder folder;
    EXPECT_THROW(ReadDxf((folder.path / "missing.dxf").string()), automation::Error);
    const fs::path notDxf = folder.path / "note.dxf";
    std::ofstream(notDxf) << "hello\nworld\n";
    EXPECT_THROW(ReadDxf(notDxf.string()), automation::Error);
    EXPECT_THROW(WriteDxf(sampleDrawing(), (folder.path / "no" / "such.dxf").string()),
                 automation::Error);
}

// A drawing saved over one the user keeps leaves it private, linked and named as it was; a disk
// that fills up half way, which dxflib does not report, leaves the old drawing whole.
TEST(DxfFileTest, ASaveKeepsTheFileAsTheUserKeepsItAndAFullDiskKeepsTheOldDrawing) {
    zemtra::testing::ExpectEveryKeptFileKept(
        "map.dxf", [](const fs::path& file) { WriteDxf(sampleDrawing(), file.string()); },
        [](const std::string& bytes) { return bytes.ends_with("EOF\n"); });

    TempFolder folder;
    const fs::path file = folder.path / "kept.dxf";
    WriteDxf(sampleDrawing(), file.string());
    const std::string old = zemtra::WholeFile::Read(file).bytes;
    Drawing bigger = sampleDrawing();
    bigger.polylines.insert(bigger.polylines.end(), 200, bigger.polylines.front());
    EXPECT_EQ(zemtra::testing::OnAFullDisk(old.size() + 512,
                                           [&]() -> std::string {
                                               try {
                                                   WriteDxf(bigger, file.string());
                                               } catch (const automation::Error& error) {
                                                   return error.Description().find(file.string()) ==
                                                                  std::string::npos
                                                              ? error.Description()
                                                              : std::string();
                                               }
                                               return "saved";
                                           }),
              "");
    EXPECT_EQ(zemtra::WholeFile::Read(file).bytes, old);
}

// Each reason a drawing cannot be opened is named with the file.
TEST(DxfFileTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    TempFolder folder;
    const std::string missing = (folder.path / "missing.dxf").string();
    const fs::path directory = folder.path / "folder.dxf";
    fs::create_directory(directory);
    const fs::path pipe = folder.path / "pipe.dxf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path longName = folder.path / "long-layer.dxf";
    const fs::path fitting = folder.path / "fitting-layer.dxf";
    const auto drawingWithLayer = [](const std::string& name) {
        return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n" + name +
               "\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
    };
    std::ofstream(longName) << drawingWithLayer(std::string(5000, 'L'));
    std::ofstream(fitting) << drawingWithLayer(std::string(1000, 'F'));

    const std::pair<std::string, std::string> cases[] = {
        {missing, "Cannot open \"" + missing + "\": No such file or directory."},
        {directory.string(), "\"" + directory.string() + "\" is a folder, not a DXF drawing."},
        {pipe.string(), "Cannot open \"" + pipe.string() + "\": it is a named pipe, not a file."},
        {longName.string(), "\"" + longName.string() +
                                "\" is not a DXF drawing this program can read: the layer name "
                                "on line 12 is 5000 characters long, and a line holds at most "
                                "1023."},
    };
    for (const auto& [file, message] : cases) {
        try {
            ReadDxf(file);
            ADD_FAILURE() << file << " opened";
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Description(), message);
        }
    }
    EXPECT_TRUE(ReadDxf(fitting.string()).FindLayer(std::string(1000, 'F')));
    // Line type files say the same of a folder or a pipe.
    try {
        ReadTextFile(pipe.string());
        ADD_FAILURE() << "the pipe opened";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Description(), "The file \"" + pipe.string() +
                                           "\" cannot be read: it is a named pipe, not a file.");
    }
}

// Damaged drawings as users met them: each is refused with the host's own error, in bounded
// memory, instead of taking the host down.
TEST(DxfFileTest, DamagedDrawingsAreRefusedAsNotADrawing) {
    const fs::path damaged = fs::path(CADHOST_TEST_FIXTURES) / "damaged";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(damaged)) {
        ++files;
        try {
            ReadDxf(entry.path().string());
            ADD_FAILURE() << entry.path() << " opened";
        } catch (const automation::Error& error) {
            EXPECT_NE(error.Description().find("is not a DXF drawing"), std::string::npos)
                << entry.path() << ": " << error.Description();
            EXPECT_NE(error.Description().find(entry.path().filename().string()),
                      std::string::npos);
        }
    }
    EXPECT_GE(files, 3);
}

// Reads a drawing in a child process whose address space may grow by 64 MB at most, and gives
// back what the reader said: the error's description, or what else happened. A reader that
// believed a huge count fails on its allocation there instead of filling gigabytes. `before`, when
// given, is read first, as a host reads one drawing after another.
std::string readWithinMemoryLimit(const std::string& file, const std::string& before = {}) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // AddressSanitizer reserves terabytes of address space up front and cannot run under a
        // limit; there the reading still runs, without it.
        if (!::dlsym(RTLD_DEFAULT, "__asan_init")) {
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64 << 20);
            const rlimit bound{limit, limit};
            ::setrlimit(RLIMIT_AS, &bound);
        }
        std::string answer;
        try {
            if (!before.empty())
                ReadDxf(before);
            ReadDxf(file);
            answer = "opened";
        } catch (const automation::Error& error) {
            answer = error.Description();
        } catch (const std::exception& error) {
            answer = std::string("escaped: ") + error.what();
        }
        [[maybe_unused]] const auto written = ::write(channel[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the reader died";
    return answer;
}

// A huge count is refused however its lines are written: dxflib reads a line only up to a NUL
// byte, starts an object on group 9 as on group 0, and reads a count with strtol into an int.
TEST(DxfFileTest, DisguisedCountsAreRefusedBeforeTheyAreAllocated) {
    TempFolder folder;
    using namespace std::string_literals;
    struct Case {
        std::string entity;  // the object's group code and name lines
        std::string count;   // the count's group code and value lines
    };
    const Case cases[] = {
        {"0\nSPLINE\0junk"s, "72\n2000000000"},
        {"0\nSPLINE\r"s, "72\n2000000000"},
        {"0\n  spline\t"s, "73\n2000000000"},
        {"9\nSPLINE"s, "74\n2000000000"},
        {" 0 \nSPLINE"s, "72\0\n2000000000"s},
        {"0\0\nSPLINE"s, "0072\n  2000000000\0 9"s},
        {"0\nSPLINE"s, "72\n+2000000000"},
        // strtol's long, kept in an int: both come out as 2000000000 in dxflib
        {"0\nSPLINE"s, "72\n-2294967296"},
        {"0\nSPLINE"s, "72\n6294967296"},
        {"0\nLWPOLYLINE\0"s, "90\n999999999"},
        {"0\nLeader"s, "76\n999999999"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const fs::path file = folder.path / ("disguised-" + std::to_string(++number) + ".dxf");
        std::ofstream(file, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n" + c.entity +
                                                     "\n8\n0\n" + c.count +
                                                     "\n40\n0\n0\nENDSEC\n0\nEOF\n";
        const std::string answer = readWithinMemoryLimit(file.string());
        EXPECT_NE(answer.find("is not a DXF drawing this program can read: the count "),
                  std::string::npos)
            << "case " << number << ": " << answer;
        EXPECT_NE(answer.find("is more than the rest of the file holds."), std::string::npos)
            << "case " << number << ": " << answer;
    }
    // A count before any object line, read after a drawing with a spline: dxflib takes it for
    // whatever its last reader read.
    const fs::path spline = folder.path / "spline.dxf";
    std::ofstream(spline, std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n72\n2\n40\n0\n40\n1\n0\nENDSEC\n0\nEOF\n";
    const fs::path first = folder.path / "count-first.dxf";
    std::ofstream(first, std::ios::binary) << "999\nnote\n72\n2000000000\n0\nSECTION\n2\nENTITIES\n"
                                              "0\nENDSEC\n0\nEOF\n";
    EXPECT_NE(readWithinMemoryLimit(first.string(), spline.string()).find("the count 2000000000"),
              std::string::npos);
    // The drawing as a user met it: 93 bytes, refused by the line that holds the count.
    const fs::path met = fs::path(CADHOST_TEST_FIXTURES) / "damaged" / "nul-after-entity-name.dxf";
    EXPECT_EQ(readWithinMemoryLimit(met.string()),
              "\"" + met.string() +
                  "\" is not a DXF drawing this program can read: the count 2000000000 of group "
                  "72 on line 14 is more than the rest of the file holds.");
}

// A count below 0 is called what it is, not too large for the file.
TEST(DxfFileTest, ANegativeCountIsCalledNegative) {
    TempFolder folder;
    const fs::path file = folder.path / "negative.dxf";
    std::ofstream(file, std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n72\n-5\n40\n0\n0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(readWithinMemoryLimit(file.string()),
              "\"" + file.string() +
                  "\" is not a DXF drawing this program can read: the count -5 of group 72 on "
                  "line 10 is negative, and a count is never less than 0.");
}

TEST(DxfFileTest, HonestCountsStillOpen) {
    TempFolder folder;
    const fs::path file = folder.path / "honest.dxf";
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nSTRAND\n90\n2\n70\n0\n"
                           "10\n1\n20\n2\n10\n3\n20\n4\n0\nENDSEC\n0\nEOF\n";
    const Drawing drawing = ReadDxf(file.string());
    ASSERT_EQ(drawing.polylines.size(), 1u);
    ASSERT_EQ(drawing.polylines[0].vertices.size(), 2u);
    EXPECT_EQ(drawing.polylines[0].vertices[1].at.x, 3);
}

TEST(DxfFileTest, ALineTypeNamedContinuousKeepsItsDashes) {
    TempFolder folder;
    Drawing drawing;
    drawing.lineTypes.push_back(LineType{"CONTINUOUS", "Dashed after all", {0.5, -0.25}});
    drawing.layers.push_back(Layer{"0", 7, "CONTINUOUS"});
    const std::string file = (folder.path / "dashed.dxf").string();
    WriteDxf(drawing, file);
    const Drawing again = ReadDxf(file);
    const LineType* type = again.FindLineType("CONTINUOUS");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->pattern, (std::vector<double>{0.5, -0.25}));
    EXPECT_EQ(type->description, "Dashed after all");
}

// The program's start sets the C library's locale from the environment: under German a drawing
// must still be written and read with the point, fractions and all.
TEST(DxfFileTest, FractionsAreWrittenWithAPointAndReadBackUnderACommaLocale) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TempFolder folder;
    Drawing drawing;
    drawing.lineTypes.push_back(LineType{"ORVSTRAND", "Strand", {0.25, -0.125}});
    Block measure;
    measure.name = "MEAS";
    measure.attributes.push_back({"MEASFT", "Feet", "", {1.25, 2.75}, 3.5});
    drawing.blocks.push_back(measure);
    drawing.inserts.push_back(Insert{"MEAS", "0", {10.5, -0.75}, 0.3, 0.3, 22.5, {{"MEASFT", ""}}});
    drawing.polylines.push_back(Polyline{"0", {{{0, 0}, 0.5, 0.75}, {{1.5, 0}, 0.75, 0.5}}});
    const std::string file = (folder.path / "fractions.dxf").string();
    WriteDxf(drawing, file);

    const std::string bytes = zemtra::WholeFile::Read(file).bytes;
    for (const char* written : {"\n1.25\n", "\n2.75\n", "\n3.5\n", "\n0.5\n", "\n0.75\n",
                                "\n0.25\n", "\n-0.125\n", "\n22.5\n", "\n0.3\n"})
        EXPECT_NE(bytes.find(written), std::string::npos) << written;

    const Drawing back = ReadDxf(file);
    const AttributeDefinition& definition = back.FindBlock("MEAS")->attributes.at(0);
    const Insert& insert = back.inserts.at(0);
    const auto& vertices = back.polylines.at(0).vertices;
    const std::pair<double, double> readWritten[] = {
        {definition.at.x, 1.25},
        {definition.at.y, 2.75},
        {definition.height, 3.5},
        {insert.at.x, 10.5},
        {insert.at.y, -0.75},
        {insert.xScale, 0.3},
        {insert.rotation, 22.5},
        {vertices.at(0).startWidth, 0.5},
        {vertices.at(0).endWidth, 0.75},
        {vertices.at(1).at.x, 1.5},
        {back.FindLineType("ORVSTRAND")->pattern.at(0), 0.25},
        {back.FindLineType("ORVSTRAND")->pattern.at(1), -0.125},
    };
    for (std::size_t i = 0; i < std::size(readWritten); ++i)
        EXPECT_EQ(readWritten[i].first, readWritten[i].second) << "value " << i;
}

// Characters the code page cannot hold are written as CAD programs write them and read back
// whole; a backslash that would look like such an escape is escaped itself.
TEST(DxfFileTest, EveryCharacterOfANameOrValueSurvivesASaveAndReopen) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::pair<std::string, std::string> cases[] = {
        {"Köln😀", "K\xf6ln\\U+D83D\\U+DE00"},
        {"łódź ő δ",
         "\\U+0142\xf3"
         "d\\U+017A \\U+0151 \\U+03B4"},
        {"€ 5 œ", "\x80 5 \x9c"},
        {"C:\\U+0041\\x", "C:\\U+005CU+0041\\x"},
        {"two\nlines", "two\\U+000Alines"},
        {"cr\rlf", "cr\\U+000Dlf"},
        {"a\tb\x01"
         "c\x1F",
         "a\tb\x01"
         "c\x1F"},
        {"\tinside\t", "\\U+0009inside\\U+0009"},
    };
    TempFolder folder;
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(EncodeDxfText(text), written);
        Drawing drawing;
        drawing.layers.push_back(Layer{text, 3, "CONTINUOUS"});
        Block block;
        block.name = text;
        block.attributes.push_back({"STREET", text, text, {0, 0}, 2});
        drawing.blocks.push_back(block);
        drawing.inserts.push_back(Insert{text, text, {}, 1, 1, 0, {{"STREET", text}}});
        const std::string file = (folder.path / "streets.dxf").string();
        WriteDxf(drawing, file);

        // Another CAD program's reader sees the escapes.
        PlainReader plain;
        DL_Dxf dxf;
        ASSERT_TRUE(dxf.in(file, &plain));
        EXPECT_EQ(plain.attributes, std::vector<std::string>{"STREET=" + written});

        const Drawing back = ReadDxf(file);
        ASSERT_EQ(back.inserts.size(), 1u) << text;
        EXPECT_EQ(back.inserts[0].attributes.at(0).value, text);
        EXPECT_EQ(back.inserts[0].block, text);
        EXPECT_EQ(back.inserts[0].layer, text);
        EXPECT_NE(back.FindLayer(text), nullptr) << text;
        ASSERT_NE(back.FindBlock(text), nullptr) << text;
        EXPECT_EQ(back.FindBlock(text)->attributes.at(0).prompt, text);
        EXPECT_EQ(back.FindBlock(text)->attributes.at(0).defaultValue, text);
    }
    // Escapes written by other programs: lower-case digits, a lone half of a pair kept as it is.
    EXPECT_EQ(DecodeDxfText("\\U+00e9t\\U+00E9"), "été");
    EXPECT_EQ(DecodeDxfText("\\U+D83Dx\\U+12"), "\xed\xa0\xbdx\\U+12");
}

// A text that would not fit on one line of the file fails the save, naming the text and the
// entity that holds it, and the drawing saved before stays.
TEST(DxfFileTest, ATextTooLongForALineFailsTheSaveAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string file = (folder.path / "long.dxf").string();
    WriteDxf(sampleDrawing(), file);
    const std::string old = zemtra::WholeFile::Read(file).bytes;
    Drawing drawing = sampleDrawing();
    std::string greek;
    for (int i = 0; i < 150; ++i)
        greek += "δ";  // seven bytes each as written
    drawing.inserts[0].attributes[1].value = greek;
    try {
        WriteDxf(drawing, file);
        ADD_FAILURE() << "saved";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Description(),
                  "Cannot write \"" + file +
                      "\": the value of attribute STREET of the ORV_Tap4 block at 10,20 (\"" +
                      greek.substr(0, 80) +
                      "...\") is longer than a line of a drawing holds (1023 characters as "
                      "written); the file is left as it was.");
    }
    EXPECT_EQ(zemtra::WholeFile::Read(file).bytes, old);
    greek.resize(2 * 146);
    greek += "x";  // 1023 bytes as written, the most a line holds
    drawing.inserts[0].attributes[1].value = greek;
    WriteDxf(drawing, file);
    EXPECT_EQ(ReadDxf(file).inserts[0].attributes[1].value, greek);
}

// A text with a tab at an end that fits on a line as it is saves, though the tab's escape would
// make it too long, and reopens whole; a text longer than a line holds is still refused.
TEST(DxfFileTest, ATabAtAnEndDoesNotMakeATextThatFitsTooLong) {
    TempFolder folder;
    const std::string file = (folder.path / "tabs.dxf").string();
    const std::string letters(1017, 'x');
    const std::string fitting[] = {letters + "\t", "\t" + letters, "\t" + letters + "\t",
                                   std::string(1022, 'x') + "\t"};
    for (const std::string& text : fitting) {
        SCOPED_TRACE(std::to_string(text.size()) + " characters");
        Drawing drawing = sampleDrawing();
        drawing.inserts[0].attributes[1].value = text;
        drawing.blocks[0].attributes[1].defaultValue = text;
        ASSERT_NO_THROW(WriteDxf(drawing, file));
        const Drawing back = ReadDxf(file);
        EXPECT_EQ(back.inserts.at(0).attributes.at(1).value, text);
        EXPECT_EQ(back.blocks.at(0).attributes.at(1).defaultValue, text);
    }
    Drawing drawing = sampleDrawing();
    drawing.inserts[0].attributes[1].value = std::string(1023, 'x') + "\t";
    EXPECT_THROW(WriteDxf(drawing, file), automation::Error);
}

// A drawing from another program whose texts hold control characters as bytes of their own (a
// tab between columns, a form feed) opens, saves with each of them as the one byte it was, so no
// line grows, and reopens as it was.
TEST(DxfFileTest, ControlCharactersTakeNoMoreRoomThanInTheDrawingTheyCameFrom) {
    TempFolder folder;
    const std::string file = (folder.path / "columns.dxf").string();
    WriteDxf(sampleDrawing(), file);
    std::string columns;
    for (int i = 0; i < 150; ++i)
        columns += i == 0 ? "x" : i % 50 == 0 ? "\fx" : "\tx";  // 299 bytes on the line
    std::string bytes = zemtra::WholeFile::Read(file).bytes;
    const std::size_t at = bytes.find("\nMain St\n");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 1, 7, columns);
    ASSERT_FALSE(zemtra::WholeFile::Replace(file, bytes));

    Drawing opened = ReadDxf(file);
    ASSERT_EQ(opened.inserts.at(0).attributes.at(1).value, columns);
    const std::string saved = (folder.path / "saved.dxf").string();
    WriteDxf(opened, saved);
    EXPECT_NE(zemtra::WholeFile::Read(saved).bytes.find("\n" + columns + "\n"), std::string::npos);
    EXPECT_EQ(ReadDxf(saved).inserts.at(0).attributes.at(1).value, columns);
}

// A text that cannot fit even so is named with the entity that holds it, its control characters
// shown as "^" and their key's letter, so that the designer finds it.
TEST(DxfFileTest, ATextThatCannotBeWrittenIsNamedWithItsEntity) {
    std::string lines;
    for (int i = 0; i < 150; ++i)
        lines += "line\n";  // eleven bytes each as written
    const struct {
        void (*put)(Drawing&, const std::string&);
        const char* where;
    } cases[] = {
        {[](Drawing& d, const std::string& t) { d.inserts[0].attributes[1].value = t; },
         "the value of attribute STREET of the ORV_Tap4 block at 10,20"},
        {[](Drawing& d, const std::string& t) { d.blocks[0].attributes[1].defaultValue = t; },
         "the default value of attribute definition STREET in block ORV_Tap4"},
        {[](Drawing& d, const std::string& t) {
             d.attributeDefinitions.push_back({"NOTE", t, "", {0, 0}, 2});
         },
         "the prompt of attribute definition NOTE in the drawing"},
        {[](Drawing& d, const std::string& t) { d.lineTypes.back().description = t; },
         "the description of line type ORVDASH"},
    };
    TempFolder folder;
    const std::string file = (folder.path / "named.dxf").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Drawing drawing = sampleDrawing();
        c.put(drawing, lines);
        try {
            WriteDxf(drawing, file);
            ADD_FAILURE() << "saved";
        } catch (const automation::Error& error) {
            std::string shown;
            for (int i = 0; i < 8; ++i)
                shown += "line^J";
            EXPECT_EQ(error.Description(),
                      "Cannot write \"" + file + "\": " + c.where + " (\"" + shown +
                          "...\") is longer than a line of a drawing holds (1023 characters as "
                          "written); the file is left as it was.");
        }
    }
}

}  // namespace
}  // namespace welmar::cadhost
