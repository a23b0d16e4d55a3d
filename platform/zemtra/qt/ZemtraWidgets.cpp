/*
 * Sets a window's stay-on-top flag, stores and re-applies geometry through ZemtraSettings, and
 * filters typed numbers. Saving keeps the unmaximized rectangle beside a maximized flag; restoring
 * sets that rectangle before maximizing, so the window has a size to return to. Child controls
 * share both paths but skip the screen check and the maximized state.
 */
#include "ZemtraWidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "../ZemtraSettings.h"

namespace zemtra {

void ZemtraWidgets::SetTopmost(QWidget* window, bool onTop) {
    // Must be read before the flag changes; a window that was hidden stays hidden.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window->show();  // changing window flags hides a shown window
    }
}

void ZemtraWidgets::SaveFormPosition(ZemtraSettings& settings, std::int32_t section,
                                     const QWidget* window, const QString& key) {
    const QRect frame = window->isWindow() ? window->normalGeometry() : window->geometry();
    // Falls back to the current geometry when no valid normal rectangle is known.
    const QRect rect = frame.isValid() ? frame : window->geometry();
    settings.SavePlacement(section, key.toStdString(),
                           {rect.x(), rect.y(), rect.width(), rect.height(),
                            window->isWindow() && window->isMaximized()});
}

void ZemtraWidgets::RestoreFormPosition(const ZemtraSettings& settings, std::int32_t section,
                                        QWidget* window, const QString& key) {
    const auto placement = settings.RestorePlacement(section, key.toStdString());
    if (!placement) {
        return;
    }
    QRect rect(placement->left, placement->top, placement->width, placement->height);
    if (window->isWindow()) {
        // Only the centre is tested, so a window partly off a screen stays where it was. A move
        // keeps the size.
        const QScreen* screen = QGuiApplication::screenAt(rect.center());
        if (screen == nullptr && QGuiApplication::primaryScreen() != nullptr) {
            rect.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        }
    }
    window->setGeometry(rect);
    if (placement->maximized && window->isWindow()) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

NumericKeyValidator::NumericKeyValidator(bool allowMinus, bool allowDecimal, QObject* parent)
    : QValidator(parent), allowMinus_(allowMinus), allowDecimal_(allowDecimal) {}

QValidator::State NumericKeyValidator::validate(QString& input, int&) const {
    bool seenMark = false;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c.isDigit()) {
            continue;
        }
        if (c == '-' && allowMinus_ && i == 0) {
            continue;
        }
        // Both marks share one flag, so "1,5.2" is refused like "1.5.2".
        if ((c == '.' || c == ',') && allowDecimal_ && !seenMark) {
            seenMark = true;
            continue;
        }
        return Invalid;
    }
    // Empty text and a lone "-" also end here, so acceptance does not promise a parsable number.
    return Acceptable;
}

}  // namespace zemtra
