#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AttributeDialog.h"
#include "Drawing.h"

namespace welmar::cadhost {

// What the command line asks of the host's windows.
class HostUi {
  public:
    virtual ~HostUi() = default;
    // The host's own file dialog (FILEDIA 1); empty when the user cancels.
    virtual std::string ChooseFile(const std::string& title, bool save) = 0;
    // The open drawings, their names or the active one changed: windows and titles follow.
    virtual void DocumentsChanged() {}
    // DDATTE's "Edit Attributes" dialog opened or closed.
    virtual void DialogChanged() {}
};

// The host's documents, system variables and support path: the state that the command line
// works on and the bus reports.
class Session {
  public:
    explicit Session(std::vector<std::string> supportPath = {});

    std::vector<std::unique_ptr<Drawing>>& Documents() { return documents_; }
    Drawing& Active() { return *documents_[active_]; }
    const Drawing& Active() const { return *documents_[active_]; }
    std::size_t ActiveIndex() const { return active_; }
    void Activate(std::size_t index);
    // A new empty drawing, named "Drawing<n>.dxf" unless a name is given; it becomes active.
    Drawing& NewDrawing(const std::string& name = {});
    // Opens a DXF file as a new active document; throws automation::Error.
    Drawing& OpenDrawing(const std::string& path);

    // FILEDIA, ATTREQ and ATTDIA are known; any other name is stored as given.
    std::string Variable(const std::string& name) const;
    void SetVariable(const std::string& name, const std::string& value);
    bool VariableOn(const std::string& name) const { return Variable(name) != "0"; }

    const std::vector<std::string>& SupportPath() const { return supportPath_; }
    void SetSupportPath(std::vector<std::string> folders) { supportPath_ = std::move(folders); }
    // The file as given when it exists, else the first folder of the support path that holds
    // it, its name compared regardless of case; empty when found nowhere.
    std::string FindFile(const std::string& name) const;
    // The block from the drawing, else from <name>.dxf on the support path (".dwg" is read as
    // ".dxf") together with that file's layers and line types; nullptr when found nowhere.
    const Block* FindOrLoadBlock(const std::string& name, std::string* error = nullptr);

    std::optional<AttributeDialog>& Dialog() { return dialog_; }
    // Applies or drops the dialog's values once it has closed.
    void FinishDialog();

    std::optional<Point> lastPoint;
    std::optional<std::size_t> lastInsert;  // in the active drawing

  private:
    std::vector<std::unique_ptr<Drawing>> documents_;
    std::size_t active_ = 0;
    int drawingCounter_ = 0;
    std::map<std::string, std::string> variables_;
    std::vector<std::string> supportPath_;
    std::optional<AttributeDialog> dialog_;
};

}  // namespace welmar::cadhost
