/*
 * Holds the open drawings, the system variables and the support path that commands work on. New
 * and opened drawings join the end of the list and become active through Activate; the constructor
 * adds the first, so that Active has one to return. FindOrLoadBlock uses FindFile to bring
 * definitions from other files into the active drawing. FinishDialog carries the values of a
 * closed dialog over to its insert.
 */
#include "Session.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include <filesystem>

#include "DxfFile.h"
#include "Utf8.h"

namespace welmar::cadhost {

namespace fs = std::filesystem;

Session::Session(std::vector<std::string> supportPath) : supportPath_(std::move(supportPath)) {
    variables_["FILEDIA"] = "1";
    variables_["ATTREQ"] = "1";
    variables_["ATTDIA"] = "0";
    NewDrawing();
}

void Session::Activate(std::size_t index) {
    if (index < documents_.size())
        active_ = index;
    // The index counts inserts of the drawing that was active, so it would point at the wrong one
    // after a switch.
    lastInsert.reset();
}

Drawing& Session::NewDrawing(const std::string& name) {
    auto drawing = std::make_unique<Drawing>();
    drawing->name = name.empty() ? "Drawing" + std::to_string(++drawingCounter_) + ".dxf" : name;
    documents_.push_back(std::move(drawing));
    Activate(documents_.size() - 1);
    return Active();
}

Drawing& Session::OpenDrawing(const std::string& path) {
    // ReadDxf throws before the list is touched, so a failed open leaves the active drawing as it
    // was.
    auto drawing = std::make_unique<Drawing>(ReadDxf(path));
    documents_.push_back(std::move(drawing));
    Activate(documents_.size() - 1);
    return Active();
}

// An unknown name gives an empty text, which VariableOn counts as on because it is not "0".
std::string Session::Variable(const std::string& name) const {
    const auto found = variables_.find(AsciiUpper(name));
    return found == variables_.end() ? std::string() : found->second;
}

void Session::SetVariable(const std::string& name, const std::string& value) {
    variables_[AsciiUpper(name)] = value;
}

std::string Session::FindFile(const std::string& name) const {
    std::error_code error;
    if (name.empty())
        return {};
    if (fs::is_regular_file(name, error))
        return name;
    // A name that carries a folder is not looked for on the support path.
    const fs::path given(name);
    if (given.is_absolute() || given.has_parent_path())
        return {};
    for (const std::string& folder : supportPath_) {
        fs::directory_iterator entries(folder, error);
        if (error)
            continue;
        for (const auto& entry : entries)
            if (automation::EqualsNoCase(entry.path().filename().string(), name) &&
                entry.is_regular_file(error))
                return entry.path().string();
    }
    return {};
}

const Block* Session::FindOrLoadBlock(const std::string& name, std::string* error) {
    // For "sym/TAP.DWG" the block name is TAP and the file sought is sym/TAP.dxf. Other endings
    // stay part of the name.
    fs::path file(name);
    const std::string extension = automation::FoldCase(file.extension().string());
    if (extension == automation::FoldCase(".dwg") || extension == automation::FoldCase(".dxf"))
        file.replace_extension();
    const std::string blockName = file.filename().string();
    Drawing& drawing = Active();
    if (const Block* own = drawing.FindBlock(blockName))
        return own;
    const std::string path = FindFile(file.string() + ".dxf");
    if (path.empty())
        return nullptr;
    try {
        const Drawing source = ReadDxf(path);
        // If the file itself defines a block of this name, that one is used; otherwise its whole
        // drawing becomes the block.
        drawing.MergeDefinitionsFrom(source);
        if (!drawing.FindBlock(blockName))
            drawing.blocks.push_back(source.AsBlock(blockName));
        return drawing.FindBlock(blockName);
    } catch (const automation::Error& failure) {
        if (error)
            *error = failure.Description();
        return nullptr;
    }
}

void Session::FinishDialog() {
    if (!dialog_ || dialog_->Result() == AttributeDialog::State::Open)
        return;
    if (dialog_->Result() == AttributeDialog::State::Applied &&
        dialog_->InsertIndex() < Active().inserts.size()) {
        auto& values = Active().inserts[dialog_->InsertIndex()].attributes;
        const auto& fields = dialog_->Fields();
        // Fields and attributes pair up by position, so the shorter list sets the end.
        for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
            values[i].value = fields[i].value;
    }
    dialog_.reset();
}

}  // namespace welmar::cadhost
