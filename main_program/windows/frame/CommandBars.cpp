#include "windows/frame/CommandBars.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <set>

#include <automation/Error.h>

#include "shell/CommandTexts.h"
#include "shell/MainProgram.h"
#include "windows/frame/HotKeySequence.h"
#include "windows/frame/ToolbarButtons.h"
#include "windows/shared/CommandPictures.h"

namespace orvdesk {

namespace {

constexpr const char* kAddBtnSource = "Orvdesk.frmDesign.AddBtn";
constexpr const char* kContentsHeader = "Orvane command bars 1";
constexpr const char* kLayoutSource = "Orvdesk.frmDesign.LoadLayout";

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Commands that change the sheet's branch or item, and the macros, which run on the design in
// front: their keys are the main window's and act only while it is the active window (a sheet,
// the frame, a tool window of its own), never behind another window, whose own access keys they
// may be (Find's "Tap &2" is Alt+2, as the second macro is).
bool isMainWindowKey(const CommandTool& tool) {
    static constexpr std::array<std::string_view, 7> kMenus = {
        "Edit",           "Item", "Branch", "Block Power Leg", "Jump To Leg", "Run Macro Set 1",
        "Run Macro Set 2"};
    return std::find(kMenus.begin(), kMenus.end(), tool.category) != kMenus.end() ||
           (tool.id >= 51 && tool.id <= 54);
}

// A box the user types into: its keys are text, not commands. A key field takes keys as they
// are.
bool takesTyping(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QKeySequenceEdit*>(w) != nullptr)
            return false;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

// On Linux Qt takes an Alt+key that names no control of the window as the key typed: the letter
// lands in the focused box, or picks the entry of a list it begins (Alt+C, "Custom" for the paper
// size). Here an Alt+key is an access key, as on the designers' other desktops, and one that
// names no control types and picks nothing.
bool typedWithAlt(const QWidget* widget, const QKeyEvent& key) {
    if ((key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) !=
            Qt::AltModifier ||
        key.text().isEmpty() || !key.text().at(0).isPrint())
        return false;
    const auto* list = qobject_cast<const QComboBox*>(widget);
    return takesTyping(widget) || (list != nullptr && !list->isEditable());
}

void logError(const std::string& message, const char* source) {
    MainProgram::LogError(
        automation::Error(automation::platform_error::SubscriptOutOfRange, source, message),
        source);
}

}  // namespace

CommandBars::CommandBars(QMainWindow& window, Handlers handlers)
    : QObject(&window), window_(window), handlers_(std::move(handlers)) {
    // Keys typed into a text box of another window must reach that box before any command.
    qApp->installEventFilter(this);
}

CommandBars::~CommandBars() {
    if (qApp)
        qApp->removeEventFilter(this);
}

CommandBars::Band* CommandBars::band(std::string_view name) {
    auto it = std::find_if(bands_.begin(), bands_.end(),
                           [name](const Band& band) { return band.name == name; });
    return it == bands_.end() ? nullptr : &*it;
}

const CommandBars::Band* CommandBars::FindBand(std::string_view name) const {
    return const_cast<CommandBars*>(this)->band(name);
}

CommandBars::Band& CommandBars::addBand(std::string_view name, BandType type) {
    if (Band* existing = band(name))
        return *existing;
    Band& made = bands_.emplace_back(Band{std::string(name), type, {}, nullptr, nullptr});
    if (type == BandType::Popup) {
        made.menu = makeMenu(name);
    } else if (type == BandType::Toolbar) {
        made.toolbar = new QToolBar(qs(name), &window_);
        made.toolbar->setObjectName(qs(name));
        made.toolbar->setIconSize(QSize(16, 16));
        made.toolbar->installEventFilter(this);
        window_.addToolBar(made.toolbar);
    }
    return made;
}

QMenu* CommandBars::makeMenu(std::string_view name) {
    auto* menu = new QMenu(&window_);
    menu->setObjectName(qs(name));
    const std::string bandName(name);
    connect(menu, &QMenu::aboutToShow, this, [this, bandName] {
        if (handlers_.bandOpen)
            handlers_.bandOpen(bandName);
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (handlers_.hover)
            handlers_.hover(std::string());
    });
    return menu;
}

QWidget* CommandBars::holder(const Band& target) const {
    if (target.menu)
        return target.menu;
    if (target.toolbar)
        return target.toolbar;
    return window_.menuBar();
}

void CommandBars::place(Band& target, Instance& instance) {
    QWidget* into = holder(target);
    QAction* action = makeAction(target, instance);
    const bool first = !target.tools.empty() && &target.tools.front() == &instance;
    if (instance.beginGroup && !first && target.type != BandType::MenuBar) {
        auto* separator = new QAction(into);
        separator->setSeparator(true);
        into->addAction(separator);
    }
    into->addAction(action);
}

void CommandBars::SetupMenus() {
    table_ = CommandTable::MainMenu();
    // Every pop-up band first, so the menu entries that open them find their menus.
    for (const CommandBand& source : table_.Bands())
        addBand(source.name, source.type);
    for (const CommandBand& source : table_.Bands()) {
        Band& target = *band(source.name);
        for (const BandTool& tool : source.tools)
            target.tools.push_back(
                Instance{tool.name, tool.caption, {}, tool.beginGroup, tool.subBand, nullptr});
        rebuild(target);
    }
    BuilldToolbar("ALL");
}

void CommandBars::BuilldToolbar(std::string_view name) {
    const bool all = name == "ALL";
    const auto build = [this](std::span<const ToolbarButton> buttons) {
        for (const ToolbarButton& button : buttons)
            AddBtn(button.tool, button.toolTip, button.group, button.band);
    };
    if (all || name == "Standard")
        build(ToolbarButtons("Standard"));
    if (all || name == "Item")
        build(ToolbarButtons("Item"));
    if (all || name == "Branch")
        build(ToolbarButtons("Branch"));
    if (all || name == "View")
        build(ToolbarButtons("View"));
    if (all || name == "Auto")
        build(ToolbarButtons("Auto"));
    if (all || name == "Macro") {
        build(ToolbarButtons("Macro"));
        build(ToolbarButtons("Macros"));
        setPopup("Macros");
        linkSubBand("Macro", "Run Macro", "Macros");
    }
    if (all || name == "Help") {
        build(ToolbarButtons("Help"));
        build(ToolbarButtons("News"));
        setPopup("News");
        linkSubBand("Help", "Email Support", "News");
        build(ToolbarButtons("Web"));
        setPopup("Web");
        linkSubBand("Help", "Web Site", "Web");
    }
}

void CommandBars::AddBtn(std::string_view tool, std::int32_t toolTipText_, bool beginGroup,
                         std::string_view bandName) {
    try {
        if (!bandName.empty()) {
            currentToolbar_ = std::string(bandName);
            addBand(bandName, BandType::Toolbar);
        }
        const CommandTool* source = table_.Tool(tool);
        Band* target = band(currentToolbar_);
        if (!source || !target) {
            logError("No tool '" + std::string(tool) + "' to put on '" + currentToolbar_ + "'",
                     kAddBtnSource);
            return;
        }
        // An existing band of the name takes the buttons once: a rebuilt pop-up band holds its
        // entries a single time.
        if (std::any_of(target->tools.begin(), target->tools.end(),
                        [tool](const Instance& i) { return i.tool == tool; }))
            return;
        Instance& instance = target->tools.emplace_back(Instance{source->name,
                                                                 source->caption,
                                                                 ToolbarToolTipText(toolTipText_),
                                                                 source->beginGroup || beginGroup,
                                                                 {},
                                                                 nullptr});
        place(*target, instance);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kAddBtnSource);
    }
}

