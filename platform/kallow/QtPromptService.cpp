#include "QtPromptService.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace kallow {
namespace {

QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

MessageAnswer answerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        case QMessageBox::Abort:
            return MessageAnswer::Abort;
        case QMessageBox::Ignore:
            return MessageAnswer::Ignore;
        default:
            return MessageAnswer::Cancel;
    }
}

// Where a file dialog opens: the folder asked for, else that of a file name given with its path,
// else the user's home. Qt's dialog given no folder opens at the list of drives.
QString startFolder(const FileRequest& request) {
    if (!request.folder.isEmpty() && QDir(request.folder).exists()) {
        return request.folder;
    }
    const QFileInfo named(request.fileName);
    if (named.isAbsolute() && named.dir().exists()) {
        return named.absolutePath();
    }
    return QDir::homePath();
}

void prepare(QFileDialog& dialog, const FileRequest& request) {
    dialog.setDirectory(startFolder(request));
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
}

}  // namespace

MessageAnswer QtPromptService::Message(QWidget* owner, const QString& title, const QString& text,
                                       MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(standardIcon(icon), title, text, standardButtons(buttons), owner);
    return answerOf(box.exec());
}

std::optional<QString> QtPromptService::OpenFile(QWidget* owner, const FileRequest& request) {
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPromptService::SaveFile(QWidget* owner, const FileRequest& request) {
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

bool QtPromptService::ChoosePrinter(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

void QtPromptService::About(QWidget* owner, const QString& title, const QString& version) {
    QMessageBox::about(owner, QObject::tr("About %1").arg(title),
                       QStringLiteral("<b>%1</b><br>Version %2<br>Orvane").arg(title, version));
}

void QtPromptService::OpenHelp(QWidget* owner, const QUrl& page) {
    if (!QDesktopServices::openUrl(page)) {
        Message(owner, QStringLiteral("Help"),
                QStringLiteral("The help page \"%1\" cannot be opened: no program to show web "
                               "pages is set up on this computer (xdg-open failed).")
                    .arg(page.toLocalFile()),
                MessageButtons::Ok, MessageIcon::Warning);
    }
}

int QtPromptService::RunDialog(QDialog& dialog) {
    return dialog.exec();
}

std::optional<QColor> QtPromptService::ChooseColor(QWidget* owner, const QColor& initial) {
    QColorDialog dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedColor();
}

std::optional<FontChoice> QtPromptService::ChooseFont(QWidget* owner, const FontChoice& initial) {
    QFont font(initial.name, initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeout);
    QFontDialog dialog(font, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QFont chosen = dialog.selectedFont();
    // The Qt font dialog has no colour of its own: the text keeps the colour it came with.
    return FontChoice{chosen.family(),    chosen.pointSize(), chosen.bold(), chosen.italic(),
                      chosen.underline(), chosen.strikeOut(), initial.color};
}

void QtPromptService::OpenWebPage(QWidget*, const QUrl& page) {
    QDesktopServices::openUrl(page);
}

}  // namespace kallow
