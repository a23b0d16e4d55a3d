#include <cmath>
#include <map>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <kallow/KallowDialog.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/TypedNumber.h>
#include <zemtra/WholeFile.h>
#include <zemtra/ZemtraSettings.h>

#include "dialogs/NumberText.h"
#include "report/ReportHtml.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/report/ReportPreview.h"
#include "windows/shared/CommandPictures.h"

namespace orvdesk {

namespace {

const QStringList kZoomList = {"25%",        "50%",       "75%",           "100%", "125%",
                               "150%",       "200%",      "300%",          "400%", "Whole Page",
                               "Page Width", "Two Pages", "Stretch to Fit"};
// Zoom list entries 9 to 12.
const ReportPreview::ZoomMode kZoomModes[] = {ReportPreview::WholePage, ReportPreview::PageWidth,
                                              ReportPreview::TwoPages, ReportPreview::StretchToFit};

// The designer's decimal mark; "." where none is known.
QChar userDecimalMark() {
    return MainProgram::DecimalSeparator.empty() ? QChar('.')
                                                 : QChar(MainProgram::DecimalSeparator.front());
}

// The number a text starts with: "10.5 pt" gives 10.5, "x" 0. The decimal mark is the
// designer's, so that a size typed as 9,5 is not cut to 9; "." reads too, as the list and the
// settings of earlier releases write it.
double leadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    const QChar mark = userDecimalMark();
    QString number;
    bool point = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c.isDigit() || (c == '-' && i == 0)) {
            number += c;
        } else if ((c == '.' || c == mark) && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    return number.toDouble();
}

// A size as the box shows it, with the designer's decimal mark.
QString sizeText(double size) {
    return QString::number(size).replace('.', userDecimalMark());
}

// The text as a whole is one zoom percentage in the designer's form ("150", "150,5" under a
// comma locale; not "150%", "nan" or "1e9").
bool zoomPercent(const QString& text, double& value) {
    const auto read = zemtra::TypedNumber::Read(text.toStdString(), userDecimalMark().toLatin1(),
                                                ReportPreview::MinZoom, ReportPreview::MaxZoom);
    if (read)
        value = *read;
    return read.has_value();
}

// A zoom text the box may keep and store: a percentage, an entry of the list, or a percentage
// followed by "%" as the list and the mouse write it (kept, not applied).
bool zoomKept(const QString& text) {
    double value = 0;
    if (zoomPercent(text, value) || kZoomList.contains(text))
        return true;
    return text.endsWith(QLatin1Char('%')) && zoomPercent(text.chopped(1), value);
}

// The number of a zoom text, without the "%" that may follow it.
QString zoomNumber(const QString& text) {
    return text.endsWith(QLatin1Char('%')) ? text.chopped(1) : text;
}

// A kept zoom as the settings store it: a percentage with the point, whatever the designer's
// mark, so that the next start reads it under any locale ("150,5%" is stored as "150.5%"); a
// mode name as it is.
QString storedZoom(const QString& kept) {
    const QString number = zoomNumber(kept);
    const auto plain =
        zemtra::TypedNumber::Plain(number.toStdString(), userDecimalMark().toLatin1());
    return plain ? QString::fromStdString(*plain) + kept.mid(number.size()) : kept;
}

// A stored zoom as the box shows it: a percentage, stored with the point, in the designer's form;
// any other text as it is.
QString shownZoom(const QString& stored) {
    const QString number = zoomNumber(stored);
    if (!zemtra::TypedNumber::Read(number.toStdString(), '.', ReportPreview::MinZoom,
                                   ReportPreview::MaxZoom))
        return stored;
    return QString(number).replace(QLatin1Char('.'), userDecimalMark()) + stored.mid(number.size());
}

}  // namespace

