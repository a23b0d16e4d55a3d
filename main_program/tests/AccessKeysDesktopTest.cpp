// A window's own access keys on a real X server with a window manager (scripts/with-xvfb.sh),
// with a macro on every Alt+1..9 and Alt+Shift+1..9 of the main window: in a window of its own
// each key reaches that window's control and nothing of the main window's, whose keys act only
// while it is in front (a tool window of its own counts as it); an Alt+key that names no control
// types and picks nothing.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include <kallow/DesignerInput.h>
#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "WindowManagerView.h"
#include "shell/AppWindows.h"
#include "shell/MacroEngine.h"
#include "windows/shared/QtOutsideTools.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk {
namespace {

using testing::hasKeyboard;
using testing::waitFor;

// A macro set whose every shortcut runs a macro: each run is counted.
class CountedMacros : public MacroEngine {
  public:
    explicit CountedMacros(std::function<void()> ran) : ran_(std::move(ran)) {}
    std::int32_t Language() const override { return kDefaultLanguage; }
    void SetLanguage(std::int32_t) override {}
    void Load(const std::string&) override {}
    void LoadDefaultMacros() override {}
    const std::string& Filename() const override { return none_; }
    void SetFilename(const std::string&) override {}
    void AddObject(const std::string&, AppClass&, bool) override {}
    std::string Run(std::int32_t, const std::string&, const std::vector<std::string>&) override {
        ran_();
        return {};
    }
    void Stop() override {}
    const std::string& errMessage() const override { return none_; }
    const std::string& Source() const override { return none_; }

  private:
    std::function<void()> ran_;
    std::string none_;
};

// What the designer sees of a window's controls: texts, ticks, choices, the page and the focus.
std::string stateOf(const QWidget* window) {
    QStringList state;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName() + QLatin1Char('=');
        if (const auto* line = qobject_cast<const QLineEdit*>(w))
            state << name + line->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            state << name + plain->toPlainText();
        else if (const auto* text = qobject_cast<const QTextEdit*>(w))
            state << name + text->toPlainText();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            state << name + QString::number(button->isChecked());
        else if (const auto* list = qobject_cast<const QComboBox*>(w))
            state << name + list->currentText();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            state << name + QString::number(tabs->currentIndex());
        else if (const auto* slider = qobject_cast<const QAbstractSlider*>(w))
            state << name + QString::number(slider->value());
    }
    const QWidget* focus = QApplication::focusWidget();
    state << QStringLiteral("focus=") + (focus != nullptr ? focus->objectName() : QString());
    return state.join(QStringLiteral("; ")).toStdString();
}

// The access key a control shows in its caption, as xdotool names it ("alt+2"); empty for none.
QString accessKeyOf(const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (key.isEmpty())
        return {};
    const QChar c = QChar(key[0].key());
    return c.isLetterOrNumber() ? QStringLiteral("alt+") + c.toLower() : QString();
}

// The shown, enabled controls of `window` by the access key they answer to.
std::map<QString, std::vector<QObject*>> accessKeysOf(QWidget* window) {
    std::map<QString, std::vector<QObject*>> keys;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        QString caption;
        if (const auto* button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        else if (const auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            caption = label->text();
        else if (const auto* group = qobject_cast<QGroupBox*>(w))
            caption = group->title();
        if (const QString key = accessKeyOf(caption); !key.isEmpty())
            keys[key].push_back(w);
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (const QString key = accessKeyOf(tabs->tabText(i)); !key.isEmpty())
                    keys[key].push_back(tabs);
            }
        }
    }
    return keys;
}

// What each key pressed did: the controls its access key or shortcut reached, and the macros
// it ran. Access keys of the controls of the window swept are kept from acting (no button closes
// it, no help opens), so that all its keys can be pressed in turn; everything else acts as it
// would. Each key is followed by Shift alone, which closes its record.
class KeysSeen : public QObject {
  public:
    struct Shortcut {
        QObject* to;
        bool ambiguous;
    };
    struct Press {
        std::vector<Shortcut> shortcuts;
        int macros = 0;
    };
    KeysSeen() { qApp->installEventFilter(this); }
    ~KeysSeen() override { qApp->removeEventFilter(this); }

    QPointer<QWidget> swept;
    std::vector<Press> presses;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            presses.back().shortcuts.push_back(
                {watched, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
            auto* control = qobject_cast<QWidget*>(watched);
            return control != nullptr && !swept.isNull() && swept->isAncestorOf(control);
        }
        // Seen once, where Qt hands a key read from the window system to its window; Shift held
        // with Alt belongs to the key pressed.
        if (event->type() == QEvent::KeyPress && event->spontaneous() && !watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Shift && key->modifiers() == Qt::ShiftModifier)
                presses.emplace_back();
        }
        return false;
    }
};

class AccessKeysDesktopTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped())
            return;
        app_ = std::make_unique<AppClass>(
            AppClass::Services{&forms_, &ui_, settings_.get(), nullptr, tools_.get(), [this] {
                                   return std::make_unique<CountedMacros>([this] {
                                       ++macros_;
                                       if (!seen_.presses.empty())
                                           ++seen_.presses.back().macros;
                                   });
                               }});
        window_ = &showMain();
        project_ = app().ActiveProject();
        branch_ = project_->Branches()->Item(1);
        project_->SetDirty(false);
        sheets().SetVisible(branch_, true);
        ASSERT_TRUE(waitFor([&] { return sheets().Window(branch_) != nullptr; }));
    }
    void TearDown() override {
        if (!onDesktop())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window_ && top->isVisible() && top->isWindow() &&
                top->windowType() != Qt::ToolTip && top->parentWidget() == nullptr)
                top->close();
        }
        project_.reset();
        branch_.reset();
        DesktopFixture::TearDown();
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }

    // Presses each key followed by Shift alone, and waits for the last Shift: by then every key
    // has done whatever it does. What each did, in the order pressed.
    std::vector<KeysSeen::Press> press(const QStringList& keys) {
        QStringList typed{"key", "--clearmodifiers", "--delay", "0"};
        for (const QString& key : keys)
            typed << key << QStringLiteral("shift");
        seen_.presses.assign(1, {});
        xdotool(typed);
        const auto count = static_cast<std::size_t>(keys.size()) + 1;
        EXPECT_TRUE(waitFor([&] { return seen_.presses.size() == count; }, 20000))
            << seen_.presses.size() - 1 << " of " << keys.size() << " keys arrived";
        std::vector<KeysSeen::Press> presses = std::move(seen_.presses);
        seen_.presses.clear();
        presses.resize(count - 1);
        return presses;
    }

    // Every access key of `window` as it shows now reaches its own control; on its first page
    // Alt with a digit, with Shift and a digit, or with a letter, where they name no control,
    // reach nothing of it. Nothing is typed or picked. A tool window hands the keys it does not
    // take on to the main window, whose macros run from there; from any other window nothing
    // of the main window's acts. Returns how many access keys it pressed.
    int sweep(QWidget* window, bool handsKeysOn) {
        int pressed = 0;
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(window->window()); }))
            << testing::keyboardWhere();
        seen_.swept = window;
        auto* tabs = window->findChild<QTabBar*>();
        for (int page = 0; page < (tabs != nullptr ? tabs->count() : 1); ++page) {
            SCOPED_TRACE(tabs != nullptr ? tabs->tabText(page).toStdString() : std::string());
            if (tabs != nullptr)
                tabs->setCurrentIndex(page);
            const auto access = accessKeysOf(window);
            QStringList keys;
            for (const auto& [key, controls] : access)
                keys << key;
            pressed += static_cast<int>(keys.size());
            QStringList others;
            if (page == 0) {
                for (const char* key :
                     {"alt+1", "alt+2", "alt+3", "alt+4", "alt+5", "alt+6", "alt+7", "alt+8",
                      "alt+9", "alt+shift+2", "alt+shift+3", "alt+q"}) {
                    if (access.count(QLatin1String(key)) == 0)
                        others << QLatin1String(key);
                }
            }
            if (keys.isEmpty() && others.isEmpty())
                continue;
            const std::string before = stateOf(window);
            const auto presses = press(keys + others);
            EXPECT_EQ(stateOf(window), before);
            for (qsizetype i = 0; i < qsizetype(presses.size()); ++i) {
                const QString& key = (keys + others)[i];
                SCOPED_TRACE(key.toStdString());
                const KeysSeen::Press& did = presses[static_cast<std::size_t>(i)];
                if (i < keys.size()) {
                    const auto& controls = access.at(key);
                    EXPECT_EQ(did.shortcuts.size(), 1u) << "the key reached no control, or more";
                    if (did.shortcuts.size() != 1)
                        continue;
                    const auto& reached = did.shortcuts.front();
                    EXPECT_NE(std::find(controls.begin(), controls.end(), reached.to),
                              controls.end())
                        << "it reached " << reached.to->metaObject()->className() << " "
                        << reached.to->objectName().toStdString();
                    // Two controls of a window may share a key: it then goes from one to the next.
                    EXPECT_EQ(reached.ambiguous, controls.size() > 1);
                    EXPECT_EQ(did.macros, 0);
                    continue;
                }
                const bool macro = handsKeysOn && key.back().isDigit();
                EXPECT_EQ(did.macros, macro ? 1 : 0);
                EXPECT_EQ(did.shortcuts.size(), macro ? 1u : 0u);
            }
            if (HasFatalFailure())
                break;
        }
        seen_.swept = nullptr;
        return pressed;
    }

    static QWidget* shownNamed(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == QLatin1String(name))
                return top;
        }
        return nullptr;
    }

    std::unique_ptr<OutsideTools> tools_ = NewQtOutsideTools();
    KeysSeen seen_;
    int macros_ = 0;
    std::unique_ptr<DAImportForm> rawData_;
    std::shared_ptr<brannoc::Project> project_;
    BranchPtr branch_;
};

