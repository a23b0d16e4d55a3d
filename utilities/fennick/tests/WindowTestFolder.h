#pragma once

#include <QTemporaryDir>

#include <quorva/QuorvaManager.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fennick::testing {

// A fresh settings folder for one test, and the entries the windows log meanwhile. The log file
// is one per test process: the program opens its log once, on the first error it reports.
class WindowTestFolder {
  public:
    WindowTestFolder() {
        ::setenv("ORVANE_CONFIG_DIR", QString(config_.path() + "/").toLocal8Bit().constData(), 1);
        static const QTemporaryDir logFolder;
        ::setenv("ORVANE_LOG_FILE", QString(logFolder.path() + "/fennick.log").toLocal8Bit(), 0);
        start_ = quorva::ReadLog(logFile()).size();
    }
    ~WindowTestFolder() { ::unsetenv("ORVANE_CONFIG_DIR"); }
    WindowTestFolder(const WindowTestFolder&) = delete;
    WindowTestFolder& operator=(const WindowTestFolder&) = delete;

    QString Path() const { return config_.path(); }

    // The sources of the entries logged since this folder was made.
    std::vector<std::string> LoggedSources() const {
        std::vector<std::string> sources;
        const auto entries = quorva::ReadLog(logFile());
        for (std::size_t i = start_; i < entries.size(); ++i) {
            sources.push_back(entries[i].source);
        }
        return sources;
    }

  private:
    static std::string logFile() { return std::getenv("ORVANE_LOG_FILE"); }

    QTemporaryDir config_;
    std::size_t start_ = 0;
};

}  // namespace fennick::testing
