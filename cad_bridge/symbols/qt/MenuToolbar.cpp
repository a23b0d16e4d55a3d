#include "MenuToolbar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "platform/BridgeErrors.h"
#include "symbols/PaletteTable.h"

namespace welmar {
namespace {

std::string Source(const char* member) {
    return std::string(MenuToolbar::kSourcePrefix) + member;
}

// Runs one step of a member; a failure is logged and the next step runs.
template <typename Step>
void Run(const char* member, Step&& step) {
    try {
        step();
    } catch (...) {
        CadBridge::LogError(Source(member));
    }
}

bool IsActivationChange(QEvent::Type type) {
    return type == QEvent::WindowActivate || type == QEvent::WindowDeactivate ||
           type == QEvent::ActivationChange;
}

}  // namespace

MenuToolbar::MenuToolbar(QObject* parent) : QObject(parent) {}

MenuToolbar::~MenuToolbar() {
    try {
        Destroy();
    } catch (...) {
    }
}

std::string MenuToolbar::cellText(std::int32_t column, std::int32_t row, bool caption,
                                  const char* member) const {
    if (index_ < 1 || index_ > kPaletteCount || row < 1 || row > kPaletteRows)
        return {};
    std::string text;
    Run(member, [&] {
        if (column < 1 || column > kPaletteColumns)
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              Source(member));
        const PaletteCell& cell = Palettes()[index_ - 1].rows[row - 1][column - 1];
        text = caption ? cell.caption : cell.code;
    });
    return text;
}

std::string MenuToolbar::Caption(std::int32_t column, std::int32_t row) const {
    return cellText(column, row, true, "Caption");
}

std::string MenuToolbar::Command(std::int32_t column, std::int32_t row) const {
    return cellText(column, row, false, "Command");
}

void MenuToolbar::SetCurrentCell(std::int32_t column, std::int32_t row) {
    currentColumn_ = column;
    currentRow_ = row;
}

void MenuToolbar::Create(PaletteSurface* surface) {
    if (surface_)
        Destroy();
    createError_.reset();
    try {
        if (!surface)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              Source("Create"));
        if (!surface->parentWidget())
            throw automation::Error(automation::platform_error::ObjectNotSet, Source("Create"),
                                    "The palette surface has no window to go back to");
        surface_ = surface;
        home_ = surface->parentWidget();
        surface->setWindowFlag(Qt::FramelessWindowHint, true);
        surface->hide();
        surfaceGone_ = connect(surface, &QObject::destroyed, this, [this] { forgetSurface(); });
    } catch (const automation::Error& error) {
        createError_.emplace(error.Number(), Source("Create"), "Invalid object passed to Create");
        CadBridge::LogError(*createError_, Source("Create"));
        surface_ = nullptr;
        home_ = nullptr;
    }
}

void MenuToolbar::forgetSurface() {
    // The toolbar took its surface away without Destroy: whatever was shown on it is gone.
    disconnect(surfaceGone_);
    if (isShown_) {
        unhook();
        paletteWindow_ = nullptr;
        isShown_ = false;
        emit Hidden();
    }
    surface_ = nullptr;
    home_ = nullptr;
}

void MenuToolbar::unhook() {
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = nullptr;
}

void MenuToolbar::Destroy() {
    Run("Destroy", [&] { unhook(); });
    if (!surface_)
        return;
    // A surface given back to its window is no longer a palette on the screen; saying it is
    // shown would leave the toolbar routing its keys to it.
    if (isShown_)
        Hide();
    Run("Destroy", [&] {
        disconnect(surfaceGone_);
        if (home_) {
            surface_->setParent(home_, Qt::Widget);
            surface_->hide();
        }
    });
    surface_ = nullptr;
    home_ = nullptr;
}

void MenuToolbar::Show(int x, int y) {
    // Claiming a palette shown with nothing to show would leave the toolbar routing its keys to
    // a window that is not there.
    if (!surface_) {
        CadBridge::LogError(automation::Error(automation::platform_error::ObjectNotSet,
                                              Source("Show"), "The palette has no surface to show"),
                            Source("Show"));
        return;
    }
    // Showing again while shown moves the popup; its passing hide is no close.
    surface_->removeEventFilter(this);
    paletteWindow_ = surface_;
    QWidget* form = home_ ? home_->window() : nullptr;
    Run("Show", [&] {
        // A popup takes the keyboard and the mouse without activating itself, so opening it
        // does not take the activation from the toolbar, and it gets no taskbar entry.
        surface_->setParent(form, Qt::Popup | Qt::FramelessWindowHint);
        surface_->move(x, y);
        surface_->show();
        surface_->raise();
        surface_->setFocus(Qt::PopupFocusReason);
    });
    Run("Show", [&] {
        unhook();
        if (form) {
            watched_ = form;
            form->installEventFilter(this);
        }
        surface_->installEventFilter(this);
    });
    isShown_ = true;
}

void MenuToolbar::Hide() {
    hiding_ = true;
    Run("Hide", [&] { unhook(); });
    Run("Hide", [&] {
        if (paletteWindow_) {
            paletteWindow_->removeEventFilter(this);
            paletteWindow_->hide();
        }
    });
    Run("Hide", [&] {
        if (paletteWindow_ && QWidget::mouseGrabber() == paletteWindow_)
            paletteWindow_->releaseMouse();
        paletteWindow_ = nullptr;
    });
    hiding_ = false;
    isShown_ = false;
    emit Hidden();
}

bool MenuToolbar::eventFilter(QObject* watched, QEvent* event) {
    try {
        if (isShown_ && !hiding_) {
            // Either way the toolbar's activation changes, the palette closes; the window
            // handles the event as usual.
            if (watched == watched_ && IsActivationChange(event->type()))
                Hide();
            // The window system closed the popup itself (another popup opened, the
            // application lost the screen): the palette is closed all the same.
            else if (watched == paletteWindow_ && event->type() == QEvent::Hide)
                Hide();
        }
    } catch (...) {
    }
    return false;
}

bool MenuToolbar::InRect(int x, int y) const {
    if (!isShown_ || !surface_)
        return false;
    return surface_->rect().contains(x, y);
}

void MenuToolbar::Resize(int width, int height) {
    Run("Resize", [&] {
        if (!surface_)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              Source("Resize"));
        const QPoint topLeft = surface_->mapToGlobal(QPoint(0, 0));
        QScreen* screen =
            surface_->screen() ? surface_->screen() : QGuiApplication::primaryScreen();
        QRect work = screen ? screen->availableGeometry() : QRect();
        if (work.isEmpty() && screen)
            work = screen->geometry();
        // The work area's right and bottom edges lie just past its last pixels.
        const int right = work.x() + work.width();
        const int bottom = work.y() + work.height();
        if (topLeft.x() + width > right)
            width = right - topLeft.x();
        if (topLeft.y() + height > bottom)
            height = bottom - topLeft.y();
        surface_->resize(width, height);
        surface_->repaint();
    });
}

}  // namespace welmar
