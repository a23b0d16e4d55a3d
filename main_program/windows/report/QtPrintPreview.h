#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QMainWindow>

#include "report/ReportComposer.h"
#include "shell/Forms.h"
#include "windows/report/ReportPainter.h"
#include "windows/report/ReportPreview.h"

class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollBar;
class QSplitter;
class QToolBar;

namespace orvdesk {

class OverviewTree;
class QtReportMeasure;
class OptionsTreeView;

// The print preview: the report's options, the branches it includes, and its pages. Made
// hidden at start by the controller and reached only through Action; closing hides it, and
// what was chosen is stored when the program ends.
class QtPrintPreview : public QMainWindow, public PrintPreview {
  public:
    // Toolbar tools by id.
    enum Tool {
        PageSetup = 0,
        Print = 1,
        SaveAsHtml = 2,
        Refresh = 3,
        Zoom = 4,
        Font = 5,
        Size = 6,
        Help = 7,
        Close = 8,
        ExpandSelected = 9,
        ExpandDownstream = 10,
        ExpandAll = 11,
        CollapseAll = 12,
        IncludeBranch = 13,
        IncludeDownstream = 14,
        ExcludeDownstream = 15,
        IncludeProject = 16,
        ExcludeProject = 17,
    };
    static constexpr std::int32_t kSection = 14;

    QtPrintPreview();
    ~QtPrintPreview() override;

    void SetAppObject(AppClass* app) override;
    void Action(std::int32_t actionFlag, std::int32_t optionFlag) override;
    void StoreSettings() override { storeSettings(); }

    bool IsChecked(std::string_view caption);
    void ToolClick(int tool);
    bool Dirty() const { return composer_ ? composer_->Dirty() || dirty_ : dirty_; }
    QString StatusText() const;

    OptionsTreeView& Tree() { return *tree_; }
    OverviewTree& Overview() { return *overview_; }
    ReportPreview& Preview() { return *vp_; }
    const ReportDocument* Document() const { return document_.get(); }
    QComboBox& ZoomBox() { return *zoom_; }
    QComboBox& FontBox() { return *font_; }
    QComboBox& SizeBox() { return *size_; }
    QMenu& OverviewMenu() { return *ovPop_; }
    // The font and size the pages are composed and drawn in.
    QFont DocumentFont() const;
    QScrollBar& PageScroller() { return *scrlPage_; }
    // The printer of this run: page and printer set-up change it, prints go to it.
    QPrinter& Printer() { return *printer_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void load();
    void buildToolbar();
    void fillTree();
    bool updateDocument();
    // Prints the document as previewed; `ask` shows the print dialog first. Without a printer
    // or a chosen file the dialog is shown anyway, so a PDF can be made.
    void printDocument(bool ask);
    void pageScroll();
    void saveHtml();
    void applyZoomText(const QString& text, bool fromList);
    void zoomTyped();
    // The zoom the designer gave last, by the list, the mouse, a typed text taken or the last run.
    void commitZoom(const QString& text);
    // The Zoom box's text when it is a zoom, else the last zoom given: never a refused text.
    QString zoomToStore() const;
    void sizeTextChanged(const QString& text);
    void storeSettings();
    void showOverviewMenu(const QPoint& global);
    void setAllIncluded(bool included);
    void setDownstreamIncluded(bool included);
    ReportChoices choices();
    std::int32_t prompt(const automation::Error& error, const std::string& source);

    AppClass* app_ = nullptr;
    bool loaded_ = false;
    bool dirty_ = true;
    bool printDialogAnswer_ = false;
    OptionsTreeView* tree_;
    OverviewTree* overview_;
    QLabel* lblPage_;
    QScrollBar* scrlPage_;
    ReportPreview* vp_;
    QSplitter* splitV_;
    QSplitter* splitH_;
    QToolBar* toolbar_;
    QComboBox* zoom_;
    // The last zoom given and what the preview showed for it: what a refused text goes back to.
    QString zoomText_ = QStringLiteral("Page Width");
    ReportPreview::ZoomMode zoomMode_ = ReportPreview::PageWidth;
    double zoomPercent_ = 100;
    QComboBox* font_;
    QComboBox* size_;
    QMenu* ovPop_;
    QAction* includeBranch_ = nullptr;
    double fontSize_ = 11;
    QString fontName_ = "Arial";
    std::unique_ptr<QPrinter> printer_;
    ReportPainter::Pictures pictures_;
    std::unique_ptr<QtReportMeasure> measure_;
    std::unique_ptr<ReportDocument> document_;
    std::unique_ptr<ReportComposer> composer_;
};

std::unique_ptr<PrintPreview> NewQtPrintForm();

}  // namespace orvdesk
