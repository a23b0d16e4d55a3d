#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

// What both drivers share beyond the window and keystroke helpers: the edits they make to the
// CAD program's configuration, starting its program file, and the map export's script.
namespace welmar::DriverSupport {

// The support path with the data folder and its "Symbols" folder appended where an entry does
// not already equal them exactly (case counts); `value` unchanged when both are there.
std::string AppendBridgeFolders(const std::string& value, const std::string& dataFolder);

// One change to the CAD program's configuration. Discovery only notes them; they are made when
// the driver attaches, so only the program actually used is ever changed.
struct ConfigEdit {
    enum class Kind { SupportPathIni, SupportPathRegistry, RegistryNumber };
    Kind kind = Kind::RegistryNumber;
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string fileOrKey;  // ini file, or registry key
    std::string section;    // ini only
    std::string name;       // ini key, or registry value name
    double number = 0;      // RegistryNumber only
};

// Makes one edit: a support path is read again, and written only when a folder was missing.
void Apply(Platform& platform, const ConfigEdit& edit, const std::string& dataFolder);

// The program file to start for a registered path or command line: the path itself when it is an
// existing file, else the longest part before a blank that is one (its arguments dropped); empty
// when no existing file is named. Nothing is ever handed to a shell.
std::string ProgramFile(const std::string& path);

// The number a text begins with (blanks passed over); 0 when it begins with none.
double NumericValue(std::string_view text);
// Whether the whole text reads as one finite number with a point as its decimal mark, in every
// locale (blanks around it allowed).
bool IsNumber(std::string_view text);
// Characters (not bytes) of a UTF-8 text: what the CAD program reports back key by key.
std::size_t CharacterCount(std::string_view text);

// The four lines that have the CAD program write the three attribute extracts; `attext` is the
// command word with its ";" ("_ATTEXT;" or "_-ATTEXT;").
std::deque<std::string> ExportLines(const std::string& attext, const std::string& templatePrefix,
                                    const std::string& extractPrefix);
// The data folder's "Symbols" folder joined with "TEMPLT".
std::string TemplatePrefix(const std::string& dataFolder);
// Removes the extracts of an earlier export (the prefix followed by anything and ".txt");
// failures are passed over.
void DeleteOldExtracts(const std::string& extractPrefix);

// Marks a driver as typing for as long as it lives; a nested burst leaves the mark as it found it.
class TypingScope {
  public:
    explicit TypingScope(bool& typing) : typing_(typing), was_(typing) { typing_ = true; }
    ~TypingScope() { typing_ = was_; }
    TypingScope(const TypingScope&) = delete;
    TypingScope& operator=(const TypingScope&) = delete;

  private:
    bool& typing_;
    bool was_;
};

}  // namespace welmar::DriverSupport
