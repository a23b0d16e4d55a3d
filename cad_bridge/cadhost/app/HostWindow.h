#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;

namespace welmar::cadhost {

class AttributeDialogWidget;
class DrawingView;
class HostBus;
class HostCore;

// The host's main window: a drawing window per document in an MDI area, the "Headlands"
// command line below, and the menu bar built from the host's menu model. It only shows the
// core and hands the user's keys, clicks and menu picks to it.
class HostWindow : public QMainWindow {
    Q_OBJECT
  public:
    HostWindow(HostCore& core, HostBus& bus);

    void Refresh();
    void RebuildMenuBar();
    // The host window under a screen point, 0 when the point is not on one.
    std::int64_t WindowAt(int x, int y) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void fillMenu(QMenu* menu, std::int64_t handle);

    HostCore& core_;
    HostBus& bus_;
    QMdiArea* mdi_;
    QPlainTextEdit* history_;
    QLabel* prompt_;
    QList<QMdiSubWindow*> frames_;
    QPointer<AttributeDialogWidget> dialog_;
    bool closing_ = false;
};

}  // namespace welmar::cadhost
