#include "DialogPositions.h"

#include "Forms.h"
#include "MainProgram.h"

namespace orvdesk {

void DialogPositions::Position(PlacedForm& form, bool size, float screenWidth,
                               float screenHeight) noexcept {
    try {
        const float width = form.Width();
        const float height = form.Height();
        if (const auto rect = Find(form.FormName())) {
            const auto [left, top, keptWidth, keptHeight] = *rect;
            form.Move(left, top, size ? keptWidth : width, size ? keptHeight : height);
            return;
        }
        // The whole screen, not its work area: the first place is the same on every desktop. The
        // window with its frame stands in the middle, as the designer sees it.
        const PlacedForm::Edges edges = form.FrameEdges();
        const float framedWidth = width + edges.left + edges.right;
        const float framedHeight = height + edges.top + edges.bottom;
        form.Move((screenWidth - framedWidth) / 2 + edges.left,
                  (screenHeight - framedHeight) / 2 + edges.top, width, height);
    } catch (...) {
        // A misplaced dialog is still usable; the log keeps why.
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.mAppObject.ResForm.Position");
    }
}

void DialogPositions::SaveMyPos(const PlacedForm& form) noexcept {
    try {
        const Rect rect{form.Left(), form.Top(), form.Width(), form.Height()};
        table_[form.FormName()] = rect;
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.mAppObject.ResForm.SaveMyPos");
    }
}

std::optional<DialogPositions::Rect> DialogPositions::Find(const std::string& formName) const {
    const auto it = table_.find(formName);
    if (it == table_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace orvdesk
