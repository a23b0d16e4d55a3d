// A short run of the settings store's fuzz target in the ordinary test suite: its damaged-file
// inputs, then inputs put together at random from the pieces settings files are made of. The
// target aborts (and with it this test) when a written key does not read back or a write changes
// another key.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(SettingsFuzzRun, TheKeptDamagedFilesPassEveryWayOfWriting) {
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SETTINGS_FUZZ_FIXTURES)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << entry.path();
        // Every count of writes and every encoding, over the same file.
        for (int first = 0; first < 16; ++first) {
            run(static_cast<char>((bytes[0] & 0xF0) | first) + bytes.substr(1));
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 4u);
}

TEST(SettingsFuzzRun, FilesMadeOfSettingsPiecesKeepEveryOtherKey) {
    const std::string pieces[] = {"[1]",
                                  "[2]",
                                  "[-7]",
                                  "[x]",
                                  "\n",
                                  "\r\n",
                                  "\r",
                                  "=",
                                  " = ",
                                  "\t",
                                  "Key",
                                  "key",
                                  "Last File",
                                  "a",
                                  "b",
                                  "\\",
                                  "\\e",
                                  "\\n",
                                  "[",
                                  "]",
                                  "\xe9",
                                  "\xC3",
                                  "\xC3\xA9",
                                  "\xF0\x9F\x98",
                                  "\xED\xA0\x80",
                                  "\xEF\xBB\xBF",
                                  "\xFF\xFE",
                                  std::string(1, '\0'),
                                  "; note",
                                  "1",
                                  "-1",
                                  "99999999999"};
    std::mt19937 random(62);  // the same inputs every run
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 250; ++round) {
        std::string input(1, static_cast<char>(byte(random)));
        for (int i = length(random); i > 0; --i) {
            input += pieces[pick(random)];
        }
        run(input);
    }
}

}  // namespace
