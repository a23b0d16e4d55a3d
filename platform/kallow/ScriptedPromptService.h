#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "PromptService.h"

namespace kallow {

// A prompt service for tests: answers from a script given in advance and records every prompt, so
// a test can check what the user would have been asked. An unscripted prompt is recorded and
// answered as a cancel.
class ScriptedPromptService : public PromptService {
  public:
    enum class Kind { Message, OpenFile, SaveFile, Printer, About, Help, Dialog, Color, Font, Web };

    struct Prompt {
        Kind kind;
        QString title;
        QString text;  // message text, suggested file name, About version, help or web page
        MessageDefault defaultButton = MessageDefault::First;  // of a message box
    };

    struct Answer {
        MessageAnswer message = MessageAnswer::Cancel;
        QString file;  // empty: no file chosen
        bool accepted = false;
        bool hasColor = false;
        QColor color;
        bool hasFont = false;
        FontChoice font;
    };

    void AnswerMessage(MessageAnswer answer) { push(answer, QString(), true); }
    void AnswerFile(const QString& path) { push(MessageAnswer::Ok, path, true); }
    void AnswerPrinter(bool accepted) { push(MessageAnswer::Ok, QString(), accepted); }
    // The printer dialog accepted with its PDF output into `path`.
    void AnswerPrinterPdf(const QString& path) { push(MessageAnswer::Ok, path, true); }
    void AnswerColor(const QColor& color) {
        auto& answer = push(MessageAnswer::Ok, QString(), true);
        answer.hasColor = true;
        answer.color = color;
    }
    void AnswerFont(const FontChoice& font) {
        auto& answer = push(MessageAnswer::Ok, QString(), true);
        answer.hasFont = true;
        answer.font = font;
    }
    void AnswerCancel() { push(MessageAnswer::Cancel, QString(), false); }
    // The next dialogs shown are handed to these, in order, instead of running; each plays the
    // user (clicks, closes) and the dialog's result is returned. An unscripted dialog is closed
    // as rejected.
    using DialogScript = std::function<void(QDialog&)>;
    void AnswerDialog(DialogScript script) { dialogs_.push_back(std::move(script)); }

    const std::vector<Prompt>& Prompts() const { return prompts_; }
    bool ScriptUsedUp() const { return script_.empty(); }

    MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                          MessageButtons buttons, MessageIcon icon,
                          MessageDefault defaultButton = MessageDefault::First) override;
    std::optional<QString> OpenFile(QWidget* owner, const FileRequest& request) override;
    std::optional<QString> SaveFile(QWidget* owner, const FileRequest& request) override;
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
    void About(QWidget* owner, const QString& title, const QString& version) override;
    void OpenHelp(QWidget* owner, const QUrl& page) override;
    int RunDialog(QDialog& dialog) override;
    // The prompt's text is the colour's name (#rrggbb) or the font's family.
    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override;
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override;
    void OpenWebPage(QWidget* owner, const QUrl& page) override;

  private:
    Answer& push(MessageAnswer message, const QString& file, bool accepted) {
        Answer& answer = script_.emplace_back();
        answer.message = message;
        answer.file = file;
        answer.accepted = accepted;
        return answer;
    }
    Answer next();
    std::optional<QString> chosenFile();

    std::deque<Answer> script_;
    std::deque<DialogScript> dialogs_;
    std::vector<Prompt> prompts_;
};

}  // namespace kallow
