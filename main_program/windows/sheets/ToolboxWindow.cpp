/*
 * Fills a tool window with rows of device lists, each with a button for the device chosen and a
 * button for an unspecified one, above a toolbar of the devices marked for the toolbox. Reload
 * fills the lists and toolbar from the active project's devices; ReloadList and ReloadButton
 * refresh one device type or one button. Entries and toolbar actions carry the whole device name
 * as their data, and clicks and refreshes find devices by it. The insert buttons and the toolbar
 * end in addDevice, while a pick from a list can change the project's default device. Most of the
 * work runs through reported, which turns a thrown error into a report under the procedure's name.
 */
#include "windows/sheets/ToolboxWindow.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

#include <automation/Error.h>

#include "shell/AppClass.h"
#include "shell/ItemInsertion.h"
#include "shell/MainProgram.h"
#include "shell/ShownText.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/CadImageList.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

const ToolWindowTraits kToolboxTraits{orvdAppWindowToolbox,
                                      "frmToolbox",
                                      "Toolbox",
                                      304,
                                      "",
                                      QSize(100, 200),
                                      std::array<double, 4>{0.8, 0.0, 0.2, 0.6},
                                      true,
                                      true,
                                      PopupMenuId::Equip};

// Places at design time, in pixels.
constexpr int kRowStep = 22;
// One pixel more than the row step, so neighbouring lists share a pixel row.
constexpr int kListHeight = 23;
constexpr int kButton = 19;
// Seven row steps and a pixel, 7 * 22 + 1 = 155; with the 97 pixels of the picture area this gives
// the initial window height of 252.
constexpr int kPictureTop = 7 * kRowStep + 1;

// The list button's picture: a small arrow pointing right.
QIcon arrowRight() {
    // The size matches the polygon, whose points run from 0 to 10 across and 0 to 8 down, and the
    // icon size set on the list buttons, so the arrow is drawn unscaled.
    QPixmap picture(11, 9);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(5, 3), QPoint(5, 0), QPoint(10, 4), QPoint(5, 8),
                            QPoint(5, 5), QPoint(0, 5)}));
    return QIcon(picture);
}

// Builds a row's tooltip from a shared text by putting the row's own word in place of the first
// '%'. A text without '%' is returned as it is.
std::string withWord(int text, int row) {
    std::string tip = StringTable::Text(text);
    const std::string word = StringTable::Text(ToolboxGroups::At(row).word);
    if (const auto at = tip.find('%'); at != std::string::npos)
        tip.replace(at, 1, word);
    return tip;
}

}  // namespace

// Runs a body as one step and reports its error under the given procedure name. Calls nest: Reload
// runs reloadLists, which runs clearLists, and each level has its own runner, so an error is first
// handled under the innermost name.
template <typename Body>
void ToolboxWindow::reported(const std::string& procedure, Body&& body) {
    StepRunner step(
        [this, procedure](const automation::Error& error, const std::string&) {
            return reportError(error, procedure.c_str());
        },
        procedure);
    step(std::forward<Body>(body));
}

