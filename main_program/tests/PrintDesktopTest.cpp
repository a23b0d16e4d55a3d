// Printing on a real X server (scripts/with-xvfb.sh) on a machine with no printer, with the real
// dialogs: Print Sheet and the report's Print ask for a PDF file and write it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>

#include "PdfReader.h"
#include "SheetFixture.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/report/QtPrintPreview.h"

namespace orvdesk::testing {
namespace {

class PrintDesktopTest : public SheetFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (kallow::PrinterInstalled())
            GTEST_SKIP() << "a printer is set up here: the print dialog would show instead";
        if (!PopplerInstalled())
            GTEST_SKIP() << "needs pdftotext (poppler-utils, scripts/install-deps.sh)";
        // Qt's own file dialog, the same on every desktop, so that the test can fill it in.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        SheetFixture::SetUp();
        ready_ = true;
    }
    void TearDown() override {
        if (ready_)
            SheetFixture::TearDown();
    }

    // Plays the user at the next file dialog: types `path` and saves. Returns the dialog's
    // title, empty when none came within a generous wait.
    QString saveAs(const std::filesystem::path& path, const std::function<void()>& command) {
        QString title;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                // Typed into the name box, with the folder in front, as a user types it.
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (!name)
                    return;
                name->setText(QString::fromStdString(path.string()));
                dialog->grab().save(QString::fromStdString(picture("print-to-pdf").string()));
                chosen_ = dialog->selectedFiles().join(',');
                QMetaObject::invokeMethod(dialog, "accept");
                poll.stop();
            } else if (waited.elapsed() > 15000) {
                poll.stop();
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
            }
        });
        poll.start(50);
        command();
        poll.stop();
        return title;
    }

    bool ready_ = false;
    QString chosen_;
};

TEST_F(PrintDesktopTest, WithoutAPrinterPrintSheetAndTheReportAskForAPdfAndWriteIt) {
    auto trunk = branch("Printed", {"*10.1", "150.7", "-4", "150.7", "-8"});
    QtBranchWindow& sheet = open(trunk);
    QtPrintPreview report;
    report.SetAppObject(&app());
    report.Overview().SetIncluded(trunk, true);
    report.ToolClick(QtPrintPreview::Refresh);
    kallow::PromptService::Install(nullptr);  // the real dialogs from here on

    const auto sheetPdf = folder_ / "sheet.pdf";
    EXPECT_EQ(saveAs(sheetPdf, [&] { sheet.PrintSheet(); }), "Print to PDF");
    EXPECT_TRUE(PdfText(QString::fromStdString(sheetPdf.string())).contains("Printed"))
        << std::filesystem::exists(sheetPdf) << " " << chosen_.toStdString();

    const auto reportPdf = folder_ / "report.pdf";
    EXPECT_EQ(saveAs(reportPdf, [&] { report.ToolClick(QtPrintPreview::Print); }), "Print to PDF");
    const QString text = PdfText(QString::fromStdString(reportPdf.string()));
    EXPECT_TRUE(text.contains("Printed")) << std::filesystem::exists(reportPdf) << " "
                                          << text.left(2000).toStdString();
}

}  // namespace
}  // namespace orvdesk::testing
