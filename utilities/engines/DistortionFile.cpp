#include "DistortionFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <type_traits>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>

namespace fennick {
namespace {

constexpr const char* kOpenSource = "Fennicks.frmSNDCalc.DistOpen";
constexpr const char* kSaveSource = "Fennicks.frmSNDCalc.DistSave";

// A reader that never goes past the end of its bytes: each read first checks what is left.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Has(std::size_t count) const { return bytes_.size() - position_ >= count; }

    template <typename T>
    T Read(const std::string& what) {
        need(sizeof(T), what);
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        if constexpr (std::endian::native == std::endian::big) {
            value = byteSwap(value);
        }
        return value;
    }

    std::string ReadText(std::size_t length, const std::string& what) {
        need(length, what);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return text;
    }

  private:
    template <typename T>
    static T byteSwap(T value) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
            std::swap(raw[i], raw[sizeof(T) - 1 - i]);
        }
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }

    void need(std::size_t count, const std::string& what) const {
        if (!Has(count)) {
            throw automation::Error(DistortionFile::ErrPastEnd, kOpenSource,
                                    "The distortions file is incomplete: it ends partway through " +
                                        what + ". Nothing was loaded.");
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

class ByteWriter {
  public:
    template <typename T>
    void Write(T value) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
                std::swap(raw[i], raw[sizeof(T) - 1 - i]);
            }
        }
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
    }
    void WriteText(const std::string& text) {
        Write(static_cast<std::int16_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Model texts are one byte a character in Windows-1252, the format the older programs write, so
// their files open as they were typed. A text the code page cannot hold is stored in UTF-8 after
// the UTF-8 byte-order mark: as Windows-1252 those three bytes read "ï»¿", which no designer
// types, so the mark never meets a typed text.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Earlier builds of ours stored some texts in UTF-8 without the mark. Such a text is taken back as
// UTF-8 only where its own bytes prove that no older program wrote it (a byte the code page leaves
// unused, a four-byte character, two three-byte ones in a row, more bytes than the 25 characters
// the older programs' Model # holds): many of their ordinary Windows-1252 names ("QR Ø½\"",
// "Café™®") read as UTF-8 too, and their files are what designers have. The older forms are the
// older programs' alone: this program never wrote them.
std::string readModel(std::string_view stored, bool currentForm) {
    if (currentForm && stored.starts_with(kUtf8Mark))
        return zemtra::ValidUtf8(stored.substr(kUtf8Mark.size()));
    if (currentForm)
        return zemtra::OlderProgramText(stored, SNDDevice::MaxModelName);
    return zemtra::AnsiToUtf8(stored);
}

// A model text as the current form stores it. A text unchanged since it was opened keeps the bytes
// it was read from, whatever wrote them; any other is written one byte a character where the code
// page holds it, so that the older programs read it too, and only where that would not read back
// as this same text is it marked and kept in UTF-8.
std::string storedModel(const SNDDevice& device) {
    const std::string& utf8 = device.ModelName;
    if (!device.StoredModelName.empty() && readModel(device.StoredModelName, true) == utf8)
        return device.StoredModelName;
    std::string ansi = zemtra::Utf8ToAnsi(utf8);
    if (zemtra::AnsiToUtf8(ansi) == utf8 && readModel(ansi, true) == utf8)
        return ansi;
    return std::string(kUtf8Mark) + utf8;
}

// The most bytes a model text of the longest length takes: the mark and four bytes a character.
constexpr std::size_t kLongestStoredModel = kUtf8Mark.size() + 4 * SNDDevice::MaxModelName;

std::string slotName(int slot) {
    return "slot " + std::to_string(slot + 1);
}

automation::Error tooLong(int slot, long long characters) {
    return automation::Error(
        DistortionFile::ErrNotValid, kOpenSource,
        "The distortions file is damaged: the model text of " + slotName(slot) + " claims " +
            std::to_string(characters) + " characters, where at most " +
            std::to_string(SNDDevice::MaxModelName) + " fit. Nothing was loaded.");
}

// The older forms store singles and a 16-bit count; the current one doubles and a 32-bit count.
template <typename Number, typename Count>
SNDDevice readSlot(ByteReader& reader, int slot) {
    const std::string name = slotName(slot);
    SNDDevice device;
    const std::int16_t length = reader.Read<std::int16_t>("the model text length of " + name);
    if (length < 0 || static_cast<std::size_t>(length) > kLongestStoredModel) {
        throw tooLong(slot, length);
    }
    device.StoredModelName =
        reader.ReadText(static_cast<std::size_t>(length), "the model text of " + name);
    // Only the current form stores doubles, and only it was ever written by this program.
    constexpr bool currentForm = std::is_same_v<Number, double>;
    device.ModelName = readModel(device.StoredModelName, currentForm);
    if (const std::size_t characters = SNDDevice::ModelNameLength(device.ModelName);
        characters > SNDDevice::MaxModelName) {
        throw tooLong(slot, static_cast<long long>(characters));
    }
    for (double SNDDevice::*field : SNDDevice::NumericFields) {
        device.*field = static_cast<double>(reader.Read<Number>("the figures of " + name));
    }
    device.CascadeCount = reader.Read<Count>("the cascade length of " + name);
    return device;
}

// The factor of an older form as the number it was typed as: 10.1 kept as a single is
// 10.1000003814697 as a double, digits the factor's field, which shows it in full, would show.
template <typename Number>
double typedFactor(Number stored) {
    if constexpr (std::is_same_v<Number, float>) {
        char text[32];
        const char* end = std::to_chars(text, text + sizeof text, stored).ptr;
        double factor = 0;
        std::from_chars(text, end, factor);
        return factor;
    } else {
        return stored;
    }
}

template <typename Number, typename Count>
DistortionData readForm(ByteReader& reader, int slotsStored) {
    DistortionData data;
    data.csoLog = typedFactor(reader.Read<Number>("the CSO log factor"));
    for (int slot = 0; slot < slotsStored; ++slot) {
        data.devices[static_cast<std::size_t>(slot)] = readSlot<Number, Count>(reader, slot);
    }
    return data;
}

}  // namespace

DistortionData DistortionFile::Parse(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    // A signature that does not fit in the file cannot be one of ours.
    if (!reader.Has(sizeof(std::int16_t))) {
        throw automation::Error(ErrNotValid, kOpenSource, NotValid);
    }
    const std::int16_t length = reader.Read<std::int16_t>("the signature");
    if (length < 0 || !reader.Has(static_cast<std::size_t>(length))) {
        throw automation::Error(ErrNotValid, kOpenSource, NotValid);
    }
    const std::string signature =
        reader.ReadText(static_cast<std::size_t>(length), "the signature");
    if (signature == Current) {
        return readForm<double, std::int32_t>(reader, 8);
    }
    if (signature == EightSlotSingles) {
        return readForm<float, std::int16_t>(reader, 8);
    }
    if (signature == FourSlotSingles) {
        return readForm<float, std::int16_t>(reader, 4);
    }
    throw automation::Error(ErrNotValid, kOpenSource, NotValid);
}

std::vector<std::uint8_t> DistortionFile::Serialize(const SNDCalculator& calculator) {
    ByteWriter writer;
    writer.WriteText(Current);
    writer.Write(calculator.CSOLog());
    for (const SNDDevice& device : calculator.Slots()) {
        writer.WriteText(storedModel(device));
        for (double SNDDevice::*field : SNDDevice::NumericFields) {
            writer.Write(device.*field);
        }
        writer.Write(device.CascadeCount);
    }
    return writer.Take();
}

void DistortionFile::Open(const std::filesystem::path& path, SNDCalculator& calculator) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw automation::Error(
            ErrFileNotFound, kOpenSource,
            "The distortions file " + path.string() + " cannot be opened. Nothing was loaded.");
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    DistortionData data = Parse(bytes);

    calculator.Slots() = data.devices;
    calculator.SetFileName(path.string());
    calculator.SetCSOLog(data.csoLog);  // recomputes every slot from its entered fields
    calculator.SetDirty(false);
}