void CommandBars::setPopup(std::string_view name) {
    Band* popup = band(name);
    if (!popup || popup->type == BandType::Popup)
        return;
    // Made as a toolbar by its first button; it opens from its button instead.
    popup->type = BandType::Popup;
    popup->dropDown = true;
    delete popup->toolbar;
    popup->toolbar = nullptr;
    for (Instance& instance : popup->tools)
        instance.action = nullptr;
    popup->menu = makeMenu(name);
    rebuild(*popup);
}

void CommandBars::linkSubBand(std::string_view bandName, std::string_view tool,
                              std::string_view subBand) {
    Band* target = band(bandName);
    if (!target)
        return;
    for (Instance& instance : target->tools)
        if (instance.tool == tool) {
            instance.subBand = std::string(subBand);
            rebuild(*target);
            return;
        }
}

QAction* CommandBars::makeAction(Band& target, Instance& instance) {
    const CommandTool* tool = table_.Tool(instance.tool);
    auto* action = new QAction(qs(instance.caption), holder(target));
    action->setObjectName(qs(target.name + "/" + instance.tool));
    const std::int32_t id = tool ? tool->id : 0;
    action->setData(id);
    // A button needs a picture to be told apart, so one without a picture of its own gets a
    // tile; a menu entry has its caption, and shows only the picture the table gives it.
    if (target.type == BandType::Toolbar) {
        action->setIcon(CommandPictures::Picture(tool ? tool->picture : 0, instance.tool));
        action->setToolTip(qs(instance.toolTip));
    } else if (target.type == BandType::Popup && tool && tool->picture != 0) {
        action->setIcon(CommandPictures::Picture(tool->picture, instance.tool));
    }
    if (!instance.subBand.empty())
        if (const Band* sub = band(instance.subBand); sub && sub->menu)
            action->setMenu(sub->menu);
    // One instance carries the key, so a shortcut is never ambiguous: the menu entry's.
    if (target.type == BandType::Popup && !target.dropDown && tool && !tool->IsMenu())
        if (auto key = tool->ShortcutKey()) {
            action->setProperty("orvKeys", QKeySequence(qs(key->Text())));
            action->setShortcut(QKeySequence(qs(key->Text())));
            action->setShortcutContext(isMainWindowKey(*tool) ? Qt::WindowShortcut
                                                              : Qt::ApplicationShortcut);
        }
    const std::string name = instance.tool;
    if (tool && !tool->IsMenu())
        connect(action, &QAction::triggered, this, [this, id, name] {
            if (handlers_.tool)
                handlers_.tool(id, name);
        });
    const std::string description = tool ? tool->description : std::string();
    connect(action, &QAction::hovered, this, [this, description] {
        if (handlers_.hover)
            handlers_.hover(description);
    });
    instance.action = action;
    if (auto it = states_.find(instance.tool); it != states_.end())
        Apply(CommandStateMap{{it->first, it->second}});
    return action;
}

