#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <zemtra/AnsiText.h>
#include <zemtra/tests/InChild.h>

#include "SNDTestSlots.h"
#include "engines/DistortionFile.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;
using testing::fillExampleSlot;

// Builds distortion files byte by byte, in any of the three forms.
class FileBuilder {
  public:
    FileBuilder& text(const std::string& value) {
        i16(static_cast<std::int16_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    FileBuilder& i16(std::int16_t value) { return raw(value); }
    FileBuilder& i32(std::int32_t value) { return raw(value); }
    FileBuilder& f32(float value) { return raw(value); }
    FileBuilder& f64(double value) { return raw(value); }

    // A slot of an older form: model, the 22 numbers as singles (entered ones given, computed
    // ones deliberately wrong), a 16-bit count.
    FileBuilder& oldSlot(const std::string& model, float output, float gain, std::int16_t count) {
        text(model);
        const float numbers[22] = {output, output - 2, 99, 99, gain, 8, 1, 1, 57, 0, 60,
                                   0,      62,         0,  0,  0,    0, 0, 0, 0,  0, 0};
        for (const float n : numbers) {
            f32(n);
        }
        return i16(count);
    }

    template <typename T>
    FileBuilder& raw(T value) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

class DistortionFileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("fennick_dst_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<std::uint8_t> read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The eight model texts of a file of the current form, as its bytes hold them.
    static std::vector<std::string> storedModels(const std::vector<std::uint8_t>& bytes) {
        const auto i16 = [&](std::size_t at) {
            std::int16_t value = 0;
            std::memcpy(&value, bytes.data() + at, 2);
            return static_cast<std::size_t>(value);
        };
        std::vector<std::string> models;
        std::size_t at = 2 + i16(0) + 8;
        for (int slot = 0; slot < 8 && at + 2 <= bytes.size(); ++slot) {
            const std::size_t length = i16(at);
            const auto text = bytes.begin() + static_cast<std::ptrdiff_t>(at + 2);
            models.emplace_back(text, text + static_cast<std::ptrdiff_t>(length));
            at += 2 + length + 22 * 8 + 4;
        }
        return models;
    }

    // A file of the current form with `models` in its first slots and the others empty.
    static std::vector<std::uint8_t> currentForm(const std::vector<std::string>& models) {
        FileBuilder file;
        file.text(DistortionFile::Current).f64(10);
        for (std::size_t slot = 0; slot < 8; ++slot) {
            file.text(slot < models.size() ? models[slot] : "");
            for (int i = 0; i < 22; ++i)
                file.f64(0);
            file.i32(0);
        }
        return file.bytes;
    }

    fs::path dir;
};

TEST_F(DistortionFileFixture, SaveAndOpenGiveTheSameSlots) {
    SNDCalculator saved;
    fillExampleSlot(saved, 0);
    fillExampleSlot(saved, 5, 12);
    saved.SetModelName("Trunk AMP-9");
    saved.SetCSOLog(12.5);
    const fs::path path = DistortionFile::Save(dir / "Main.Line.dst", saved);
    EXPECT_EQ(path, dir / "Main.Line.dst");
    EXPECT_FALSE(saved.Dirty());
    EXPECT_EQ(fs::file_size(path), 10u + 25u + 8u * 182u + 11u);

    SNDCalculator opened;
    opened.SetDirty(true);
    DistortionFile::Open(path, opened);
    EXPECT_FALSE(opened.Dirty());
    EXPECT_EQ(opened.FileName(), path.string());
    EXPECT_EQ(opened.CSOLog(), 12.5);
    EXPECT_EQ(DistortionFile::GetName(path), "Main");
    for (int slot = 0; slot < SNDCalculator::SlotCount; ++slot) {
        const SNDDevice& a = saved.Slot(slot);
        const SNDDevice& b = opened.Slot(slot);
        EXPECT_EQ(a.ModelName, b.ModelName);
        EXPECT_EQ(a.CascadeCount, b.CascadeCount);
        for (double SNDDevice::*field : SNDDevice::NumericFields) {
            EXPECT_EQ(a.*field, b.*field) << slot;
        }
    }
    EXPECT_EQ(opened.LabelText("SysCNM"), saved.LabelText("SysCNM"));
}

// A model text is stored one byte a character in Windows-1252, as the older programs read it, so
// that 25 characters always fit, also where its bytes would read as UTF-8 too; a text with a
// character beyond that code page keeps it, stored in UTF-8 behind the byte-order mark. Both
// open as they were saved.
TEST_F(DistortionFileFixture, ModelTextsOf25CharactersAreSavedAndOpenWhole) {
    const struct {
        const char* text;
        std::string stored;
    } cases[] = {
        {"Line Extender LE-77 North", "Line Extender LE-77 North"},
        {"Verst\u00E4rker K\u00F6ln-M\u00FClheim 1", "Verst\xE4rker K\xF6ln-M\xFClheim 1"},
        {"Wzmacniacz \u0141\u00F3d\u017A-Ba\u0142uty 12",
         "\xEF\xBB\xBFWzmacniacz \u0141\u00F3d\u017A-Ba\u0142uty 12"},
        {"Amp \u00B1\u00B0 \u20AC\u2122", "Amp \xB1\xB0 \x80\x99"},
        {"AMP \u00D8\u00B11",
         "AMP \xD8\xB1"
         "1"},
        {"Typ \u00DC\u00B0 5", "Typ \xDC\xB0 5"},
        {"\u00C3\u00A9", "\xC3\xA9"},
        // Windows-1252 whose own bytes would prove UTF-8 (two characters of three bytes in a row)
        // is marked, so that it opens as it was.
        {"\u00E9\u2122\u00AE\u00E8\u00B0\u00B1",
         "\xEF\xBB\xBF\u00E9\u2122\u00AE\u00E8\u00B0\u00B1"},
        {"A\u0081B\u008D\u008F\u0090\u009D",
         "A\x81"
         "B\x8D\x8F\x90\x9D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SNDCalculator saved;
        saved.SetCurrentDevice(3);
        ASSERT_TRUE(saved.SetModelName(c.text));
        const fs::path path = DistortionFile::Save(dir / "models.dst", saved);
        const auto bytes = read(path);
        FileBuilder expected;
        expected.text(DistortionFile::Current).f64(saved.CSOLog());
        const std::vector<std::uint8_t> head = expected.bytes;
        // Slots 0 to 2 are 182 bytes each with an empty text; slot 3's text follows.
        const std::size_t at = head.size() + 3 * 182;
        ASSERT_GE(bytes.size(), at + 2 + c.stored.size());
        std::int16_t length = 0;
        std::memcpy(&length, bytes.data() + at, 2);
        EXPECT_EQ(length, static_cast<std::int16_t>(c.stored.size()));
        EXPECT_EQ(
            std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 2),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + c.stored.size())),
            c.stored);

        SNDCalculator opened;
        DistortionFile::Open(path, opened);
        EXPECT_EQ(opened.Slot(3).ModelName, c.text);
    }
}

// The older programs write their model texts in Windows-1252, whose bytes read as UTF-8 too
// wherever a letter from "Â" to "ß" stands before a sign, or an accented small letter before two.
// Each text opens as it was typed, also in a file holding only such texts, and a save of the
// untouched file writes it back byte for byte, the five bytes Windows-1252 leaves unused included.
TEST_F(DistortionFileFixture, ModelTextsOfOlderProgramsOpenAsTypedAndSaveBackTheSameBytes) {
    const struct {
        std::string stored;
        const char* text;
    } cases[] = {
        // Their bytes are UTF-8 as well.
        {"QR \xD8\xBD\"", "QR \u00D8\u00BD\""},
        {"QR \xD8\xBD 540", "QR \u00D8\u00BD 540"},
        {"\xD8\xB1", "\u00D8\u00B1"},
        {"\xDC\xB0", "\u00DC\u00B0"},
        {"\xC9\xAE", "\u00C9\u00AE"},
        {"AMP \xD8\xB1"
         "1",
         "AMP \u00D8\u00B11"},
        {"SPECTR\xC9\xAE", "SPECTR\u00C9\u00AE"},
        {"TAP \xC4\x80 9", "TAP \u00C4\u20AC 9"},
        {"Caf\xE9\x99\xAE", "Caf\u00E9\u2122\u00AE"},
        {"Typ \xDC\xB0 5", "Typ \u00DC\u00B0 5"},
        {"PORT\xC9\xA0"
         "4",
         "PORT\u00C9\u00A04"},
        {"\xD8\xA0"
         "750 N",
         "\u00D8\u00A0750 N"},
        {"MA\xDF\xA0"
         "12",
         "MA\u00DF\u00A012"},
        {"\xD6\xB2-Split", "\u00D6\u00B2-Split"},
        {"T\xDC\xAE 860", "T\u00DC\u00AE 860"},
        {"\xD1\xB0 Amp", "\u00D1\u00B0 Amp"},
        // Their bytes are no UTF-8.
        {"Verst\xE4rker K\xF6ln", "Verst\u00E4rker K\u00F6ln"},
        {"Kabel 0,5 mm\xB2", "Kabel 0,5 mm\u00B2"},
        {"Amp \xB1"
         "3 dB",
         "Amp \u00B1"
         "3 dB"},
        {"Tap 8\xB0 N", "Tap 8\u00B0 N"},
        {"Caf\xE9 Noir", "Caf\u00E9 Noir"},
        {"\xDC"
         "BERTRAGER",
         "\u00DC"
         "BERTRAGER"},
        {"Se\xF1"
         "al 12",
         "Se\u00F1"
         "al 12"},
        // The unused bytes, and a reading as UTF-8 that would give a control character.
        {"A\x81"
         "B\x8D"
         "C\x8F"
         "D\x90"
         "E\x9D",
         "A\u0081B\u008DC\u008FD\u0090E\u009D"},
        {"\xD8\x81\x9D", "\u00D8\u0081\u009D"},
        {"\xC2\x80 \xC3\x9F", "\u00C2\u20AC \u00C3\u0178"},
    };
    // Each file holds eight of the texts: the first two only texts whose bytes are UTF-8 too.
    for (std::size_t first = 0; first < std::size(cases); first += 8) {
        std::vector<std::string> stored;
        for (std::size_t i = first; i < std::min(first + 8, std::size(cases)); ++i)
            stored.push_back(cases[i].stored);
        SNDCalculator opened;
        DistortionFile::Open(write("older.dst", currentForm(stored)), opened);
        for (std::size_t slot = 0; slot < stored.size(); ++slot)
            EXPECT_EQ(opened.Slot(static_cast<int>(slot)).ModelName, cases[first + slot].text);

        fs::remove(dir / "older.dst");
        auto saved = storedModels(read(DistortionFile::Save(dir / "older.dst", opened)));
        saved.resize(stored.size());
        EXPECT_EQ(saved, stored);
    }

    // The older forms were written by the older programs alone: there even bytes that would prove
    // a text of an earlier build of ours (a Chinese word's) are Windows-1252.
    FileBuilder file;
    file.text(DistortionFile::EightSlotSingles).f32(10);
    file.oldSlot("\xE5\x85\x89\xE7\xBA\xA4", 46, 26, 1);
    for (int slot = 1; slot < 8; ++slot)
        file.oldSlot("", 46, 26, 1);
    SNDCalculator opened;
    DistortionFile::Open(write("eight.dst", file.bytes), opened);
    EXPECT_EQ(opened.Slot(0).ModelName, "\u00E5\u2026\u2030\u00E7\u00BA\u00A4");
}

// Earlier builds of ours stored model texts in UTF-8 without the mark. A text opens as typed where
// its bytes prove that no older program wrote it: a character of four bytes, two of three in a
// row, a byte Windows-1252 leaves unused, or more bytes than the older programs' 25 characters. A
// save of the untouched file keeps its bytes.
TEST_F(DistortionFileFixture, ModelTextsOfEarlierBuildsOpenAsTypedWhereTheirBytesProveIt) {
    const char* const texts[] = {
        "\u5149\u7EA4\u653E\u5927\u5668 A-12",                 // Chinese
        "\u5E79\u7DDA\u5897\u5E45\u5668\u30E2\u30C7\u30EB 7",  // Japanese
        "Amp \U0001F4E1 North \U0001F525",                     // emoji
        "\u4E2D\u5FC3\u7AD9\u5E72\u7EBF\u653E\u5927\u5668\u5317\u533A\u4E00\u53F7\u4E8C"
        "\u53F7\u4E09\u53F7\u56DB\u53F7\u4E94\u53F7\u516D\u53F7\u4E03\u53F7\u516B",  // 25
                                                                                     // characters
        "\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1"
        "\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1"
        "\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1\U0001F4E1"
        "\U0001F4E1",                                                // 25 characters of four bytes
        "Wzmacniacz \u0141\u00F3d\u017A",                            // "Ł" holds the byte 0x81
        "\u0423\u0441\u0438\u043B\u0438\u0442\u0435\u043B\u044C 7",  // "с" too
        "\u05DE\u05D2\u05D1\u05E8 \u05D0\u05D5\u05EA 12",            // "א" holds 0x90
        "\u0645\u0636\u062E\u0645 \u0627\u0644\u062E\u0637 \u0627\u0644\u0631\u0626\u064A"
        "\u0633\u064A \u0661\u0662",  // Arabic of 37 bytes
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_LE(SNDDevice::ModelNameLength(text), SNDDevice::MaxModelName);
        const std::vector<std::string> stored = {text, "Slot 2"};
        SNDCalculator opened;
        DistortionFile::Open(write("earlier.dst", currentForm(stored)), opened);
        EXPECT_EQ(opened.Slot(0).ModelName, text);
        EXPECT_EQ(opened.Slot(1).ModelName, "Slot 2");

        fs::remove(dir / "earlier.dst");
        const fs::path saved = DistortionFile::Save(dir / "earlier.dst", opened);
        EXPECT_EQ(storedModels(read(saved)).front(), text);
        SNDCalculator reopened;
        DistortionFile::Open(saved, reopened);
        EXPECT_EQ(reopened.Slot(0).ModelName, text);
        fs::remove(dir / "earlier.dst");
    }
}

// A name typed here that Windows-1252 holds is stored in it, one byte a character, so that the
// older programs read it as typed, whatever the other slots hold; it opens here as typed too.
TEST_F(DistortionFileFixture, TypedNamesTheCodePageHoldsAreStoredSoTheOlderProgramsReadThem) {
    const std::vector<std::string> names = {
        "QR \u00D8\u00BD\"",
        "QR \u00D8\u00BD 540",
        "Caf\u00E9\u2122\u00AE",
        "AMP \u00D8\u00B11",
        "Typ \u00DC\u00B0 5",
        "SPECTR\u00C9\u00AE",
        "T\u00DC\u00AE 860",
        "\u00D6\u00B2-Split",
        "Verst\u00E4rker K\u00F6ln",
        "Kabel 0,5 mm\u00B2",
        "\u00C5rhus \u00F8st 3",
        "Se\u00F1al 12 \u20AC",
        "\u00C9metteur \u00AB4\u00BB",
        "Stra\u00DFe 7",
        "Amp \u00B1\u00B0 \u2122",
        "\u00D8\u00B1",
        "\u00DC\u00B0",
        "\u00C9\u00AE",
    };
    for (std::size_t first = 0; first < names.size(); first += 8) {
        SNDCalculator typed;
        const std::size_t count = std::min<std::size_t>(8, names.size() - first);
        for (std::size_t slot = 0; slot < count; ++slot) {
            typed.SetCurrentDevice(static_cast<int>(slot));
            ASSERT_TRUE(typed.SetModelName(names[first + slot]));
        }
        fs::remove(dir / "typed.dst");
        const fs::path saved = DistortionFile::Save(dir / "typed.dst", typed);
        const std::vector<std::string> stored = storedModels(read(saved));
        SNDCalculator opened;
        DistortionFile::Open(saved, opened);
        for (std::size_t slot = 0; slot < count; ++slot) {
            EXPECT_EQ(stored[slot], zemtra::Utf8ToAnsi(names[first + slot]));
            EXPECT_EQ(opened.Slot(static_cast<int>(slot)).ModelName, names[first + slot]);
        }
    }
}

// A text edited after the file was opened is stored anew; one that only went back to what it was
// keeps the bytes it was read from.
TEST_F(DistortionFileFixture, AnEditedModelTextIsStoredAnew) {
    SNDCalculator opened;
    DistortionFile::Open(write("older.dst", currentForm({"\xEF\xBB\xBF"
                                                         "AMP 1",
                                                         "AMP \xD8\xB1", "K\xF6ln"})),
                         opened);
    opened.SetModelName("AMP 2");
    opened.SetCurrentDevice(1);
    opened.SetModelName("AMP");
    opened.SetModelName("AMP \u00D8\u00B1");
    fs::remove(dir / "older.dst");
    auto saved = storedModels(read(DistortionFile::Save(dir / "older.dst", opened)));
    saved.resize(3);
    EXPECT_EQ(saved, (std::vector<std::string>{"AMP 2", "AMP \xD8\xB1", "K\xF6ln"}));
}

// The older forms keep the factor as a single: it opens as the number typed, not as the single's
// binary digits (10.1000003814697), which the factor's field would show.
TEST_F(DistortionFileFixture, TheFactorOfAnOlderFormOpensAsTyped) {
    for (const char* signature :
         {DistortionFile::FourSlotSingles, DistortionFile::EightSlotSingles}) {
        SCOPED_TRACE(signature);
        const int slots = std::string(signature) == DistortionFile::FourSlotSingles ? 4 : 8;
        FileBuilder file;
        file.text(signature).f32(10.1f);
        for (int slot = 0; slot < slots; ++slot)
            file.oldSlot("", 46, 26, 1);
        SNDCalculator calc;
        DistortionFile::Open(write("factor.dst", file.bytes), calc);
        EXPECT_EQ(calc.CSOLog(), 10.1);
    }
}

TEST_F(DistortionFileFixture, FourSlotFormFillsTheFirstFourSlots) {
    FileBuilder file;
    file.text("Orvane Distortion File").f32(10);
    file.oldSlot("Fiber", 46, 26, 4).oldSlot("", 40, 20, 1).oldSlot("B", 44, 26, 2);
    file.oldSlot("D", 48, 30, 3);
    SNDCalculator calc;
    fillExampleSlot(calc, 6, 9);
    DistortionFile::Open(write("old.dst", file.bytes), calc);
    EXPECT_EQ(calc.Slot(0).ModelName, "Fiber");
    EXPECT_EQ(calc.Slot(3).CascadeCount, 3);
    EXPECT_EQ(calc.Slot(6).CascadeCount, 0);
    EXPECT_EQ(calc.Slot(6).OutputSpec, 0);
    // The computed fields in the file are wrong on purpose: they are recomputed.
    EXPECT_EQ(calc.Slot(0).InputSpec, 20);
    EXPECT_EQ(calc.Slot(0).CNSpec, 71);

    // Saving writes the current form with all eight slots.
    const fs::path saved = DistortionFile::Save(dir / "plan", calc);
    EXPECT_EQ(saved.filename(), "plan.DST");
    EXPECT_EQ(DistortionFile::GetName(saved), "plan");
    const auto bytes = read(saved);
    EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 27), "Orvane SN&D Calc File 001");
}

