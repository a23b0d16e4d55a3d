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

// Earlier builds of ours stored some texts in UTF-8 without the mark, one of them beside others in
// Windows-1252. Windows-1252 text reads as UTF-8 wherever one of the 30 letters from "Â" to "ß"
// stands before a sign ("Ø±", "Ü°", "É®") or a small accented letter before two ("é™®"), so in a
// file that also holds Windows-1252 a text is taken back as UTF-8 only when something in it proves
// that no older program wrote it:
// - a byte that Windows-1252 leaves unused (0x81, 0x8D, 0x8F, 0x90, 0x9D), which reads as a
//   control character that no designer types ("Łódź", most Cyrillic and Hebrew words);
// - more bytes than the 25 characters the older programs' Model # holds;
// - a character of four bytes (emoji), whose reading would be "ð" to "ô" and three signs, or two
//   characters of three bytes in a row (Chinese, Japanese and Korean words), an accented small
//   letter and two signs twice over.
// Every character must also be one a designer types: no control character, no lone surrogate.
bool earlierBuildUtf8(std::string_view stored) {
    bool proven = stored.size() > SNDDevice::MaxModelName;
    std::size_t previousLength = 0;
    for (std::size_t at = 0; at < stored.size();) {
        const std::size_t from = at;
        const char32_t c = zemtra::NextUtf8(stored, at);
        const std::size_t length = at - from;
        if (c >= 0x80) {
            // An ill-formed sequence reads as U+FFFD, which no designer types either.
            if (length == 1 || c <= 0x9F || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            for (std::size_t i = from; i < at; ++i) {
                const auto byte = static_cast<unsigned char>(stored[i]);
                proven = proven || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
                         byte == 0x9D;
            }
            proven = proven || length == 4 || (length == 3 && previousLength == 3);
        }
        previousLength = length;
    }
    return proven;
}

// A file's model texts back in UTF-8, decided over all of them, since one program wrote the file:
// where every text without the mark reads as typed UTF-8 and one at least goes beyond ASCII, an
// earlier build of ours wrote them ("VerstÃ¤rker" is then "Verstärker"). Else they
// are Windows-1252, but for a text whose own bytes prove an earlier build: a build wrote
// Windows-1252 and UTF-8 side by side. Every byte of Windows-1252 has a character, its five unused
// ones the control characters of the same value, so no byte is lost and each writes back the same.
// The older forms are the older programs' alone: this program never wrote them.
std::vector<std::string> readModels(const std::vector<std::string>& stored, bool currentForm) {
    std::string unmarked;
    for (const std::string& text : stored) {
        if (!text.starts_with(kUtf8Mark))
            unmarked += text + "\n";
    }
    const bool fileInUtf8 = currentForm && zemtra::WrittenInUtf8(unmarked);
    std::vector<std::string> texts;
    texts.reserve(stored.size());
    for (const std::string& text : stored) {
        if (currentForm && text.starts_with(kUtf8Mark))
            texts.push_back(zemtra::ValidUtf8(text.substr(kUtf8Mark.size())));
        else if (currentForm && (fileInUtf8 || earlierBuildUtf8(text)))
            texts.push_back(text);
        else
            texts.push_back(zemtra::AnsiToUtf8(text));
    }
    return texts;
}

// The model texts as the current form stores them. A text unchanged since it was opened keeps the
// bytes it was read from, whatever wrote them; any other is written one byte a character where the
// code page holds it. Then every text the file as a whole would read otherwise is marked and kept
// in UTF-8, one at a time, since marking one can change how the others read.
std::vector<std::string> storedModels(const SNDCalculator& calculator) {
    std::vector<std::string> kept;
    std::vector<std::string> texts;
    for (const SNDDevice& device : calculator.Slots()) {
        kept.push_back(device.StoredModelName);
        texts.push_back(device.ModelName);
    }
    const std::vector<std::string> readAs = readModels(kept, true);
    std::vector<std::string> stored;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string ansi = zemtra::Utf8ToAnsi(texts[i]);
        if (!kept[i].empty() && readAs[i] == texts[i])
            stored.push_back(kept[i]);
        else if (zemtra::AnsiToUtf8(ansi) == texts[i])
            stored.push_back(ansi);
        else
            stored.push_back(std::string(kUtf8Mark) + texts[i]);
    }
    for (std::size_t round = 0; round < stored.size(); ++round) {
        const std::vector<std::string> back = readModels(stored, true);
        const auto wrong = std::mismatch(back.begin(), back.end(), texts.begin());
        if (wrong.first == back.end())
            break;
        const auto at = static_cast<std::size_t>(wrong.first - back.begin());
        stored[at] = std::string(kUtf8Mark) + texts[at];
    }
    return stored;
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

// The slot with its model text as stored: the texts are read once all are in. The older forms
// store singles and a 16-bit count; the current one doubles and a 32-bit count.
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
    std::vector<std::string> stored;
    for (int slot = 0; slot < slotsStored; ++slot) {
        data.devices[static_cast<std::size_t>(slot)] = readSlot<Number, Count>(reader, slot);
        stored.push_back(data.devices[static_cast<std::size_t>(slot)].StoredModelName);
    }
    // Only the current form stores doubles, and only it was ever written by this program.
    constexpr bool currentForm = std::is_same_v<Number, double>;
    const std::vector<std::string> texts = readModels(stored, currentForm);
    for (int slot = 0; slot < slotsStored; ++slot) {
        SNDDevice& device = data.devices[static_cast<std::size_t>(slot)];
        device.ModelName = texts[static_cast<std::size_t>(slot)];
        if (const std::size_t characters = SNDDevice::ModelNameLength(device.ModelName);
            characters > SNDDevice::MaxModelName) {
            throw tooLong(slot, static_cast<long long>(characters));
        }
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
    const std::vector<std::string> models = storedModels(calculator);
    for (std::size_t slot = 0; slot < models.size(); ++slot) {
        const SNDDevice& device = calculator.Slots()[slot];
        writer.WriteText(models[slot]);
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