void CommandBars::rebuild(Band& target) {
    QWidget* into = holder(target);
    for (QAction* action : into->actions()) {
        into->removeAction(action);
        if (action->parent() == into)
            action->deleteLater();
    }
    for (Instance& instance : target.tools)
        place(target, instance);
}

void CommandBars::Clear() {
    for (Band& each : bands_) {
        if (each.type == BandType::MenuBar)
            window_.menuBar()->clear();
        dispose(each);
    }
    bands_.clear();
    // Tools made anew start enabled and unchecked until the states are given again.
    states_.clear();
    table_ = CommandTable();
    currentToolbar_.clear();
}

void CommandBars::dispose(Band& gone) {
    // The menu or button that carried the click may still be on the stack: the widgets leave
    // the window now and are deleted once the event loop has them back.
    if (gone.menu) {
        gone.menu->hide();
        gone.menu->deleteLater();
        gone.menu = nullptr;
    }
    if (gone.toolbar) {
        window_.removeToolBar(gone.toolbar);
        gone.toolbar->removeEventFilter(this);
        gone.toolbar->setParent(nullptr);
        gone.toolbar->deleteLater();
        gone.toolbar = nullptr;
    }
}

void CommandBars::RemoveBand(std::string_view name) {
    auto it = std::find_if(bands_.begin(), bands_.end(),
                           [name](const Band& band) { return band.name == name; });
    if (it == bands_.end())
        return;
    if (it->type == BandType::MenuBar)
        window_.menuBar()->clear();
    dispose(*it);
    const std::string removed = it->name;
    bands_.erase(it);
    // Entries that opened the band open nothing now.
    for (Band& each : bands_)
        for (Instance& instance : each.tools)
            if (instance.subBand == removed && instance.action)
                instance.action->setMenu(static_cast<QMenu*>(nullptr));
}

void CommandBars::ResetBand(std::string_view name) {
    const CommandBand* source = table_.Band(name);
    if (!source)
        return;
    Band& target = addBand(name, source->type);
    target.tools.clear();
    for (const BandTool& tool : source->tools)
        target.tools.push_back(
            Instance{tool.name, tool.caption, {}, tool.beginGroup, tool.subBand, nullptr});
    rebuild(target);
    // The entry that opens a menu band made anew links to it again.
    for (Band& each : bands_)
        for (Instance& instance : each.tools)
            if (instance.subBand == name && instance.action)
                instance.action->setMenu(target.menu);
}

