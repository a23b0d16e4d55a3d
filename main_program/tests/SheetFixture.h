#pragma once

// A shown controller over the plant's catalogue with the program's branch sheets, for the tests
// that edit branches through the sheets and the toolbox.

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "PlantWindowFixture.h"
#include "shell/Options.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk::testing {

// The program's registry with the branch sheets; the Start Levels and Modify Branches dialogs,
// other windows', are stand-ins that record what they were shown for.
class SheetRegistry : public QtFormRegistry {
  public:
    std::unique_ptr<BranchWindows> NewBranchWindows() override { return NewQtBranchWindows(); }
    struct StartLevels : StartLevelDialog {
        std::vector<std::string>* shown = nullptr;
        BranchPtr branch;
        void SetAppObject(AppClass*) override {}
        void SetFromBranch(const BranchPtr& b) override { branch = b; }
        void ShowModal() override { shown->push_back(branch ? branch->Name() : "?"); }
    };
    std::unique_ptr<StartLevelDialog> NewStartLevelForm() override {
        auto dialog = std::make_unique<StartLevels>();
        dialog->shown = &startLevelsShown;
        return dialog;
    }
    std::vector<std::string> startLevelsShown;
    struct ModifyBranches : ModifyBranchesDialog {
        std::vector<ItemPtr>* shown = nullptr;
        ItemPtr item;
        void SetAppObject(AppClass*) override {}
        void SetModItem(const ItemPtr& i) override { item = i; }
        void ShowModal() override { shown->push_back(item); }
        void Unload() override {}
    };
    std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() override {
        auto dialog = std::make_unique<ModifyBranches>();
        dialog->shown = &modifyBranchesShown;
        return dialog;
    }
    std::vector<ItemPtr> modifyBranchesShown;
};

class SheetFixture : public PlantWindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        app_ =
            std::make_unique<AppClass>(AppClass::Services{&forms, &ui_, settings_.get(), nullptr});
        showEmptyPlant();
    }

    // The branch's items by device name, in order.
    static std::vector<std::string> names(const BranchPtr& b) {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= b->ItemCount(); ++i)
            out.push_back(b->Item(i)->Device() ? b->Item(i)->Device()->Name() : "?");
        return out;
    }
    static QColor background(QtBranchWindow& w, int row, int column) {
        return w.Form()
            ->Sheet()
            ->model()
            ->index(row - 1, column - 1)
            .data(Qt::BackgroundRole)
            .value<QColor>();
    }
    static void key(QtBranchWindow& w, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(w.Form()->Sheet(), k, modifiers);
        QApplication::processEvents();
    }
    // The sources of the errors reported so far.
    std::vector<std::string> reported() const {
        std::vector<std::string> out;
        for (const auto& entry : log())
            out.push_back(entry.source);
        return out;
    }

    SheetRegistry forms;
};

}  // namespace orvdesk::testing
