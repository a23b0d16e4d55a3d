/*
 * Keeps tools by id and named bands that list those ids, and turns the docked bands into rows of
 * buttons. Callers add bands and tools, may then apply a layout file, and call RecalcLayout, which
 * builds the widgets from that state; until then those changes stay off the screen, while
 * SetChecked also reaches an existing button at once. Buttons and menu entries carry a tool's id,
 * so a click looks the tool up again and hands it to ToolClick. An event filter on the buttons and
 * band strips feeds ToolHover, ToolLeave and Reset.
 */
#include "BandBar.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <automation/Error.h>

#include "FlowLayout.h"

namespace welmar {

BandBar::BandBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ActiveBar"));
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(1, 1, 1, 1);
    rows_->setSpacing(1);
}

BandBar::~BandBar() = default;

BarBand& BandBar::AddBand(const std::string& name, bool popup) {
    if (Band(name))
        throw automation::Error(35, "Welmar.BandBar.AddBand",
                                "A band named \"" + name + "\" is on the bar already.");
    // The band is held by pointer, so the returned reference stays valid while more bands are
    // added; RemoveBand ends it.
    auto& band = bands_.emplace_back(std::make_unique<BarBand>());
    band->name = name;
    band->popup = popup;
    return *band;
}

// Only the band goes: its tools stay in tools_, and its buttons stay on screen until the next
// RecalcLayout. An unknown name changes nothing.
void BandBar::RemoveBand(const std::string& name) {
    std::erase_if(bands_, [&](const auto& band) { return band->name == name; });
}

BarBand* BandBar::Band(const std::string& name) {
    for (auto& band : bands_) {
        if (band->name == name)
            return band.get();
    }
    return nullptr;
}

std::vector<std::string> BandBar::BandNames() const {
    std::vector<std::string> names;
    for (const auto& band : bands_)
        names.push_back(band->name);
    return names;
}

BarTool& BandBar::AddTool(BarBand& band, const BarTool& tool) {
    // emplace leaves an existing entry alone: a second tool with id 7 still puts 7 on the band,
    // but its caption and checked state are dropped. Map entries do not move, so the returned
    // reference survives later additions.
    auto [at, added] = tools_.emplace(tool.id, tool);
    (void)added;
    band.tools.push_back(tool.id);
    return at->second;
}

BarTool* BandBar::Tool(int id) {
    const auto found = tools_.find(id);
    return found == tools_.end() ? nullptr : &found->second;
}

void BandBar::SetChecked(int id, bool checked) {
    if (BarTool* tool = Tool(id)) {
        tool->checked = checked;
        if (QToolButton* button = Button(id))
            button->setChecked(checked);
    }
}

// Sections are looked up by the names in bands_, so the bands must be added first. RecalcLayout
// has to follow for the result to show.
bool BandBar::LoadLayout(const std::string& path) {
    if (!QFile::exists(QString::fromStdString(path)))
        return false;
    QSettings layout(QString::fromStdString(path), QSettings::IniFormat);
    if (layout.status() != QSettings::NoError)
        return false;
    for (auto& band : bands_) {
        layout.beginGroup(QString::fromStdString(band->name));
        // The band's present value is the default, so a missing key or section leaves it as it
        // was.
        band->visible = layout.value(QStringLiteral("Visible"), band->visible).toBool();
        band->dockRow = layout.value(QStringLiteral("DockRow"), band->dockRow).toInt();
        layout.endGroup();
    }
    return true;
}

QMenu* BandBar::popupMenu(const BarBand& band) {
    // The bar is the parent because QToolButton::setMenu does not take ownership of a menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromStdString(band.name));
    for (const int id : band.tools) {
        const BarTool* tool = Tool(id);
        if (!tool)
            continue;
        if (tool->separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromStdString(tool->caption));
        action->setObjectName(QString::fromStdString(tool->name));
        connect(action, &QAction::triggered, this, [this, id] { clicked(id); });
        connect(action, &QAction::hovered, this, [this, id] {
            if (BarTool* hovered = Tool(id); hovered && ToolHover)
                ToolHover(*hovered);
        });
    }
    return menu;
}

