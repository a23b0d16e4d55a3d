#include "WindowBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

#include "PromptService.h"
#include "WindowFamily.h"

namespace kallow {
namespace {

constexpr const char* kLoopLevel = "kallowBoxLoopLevel";
// How soon an unload that still waits looks again: a box of another window up below the
// window's own keeps it waiting for as long as the designer takes to answer that box.
constexpr int kLookAgainMs = 25;

int loopLevel() {
    return QThread::currentThread()->loopLevel();
}

struct WaitingUnload {
    QPointer<QWidget> window;
    // The level of the event loop that the window's lowest box returns to: the command that
    // opened that box runs there.
    int clearAt = 1;
    std::function<void()> unload;
    std::unique_ptr<const PromptService::NobodyAnswers> nobodyAnswers;
};

// A timer fires in whichever event loop runs, a box's too: the unload waits for the loop that
// runs it to be no deeper than the window's commands.
void unloadWhenClear(std::shared_ptr<WaitingUnload> waiting, int delay) {
    QTimer::singleShot(delay, qApp, [waiting]() mutable {
        if (waiting->window.isNull())
            return;
        if (loopLevel() > waiting->clearAt) {
            unloadWhenClear(std::move(waiting), kLookAgainMs);
            return;
        }
        // What the unload itself asks (its own question) is asked as always.
        waiting->nobodyAnswers.reset();
        waiting->unload();
    });
}

}  // namespace

void NoteBoxLoop(QWidget& box) {
    box.setProperty(kLoopLevel, loopLevel() + 1);
}

void ForgetBoxLoop(QWidget& box) {
    box.setProperty(kLoopLevel, QVariant());
}

std::vector<QPointer<QDialog>> BoxesOf(const QWidget* window) {
    std::vector<std::pair<int, QDialog*>> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(top);
        if (box == nullptr || !box->isVisible())
            continue;
        const QVariant level = box->property(kLoopLevel);
        if (level.isValid() && (window == nullptr || ShownFrom(box, window)))
            found.emplace_back(level.toInt(), box);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<QPointer<QDialog>> boxes;
    for (const auto& [level, box] : found)
        boxes.emplace_back(box);
    return boxes;
}

bool UnloadClearOfBoxes(QWidget* window, std::function<void()> unload) {
    const std::vector<QPointer<QDialog>> boxes = BoxesOf(window);
    if (boxes.empty()) {
        unload();
        return false;
    }
    auto waiting = std::make_shared<WaitingUnload>();
    waiting->window = window;
    waiting->clearAt = boxes.back()->property(kLoopLevel).toInt() - 1;
    waiting->unload = std::move(unload);
    waiting->nobodyAnswers = std::make_unique<const PromptService::NobodyAnswers>(window, true);
    for (const QPointer<QDialog>& box : boxes) {
        if (!box.isNull())
            box->reject();
    }
    unloadWhenClear(std::move(waiting), 0);
    return true;
}

}  // namespace kallow
