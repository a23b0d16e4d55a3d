/*
 * Turns the pop-up table into QMenus and keeps their entries in step with PopupMenus: opening a
 * menu recomputes its state there and copies it onto the actions. A triggered action goes back as
 * a menu id and an entry index, so actions are stored at the table's own positions. SetAppObject
 * has to come first, since without a controller there are no menus and the load step does nothing.
 * Pictures and dialog places share that load step, which runs at the first use of Position or
 * CadItemImages.
 */
#include "windows/shared/PopupMenuHolder.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

// The id's numeric value is the index into qmenus_ and actions_, which have seven places each, so
// ids must lie in 0 to 6.
std::size_t slot(PopupMenuId id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

PopupMenuHolder::PopupMenuHolder() = default;
PopupMenuHolder::~PopupMenuHolder() = default;

void PopupMenuHolder::SetAppObject(AppClass* app) {
    app_ = app;
    menus_ = app ? std::make_unique<PopupMenus>(*app) : nullptr;
    buildMenus();
}

PopupMenuHolder* PopupMenuHolder::From(const AppClass& app) {
    return dynamic_cast<PopupMenuHolder*>(app.ResForm());
}

// The load step runs once, before the first dialog is placed or device list filled.
void PopupMenuHolder::load() {
    if (loaded_ || !app_)
        return;
    // Set before the fill, so a fill that throws is logged once and not tried again; the lookup
    // and the places below are still set up.
    loaded_ = true;
    try {
        const auto project = app_->ActiveProject();
        images_.Fill(project ? project->CadItems().get() : nullptr);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.mAppObject.ResForm.Load");
    }
    // Symbols that a later project brings along are looked up in the catalogue of the moment.
    images_.SetLookup([app = app_](const std::string& name) {
        return app->ActiveProject()->CadItems()->Item(name);
    });
    positions_.Clear();
}

void PopupMenuHolder::Position(PlacedForm& form, bool size) {
    if (!app_)
        return;
    load();
    // When the screen can't be measured the error is logged and the form is left where it stands.
    float width = 0, height = 0;
    try {
        width = app_->Ui().ScreenWidth();
        height = app_->Ui().ScreenHeight();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.mAppObject.ResForm.Position");
        return;
    }
    positions_.Position(form, size, width, height);
}

void PopupMenuHolder::SaveMyPos(const PlacedForm& form) {
    positions_.SaveMyPos(form);
}

void PopupMenuHolder::Unload() {
    positions_.Clear();
    // Closed but kept, so a menu can be shown again later; a place without a menu is skipped.
    for (auto& menu : qmenus_) {
        if (menu)
            menu->close();
    }
}

double PopupMenuHolder::TextWidth(std::string_view text) const {
    const QFontMetricsF metrics(QApplication::font());
    return metrics.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

CadImageList& PopupMenuHolder::CadItemImages() {
    load();
    return images_;
}

void PopupMenuHolder::buildMenus() {
    // Each QMenu owns its actions and deletes them with itself, so the pointers in actions_ must
    // be cleared along with the menus.
    for (auto& menu : qmenus_)
        menu.reset();
    for (auto& actions : actions_)
        actions.clear();
    if (!menus_)
        return;
    for (const auto& def : PopupMenuTable()) {
        auto menu = std::make_unique<QMenu>(
            QString::fromUtf8(def.caption.data(), static_cast<qsizetype>(def.caption.size())));
        menu->setObjectName(
            QString::fromUtf8(def.name.data(), static_cast<qsizetype>(def.name.size())));
        const PopupMenuId id = def.id;
        auto& actions = actions_[slot(id)];
        // Separators take an index too: in a menu of Open, "-", Close, the last entry is chosen as
        // 2.
        for (std::size_t i = 0; i < def.entries.size(); ++i) {
            const auto caption = def.entries[i];
            QAction* action = caption == "-"
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromUtf8(
                                        caption.data(), static_cast<qsizetype>(caption.size())));
            const auto index = static_cast<std::int32_t>(i);
            const bool checkable =
                index == def.onTopEntry || (id == PopupMenuId::Graph && index <= 1);
            action->setCheckable(checkable);
            // The connection ends with the menu, and menus_ is read at the moment of the click.
            QObject::connect(action, &QAction::triggered, menu.get(),
                             [this, id, index] { menus_->Choose(id, index); });
            actions.push_back(action);
        }
        QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(), [this, id] { Prepare(id); });
        qmenus_[slot(id)] = std::move(menu);
    }
}

QMenu* PopupMenuHolder::Menu(PopupMenuId id) {
    return qmenus_[slot(id)].get();
}

void PopupMenuHolder::Prepare(PopupMenuId id) {
    if (!menus_)
        return;
    menus_->Prepare(id);
    apply(id);
}

void PopupMenuHolder::apply(PopupMenuId id) {
    const PopupMenuState& state = menus_->State(id);
    const auto& actions = actions_[slot(id)];
    for (std::size_t i = 0; i < actions.size() && i < state.size(); ++i) {
        QAction* action = actions[i];
        const auto& entry = state[i];
        // A separator gets no text, since some styles would draw it as a heading.
        if (!action->isSeparator())
            action->setText(QString::fromStdString(entry.caption));
        action->setEnabled(entry.enabled);
        action->setVisible(entry.visible);
        // Setting the check mark does not emit triggered, so bringing an entry up to date never
        // runs its command.
        if (action->isCheckable())
            action->setChecked(entry.checked);
    }
}

void PopupMenuHolder::ShowPopup(PopupMenuId id, const QPoint& globalPos) {
    // Opening emits aboutToShow, which prepares the entries, so no Prepare call is needed first.
    if (QMenu* menu = Menu(id))
        menu->exec(globalPos);
}

std::unique_ptr<ResService> NewQtResService() {
    return std::make_unique<PopupMenuHolder>();
}

}  // namespace orvdesk