void BandBar::RecalcLayout() {
    // takeAt hands over the layout item but not its widget, so each is disposed of separately; a
    // row takes its strips and buttons with it.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Later, for the button being clicked may be on it; out of sight now.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // These pointers would dangle once the old rows are deleted.
    buttons_.clear();

    std::vector<const BarBand*> docked;
    for (const auto& band : bands_) {
        // An empty band would show as a bare grip.
        if (!band->popup && band->visible && !band->tools.empty())
            docked.push_back(band.get());
    }
    // Stable, so bands sharing a row keep the order they were added in: A, B and C with rows 1, 0
    // and 1 give B on the first line, then A and C on the second.
    std::stable_sort(docked.begin(), docked.end(),
                     [](const BarBand* a, const BarBand* b) { return a->dockRow < b->dockRow; });
    QHBoxLayout* line = nullptr;
    int lineRow = -1;
    for (const BarBand* band : docked) {
        // Only a change of dockRow starts a line, so gaps in the numbers take no space: rows 0 and
        // 5 end up adjacent.
        if (!line || band->dockRow != lineRow) {
            auto* row = new QWidget(this);
            line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(1);
            rows_->addWidget(row);
            lineRow = band->dockRow;
        }
        auto* strip = new QFrame(line->parentWidget());
        // eventFilter reads the band's name back from here for Reset.
        strip->setObjectName(QString::fromStdString(band->name));
        strip->setFrameShape(QFrame::StyledPanel);
        strip->setContextMenuPolicy(Qt::DefaultContextMenu);
        strip->installEventFilter(this);
        auto* tools = new FlowLayout(strip);
        tools->setContentsMargins(2, 1, 2, 1);
        tools->setSpacing(0);
        for (const int id : band->tools) {
            const BarTool* tool = Tool(id);
            if (!tool)
                continue;
            if (tool->separatorBefore) {
                auto* separator = new QFrame(strip);
                separator->setFrameShape(QFrame::VLine);
                separator->setFrameShadow(QFrame::Sunken);
                tools->addWidget(separator);
            }
            auto* button = new QToolButton(strip);
            button->setObjectName(QString::fromStdString(tool->name));
            button->setAutoRaise(true);
            button->setIcon(tool->picture);
            button->setIconSize(QSize(16, 16));
            button->setText(QString::fromStdString(tool->caption));
            button->setToolTip(QString::fromStdString(tool->toolTip));
            button->setToolButtonStyle(tool->pictureOnly || tool->caption.empty()
                                           ? Qt::ToolButtonIconOnly
                                           : Qt::ToolButtonTextBesideIcon);
            // An unchecked tool with id 9001 is still checkable, while an unchecked one with id
            // 9000 is not.
            button->setCheckable(tool->checked || tool->id > 9000);
            button->setChecked(tool->checked);
            button->setProperty("toolId", id);
            button->installEventFilter(this);
            if (!tool->subBand.empty()) {
                if (BarBand* sub = Band(tool->subBand)) {
                    // A click here opens the menu, so the button must not hold a toggled state as
                    // well.
                    button->setCheckable(false);
                    button->setMenu(popupMenu(*sub));
                    button->setPopupMode(QToolButton::InstantPopup);
                }
            }
            connect(button, &QToolButton::clicked, this, [this, id] { clicked(id); });
            tools->addWidget(button);
            buttons_[id] = button;
        }
        // The band takes the row's width, so that it wraps there rather than running off it.
        line->addWidget(strip, 1);
    }
    // Rows made while the bar is on screen would only show at the next turn of the event loop,
    // after the window has laid itself out around a bar without them: show them now, so that
    // the height the window asks for counts them.
    for (int i = 0; i < rows_->count(); ++i) {
        if (QWidget* row = rows_->itemAt(i)->widget())
            row->show();
    }
    // Drops the cached size so that sizeHint measures the new rows, then tells the parent layout
    // to ask for it.
    rows_->invalidate();
    updateGeometry();
}

// Buttons and menu entries both end here. A handler that wants the checked state changed calls
// SetChecked, which writes the tool and then its button.
void BandBar::clicked(int id) {
    BarTool* tool = Tool(id);
    if (!tool)
        return;
    // The checked state is the handler's to change: undo the button's own toggle first.
    if (QToolButton* button = Button(id); button && button->isCheckable())
        button->setChecked(tool->checked);
    if (ToolClick)
        ToolClick(*tool);
}

QToolButton* BandBar::Button(int id) const {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

QSize BandBar::sizeHint() const {
    return rows_->sizeHint();
}

bool BandBar::eventFilter(QObject* watched, QEvent* event) {
    // A right click on a button also takes this branch and is not consumed; QToolButton ignores
    // it, so Qt passes it on to the strip, whose own filter call offers Reset.
    if (auto* button = qobject_cast<QToolButton*>(watched)) {
        const int id = button->property("toolId").toInt();
        if (BarTool* tool = Tool(id)) {
            if (event->type() == QEvent::Enter && ToolHover)
                ToolHover(*tool);
            else if (event->type() == QEvent::Leave && ToolLeave)
                ToolLeave(*tool);
        }
    } else if (event->type() == QEvent::ContextMenu) {
        // Copied before the menu opens, since exec runs an event loop and the Reset handler may
        // change the bands.
        const std::string band = watched->objectName().toStdString();
        QMenu menu;
        QAction* reset = menu.addAction(QStringLiteral("Reset"));
        if (menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos()) == reset && Reset) {
            Reset(band);
            RecalcLayout();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace welmar