ToolboxWindow::ToolboxWindow(QWidget* parent) : ToolWindow<ToolboxView>(kToolboxTraits, parent) {
    setObjectName("frmToolbox");
    setFont(QFont("Arial", 8));
    for (int row = 1; row <= ToolboxGroups::kRows; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        // Rows are numbered from 1, but the widget arrays and the pixel places start at 0: row 3
        // is kept at index 2 and placed at 44.
        const int top = kRowStep * (row - 1);
        auto* list = new QComboBox(this);
        list->setObjectName("lstEquip");
        list->setProperty("index", row);
        list->setIconSize(QSize(CadImageList::kPictureSize, CadImageList::kPictureSize));
        list->setGeometry(0, top, 57, kListHeight);
        // A right press on a list opens nothing.
        list->setContextMenuPolicy(Qt::PreventContextMenu);
        // Qt emits activated for a user's pick only, so the setCurrentIndex calls made while
        // reloading never reach lstEquip_Click. The row is captured by value because the loop
        // variable is gone when the signal comes.
        connect(list, &QComboBox::activated, this, [this, row] { lstEquip_Click(row); });
        lstEquip_[i] = list;

        auto* listButton = new QToolButton(this);
        listButton->setObjectName("btnList");
        listButton->setProperty("index", row);
        listButton->setIcon(arrowRight());
        listButton->setIconSize(QSize(11, 9));
        listButton->setToolTip(QString::fromStdString(withWord(525, row)));
        listButton->setGeometry(66, top + 1, kButton, kButton);
        connect(listButton, &QToolButton::clicked, this, [this, row] { btnList_Click(row); });
        btnList_[i] = listButton;

        auto* anyButton = new QToolButton(this);
        anyButton->setObjectName("cmdAny");
        anyButton->setProperty("index", row);
        anyButton->setText(ToolboxGroups::At(row).insertCaption);
        anyButton->setToolTip(QString::fromStdString(withWord(526, row)));
        anyButton->setGeometry(88, top, kButton, kButton);
        connect(anyButton, &QToolButton::clicked, this, [this, row] { cmdAny_Click(row); });
        cmdAny_[i] = anyButton;
    }
    picture1_ = new QWidget(this);
    picture1_->setObjectName("Picture1");
    picture1_->setGeometry(0, kPictureTop, 145, 97);
    toolbar_ = new QToolBar(picture1_);
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setIconSize(QSize(CadImageList::kPictureSize, CadImageList::kPictureSize));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setGeometry(0, 0, 155, 36);
    // One connection serves all toolbar buttons, including those added later by ReloadButtons; the
    // action's data tells which device was clicked.
    connect(toolbar_, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar_Click(action->data().toString().toStdString()); });
    resize(145, 252);
}

void ToolboxWindow::loadContents(StepRunner& step) {
    step([this] { Reload(); });
    // ReloadButtons lays out at its end, but returns before that when there is no project; this
    // step places the controls in that case too.
    step([this] { layOut(); });
}

void ToolboxWindow::resizeEvent(QResizeEvent* event) {
    ToolWindowFrame::resizeEvent(event);
    // An exception must not escape a Qt event handler, so the layout runs under the error report.
    reported("Resize", [this] { layOut(); });
}

// Gives the lists the width left beside the two buttons. At width 145 a list gets 145 - 19 - 19 -
// 3 = 104, its list button stands at 105 and the insert button at 126, ending at the right edge.
// Below 41 pixels the list width stays 0 and the buttons run past the edge. Only widths and
// horizontal places change; the rows keep their heights and tops.
void ToolboxWindow::layOut() {
    const int width = this->width();
    // One pixel between list and list button, two between the buttons, the insert button at
    // the right edge.
    for (int row = 1; row <= ToolboxGroups::kRows; ++row) {
        QComboBox* list = List(row);
        QToolButton* listButton = ListButton(row);
        QToolButton* anyButton = AnyButton(row);
        const int listWidth = std::max(0, width - listButton->width() - anyButton->width() - 3);
        list->resize(listWidth, list->height());
        listButton->move(listWidth + 1, listButton->y());
        anyButton->move(listWidth + listButton->width() + 3, anyButton->y());
    }
    picture1_->resize(width, height());
    // The height is asked for anew each time, as it depends on the buttons' icons and captions.
    toolbar_->resize(picture1_->width(), toolbar_->sizeHint().height());
}

// --- Lists --------------------------------------------------------------------------------------

QPixmap ToolboxWindow::pictureOf(const brannoc::Device& device) const {
    const auto symbol = device.CadItem();
    PopupMenuHolder* res = app() ? PopupMenuHolder::From(*app()) : nullptr;
    if (!symbol || !res)
        return {};
    return res->CadItemImages().Picture(QString::fromStdString(symbol->Name()));
}

