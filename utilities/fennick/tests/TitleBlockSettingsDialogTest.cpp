/*
 * Drives the title block dialog through its widgets and checks what reaches the settings. One
 * settings object is shared by the whole test, so the order matters: the defaults are checked
 * before anything is stored, then each case saves one field through OK, and the cancel check runs
 * last against the file those saves left behind. Each case uses one dialog to save and a second
 * one to read back, so the text shown must have come through the settings and not from a widget
 * that still holds it.
 */
#include <maptools/TitleBlockSettingsDialog.h>

#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

// The control must exist under this object name, since findChild gives null otherwise and the
// result is dereferenced unchecked.
QString shown(const QDialog& box, const char* control) {
    return box.findChild<QLineEdit*>(control)->text();
}

TEST(TitleBlockSettingsDialogTest, EachFieldIsStoredUnderItsKeyAndShownBackAsTyped) {
    WindowTestEnvironment environment;
    zemtra::ZemtraSettings settings;
    {
        // A first run: every box empty but the map scale and the attribute dialog's title.
        TitleBlockSettingsDialog box(settings);
        for (QLineEdit* field : box.findChildren<QLineEdit*>()) {
            const QString name = field->objectName();
            // A null QString compares equal to an empty one, so either passes for a blank box.
            const QString expected = name == "txtMapScale" ? "0"
                                     : name == "txtDDATTE" ? "Edit Attributes"
                                                           : QString();
            EXPECT_EQ(field->text(), expected) << name.toStdString();
        }
    }
    const struct {
        const char* control;
        QString typed;
        const char* key;
        // When empty, the value is checked as text.
        std::optional<int> number;  // the map scale is stored as a number
        QString shownBack;
    } cases[] = {
        {"txtSystem", "  North  ", "Titlteblock System", {}, "  North  "},
        {"txtCity", "Lakeside", "Titlteblock City", {}, "Lakeside"},
        {"txtState", "ON", "Titlteblock State", {}, "ON"},
        {"txtDrawnBy", "J. Doe", "Titlteblock DrawnBy", {}, "J. Doe"},
        {"txtDate", "31/12/26", "Titlteblock Date", {}, "31/12/26"},
        {"txtDCBL1", "500 QR", "Titlteblock D-Cable1", {}, "500 QR"},
        {"txtDCBL2", ".750", "Titlteblock D-Cable2", {}, ".750"},
        {"txtTCBL1", "P3 625", "Titlteblock T-Cable1", {}, "P3 625"},
        {"txtTCBL2", "P3 875", "Titlteblock T-Cable2", {}, "P3 875"},
        {"txtMap0", "-11", "Titlteblock Adjacent", {}, "-11"},
        {"txtMap4", "1", "Titlteblock Adjacent4", {}, "1"},
        {"txtMap7", "11", "Titlteblock Adjacent7", {}, "11"},
        {"txtMap7", "", "Titlteblock Adjacent7", {}, ""},
        {"txtDDATTE",
         "Enhanced Attribute Editor",
         "DDATTE Window Title",
         {},
         "Enhanced Attribute Editor"},
        {"txtMapScale", "250", "Titlteblock Map Scale", 250, "250"},
        {"txtMapScale", "12.5", "Titlteblock Map Scale", 12, "12"},
        {"txtMapScale", "13.5", "Titlteblock Map Scale", 14, "14"},
    };
    // Cases run in table order on the same settings: txtMap7 first stores "11", then the empty
    // case must overwrite it. Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.typed.toStdString() + "\"");
        {
            TitleBlockSettingsDialog box(settings);
            box.findChild<QLineEdit*>(c.control)->setText(c.typed);
            // click() runs the connected slots before returning, so the result can be read without
            // exec().
            box.findChild<QPushButton*>("cmdOK")->click();
            EXPECT_EQ(box.result(), QDialog::Accepted);
        }
        if (c.number) {
            // The fallbacks, -1 here and "(none)" below, differ from every expected value, so a
            // missing key fails, even where an empty string is expected.
            EXPECT_EQ(settings.ReadNumber(4, c.key, -1), *c.number);
        } else {
            EXPECT_EQ(settings.ReadText(4, c.key, "(none)"), c.typed.toStdString());
        }
        TitleBlockSettingsDialog again(settings);
        EXPECT_EQ(shown(again, c.control), c.shownBack);
    }

    // Cancel after editing stores nothing.
    const QString file = environment.ConfigFolder() + "/settings.ini";
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Taken after all the saves, as the baseline for the byte comparison.
    const QByteArray stored = before.readAll();
    {
        TitleBlockSettingsDialog box(settings);
        for (QLineEdit* field : box.findChildren<QLineEdit*>()) {
            field->setText("changed");
        }
        box.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_EQ(box.result(), QDialog::Rejected);
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
}

}  // namespace
}  // namespace fennick
