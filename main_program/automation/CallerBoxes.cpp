#include "CallerBoxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QThread>
#include <QVariant>
#include <QWidget>

#include <kallow/WindowFamily.h>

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
