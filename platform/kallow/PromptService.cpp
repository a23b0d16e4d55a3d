#include "PromptService.h"

#include <QDialog>

#include "QtPromptService.h"

namespace kallow {
namespace {

std::unique_ptr<PromptService>& installed() {
    static std::unique_ptr<PromptService> service;
    return service;
}

int nobodyAnswers = 0;

// Every prompt cancelled, shown to nobody.
class CancellingPromptService : public PromptService {
  public:
    MessageAnswer Message(QWidget*, const QString&, const QString&, MessageButtons, MessageIcon,
                          MessageDefault) override {
        return MessageAnswer::Cancel;
    }
    void Notice(QWidget*, const QString&, const QString&, MessageIcon) override {}
    std::optional<QString> OpenFile(QWidget*, const FileRequest&) override { return {}; }
    std::optional<QString> SaveFile(QWidget*, const FileRequest&) override { return {}; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
    void About(QWidget*, const QString&, const QString&) override {}
    void OpenHelp(QWidget*, const QUrl&) override {}
    int RunDialog(QDialog& dialog) override {
        dialog.setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return {}; }
    std::optional<FontChoice> ChooseFont(QWidget*, const FontChoice&) override { return {}; }
    void OpenWebPage(QWidget*, const QUrl&) override {}
};

}  // namespace

PromptService& PromptService::Current() {
    if (nobodyAnswers > 0) {
        static CancellingPromptService cancelling;
        return cancelling;
    }
    auto& service = installed();
    if (!service) {
        service = std::make_unique<QtPromptService>();
    }
    return *service;
}

PromptService::NobodyAnswers::NobodyAnswers() {
    ++nobodyAnswers;
}

PromptService::NobodyAnswers::~NobodyAnswers() {
    --nobodyAnswers;
}

bool PromptService::NobodyAnswering() {
    return nobodyAnswers > 0;
}

void PromptService::Install(std::unique_ptr<PromptService> service) {
    installed() = std::move(service);
}

}  // namespace kallow
