#include "CallerBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>

#include <algorithm>
#include <set>
#include <utility>

namespace orvdesk {
namespace {

constexpr const char* kShownFor = "orvdeskShownForClient";

}  // namespace

CallerBoxes::~CallerBoxes() {
    if (!calls_.empty())
        QCoreApplication::instance()->removeEventFilter(this);
}

CallerBoxes::Call::Call(CallerBoxes& boxes, QObject* client) : boxes_(boxes) {
    // Watched only while a call runs: the program's own events pass by otherwise.
    if (boxes_.calls_.empty() && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(&boxes_);
    boxes_.calls_.push_back({client, QThread::currentThread()->loopLevel()});
}

CallerBoxes::Call::~Call() {
    boxes_.calls_.pop_back();
    if (boxes_.calls_.empty() && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(&boxes_);
}

QObject* CallerBoxes::ClientOf(const QWidget* box) {
    // A chain of windows is short; the bound only keeps a loop of notes from hanging.
    int steps = 0;
    for (const QWidget* w = box; w != nullptr && steps < 64; ++steps) {
        const QVariant shownFor = w->property(kShownFor);
        if (shownFor.isValid())
            return shownFor.value<QPointer<QObject>>().data();
        const QWidget* next = kallow::OpenerOf(w);
        if (next == nullptr)
            next = w->property(kallow::kShownOver).value<QPointer<QWidget>>().data();
        w = next;
    }
    return nullptr;
}

namespace {

// How many windows `window` was opened from, directly or through others.
int openedThrough(const QWidget& window) {
    int depth = 0;
    for (const QWidget* w = kallow::OpenerOf(&window); w != nullptr && depth < 64;
         w = kallow::OpenerOf(w))
        ++depth;
    return depth;
}

// A box made for no window that came up while no window of the program was in front, or one
// opened from such a box.
bool standsOverNoWindow(const QWidget& box) {
    const QWidget* root = &box;
    for (int steps = 0; steps < 64 && kallow::OpenerOf(root) != nullptr; ++steps)
        root = kallow::OpenerOf(root);
    return qobject_cast<const QDialog*>(root) != nullptr &&
           root->property(kallow::kShownOver).value<QPointer<QWidget>>().isNull();
}

// A message box that asks something, as against a notice with only its OK.
bool asks(const QDialog& box) {
    const auto* message = qobject_cast<const QMessageBox*>(&box);
    return message != nullptr && message->buttons().size() > 1;
}

}  // namespace

std::vector<QPointer<QDialog>> CallerBoxes::EndedByQuitOf(const QObject* client,
                                                          const QWidget* main,
                                                          bool anotherWindowShown) {
    // All that are up now, before any goes.
    std::vector<std::pair<int, QPointer<QDialog>>> ending;
    // A question the designer has up is theirs to answer, as a command's own questions are: the
    // Quit waits for it, and for the windows it was opened from, whose work goes on with its
    // answer (a save the designer asked for).
    std::set<const QWidget*> waitedFor;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(window);
        if (box == nullptr || !box->isVisible() ||
            !(box->isModal() || box->property(kallow::PromptService::kEmulatedModal).toBool()))
            continue;
        const QObject* shownFor = ClientOf(box);
        const bool its = shownFor != nullptr
                             ? shownFor == client
                             : kallow::ShownFrom(box, main) ||
                                   (!anotherWindowShown && standsOverNoWindow(*box));
        if (!its)
            continue;
        if (shownFor == nullptr && asks(*box)) {
            int steps = 0;
            for (const QWidget* w = box; w != nullptr && steps < 64; w = kallow::OpenerOf(w), ++steps)
                waitedFor.insert(w);
            continue;
        }
        ending.emplace_back(openedThrough(*box), box);
    }
    std::erase_if(ending, [&](const auto& entry) { return waitedFor.count(entry.second.data()); });
    // A box opened from another runs its loop inside that one's: the innermost ends first, or
    // it would stay on the screen with its loop running when the one below has gone.
    std::stable_sort(ending.begin(), ending.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<QPointer<QDialog>> boxes;
    for (auto& [depth, box] : ending)
        boxes.push_back(std::move(box));
    return boxes;
}

bool CallerBoxes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || calls_.empty())
        return false;
    auto* box = qobject_cast<QDialog*>(watched);
    if (box == nullptr || !box->isWindow() || box->property(kShownFor).isValid())
        return false;
    const InProgress& call = calls_.back();
    if (!call.client.isNull() && call.loopLevel == QThread::currentThread()->loopLevel())
        box->setProperty(kShownFor, QVariant::fromValue(call.client));
    return false;
}

}  // namespace orvdesk
