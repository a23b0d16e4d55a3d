// Ctrl+C on a box over the sheet, on a real X server with a window manager
// (scripts/with-xvfb.sh): the box's text goes to the clipboard, and the key goes nowhere else.
// ctest runs this file once in English and once under a comma-decimal locale.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "DesignerScript.h"
#include "shell/AppClass.h"
#include "shell/RecycleBin.h"

namespace orvdesk {
namespace {

using testing::boxTitled;
using testing::Designer;
using testing::hasKeyboard;

class BoxCopyKeysDesktopTest : public testing::SheetInFrontFixture {};

// The notice boxes that come up over the sheet for what the designer typed there hold the keys
// typed under them for the sheet. Ctrl+C on one copies the box, title, text and buttons, as
// every box does, and is no key for the sheet: once the box is answered and a code typed after
// it is in, the clipboard still holds the box and the sheet has copied no row.
TEST_F(BoxCopyKeysDesktopTest, CtrlCOnABoxOverTheSheetCopiesTheBoxAndNeverReachesTheSheet) {
    const struct {
        const char* box;
        const char* title;
        const char* brings;  // typed into the sheet's key-in row
        bool autoPower;
    } cases[] = {
        {"the refused code's", "Orvane", "n Return", false},
        {"the Powering finding's", "Powering", "1 0 1 Return", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        project_->SetAutoPower(c.autoPower);
        toKeyInRow();
        const std::vector<std::string> before = codes();
        const std::size_t copiedRows = app().RecycleBin().Count();
        const QString designersCopy = QStringLiteral("the designer's own copy");
        QApplication::clipboard()->setText(designersCopy);
        QPointer<QMessageBox> box;
        QString boxText;
        const std::string failed =
            Designer()
                .Then(
                    "the sheet in front", [&] { return hasKeyboard(window_); },
                    [&] { type(c.brings); })
                .Then(
                    "the box in front",
                    [&] {
                        box = boxTitled(c.title);
                        return box != nullptr && hasKeyboard(box);
                    },
                    [&] {
                        // The code typed after the box brings no box of its own.
                        project_->SetAutoPower(false);
                        boxText = box->text();
                        type("ctrl+c");
                    })
                .Then(
                    "the box copied",
                    [&] { return QApplication::clipboard()->text() != designersCopy; },
                    [&] {
                        const QString copied = QApplication::clipboard()->text();
                        EXPECT_TRUE(copied.contains(QStringLiteral("\n") + c.title + "\n"))
                            << copied.toStdString();
                        EXPECT_TRUE(copied.contains(boxText)) << copied.toStdString();
                        EXPECT_TRUE(copied.contains(QStringLiteral("OK"))) << copied.toStdString();
                        EXPECT_FALSE(box.isNull()) << "Ctrl+C answered the box";
                        type("Return");
                    })
                .Then(
                    "the box answered and the sheet in front",
                    [&] { return box.isNull() || !box->isVisible(); },
                    [&] { type("1 1 1 period 7 Return"); })
                .Then("the code typed after it in the sheet",
                      [&] { return codes().size() == before.size() + (c.autoPower ? 2 : 1); })
                .Run(20000);
        EXPECT_EQ(failed, "");
        EXPECT_TRUE(QApplication::clipboard()->text().contains(boxText))
            << "the sheet copied over the box: " << QApplication::clipboard()->text().toStdString();
        EXPECT_EQ(app().RecycleBin().Count(), copiedRows) << "Ctrl+C reached the sheet";
        testing::RejectShownDialogs();
    }
}

}  // namespace
}  // namespace orvdesk
