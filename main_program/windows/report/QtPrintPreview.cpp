/*
 * Builds the report preview window, composes the report from the ticked options and included
 * branches, and shows, prints and remembers it. SetAppObject has to come first: it loads the
 * stored options once and hands over the project, and without it no document is composed. Action
 * is the way in from outside, and its cases run updateDocument, which measures, composes and
 * passes the pages to the preview. The page scroller and the preview drive each other through
 * pageScroll, which also writes the status text. Changed options only set dirty_, and the choices
 * are written back by storeSettings.
 */
#include "windows/report/QtPrintPreview.h"

#include <cmath>
#include <fstream>

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <kallow/KallowDialog.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "report/ReportHtml.h"
#include "shell/AppClass.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/report/OptionsTreeView.h"
#include "windows/report/ReportPreview.h"
#include "windows/shared/CommandPictures.h"
#include "windows/shared/ModelText.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

// One folder of the options tree with its check boxes. A parent is named by its caption and must
// stand earlier in the table, because fillTree looks it up among the nodes already added; null
// puts the folder at the top level.
struct Folder {
    const char* caption;
    const char* parent;
    std::int32_t type;
    std::vector<const char*> checks;
};

// The report's options, in the order the tree shows them.
const std::vector<Folder>& folders() {
    // A check's caption is at once its text, its key for IsChecked and its name in the settings.
    // Captions must therefore be unique over all folders, and renaming one loses its stored state
    // and breaks lookups by the old caption.
    static const std::vector<Folder> table = {
        {"Project Information",
         nullptr,
         TreeOpt::CheckFolder,
         {"Author", "Manager", "Company", "Project Code", "System", "Location", "Total Branches",
          "Total Items", "Material Cost", "Project Comment"}},
        {"Settings",
         nullptr,
         TreeOpt::CheckFolder,
         {"Measure Units", "Level Units", "Frequency", "Frequency Label", "Direction", "Design",
          "Start Levels", "Minimum Tap Levels", "Maximum Tap Levels", "Tap Allowance", "Tap Margin",
          "In-line Equalizer", "Equalizer Tilt", "Equalizer Frequencies", "Power Inserter"}},
        {"Equipment",
         nullptr,
         TreeOpt::CheckFolder,
         {"Actives", "Cables", "Couplers", "Taps", "Power", "Components"}},
        {"Branches", nullptr, TreeOpt::CheckFolder, {"Start Point", "Reference", "Comment"}},
        {"Items",
         "Branches",
         TreeOpt::CheckFolder,
         {"Index", "Icon", "Code", "Name", "Device Name", "Levels", "Voltage", "Current",
          "Item Comment", "Split Distances", "Plug-ins"}},
    };
    return table;
}

}  // namespace

