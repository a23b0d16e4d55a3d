#pragma once

// A controller over recording windows, a scripted desktop and a settings file of its own in a
// temporary folder that the fixture removes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <zemtra/ZemtraSettings.h>

#include "FormDoubles.h"
#include "shell/AppClass.h"

namespace orvdesk::doubles {

class ShellFixture : public ::testing::Test {
  protected:
    ShellFixture() {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("orvdesk-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        ui.log = &forms.log;
    }
    ~ShellFixture() override {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    AppClass& Start() {
        app = std::make_unique<AppClass>(AppClass::Services{&forms, &ui, settings.get(), nullptr});
        return *app;
    }
    // Ends the controller (which writes its settings) and starts a new one on the same file.
    AppClass& Restart() {
        app.reset();
        forms = RecordingRegistry{};
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        return Start();
    }

  public:
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    RecordingRegistry forms;
    ScriptedShellUi ui;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    std::unique_ptr<AppClass> app;
};

}  // namespace orvdesk::doubles
