#pragma once

// Every box, dialog and window of its own the program shows is shown through the prompt service,
// which marks it, so that the program's key handling meets every one of them: one shown past the
// service (a QMessageBox of its own, a dialog's or a window's show() or exec(), a box the toolkit
// raises by itself) fails the test that shows it.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <kallow/PromptService.h>

namespace orvdesk::testing {

class ShownPastPrompts : public QObject {
  public:
    ShownPastPrompts() { qApp->installEventFilter(this); }
    ~ShownPastPrompts() override { qApp->removeEventFilter(this); }
    ShownPastPrompts(const ShownPastPrompts&) = delete;
    ShownPastPrompts& operator=(const ShownPastPrompts&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        const auto* window = qobject_cast<const QWidget*>(watched);
        if (window == nullptr || !window->isWindow() || !isWatched(*window) ||
            window->property(kallow::PromptService::kThroughPrompts).toBool())
            return false;
        ADD_FAILURE() << window->metaObject()->className() << " \""
                      << window->objectName().toStdString() << "\" titled \""
                      << window->windowTitle().toStdString()
                      << "\" was shown past the prompt service";
        return false;
    }

  private:
    // Every window of its own the program shows for the designer to read or answer: a dialog,
    // a box, a window such as System Information or a mail's compose window. Not a main window,
    // nor a menu, a tooltip, a splash, or a tool window or sheet of the main window's that floats
    // beside it.
    static bool isWatched(const QWidget& window) {
        const Qt::WindowType kind = window.windowType();
        if (kind != Qt::Dialog && kind != Qt::Window && kind != Qt::Sheet)
            return false;
        return qobject_cast<const QMainWindow*>(&window) == nullptr &&
               qobject_cast<const QMdiSubWindow*>(&window) == nullptr;
    }
};

}  // namespace orvdesk::testing