// Only the layout and the connections are made here. Title, toolbar, stored position and options
// need the application object and follow in load.
QtPrintPreview::QtPrintPreview()
    : tree_(new OptionsTreeView),
      overview_(new OverviewTree),
      lblPage_(new QLabel("Page:")),
      scrlPage_(new QScrollBar(Qt::Horizontal)),
      vp_(new ReportPreview),
      splitV_(new QSplitter(Qt::Horizontal)),
      splitH_(new QSplitter(Qt::Vertical)),
      toolbar_(new QToolBar("Toolbar", this)),
      zoom_(new QComboBox),
      font_(new QComboBox),
      size_(new QComboBox),
      ovPop_(new QMenu(this)),
      printer_(std::make_unique<QPrinter>()) {
    setObjectName("frmPrint");
    setFont(QFont("Arial", 8));
    tree_->setObjectName("TreeOpt1");
    scrlPage_->setObjectName("scrlPage");
    lblPage_->setObjectName("lblPage");
    vp_->setObjectName("vp");
    splitV_->setObjectName("picSplitV");
    splitH_->setObjectName("picSplitH");
    // The report's margins until Page Setup says otherwise; the paper is the printer's, or the
    // locale's where there is no printer.
    kallow::UseDefaultPaper(*printer_);
    printer_->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    // The preview is hidden, not closed, by its close box: shown when the main window goes, it
    // must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Left: the options above, the branches and the page scroller below.
    auto* lower = new QWidget;
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(1);
    lowerLayout->addWidget(overview_, 1);
    auto* pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(3, 0, 2, 0);
    pageRow->addWidget(lblPage_);
    pageRow->addWidget(scrlPage_, 1);
    lowerLayout->addLayout(pageRow);
    splitH_->addWidget(tree_);
    splitH_->addWidget(lower);
    // Together with the minimum sizes below, this stops a pane from being dragged down to nothing.
    splitH_->setChildrenCollapsible(false);
    // The bars keep their distances from the edges.
    tree_->setMinimumHeight(40);
    lower->setMinimumHeight(70);
    splitV_->addWidget(splitH_);
    splitV_->addWidget(vp_);
    splitV_->setChildrenCollapsible(false);
    splitH_->setMinimumWidth(80);
    vp_->setMinimumWidth(80);
    // The preview takes the extra width when the window grows, while the left side keeps its own.
    splitV_->setStretchFactor(1, 1);
    setCentralWidget(splitV_);
    addToolBar(toolbar_);
    toolbar_->setObjectName("ActiveBar1");
    toolbar_->setMovable(false);
    statusBar()->setObjectName("StatusBar1");
    setMinimumSize(280, 200);

    // Pages count from 1. The upper end is set in updateDocument, once the number of pages is
    // known.
    scrlPage_->setMinimum(1);
    connect(scrlPage_, &QScrollBar::valueChanged, this, [this] { pageScroll(); });
    vp_->onPreviewPageChanged = [this](int page) {
        // The blocker lasts to the end of the callback, so setValue does not run pageScroll
        // through the signal and it runs once, by the direct call. That call also refreshes the
        // status text when the scroller's value was already right.
        const QSignalBlocker quiet(scrlPage_);
        scrlPage_->setValue(page);
        pageScroll();
    };
    vp_->onPageClicked = [this](int page) {
        // A page of 0 or less is ignored. Here the signal is left on, so a changed value reaches
        // the preview through pageScroll.
        if (page > 0)
            scrlPage_->setValue(page);
    };
    vp_->onZoomByMouse = [this](double percent) {
        // The zoom is shown in whole percent: 87.6 becomes "88%". The rounded text is also what
        // gets committed.
        const QString text = QString::number(std::nearbyint(percent)) + "%";
        zoom_->setEditText(text);
        commitZoom(text);
    };
    // A click only marks the document as out of date. The pages stay as they are until
    // updateDocument runs to its end and clears the flag.
    tree_->Options().CheckClick = [this](TreeOpt::NodeId, std::int32_t) { dirty_ = true; };
    tree_->Options().OptionClick = [this](TreeOpt::NodeId) { dirty_ = true; };
    overview_->onIncludeChange = [this](const auto&) { dirty_ = true; };
    overview_->onClick = [this](const auto&, int button, int, int x, int y) {
        // The position comes in the viewport's coordinates, while a popup menu needs global ones.
        if (button & 2)
            showOverviewMenu(overview_->viewport()->mapToGlobal(QPoint(x, y)));
    };
}

QtPrintPreview::~QtPrintPreview() {
    // The Zoom box loses the focus while the window's children go: its end of editing must not
    // reach a preview that is already gone.
    if (zoom_->lineEdit())
        zoom_->lineEdit()->disconnect(this);
    // This has to happen in the destructor's body: the tree and the boxes it reads are child
    // widgets, which the base class deletes afterwards.
    storeSettings();
}

// Before SetAppObject there is nobody to ask, so the error is answered with ignore.
std::int32_t QtPrintPreview::prompt(const automation::Error& error, const std::string& source) {
    return app_ ? app_->PromptError(error, source) : StepRunner::kIgnore;
}

