#pragma once

#include <QObject>

class QWidget;

namespace orvdesk {

// F1 opens the help of the window the user works in. The branch sheets, the tool windows and
// the dialogs without a Help button that have a page (Starting Levels, Bookmarks, the comment
// editor, the macro dialog) open their own pages, docked or floating. A window with a Help button
// gets exactly what the button gives (the page of Preferences that is showing, the dialog's own
// topic), so the key and the button never disagree; any other window (the main window) opens
// the help contents. Installed on the application, it sees the key whichever control has the
// focus.
class HelpKey : public QObject {
    Q_OBJECT
  public:
    explicit HelpKey(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // `widget` is the one that has the focus.
    static void OpenHelpFor(QWidget* widget);
};

}  // namespace orvdesk
