/*
 * Holds the helpers that the map tool forms share: running event steps with their failures logged,
 * turning twips into pixels, running the dialogs for printing, help and about, and choosing map
 * data folders. The helpers keep no state of their own; a form passes in what must last, such as
 * its common dialog or its cancel flag.
 */
#include "FormSupport.h"

#include <QDir>
#include <QWidget>

#include <automation/Error.h>
#include <engines/TextAttributes.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "ListPrintJob.h"
#include "PrintProgressDialog.h"
#include "TextAttributesDialog.h"
#include "UtilitiesServer.h"

namespace fennick {

void LoggedStep(const char* source, const char* procedure, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // The two names are joined as they are, so `source` must end in its dot:
        // "Fennicks.frmFind." and "Form_Load" give "Fennicks.frmFind.Form_Load".
        UtilitiesServer::LogError(std::string(source) + procedure);
    }
}

// Throws the failure again to get its type back. It must hold an exception, since rethrowing a
// null pointer is undefined.
std::string DescribeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const automation::Error& error) {
        return error.Description();
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "Unknown error";
    }
}

void TwipsPlacer::operator()(QWidget* control, int left, int top, int width, int height) const {
    // Each value is cut to whole pixels by itself: at 12 twips per pixel a height of 345 gives 28,
    // not 28.75. Neither divisor may be zero.
    control->setGeometry(left / tx_, top / ty_, width / tx_, height / ty_);
}

kallow::KallowDialog& OwnedDialog(std::unique_ptr<kallow::KallowDialog>& dialog, QWidget* owner) {
    if (!dialog) {
        dialog = std::make_unique<kallow::KallowDialog>();
    }
    // Set on every call, so a dialog made earlier follows the owner passed last.
    dialog->OwnerWindow = owner;
    return *dialog;
}

void PrintListInBox(QWidget* owner, QPrinter& printer, ListPageModel model, int firstColumnTwips,
                    const QString& what, bool& cancelled, std::function<void()> failure,
                    const QString& title) {
    // The job factory keeps this pointer, so the printer has to outlive the box. The factory reads
    // the fonts when the box calls it, and copies its model into the job.
    QPrinter* target = &printer;
    PrintProgressDialog box(
        owner, what,
        [target, model = std::move(model), firstColumnTwips] {
            const FontSetting& first = TextAttributes::Current().Font(0);
            const FontSetting& second = TextAttributes::Current().Font(1);
            return std::make_unique<ListPrintJob>(
                *target, model,
                ListPrintJob::Column{TextAttributesDialog::ToQFont(first),
                                     TextAttributesDialog::ToQColor(first)},
                ListPrintJob::Column{TextAttributesDialog::ToQFont(second),
                                     TextAttributesDialog::ToQColor(second)},
                firstColumnTwips);
        },
        cancelled, std::move(failure));
    if (!title.isEmpty())
        box.setWindowTitle(title);
    box.move(owner->geometry().center() - box.rect().center());
    kallow::PromptService::Current().RunDialog(box);
}

void ShowHelpContents(kallow::KallowDialog& help, const QString& context) {
    help.HelpCommand = kallow::KallowDialog::kHelpContext;
    help.HelpContext = context;
    help.HelpWindow();
}

void ShowAbout(QWidget* owner, const QString& title) {
    kallow::KallowAbout about;
    about.OwnerWindow = owner;
    about.Title = title;
    about.Major = FENNICK_VERSION_MAJOR;
    about.Minor = FENNICK_VERSION_MINOR;
    about.Revision = FENNICK_VERSION_REVISION;
    about.Show();
}

namespace MapFolders {
namespace {

// False for a folder that does not exist, as its list is empty. QDir matches names without regard
// to case here, so "*.txt" finds "MAIN.TXT" too.
bool holds(const std::filesystem::path& folder, const QString& pattern) {
    return !QDir(QString::fromStdString(folder.string()))
                .entryList({pattern}, QDir::Files)
                .isEmpty();
}

}  // namespace

std::filesystem::path User(const char* name) {
    return std::filesystem::path(zemtra::ZemtraSettings::UserFolder()) / name;
}

QString SaveFolder() {
    const std::filesystem::path user(zemtra::ZemtraSettings::UserFolder());
    std::error_code error;
    std::filesystem::create_directories(user, error);
    // This test decides, not the result of create_directories(), which is also false when the
    // folder was there already.
    if (std::filesystem::is_directory(user, error)) {
        return QDir::cleanPath(QString::fromStdString(user.string()));
    }
    return QDir::homePath();
}

std::filesystem::path Listed(const char* name, const std::filesystem::path& legacy,
                             const QString& pattern) {
    const std::filesystem::path user = User(name);
    std::error_code ignored;
    if (std::filesystem::is_directory(user, ignored) &&
        (holds(user, pattern) || !holds(legacy, pattern))) {
        return user;
    }
    // Reached when the per-user folder is missing, or when only `legacy` has matching files. With
    // neither folder there, the per-user path is returned although it does not exist.
    return std::filesystem::is_directory(legacy, ignored) ? legacy : user;
}

}  // namespace MapFolders

}  // namespace fennick
