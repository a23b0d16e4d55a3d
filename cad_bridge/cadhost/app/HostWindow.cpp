/*
 * Shows the state of a HostCore in Qt widgets and passes the user's input back to it. The
 * constructor hangs callbacks on the core and the bus, and from then on the core reports a change
 * through its changed callback, which leads to Refresh. Refresh reads the state again and brings
 * title, drawing frames, history, prompt, dialog and visibility into line with it. Keys, menu
 * picks and close requests go the other way, straight to the core, and do not touch the widgets
 * themselves.
 */
#include "HostWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <kallow/PromptService.h>

#include "AttributeDialogWidget.h"
#include "DrawingView.h"
#include "HostBus.h"
#include "HostCore.h"
#include "KeyInput.h"

namespace welmar::cadhost {

HostWindow::HostWindow(HostCore& core, HostBus& bus) : core_(core), bus_(bus) {
    setObjectName("frmCadHost");
    mdi_ = new QMdiArea;
    mdi_->setObjectName("mdiDrawings");
    setCentralWidget(mdi_);

    auto* commandLine = new QWidget;
    auto* layout = new QVBoxLayout(commandLine);
    layout->setContentsMargins(4, 2, 4, 4);
    history_ = new QPlainTextEdit;
    history_->setObjectName("txtHistory");
    history_->setReadOnly(true);
    // Without focus on the history, keys typed after a click on it still reach keyPressEvent of
    // this window.
    history_->setFocusPolicy(Qt::NoFocus);
    history_->setMaximumBlockCount(500);
    history_->setFixedHeight(110);
    prompt_ = new QLabel;
    prompt_->setObjectName("lblPrompt");
    // Typed input is part of this label, so text such as <b> must appear as typed and not be taken
    // for markup.
    prompt_->setTextFormat(Qt::PlainText);
    layout->addWidget(history_);
    layout->addWidget(prompt_);
    auto* dock = new QDockWidget(kCommandLineTitle);
    dock->setObjectName("dockHeadlands");
    dock->setWidget(commandLine);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    addDockWidget(Qt::BottomDockWidgetArea, dock);

    core_.changed = [this] { Refresh(); };
    // The core has already decided to close here, so closing_ makes closeEvent accept without
    // asking RequestClose again.
    core_.closeRequested = [this] {
        closing_ = true;
        qApp->quit();
    };
    core_.fileChooser = [this](const std::string& title, bool save) {
        kallow::FileRequest request;
        request.title = QString::fromStdString(title);
        request.nameFilters = {tr("Drawings (*.dxf *.dwg)"), tr("Texts (*.txt)"),
                               tr("All files (*)")};
        // Opening starts where the blank map is, which every new map should start from.
        if (!save) {
            // The first support folder that holds the file wins. When none does, the request goes
            // out without a folder.
            for (const std::string& folder : core_.session().SupportPath()) {
                if (QFileInfo::exists(QString::fromStdString(folder) + "/BLANKMAP.dxf")) {
                    request.folder = QString::fromStdString(folder);
                    break;
                }
            }
        }
        kallow::PromptService& prompts = kallow::PromptService::Current();
        const auto chosen =
            save ? prompts.SaveFile(this, request) : prompts.OpenFile(this, request);
        // An empty string tells the core that the user chose nothing.
        return chosen ? chosen->toStdString() : std::string();
    };
    bus_.menuBarChanged = [this] { RebuildMenuBar(); };
    bus_.windowFromPoint = [this](int x, int y) { return WindowAt(x, y); };
    // Only the main window has a native id to give; other handles yield 0.
    bus_.nativeWindow = [this](Handle window) -> qlonglong {
        return window == core_.MainWindow() ? qlonglong(winId()) : 0;
    };
    setFocusPolicy(Qt::StrongFocus);
    resize(1100, 900);
    RebuildMenuBar();
    // This comes last because Refresh uses the widgets made above and may already show the window.
    Refresh();
}

void HostWindow::Refresh() {
    const std::string title = core_.windows().Find(core_.MainWindow())->title;
    setWindowTitle(QString::fromStdString(title));

    auto& documents = core_.session().Documents();
    // frames_ runs parallel to the session's documents: frame i shows document i. Only documents
    // beyond the frames already there get a new one, so with 2 frames and 3 documents the loop
    // runs once, for index 2, and names it frame3.
    for (int i = frames_.size(); i < static_cast<int>(documents.size()); ++i) {
        auto* view = new DrawingView(core_, *documents[i], core_.ViewOf(i));
        QMdiSubWindow* frame = mdi_->addSubWindow(view);
        frame->setObjectName(QString("frame%1").arg(i + 1));
        frame->showMaximized();
        frames_.append(frame);
    }
    for (int i = 0; i < frames_.size(); ++i) {
        frames_[i]->setWindowTitle(QString::fromStdString(documents[i]->name));
        frames_[i]->widget()->update();
    }
    const int active = static_cast<int>(core_.session().ActiveIndex());
    // value() gives null for an index without a frame. The comparison avoids activating a frame
    // that is already active on each refresh.
    if (mdi_->activeSubWindow() != frames_.value(active))
        mdi_->setActiveSubWindow(frames_.value(active));

    QStringList lines;
    for (const std::string& line : core_.commandLine().History())
        lines.append(QString::fromStdString(line));
    const int keep = 200;
    // The newest lines are kept: of 230 lines, mid(30) drops the first 30.
    if (lines.size() > keep)
        lines = lines.mid(lines.size() - keep);
    history_->setPlainText(lines.join('\n'));
    // Setting the whole text anew loses the scroll position, so the view is moved back to the
    // latest line.
    history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
    prompt_->setText(
        QString::fromStdString(core_.commandLine().Prompt() + " " + core_.commandLine().Input()));

    // The widget follows the session's dialog. Closing deletes it because of WA_DeleteOnClose, and
    // the QPointer then turns null by itself, so the next dialog gets a fresh widget.
    if (core_.session().Dialog()) {
        if (!dialog_) {
            dialog_ = new AttributeDialogWidget(core_, this);
            dialog_->setAttribute(Qt::WA_DeleteOnClose);
            if (core_.Visible())
                dialog_->show();
        }
        dialog_->Refresh();
    } else if (dialog_) {
        dialog_->close();
    }
    if (core_.Visible() != isVisible())
        setVisible(core_.Visible());
}

void HostWindow::RebuildMenuBar() {
    menuBar()->clear();
    fillMenu(nullptr, core_.MenuBar());
}

// Fills one level and calls itself for each popup. A null menu stands for the menu bar itself,
// where separators and plain commands are left out. A handle that the model does not know adds
// nothing.
void HostWindow::fillMenu(QMenu* menu, std::int64_t handle) {
    const MenuModel& menus = core_.menus();
    const Menu* model = menus.Find(handle);
    if (!model)
        return;
    for (std::size_t i = 0; i < model->items.size(); ++i) {
        const MenuItem& item = model->items[i];
        const QString text = QString::fromStdString(item.text);
        if (item.popup) {
            QMenu* popup = menu ? menu->addMenu(text) : menuBar()->addMenu(text);
            // The lambdas run long after this loop, so they take copies of handles and ids instead
            // of the reference into the model.
            const std::int64_t popupHandle = item.popup;
            connect(popup, &QMenu::aboutToShow, this,
                    [this, popupHandle] { core_.OpenPopup(popupHandle); });
            if (menu) {
                // A submenu's head is highlighted by its position, flagged as a popup.
                const auto position = static_cast<std::int64_t>(i);
                connect(popup->menuAction(), &QAction::hovered, this, [this, handle, position] {
                    core_.HighlightMenu(handle, position,
                                        menu_flag::Popup | menu_flag::ByPosition);
                });
            } else {
                // Only a menu hanging from the bar ends menu mode when it hides. A submenu may
                // hide while its parent stays open.
                connect(popup, &QMenu::aboutToHide, this, [this] { core_.CloseMenus(); });
            }
            fillMenu(popup, item.popup);
        } else if (item.flags & menu_flag::Separator) {
            if (menu)
                menu->addSeparator();
        } else if (menu) {
            QAction* action = menu->addAction(text);
            const std::int64_t id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { core_.PickMenu(id); });
            connect(action, &QAction::hovered, this,
                    [this, id, handle] { core_.HighlightMenu(handle, id, menu_flag::ByCommand); });
        }
    }
}

std::int64_t HostWindow::WindowAt(int x, int y) const {
    // widgetAt returns the innermost widget, for instance the viewport inside the history, so the
    // search climbs the parents until it meets one that has a host handle. The dialog is a child
    // of this window and is met before it.
    for (QWidget* widget = QApplication::widgetAt(x, y); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<DrawingView*>(widget))
            return view->handle();
        if (widget == history_ || widget == prompt_)
            return core_.CommandLineWindow();
        if (widget == dialog_)
            return core_.DialogWindow();
        if (widget == this)
            return core_.MainWindow();
    }
    return 0;
}

void HostWindow::keyPressEvent(QKeyEvent* event) {
    // Keys without a counterpart in the host's keyboard model, such as the arrows, keep Qt's usual
    // handling.
    if (const auto key = KeyFromQt(*event))
        core_.Keys({*key});
    else
        QMainWindow::keyPressEvent(event);
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The order matters: once closing_ is set, the core is not asked a second time. If the core
    // refuses, ignoring the event keeps the window open.
    if (closing_ || core_.RequestClose()) {
        event->accept();
        qApp->quit();
    } else {
        event->ignore();
    }
}

}  // namespace welmar::cadhost
