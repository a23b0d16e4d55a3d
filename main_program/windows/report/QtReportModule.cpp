/*
 * Shows the short reports in one reusable window with a preview and a Print button. ShowReport
 * hands the report number and the project to the window, which composes a document on its
 * printer's paper and gives the preview a pointer to it. Printing asks for a printer first, then
 * composes again, because the chosen paper decides the layout. Module and window hold the project
 * by weak pointers, so neither keeps a closed project alive.
 */
#include "windows/report/QtReportModule.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QToolBar>

#include <automation/Error.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>

#include "report/ShortReports.h"
#include "windows/report/ReportPreview.h"
#include "windows/shared/CommandPictures.h"

namespace orvdesk {

namespace {

// One window for all eight reports: showing another report replaces the one shown.
class ShortReportWindow : public QMainWindow {
  public:
    ShortReportWindow()
        : preview_(new ReportPreview), measure_(font()), printer_(std::make_unique<QPrinter>()) {
        setObjectName("frmShortReport");
        // Closing only hides the window, so the module can show the same object again with its
        // printer settings kept.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // A report left open beside the main window never keeps the program running once the
        // main window has gone.
        setAttribute(Qt::WA_QuitOnClose, false);
        setCentralWidget(preview_);
        auto* bar = addToolBar("Report");
        bar->setMovable(false);
        QAction* print = bar->addAction(CommandPictures::Picture(205, "Print"), "Print");
        print->setObjectName("Print");
        connect(print, &QAction::triggered, this, [this] { print_(); });
        QAction* close = bar->addAction("Close");
        close->setObjectName("Close");
        connect(close, &QAction::triggered, this, &QWidget::close);
        resize(900, 700);
        // Laid out on the printer's paper, or the locale's where there is no printer.
        kallow::UseDefaultPaper(*printer_);
        // One inch on each side, which reaches the layout as 1440 twips through ReportPageSetupOf.
        printer_->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    }

    void Show(std::int32_t report, const std::shared_ptr<const brannoc::Project>& project) {
        report_ = report;
        project_ = project;
        compose();
        preview_->SetDocument(document_.get(), reportFont());
        setWindowTitle(QString::fromStdString(ShortReports::Title(report)));
        // A report a script shows comes up without the keyboard the designer types with.
        kallow::PromptService::ShowWindow(*this);
    }

    ReportPreview& Preview() { return *preview_; }
    // Null until a first report is composed. Each later compose() destroys the document returned
    // here, so the pointer must not be kept.
    const ReportDocument* Document() const { return document_.get(); }
    QPrinter& Printer() { return *printer_; }

  private:
    static QFont reportFont() { return QFont("Arial", 10); }
    // Builds a new document from the current report, project and printer paper. When the project
    // has gone it returns early and leaves the earlier document in place, so print_() then prints
    // the pages already laid out.
    void compose() {
        const auto project = project_.lock();
        if (!project)
            return;
        ShortReports::Format format;
        format.currency = [](automation::Currency amount) {
            return QLocale().toCurrencyString(amount.ToDouble()).toStdString();
        };
        format.decimalSeparator = QLocale().decimalPoint().toStdString();
        format.now = [] {
            const QLocale locale;
            return QDateTime::currentDateTime()
                .toString(locale.dateFormat(QLocale::ShortFormat) + " " +
                          locale.timeFormat(QLocale::LongFormat))
                .toStdString();
        };
        auto document = std::make_unique<ReportDocument>(measure_, ReportPageSetupOf(*printer_));
        ShortReports::Compose(report_, *project, format, *document);
        // The preview holds a plain pointer to the old document, so it has to let go before the
        // next line destroys it. Callers hand it the new one afterwards.
        preview_->SetDocument(nullptr, reportFont());
        document_ = std::move(document);
    }
    void print_() {
        if (!document_)
            return;
        printer_->setDocName(windowTitle());
        // A cancelled dialog ends here, before the document or the preview is touched.
        if (!kallow::PromptService::Current().ChoosePrinter(this, *printer_))
            return;
        // The paper chosen in the dialog is the one the pages are laid out on.
        compose();
        preview_->SetDocument(document_.get(), reportFont());
        if (const QString failed = ReportPainter(*document_, reportFont()).Print(*printer_);
            !failed.isEmpty())
            kallow::PromptService::Current().Message(
                this, windowTitle(), "The report was not printed. " + failed,
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
    }

    ReportPreview* preview_;
    // Declared before document_, which is built with it, so that it is destroyed after the
    // document.
    QtReportMeasure measure_{reportFont()};
    std::unique_ptr<QPrinter> printer_;
    std::int32_t report_ = 0;
    std::weak_ptr<const brannoc::Project> project_;
    std::unique_ptr<ReportDocument> document_;
};

class QtReportModule : public ReportModule {
  public:
    // A window already open keeps its own project and report until the next ShowReport.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) override {
        project_ = project;
    }
    void Probe() override {}
    void ShowReport(std::int32_t report) override {
        const auto project = project_.lock();
        if (!project)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.ReportModule.ShowReport");
        // Created at the first report and reused from then on; the QPointer turns null by itself
        // if the window is destroyed elsewhere.
        if (!window_)
            window_ = new ShortReportWindow;
        window_->Show(report, project);
    }
    void Close() override {
        if (window_)
            window_->close();
    }
    // The window has no parent to delete it, so the module does; a null pointer here does no harm.
    ~QtReportModule() override { delete window_.data(); }

  private:
    std::weak_ptr<brannoc::Project> project_;
    QPointer<ShortReportWindow> window_;
};

}  // namespace

std::unique_ptr<ReportModule> NewQtReportModule() {
    return std::make_unique<QtReportModule>();
}

}  // namespace orvdesk