TEST_F(DistortionFileFixture, EightSlotSinglesArriveWithSinglePrecision) {
    FileBuilder file;
    file.text("Orvane SN&D Calc File").f32(12.5f);
    for (int slot = 0; slot < 8; ++slot) {
        file.oldSlot("S" + std::to_string(slot), 46.1f, 26, static_cast<std::int16_t>(slot));
    }
    SNDCalculator calc;
    DistortionFile::Open(write("eight.dst", file.bytes), calc);
    EXPECT_EQ(calc.CSOLog(), 12.5);
    EXPECT_EQ(calc.Slot(7).ModelName, "S7");
    EXPECT_EQ(calc.Slot(7).CascadeCount, 7);
    EXPECT_EQ(calc.Slot(7).OutputSpec, static_cast<double>(46.1f));
}

TEST_F(DistortionFileFixture, ForeignSignaturesAreRefused) {
    for (const char* signature : {"orvane sn&d calc file 001", "Orvane SN&D Calc File 0011",
                                  "Orvane Distortion File ", ""}) {
        FileBuilder file;
        file.text(signature).f64(10);
        SNDCalculator calc;
        fillExampleSlot(calc, 0);
        try {
            DistortionFile::Open(write("bad.dst", file.bytes), calc);
            FAIL() << signature;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Description(), DistortionFile::NotValid);
        }
        EXPECT_EQ(calc.Slot(0).CascadeCount, 4);
    }
}

