/*
 * Lets the user pick street export files and makes them into the street list that StreetListState
 * holds for the program. The constructor builds the controls; showing the dialog then runs
 * formActivate, which finds the folder, keeps it in folder_ and fills the list. The selection
 * switches Compile on and off. btnCompileClick hands folder_ and the chosen names to
 * StreetList::Compile and moves a usable result into the shared state before it accepts the
 * dialog.
 */
#include "CompileStreetsDialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <engines/StreetList.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "FormSupport.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

// The trailing dot lets a procedure name follow directly: a failure in formActivate is logged as
// "Fennicks.frmCompile.Form_Activate".
constexpr const char* kCompileSource = "Fennicks.frmCompile.";

void compileStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kCompileSource, procedure, work);
}

}  // namespace

CompileStreetsDialog::CompileStreetsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCompile");
    setWindowTitle("Compile Streets");
    // No close box: Cancel (or Esc) is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    // Positions and sizes are given in twips and divided by the screen's ratio. At 15 twips to the
    // pixel the dialog is 3345 / 15 = 223 pixels wide and 4770 / 15 = 318 high; at 12 the integer
    // division drops the remainder, so 3345 / 12 gives 278.
    const TwipsPlacer place(tx, ty);
    // The designed height less the title bar, which Qt does not count.
    setFixedSize(3345 / tx, 4770 / ty);
    QFont arial("Arial");
    arial.setPointSizeF(8.25);

    auto* label = new QLabel("&Select files to include:", this);
    label->setObjectName("Label1");
    place(label, 120, 120, 3105, 255);
    file1_ = new QListWidget(this);
    file1_->setObjectName("File1");
    file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(file1_, 120, 420, 1935, 3690);
    label->setBuddy(file1_);
    btnCompile_ = new QPushButton("&Compile", this);
    btnCompile_->setObjectName("btnCompile");
    btnCompile_->setDefault(true);
    // Until a file is chosen: an Enter at once compiles nothing.
    btnCompile_->setEnabled(false);
    btnCompile_->setFont(arial);
    place(btnCompile_, 2175, 420, 1050, 375);
    btnSelectAll_ = new QPushButton("&Select All", this);
    btnSelectAll_->setObjectName("btnSelectAll");
    // Qt makes push buttons in a dialog auto-default, so one that gets the focus would become the
    // default. Switched off here and on Cancel, this leaves Compile the default wherever the focus
    // is.
    btnSelectAll_->setAutoDefault(false);
    btnSelectAll_->setFont(arial);
    place(btnSelectAll_, 2175, 900, 1050, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");
    cancel->setAutoDefault(false);
    cancel->setFont(arial);
    place(cancel, 2175, 1380, 1050, 375);
    auto* hint = new QLabel("Use Shift-click and Ctrl-click to select multiple files.", this);
    hint->setObjectName("Label2");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(hint, 2175, 1920, 1050, 1800);
    lblDir_ = new QLabel(this);
    lblDir_->setObjectName("lblDir");
    lblDir_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(lblDir_, 120, 4230, 3105, 300);

    connect(btnCompile_, &QPushButton::clicked, this, &CompileStreetsDialog::btnCompileClick);
    connect(btnSelectAll_, &QPushButton::clicked, this,
            [this] { compileStep("btnSelectAll_Click", [this] { file1_->selectAll(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { compileStep("btnCancel_Click", [this] { reject(); }); });
    // Chosen by a click, the keys or Select All alike.
    connect(file1_, &QListWidget::itemSelectionChanged, this, [this] {
        compileStep("File1_Click",
                    [this] { btnCompile_->setEnabled(!file1_->selectedItems().isEmpty()); });
    });
    // The double-clicked item is not passed on: the compile takes whatever is selected, just as
    // the button does.
    connect(file1_, &QListWidget::itemDoubleClicked, this,
            [this] { compileStep("File1_DblClick", [this] { btnCompileClick(); }); });
}

void CompileStreetsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reading the folder at show time rather than in the constructor picks up exports written
    // since the dialog was last up.
    formActivate();
}

void CompileStreetsDialog::formActivate() {
    bool found = false;
    try {
        // The CAD bridge exports streets into the user's folder; an installation that still has
        // exports in its data folder only keeps finding them there.
        folder_ = QString::fromStdString(
            MapFolders::Listed(StreetList::SourceFolderName,
                               std::filesystem::path(zemtra::ZemtraSettings::ProgramFolder()) /
                                   StreetList::SourceFolderName,
                               "*.txt")
                .string());
        const QString shown = QDir::toNativeSeparators(folder_);
        lblDir_->setToolTip(shown);
        // The label's width was fixed in the constructor, so it can be measured against here.
        // Eliding in the middle keeps both ends of a long path readable, and the tooltip has the
        // whole of it.
        lblDir_->setText(
            lblDir_->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblDir_->width()));
        const QDir dir(folder_);
        if (dir.exists()) {
            // Paths are built from the folder each time; the process's current folder stays put.
            file1_->clear();
            // Without QDir::CaseSensitive the filter ignores case, so "A.TXT" is listed along with
            // "b.txt". A folder that exists but holds no exports still counts as found: the list
            // is empty and no warning comes.
            file1_->addItems(dir.entryList({"*.txt"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
            found = true;
        }
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCompileSource) + "Form_Activate");
    }
    // Standing after the try block, this serves a missing folder and a failure while looking for
    // it alike.
    if (!found) {
        kallow::PromptService::Current().Message(
            this, "Street List",
            "The Street List source file directory could not be located. Export Data from CAD "
            "before using this program.",
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        btnCompile_->setEnabled(false);
        btnSelectAll_->setEnabled(false);
        file1_->setEnabled(false);
    }
}

void CompileStreetsDialog::btnCompileClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        std::vector<std::string> chosen;
        // Walking the rows hands the names over in the order listed, whatever order they were
        // clicked in. They are bare names; the folder goes to the compiler separately.
        for (int row = 0; row < file1_->count(); ++row) {
            if (file1_->item(row)->isSelected()) {
                chosen.push_back(file1_->item(row)->text().toStdString());
            }
        }
        // Built aside: the list in use is replaced only by a whole new one.
        StreetList::CompileResult result =
            StreetList::Compile(std::filesystem::path(folder_.toStdString()), chosen);
        // The wait cursor is taken off before any message box opens, and again in the handler for
        // a compile that throws.
        QApplication::restoreOverrideCursor();
        // Overflow is tested before the empty result. Both returns come ahead of the assignment to
        // StreetListState, so the old list stays and the dialog remains open for another choice.
        if (result.overflow) {
            kallow::PromptService::Current().Message(
                this, "Overflow Error", QString::fromStdString(StreetList::OverflowMessage()),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
            return;
        }
        if (result.streets.empty()) {
            kallow::PromptService::Current().Message(
                this, "Street List",
                "No street names were found in the chosen files. The street list is unchanged.",
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
            return;
        }
        StreetListState::Current().streets = std::move(result.streets);
        // Set before accept(), so the value is in place when whoever showed the dialog sees it
        // close and asks ReadAFile().
        readAFile_ = result.readAFile;
        accept();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        QString text = "The street list could not be compiled.";
        try {
            // Throwing the current exception again sorts it by type: an automation::Error supplies
            // its own description, anything else leaves the general text.
            throw;
        } catch (const automation::Error& error) {
            text = QString::fromStdString(error.Description());
        } catch (...) {
        }
        UtilitiesServer::LogError(std::string(kCompileSource) + "btnCompile_Click");
        kallow::PromptService::Current().Message(
            this, "Street List", text, kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
    }
}

}  // namespace fennick
