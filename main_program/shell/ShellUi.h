#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvdesk {

// What the shell needs of the desktop beneath it: message boxes, the common file dialogs, the
// mouse pointer, a pass of the event loop and the screen's measures. The shell stays plain C++;
// the Qt layer implements this over the prompt service, and tests script it.
class ShellUi {
  public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
    enum class Pointer { Default, Hourglass, ArrowHourglass };

    // A common file dialog as the commands describe it: "Description|pattern|..." filter, the
    // common-dialog flag word, and the start values.
    struct FileDialog {
        bool save = false;
        std::string filter;
        std::string fileName;
        std::string initialDir;
        std::string defaultExt;  // without the point
        std::int32_t flags = 0;
    };

    virtual ~ShellUi() = default;

    // `defaultCancel` makes Cancel the default button where the box has one.
    virtual Answer Message(const std::string& title, const std::string& text, Buttons buttons,
                           Icon icon, bool defaultCancel = false) = 0;
    // An OK box the designer did not raise: it tells what the program found on its own (a
    // journal put aside as a design opens), so it is read before it is answered, never answered
    // by a key typed ahead for something else.
    virtual void TellUnasked(const std::string& title, const std::string& text, Icon icon) {
        Message(title, text, Buttons::Ok, icon);
    }
    // As TellUnasked, for what a script's call found on its own (a journal beside a design file it
    // read): the box comes once the call has returned, so that no script waits for an answer
    // only the designer can give. The script hears the same words from its call.
    virtual void TellUnaskedAfterCall(const std::string& title, const std::string& text,
                                      Icon icon) {
        TellUnasked(title, text, icon);
    }
    // A question that comes between a command and the dialog the designer expects from it (save
    // the changes first?): the designer may be typing ahead for that dialog, so it too is read
    // before it is answered.
    virtual Answer AskUnasked(const std::string& title, const std::string& text, Buttons buttons,
                              Icon icon) {
        return Message(title, text, buttons, icon);
    }
    // The chosen path; nothing when the user cancelled. A dialog that fails raises
    // automation::Error.
    virtual std::optional<std::string> ChooseFile(const FileDialog& dialog) = 0;
    virtual void SetPointer(Pointer pointer) = 0;
    // Lets pending window messages run once; what the designer types meanwhile waits for the work
    // that follows (a save, a load), which it was typed after.
    virtual void DoEvents() = 0;
    // True while DoEvents runs: the command that called it goes on once the messages have run,
    // so a message handled meanwhile must leave its window and its work in place.
    static bool LettingMessagesRun() { return lettingMessagesRun_ > 0; }
    virtual float TwipsPerPixelX() const = 0;
    virtual float TwipsPerPixelY() const = 0;
    // The primary screen in twips.
    virtual float ScreenWidth() const = 0;
    virtual float ScreenHeight() const = 0;

  protected:
    // Held by DoEvents while the messages run.
    struct MessagesRunning {
        MessagesRunning() { ++lettingMessagesRun_; }
        ~MessagesRunning() { --lettingMessagesRun_; }
        MessagesRunning(const MessagesRunning&) = delete;
        MessagesRunning& operator=(const MessagesRunning&) = delete;
    };

  private:
    static inline int lettingMessagesRun_ = 0;
};

}  // namespace orvdesk