// Every modeless window and tool window of the main program, each access key pressed in turn.
TEST_F(AccessKeysDesktopTest, EveryWindowsAccessKeysReachItsOwnControlsAndRunNothingBehind) {
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        // Captions of the window name controls: the sweep must find keys to press.
        bool accessKeys = false;
        bool tool = false;
    };
    const auto command = [this](int id, const char* name) {
        return [this, id, name]() -> QWidget* {
            window_->Menu(id);
            QWidget* shown = nullptr;
            waitFor([&] { return (shown = shownNamed(name)) != nullptr; });
            return shown;
        };
    };
    const auto tool = [this](orvdAppWindowEnum which, bool floating) {
        return [this, which, floating]() -> QWidget* {
            AppWindow& entry = app().AppWindows().Item(which);
            entry.SetVisible(true);
            entry.SetKeepOnTop(floating);
            ToolForm* form = entry.MyForm();
            form->SetFocus();
            return dynamic_cast<QWidget*>(form);
        };
    };
    const Case cases[] = {
        {"Find", command(76, "frmFindReplace"), true},
        {"Replace", command(78, "frmFindReplace"), true},
        {"Preferences", command(149, "frmOptions"), true},
        {"Project Settings", command(126, "frmSettings"), true},
        {"Print Preview", command(200, "frmPrint")},
        {"a report", command(140, "frmShortReport")},
        {"the raw data of an import",
         [this]() -> QWidget* {
             rawData_ = forms_.NewDAImportForm();
             rawData_->Show();
             return dynamic_cast<QWidget*>(rawData_.get());
         }},
        {"the mail window",
         [this]() -> QWidget* {
             app().EmailSupport();
             QWidget* shown = nullptr;
             waitFor([&] { return (shown = shownNamed("frmCompose")) != nullptr; });
             return shown;
         },
         true},
        {"Item Detail", tool(orvdAppWindowInfo, false), false, true},
        {"Level Graph", tool(orvdAppWindowGraph, false), false, true},
        {"Network Overview", tool(orvdAppWindowOverview, false), false, true},
        {"Design Results", tool(orvdAppWindowResults, false), false, true},
        {"Equipment Toolbox", tool(orvdAppWindowToolbox, false), false, true},
        {"Diagram", tool(orvdAppWindowDiagram, false), false, true},
        {"Recycle Bin", tool(orvdAppWindowRecycleBin, false), false, true},
        {"Item Detail, kept on top", tool(orvdAppWindowInfo, true), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        const int pressed = sweep(window->window() == window_ ? window : window->window(), c.tool);
        if (c.accessKeys) {
            EXPECT_GT(pressed, 0) << "no access key found";
        }
        if (HasFatalFailure())
            return;
        if (!c.tool)
            window->close();
    }
}

