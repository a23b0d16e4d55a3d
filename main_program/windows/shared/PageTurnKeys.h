#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

namespace orvdesk {

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of a window whose pages hang on a bare tab bar, as
// they do in a tab widget: forwards and back, from the last page round to the first, whichever
// control has the focus. A bare tab bar only hears the keys while it has the focus itself, and
// a key that a control ignores climbs to the window, never to the bar beside it. Watching the
// whole application puts the keys before any control's own handling (a box that drops the keys
// it does not take), and before any shortcut of the main window. A hot-key box keeps them: there
// the keys are what is being typed.
class PageTurnKeys : public QObject {
  public:
    // Lives as long as `tabs`.
    explicit PageTurnKeys(QTabBar* tabs) : QObject(tabs), tabs_(tabs) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) ||
            !watched->isWidgetType() || tabs_ == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = stepOf(*key);
        auto* widget = static_cast<QWidget*>(watched);
        if (step == 0 || widget->window() != tabs_->window() || !tabs_->isVisible() ||
            !tabs_->isEnabled() || tabs_->count() < 2 || recordsKeys(widget))
            return false;
        // Claimed before any shortcut can take it; the key press that follows turns the page.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        turn(step);
        return true;
    }

  private:
    // 1 forwards, -1 back, 0 for any other key. X11 reports Shift+Tab as Backtab.
    static int stepOf(const QKeyEvent& key) {
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                               Qt::MetaModifier);
        if (key.key() == Qt::Key_Tab && modifiers == Qt::ControlModifier)
            return 1;
        if ((key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab) &&
            modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
            return -1;
        if (key.key() == Qt::Key_Backtab && modifiers == Qt::ControlModifier)
            return -1;
        return 0;
    }

    static bool recordsKeys(QWidget* widget) {
        for (QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<QKeySequenceEdit*>(w) != nullptr)
                return true;
        return false;
    }

    // The next page that can be chosen; a page turned off is passed over.
    void turn(int step) {
        const int count = tabs_->count();
        int index = tabs_->currentIndex();
        for (int tries = 0; tries < count; ++tries) {
            index = (index + step + count) % count;
            if (tabs_->isTabEnabled(index) && tabs_->isTabVisible(index)) {
                tabs_->setCurrentIndex(index);
                return;
            }
        }
    }

    QPointer<QTabBar> tabs_;
};

}  // namespace orvdesk