std::filesystem::path DistortionFile::Save(const std::filesystem::path& chosen,
                                           SNDCalculator& calculator) {
    std::filesystem::path path = chosen;
    if (path.string().find('.') == std::string::npos) {
        path += ".DST";
    }
    calculator.SetFileName(path.string());
    const std::vector<std::uint8_t> bytes = Serialize(calculator);

    // Written from the first byte over whatever the file held, a longer tail staying behind the
    // last slot as it always has (Open ignores it); the file is replaced whole all the same, so
    // a failed save leaves the old one as it was.
    std::string contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const zemtra::WholeFile old = zemtra::WholeFile::Read(path);
        old.Ok() && old.bytes.size() > contents.size())
        contents.append(old.bytes, contents.size());
    if (const auto failure = zemtra::WholeFile::Replace(path, contents))
        throw automation::Error(
            automation::platform_error::PathFileAccess, kSaveSource,
            "The distortions file " + path.string() + " " + failure->what +
                (failure->changed ? "; the changes are kept in " + failure->kept + "."
                                  : "; the changes are not saved."));
    calculator.SetDirty(false);
    return path;
}

std::string DistortionFile::GetName(const std::filesystem::path& path) {
    const std::string title = path.filename().string();
    return title.substr(0, title.find('.'));
}

}  // namespace fennick