// A file that claims more than it holds, or more than a slot holds, is refused whole.
TEST_F(DistortionFileFixture, DamagedFilesLeaveTheCalculatorAsItWas) {
    SNDCalculator good;
    fillExampleSlot(good, 0);
    const auto valid = DistortionFile::Serialize(good);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damaged;
    damaged.emplace_back("cut inside slot 8",
                         std::vector<std::uint8_t>(valid.begin(), valid.end() - 10));
    damaged.emplace_back("cut inside the factor",
                         std::vector<std::uint8_t>(valid.begin(), valid.begin() + 30));
    damaged.emplace_back("signature too long", FileBuilder().i16(30000).text("x").bytes);
    damaged.emplace_back("signature negative", FileBuilder().i16(-5).bytes);
    damaged.emplace_back("empty file", std::vector<std::uint8_t>{});
    {
        FileBuilder file;
        file.text(DistortionFile::Current).f64(10).i16(400);  // model text past the end
        damaged.emplace_back("model past end", file.bytes);
    }
    {
        FileBuilder file;
        file.text(DistortionFile::Current).f64(10).i16(-1);
        damaged.emplace_back("model negative", file.bytes);
    }
    {
        FileBuilder file;
        file.text(DistortionFile::Current).f64(10).text(std::string(26, 'M'));
        for (int i = 0; i < 200; ++i) {
            file.f64(0);
        }
        damaged.emplace_back("model longer than a slot holds", file.bytes);
    }
    for (const auto& [what, bytes] : damaged) {
        SNDCalculator calc;
        fillExampleSlot(calc, 2);
        calc.SetCSOLog(15);
        calc.SetFileName("kept.dst");
        calc.SetDirty(true);
        const std::string before = calc.LabelText("SysCNM");
        EXPECT_THROW(DistortionFile::Open(write("damaged.dst", bytes), calc), automation::Error)
            << what;
        EXPECT_EQ(calc.Slot(2).CascadeCount, 4) << what;
        EXPECT_EQ(calc.Slot(2).OutputSpec, 46) << what;
        EXPECT_EQ(calc.CSOLog(), 15) << what;
        EXPECT_EQ(calc.FileName(), "kept.dst") << what;
        EXPECT_TRUE(calc.Dirty()) << what;
        EXPECT_EQ(calc.LabelText("SysCNM"), before) << what;
    }
}