void CommandBars::ClearBand(std::string_view name) {
    Band* target = band(name);
    if (!target)
        return;
    target->tools.clear();
    rebuild(*target);
}

QAction* CommandBars::AppendTool(std::string_view name, std::string_view toolName) {
    Band* target = band(name);
    const CommandTool* tool = table_.Tool(toolName);
    if (!target || !tool)
        return nullptr;
    Instance& instance =
        target->tools.emplace_back(Instance{tool->name, tool->caption, {}, false, {}, nullptr});
    place(*target, instance);
    return instance.action;
}

QAction* CommandBars::AddListTool(std::string_view name, std::int32_t id, const std::string& key,
                                  const std::string& caption, bool beginGroup) {
    Band* target = band(name);
    if (!target || !target->menu)
        return nullptr;
    target->tools.push_back(Instance{key, caption, {}, beginGroup, {}, nullptr});
    if (beginGroup)
        target->menu->addSeparator();
    // A branch's name can be wider than the screen; a menu that wide is cut by the screen's edge
    // with the end of the caption, so the designer could not tell that the name goes on.
    const QScreen* screen = target->menu->screen();
    const int room = (screen ? screen->availableGeometry().width() : 1024) / 2;
    auto* action = new QAction(
        QFontMetrics(target->menu->font()).elidedText(qs(caption), Qt::ElideRight, room),
        target->menu);
    action->setObjectName(qs(name) + QLatin1Char('/') + qs(key));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id, key] {
        if (handlers_.tool)
            handlers_.tool(id, key);
    });
    connect(action, &QAction::hovered, this, [this] {
        if (handlers_.hover)
            handlers_.hover(std::string());
    });
    target->tools.back().action = action;
    target->menu->addAction(action);
    return action;
}

void CommandBars::Apply(const CommandStateMap& states) {
    for (const auto& [name, state] : states) {
        ToolState& kept = states_[name];
        if (state.enabled)
            kept.enabled = state.enabled;
        if (state.checked)
            kept.checked = state.checked;
        if (state.visible)
            kept.visible = state.visible;
        if (state.caption)
            kept.caption = state.caption;
    }
    // One walk over the instances, each looking its tool up: a key-in applies a hundred states,
    // and a walk over every band for each of them costs more than the key-in itself.
    for (const Band& each : bands_)
        for (const Instance& instance : each.tools) {
            QAction* action = instance.action;
            if (!action)
                continue;
            const auto found = states.find(instance.tool);
            if (found == states.end())
                continue;
            const ToolState& state = found->second;
            if (state.enabled) {
                action->setEnabled(*state.enabled);
                // A disabled command leaves its key to the focused widget: the sheet's
                // own Ctrl+C or Delete must still arrive there.
                const QVariant keys = action->property("orvKeys");
                if (keys.isValid())
                    action->setShortcut(*state.enabled ? keys.value<QKeySequence>()
                                                       : QKeySequence());
            }
            if (state.checked) {
                action->setCheckable(true);
                action->setChecked(*state.checked);
            }
            if (each.type == BandType::Popup) {
                if (state.visible)
                    action->setVisible(*state.visible);
                if (state.caption)
                    action->setText(qs(*state.caption));
            }
        }
}

QList<QAction*> CommandBars::Actions(std::string_view tool) const {
    QList<QAction*> found;
    for (const Band& each : bands_)
        for (const Instance& instance : each.tools)
            if (instance.tool == tool && instance.action)
                found.append(instance.action);
    return found;
}

QAction* CommandBars::Action(std::string_view bandName, std::string_view tool) const {
    const Band* target = FindBand(bandName);
    if (!target)
        return nullptr;
    for (const Instance& instance : target->tools)
        if (instance.tool == tool)
            return instance.action;
    return nullptr;
}

QMenu* CommandBars::Menu(std::string_view name) const {
    const Band* target = FindBand(name);
    return target ? target->menu : nullptr;
}

QToolBar* CommandBars::Toolbar(std::string_view name) const {
    const Band* target = FindBand(name);
    return target ? target->toolbar : nullptr;
}

QByteArray CommandBars::SaveContents() const {
    QByteArray text = kContentsHeader;
    text += '\n';
    for (const Band& each : bands_) {
        if (each.type != BandType::Toolbar)
            continue;
        text += QByteArray::fromStdString(each.name);
        for (const Instance& instance : each.tools) {
            text += '\t';
            if (instance.beginGroup)
                text += '|';
            text += QByteArray::fromStdString(instance.tool);
        }
        text += '\n';
    }
    return text;
}

