#include "windows/analysis/RecycleBinWindow.h"

namespace orvdesk {

namespace {

constexpr int kBinWidth = 200;
constexpr int kBinHeight = 100;

// Its keep-on-top state is stored at every close but not restored: it opens docked.
const ToolWindowTraits kRecycleBinTraits{
    orvdAppWindowRecycleBin,      "frmRecycleBin", "Recycle Bin", 303,  "",
    QSize(kBinWidth, kBinHeight), std::nullopt,    false,         true, PopupMenuId::RecycleBin};

}  // namespace

RecycleBinWindow::RecycleBinWindow(QWidget* parent)
    : ToolWindow<ToolForm>(kRecycleBinTraits, parent) {
    setObjectName("frmRecycleBin");
    // With no control to type into, the window takes the keyboard itself when it is clicked or
    // comes to the front: what is typed there then reaches it and goes on to the sheet.
    setFocusPolicy(Qt::StrongFocus);
}

std::optional<QRect> RecycleBinWindow::fixedDefaultPlace(const QSize& area) const {
    return QRect(area.width() - kBinWidth, area.height() - kBinHeight, kBinWidth, kBinHeight);
}

std::unique_ptr<ToolForm> NewQtRecycleBinForm(QWidget* parent) {
    return std::make_unique<RecycleBinWindow>(parent);
}

}  // namespace orvdesk