TEST_F(DistortionFileFixture, DamageIsDescribedClearly) {
    SNDCalculator good;
    good.SetModelName("LE-77");
    const auto valid = DistortionFile::Serialize(good);
    // Where the file ends: the signature (2 + 25 bytes), the factor (8), then slot 1's model
    // text length (2) and text (5), its 22 figures (8 each) and its count (4).
    const struct {
        std::size_t kept;
        const char* text;
    } cases[] = {
        {30, "the CSO log factor"},
        {36, "the model text length of slot 1"},
        {40, "the model text of slot 1"},
        {50, "the figures of slot 1"},
        {220, "the cascade length of slot 1"},
        {valid.size() - 3, "the cascade length of slot 8"},
    };
    for (const auto& c : cases) {
        try {
            DistortionFile::Parse(std::vector<std::uint8_t>(valid.begin(), valid.begin() + c.kept));
            ADD_FAILURE() << c.text;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), DistortionFile::ErrPastEnd);
            EXPECT_EQ(e.Source(), "Fennicks.frmSNDCalc.DistOpen");
            EXPECT_EQ(e.Description(), std::string("The distortions file is incomplete: it ends "
                                                   "partway through ") +
                                           c.text + ". Nothing was loaded.");
        }
    }
    SNDCalculator calc;
    EXPECT_THROW(DistortionFile::Open(dir / "missing.dst", calc), automation::Error);
}

