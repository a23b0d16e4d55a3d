// Any bytes as a settings file, as they are or as UTF-16, then a few writes: a write may be
// refused, but nothing may crash, every key written must read back, and after each write every
// other key that read before must read the same.
#include <cstddef>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <automation/Error.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/ZemtraSettings.h>

#include "FuzzFolder.h"

namespace {

// The sections and keys the input seems to name, read the simple way: "[n]" headers and the text
// before "=" on other lines of the decoded text (the store's keys are UTF-8, whatever the file's
// encoding). The store's own reading decides what they hold.
std::vector<std::pair<std::int32_t, std::string>> probes(const std::string& text) {
    std::set<std::int32_t> sections{0};
    std::set<std::string> keys{"", "key"};
    std::size_t start = 0;
    while (start < text.size() && sections.size() < 16 && keys.size() < 32) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            const long section = std::strtol(line.c_str() + 1, nullptr, 10);
            if (section >= INT32_MIN && section <= INT32_MAX) {
                sections.insert(static_cast<std::int32_t>(section));
            }
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            keys.insert(line.substr(0, equals));
        }
    }
    std::vector<std::pair<std::int32_t, std::string>> all;
    for (const std::int32_t section : sections) {
        for (const std::string& key : keys) {
            all.emplace_back(section, key);
        }
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte: how many writes (bits 0-1), the file's encoding (bits 2-3: the bytes as
    // they are, or turned into UTF-16 either way round or UTF-8 with a mark), and which keys.
    const int writes = data[0] % 4;
    const int encoding = (data[0] >> 2) % 4;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (encoding == 1) {
        bytes = zemtra::EncodeText(bytes, zemtra::TextEncoding::Utf16Le);
    } else if (encoding == 2) {
        bytes = zemtra::EncodeText(bytes, zemtra::TextEncoding::Utf16Be);
    } else if (encoding == 3) {
        bytes = zemtra::EncodeText(bytes, zemtra::TextEncoding::Utf8Bom);
    }
    const std::string path = brannoc::fuzzing::WriteInput(
        "settings.ini", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    zemtra::ZemtraSettings settings{std::filesystem::path(path)};

    const zemtra::DecodedText decoded = zemtra::DecodeText(bytes);
    const bool utf16 = decoded.encoding == zemtra::TextEncoding::Utf16Le ||
                       decoded.encoding == zemtra::TextEncoding::Utf16Be;
    // What a text reads back as: a UTF-16 file holds only characters, so bytes that are no UTF-8
    // come back as replacement characters; every other file keeps the bytes.
    const auto readsAs = [&](const std::string& text) {
        return utf16 ? zemtra::ValidUtf8(text) : text;
    };
    const auto probed = probes(decoded.text);
    std::vector<std::string> before;
    for (const auto& [section, key] : probed) {
        before.push_back(settings.ReadText(section, key, "\x01missing"));
    }
    std::vector<std::pair<std::int32_t, std::string>> written;
    for (int w = 0; w < writes; ++w) {
        // Over a key of the file, or a new one; values with the characters the format escapes,
        // blanks at the edges and bytes that are no UTF-8 (Latin-1 names, a cut sequence).
        const auto& [section, key] =
            probed[static_cast<std::size_t>(data[0] >> 4) * (w + 1) % probed.size()];
        const std::string newKey = w % 2 == 0 ? key : " new [" + std::to_string(w) + "]=\\\xe9 ";
        const std::string value =
            " v=" + std::to_string(w) + "\n\r\\]" + key + (w == 1 ? "Caf\xe9" : "\xC3") + "\t";
        try {
            settings.WriteText(section, newKey, value);
        } catch (const automation::Error&) {
            return 0;  // refused whole: nothing else to check
        }
        if (settings.ReadText(section, newKey, "\x01missing") != readsAs(value)) {
            std::abort();  // a written key does not read back
        }
        written.emplace_back(section, readsAs(newKey));
        // After every write, every other key of the file reads as it did.
        for (std::size_t i = 0; i < probed.size(); ++i) {
            bool overwritten = false;
            for (const auto& entry : written) {
                overwritten = overwritten || (entry.first == probed[i].first &&
                                              entry.second == readsAs(probed[i].second));
            }
            if (!overwritten &&
                settings.ReadText(probed[i].first, probed[i].second, "\x01missing") != before[i]) {
                std::abort();  // a write changed or lost another key
            }
        }
    }
    return 0;
}