// The application object must not be null. Loading is done on the first call alone, while the
// project and the picture source are set again on later ones. The picture function keeps a plain
// pointer to the holder, which must therefore live as long as the overview uses it.
void QtPrintPreview::SetAppObject(AppClass* app) {
    app_ = app;
    if (!loaded_)
        load();
    overview_->SetProject(app_->ActiveProject());
    if (PopupMenuHolder* res = PopupMenuHolder::From(*app_)) {
        overview_->SetPictures(
            [res](const QString& name) { return res->CadItemImages().Picture(name); });
    }
}

void QtPrintPreview::load() {
    // Set before the steps, so that a failed load is not run again by the next SetAppObject; a
    // second fillTree would add the folders twice. It also allows storeSettings to write.
    loaded_ = true;
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) { return prompt(e, s); },
        "Orvdesk.frmPreview.Load");
    step([&] { setWindowTitle(q(StringTable::Text(138))); });
    step([&] {
        // The default place leaves a tenth of the free screen area on all sides: 1920 by 1040
        // gives a window of 1536 by 832 at (192, 104). It is set first so that the stored position
        // can replace it.
        const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
        setGeometry(screenArea.x() + screenArea.width() / 10,
                    screenArea.y() + screenArea.height() / 10, screenArea.width() * 8 / 10,
                    screenArea.height() * 8 / 10);
        zemtra::ZemtraWidgets::RestoreFormPosition(app_->Settings(), kSection, this);
    });
    step([&] {
        // This needs the final window width and so follows the geometry step. A width of 1536
        // leaves 1361 for the preview, and the 80 matches the preview's minimum width.
        splitV_->setSizes({175, std::max(80, width() - 175)});
        splitH_->setSizes({105, 200});
    });
    step([&] { buildToolbar(); });
    step([&] { overview_->SetIncludeMode(true); });
    step([&] { fillTree(); });
}

// Fills the TreeOpt from the table and the stored states, then lets the widget catch up. The
// table's order keeps "Branches" ahead of "Items", so the parent is found when its subfolder is
// added.
void QtPrintPreview::fillTree() {
    TreeOpt& tree = tree_->Options();
    const auto& settings = app_->Settings();
    for (const Folder& folder : folders()) {
        const TreeOpt::NodeId parent = folder.parent ? tree.Find(folder.parent) : 0;
        const TreeOpt::NodeId node =
            tree.AddFolder(folder.caption, parent, folder.caption, folder.type);
        for (const char* caption : folder.checks) {
            // A caption with nothing stored reads as 1, so a first run starts with the table's
            // checks ticked.
            std::int32_t state = settings.ReadNumber(kSection, caption, 1);
            // A stored state the tree cannot show reads as ticked, the default.
            if (state < 0 || state > 2)
                state = 1;
            tree.AddCheck(caption, node, caption, state);
        }
    }
    const TreeOpt::NodeId options = tree.AddFolder("Branch Options", 0, "Branch Options");
    tree.AddOption("Same Page", options, "Same Page");
    tree.AddOption("Separate Pages", options, "Separate Pages");
    // One number stands for the pair of options: 0 selects "Same Page" and anything else "Separate
    // Pages". The default of -1 thus makes separate pages the choice when nothing is stored.
    tree.SetValue(
        tree.Find(settings.ReadNumber(kSection, "Separate Pages", -1) != 0 ? "Separate Pages"
                                                                           : "Same Page"),
        1);
    // The widget items are made here in one go; until now the picture changes found no item to
    // update.
    tree_->Sync();
}

// Works for checks and options alike, and a partly ticked node (2) counts as checked. An unknown
// caption raises an error that is caught just below, reported through prompt and answered with
// false, so a misspelt caption shows up as a message and not as an exception to the caller.
bool QtPrintPreview::IsChecked(std::string_view caption) {
    try {
        const TreeOpt::NodeId node = tree_->Options().Find(caption);
        if (!node)
            automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                              "Orvdesk.frmPreview.IsChecked");
        return tree_->Options().NodeCheckType(node) != 0;
    } catch (const automation::Error& error) {
        prompt(error, "Orvdesk.frmPreview.IsChecked");
        return false;
    }
}