TEST_F(DistortionFileFixture, ShorterSaveOverALongerFileStillOpens) {
    SNDCalculator longer;
    for (int slot = 0; slot < 8; ++slot) {
        longer.SetCurrentDevice(slot);
        longer.SetModelName(std::string(25, 'L'));
    }
    const fs::path path = DistortionFile::Save(dir / "same.dst", longer);
    const auto longSize = fs::file_size(path);

    SNDCalculator shorter;
    fillExampleSlot(shorter, 1);
    DistortionFile::Save(path, shorter);
    EXPECT_EQ(fs::file_size(path), longSize);  // the old tail stays behind the last slot

    SNDCalculator opened;
    DistortionFile::Open(path, opened);
    EXPECT_EQ(opened.Slot(0).ModelName, "");
    EXPECT_EQ(opened.Slot(1).CascadeCount, 4);
}

TEST_F(DistortionFileFixture, NamesWithoutExtension) {
    SNDCalculator calc;
    fs::create_directories(dir / "Data.old");
    const fs::path written = DistortionFile::Save(dir / "Data.old" / "plan", calc);
    EXPECT_EQ(written.filename(), "plan");
    EXPECT_EQ(DistortionFile::GetName(written), "plan");
    EXPECT_TRUE(fs::exists(written));
}

