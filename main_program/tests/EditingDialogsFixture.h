#pragma once

// A shown controller over the program's own windows and a small equipped design, for the
// editing dialogs' tests: no branch at first, each test makes what it needs.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "PlantWindowFixture.h"
#include "shell/Options.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk::testing {

class EditingDialogsFixture : public PlantWindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // No tip and no start dialog.
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        showEmptyPlant();
    }

    template <typename Widget = QWidget>
    static Widget& child(QWidget& dialog, const char* name) {
        auto* found = dialog.findChild<Widget*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    static void click(QWidget& dialog, const char* button) {
        child<QPushButton>(dialog, button).click();
    }
    // Chooses a list entry as the user does, so that the list's click handling runs.
    static void pick(QWidget& dialog, const char* list, const QString& entry) {
        auto& box = child<QComboBox>(dialog, list);
        const int index = box.findText(entry, Qt::MatchExactly);
        if (index < 0)
            throw std::runtime_error("no entry " + entry.toStdString());
        box.setCurrentIndex(index);
        emit box.activated(index);
    }
    // A picture of the dialog to be looked at.
    static void grab(QWidget& dialog, const std::string& name) {
        dialog.grab().save(QString::fromStdString(picture(name).string()));
    }
    // Failures answer Ignore without a dialog.
    void ignoreFailures() { app().Options().SetWarnTrafficLights(false); }
};

}  // namespace orvdesk::testing
