#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DxfFile.h"
#include "Session.h"

namespace welmar::cadhost::test {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("cadhost-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

struct ScriptedUi : HostUi {
    std::vector<std::string> files;  // answers of the file dialog, in order
    int documentChanges = 0;
    int dialogChanges = 0;
    std::string ChooseFile(const std::string&, bool) override {
        if (files.empty())
            return {};
        std::string next = files.front();
        files.erase(files.begin());
        return next;
    }
    void DocumentsChanged() override { ++documentChanges; }
    void DialogChanged() override { ++dialogChanges; }
};

// A symbol file as the block library holds them: geometry and attribute definitions in model
// space, and the layers the symbol brings.
inline void WriteSymbol(const std::string& path, const std::vector<AttributeDefinition>& attributes,
                        const std::string& layer = {}) {
    Drawing symbol;
    symbol.circles.push_back(Circle{"0", {0, 0}, 2});
    symbol.attributeDefinitions = attributes;
    if (!layer.empty())
        symbol.layers.push_back(Layer{layer, 3, "CONTINUOUS"});
    WriteDxf(symbol, path);
}

// A session with a command line: `Type` takes ";" as Enter and "^" as Escape, as the bridge
// writes its command texts.
struct HostFixture {
    TempFolder folder;
    ScriptedUi ui;
    Session session{{folder.path.string()}};
    CommandLine line{session, ui};

    void Type(const std::string& script) {
        for (char c : script)
            line.Type(c == ';'   ? U'\r'
                      : c == '^' ? char32_t(27)
                                 : char32_t(static_cast<unsigned char>(c)));
    }
    bool HistoryHas(const std::string& text) const {
        for (const std::string& entry : line.History())
            if (entry == text)
                return true;
        return false;
    }
};

}  // namespace welmar::cadhost::test
