#pragma once

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "controller/tests/BridgeFolders.h"
#include "symbols/qt/PaletteHost.h"
#include "symbols/qt/PaletteSurface.h"

namespace welmar::testing_support {

// A shown toolbar window with its palette surface, the palette host over them, and the command
// keys the host handed on.
class PaletteFixture : public BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        window = std::make_unique<QWidget>();
        window->setObjectName("frmToolbar");
        window->setGeometry(120, 90, 400, 180);
        surface = new PaletteSurface(window.get());
        surface->setObjectName("picDropDown");
        window->show();
        host = std::make_unique<PaletteHost>(
            window.get(), surface, [this](const std::string& code) { sent.push_back(code); });
    }
    void TearDown() override {
        host.reset();
        window.reset();
        BridgeFolders::TearDown();
    }
    MenuToolbar& Palette() { return host->Palette(); }

    std::unique_ptr<QWidget> window;
    PaletteSurface* surface = nullptr;
    std::unique_ptr<PaletteHost> host;
    std::vector<std::string> sent;
};

}  // namespace welmar::testing_support
