#include "UtilitiesServer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <automation/Error.h>
#include <kallow/WindowBoxes.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>
#include <cmath>

#include <memory>

namespace fennick {
namespace {

bool validTool(int tool) {
    return tool >= 0 && tool < 6;
}

automation::Error currentError() {
    try {
        throw;
    } catch (const automation::Error& error) {
        return error;
    } catch (const std::exception& other) {
        return automation::Error(0x80004005, "Fennicks", other.what());
    } catch (...) {
        return automation::Error(0x80004005, "Fennicks", "Unknown error");
    }
}

// The error log, created on the first logged error and kept for the life of the process.
const quorva::QuorvaManager* errorLog() {
    static const std::unique_ptr<quorva::QuorvaManager> log = []() {
        try {
            return std::make_unique<quorva::QuorvaManager>();
        } catch (const automation::Error&) {
            return std::unique_ptr<quorva::QuorvaManager>();
        }
    }();
    return log.get();
}

int twipsPerPixel(double dotsPerInch) {
    return static_cast<int>(std::nearbyint(1440.0 / (dotsPerInch > 0 ? dotsPerInch : 96.0)));
}

}  // namespace

UtilitiesServer& UtilitiesServer::Instance() {
    static UtilitiesServer* server = new UtilitiesServer();  // lives as long as the process
    return *server;
}

void UtilitiesServer::SetWindowFactory(int tool, WindowFactory factory) {
    if (validTool(tool)) {
        factories_[static_cast<std::size_t>(tool)] = std::move(factory);
    }
}

void UtilitiesServer::ShowTool(int tool) {
    if (!validTool(tool) || !factories_[static_cast<std::size_t>(tool)]) {
        return;
    }
    const auto index = static_cast<std::size_t>(tool);
    if (unloading_[index] && !windows_[index].isNull()) {
        // The window closes first, as the Hide before asked: a fresh one comes up after it.
        showWhenUnloaded_[index] = true;
        return;
    }
    unloading_[index] = false;
    if (loading_[index]) {
        // A call served while the window is still loading (a prompt of its load lets the bus in):
        // the load that is running shows it, and there is never a second instance.
        return;
    }
    auto& window = windows_[index];
    if (window.isNull()) {
        loading_[index] = true;
        hideWhenLoaded_[index] = false;
        QWidget* created = nullptr;
        try {
            created = factories_[index]();
        } catch (...) {
            loading_[index] = false;
            throw;
        }
        loading_[index] = false;
        window = created;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A closed window is gone: the next Show builds a fresh one that loads its settings again.
        connect(window, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, &UtilitiesServer::checkUnused); });
        if (hideWhenLoaded_[index]) {
            // Hidden while it loaded: it closes as soon as it exists, storing what it loaded.
            hideWhenLoaded_[index] = false;
            window->close();
            return;
        }
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void UtilitiesServer::HideTool(int tool) {
    if (!validTool(tool)) {
        return;
    }
    const auto index = static_cast<std::size_t>(tool);
    if (loading_[index]) {
        hideWhenLoaded_[index] = true;
        return;
    }
    showWhenUnloaded_[index] = false;
    QWidget* window = windows_[index];
    if (window == nullptr || unloading_[index]) {
        return;
    }
    // A call served while one of the window's boxes is up runs inside that box's event loop,
    // above the command that opened it: closed now, the window would be deleted under that
    // command.
    unloading_[index] = true;
    unloading_[index] = kallow::UnloadClearOfBoxes(window, [this, tool, index] {
        unloading_[index] = false;
        if (QWidget* closing = windows_[index]) {
            closing->close();
        }
        // The closed window goes from the event loop, and a client's Show may be served first
        // (a script's Show right after its Hide, once the box's loop has let the Hide's unload
        // run): that Show builds a fresh window rather than showing this one just before it goes.
        windows_[index] = nullptr;
        if (showWhenUnloaded_[index]) {
            showWhenUnloaded_[index] = false;
            try {
                ShowTool(tool);
            } catch (...) {
                // The client that asked had its answer when the Show was put off.
                LogError("Fennicks.basORVUtils.ShowTool");
            }
        }
    });
}

QWidget* UtilitiesServer::Window(int tool) const {
    return validTool(tool) ? windows_[static_cast<std::size_t>(tool)].data() : nullptr;
}

void UtilitiesServer::AddHolder(const QString& client) {
    if (!client.isEmpty() && !holders_.contains(client)) {
        holders_.insert(client);
        emit HolderAdded(client);
    }
}

void UtilitiesServer::RemoveHolder(const QString& client) {
    holders_.remove(client);
    checkUnused();
}

void UtilitiesServer::checkUnused() {
    if (!holders_.isEmpty()) {
        return;
    }
    for (const auto& window : windows_) {
        if (!window.isNull()) {
            return;
        }
    }
    emit Unused();
}

void UtilitiesServer::Start() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        twipsX_ = twipsPerPixel(screen->logicalDotsPerInchX());
        twipsY_ = twipsPerPixel(screen->logicalDotsPerInchY());
    }
    helpFile_ = QString::fromStdString(zemtra::ZemtraSettings::ProgramFolder()) + "orvdesk.chm";
}

void UtilitiesServer::LogError(const std::string& source) {
    const automation::Error error = currentError();
    try {
        if (const auto* log = errorLog()) {
            log->LogError(error, quorva::CurrentThreadId(), source);
        }
    } catch (const automation::Error&) {
        // A log that cannot be written must not cost the handler the error it reports.
    }
}

void UtilitiesServer::PassUpError(const std::string& source) {
    const automation::Error error = currentError();
    try {
        if (const auto* log = errorLog()) {
            log->LogError(error, quorva::CurrentThreadId(), source);
        }
    } catch (const automation::Error&) {
    }
    throw automation::Error(error.Number(), source + " (Passed)", error.Description());
}

}  // namespace fennick
