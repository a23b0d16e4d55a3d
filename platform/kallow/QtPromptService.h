#pragma once

#include "PromptService.h"

namespace kallow {

// The real dialogs: message boxes, file and printer dialogs, the About box and the browser.
class QtPromptService : public PromptService {
  public:
    // C++ takes a default argument from the static type of the call, so a call through a
    // PromptService reference doesn't use the First given here.
    MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                          MessageButtons buttons, MessageIcon icon,
                          MessageDefault defaultButton = MessageDefault::First) override;
    void Notice(QWidget* owner, const QString& title, const QString& text,
                MessageIcon icon) override;
    std::optional<QString> OpenFile(QWidget* owner, const FileRequest& request) override;
    std::optional<QString> SaveFile(QWidget* owner, const FileRequest& request) override;
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override;
    void About(QWidget* owner, const QString& title, const QString& version) override;
    void OpenHelp(QWidget* owner, const QUrl& page) override;
    int RunDialog(QDialog& dialog) override;
    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override;
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override;
    void OpenWebPage(QWidget* owner, const QUrl& page) override;
};

}  // namespace kallow
