/*
 * Replays queued answers in place of real dialogs. Each prompt is recorded in prompts_ before its
 * answer is taken. Message, file, printer, colour and font prompts share the one script_ queue, so
 * a test must queue their answers in the order the prompts come. RunDialog draws on the separate
 * dialogs_ queue, while About, OpenHelp and OpenWebPage only record and use up nothing.
 */
#include "ScriptedPromptService.h"

#include <QDialog>
#include <QPrinter>

namespace kallow {

// The front answer is used up whatever kind of prompt asks: a colour prompt that meets
// AnswerFile("a.txt") pops it and returns nullopt, as hasColor is false.
ScriptedPromptService::Answer ScriptedPromptService::next() {
    if (script_.empty()) {
        return {};
    }
    Answer answer = script_.front();
    script_.pop_front();
    return answer;
}

// Goes by the path alone, not by accepted: an answer queued with AnswerMessage has accepted set
// but no file, so it counts as a cancel here.
std::optional<QString> ScriptedPromptService::chosenFile() {
    const QString file = next().file;
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

MessageAnswer ScriptedPromptService::Message(QWidget*, const QString& title, const QString& text,
                                             MessageButtons, MessageIcon,
                                             MessageDefault defaultButton) {
    prompts_.push_back({Kind::Message, title, text, defaultButton});
    return next().message;
}

std::optional<QString> ScriptedPromptService::OpenFile(QWidget*, const FileRequest& request) {
    prompts_.push_back({Kind::OpenFile, request.title, request.fileName});
    return chosenFile();
}

std::optional<QString> ScriptedPromptService::SaveFile(QWidget*, const FileRequest& request) {
    prompts_.push_back({Kind::SaveFile, request.title, request.fileName});
    return chosenFile();
}

bool ScriptedPromptService::ChoosePrinter(QWidget*, QPrinter& printer) {
    prompts_.push_back({Kind::Printer, QString(), QString()});
    const Answer answer = next();
    // AnswerPrinter(true) leaves file empty, so the printer keeps its settings and the prompt
    // still returns true.
    if (answer.accepted && !answer.file.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.file);
    }
    return answer.accepted;
}

void ScriptedPromptService::About(QWidget*, const QString& title, const QString& version) {
    prompts_.push_back({Kind::About, title, version});
}

void ScriptedPromptService::OpenHelp(QWidget*, const QUrl& page) {
    prompts_.push_back({Kind::Help, QString(), page.toString()});
}

int ScriptedPromptService::RunDialog(QDialog& dialog) {
    prompts_.push_back({Kind::Dialog, dialog.windowTitle(), dialog.objectName()});
    // A script may show the dialog to work it as the designer would: it came through here.
    MarkShown(dialog);
    // Set before the script runs, so a script that never closes the dialog yields Rejected, not a
    // result left from earlier use.
    dialog.setResult(QDialog::Rejected);
    if (dialogs_.empty()) {
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs, so a script that leads to another RunDialog gets the
    // next entry, not itself again.
    const DialogScript script = std::move(dialogs_.front());
    dialogs_.pop_front();
    script(dialog);
    return dialog.result();
}

std::optional<QColor> ScriptedPromptService::ChooseColor(QWidget*, const QColor& initial) {
    prompts_.push_back({Kind::Color, QString(), initial.name()});
    const Answer answer = next();
    return answer.hasColor ? std::optional<QColor>(answer.color) : std::nullopt;
}

std::optional<FontChoice> ScriptedPromptService::ChooseFont(QWidget*, const FontChoice& initial) {
    prompts_.push_back({Kind::Font, QString(), initial.name});
    const Answer answer = next();
    return answer.hasFont ? std::optional<FontChoice>(answer.font) : std::nullopt;
}

void ScriptedPromptService::OpenWebPage(QWidget*, const QUrl& page) {
    prompts_.push_back({Kind::Web, QString(), page.toString()});
}

}  // namespace kallow
