#pragma once

#include <memory>
#include <string>

#include "MacroStore.h"
#include "MacroThread.h"
#include "shell/MacroEngine.h"

namespace orvdesk {

class AdaptorSet;

// The macro engine: JavaScript in a QJSEngine. A script reaches only the objects added to it
// (the controller, under "Application", and what its members return); the engine installs no
// console, file, process, network or module access.
//
// A macro runs on the macro thread while the windows go on answering; input waits for the
// macro's first moments, and a macro that runs longer shows a window whose Stop button ends it.
class JsMacroEngine : public MacroEngine {
  public:
    // Numbers of the engine's own failures.
    static constexpr std::uint32_t kLanguageRefused = 0x80042001;
    static constexpr std::uint32_t kNoSuchMacro = 0x80042002;
    static constexpr std::uint32_t kScriptError = 0x80042003;
    static constexpr std::uint32_t kMacroStopped = 0x80042004;
    static constexpr std::uint32_t kMacroRunning = 0x80042005;
    // How long a macro runs before the window that can stop it shows.
    static constexpr int kQuietMilliseconds = 700;
    static constexpr const char* kSource = "ORVMacro.Macros";
    // What an event loop answers when it was not run because the program is quitting.
    static constexpr int kLoopRefused = -1;
    static constexpr unsigned long kEndingPollMilliseconds = 5;

    JsMacroEngine();
    ~JsMacroEngine() override;

    std::int32_t Language() const override { return language_; }
    void SetLanguage(std::int32_t language) override { language_ = language; }
    void Load(const std::string& file) override;
    void LoadDefaultMacros() override;
    const std::string& Filename() const override { return filename_; }
    void SetFilename(const std::string& file) override { filename_ = file; }
    void AddObject(const std::string& name, AppClass& app, bool addMembers) override;
    std::string Run(std::int32_t shortcut, const std::string& name = {},
                    const std::vector<std::string>& params = {}) override;
    void Stop() override;
    const std::string& errMessage() const override { return errMessage_; }
    const std::string& Source() const override { return source_; }

    const MacroSet& Macros() const { return macros_; }

  private:
    MacroThread::Outcome runOnMacroThread(const std::pair<std::string, std::string>& function,
                                          const std::vector<std::string>& params);
    [[noreturn]] void fail(std::uint32_t number, const std::string& message,
                           const std::string& source = kSource);

    std::unique_ptr<AdaptorSet> adaptors_;
    std::unique_ptr<MacroObjects> objects_;
    std::unique_ptr<MacroThread> thread_;
    bool running_ = false;
    std::int32_t language_ = kDefaultLanguage;
    MacroSet macros_;
    std::string filename_;
    std::string errMessage_;
    std::string source_;
};

// The factory the controller's services take.
std::unique_ptr<MacroEngine> NewJsMacroEngine();

}  // namespace orvdesk
