#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvdesk {

class AppClass;

// A macro engine ("ORVMacro.Macros"): one set of macro functions with nine shortcuts, kept in a
// macro database of its own. The controller creates two of them.
class MacroEngine {
  public:
    enum Language : std::int32_t { VBScript = 0, JScript = 1, PerlScript = 2 };
    // A set whose language was never chosen: the only one that runs on this system.
    static constexpr std::int32_t kDefaultLanguage = JScript;

    virtual ~MacroEngine() = default;

    virtual std::int32_t Language() const = 0;
    virtual void SetLanguage(std::int32_t language) = 0;
    // Reads the set from a macro database; raises when the file is missing or unreadable, and
    // keeps why for errMessage and Source until the next Load or Run.
    virtual void Load(const std::string& file) = 0;
    // A small sample set.
    virtual void LoadDefaultMacros() = 0;
    virtual const std::string& Filename() const = 0;
    virtual void SetFilename(const std::string& file) = 0;
    // Makes the controller reachable from the macros under `name`.
    virtual void AddObject(const std::string& name, AppClass& app, bool addMembers) = 0;
    // Shortcut 1..9 runs the function on that shortcut; 0 runs the function `name`. Returns the
    // function's result as text; a failure raises automation::Error and is kept for errMessage
    // and Source.
    virtual std::string Run(std::int32_t shortcut, const std::string& name = {},
                            const std::vector<std::string>& params = {}) = 0;
    // Stops the macro that runs, as the running window's Stop button does; nothing when none runs.
    virtual void Stop() = 0;
    virtual const std::string& errMessage() const = 0;
    virtual const std::string& Source() const = 0;
};

// Creates one engine; nullptr (or a throw) when no engine can be made.
using MacroEngineFactory = std::function<std::unique_ptr<MacroEngine>()>;

}  // namespace orvdesk