void ToolboxWindow::addEntry(QComboBox& list, const brannoc::Device& device) {
    // A device whose symbol has no picture is listed without one rather than left out. The
    // entry shows what a list has room for and keeps the whole name, by which it is found.
    list.addItem(QIcon(pictureOf(device)), QString::fromStdString(ShownText(device.Name())),
                 QString::fromStdString(device.Name()));
}

void ToolboxWindow::Reload() {
    reported("Reload", [this] {
        reloadLists();
        ReloadButtons();
    });
}

void ToolboxWindow::Clear() {
    reported("Clear", [this] {
        clearLists();
        clearButtons();
    });
}

void ToolboxWindow::clearLists() {
    reported("ClearLists", [this] {
        for (QComboBox* list : lstEquip_) {
            list->clear();
            list->setCurrentIndex(-1);
        }
    });
}

void ToolboxWindow::reloadLists() {
    reported("ReloadLists", [this] {
        // Cleared before the project is looked for, so that with no project open the old project's
        // devices don't stay listed.
        clearLists();
        if (!app() || !app()->ActiveProject())
            return;
        // RowOf gives 0 for a device that belongs in no list, and such a device is skipped.
        for (const auto& device : *app()->ActiveProject()->Devices())
            if (const int row = ToolboxGroups::RowOf(*device))
                addEntry(*List(row), *device);
        for (int row = 1; row <= ToolboxGroups::kRows; ++row) {
            const bool entries = List(row)->count() > 0;
            // A full reload selects each list's first entry, whatever was chosen before;
            // ReloadList is the one that keeps the choice.
            List(row)->setCurrentIndex(entries ? 0 : -1);
            ListButton(row)->setEnabled(entries);
        }
    });
}

// Refills the lists of one device type and keeps what was chosen in them. A type's number is also
// its row, except for taps, which are spread over rows 4, 5 and 6 and are refilled together.
// Numbers outside the rows are ignored.
void ToolboxWindow::ReloadList(brannoc::orvdDeviceTypeEnum deviceType) {
    reported("ReloadList [" + std::to_string(deviceType) + "]", [&] {
        if (deviceType < 1 || deviceType > ToolboxGroups::kRows)
            return;
        std::vector<int> rows{static_cast<int>(deviceType)};
        if (deviceType == brannoc::orvdDeviceTypeTap)
            rows = {4, 5, 6};
        // The chosen names must be taken before the lists are cleared. An empty string marks a
        // list that had no choice.
        std::vector<QString> kept;
        for (int row : rows)
            kept.push_back(List(row)->currentIndex() >= 0 ? List(row)->currentData().toString()
                                                          : QString());
        for (int row : rows)
            List(row)->clear();
        for (const auto& device : *app()->ActiveProject()->Devices())
            if (device->DeviceType() == deviceType)
                addEntry(*List(ToolboxGroups::RowOf(*device)), *device);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            QComboBox* list = List(rows[k]);
            const bool entries = list->count() > 0;
            // If the chosen device is gone, findData gives -1 and max turns it into 0, the first
            // entry. A list that had no choice is set back to none, since a combo box selects the
            // first item added to it by itself.
            if (entries && !kept[k].isEmpty())
                list->setCurrentIndex(std::max(0, list->findData(kept[k])));
            else
                list->setCurrentIndex(-1);
            ListButton(rows[k])->setEnabled(entries);
        }
    });
}

// Selects the entry with this whole name; an unknown name gives -1 and leaves the list with no
// choice. The project's default device is not touched, as this raises no activated signal.
void ToolboxWindow::SetListText(std::int32_t group, const std::string& name) {
    if (group < 1 || group > ToolboxGroups::kRows)
        return;
    QComboBox* list = List(group);
    list->setCurrentIndex(list->findData(QString::fromStdString(name)));
}