// Measuring and drawing both use this font. If they differed, text would no longer fit the places
// composed for it.
QFont QtPrintPreview::DocumentFont() const {
    QFont font(fontName_);
    font.setPointSizeF(fontSize_);
    return font;
}

// Gathers what the composer needs from the window. The number format and decimal sign are fixed at
// the time of the call, whereas ticks, included branches and the time are looked up when the
// composer asks. The callbacks hold this window, which owns the composer. The application object
// must be set.
ReportChoices QtPrintPreview::choices() {
    ReportChoices choices;
    choices.isChecked = [this](std::string_view caption) { return IsChecked(caption); };
    choices.included = [this](const brannoc::Branch& branch) {
        return overview_->Tree().Included(branch);
    };
    choices.prompt = [this](const automation::Error& e, const std::string& s) {
        return prompt(e, s);
    };
    choices.numberFormat = app_->NumberFormat();
    choices.decimalSeparator = QLocale().decimalPoint().toStdString();
    choices.currency = [](automation::Currency amount) {
        return QLocale().toCurrencyString(amount.ToDouble()).toStdString();
    };
    choices.now = [] {
        const QLocale locale;
        return (QDateTime::currentDateTime().toString(locale.dateFormat(QLocale::ShortFormat) +
                                                      " " + locale.timeFormat(QLocale::LongFormat)))
            .toStdString();
    };
    choices.yes = StringTable::Text(379);
    choices.no = StringTable::Text(380);
    choices.none = "none";
    choices.endOfBranchPicture = "LISTIMAGE_Start";
    return choices;
}

// Composes the report anew and shows it. Without an application object or an open project it
// returns false and leaves the present document alone. A run that did not finish is still shown,
// but dirty_ keeps its value and the result is false.
bool QtPrintPreview::updateDocument() {
    if (!app_ || !app_->ActiveProject())
        return false;
    app_->Ui().SetPointer(ShellUi::Pointer::ArrowHourglass);
    measure_ = std::make_unique<QtReportMeasure>(DocumentFont());
    // Composed for the paper it will be printed on.
    auto document = std::make_unique<ReportDocument>(*measure_, ReportPageSetupOf(*printer_));
    composer_ = std::make_unique<ReportComposer>(app_->ActiveProject(), choices());
    const bool finished = composer_->UpdateDocument(*document);
    if (finished)
        dirty_ = false;
    // The assignment deletes the document shown so far, and the preview was given a plain pointer
    // to it. SetDocument must therefore follow before the preview draws again.
    document_ = std::move(document);
    PopupMenuHolder* res = PopupMenuHolder::From(*app_);
    // The same pictures on the screen, on paper and in the HTML page.
    pictures_ = [res](const std::string& name) {
        // Without a holder the pictures are empty pixmaps, and the report is still shown.
        return res ? res->CadItemImages().Picture(q(name)) : QPixmap();
    };
    vp_->SetDocument(document_.get(), DocumentFont(), pictures_);
    // The end of the document: the scroller spans its pages.
    {
        // Changing the maximum can move the value, and both calls would then run pageScroll with
        // the scroller half set. The signals are off for this block, and pageScroll is called once
        // after it. The maximum is at least 1, so the range stays valid for a document without
        // pages.
        const QSignalBlocker quiet(scrlPage_);
        scrlPage_->setMaximum(std::max(1, vp_->PageCount()));
        scrlPage_->setValue(vp_->PreviewPage());
    }
    pageScroll();
    app_->Ui().SetPointer(ShellUi::Pointer::Default);
    return finished;
}

void QtPrintPreview::pageScroll() {
    vp_->SetPreviewPage(scrlPage_->value());
    // The page is read back from the preview, so the text names the page it really settled on.
    const int first = vp_->PreviewPage();
    // The last page shown is held to the document's end. With 2 pages shown of 10, page 3 gives
    // "Previewing pages 3 - 4 of 10" and page 10 gives "Previewing page 10 of 10". The next line
    // keeps last from falling below first when there are no pages.
    int last = std::min(first + vp_->PagesShown() - 1, vp_->PageCount());
    last = std::max(last, first);
    const bool several = first < last;
    QString text = "Previewing page" + QString(several ? "s " : " ") + QString::number(first);
    if (several)
        text += " - " + QString::number(last);
    text += " of " + QString::number(vp_->PageCount());
    statusBar()->showMessage(text);
}

