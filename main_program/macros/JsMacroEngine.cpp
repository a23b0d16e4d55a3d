#include "JsMacroEngine.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

#include <automation/Error.h>

#include "automation/Adaptor.h"
#include "automation/Application.h"

namespace orvdesk {

namespace {
const char* languageName(std::int32_t language) {
    switch (language) {
        case MacroEngine::VBScript:
            return "VBScript";
        case MacroEngine::PerlScript:
            return "PerlScript";
        default:
            return nullptr;
    }
}
}  // namespace

JsMacroEngine::JsMacroEngine()
    : adaptors_(std::make_unique<AdaptorSet>()),
      objects_(std::make_unique<MacroObjects>()),
      thread_(std::make_unique<MacroThread>(*objects_)) {}

// The macro thread goes first; then the adaptors, before the engine that wraps them.
JsMacroEngine::~JsMacroEngine() {
    thread_.reset();
    adaptors_.reset();
    objects_.reset();
}

void JsMacroEngine::fail(std::uint32_t number, const std::string& message,
                         const std::string& source) {
    errMessage_ = message;
    source_ = source;
    throw automation::Error(number, source, message);
}

void JsMacroEngine::Load(const std::string& file) {
    // Why a set could not be read is kept like a run's failure, so that a script finds why its
    // macros are missing.
    try {
        macros_ = ReadMacroSet(file);
    } catch (const automation::Error& error) {
        errMessage_ = error.Description();
        source_ = error.Source();
        throw;
    }
    filename_ = file;
    errMessage_.clear();
    source_.clear();
}

void JsMacroEngine::LoadDefaultMacros() {
    macros_ = DefaultMacroSet();
}

void JsMacroEngine::AddObject(const std::string& name, AppClass& app, bool /*addMembers*/) {
    auto* application = new ApplicationObject(*adaptors_, app);
    thread_->AddGlobal(QString::fromStdString(name), objects_->Register(application));
}

std::string JsMacroEngine::Run(std::int32_t shortcut, const std::string& name,
                               const std::vector<std::string>& params) {
    errMessage_.clear();
    source_.clear();
    if (const char* refused = languageName(language_)) {
        fail(kLanguageRefused, std::string(refused) +
                                   " macros cannot run on this system: choose JScript for this "
                                   "set under Preferences, Macros.");
    }
    if (language_ != JScript)
        fail(kLanguageRefused, "The macro language " + std::to_string(language_) +
                                   " is unknown: choose JScript for this set under Preferences, "
                                   "Macros.");
    std::string wanted = name;
    if (shortcut != 0) {
        if (shortcut < 1 || shortcut > 9)
            fail(kNoSuchMacro, "There is no macro shortcut " + std::to_string(shortcut) +
                                   ": the shortcuts are 1 to 9.");
        wanted = macros_.shortcuts[static_cast<std::size_t>(shortcut - 1)];
        if (wanted.empty())
            fail(kNoSuchMacro,
                 "No macro function is assigned to shortcut " + std::to_string(shortcut) + ".");
    }
    const auto* function = macros_.Find(wanted);
    if (function == nullptr)
        fail(kNoSuchMacro, "The macro function \"" + wanted + "\" does not exist in this set.");

    if (running_)
        fail(kMacroRunning, "The macro cannot start while another macro runs: stop that one or "
                            "wait for it to end.");
    const std::string functionName = function->first;
    const MacroThread::Outcome outcome = runOnMacroThread(*function, params);
    if (outcome.stopped)
        fail(kMacroStopped,
             "The macro \"" + functionName +
                 "\" was stopped before it ended. What it changed until then stays in the design.",
             std::string(kSource) + "." + functionName);
    if (outcome.undeclared)
        fail(kNoSuchMacro,
             "The macro \"" + functionName + "\" does not declare a function of that name.");
    if (outcome.failed) {
        // A failure of the program's own objects keeps its number and source.
        if (const auto error = objects_->TakeError())
            fail(error->Number(), error->Description(), error->Source());
        fail(kScriptError, outcome.message.toStdString(), std::string(kSource) + "." + functionName);
    }
    return outcome.value.toStdString();
}

MacroThread::Outcome JsMacroEngine::runOnMacroThread(
    const std::pair<std::string, std::string>& function, const std::vector<std::string>& params) {
    running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    objects_->TakeError();
    Adaptor::TakeError();
    QStringList arguments;
    for (const std::string& param : params)
        arguments << QString::fromStdString(param);

    std::optional<MacroThread::Outcome> outcome;
    QEventLoop quiet;
    QDialog* window = nullptr;
    thread_->Start(QString::fromStdString(function.second), QString::fromStdString(function.first),
                   arguments, [&](const MacroThread::Outcome& ended) {
                       outcome = ended;
                       if (window != nullptr)
                           window->done(QDialog::Accepted);
                       quiet.quit();
                   });
    // Most macros end at once: for that moment the user's input waits, so that nothing changes
    // the design under the macro.
    QTimer::singleShot(kQuietMilliseconds, &quiet, &QEventLoop::quit);
    quiet.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        // Modal: the user can stop the macro, and nothing else changes the design meanwhile.
        QDialog running(QApplication::activeWindow());
        window = &running;
        running.setObjectName("frmMacroRunning");
        running.setWindowTitle("Macro running");
        running.setModal(true);
        auto* text = new QLabel(QString::fromStdString(
            "The macro \"" + function.first +
            "\" is still running.\nStop it if it runs too long: what it changed until then "
            "stays in the design."));
        auto* stop = new QPushButton("&Stop Macro");
        stop->setObjectName("cmdStop");
        auto* layout = new QVBoxLayout(&running);
        layout->addWidget(text);
        layout->addWidget(stop, 0, Qt::AlignRight);
        QObject::connect(stop, &QPushButton::clicked, &running, [&] {
            text->setText("Stopping the macro...");
            stop->setEnabled(false);
            thread_->Stop();
        });
        // Closing the window asks the same.
        QObject::connect(&running, &QDialog::rejected, &running, [&] { thread_->Stop(); });
        if (!outcome)
            running.exec();
        window = nullptr;
    }
    // Once the program is ending (a log-out) every event loop returns at once without running.
    // The macro is stopped then, as the end stops it, which may only come once this call has
    // returned (a log-out while the macro's window is up ends the windows after the work below
    // it). Its end, which the stop brings soon, is taken from the macro's own events alone: the
    // windows' deferred deletions must wait for the loops under this call.
    bool stopped = false;
    while (!outcome) {
        if (quiet.exec(QEventLoop::ExcludeUserInputEvents) != kLoopRefused)
            continue;
        if (!std::exchange(stopped, true))
            thread_->Stop();
        QCoreApplication::sendPostedEvents(objects_.get(), QEvent::MetaCall);
        if (!outcome)
            QThread::msleep(kEndingPollMilliseconds);
    }
    return *outcome;
}

void JsMacroEngine::Stop() {
    if (running_)
        thread_->Stop();
}

std::unique_ptr<MacroEngine> NewJsMacroEngine() {
    return std::make_unique<JsMacroEngine>();
}

}  // namespace orvdesk