void ToolboxWindow::lstEquip_Click(int row) {
    reported("lstEquip", [&] {
        // Only rows whose pick stands for a default device go on; in the others the choice just
        // serves the list button.
        if (!ToolboxGroups::PickSetsDefault(row) || !app())
            return;
        const std::string text = List(row)->currentData().toString().toStdString();
        const auto type = ToolboxGroups::At(row).type;
        const auto devices = app()->ActiveProject()->Devices();
        const auto current = devices->DefaultDevice(type);
        // Picking the device that is already the default ends here, so the project isn't changed
        // for nothing.
        if (current && current->Name() == text)
            return;
        devices->SetDefaultDevice(type, devices->Item(text));
    });
}

// --- Buttons ------------------------------------------------------------------------------------

std::string ToolboxWindow::decimalSeparator() const {
    return MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator;
}

// Doesn't report an error itself but hands it to PassUpError with its own name as the source,
// unlike clearLists, which reports its own.
void ToolboxWindow::clearButtons() {
    try {
        toolbar_->clear();
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmToolbox.ClearButtons");
    }
}

void ToolboxWindow::ReloadButtons() {
    reported("ReloadButtons", [this] {
        clearButtons();
        if (!app() || !app()->ActiveProject())
            return;
        const auto devices = app()->ActiveProject()->Devices();
        // Grouped as actives, cables, couplers, taps, power supplies.
        for (int type = 1; type <= 7; ++type) {
            // The devices are gone through once per type, which groups the buttons by type and
            // keeps the collection's order within each group.
            for (const auto& device : *devices) {
                if (device->DeviceType() != type || !device->InToolbox())
                    continue;
                const QString name = QString::fromStdString(device->Name());
                QAction* action = toolbar_->addAction(
                    QIcon(pictureOf(*device)), QString::fromStdString(ToolboxGroups::ButtonCaption(
                                                   *device, decimalSeparator())));
                // The caption may differ from the name, so the name is kept as data for
                // Toolbar_Click and ReloadButton.
                action->setData(name);
                action->setToolTip(name);
            }
        }
        layOut();
    });
}

// Renews the picture and caption of a device's button in place, so the button keeps its position.
// The button is found by the device's present name; with no match, error 35601 is thrown and
// reported under this procedure.
void ToolboxWindow::ReloadButton(const DevicePtr& device) {
    reported("ReloadButton", [&] {
        const QString name = QString::fromStdString(device->Name());
        for (QAction* action : toolbar_->actions()) {
            if (action->data().toString() != name)
                continue;
            action->setIcon(QIcon(pictureOf(*device)));
            action->setText(
                QString::fromStdString(ToolboxGroups::ButtonCaption(*device, decimalSeparator())));
            return;
        }
        throw automation::Error(35601, "Orvdesk.frmToolbox.ReloadButton", "Element not found");
    });
}

// Common end of the three ways to insert. The text is a device name, or with unspecified set the
// row's insert word. The choice in list 2 and the focus are passed as functions, so the list is
// read when the insertion asks for it, not beforehand.
void ToolboxWindow::addDevice(const std::string& text, bool unspecified, const char* procedure) {
    reported(procedure, [&] {
        if (!app())
            return;
        ItemInsertion::AddDevice(
            *app(), text, unspecified,
            {[this] { return List(2)->currentData().toString().toStdString(); },
             [this] { focusTool(); }});
    });
}

void ToolboxWindow::cmdAny_Click(int row) {
    addDevice(ToolboxGroups::At(row).insertWord, true, "Any");
}

void ToolboxWindow::btnList_Click(int row) {
    const std::string text = List(row)->currentData().toString().toStdString();
    // A list without a choice gives an empty text, and the click then does nothing.
    if (!text.empty())
        addDevice(text, false, "List");
}

void ToolboxWindow::Toolbar_Click(const std::string& key) {
    addDevice(key, false, "ToolbarClick");
}

// The caller gets ownership and sees the window only through the ToolboxView interface.
std::unique_ptr<ToolboxView> NewQtToolboxView(QWidget* parent) {
    return std::make_unique<ToolboxWindow>(parent);
}

}  // namespace orvdesk
