// The help's "Getting started" played through the program as a newcomer plays it, on a real X
// server with a window manager (scripts/with-xvfb.sh): the codes of the page's tables are typed
// as keys into the branch sheets, the side street is reached by the keys the page names, and
// what the page says the sheet shows is read back from the sheet's own cells. ctest runs it in
// English and under a comma-decimal locale.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "HelpFolder.h"
#include "shell/AppWindows.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using orvane::helptest::HelpFolder;
using orvane::helptest::PlainText;
using orvane::helptest::ReadText;
using orvane::helptest::TableRows;
using testing::waitFor;

// The keys that type a code, then Enter.
QStringList keysOf(const std::string& code) {
    QStringList keys;
    for (const char c : code) {
        switch (c) {
            case '*':
                keys << "asterisk";
                break;
            case '+':
                keys << "plus";
                break;
            case '-':
                keys << "minus";
                break;
            case '/':
                keys << "slash";
                break;
            case '.':
                keys << "period";
                break;
            default:
                keys << QString(QChar(c));
        }
    }
    keys << "Return";
    return keys;
}

// The first element of the page with that class, as plain text.
std::string classed(const std::string& page, const std::string& cls) {
    const std::regex element("<(\\w+) class=\"" + cls + "\">([\\s\\S]*?)</\\1>");
    std::smatch match;
    return std::regex_search(page, match, element) ? PlainText(match[2].str()) : std::string();
}

class GettingStartedDesktopTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        // New projects take the sample design of the build's data folder, as the program run
        // from the build does.
        ::setenv("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR, 1);
        DesktopFixture::SetUp();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        DesktopFixture::TearDown();
        ::unsetenv("ORVANE_DATA_DIR");
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }

    // The Code cell's text of a row, with the page's full stop for the desktop's decimal mark.
    static std::string shownCode(QtBranchWindow& w, int row) {
        return cell(w, row, sheetcol::Code);
    }
    static std::string cell(QtBranchWindow& w, int row, int column) {
        std::string text =
            w.Form()->Sheet()->model()->index(row - 1, column - 1).data().toString().toStdString();
        for (char& c : text)
            c = c == ',' ? '.' : c;
        return text;
    }
    // The level column titled with that frequency.
    static int levelColumn(QtBranchWindow& w, const std::string& megahertz) {
        for (int col = sheetcol::Level; col < sheetcol::Voltage; ++col) {
            const QString title = w.Form()->Title(col)->text();
            if (!w.Form()->Sheet()->isColumnHidden(col - 1) &&
                title.split(QLatin1Char(' ')).value(0) == QString::fromStdString(megahertz))
                return col;
        }
        return 0;
    }

    // Clicks the row, as the page says, and types the codes of the table's rows one after
    // another; then every row shows the code, the device and the levels the page says.
    void typeTable(QtBranchWindow& w, const std::vector<std::map<std::string, std::string>>& rows) {
        QTableView* sheet = w.Form()->Sheet();
        const int keyinRow = sheet->model()->rowCount();
        const QPoint at =
            sheet->visualRect(sheet->model()->index(keyinRow - 1, sheetcol::Name - 1)).center();
        click(sheet->viewport()->mapToGlobal(at));
        ASSERT_TRUE(waitFor([&] { return w.ActiveRow() == keyinRow && sheet->hasFocus(); }));
        const auto branch = w.Branch();
        const std::int32_t before = branch->ItemCount();
        QStringList keys;
        for (const auto& row : rows)
            keys << keysOf(PlainText(row.at("code")));
        // Typed in one go, as a designer types a list: a box that came up between two codes
        // would take the keys meant for the sheet.
        xdotool(QStringList{"key", "--delay", "60"} + keys);
        ASSERT_TRUE(waitFor([&] {
            return branch->ItemCount() == before + static_cast<std::int32_t>(rows.size());
        })) << branch->ItemCount() - before
            << " of " << rows.size() << " codes arrived";
        QApplication::processEvents();
        static const std::regex shown(R"(^<code>([^<]*)</code>\s*<b>([^<]*)</b>)");
        static const std::regex level(R"((-?\d+\.\d\d) at (\d+) MHz)");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = before + static_cast<int>(i) + 1;
            const std::string& shows = rows[i].at("shows");
            SCOPED_TRACE(PlainText(rows[i].at("code")) + ": " + PlainText(shows));
            std::smatch match;
            ASSERT_TRUE(std::regex_search(shows, match, shown)) << "the page names no row";
            EXPECT_EQ(shownCode(w, r), PlainText(match[1].str()));
            EXPECT_EQ(cell(w, r, sheetcol::Name), PlainText(match[2].str()));
            const std::string text = PlainText(shows);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), level);
                 it != std::sregex_iterator(); ++it) {
                const int col = levelColumn(w, (*it)[2].str());
                ASSERT_NE(col, 0) << "no column shows " << (*it)[2].str() << " MHz";
                EXPECT_EQ(cell(w, r, col), (*it)[1].str());
            }
        }
    }

    int poweringBoxes() const {
        int boxes = 0;
        for (const auto& prompt : prompts_->Prompts())
            boxes += prompt.title == QLatin1String("Powering") ? 1 : 0;
        return boxes;
    }
};

