#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace kallow {

enum class MessageIcon { None, Information, Question, Warning, Critical };

// The buttons a message box offers; the answer names the one pressed.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
// The button that Enter presses, by its place in the set: a question whose first answer destroys
// work names a later one. A place the set does not have falls back to the first button.
enum class MessageDefault { First, Second, Third };

struct FileRequest {
    QString title;
    QString folder;
    QString fileName;
    QString defaultSuffix;    // without the point
    QStringList nameFilters;  // Qt form: "Text Files (*.txt)"
    bool confirmOverwrite = true;
    // A save whose folder does not exist is refused in the dialog, which stays up for another.
    bool pathMustExist = false;
};

// A font as the font dialog shows and returns it, with the colour of its text.
struct FontChoice {
    QString name;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color = Qt::black;
};

// Every modal interaction of the programs goes through here, so that tests can answer them with a
// script instead of a window that would block.
class PromptService {
  public:
    virtual ~PromptService() = default;

    virtual MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                                  MessageButtons buttons, MessageIcon icon,
                                  MessageDefault defaultButton = MessageDefault::First) = 0;
    // An OK-only box that does not block the program's other windows in the window system: the
    // caller keeps their input while it is up (what a modal box would refuse), so that nothing
    // typed as it comes up is lost. Returns once the box is answered or its owner closes. Boxes
    // shown this way carry the property kEmulatedModal.
    virtual void Notice(QWidget* owner, const QString& title, const QString& text,
                        MessageIcon icon) {
        Message(owner, title, text, MessageButtons::Ok, icon);
    }
    static constexpr const char* kEmulatedModal = "kallowEmulatedModal";
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(QWidget* owner, const FileRequest& request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* owner, const FileRequest& request) = 0;
    // Lets the user set up `printer`; false when cancelled.
    virtual bool ChoosePrinter(QWidget* owner, QPrinter& printer) = 0;
    virtual void About(QWidget* owner, const QString& title, const QString& version) = 0;
    virtual void OpenHelp(QWidget* owner, const QUrl& page) = 0;
    // Shows a program's own modal dialog and returns its result code once it is closed.
    virtual int RunDialog(QDialog& dialog) = 0;
    // Shows a program's own modeless dialog or window (Find and Replace, Project Settings, System
    // Information, a mail's compose window) in front, with the keyboard, and returns at once. One
    // a script's call brings up (ScriptCall) unasked comes up without the keyboard, as ShowWindow
    // shows it: the designer may be typing into another window meanwhile.
    virtual void ShowDialog(QWidget& dialog);
    // Shows a window of the program's that is no box (a print preview, a report) in front. The
    // keyboard goes with it only when it is the answer to the designer's key or click: one a
    // script's call or a timer brings up leaves the keyboard where the designer types, whose
    // keys would otherwise land in a window that came up under them. The designer clicks it to
    // work in it.
    static void ShowWindow(QWidget& window);
    // The chosen colour or font; nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) = 0;
    virtual std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) = 0;
    // Opens a web page in the desktop's browser.
    virtual void OpenWebPage(QWidget* owner, const QUrl& page) = 0;

    // The service in use: the real dialogs unless a test installed another; while nobody answers
    // for some window, one that answers that window's prompts at once.
    static PromptService& Current();
    // While the program ends (a log-out) nobody is there to answer: every prompt asked meanwhile
    // is answered at once as cancelled, shown to nobody, and a program dialog run through
    // RunDialog returns rejected. A box that waited would hold the end for good. Counted, so that
    // nested ends each end their own.
    //
    // Held for one window (a script's Quit of a main window whose boxes were up), it answers only
    // the prompts of that window: those whose owner is the window or was opened from it, and
    // those of no owner that would stand over it. When the window's own boxes were ended for it
    // (`itsBoxesEnded`), so is a prompt of no owner that would stand over no window: the work
    // below those boxes unwinds while the keyboard has not yet gone back to a window. Every other
    // window's prompts are asked as always.
    class NobodyAnswers {
      public:
        NobodyAnswers();
        NobodyAnswers(QWidget* window, bool itsBoxesEnded);
        ~NobodyAnswers();
        NobodyAnswers(const NobodyAnswers&) = delete;
        NobodyAnswers& operator=(const NobodyAnswers&) = delete;

        // Whether this hold answers a prompt that would stand over `over` (none: no window).
        bool Answers(const QWidget* over) const;
        bool EveryWindow() const { return everyWindow_; }

      private:
        bool everyWindow_ = true;
        QPointer<QWidget> window_;
        bool itsBoxesEnded_ = false;
    };
    // A box or dialog is asked for only when it is the direct answer to the designer's last key
    // or click (DesignerInput): a refused entry's box, a dialog a key or a menu pick opens. Any
    // other, shown at start-up, from a timer, from a script's call or after work the designer
    // waited for, carries the property kUnasked, and the programs' key handling gives it no key
    // typed before it was on the screen and in front, nor one typed on without a pause after it
    // came: it is read before it is answered.
    //
    // An Unasked scope marks even a box that answers a key as unasked: one whose answer would
    // drop work the designer may not know of (a script's changes), which the key was not typed
    // for. Counted, so that nested scopes each end their own.
    class Unasked {
      public:
        Unasked();
        ~Unasked();
        Unasked(const Unasked&) = delete;
        Unasked& operator=(const Unasked&) = delete;
    };
    static constexpr const char* kUnasked = "kallowUnasked";
    // A ScriptCall scope holds while the program answers a script's call: what the call shows
    // was not asked for by the designer, whose last key may have come just before the call.
    // Counted, so that nested scopes each end their own.
    class ScriptCall {
      public:
        ScriptCall();
        ~ScriptCall();
        ScriptCall(const ScriptCall&) = delete;
        ScriptCall& operator=(const ScriptCall&) = delete;
    };
    // A ButtonsOnly scope makes the message box shown in it close by its buttons alone: Escape
    // and the window manager's close (Alt+F4, the title bar's button) do nothing, as with a
    // question whose every answer is a choice (Yes or No). Counted, so that nested scopes each
    // end their own.
    class ButtonsOnly {
      public:
        ButtonsOnly();
        ~ButtonsOnly();
        ButtonsOnly(const ButtonsOnly&) = delete;
        ButtonsOnly& operator=(const ButtonsOnly&) = delete;
    };
    static bool OnlyButtonsClose();
    // Whether a box shown now would not be asked for.
    static bool AskedUnasked();
    // Whether `window`, being shown, was not asked for: marked so, or shown past the service
    // while no answer to the designer runs.
    static bool ShownUnasked(const QWidget& window);
    // Every box and dialog the service shows carries this property: the programs' tests check
    // that none is shown past it, so that the key handling above meets every one.
    static constexpr const char* kThroughPrompts = "kallowThroughPrompts";
    // Marks `box`, about to be shown, as shown through the service, and as unasked unless it is
    // the answer to the designer's key or click, and notes the event loop it runs (WindowBoxes).
    // A service of its own (a test's) calls it for what it shows.
    static void MarkShown(QWidget& box);

    // True while the whole program ends: every prompt is answered.
    static bool NobodyAnswering();
    // Whether a prompt owned by `owner` (none: the window in front) is answered unseen now.
    static bool NobodyAnswering(const QWidget* owner);
    // Installs `service` for the rest of the process (or until the next call); null restores the
    // real dialogs.
    static void Install(std::unique_ptr<PromptService> service);
};

}  // namespace kallow
