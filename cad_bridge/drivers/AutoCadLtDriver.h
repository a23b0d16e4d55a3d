#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DriverServices.h"
#include "DriverSupport.h"
#include "ICADProgram.h"
#include "platform/OneShotTimer.h"

namespace welmar {

// The driver of AutoCAD LT (every release) and of AutoCAD R13: it has no automation interface to
// use, so it types commands into the program's command line as keystrokes, pausing where the
// designer picks in the drawing, and sends the export script line by line as copy-data.
class AutoCadLtDriver : public ICADProgram {
  public:
    // Finds the installed program; nothing of its configuration changes until Attach.
    explicit AutoCadLtDriver(DriverServices services);

    std::vector<WindowHandle> ActionHWnds() override;
    WindowHandle hwnd() const override { return hWnd_; }
    std::string Name() const override { return name_; }
    std::string Path() const override { return path_; }
    std::string Version() const override { return version_; }
    void Attach(DriverHost& cad) override;
    void DoCommand(const std::string& command, const CadOptions& options,
                   const ItemValues* item) override;
    void DoClick(std::int32_t button, std::int16_t x, std::int16_t y) override;
    void DoKeyPress(std::int32_t keyAscii) override;
    void Quit() override { cad_ = nullptr; }
    // Only while a burst of keys is sent: the rest of a command waits for the designer.
    bool Typing() const override { return typing_; }
    bool Busy() const override { return typing_ || !pending_.empty(); }

    // The text typed for a command: bracket groups replaced, two Escapes in front. Raises for a
    // group without "," and for an INSERT group with nothing after its ",".
    static std::string TranslateCommand(const std::string& command, float mapScale, bool dashLayer,
                                        bool dashInsert);

  private:
    bool oldRelease() const { return versionNumber_ < 4 || versionNumber_ == 13; }
    void discover();
    void findActionWindows();
    void processCommand(const std::string& text);
    void exportData();
    void timerTick();

    DriverServices services_;
    Platform& platform_;
    WindowHandle hWnd_ = 0;
    std::string name_;
    std::string path_;
    std::string version_;
    float versionNumber_ = 0;
    WindowHandle hWndView_ = 0;
    WindowHandle hWndCommandLine_ = 0;
    DriverHost* cad_ = nullptr;
    std::string pending_;
    std::int32_t keysToSkip_ = 0;
    bool typing_ = false;  // inside a burst of keys, whose replies may run other events
    std::deque<std::string> exportQueue_;
    std::unique_ptr<OneShotTimer> timer_;
    std::vector<DriverSupport::ConfigEdit> edits_;
};

}  // namespace welmar