void QtPrintPreview::buildToolbar() {
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) { return prompt(e, s); },
        "Orvdesk.frmPreview.BuildToolbar");
    const auto addButton = [this](int id, const char* name, const QString& tip, int picture) {
        QAction* action = toolbar_->addAction(CommandPictures::Picture(picture, name), tip);
        action->setObjectName(name);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, id] { ToolClick(id); });
    };
    step([&] {
        addButton(PageSetup, "Page Setup", "Page Setup", 286);
        addButton(Print, "Print", "Print", 205);
        addButton(SaveAsHtml, "Save as HTML", "Save as HTML", 285);
        addButton(Refresh, "Refresh", "Refresh", 300);
    });
    const auto& settings = app_->Settings();
    step([&] {
        zoom_->setObjectName("Zoom");
        zoom_->setToolTip("Zoom");
        zoom_->setEditable(true);
        zoom_->setInsertPolicy(QComboBox::NoInsert);
        // Completing "150" from the list would make it "150%", a zoom the next start cannot
        // apply: what is typed stays as typed.
        zoom_->setCompleter(nullptr);
        zoom_->addItems(kZoomList);
        zoom_->setFixedWidth(90);
        toolbar_->addWidget(zoom_);
        // A stored zoom that is no zoom ("nan" would blank every page) is not read.
        QString text =
            shownZoom(QString::fromStdString(settings.ReadText(1, "Print Zoom", "Page Width")));
        if (!zoomKept(text))
            text = QStringLiteral("Page Width");
        zoom_->setCurrentIndex(-1);
        zoom_->setEditText(text);
        applyZoomText(text, false);
        commitZoom(text);
        connect(zoom_, &QComboBox::activated, this, [this](int index) {
            if (index <= 8)
                vp_->SetZoom(leadingNumber(zoom_->itemText(index)));
            else
                vp_->SetMode(kZoomModes[index - 9]);
            commitZoom(zoom_->itemText(index));
        });
        connect(zoom_->lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString& text) { applyZoomText(text, false); });
        // Enter or leaving the box: a text that is no zoom goes back to the zoom shown, with a
        // word, so that it is never stored.
        connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] { zoomTyped(); });
    });
    step([&] {
        font_->setObjectName("Font");
        font_->setToolTip("Font");
        font_->addItems(QFontDatabase::families());
        font_->setFixedWidth(125);
        toolbar_->addWidget(font_);
        const QString stored = QString::fromStdString(settings.ReadText(1, "Print Font", "Arial"));
        // The box shows the family the system draws the stored name with ("Arial" may well be
        // drawn as a metric twin); a name it cannot draw at all leaves the document's font.
        const QString drawn = QFontInfo(QFont(stored)).family();
        if (QFontDatabase::families().contains(drawn))
            fontName_ = drawn;
        font_->setCurrentText(fontName_);
        connect(font_, &QComboBox::activated, this, [this](int index) {
            const QString name = font_->itemText(index);
            if (name != fontName_) {
                fontName_ = name;
                dirty_ = true;
            }
        });
    });
    step([&] {
        size_->setObjectName("Size");
        size_->setToolTip("Font Size");
        size_->setEditable(true);
        size_->setInsertPolicy(QComboBox::NoInsert);
        size_->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20"});
        size_->setFixedWidth(50);
        toolbar_->addWidget(size_);
        size_->setCurrentIndex(-1);
        size_->setEditText(QString::number(settings.ReadNumber(1, "Print Size", 11)));
        sizeTextChanged(size_->currentText());
        connect(size_, &QComboBox::activated, this, [this](int index) {
            // The same size chosen again still marks the document out of date.
            fontSize_ = static_cast<float>(leadingNumber(size_->itemText(index)));
            dirty_ = true;
        });
        connect(size_->lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString& text) { sizeTextChanged(text); });
    });
    step([&] { addButton(Help, "Help", QString::fromStdString(StringTable::Text(523)), 261); });
    step([&] {
        QAction* close = toolbar_->addAction("Close");
        close->setObjectName("Close");
        connect(close, &QAction::triggered, this, [this] { ToolClick(Close); });
    });
    step([&] {
        ovPop_->setObjectName("OVPop");
        // Each entry is found by its key; the designer reads its caption.
        const struct {
            int id;
            const char* key;
            const char* caption;
        } entries[] = {
            {ExpandSelected, "Expand", "Expand / Collapse"},
            {ExpandDownstream, "Expand Downstream", "Expand All Downstream"},
            {ExpandAll, "Expand All", "Expand All"},
            {CollapseAll, "Collapse All", "Collapse All"},
            {IncludeBranch, "Include Branch", "Include Branch"},
            {IncludeDownstream, "Include Downstream", "Include Downstream"},
            {ExcludeDownstream, "Exclude Downstream", "Exclude Downstream"},
            {IncludeProject, "Include Entire Project", "Include Project"},
            {ExcludeProject, "Exclude Entrie Project", "Exclude Project"},
        };
        for (const auto& [id, key, caption] : entries) {
            if (id == IncludeBranch)
                ovPop_->addSeparator();
            QAction* action = ovPop_->addAction(caption);
            action->setObjectName(key);
            connect(action, &QAction::triggered, this, [this, id = id] { ToolClick(id); });
            if (id == IncludeBranch) {
                action->setCheckable(true);
                includeBranch_ = action;
            }
        }
        connect(ovPop_, &QMenu::aboutToShow, this, [this] {
            if (const auto branch = overview_->SelectedBranch())
                includeBranch_->setChecked(overview_->Included(branch));
        });
    });
}

