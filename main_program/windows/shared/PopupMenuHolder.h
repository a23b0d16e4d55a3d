#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <QPoint>

#include "shell/DialogPositions.h"
#include "shell/Forms.h"
#include "shell/PopupMenus.h"
#include "windows/shared/CadImageList.h"

class QAction;
class QMenu;

namespace orvdesk {

// The program's hidden service form: the shared pop-up menus as QMenus, the CAD-item pictures,
// the dialog places of this run and the font that recent-file captions are measured in. It has
// no window of its own.
class PopupMenuHolder : public ResService {
  public:
    static constexpr std::int16_t MenuIndexPopJump = PopupMenus::MenuIndexPopJump;

    PopupMenuHolder();
    ~PopupMenuHolder() override;

    void SetAppObject(AppClass* app) override;
    void Position(PlacedForm& form, bool size) override;
    void SaveMyPos(const PlacedForm& form) override;
    void Unload() override;
    double TextWidth(std::string_view text) const override;

    // The menu, prepared again each time it opens; none before the controller was given.
    QMenu* Menu(PopupMenuId id);
    // Brings the menu's entries up to date with the program, as opening it does.
    void Prepare(PopupMenuId id);
    // Shows the menu at a screen position; the chosen entry has run when this returns.
    void ShowPopup(PopupMenuId id, const QPoint& globalPos);

    // imgCadItems: filled from the project's catalogue at first use.
    CadImageList& CadItemImages();

    // The controller's service form as this class, for the Qt windows that show its menus and
    // pictures; none when the controller has another kind.
    static PopupMenuHolder* From(const AppClass& app);

  private:
    void load();
    void buildMenus();
    void apply(PopupMenuId id);

    AppClass* app_ = nullptr;
    std::unique_ptr<PopupMenus> menus_;
    std::array<std::unique_ptr<QMenu>, 7> qmenus_;
    std::array<std::vector<QAction*>, 7> actions_;
    DialogPositions positions_;
    CadImageList images_;
    bool loaded_ = false;
};

std::unique_ptr<ResService> NewQtResService();

}  // namespace orvdesk
