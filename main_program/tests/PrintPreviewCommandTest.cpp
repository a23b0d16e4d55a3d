// The project report in the running program: a saved design opened from the File menu, Print
// Preview chosen in the main window, the pages shown, printed and saved as HTML from the
// preview's toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <fstream>
#include <regex>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "report/TreeOpt.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/report/OptionsTreeView.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/report/ReportPainter.h"
#include "windows/report/ReportPreview.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pages of a PDF file: its page objects, not the page tree.
int pdfPages(const std::string& pdf) {
    static const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class PrintPreviewCommandTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        design = folder_ / "North.dsgn";
        saveSmallPlant(design);
        app().SetVisible(true);
        main = dynamic_cast<QtMainWindow*>(app().MainForm());
        ASSERT_NE(main, nullptr);
        main->resize(1200, 800);
        QApplication::processEvents();
    }
    void TearDown() override {
        SplashWindow::UnloadSplash();
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // A trunk with a bridger and a coupler feeding a street of taps, calculated and saved.
    static void saveSmallPlant(const std::filesystem::path& file) {
        Workspace workspace;
        auto project = workspace.ActiveProject();
        plant::Equip(*project);
        project->SetName("North");
        project->SetAuthor("R. Ames");
        auto trunk = project->Branches()->Add();
        trunk->SetName("<b>&\"x\"");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        trunk->AddItem("*10.1");
        plant::AddSpans(*trunk, 6, "150.7", 8, 0);
        auto street = project->Branches()->Add();
        street->SetName("Elm Street");
        trunk->AddItem("/8.1")->SetBranchTo(2, street);
        plant::AddSpans(*trunk, 6, "150.7", 8, 0);
        plant::AddSpans(*street, 8, "90.5", 4, 0);
        project->Recalc();
        project->Save(file.string());
    }

    QAction* tool(const char* name) {
        return preview().findChild<QToolBar*>("ActiveBar1")->findChild<QAction*>(name);
    }
    QtPrintPreview& preview() { return dynamic_cast<QtPrintPreview&>(*app().PrintForm()); }

    std::filesystem::path design;
    QtMainWindow* main = nullptr;
};

TEST_F(PrintPreviewCommandTest, PrintPreviewShowsTheOpenedDesignsReportPrintsAndSavesIt) {
    prompts_->AnswerFile(QString::fromStdString(design.string()));
    main->Bars().Action("File Menu", "Open")->trigger();
    ASSERT_EQ(app().ActiveProject()->Name(), "North");

    main->Bars().Action("File Menu", "Print Preview")->trigger();
    QtPrintPreview& form = preview();
    ASSERT_TRUE(form.isVisible());
    form.resize(1100, 800);
    QApplication::processEvents();
    ASSERT_NE(form.Document(), nullptr);
    // Both branches are in the report, each on pages of its own after the catalogue.
    const int pages = form.Preview().PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(form.StatusText(), "Previewing page 1 of " + QString::number(pages));
    EXPECT_EQ(form.Preview().PreviewPage(), 1);
    form.grab().save(QString::fromStdString(picture("PrintPreviewCommand").string()));
    // Page 1 at a tenth of a twip per pixel, on whatever paper the system gives.
    const ReportDocument& report = *form.Document();
    QImage page1(qRound(report.PageWidth() / 10), qRound(report.PageHeight() / 10),
                 QImage::Format_RGB32);
    page1.fill(Qt::white);
    {
        QPainter painter(&page1);
        painter.scale(0.1, 0.1);
        ReportPainter(report, QFont("Arial", 11)).PaintPage(painter, 0);
    }
    page1.save(QString::fromStdString(picture("PrintPreviewCommandPage1").string()));

    // Print from the toolbar: the printer gets the pages the preview shows.
    const auto pdf = folder_ / "North.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(pdf.string()));
    tool("Print")->trigger();
    const std::string printed = read(pdf);
    ASSERT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfPages(printed), pages);

    // File > Print prints without a dialog to the file chosen last, and says where it went.
    std::filesystem::remove(pdf);
    const std::size_t asked = prompts_->Prompts().size();
    main->Bars().Action("File Menu", "Print")->trigger();
    EXPECT_EQ(prompts_->Prompts().size(), asked) << "no dialog and no message box";
    EXPECT_EQ(pdfPages(read(pdf)), pages);
    QApplication::processEvents();
    const QString where =
        "Printed to the PDF file \"" + QString::fromStdString(pdf.string()) + "\".";
    EXPECT_EQ(main->StatusBar1().Panel("Message")->text().trimmed().toStdString(),
              where.toStdString());
    EXPECT_EQ(form.StatusText().toStdString(), where.toStdString()) << "the preview is shown";

    // Save as HTML: the scripted dialog chooses the file; the branch's name is text.
    const auto html = folder_ / "North.htm";
    prompts_->AnswerFile(QString::fromStdString(html.string()));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    tool("Save as HTML")->trigger();
    const std::string page = read(html);
    EXPECT_NE(page.find("<td>R. Ames</td>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
    EXPECT_NE(page.find("Elm Street"), std::string::npos);
    EXPECT_EQ(page.find("<b>&\""), std::string::npos);
    ASSERT_FALSE(prompts_->Prompts().empty());
    EXPECT_EQ(prompts_->Prompts().back().text, "HTML Generated");
    EXPECT_TRUE(prompts_->ScriptUsedUp());
    EXPECT_TRUE(log().empty());
}

// Exit from the main window while the preview is shown: the program's loop ends, as it does
// when main runs it, and the report's options are stored when the controller goes.
TEST_F(PrintPreviewCommandTest, ExitWithThePreviewOpenEndsTheProgramAndStoresTheOptions) {
    main->Bars().Action("File Menu", "Print Preview")->trigger();
    QtPrintPreview& form = preview();
    ASSERT_TRUE(form.isVisible());
    TreeOpt& tree = form.Tree().Options();
    tree.SetValue(tree.Find("Author"), 0);
    tree.SetValue(tree.Find("Same Page"), 1);
    app().ActiveProject()->SetDirty(false);
    // Windows other tests of this process left open are not this program's.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != main && other != &form)
            other->setAttribute(Qt::WA_QuitOnClose, false);
    }
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, main, [this] { main->close(); });
    // A loop that would run on is ended with another status after a generous wait.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(20000);
    const int status = QApplication::exec();
    watchdog.stop();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_EQ(status, 0) << "the program ran on with the preview open";

    // What main does after its loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main = nullptr;
    app_.reset();
    EXPECT_EQ(settings_->ReadNumber(14, "Author", -1), 0);
    EXPECT_EQ(settings_->ReadNumber(14, "Manager", -1), 1);
    EXPECT_EQ(settings_->ReadNumber(14, "Separate Pages", -1), 0);
    EXPECT_EQ(settings_->ReadText(1, "Print Zoom", ""), "Page Width");
    EXPECT_EQ(settings_->ReadNumber(1, "Print Size", 0), 11);
}

}  // namespace
}  // namespace orvdesk::testing
