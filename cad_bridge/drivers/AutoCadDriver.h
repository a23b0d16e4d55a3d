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

// The driver of AutoCAD and IntelliCAD 98, which have an automation object: layers are switched
// and created through it, every other command is typed piece by piece, a piece every 20 ms, with
// pauses for the designer; the export script goes out as copy-data lines.
class AutoCadDriver : public ICADProgram {
  public:
    // Kinds of program.
    static constexpr std::int32_t AutoCAD14 = 0;
    static constexpr std::int32_t AutoCAD = 1;
    static constexpr std::int32_t IntelliCAD98 = 2;

    explicit AutoCadDriver(DriverServices services);

    std::int32_t Program() const { return program_; }
    // 1 finds AutoCAD, 3 IntelliCAD 98; other values change nothing. Raises 0x80040000 when a
    // program was found already.
    void SetInterface(std::int32_t value);

    std::vector<WindowHandle> ActionHWnds() override;
    WindowHandle hwnd() const override { return hWnd_; }
    std::string Name() const override { return name_; }
    std::string Path() const override { return path_; }
    // The registry's release text until attached, then the program's own.
    std::string Version() const override;
    void Attach(DriverHost& cad) override;
    void DoCommand(const std::string& command, const CadOptions& options,
                   const ItemValues* item) override;
    void DoClick(std::int32_t button, std::int16_t x, std::int16_t y) override;
    void DoKeyPress(std::int32_t keyAscii) override;
    void Quit() override { cad_ = nullptr; }
    // While a burst of keys is sent, and while the rest of a command is due on the piece timer;
    // not while it waits for the designer at a pause.
    bool Typing() const override;
    bool Busy() const override;

    // A command text cut where a bracket group or a "_" outside one begins.
    static std::vector<std::string> CutIntoPieces(const std::string& command);

  private:
    void discoverAutoCAD();
    void discoverIntelliCAD();
    std::shared_ptr<AutomationObject> activeDocument() const;
    void nextCommand();
    void executePiece(const std::string& piece);
    void layerPiece(const std::vector<std::string>& elements);
    void processCommand(const std::string& text);
    void typeError(const std::string& word);
    void cancelWaitingCommand();
    void exportData();
    void exportTick();

    DriverServices services_;
    Platform& platform_;
    std::int32_t program_ = 0;
    std::shared_ptr<AutomationObject> app_;
    DriverHost* cad_ = nullptr;
    WindowHandle hWnd_ = 0;
    WindowHandle hWndCommandLine_ = 0;
    std::string name_;
    std::string path_;
    std::string version_;
    float versionNumber_ = 0;
    std::string pending_;
    std::int32_t keysToSkip_ = 0;
    std::deque<std::string> queue_;
    std::deque<std::string> exportQueue_;
    bool layerBusy_ = false;
    bool typing_ = false;  // inside a burst of keys, whose replies may run other events
    bool stopped_ = false;  // an error word ended the command; its pieces wait for nobody
    float mapScale_ = 0;
    OneShotTimer timerNextCmd_;
    OneShotTimer timerExport_;
    std::vector<DriverSupport::ConfigEdit> edits_;
};

}  // namespace welmar
