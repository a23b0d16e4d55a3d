#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include <kallow/ScriptedPromptService.h>
#include <quorva/QuorvaManager.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failures for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace fennick {

// What a window test needs around it: a settings store of its own and scripted prompts.
class WindowTestEnvironment {
  public:
    WindowTestEnvironment() {
        LogFile();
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

    // The error log of the whole test run, kept out of the user's own. The program opens its log
    // once, so the first test to log decides the file: this one, set before any window exists.
    static std::string LogFile() {
        static QTemporaryDir folder;
        static const std::string file = [] {
            const std::string path = folder.filePath("fennick.log").toStdString();
            ::setenv("ORVANE_LOG_FILE", path.c_str(), 1);
            return path;
        }();
        return file;
    }
    // The sources of the entries logged since `before` entries were there.
    static std::vector<std::string> LoggedSince(std::size_t before) {
        std::vector<std::string> sources;
        const auto entries = quorva::ReadLog(LogFile());
        for (std::size_t i = before; i < entries.size(); ++i) {
            sources.push_back(entries[i].source);
        }
        return sources;
    }
    static std::size_t LogCount() { return quorva::ReadLog(LogFile()).size(); }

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
