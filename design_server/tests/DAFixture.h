#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <automation/Error.h>
#include <gtest/gtest.h>

namespace brannoc::testing {

// A binary file of the other vendor built field by field at the offsets its layout gives.
class ByteImage {
  public:
    explicit ByteImage(std::size_t size, std::uint8_t fill = 0) : bytes_(size, fill) {}

    ByteImage& Byte(std::size_t offset, std::uint8_t value) {
        bytes_.at(offset) = value;
        return *this;
    }
    // Writes the text's bytes as they are (the files hold single-byte ANSI characters).
    ByteImage& Text(std::size_t offset, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes_.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        }
        return *this;
    }
    ByteImage& Int32(std::size_t offset, std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        return *this;
    }
    // Four scaled integers in millionths, as a level of the four frequencies.
    ByteImage& Level(std::size_t offset, std::int32_t a, std::int32_t b, std::int32_t c,
                     std::int32_t d) {
        return Int32(offset, a).Int32(offset + 4, b).Int32(offset + 8, c).Int32(offset + 12, d);
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

    void WriteTo(const std::filesystem::path& path) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes_.data()),
                   static_cast<std::streamsize>(bytes_.size()));
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A fresh folder for one test's files, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("brannoc-da-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder, as text.
    std::string File(const std::filesystem::path& name) const { return (path_ / name).string(); }
    std::string Write(const std::filesystem::path& name, const ByteImage& image) const {
        image.WriteTo(path_ / name);
        return File(name);
    }
    std::string WriteText(const std::filesystem::path& name, std::string_view text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
        return File(name);
    }

  private:
    std::filesystem::path path_;
};

// The error that `call` raises; a test failure when it raises none.
template <class Call>
automation::Error CaughtError(Call&& call) {
    try {
        call();
    } catch (const automation::Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error was raised";
    return automation::Error(0, "", "");
}

}  // namespace brannoc::testing
