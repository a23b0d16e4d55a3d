#include "JsMacroEngine.h"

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

JsMacroEngine::JsMacroEngine() : adaptors_(std::make_unique<AdaptorSet>()) {}

// The adaptors go before the engine that wraps them.
JsMacroEngine::~JsMacroEngine() {
    adaptors_.reset();
}

void JsMacroEngine::fail(std::uint32_t number, const std::string& message,
                         const std::string& source) {
    errMessage_ = message;
    source_ = source;
    throw automation::Error(number, source, message);
}

void JsMacroEngine::Load(const std::string& file) {
    macros_ = ReadMacroSet(file);
    filename_ = file;
}

void JsMacroEngine::LoadDefaultMacros() {
    macros_ = DefaultMacroSet();
}

void JsMacroEngine::AddObject(const std::string& name, AppClass& app, bool /*addMembers*/) {
    auto* application = new ApplicationObject(*adaptors_, app);
    engine_.globalObject().setProperty(QString::fromStdString(name),
                                       engine_.newQObject(application));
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

    const QString functionName = QString::fromStdString(function->first);
    // The function's declaration is evaluated afresh so that an edited set runs its newest code.
    QJSValue declared =
        engine_.evaluate(QString::fromStdString(function->second), "macro:" + functionName);
    if (declared.isError())
        fail(kScriptError,
             declared.toString().toStdString() + " (line " +
                 std::to_string(declared.property("lineNumber").toInt()) + ")",
             std::string(kSource) + "." + function->first);
    QJSValue callable = engine_.globalObject().property(functionName);
    if (!callable.isCallable())
        fail(kNoSuchMacro,
             "The macro \"" + function->first + "\" does not declare a function of that name.");
    QJSValueList arguments;
    for (const std::string& param : params)
        arguments << QJSValue(QString::fromStdString(param));
    Adaptor::TakeError();
    const QJSValue result = callable.call(arguments);
    if (result.isError()) {
        // A failure of the program's own objects keeps its number and source.
        if (const auto error = Adaptor::TakeError())
            fail(error->Number(), error->Description(), error->Source());
        fail(kScriptError,
             result.toString().toStdString() + " (line " +
                 std::to_string(result.property("lineNumber").toInt()) + ")",
             std::string(kSource) + "." + function->first);
    }
    return result.isUndefined() || result.isNull() ? std::string()
                                                   : result.toString().toStdString();
}

std::unique_ptr<MacroEngine> NewJsMacroEngine() {
    return std::make_unique<JsMacroEngine>();
}

}  // namespace orvdesk