TEST_F(DistortionFileFixture, EmptyModelIsALengthOfZero) {
    SNDCalculator calc;
    const auto bytes = DistortionFile::Serialize(calc);
    const std::size_t slot0 = 2 + 25 + 8;
    EXPECT_EQ(bytes[slot0], 0);
    EXPECT_EQ(bytes[slot0 + 1], 0);
    EXPECT_EQ(bytes.size(), 10u + 25u + 8u * 182u);
}

TEST_F(DistortionFileFixture, UnwritableFileFailsAndKeepsTheChanges) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    EXPECT_THROW(DistortionFile::Save(dir / "no_such_folder" / "x.dst", calc), automation::Error);
    EXPECT_TRUE(calc.Dirty());
    EXPECT_EQ(calc.FileName(), (dir / "no_such_folder" / "x.dst").string());
}

// The user hears of a full disk once, and in the program's language: the system's reason is
// given in English whatever the locale would make of it.
TEST_F(DistortionFileFixture, AFullDiskIsToldOnceInEnglish) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    const fs::path file = dir / "plan.dst";
    EXPECT_EQ(zemtra::testing::OnAFullDisk(
                  64,
                  [&]() -> std::string {
                      std::setlocale(LC_ALL, "de_DE.UTF-8");
                      try {
                          DistortionFile::Save(file, calc);
                          return "saved";
                      } catch (const automation::Error& error) {
                          const std::string expected =
                              "The distortions file " + file.string() +
                              " cannot be written (File too large); the changes are not saved.";
                          return error.Description() == expected ? "" : error.Description();
                      }
                  }),
              "");
}

}  // namespace
}  // namespace fennick