void QtPrintPreview::applyZoomText(const QString& text, bool) {
    double percent = 0;
    if (zoomPercent(text, percent)) {
        vp_->SetZoom(percent);
        return;
    }
    const qsizetype mode = kZoomList.indexOf(text);
    if (mode >= 9)
        vp_->SetMode(kZoomModes[mode - 9]);
}

void QtPrintPreview::commitZoom(const QString& text) {
    zoomText_ = text;
    zoomMode_ = vp_->Mode();
    zoomPercent_ = vp_->Zoom();
}

QString QtPrintPreview::zoomToStore() const {
    const QString shown = zoom_->currentText();
    return storedZoom(zoomKept(shown) ? shown : zoomText_);
}

void QtPrintPreview::zoomTyped() {
    const QString typed = zoom_->currentText();
    if (zoomKept(typed)) {
        commitZoom(typed);
        return;
    }
    // The preview shows again what it showed before the typing began: a number it took on the
    // way ("150" of "150 1") is no zoom the designer gave.
    zoom_->setEditText(zoomText_);
    if (zoomMode_ == ReportPreview::Percent)
        vp_->SetZoom(zoomPercent_);
    else
        vp_->SetMode(zoomMode_);
    kallow::PromptService::Current().Message(
        this, windowTitle(),
        QStringLiteral("\"%1\" is not a zoom: type one percentage from %2 to %3, or choose a zoom "
                       "from the list.%4 The zoom was not changed.")
            .arg(typed, QString::number(ReportPreview::MinZoom),
                 QString::number(ReportPreview::MaxZoom),
                 QString::fromStdString(
                     dialogs::GroupingNote(zoomNumber(typed).trimmed().toStdString()))),
        kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
}

void QtPrintPreview::sizeTextChanged(const QString& text) {
    const double size = leadingNumber(text);
    if (size > 5 && size < 100) {
        if (static_cast<float>(size) != static_cast<float>(fontSize_)) {
            fontSize_ = static_cast<float>(size);
            dirty_ = true;
        }
        return;
    }
    size_->setEditText(sizeText(fontSize_));
}

void QtPrintPreview::showOverviewMenu(const QPoint& global) {
    ovPop_->popup(global);
}

void QtPrintPreview::setAllIncluded(bool included) {
    for (const auto& branch : *app_->ActiveProject()->Branches())
        overview_->SetIncluded(branch, included);
}

void QtPrintPreview::setDownstreamIncluded(bool included) {
    const auto branch = overview_->SelectedBranch();
    if (!branch)
        return;
    overview_->SetIncluded(branch, included);
    for (const auto& below : branch->DownstreamBranches())
        overview_->SetIncluded(below, included);
}

void QtPrintPreview::ToolClick(int tool) {
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) { return prompt(e, s); },
        "Orvdesk.frmPreview.ActiveBar");
    step([&] {
        switch (tool) {
            case PageSetup: {
                QPageSetupDialog dialog(printer_.get(), this);
                if (kallow::PromptService::Current().RunDialog(dialog) == QDialog::Accepted)
                    updateDocument();
                break;
            }
            case Print:
                printDocument(true);
                break;
            case SaveAsHtml:
                saveHtml();
                break;
            case Refresh:
                updateDocument();
                break;
            case Help: {
                kallow::KallowDialog dialog;
                dialog.OwnerWindow = this;
                dialog.HelpContext = QStringLiteral("9116");
                dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
                dialog.HelpWindow();
                break;
            }
            case Close:
                hide();
                break;
            case ExpandSelected:
            case ExpandDownstream:
            case ExpandAll:
            case CollapseAll: {
                if (!overview_->SelectedBranch())
                    break;
                const std::int32_t modes[] = {0, 2, 3, 6};
                overview_->Expand(modes[tool - ExpandSelected]);
                break;
            }
            case IncludeBranch:
                if (const auto branch = overview_->SelectedBranch())
                    overview_->SetIncluded(branch, !overview_->Included(branch));
                break;
            case IncludeDownstream:
            case ExcludeDownstream:
                setDownstreamIncluded(tool == IncludeDownstream);
                break;
            case IncludeProject:
            case ExcludeProject:
                setAllIncluded(tool == IncludeProject);
                break;
            default:
                break;
        }
    });
}

