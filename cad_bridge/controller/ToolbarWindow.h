#pragma once

#include <memory>
#include <string>

#include "ProjectSource.h"
#include "platform/Platform.h"
#include "platform/SubClass.h"

namespace welmar {

class ItemValues;

// What the symbol toolbar asks of the CAD controller it belongs to (its objCAD). The watched
// windows' messages reach the controller through ISubclass.
class ToolbarHost : public ISubclass {
  public:
    // A symbol's block code, for a design item or for none; an empty code sends nothing.
    virtual void SendCommand(const std::string& code, const ItemValues* item) = 0;
    virtual void PromptProject() = 0;
};

// The symbol toolbar window as the CAD controller drives it: loaded hidden when the controller
// is made, shown and owned by the CAD main window at start-up, unloaded at the end. It carries
// the subclassing control and the project view, whose project and picked item are the
// controller's Project and SelectedItem.
class ToolbarWindow {
  public:
    virtual ~ToolbarWindow() = default;

    virtual void Load() = 0;
    virtual void SetCad(ToolbarHost* cad) = 0;  // objCAD
    virtual void Show() = 0;
    virtual void Unload() = 0;
    // The window as the seam knows it, for the owner swap.
    virtual WindowHandle Handle() = 0;
    virtual SubClass& SubClassControl() = 0;
    virtual void SetStatus(const std::string& text) = 0;

    // The lent project, or the design file opened from the bridge.
    virtual std::shared_ptr<ProjectSource> Project() const = 0;
    virtual void SetProject(std::shared_ptr<ProjectSource> project) = 0;
    // The values of the item picked in the project view; null when none is.
    virtual std::shared_ptr<const ItemValues> Item() const = 0;
};

}  // namespace welmar