// Find's and Replace's "Tap &2", "Tap &4" and "Tap &8", and Preferences' "&3-D", the keys of
// the main window's second, fourth, eighth and third macros: they clear and tick their boxes,
// whether the focus is in a text box of the window or on a box, and leave the texts as they were.
TEST_F(AccessKeysDesktopTest, DigitAccessKeysTickTheirBoxesAndTypeNothing) {
    struct Case {
        const char* what;
        int command;
        const char* window;
        int page;
        const char* focus;
        std::vector<std::pair<const char*, const char*>> boxes;  // key, box
        const char* picture = nullptr;
    };
    const std::vector<std::pair<const char*, const char*>> taps = {
        {"alt+2", "chkFilter4"}, {"alt+4", "chkFilter5"}, {"alt+8", "chkFilter6"}};
    const Case cases[] = {
        {"Find, in Find what", 76, "frmFindReplace", -1, "txtFind", taps,
         "find-taps-ticked-by-their-keys-xvfb"},
        {"Find, on a box", 76, "frmFindReplace", -1, "chkFilter1", taps},
        {"Replace, in Replace with", 78, "frmFindReplace", -1, "txtReplace", taps},
        {"Preferences, Tool Windows",
         149,
         "frmOptions",
         2,
         "chkGraph0",
         {{"alt+3", "chkGraph2"}},
         "preferences-3d-ticked-by-its-key-xvfb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_->Menu(c.command);
        QWidget* window = nullptr;
        ASSERT_TRUE(waitFor([&] {
            window = shownNamed(c.window);
            return window != nullptr && hasKeyboard(window);
        })) << testing::keyboardWhere();
        if (c.page >= 0)
            window->findChild<QTabBar*>()->setCurrentIndex(c.page);
        auto* focus = window->findChild<QWidget*>(QLatin1String(c.focus));
        if (auto* text = qobject_cast<QLineEdit*>(focus))
            text->setText(QStringLiteral("4-26"));
        focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return focus->hasFocus(); }));
        const auto texts = [window] {
            QStringList all;
            for (const QLineEdit* text : window->findChildren<QLineEdit*>())
                all << text->text();
            return all.join(QLatin1Char('|')).toStdString();
        };
        const std::string before = texts();
        for (const bool ticked : {false, true}) {
            for (const auto& [key, name] : c.boxes) {
                SCOPED_TRACE(key);
                auto* box = window->findChild<QCheckBox*>(QLatin1String(name));
                box->setChecked(!ticked);
                press({QLatin1String(key)});
                EXPECT_TRUE(waitFor([&] { return box->isChecked() == ticked; }, 10000));
            }
        }
        if (c.picture != nullptr) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString(picture(c.picture).string()));
        }
        EXPECT_EQ(texts(), before);
        window->close();
    }
    EXPECT_EQ(macros_, 0);
}

// An Alt+key that names no control of a dialog: it types nothing into the focused box and picks
// nothing in the focused list, where Qt on Linux would take it as the key alone.
TEST_F(AccessKeysDesktopTest, AnAltKeyThatNamesNoControlTypesAndPicksNothing) {
    kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
    const auto named = [](const char* name) {
        return [name]() -> QWidget* {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && focus->objectName() == QLatin1String(name) ? focus : nullptr;
        };
    };
    struct Case {
        const char* dialog;
        const char* picture;
        int command;
        std::function<QWidget*()> field;
        const char* key;
    };
    const Case cases[] = {
        {"Save As", "save-as", 15, named("fileNameEdit"), "alt+q"},
        {"Starting Levels", "starting-levels", 110,
         [] {
             QWidget* dialog = QApplication::activeModalWidget();
             auto* first = dialog ? dialog->findChild<QLineEdit*>("txtStartLev0") : nullptr;
             if (first != nullptr && !first->hasFocus())
                 first->setFocus();
             return first != nullptr && first->hasFocus() ? first : nullptr;
         },
         "alt+q"},
        // The paper size: Alt+C would pick "Custom".
        {"Page Setup", "page-setup", 199,
         [] {
             auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
             for (QComboBox* list :
                  dialog != nullptr ? dialog->findChildren<QComboBox*>() : QList<QComboBox*>{}) {
                 if (list->findText(QStringLiteral("Custom")) >= 0) {
                     list->setFocus();
                     return list->hasFocus() ? list : nullptr;
                 }
             }
             return static_cast<QComboBox*>(nullptr);
         },
         "alt+c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const auto valueOf = [](const QWidget* field) {
            if (const auto* text = qobject_cast<const QLineEdit*>(field))
                return text->text().toStdString();
            return qobject_cast<const QComboBox*>(field)->currentText().toStdString();
        };
        std::string before = "?";
        std::string after = "!";
        // Inside the dialog's own event loop.
        QTimer::singleShot(0, window_, [&] {
            QWidget* field = nullptr;
            const bool up = waitFor([&] {
                field = c.field();
                return field != nullptr && hasKeyboard(field->window());
            });
            EXPECT_TRUE(up) << testing::keyboardWhere();
            if (!up)
                return;
            before = valueOf(field);
            press({QLatin1String(c.key)});
            after = valueOf(field);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
                picture(std::string("alt-key-naming-nothing-") + c.picture + "-xvfb").string()));
            qobject_cast<QDialog*>(field->window())->reject();
        });
        // As the designer's pick from the menu.
        const kallow::DesignerInput::Handling pick;
        window_->Menu(c.command);
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace orvdesk
