#include "PromptService.h"

#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "DesignerInput.h"
#include "QtPromptService.h"
#include "WindowBoxes.h"
#include "WindowFamily.h"

namespace kallow {
namespace {

std::unique_ptr<PromptService>& installed() {
    static std::unique_ptr<PromptService> service;
    return service;
}

// The holds in force, the newest last.
std::vector<const PromptService::NobodyAnswers*>& holds() {
    static std::vector<const PromptService::NobodyAnswers*> all;
    return all;
}

PromptService& realService() {
    auto& service = installed();
    if (!service) {
        service = std::make_unique<QtPromptService>();
    }
    return *service;
}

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

// Asks the real service, but answers at once the prompts of a window that nobody answers for.
class WindowHoldPromptService : public PromptService {
  public:
    MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                          MessageButtons buttons, MessageIcon icon,
                          MessageDefault defaultButton) override {
        return serviceFor(owner).Message(owner, title, text, buttons, icon, defaultButton);
    }
    void Notice(QWidget* owner, const QString& title, const QString& text,
                MessageIcon icon) override {
        serviceFor(owner).Notice(owner, title, text, icon);
    }
    std::optional<QString> OpenFile(QWidget* owner, const FileRequest& request) override {
        return serviceFor(owner).OpenFile(owner, request);
    }
    std::optional<QString> SaveFile(QWidget* owner, const FileRequest& request) override {
        return serviceFor(owner).SaveFile(owner, request);
    }
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override {
        return serviceFor(owner).ChoosePrinter(owner, printer);
    }
    void About(QWidget* owner, const QString& title, const QString& version) override {
        serviceFor(owner).About(owner, title, version);
    }
    void OpenHelp(QWidget* owner, const QUrl& page) override {
        serviceFor(owner).OpenHelp(owner, page);
    }
    int RunDialog(QDialog& dialog) override {
        return serviceFor(dialog.parentWidget()).RunDialog(dialog);
    }
    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override {
        return serviceFor(owner).ChooseColor(owner, initial);
    }
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override {
        return serviceFor(owner).ChooseFont(owner, initial);
    }
    void OpenWebPage(QWidget* owner, const QUrl& page) override {
        serviceFor(owner).OpenWebPage(owner, page);
    }

  private:
    PromptService& serviceFor(const QWidget* owner) {
        return NobodyAnswering(owner) ? static_cast<PromptService&>(cancelling_) : realService();
    }
    CancellingPromptService cancelling_;
};

}  // namespace

PromptService& PromptService::Current() {
    if (NobodyAnswering()) {
        static CancellingPromptService cancelling;
        return cancelling;
    }
    if (!holds().empty()) {
        static WindowHoldPromptService held;
        return held;
    }
    return realService();
}

PromptService::NobodyAnswers::NobodyAnswers() {
    holds().push_back(this);
}

PromptService::NobodyAnswers::NobodyAnswers(QWidget* window, bool itsBoxesEnded)
    : everyWindow_(false), window_(window), itsBoxesEnded_(itsBoxesEnded) {
    holds().push_back(this);
}

PromptService::NobodyAnswers::~NobodyAnswers() {
    std::erase(holds(), this);
}

bool PromptService::NobodyAnswers::Answers(const QWidget* over) const {
    if (everyWindow_)
        return true;
    if (over == nullptr)
        return itsBoxesEnded_;
    return ShownFrom(over, window_.data());
}

bool PromptService::NobodyAnswering() {
    return std::any_of(holds().begin(), holds().end(),
                       [](const NobodyAnswers* hold) { return hold->EveryWindow(); });
}

bool PromptService::NobodyAnswering(const QWidget* owner) {
    if (holds().empty())
        return false;
    // The window the prompt would stand over: its owner's, or the one in front.
    const QWidget* over = owner != nullptr ? owner->window() : WindowInFront();
    return std::any_of(holds().begin(), holds().end(),
                       [over](const NobodyAnswers* hold) { return hold->Answers(over); });
}

namespace {

int& unaskedScopes() {
    static int scopes = 0;
    return scopes;
}

int& scriptCalls() {
    static int calls = 0;
    return calls;
}

}  // namespace

PromptService::Unasked::Unasked() {
    ++unaskedScopes();
}

PromptService::Unasked::~Unasked() {
    --unaskedScopes();
}

PromptService::ScriptCall::ScriptCall() {
    // The call is the script's work, never the answer to a key the designer typed just before
    // it reached the program.
    DesignerInput::Work();
    ++scriptCalls();
}

PromptService::ScriptCall::~ScriptCall() {
    --scriptCalls();
}

bool PromptService::AskedUnasked() {
    return unaskedScopes() > 0 || !DesignerInput::Answering();
}

bool PromptService::ShownUnasked(const QWidget& window) {
    if (window.property(kThroughPrompts).toBool())
        return window.property(kUnasked).toBool();
    return !DesignerInput::Answering();
}

void PromptService::ShowDialog(QWidget& dialog) {
    MarkShown(dialog);
    // It runs no loop of its own: nothing waits under it, and it goes with its window.
    ForgetBoxLoop(dialog);
    const bool quiet = scriptCalls() > 0 && dialog.property(kUnasked).toBool();
    // Read as the window is mapped; set anew each time, as a window kept and shown again may be
    // asked for.
    dialog.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    dialog.show();
    dialog.raise();
    if (!quiet)
        dialog.activateWindow();
}

void PromptService::ShowWindow(QWidget& window) {
    const bool asked = !AskedUnasked();
    // Read as the window is mapped: the window manager gives a window shown without activating
    // no keyboard. Set anew each time, as a window kept and shown again may be asked for.
    window.setAttribute(Qt::WA_ShowWithoutActivating, !asked);
    window.show();
    window.raise();
    if (asked)
        window.activateWindow();
}

namespace {

int& buttonsOnlyScopes() {
    static int scopes = 0;
    return scopes;
}

}  // namespace

PromptService::ButtonsOnly::ButtonsOnly() {
    ++buttonsOnlyScopes();
}

PromptService::ButtonsOnly::~ButtonsOnly() {
    --buttonsOnlyScopes();
}

bool PromptService::OnlyButtonsClose() {
    return buttonsOnlyScopes() > 0;
}

void PromptService::MarkShown(QWidget& box) {
    box.setProperty(kThroughPrompts, true);
    // Judged anew each time: a dialog kept and shown again may be asked for this time.
    box.setProperty(kUnasked, AskedUnasked());
    NoteBoxLoop(box);
}

void PromptService::Install(std::unique_ptr<PromptService> service) {
    installed() = std::move(service);
}

}  // namespace kallow
