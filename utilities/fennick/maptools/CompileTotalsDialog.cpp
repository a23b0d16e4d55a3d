/*
 * Lets the user choose map statistics files and adds them up into one totals file. The constructor
 * lays out the controls and ends with load(), which finds the source folder, keeps it in folder_
 * and lists its files. btnCompileClick builds full paths from folder_ and the selected rows and
 * passes them to TotalsCompiler::Compile with the target from TotalsFile() and the local time. The
 * dialog is accepted once that call has returned; a failure is logged and shown, and the dialog
 * stays open.
 */
#include "CompileTotalsDialog.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <langinfo.h>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <engines/MapStatFile.h>
#include <engines/TotalsCompiler.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "FormSupport.h"
#include "MapStatsWindow.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

constexpr const char* kTotalSource = "Fennicks.frmTotal.";

void totalStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kTotalSource, procedure, work);
}

}  // namespace

CompileTotalsDialog::CompileTotalsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTotal");
    setWindowTitle("Compile Totals");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* label = new QLabel("&Select files to use:", this);
    label->setObjectName("Label1");
    file1_ = new QListWidget(this);
    file1_->setObjectName("File1");
    file1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    label->setBuddy(file1_);
    lblDir_ = new QLabel(this);
    lblDir_->setObjectName("lblDir");
    btnCompile_ = new QPushButton("&Compile", this);
    btnCompile_->setObjectName("btnCompile");
    btnCompile_->setDefault(true);
    auto* selectAll = new QPushButton("Select &All", this);
    selectAll->setObjectName("btnSelectAll");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(file1_, 1, 0, 4, 1);
    grid->addWidget(lblDir_, 5, 0, 1, 2);
    grid->addWidget(btnCompile_, 1, 1);
    grid->addWidget(selectAll, 2, 1);
    grid->addWidget(cancel, 3, 1);
    // Row 4 holds no button and takes the spare height, so the three buttons stay together at the
    // top while the list, spanning rows 1 to 4, grows with the dialog.
    grid->setRowStretch(4, 1);
    resize(380, 260);

    connect(btnCompile_, &QPushButton::clicked, this, &CompileTotalsDialog::btnCompileClick);
    connect(selectAll, &QPushButton::clicked, this,
            [this] { totalStep("btnSelectAll_Click", [this] { file1_->selectAll(); }); });
    // Esc and Cancel both end here: the compile command then opens nothing.
    connect(cancel, &QPushButton::clicked, this,
            [this] { totalStep("btnCancel_Click", [this] { reject(); }); });
    connect(file1_, &QListWidget::itemClicked, this,
            [this] { totalStep("File1_Click", [this] { btnCompile_->setEnabled(true); }); });
    connect(file1_, &QListWidget::itemDoubleClicked, this,
            [this] { totalStep("File1_DblClick", [this] { btnCompileClick(); }); });
    // Comes last because it fills lblDir_ and file1_. It runs once for each dialog object, so one
    // that is hidden and shown again still has its list and selection, and files written in
    // between are not in it.
    load();
}

void CompileTotalsDialog::load() {
    totalStep("Form_Load", [this] {
        // The CAD bridge writes map statistics to the "BOM" folder of the per-user folder; an
        // installation that still keeps them in its data folder only finds them there.
        folder_ = QString::fromStdString(
            MapFolders::Listed("BOM", zemtra::ZemtraSettings::ProgramFolder(), "*.bom").string());
        QDir dir(folder_);
        // Lower case is for display alone. folder_ keeps its real spelling, which the paths built
        // in btnCompileClick need on a file system that tells case apart.
        lblDir_->setText(QDir::toNativeSeparators(dir.absolutePath()).toLower());
        // Only the map statistics files of that folder itself, not of the folders below.
        const QStringList files = dir.entryList({"*.bom"}, QDir::Files | QDir::CaseSensitive,
                                                QDir::Name | QDir::IgnoreCase);
        // The filter is case-sensitive: "a.bom" is listed, "A.BOM" and a totals file named
        // "BOM.TOT" are not.
        file1_->addItems(files);
    });
}

void CompileTotalsDialog::btnCompileClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        std::vector<std::filesystem::path> chosen;
        for (int row = 0; row < file1_->count(); ++row) {
            if (file1_->item(row)->isSelected()) {
                chosen.push_back(std::filesystem::path(folder_.toStdString()) /
                                 file1_->item(row)->text().toStdString());
            }
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own struct, where localtime would return a shared one
        // that another call could overwrite.
        localtime_r(&now, &local);
        // Beside the maps, in the user's folder, where Open Totals reads them: the data folder
        // of an installation is not the user's to write.
        const std::filesystem::path totals = TotalsFile();
        // The sources may have come from the data folder while the user's own folder does not
        // exist yet, so it is made before the compiler writes there. An existing folder is left as
        // it is; a failure throws and ends in the handler below.
        std::filesystem::create_directories(totals.parent_path());
        // The date and time forms are those of the C locale settings in force when Compile is
        // pressed.
        TotalsCompiler::Compile(chosen, totals, local,
                                DateMarks::FromForms(nl_langinfo(D_FMT), nl_langinfo(T_FMT)));
        QApplication::restoreOverrideCursor();
        accept();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        UtilitiesServer::LogError(std::string(kTotalSource) + "btnCompile_Click");
        QString text = "The totals could not be compiled.";
        try {
            // Thrown again to tell an automation::Error, whose description replaces the general
            // text, from any other exception, which keeps it.
            throw;
        } catch (const automation::Error& error) {
            text = QString::fromStdString(error.Description());
        } catch (...) {
        }
        kallow::PromptService::Current().Message(this, MapStatsWindow::kCaption, text,
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    }
}

// Static, so the path can be had without a dialog. It is the user's folder even when folder_ is
// the data folder: files may be read from one and their totals written to the other.
std::filesystem::path CompileTotalsDialog::TotalsFile() {
    return MapFolders::User("BOM") / MapStatFile::TotalsName;
}

}  // namespace fennick
