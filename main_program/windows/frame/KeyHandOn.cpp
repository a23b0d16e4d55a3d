#include "windows/frame/KeyHandOn.h"

#include <QMessageBox>
#include <QVariant>
#include <QWidget>

namespace orvdesk {

namespace {

// Which unread box was the last to come up when a window came up, and whether keys typed
// before one brought it.
constexpr const char* kShownUnder = "orvdeskShownUnderUnreadBox";
constexpr const char* kByUnseenKeys = "orvdeskShownByUnseenKeys";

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

bool KeyHandOn::Passes(bool unseen, const QWidget* to) {
    if (!unseen)
        return true;
    if (to == nullptr)
        return false;
    const QWidget* window = to->window();
    if (qobject_cast<const QMessageBox*>(window) != nullptr)
        return false;
    if (window->property(kByUnseenKeys).toBool())
        return true;
    // On the screen before the last unread box came up (or before this program counted any):
    // one of the windows the keys were typed for.
    const QVariant under = window->property(kShownUnder);
    return !under.isValid() || under.toInt() < unreadBoxes();
}

}  // namespace orvdesk
