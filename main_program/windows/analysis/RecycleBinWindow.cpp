#include "windows/analysis/RecycleBinWindow.h"

namespace orvdesk {

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

// Its keep-on-top state is stored at every close but not restored: it opens docked.
const ToolWindowTraits kTraits{
    orvdAppWindowRecycleBin, "frmRecycleBin", "Recycle Bin", 303,  "",
    QSize(kWidth, kHeight),  std::nullopt,    false,         true, PopupMenuId::RecycleBin};

}  // namespace

RecycleBinWindow::RecycleBinWindow(QWidget* parent) : ToolWindow<ToolForm>(kTraits, parent) {
    setObjectName("frmRecycleBin");
}

std::optional<QRect> RecycleBinWindow::fixedDefaultPlace(const QSize& area) const {
    return QRect(area.width() - kWidth, area.height() - kHeight, kWidth, kHeight);
}

std::unique_ptr<ToolForm> NewQtRecycleBinForm(QWidget* parent) {
    return std::make_unique<RecycleBinWindow>(parent);
}

}  // namespace orvdesk
