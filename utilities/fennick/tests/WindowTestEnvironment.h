#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <kallow/ScriptedPromptService.h>

#include <cstdlib>
#include <memory>
#include <ostream>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace fennick {

// What a window test needs around it: a settings store of its own and scripted prompts.
class WindowTestEnvironment {
  public:
    WindowTestEnvironment() {
        ::setenv("ORVANE_CONFIG_DIR", config_.path().toLocal8Bit().constData(), 1);
        auto prompts = std::make_unique<kallow::ScriptedPromptService>();
        prompts_ = prompts.get();
        kallow::PromptService::Install(std::move(prompts));
    }
    ~WindowTestEnvironment() {
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_CONFIG_DIR");
    }
    WindowTestEnvironment(const WindowTestEnvironment&) = delete;
    WindowTestEnvironment& operator=(const WindowTestEnvironment&) = delete;

    kallow::ScriptedPromptService& Prompts() { return *prompts_; }
    QString ConfigFolder() const { return config_.path(); }

    // Closed windows are deleted later, from the event loop.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

  private:
    QTemporaryDir config_;
    kallow::ScriptedPromptService* prompts_ = nullptr;
};

}  // namespace fennick