QString QtPrintPreview::StatusText() const {
    return statusBar()->currentMessage();
}

// Flag 0 shows the window, 1 prints, 2 opens the page setup and 3 chooses the printer; any other
// flag only recomposes. These are not the Tool ids: 3 is Refresh there. The second argument is not
// used.
void QtPrintPreview::Action(std::int32_t actionFlag, std::int32_t) {
    const auto printerMissing = [this] {
        kallow::PromptService::Current().Message(this, "Orvane Design", "Printer not available.",
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    };
    try {
        switch (actionFlag) {
            case 0:
                // A script's preview comes up without the keyboard the designer types with.
                kallow::PromptService::ShowWindow(*this);
                // Paints the window at once, since composing holds up the event loop and the
                // window would otherwise stay blank meanwhile.
                repaint();
                updateDocument();
                break;
            case 2: {
                QPageSetupDialog dialog(printer_.get(), this);
                kallow::PromptService::Current().RunDialog(dialog);
                // The dialog's answer is not looked at, so the pages are recomposed after a cancel
                // too. The new paper and margins reach the document through the printer.
                updateDocument();
                break;
            }
            case 3:
                kallow::PromptService::Current().ChoosePrinter(this, *printer_);
                updateDocument();
                break;
            default:
                updateDocument();
                // Printed as the document control prints without its dialog: to the printer
                // chosen last, asking only where there is none to print to.
                if (actionFlag == 1)
                    printDocument(false);
                break;
        }
    } catch (const automation::Error& error) {
        // For page setup and printer choice an automation error is told as a missing printer, and
        // the general prompt is left out.
        if (actionFlag == 2 || actionFlag == 3) {
            printerMissing();
            return;
        }
        prompt(error, "Orvdesk.frmPreview.Action");
    }
}

void QtPrintPreview::closeEvent(QCloseEvent* event) {
    // Closing by hand only hides: options and marks stay for the next showing.
    event->ignore();
    hide();
}

void QtPrintPreview::storeSettings() {
    // Before load the tree has no nodes, so there would be no states to write.
    if (!app_ || !loaded_)
        return;
    auto& settings = app_->Settings();
    // Runs one write and swallows whatever it throws. The destructor calls this method, and an
    // exception leaving a destructor ends the program. Wrapping the writes one by one also lets
    // the rest go on when one fails.
    const auto quietly = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    for (const Folder& folder : folders()) {
        for (const char* caption : folder.checks) {
            quietly([&] {
                // The state is stored as 0, 1 or 2 under the caption fillTree reads, so a partly
                // ticked check comes back as such.
                settings.WriteNumber(
                    kSection, caption,
                    tree_->Options().NodeCheckType(tree_->Options().Find(caption)));
            });
        }
    }
    quietly([&] {
        // Writing 1 or 0 is enough for both options, as fillTree selects "Same Page" on 0.
        settings.WriteNumber(kSection, "Separate Pages", IsChecked("Separate Pages") ? 1 : 0);
    });
    quietly([&] { zemtra::ZemtraWidgets::SaveFormPosition(settings, kSection, this); });
    quietly([&] { settings.WriteText(1, "Print Zoom", zoomToStore().toStdString()); });
    quietly([&] { settings.WriteText(1, "Print Font", font_->currentText().toStdString()); });
    quietly([&] {
        // The size is stored as a whole number. A half goes to the even neighbour under the
        // default rounding: 10.5 is stored as 10 and 11.5 as 12.
        settings.WriteNumber(1, "Print Size", static_cast<std::int32_t>(std::nearbyint(fontSize_)));
    });
}

// Hands the caller a hidden window that it owns. SetAppObject must be called on it before Action
// can compose anything.
std::unique_ptr<PrintPreview> NewQtPrintForm() {
    return std::make_unique<QtPrintPreview>();
}

}  // namespace orvdesk
