/*
 * Keeps the inputs and results of the common dialogs in public fields and leaves the showing to
 * PromptService. A caller sets the fields, runs a dialog and reads the same fields back; they are
 * written only when something was chosen, except that a cancelled file dialog clears FileName.
 * Cancelling ends in raiseCancel(), which throws or returns quietly. The help page is worked out
 * from the fields too, and is checked to exist before it is opened.
 */
#include "KallowDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "PrintTarget.h"
#include "PromptService.h"

namespace kallow {
namespace {

// The overwrite-prompt and path-must-exist bits of the callers' dialog flags.
constexpr std::int32_t kOverwritePrompt = 0x2;
constexpr std::int32_t kPathMustExist = 0x800;

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares QPrinter,
// and the unique_ptr needs the complete type to delete it.
KallowDialog::KallowDialog() = default;
KallowDialog::~KallowDialog() = default;

QStringList KallowDialog::NameFilters(const QString& filter) {
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    QStringList filters;
    const QStringList parts = filter.split('|');
    // Parts are taken in pairs, and a description left without a pattern is dropped:
    // "Text|*.txt|All" gives one filter. An empty string splits into one empty part and gives
    // none.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
        // Descriptions often show their patterns already, written "(*.dsgn; *.des)" or
        // "(*.a, *.b)"; Qt shows the patterns again, and reads only blanks between them, so the
        // shown list gives way to Qt's own.
        const qsizetype open = description.lastIndexOf('(');
        // Both lists are split the same way before they are compared, so "Designs (*.dsgn; *.des)"
        // with the pattern "*.dsgn;*.des" becomes "Designs (*.dsgn *.des)". Brackets that hold
        // something else stay: "Designs (old)" with "*.des" becomes "Designs (old) (*.des)".
        if (open >= 0 && description.endsWith(')') &&
            description.mid(open + 1, description.size() - open - 2)
                    .split(separators, Qt::SkipEmptyParts) == patterns) {
            description = description.left(open).trimmed();
        }
        filters << description + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

void KallowDialog::raiseCancel() const {
    if (CancelRaisesError) {
        throw automation::Error(kCancelError, "Kallow.KallowDialog", "Cancel was selected.");
    }
}

// FileName is cleared before the throw, so a caller that catches the error finds it empty as well.
void KallowDialog::cancelled() {
    FileName.clear();
    raiseCancel();
}

// Red sits in the lowest byte, the reverse of QRgb: 0x000000FF is pure red. The top byte is
// ignored, and going through unsigned keeps the shifts well defined for a negative number.
QColor KallowDialog::ToQColor(std::int32_t bgr) {
    const auto value = static_cast<std::uint32_t>(bgr);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Red 255, green 128, blue 0 gives 0x000080FF. The alpha is dropped.
std::int32_t KallowDialog::FromQColor(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     static_cast<std::uint32_t>(color.green()) << 8 |
                                     static_cast<std::uint32_t>(color.blue()) << 16);
}

// Without kColorInit the dialog starts at black, whatever Color holds.
void KallowDialog::ColorDialog() {
    const QColor initial = (Flags & kColorInit) ? ToQColor(Color) : QColor(Qt::black);
    if (const auto chosen = PromptService::Current().ChooseColor(OwnerWindow, initial)) {
        Color = FromQColor(*chosen);
        return;
    }
    raiseCancel();
}

// A FontSize of 0, its initial value, or less starts the dialog at 10 points; the field itself
// changes only when a font is chosen.
void KallowDialog::FontDialog() {
    const FontChoice initial{FontName,       FontSize > 0 ? FontSize : 10,
                             FontBold,       FontItalic,
                             FontUnderline,  FontStrikeout,
                             ToQColor(Color)};
    if (const auto chosen = PromptService::Current().ChooseFont(OwnerWindow, initial)) {
        FontName = chosen->name;
        FontSize = chosen->pointSize;
        FontBold = chosen->bold;
        FontItalic = chosen->italic;
        FontUnderline = chosen->underline;
        FontStrikeout = chosen->strikeout;
        Color = FromQColor(chosen->color);
        return;
    }
    raiseCancel();
}

// The last value is the overwrite prompt, which opening has no use for; Flags are not read here.
void KallowDialog::OpenDialog() {
    FileRequest request{DialogTitle, InitialDir, FileName, DefaultExt, NameFilters(Filter), false};
    if (const auto chosen = PromptService::Current().OpenFile(OwnerWindow, request)) {
        FileName = *chosen;
        return;
    }
    cancelled();
}

void KallowDialog::SaveDialog() {
    FileRequest request{DialogTitle, InitialDir,          FileName,
                        DefaultExt,  NameFilters(Filter), (Flags & kOverwritePrompt) != 0};
    request.pathMustExist = (Flags & kPathMustExist) != 0;
    if (const auto chosen = PromptService::Current().SaveFile(OwnerWindow, request)) {
        FileName = *chosen;
        return;
    }
    cancelled();
}

// Made on first use and kept as long as this object, so the default paper is applied once and does
// not undo what the user picked in an earlier PrinterDialog().
QPrinter& KallowDialog::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>();
        UseDefaultPaper(*printer_);
    }
    return *printer_;
}

// The dialog works directly on the kept printer, so only the copy count has to be brought back
// into a field.
void KallowDialog::PrinterDialog() {
    if (PromptService::Current().ChoosePrinter(OwnerWindow, Printer())) {
        Copies = Printer().copyCount();
        return;
    }
    raiseCancel();
}

void KallowDialog::RunDialog(int kind) {
    switch (kind) {
        case kOpen:
            OpenDialog();
            break;
        case kSave:
            SaveDialog();
            break;
        case kPrinter:
            PrinterDialog();
            break;
        // Only the three kinds above are run from a number; colour, font and help have their own
        // methods, and another number raises an error.
        default:
            automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                              "Kallow.KallowDialog");
    }
}

