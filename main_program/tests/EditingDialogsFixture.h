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

#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "shell/Options.h"
#include "windows/QtBranchWindow.h"
#include "windows/QtBranchWindows.h"

namespace orvdesk::testing {

class EditingDialogsFixture : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // No tip and no start dialog.
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        app().SetVisible(true);
        QApplication::processEvents();
        app().BranchWindows().CloseAllBranches();
        project = app().ActiveProject();
        while (project->Branches()->Count() > 0)
            project->Branches()->Remove(project->Branches()->Item(1));
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        project->SetDirty(false);
    }

    std::shared_ptr<brannoc::Branch> branch(const std::string& name,
                                            const std::vector<std::string>& codes = {}) {
        auto b = project->Branches()->Add();
        b->SetName(name);
        for (std::int16_t f = 0; f < 5; ++f)
            b->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        for (const auto& code : codes)
            b->AddItem(code);
        return b;
    }
    QtBranchWindow& open(const std::shared_ptr<brannoc::Branch>& b) {
        auto& sheets = dynamic_cast<QtBranchWindows&>(app().BranchWindows());
        sheets.SetVisible(b, true);
        QApplication::processEvents();
        return *sheets.Window(b);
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

    std::shared_ptr<brannoc::Project> project;
};

}  // namespace orvdesk::testing
