#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QDialog;
class QWidget;

namespace orvdesk {

// Which client's call put a box up. A box that a call shows itself (a script's Alert, the
// window of a macro it runs) is that client's, whatever window it stands over: its Quit ends
// the box with the client's other work. A box shown from an event that a loop nested under the
// call handles (the designer opening a dialog while the call waits on a box) is not the call's.
class CallerBoxes : public QObject {
  public:
    CallerBoxes() = default;
    ~CallerBoxes() override;
    CallerBoxes(const CallerBoxes&) = delete;
    CallerBoxes& operator=(const CallerBoxes&) = delete;

    // A call of `client` (the root of its objects; none for a caller of no client) in progress.
    class Call {
      public:
        Call(CallerBoxes& boxes, QObject* client);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

      private:
        CallerBoxes& boxes_;
    };

    // The client whose call put up `box` or the window it was opened from, directly or through
    // other windows (Qt's own "File not found" over a file dialog a script asked for is that
    // script's); none for a box of the designer's.
    static QObject* ClientOf(const QWidget* box);
    // The modal boxes up now that a Quit of `client`, whose main window is `main` (none while
    // hidden), ends, each before any it was opened from. A box is the client's whose call showed
    // it, whatever window it stands over. One no call showed is the designer's: it goes with the
    // window it was opened from or came up over, and one that stands over no window (a setting's
    // warning at the start) with the Quit of the last client whose window is shown, so that
    // another client's Quit leaves the designer's work alone (`anotherWindowShown`). A question
    // of the designer's (a message box with more than its OK) is not ended, nor any window it
    // was opened from: the Quit waits for the designer's answer.
    static std::vector<QPointer<QDialog>> EndedByQuitOf(const QObject* client, const QWidget* main,
                                                        bool anotherWindowShown);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct InProgress {
        QPointer<QObject> client;
        // The event loop the call runs in: a box it shows comes up before the box's own loop.
        int loopLevel;
    };
    std::vector<InProgress> calls_;
};

}  // namespace orvdesk