void KallowDialog::HelpWindow() {
    const QDir help(QString::fromStdString(zemtra::ZemtraSettings::ProgramFolder()) + "help");
    QString page = help.filePath(HelpCommand == kHelpIndex    ? "keywords.html"
                                 : HelpCommand == kHelpSearch ? "search.html"
                                                              : "index.html");
    // A topic is a number; anything else could name a file outside the help folder.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // A page name likewise: letters, digits and hyphens only, never a path.
    static const QRegularExpression name(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    // HelpPage counts only when HelpContext is blank. A HelpContext such as "abc" is discarded,
    // and the index serves even if HelpPage is set, because the test below still sees the original
    // text.
    QString context = HelpContext.trimmed();
    if (!number.match(context).hasMatch())
        context = name.match(HelpPage).hasMatch() && context.isEmpty() ? HelpPage : QString();
    if (HelpCommand == kHelpContext && !context.isEmpty()) {
        const QString topic = help.filePath(context + ".html");
        // Without the topic's page the index serves, unless it is missing too: then the message
        // names the topic that was asked for.
        if (QFileInfo::exists(topic) || !QFileInfo::exists(page)) {
            page = topic;
        }
    }
    if (!QFileInfo::exists(page)) {
        // Without a page the viewer would open nothing, and the user would not know why.
        PromptService::Current().Message(
            OwnerWindow, QStringLiteral("Help"),
            QStringLiteral("The help page \"%1\" cannot be opened: it is not installed.")
                .arg(QDir::toNativeSeparators(page)),
            MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // fromLocalFile() escapes characters such as blanks or "#" in the folder's path, which would
    // otherwise change the URL's meaning.
    PromptService::Current().OpenHelp(OwnerWindow, QUrl::fromLocalFile(page));
}

void KallowAbout::Show() const {
    PromptService::Current().About(OwnerWindow, Title,
                                   QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision));
}

}  // namespace kallow
