// Keys a designer types ahead of the program on a real X server with a window manager
// (scripts/with-xvfb.sh): what is typed while a design loads reaches the window it was typed for
// once, in order. ctest runs this file once in English and once under a comma-decimal locale.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <brannoc/Brannoc.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DesignerScript.h"

namespace orvdesk {
namespace {

using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

class TypeAheadDesktopTest : public testing::SheetInFrontFixture {};

// File > Open of a large design, and while it loads Ctrl+O, the whole path of another design and
// Enter: once the first is in, the file dialog comes up with the path and opens that design.
TEST_F(TypeAheadDesktopTest, APathTypedAfterCtrlOWhileALargeDesignLoadsOpensThatDesign) {
    const std::filesystem::path large = folder_ / "plant.dsgn";
    const std::filesystem::path other = folder_ / "b.dsgn";
    project_->Save(other.string());
    {
        brannoc::Workspace workspace;
        auto plant = workspace.ActiveProject();
        plant->SetAutoCalc(false);
        plant::Equip(*plant);
        plant::Build(*plant, 20000);
        plant->Save(large.string());
    }
    // The keys are typed from inside the load, which holds the event loop as a long load does,
    // so that all of them come while it lasts.
    struct TypeWhileLoading : brannoc::ProjectEvents {
        std::function<void()> keys;
        bool typed = false;
        void StatusProgressUpdate(std::int32_t) override {
            if (!std::exchange(typed, true))
                keys();
        }
    } whileLoading;
    whileLoading.keys = [&] {
        type("ctrl+o");
        xdotool({"type", "--delay", "12", QString::fromStdString(other.string())});
        type("Return");
    };
    const auto fileDialog = [] {
        QWidget* dialog =
            shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
        return dialog != nullptr && hasKeyboard(dialog);
    };
    QPointer<QMessageBox> refused;
    std::string text;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); }, [&] { type("ctrl+o"); })
            .Then("the file dialog in front", fileDialog,
                  [&] {
                      app().ActiveProject()->Advise(&whileLoading);
                      typeText(QString::fromStdString(large.string()));
                      type("Return");
                  })
            .Then("the keys typed during the load", [&] { return whileLoading.typed; })
            .Then(
                "the second design open or a box up",
                [&] {
                    refused = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return refused != nullptr || (app().ActiveProject()->File() == other.string() &&
                                                  QApplication::activeModalWidget() == nullptr);
                },
                [&] {
                    if (refused != nullptr) {
                        text = refused->text().simplified().toStdString();
                        refused->reject();
                    }
                })
            .Then(
                "the box answered",
                [] {
                    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr;
                },
                [] {
                    if (auto* up = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        up->reject();
                })
            .Then("no dialog left", [] { return QApplication::activeModalWidget() == nullptr; })
            .Run();
    app().ActiveProject()->Unadvise(&whileLoading);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(text, "");
    EXPECT_EQ(app().ActiveProject()->File(), other.string());
}

}  // namespace
}  // namespace orvdesk
