#include "windows/frame/HelpKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <kallow/KallowDialog.h>

#include "windows/analysis/ToolWindowFrame.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {

// The dialogs with a page of their own and no Help button, by form name.
constexpr struct {
    const char* form;
    const char* page;
} kOwnPages[] = {
    {"frmStartLevel", "start-levels"},
    {"frmBookmarks", "bookmarks"},
    {"frmEditComment", "comments"},
    {"frmSpecifyMacro", "macros"},
};

// The page of a window that has one of its own: the branch sheets, the tool windows and the
// dialogs above. The recycle bin has none and gets the contents.
QString ownPageOf(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (dynamic_cast<SheetWindow*>(widget) != nullptr)
            return QStringLiteral("sheet");
        if (const auto* tool = dynamic_cast<ToolWindowFrame*>(widget)) {
            switch (tool->Traits().window) {
                case orvdAppWindowInfo:
                    return QStringLiteral("item-detail");
                case orvdAppWindowGraph:
                    return QStringLiteral("graph");
                case orvdAppWindowOverview:
                    return QStringLiteral("overview");
                case orvdAppWindowResults:
                    return QStringLiteral("results");
                case orvdAppWindowToolbox:
                    return QStringLiteral("toolbox");
                case orvdAppWindowDiagram:
                    return QStringLiteral("diagram");
                default:
                    return QString();
            }
        }
        // A dialog's parent is the window it belongs to, not a window it is part of.
        if (widget->isWindow()) {
            for (const auto& dialog : kOwnPages)
                if (widget->objectName() == QLatin1String(dialog.form))
                    return QString::fromLatin1(dialog.page);
            break;
        }
    }
    return QString();
}

// The window's Help button: named so, or captioned so (the mnemonic aside).
QAbstractButton* helpButtonOf(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || button->window() != window)
            continue;
        if (button->objectName() == QLatin1String("cmdHelp") ||
            QString(button->text()).remove(QLatin1Char('&')).trimmed() == QLatin1String("Help"))
            return button;
    }
    return nullptr;
}

}  // namespace

HelpKey::HelpKey(QObject* parent) : QObject(parent) {}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    OpenHelpFor(static_cast<QWidget*>(watched));
    return true;
}

void HelpKey::OpenHelpFor(QWidget* widget) {
    if (widget == nullptr)
        return;
    QWidget* window = widget->window();
    const QString page = ownPageOf(widget);
    if (page.isEmpty()) {
        if (QAbstractButton* help = helpButtonOf(window)) {
            help->click();
            return;
        }
    }
    kallow::KallowDialog dialog;
    dialog.OwnerWindow = window;
    dialog.HelpCommand =
        page.isEmpty() ? kallow::KallowDialog::kHelpContents : kallow::KallowDialog::kHelpContext;
    dialog.HelpPage = page;
    dialog.HelpWindow();
}

}  // namespace orvdesk