TEST_F(GettingStartedDesktopTest, TheFirstPlantIsTypedAsThePageSaysWithNoBoxInTheWay) {
    const std::string page = ReadText(HelpFolder() / "getting-started.html");
    const auto mainRows = TableRows(page, "first-plant");
    const auto sideRows = TableRows(page, "side-street");
    const std::string jumpEntry = classed(page, "jump");
    const std::string reference = classed(page, "reference");
    ASSERT_GE(mainRows.size(), 8u);
    ASSERT_GE(sideRows.size(), 3u);
    ASSERT_FALSE(jumpEntry.empty()) << "the page names no Jump To entry";
    std::vector<QString> starts;
    static const std::regex start(R"(<code class="start">([^<]*)</code>)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), start);
         it != std::sregex_iterator(); ++it)
        starts.push_back(QString::fromStdString((*it)[1].str()));
    ASSERT_EQ(starts.size(), 4u);

    settings_->DeleteKey(1, "Placement");  // a first start: the window fills the screen
    QtMainWindow& window = showMain();
    // 1. A new project with the sample's settings and equipment, as the start dialog makes it.
    app().NewProject(app().DefaultTemplate());
    const auto project = app().ActiveProject();
    ASSERT_EQ(project->Branches()->Count(), 1);
    const auto first = project->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(first) != nullptr; }));
    QtBranchWindow& main = *sheets().Window(first);
    main.SetFocus();

    // 2. The start levels: a double click on a yellow box, the four levels typed with Tab.
    prompts_->AnswerDialog([&](QDialog& dialog) {
        for (int i = 0; i < 4; ++i) {
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtStartLev%1").arg(i));
            ASSERT_NE(box, nullptr) << i;
            box->setText(starts[static_cast<std::size_t>(i)]);
        }
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    QLabel* yellow = main.Form()->StartLevel(0);
    const QPoint box = yellow->mapToGlobal(yellow->rect().center());
    xdotool({"mousemove", "--sync", QString::number(box.x()), QString::number(box.y())});
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(waitFor([&] { return first->BranchInput(0).ToDouble() == starts[0].toDouble(); }))
        << "the start levels dialog did not take the page's levels";

    // 3. The main street, then the side street through Shift+Right on the splitter's row.
    typeTable(main, mainRows);
    int splitterRow = 0;
    for (int r = 1; r <= first->ItemCount(); ++r)
        splitterRow = first->Item(r)->Device()->NumberOfOutputs() > 1 ? r : splitterRow;
    ASSERT_NE(splitterRow, 0);
    QTableView* sheet = main.Form()->Sheet();
    click(sheet->viewport()->mapToGlobal(
        sheet->visualRect(sheet->model()->index(splitterRow - 1, sheetcol::Name - 1)).center()));
    ASSERT_TRUE(waitFor([&] { return main.ActiveRow() == splitterRow; }));
    type("shift+Right");
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() &&
            action->text().remove(QLatin1Char('&')).toStdString() == jumpEntry)
            entry = action;
    }
    ASSERT_NE(entry, nullptr) << "the Jump To menu has no entry \"" << jumpEntry << "\"";
    menu->setActiveAction(entry);
    type("Return");
    const auto side = first->Item(splitterRow)->BranchTo(2);
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return sheets().Window(side) != nullptr &&
               sheets().CurrentWindow() == sheets().Window(side);
    }));
    QtBranchWindow& street = *sheets().Window(side);
    if (!reference.empty()) {
        EXPECT_EQ(street.Form()->Reference()->text().trimmed().toStdString(), reference);
    }
    typeTable(street, sideRows);

    // 4. The tool windows the page names are open, where the page says they are; the diagram
    // is closed.
    {
        const QRect area = window.MdiArea()->viewport()->rect();
        struct Where {
            const char* id;
            std::int32_t tool;
            const char* says;
            std::function<bool(const QRect&)> at;
        };
        const Where places[] = {
            {"where-info", orvdAppWindowInfo, "at the lower right",
             [&](const QRect& r) {
                 return r.left() >= area.width() / 2 && r.top() >= area.height() / 2;
             }},
            {"where-graph", orvdAppWindowGraph, "along the bottom",
             [&](const QRect& r) {
                 return r.bottom() >= area.height() * 9 / 10 && r.width() >= area.width() / 2;
             }},
            {"where-results", orvdAppWindowResults, "along the top",
             [&](const QRect& r) { return r.top() <= 5 && r.width() >= area.width() / 2; }},
        };
        const float tppX = app().Ui().TwipsPerPixelX();
        const float tppY = app().Ui().TwipsPerPixelY();
        for (const Where& w : places) {
            SCOPED_TRACE(w.says);
            const std::regex span("<span class=\"where\" id=\"" + std::string(w.id) +
                                  "\">([\\s\\S]*?)</span>");
            std::smatch match;
            ASSERT_TRUE(std::regex_search(page, match, span)) << w.id;
            EXPECT_EQ(PlainText(match[1].str()), w.says);
            AppWindow& tool = app().AppWindows().Item(w.tool);
            ASSERT_TRUE(tool.Visible());
            const QRect place(qRound(tool.Left() / tppX), qRound(tool.Top() / tppY),
                              qRound(tool.Width() / tppX), qRound(tool.Height() / tppY));
            EXPECT_TRUE(area.contains(place));
            EXPECT_TRUE(w.at(place))
                << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
                << " in " << area.width() << "x" << area.height();
        }
        EXPECT_NE(page.find("which is closed at first"), std::string::npos);
        EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowDiagram).Visible());
    }

    // 6. The V and I columns, once Project Settings shows them, and Run Powering with F9: every
    // item of both streets gets its voltage from the one power supply.
    EXPECT_TRUE(main.Form()->Sheet()->isColumnHidden(sheetcol::Voltage - 1)) << "as shipped";
    project->Settings()->SetDisplayPowering(true);
    main.SetFocus();
    ASSERT_TRUE(waitFor([&] { return main.Form()->Sheet()->hasFocus(); }));
    type("F9");
    for (QtBranchWindow* w : {&main, &street}) {
        ASSERT_TRUE(
            waitFor([&] { return !w->Form()->Sheet()->isColumnHidden(sheetcol::Voltage - 1); }));
        for (int r = 1; r <= w->Branch()->ItemCount(); ++r) {
            SCOPED_TRACE(w->Branch()->Name() + " row " + std::to_string(r));
            EXPECT_GT(w->Branch()->Item(r)->Voltage().ToDouble(), 0.0);
            // A cable's voltage differs along it: its row shows only the current.
            const bool cable =
                w->Branch()->Item(r)->Device()->DeviceType() == brannoc::orvdDeviceTypeCable;
            EXPECT_EQ(cell(*w, r, sheetcol::Voltage).empty(), cable);
            EXPECT_FALSE(cell(*w, r, sheetcol::Current).empty());
        }
    }

    EXPECT_TRUE(main.Form()->grab().save(
        QString::fromStdString(picture("getting-started-main-street").string())));
    EXPECT_EQ(poweringBoxes(), 0) << "a Powering box came up while the page's codes were typed";
    EXPECT_TRUE(log().empty());
}

