#include "windows/frame/KeyHandOn.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QVariant>
#include <QWidget>

namespace orvdesk {

namespace {

// Which unread box was the last to come up when a window came up, and whether keys typed
// before one brought it.
constexpr const char* kShownUnder = "orvdeskShownUnderUnreadBox";
constexpr const char* kByUnseenKeys = "orvdeskShownByUnseenKeys";
// Which unread box was the last to come up when an answer put another design in a window.
constexpr const char* kReplacedUnder = "orvdeskDesignReplacedUnderUnreadBox";

int& unreadBoxes() {
    static int count = 0;
    return count;
}

}  // namespace

void KeyHandOn::UnreadBoxComingUp() {
    ++unreadBoxes();
}

void KeyHandOn::Shown(QWidget& window, bool byUnseenKeys) {
    window.setProperty(kShownUnder, unreadBoxes());
    window.setProperty(kByUnseenKeys, byUnseenKeys);
}

void KeyHandOn::DesignReplaced(QWidget& window) {
    window.setProperty(kReplacedUnder, unreadBoxes());
}

bool KeyHandOn::Passes(bool unseen, const QWidget* to) {
    if (!unseen)
        return true;
    if (to == nullptr)
        return false;
    const QWidget* window = to->window();
    if (const QVariant replaced = window->property(kReplacedUnder);
        replaced.isValid() && replaced.toInt() == unreadBoxes())
        return false;
    if (qobject_cast<const QMessageBox*>(window) != nullptr)
        return false;
    if (window->property(kByUnseenKeys).toBool())
        return true;
    // A window that came up since the last unread box without them: the one the command they
    // began shows once the designer has answered (Open's file dialog after No) takes them, but
    // a name to save under was never among them. Save As came instead (after Yes).
    const QVariant under = window->property(kShownUnder);
    const auto* files = qobject_cast<const QFileDialog*>(window);
    return !under.isValid() || under.toInt() < unreadBoxes() || files == nullptr ||
           files->acceptMode() != QFileDialog::AcceptSave;
}

}  // namespace orvdesk
