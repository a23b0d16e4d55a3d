#pragma once

#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "WindowTestEnvironment.h"

namespace fennick::testing {

// A fresh settings folder for one test, and the entries the windows log meanwhile, for tests
// that script their prompts themselves.
class WindowTestFolder {
  public:
    WindowTestFolder() : start_(WindowTestEnvironment::LogCount()) {
        ::setenv("ORVANE_CONFIG_DIR", QString(config_.path() + "/").toLocal8Bit().constData(), 1);
    }
    ~WindowTestFolder() { ::unsetenv("ORVANE_CONFIG_DIR"); }
    WindowTestFolder(const WindowTestFolder&) = delete;
    WindowTestFolder& operator=(const WindowTestFolder&) = delete;

    QString Path() const { return config_.path(); }

    // The sources of the entries logged since this folder was made.
    std::vector<std::string> LoggedSources() const {
        return WindowTestEnvironment::LoggedSince(start_);
    }

  private:
    QTemporaryDir config_;
    std::size_t start_ = 0;
};

}  // namespace fennick::testing
