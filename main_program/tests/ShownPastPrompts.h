#pragma once

// Every box and dialog of the program is shown through the prompt service, which marks it, so
// that the program's key handling meets every one of them: one shown past the service (a
// QMessageBox of its own, a dialog's show() or exec(), a box the toolkit raises by itself) fails
// the test that shows it.

#include <QApplication>
#include <QDialog>
#include <QEvent>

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
        const auto* dialog = qobject_cast<const QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow() &&
            !dialog->property(kallow::PromptService::kThroughPrompts).toBool())
            ADD_FAILURE() << dialog->metaObject()->className() << " \""
                          << dialog->objectName().toStdString() << "\" titled \""
                          << dialog->windowTitle().toStdString()
                          << "\" was shown past the prompt service";
        return false;
    }
};

}  // namespace orvdesk::testing
