#pragma once

// The designer's side of a desktop test over the branch sheet: the main window in front with a
// small branch in its sheet, the program's windows as the window manager shows them, the text
// each window was typed, and a script of steps that goes on inside the modal boxes it meets.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPoint>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WindowManagerView.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk::testing {

// The shown top-level window of the program that `which` picks; null when there is none.
inline QWidget* shown(const std::function<bool(QWidget*)>& which) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && which(top))
            return top;
    }
    return nullptr;
}

inline QMessageBox* boxTitled(const QString& title) {
    return qobject_cast<QMessageBox*>(shown([&](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) != nullptr && w->windowTitle() == title;
    }));
}

// The program's windows as the window manager stacks them, bottom first.
inline std::vector<WId> stacking() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    std::vector<WId> out;
    if (atom == nullptr)
        return out;
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    free(atom);
    if (list == nullptr)
        return out;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
    out.assign(ids, ids + xcb_get_property_value_length(list) / 4);
    free(list);
    return out;
}

// The text typed into each window of the program: the key presses that reach the widget with the
// keyboard, however they got there. A key the program takes back from a window (one typed for a
// window still coming up) may be counted for that window too.
class TypedInto : public QObject {
  public:
    TypedInto() { qApp->installEventFilter(this); }
    ~TypedInto() override { qApp->removeEventFilter(this); }
    QString operator[](const QWidget* window) const { return text_.value(window); }
    void Clear() { text_.clear(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
            text_[static_cast<QWidget*>(watched)->window()] +=
                static_cast<QKeyEvent*>(event)->text();
        return false;
    }

  private:
    QHash<const QWidget*, QString> text_;
};

// Whether the window manager stacks `box` above every other shown window of the program.
inline bool onTop(QWidget* box) {
    const std::vector<WId> order = stacking();
    const auto place = [&](QWidget* w) {
        const auto at = std::find(order.begin(), order.end(), w->winId());
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    };
    const int mine = place(box);
    if (mine < 0)
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != box && top->isVisible() && !top->isMinimized() && place(top) > mine)
            return false;
    }
    return true;
}

// The designer's part of a test, run from a timer so that it goes on inside the event loops of
// the modal boxes it meets: each step waits until its condition holds, then acts. A step that
// opens a modal box posts its action, so that the script goes on inside the box. A step that
// does not come within its time fails the script, which then closes every dialog left up.
class Designer {
  public:
    Designer& Then(
        std::string what, std::function<bool()> ready, std::function<void()> act = [] {}) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }
    Designer& Do(std::string what, std::function<void()> act) {
        return Then(
            std::move(what), [] { return true; }, std::move(act));
    }
    // Runs the steps; an empty text when all were done, else the step that did not come.
    std::string Run(int perStep = 60000) {
        std::size_t next = 0;
        std::string failed;
        bool done = false;
        QElapsedTimer waiting;
        waiting.start();
        QTimer tick;
        // Once failed, every dialog that comes up is closed until the script's caller is back.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!failed.empty())
                testing::RejectShownDialogs();
            if (done)
                return;
            if (next == steps_.size()) {
                done = true;
                return;
            }
            Step& step = steps_[next];
            if (!step.ready()) {
                if (waiting.elapsed() < perStep)
                    return;
                failed = step.what + " (" + keyboardWhere() + ")";
                done = true;
                testing::RejectShownDialogs();
                return;
            }
            ++next;
            waiting.restart();
            step.act();
        });
        tick.start(20);
        testing::waitFor([&] { return done; }, perStep * static_cast<int>(steps_.size() + 1));
        steps_.clear();
        return done ? failed : "the script did not end";
    }

  private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
};

// A busy loop on each core (four at most) while it lives, as a machine doing other work.
class BusyCores {
  public:
    BusyCores() {
        for (unsigned n = std::clamp(std::thread::hardware_concurrency(), 1U, 4U); n > 0; --n)
            loops_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (busy_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyCores() {
        busy_ = false;
        for (std::thread& loop : loops_)
            loop.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

  private:
    std::atomic<bool> busy_{true};
    std::vector<std::thread> loops_;
};

// The main window in front, its design equipped with one branch of two items whose sheet is
// open on its key-in row.
class SheetInFrontFixture : public DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped())
            return;
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        prompts_ = nullptr;
        window_ = &showMain();
        project_ = app().ActiveProject();
        project_->SetAutoCalc(true);
        project_->SetAutoPower(false);
        plant::Equip(*project_);
        branch_ = project_->Branches()->Item(1);
        branch_->SetName("Main St");
        for (std::int16_t f = 0; f < 5; ++f)
            branch_->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        branch_->AddItem("150.7");
        branch_->AddItem("-4");
        project_->SetDirty(false);
        sheets().SetVisible(branch_, true);
        ASSERT_TRUE(waitFor([&] { return sheets().Window(branch_) != nullptr; }));
        toKeyInRow();
    }
    void TearDown() override {
        if (!onDesktop())
            return;
        testing::RejectShownDialogs();
        project_.reset();
        branch_.reset();
        DesktopFixture::TearDown();
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }
    void toKeyInRow() {
        sheets().Window(branch_)->GotoItem(branch_->ItemCount() + 1);
        sheets().Window(branch_)->SetFocus();
    }

    // The main window has the keyboard, and in it the sheet in front.
    bool sheetHasKeyboard() {
        QtBranchWindow* current = sheets().Current();
        if (current == nullptr || !hasKeyboard(window_))
            return false;
        QWidget* sheet = current->Form()->Sheet();
        QWidget* focus = QApplication::focusWidget();
        return focus == sheet || sheet->isAncestorOf(focus);
    }

    // The branch's codes, with the point as decimal mark whatever the locale.
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= branch_->ItemCount(); ++i) {
            std::string code = branch_->Item(i)->KeyinCode();
            std::replace(code.begin(), code.end(), ',', '.');
            out.push_back(code);
        }
        return out;
    }

    // A click at the middle of `widget`; the pointer may be there already (a box where the one
    // before it stood).
    static void clickAt(QWidget* widget) {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }

    std::shared_ptr<brannoc::Project> project_;
    BranchPtr branch_;
};

}  // namespace orvdesk::testing