void QtPrintPreview::printDocument(bool ask) {
    if (!document_ || document_->Pages().empty() || vp_->PageCount() == 0) {
        kallow::PromptService::Current().Message(this, "Print", "No pages to print.",
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
        return;
    }
    // The job's name, and the name proposed for a PDF file.
    printer_->setDocName(QString::fromStdString(document_->name));
    const bool chosen = printer_->outputFormat() == QPrinter::NativeFormat ||
                        !printer_->outputFileName().isEmpty();
    const bool asked = ask || !chosen;
    if (asked && !kallow::PromptService::Current().ChoosePrinter(this, *printer_))
        return;
    // The paper may have been changed in the print dialog: the pages are laid out on it.
    const ReportPageSetup paper = ReportPageSetupOf(*printer_);
    const ReportPageSetup& laid = document_ ? document_->Setup() : paper;
    const bool otherPaper =
        std::abs(paper.pageWidth - laid.pageWidth) > 1 ||
        std::abs(paper.pageHeight - laid.pageHeight) > 1 ||
        std::abs(paper.marginLeft - laid.marginLeft) > 1 ||
        std::abs(paper.marginTop - laid.marginTop) > 1;
    if (!document_ || Dirty() || otherPaper)
        updateDocument();
    if (!document_)
        return;
    ReportPainter painter(*document_, DocumentFont(), pictures_);
    if (const QString failed = painter.Print(*printer_); !failed.isEmpty()) {
        kallow::PromptService::Current().Message(this, "Print",
                                                 "The report was not printed. " + failed,
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
        return;
    }
    // A print without the dialog to the file chosen last writes over it unseen: the status bar
    // says where the pages went, without a box that an automation call would wait on.
    if (!asked && !printer_->outputFileName().isEmpty()) {
        const QString where = kallow::PrintedTo(*printer_);
        // After the command that printed: the main window gives its bar back when a command ends.
        QTimer::singleShot(0, this, [this, where] {
            if (app_ && app_->MainForm())
                app_->MainForm()->StatusText(where.toStdString());
        });
        if (isVisible())
            statusBar()->showMessage(where);
    }
}

void QtPrintPreview::saveHtml() {
    const std::string name = app_->ActiveProject()->Name();
    kallow::FileRequest request;
    request.title = "Save As HTML";
    request.fileName = QString::fromStdString(name.empty() ? "Untitled" : name) + ".htm";
    request.defaultSuffix = "htm";
    request.nameFilters = {"HyperText Documents (*.htm)"};
    const auto file = kallow::PromptService::Current().SaveFile(this, request);
    if (!file)
        return;
    updateDocument();
    if (!document_)
        return;
    // Each picture once, as a PNG inside the page: a saved page carries no files beside it.
    std::map<std::string, std::string> encoded;
    const auto picture = [&](const std::string& pictureName) -> std::string {
        const auto known = encoded.find(pictureName);
        if (known != encoded.end())
            return known->second;
        std::string uri;
        const QPixmap pixmap = pictures_ ? pictures_(pictureName) : QPixmap();
        if (!pixmap.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            pixmap.save(&buffer, "PNG");
            uri = "data:image/png;base64," + png.toBase64().toStdString();
        }
        return encoded.emplace(pictureName, uri).first->second;
    };
    const std::string page = ReportHtml(*document_, picture);
    if (const auto failure = zemtra::WholeFile::Replace(file->toStdString(), page)) {
        // Said on screen whatever the error setting: the user asked for a file and has none.
        kallow::PromptService::Current().Message(
            this, "Save As HTML",
            "The report could not be saved as \"" + QDir::toNativeSeparators(*file) +
                "\": the file " + QString::fromStdString(failure->what) + ".",
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        return;
    }
    kallow::PromptService::Current().Message(this, "Print", "HTML Generated",
                                             kallow::MessageButtons::Ok, kallow::MessageIcon::None);
}

}  // namespace orvdesk
