#include "windows/frame/HelpKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <kallow/KallowDialog.h>

namespace orvdesk {

namespace {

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
    OpenHelpFor(static_cast<QWidget*>(watched)->window());
    return true;
}

void HelpKey::OpenHelpFor(QWidget* window) {
    if (window == nullptr)
        return;
    if (QAbstractButton* help = helpButtonOf(window)) {
        help->click();
        return;
    }
    kallow::KallowDialog dialog;
    dialog.OwnerWindow = window;
    dialog.HelpCommand = kallow::KallowDialog::kHelpContents;
    dialog.HelpWindow();
}

}  // namespace orvdesk
