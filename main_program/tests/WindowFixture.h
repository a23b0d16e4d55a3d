#pragma once

// A controller over the program's own Qt windows, with scripted prompts, a settings file and a
// log of the test's own; and a place for the pictures of the windows.

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "windows/QtFormRegistry.h"
#include "windows/shared/QtShellUi.h"

namespace orvdesk::testing {

class WindowFixture : public ::testing::Test {
  public:
    // Pictures go beside the test binary, to be looked at.
    static std::filesystem::path picture(const std::string& name) {
        const std::filesystem::path folder = ORVDESK_PICTURE_DIR;
        std::filesystem::create_directories(folder);
        return folder / (name + ".png");
    }

  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvdesk-windows-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        before_ = MainProgram::ErrorLog();
        MainProgram::SetErrorLog(std::make_shared<const quorva::QuorvaManager>(folder_ / "log"));
        auto prompts = std::make_unique<kallow::ScriptedPromptService>();
        prompts_ = prompts.get();
        kallow::PromptService::Install(std::move(prompts));
        settings_ = std::make_unique<zemtra::ZemtraSettings>(folder_ / "settings.ini");
    }
    void TearDown() override {
        app_.reset();
        kallow::PromptService::Install(nullptr);
        MainProgram::SetErrorLog(before_);
        std::filesystem::remove_all(folder_);
    }

    AppClass& app() {
        if (!app_)
            app_ = std::make_unique<AppClass>(
                AppClass::Services{&forms_, &ui_, settings_.get(), nullptr, outsideTools_});
        return *app_;
    }

    std::vector<quorva::LogEntry> log() const { return quorva::ReadLog(folder_ / "log"); }

    std::filesystem::path folder_;
    std::shared_ptr<const quorva::QuorvaManager> before_;
    kallow::ScriptedPromptService* prompts_ = nullptr;
    std::unique_ptr<zemtra::ZemtraSettings> settings_;
    QtShellUi ui_;
    QtFormRegistry forms_;
    // The reports, mail and other outside programs the program finds; none when null.
    OutsideTools* outsideTools_ = nullptr;
    std::unique_ptr<AppClass> app_;
};

}  // namespace orvdesk::testing