bool CommandBars::RestoreContents(const QByteArray& contents) {
    QList<QByteArray> lines = contents.split('\n');
    if (lines.isEmpty() || lines.front() != kContentsHeader)
        return false;
    lines.removeFirst();
    // A toolbar shows each tool once, and there are only so many toolbars and tools: whatever
    // a damaged or hand-made file repeats beyond that is skipped, so its size never sets the
    // work done at start.
    const std::size_t toolCap = table_.Tools().size();
    std::set<std::string, std::less<>> restored;
    std::size_t skipped = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype nameEnd = line.indexOf('\t');
        const std::string name = line.left(nameEnd < 0 ? line.size() : nameEnd).toStdString();
        if (!FindBand(name) || FindBand(name)->type != BandType::Toolbar)
            continue;
        if (!restored.insert(name).second) {
            ++skipped;
            continue;
        }
        std::vector<std::pair<std::string, bool>> tools;
        std::set<std::string, std::less<>> seen;
        const QList<QByteArray> fields = line.split('\t');
        const qsizetype scanned = std::min<qsizetype>(fields.size(), 1 + 4 * toolCap);
        skipped += static_cast<std::size_t>(fields.size() - scanned);
        for (qsizetype i = 1; i < scanned; ++i) {
            const bool group = fields[i].startsWith('|');
            const std::string tool = fields[i].mid(group ? 1 : 0).toStdString();
            if (!table_.Tool(tool))
                continue;
            if (!seen.insert(tool).second) {
                ++skipped;
                continue;
            }
            tools.emplace_back(tool, group);
        }
        SetToolbarTools(name, tools);
    }
    if (skipped > 0)
        MainProgram::LogEvent(0, kLayoutSource,
                              "The toolbar layout repeats itself; " + std::to_string(skipped) +
                                  " repeated or surplus entries were skipped");
    return true;
}

void CommandBars::SetToolbarTools(std::string_view name,
                                  const std::vector<std::pair<std::string, bool>>& toolsWithGroup) {
    Band* target = band(name);
    if (!target || target->type != BandType::Toolbar)
        return;
    std::vector<Instance> kept = std::move(target->tools);
    target->tools.clear();
    for (const auto& [toolName, group] : toolsWithGroup) {
        const CommandTool* tool = table_.Tool(toolName);
        if (!tool)
            continue;
        auto old = std::find_if(kept.begin(), kept.end(),
                                [&](const Instance& i) { return i.tool == toolName; });
        Instance instance =
            old != kept.end() ? *old : Instance{tool->name, tool->caption, ToolbarToolTipFor(*tool), false,
                                                {},         nullptr};
        instance.beginGroup = group;
        instance.action = nullptr;
        target->tools.push_back(std::move(instance));
    }
    rebuild(*target);
}

bool CommandBars::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key typed at once after a click on a menu entry still comes to the menu: the window
        // system sent it there while the menu held the keyboard, before the click closed it. It
        // goes on to the widget that has the keyboard now (the sheet the command left current),
        // where it was typed for.
        auto* menu = qobject_cast<QMenu*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (menu && !menu->isVisible() && focus && focus != menu && !menu->isAncestorOf(focus)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                            key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(focus, &again);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A key the main window's commands take in every window is text in a box of another.
        const auto* box = qobject_cast<QWidget*>(watched);
        if (box && takesTyping(box) && box->window() != &window_ &&
            isCommandKey(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        typedWithAlt(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Leave && handlers_.hover &&
        qobject_cast<QToolBar*>(watched) != nullptr)
        handlers_.hover(std::string());
    return QObject::eventFilter(watched, event);
}

bool CommandBars::isCommandKey(const QKeySequence& key) const {
    if (key.isEmpty())
        return false;
    // The main window's own keys never reach another window: they are that window's, its access
    // keys first.
    for (const Band& each : bands_)
        for (const Instance& instance : each.tools)
            if (instance.action && instance.action->shortcutContext() == Qt::ApplicationShortcut) {
                const QVariant keys = instance.action->property("orvKeys");
                if (keys.isValid() && keys.value<QKeySequence>() == key)
                    return true;
            }
    return false;
}

}  // namespace orvdesk