// The key-in page's refused example as the sheet takes it: typed on the sheet, the letter starts
// the code like any character and Enter refuses it with the message of a code not understood;
// typed over an item's code after F2, the code is refused and the item keeps its code.
TEST_F(GettingStartedDesktopTest, TheRefusedExampleOfTheKeyinPageDoesWhatThePageSays) {
    const std::string page = ReadText(HelpFolder() / "keyin.html");
    ASSERT_NE(page.find("<td class=\"code\"><code>x4</code>"), std::string::npos);
    showMain();
    app().NewProject(app().DefaultTemplate());
    const auto branch = app().ActiveProject()->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
    QtBranchWindow& w = *sheets().Window(branch);
    w.SetFocus();
    ASSERT_TRUE(waitFor([&] { return w.Form()->Sheet()->hasFocus(); }));
    const auto told = [&] {
        int n = 0;
        for (const auto& prompt : prompts_->Prompts())
            n += prompt.text.startsWith(
                QStringLiteral("The key-in code \"x4\" was not understood."));
        return n;
    };
    xdotool({"key", "--delay", "60", "plus", "1", "Return", "x", "4", "Return"});
    ASSERT_TRUE(waitFor([&] { return told() == 1; })) << "the refusal is told";
    ASSERT_TRUE(waitFor([&] { return w.PendingInsertRow() == 0; }));
    EXPECT_EQ(branch->ItemCount(), 1) << "no item of a code that was refused";
    EXPECT_TRUE(page.find("reads\">refused") != std::string::npos);

    w.GotoItem(1);
    // Each step waits for what it leads to, so that the checks below come after the refusal.
    QTableView* sheet = w.Form()->Sheet();
    xdotool({"key", "--delay", "60", "F2", "x", "4"});
    ASSERT_TRUE(waitFor([&] {
        const auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor != nullptr && sheet->isAncestorOf(editor) &&
               editor->text().endsWith(QStringLiteral("x4"));
    }));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return sheet->hasFocus(); })) << "the entry is still open";
    EXPECT_EQ(told(), 2);
    EXPECT_EQ(branch->ItemCount(), 1);
    EXPECT_EQ(branch->Item(1)->KeyinCode(), "+1");
    EXPECT_EQ(shownCode(w, 1), "+1");
}

}  // namespace
}  // namespace orvdesk
