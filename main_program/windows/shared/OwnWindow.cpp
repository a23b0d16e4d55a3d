#include "windows/shared/OwnWindow.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace orvdesk {

std::int64_t OwnWindowId(QWidget& window) {
    if (!window.internalWinId()) {
        // The area and its inside get windows of their own first, so that the area clips a
        // sub-window that stands partly outside it, as it does now. Nothing else of the main
        // window does: a window made for the area would by default make windows for its
        // neighbours too, the docks, bars and menus. The area's other sheets and tool windows get
        // windows of their own with this one, so that they still stack as they are raised.
        const auto* sub = qobject_cast<const QMdiSubWindow*>(&window);
        if (QMdiArea* area = sub ? sub->mdiArea() : nullptr;
            area && !area->viewport()->internalWinId()) {
            const bool siblingsBefore =
                QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
            area->viewport()->setAttribute(Qt::WA_NativeWindow);
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblingsBefore);
        }
    }
    return static_cast<std::int64_t>(window.winId());
}

}  // namespace orvdesk
