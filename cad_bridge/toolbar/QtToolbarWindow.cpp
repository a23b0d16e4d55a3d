#include "QtToolbarWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QWindow>

#include <cmath>

#include <automation/Error.h>
#include <kallow/KallowDialog.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "ProjectView.h"
#include "controller/CadOptions.h"
#include "controller/CodeForItem.h"
#include "platform/BridgeErrors.h"
#include "symbols/qt/PaletteSurface.h"
#include "symbols/qt/SymbolPictures.h"

namespace welmar {
namespace {

const char* const kLoadSource = "WelmarfrmToolbar.Load";

using CadBridge::Logged;
using CadBridge::Quietly;

struct PaletteEntry {
    const char* shortName;
    const char* caption;
};
constexpr PaletteEntry kPalettes[] = {
    {"Base", "Base"},      {"Anchor", "Anchor"},          {"Aerial", "Aerial"},
    {"UG", "Underground"}, {"Dist", "Distribution"},      {"DistDB", "Distribution data block"},
    {"Main", "Main"},      {"MainDB", "Main data block"}, {"Fiber", "Fiber"},
    {"Power", "Power"},
};

const char* const kBandWords[] = {"Base", "Strand", "Design", "Project"};

// The docking row of each docked band, given after every load whatever the layout file said.
constexpr const char* kBandRows[] = {"Main", "Base", "Strand", "Design"};

void dockInItsRow(BarBand& band) {
    for (int row = 0; row < 4; ++row) {
        if (band.name == kBandRows[row])
            band.dockRow = row;
    }
}

QIcon bridgePicture(int resource) {
    return QIcon(ToolbarPixmap(resource));
}

// The window's own small caption: the window manager is asked for no frame at all, for a window
// manager that draws a title bar draws its own buttons on it (close, minimise, maximise), which
// this window must not have. Dragging the caption moves the window.
//
// The caption moves the window itself, only while the left button is down. Handing the drag to
// the window manager (startSystemMove) loses a press released before the window manager takes
// the pointer, as a touchpad tap is: the window then follows the pointer with no button held.
class CaptionStrip : public QWidget {
  public:
    explicit CaptionStrip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Caption"));
        setCursor(Qt::SizeAllCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        painter.fillRect(rect(), palette().color(active ? QPalette::Active : QPalette::Inactive,
                                                 QPalette::Highlight));
        painter.setPen(palette().color(active ? QPalette::Active : QPalette::Inactive,
                                       QPalette::HighlightedText));
        painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         window()->windowTitle());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            grip_ = event->globalPosition().toPoint() - window()->pos();
            moving_ = true;
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (moving_ && (event->buttons() & Qt::LeftButton)) {
            window()->move(event->globalPosition().toPoint() - grip_);
            event->accept();
            return;
        }
        moving_ = false;
        QWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            moving_ = false;
        }
        QWidget::mouseReleaseEvent(event);
    }

  private:
    QPoint grip_;  // where the caption was taken, from the window's corner
    bool moving_ = false;
};

}  // namespace

QtToolbarWindow::QtToolbarWindow(Platform& platform, std::unique_ptr<ToolbarPalette> palette,
                                 QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      m_cMTB(palette ? std::move(palette) : std::make_unique<IdlePalette>()),
      pictures_(bridgePicture) {
    setObjectName(QStringLiteral("frmToolbar"));
    setWindowTitle(QStringLiteral("Orvane"));
    // A small caption and no control box: the toolbar ends with the CAD window, not by hand.
    // The window manager is asked for no frame (so for none of its buttons); the caption, the
    // border and the size grip are the window's own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(7.5);
    setFont(arial);
    setGeometry(4560 / 15, 3300 / 15, 5895 / 15, 2655 / 15);

    ISubclass& watcher = *this;
    subClass_ = std::make_unique<SubClass>(platform_, watcher);

    caption_ = new CaptionStrip(this);
    bar_ = new BandBar(this);
    bar_->ToolClick = [this](BarTool& tool) { ToolClick(tool); };
    bar_->ToolHover = [this](BarTool& tool) { ToolHover(tool); };
    bar_->ToolLeave = [this](BarTool& tool) { ToolLeave(tool); };
    bar_->Reset = [this](const std::string& band) { ResetBand(band); };

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    view_ = new ProjectView(client_);
    view_->ItemClick = [this](const ProjectNode& item) { ItemClick(item); };
    statusBar_ = new QStatusBar(client_);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    // Without a frame of the window manager's, the grip is how the window is sized.
    statusBar_->setSizeGripEnabled(true);
    statusBar_->setFixedHeight(255 / 15);
    panel_ = new QLabel(statusBar_);
    panel_->setObjectName(QStringLiteral("Panel1"));
    statusBar_->addWidget(panel_, 1);

    picDropDown_ = new welmar::PaletteSurface(this);
    picDropDown_->setObjectName(QStringLiteral("picDropDown"));
    picDropDown_->resize(2532 / 15, 2112 / 15);
    picDropDown_->hide();
    picDropDown_->installEventFilter(this);

    // Key preview: the window sees the keys typed into any of its controls first.
    view_->installEventFilter(this);
    installEventFilter(this);
    // F1 opens the window's help topic, as its Help button does, wherever the focus is in it.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { Quietly([&] { showHelp(); }); });
}

QtToolbarWindow::~QtToolbarWindow() {
    m_Timer.reset();
    firedTimer_.reset();
}

WindowHandle QtToolbarWindow::Handle() {
    // Seam: the platform makes this window a transient of the CAD window (X11) by this id.
    return static_cast<WindowHandle>(winId());
}

void QtToolbarWindow::Load() {
    Logged(kLoadSource, [&] { setMinimumSize(100, 50); });
    Logged(kLoadSource, [&] {
        zemtra::ZemtraSettings settings;
        zemtra::ZemtraWidgets::RestoreFormPosition(settings, CadOptions::kSection, this);
    });
    viewShown_ = true;
    Logged(kLoadSource, [&] { m_cMTB->Create(picDropDown_); });
    toolCodes_.clear();
    // A window loaded again numbers its buttons from 1 again.
    symbols_ = SymbolTools();
    toolCount_ = 0;
    toolsBuilt_ = false;
    Logged(kLoadSource, [&] { BuildToolbar("ALL"); });
    toolsBuilt_ = true;
    symbols_.SetToolsBuilt(true);
    Quietly([&] { bar_->LoadLayout(zemtra::ZemtraSettings::UserFolder() + "CADTools.tbr"); });
    Quietly([&] {
        for (int i = 0; i < 3; ++i) {
            const BarBand* band = bar_->Band(kBandWords[i]);
            bar_->SetChecked(kShowBase + i, band && band->visible);
        }
        bar_->SetChecked(kShowProject, viewShown_);
    });
    Quietly([&] {
        for (const char* name : kBandRows) {
            if (BarBand* band = bar_->Band(name))
                dockInItsRow(*band);
        }
    });
    Quietly([&] {
        bar_->RecalcLayout();
        // A window too low for its wrapped bands grows, as far as the screen allows, so that
        // every button shows with room left for the project view.
        const int wanted =
            captionHeight() + bar_->heightForWidth(width()) + statusBar_->sizeHint().height() + 60;
        const QRect screen = this->screen()->availableGeometry();
        if (height() < wanted)
            resize(width(), std::min(wanted, std::max(height(), screen.bottom() - y())));
        layoutClient();
    });
}

void QtToolbarWindow::Show() {
    // Above the CAD window only, as its owned tool window (the controller hands the seam this
    // window to tie to the CAD window): never above every program on the desktop.
    show();
    raise();
}

void QtToolbarWindow::closeEvent(QCloseEvent* event) {
    // The window has no close box; a window manager that closes it all the same is refused,
    // for the toolbar ends with the CAD window and nothing brings a closed one back.
    event->ignore();
}

void QtToolbarWindow::Unload() {
    Quietly([&] {
        zemtra::ZemtraSettings settings;
        zemtra::ZemtraWidgets::SaveFormPosition(settings, CadOptions::kSection, this);
    });
    Quietly([&] { m_cMTB->Destroy(); });
    m_cMTB = std::make_unique<IdlePalette>();
    toolCodes_.clear();
    m_Timer.reset();
    hide();
}

void QtToolbarWindow::BuildToolbar(const std::string& which) {
    const bool all = which == "ALL";
    if (all || which == "Main")
        Logged(kLoadSource, [&] { buildMain(); });
    for (const char* name : {"Base", "Strand", "Design"}) {
        if (all || which == name)
            Logged(kLoadSource, [&] { buildSymbolBand(name); });
    }
}

void QtToolbarWindow::buildMain() {
    BarBand& main = bar_->AddBand("Main");
    main.flags = 256;
    for (int i = 1; i <= 4; ++i) {
        BarTool tool;
        tool.id = 9000 + i;
        tool.name = std::string("Show") + kBandWords[i - 1];
        tool.pictureOnly = true;
        tool.picture = pictures_(228 + i);
        tool.toolTip = std::string("Show ") + kBandWords[i - 1];
        tool.description = tool.toolTip;
        bar_->AddTool(main, tool);
    }
    // Tools of "Main" and "Symbols" are made anew with their band.
    Logged(kLoadSource, [&] {
        BarBand& symbols = bar_->AddBand("Symbols", true);
        for (int i = 1; i <= 10; ++i) {
            BarTool tool;
            tool.id = 10000 + i;
            tool.name = std::string("Menu") + kPalettes[i - 1].shortName;
            tool.caption = kPalettes[i - 1].caption;
            tool.description = tool.caption;
            bar_->AddTool(symbols, tool);
        }
    });
    BarTool menu;
    menu.id = kSymbolMenu;
    menu.name = "SymbolMenu";
    menu.picture = pictures_(233);
    menu.pictureOnly = true;
    menu.separatorBefore = true;
    menu.subBand = "Symbols";
    bar_->AddTool(main, menu);
    BarTool open;
    open.id = kOpen;
    open.name = "Open";
    open.picture = pictures_(235);
    open.pictureOnly = true;
    open.toolTip = "Open Design File";
    open.description = open.toolTip;
    open.separatorBefore = true;
    bar_->AddTool(main, open);
    BarTool help;
    help.id = kHelp;
    help.name = "Help";
    help.picture = pictures_(234);
    help.pictureOnly = true;
    help.toolTip = "Help";
    help.description = help.toolTip;
    bar_->AddTool(main, help);
}

void QtToolbarWindow::buildSymbolBand(const std::string& name) {
    BarBand& band = bar_->AddBand(name);
    band.caption = name;
    band.flags = 767;
    symbols_.BuildBand(name, *this);
    toolCount_ = symbols_.ToolCount();
}

void QtToolbarWindow::AppendTool(const std::string& bandName, const SymbolTool& symbol,
                                 bool beginGroup) {
    BarBand* band = bar_->Band(bandName);
    if (!band)
        throw automation::Error(automation::platform_error::ObjectNotSet, kLoadSource,
                                "The toolbar has no band \"" + bandName + "\"");
    if (BarTool* known = bar_->Tool(symbol.id)) {
        // The same button placed again by a reset of its band.
        known->separatorBefore = beginGroup;
        bar_->AddTool(*band, *known);
        return;
    }
    BarTool tool;
    tool.id = symbol.id;
    tool.name = symbol.name;
    tool.caption = symbol.caption;
    tool.toolTip = symbol.toolTip;
    tool.description = symbol.description;
    tool.picture = symbol.pictureResource != 0 ? pictures_(symbol.pictureResource)
                                               : QIcon(SymbolToolPixmap(symbol));
    tool.pictureOnly = symbol.pictureOnly;
    tool.checked = false;
    tool.separatorBefore = beginGroup;
    bar_->AddTool(*band, tool);
    toolCodes_[ToolKey(symbol.id)] = symbol.code;
}

void QtToolbarWindow::showHelp() {
    kallow::KallowDialog dialog;
    dialog.OwnerWindow = this;
    dialog.HelpContext = QStringLiteral("11000");
    dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
    dialog.HelpWindow();
}

void QtToolbarWindow::ToolClick(BarTool& tool) {
    const int id = tool.id;
    if (id > 10000) {
        Quietly([&] { m_cMTB->SizePalette(picDropDown_); });
        Quietly([&] { m_cMTB->SetIndex(id - 10000); });
        Quietly([&] { m_cMTB->SetPicture(picDropDown_, id - 9911); });
        Quietly([&] { m_cMTB->Show(QPoint(x() + 35, y() + 45)); });
        Quietly([&] { m_cMTB->PaintPalette(QPoint(0, 0), 0); });
    } else if (id > 9000) {
        const std::string& name = tool.name;
        if (name == "ShowBase" || name == "ShowStrand" || name == "ShowDesign") {
            Quietly([&] {
                bar_->SetChecked(id, !tool.checked);
                if (BarBand* band = bar_->Band(name.substr(4)))
                    band->visible = tool.checked;
                bar_->RecalcLayout();
                layoutClient();
            });
        } else if (name == "ShowProject") {
            Quietly([&] {
                bar_->SetChecked(id, !tool.checked);
                viewShown_ = tool.checked;
                ResizeView();
            });
        } else if (name == "Open") {
            Quietly([&] {
                if (objCAD)
                    objCAD->PromptProject();
            });
        } else if (name == "Help") {
            Quietly([&] { showHelp(); });
        }
    } else if (objCAD) {
        Quietly([&] {
            const auto found = toolCodes_.find(ToolKey(id));
            DelayCommand(found == toolCodes_.end() ? std::string() : found->second, nullptr);
        });
    }
    Quietly([&] { SetStatus(""); });
}

void QtToolbarWindow::ToolHover(BarTool& tool) {
    Quietly([&] { SetStatus(tool.description); });
}

void QtToolbarWindow::ToolLeave(BarTool&) {
    Quietly([&] { SetStatus(""); });
}

void QtToolbarWindow::ResetBand(const std::string& band) {
    bar_->RemoveBand(band);
    BuildToolbar(band);
    // A band made anew would dock in the first row, beside "Main", and wrap there into a tall
    // narrow strip that pushes the project view and the status bar out of the window: it goes
    // back to its own row, as wide as the bar, where it was.
    if (BarBand* rebuilt = bar_->Band(band))
        dockInItsRow(*rebuilt);
    bar_->RecalcLayout();
    layoutClient();
}

void QtToolbarWindow::ItemClick(const ProjectNode& item) {
    // An item without a device, or a device without a CAD symbol, has nothing to draw.
    if (!objCAD || item.kind != ProjectNode::Kind::Item || item.symbol == 0 || !view_->Project())
        return;
    auto values = view_->Project()->Values(item.id);
    if (!values)
        return;  // gone from the project since it was shown
    DelayCommand(CadBridge::CodeForItem(item.symbol), std::move(values));
}

void QtToolbarWindow::DelayCommand(const std::string& code,
                                   std::shared_ptr<const ItemValues> item) {
    pendingCode_ = code;
    pendingItem_ = std::move(item);
    m_Timer = std::make_unique<OneShotTimer>(platform_, [this] { sendPending(); });
    m_Timer->SetInterval(100);
}

void QtToolbarWindow::sendPending() {
    // Released at the next event, never inside its own.
    firedTimer_ = std::move(m_Timer);
    Quietly([&] {
        if (objCAD)
            objCAD->SendCommand(pendingCode_, pendingItem_.get());
    });
}

void QtToolbarWindow::MouseDown(int button, int, QPoint point) {
    Logged("WelmarfrmToolbar.MouseDown", [&] {
        if (!m_cMTB->IsShown())
            return;
        if (m_cMTB->InRect(point))
            m_cMTB->PaintPalette(point, button);
        else
            m_cMTB->Hide();  // a press outside the palette closes it
    });
}

void QtToolbarWindow::MouseMove(int button, int, QPoint point) {
    Logged("WelmarfrmToolbar.MouseMove", [&] { m_cMTB->PaintPalette(point, button); });
}

void QtToolbarWindow::MouseUp(int button, int, QPoint point) {
    ToolbarPalette::Cell cell;
    Logged("WelmarfrmToolbar.MouseUp", [&] { cell = m_cMTB->PaintPalette(point, button); });
    Logged("WelmarfrmToolbar.MouseUp", [&] { m_cMTB->Hide(); });
    Logged("WelmarfrmToolbar.MouseUp", [&] {
        if (cell.column > 0)
            DelayCommand(m_cMTB->Command(cell.column, cell.row), nullptr);
    });
}

void QtToolbarWindow::KeyDown(int keyCode, int) {
    const char* const source = "WelmarfrmToolbar.KeyDown";
    bool shown = false;
    Logged(source, [&] { shown = m_cMTB->IsShown(); });
    if (!shown)
        return;
    ToolbarPalette::Key key;
    Logged(source, [&] { key = m_cMTB->PaletteKey(keyCode); });
    if (!key.handled)
        return;
    if (key.pick)
        MouseUp(key.button, 0, key.point);
    else if (key.escape)
        MouseUp(key.button, 0, QPoint(-1, -1));
    else
        MouseMove(key.button, 0, key.point);
}

void QtToolbarWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutClient();
}

int QtToolbarWindow::captionHeight() const {
    return fontMetrics().height() + 4;
}

void QtToolbarWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A thin border of the window's own, as a frame would give it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QtToolbarWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (caption_ != nullptr &&
        (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange))
        caption_->update();
}

void QtToolbarWindow::layoutClient() {
    // The bands wrap at the window's width, inside the window's border and below its caption.
    const int inner = std::max(0, width() - 2);
    const int top = 1 + captionHeight();
    caption_->setGeometry(1, 1, inner, captionHeight());
    const int barHeight = bar_->heightForWidth(inner);
    bar_->setGeometry(1, top, inner, barHeight);
    client_->setGeometry(1, top + barHeight, inner, std::max(0, height() - 1 - top - barHeight));
    statusBar_->setGeometry(0, client_->height() - statusBar_->height(), client_->width(),
                            statusBar_->height());
    ResizeView();
}

void QtToolbarWindow::ResizeView() {
    Logged("WelmarfrmToolbar.Resize", [&] {
        const int clientHeight = client_->height();
        if (statusBar_->height() + 4 < clientHeight) {
            view_->setVisible(viewShown_);
            view_->setGeometry(0, 0, client_->width(), clientHeight - statusBar_->height());
        } else {
            view_->hide();
        }
    });
}

bool QtToolbarWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picDropDown_) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint point = mouse->position().toPoint();
            const int button = static_cast<int>(mouse->buttons() | mouse->button());
            const int shift = static_cast<int>(mouse->modifiers() >> 25);
            if (type == QEvent::MouseButtonPress)
                MouseDown(button, shift, point);
            else if (type == QEvent::MouseMove)
                MouseMove(button, shift, point);
            else
                MouseUp(button, shift, point);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == this || watched == view_ || watched == picDropDown_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool shown = false;
        Quietly([&] { shown = m_cMTB->IsShown(); });
        if (shown) {
            KeyDown(key->key(), static_cast<int>(key->modifiers() >> 25));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtToolbarWindow::WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                                  std::int64_t lParam, bool& nodef) {
    if (!objCAD)
        return;
    Quietly([&] { objCAD->WndMessageX(window, message, wParam, lParam, nodef); });
}

void QtToolbarWindow::SetStatus(const std::string& text) {
    panel_->setText(QString::fromStdString(text));
}

QString QtToolbarWindow::StatusText() const {
    return panel_->text();
}

std::shared_ptr<ProjectSource> QtToolbarWindow::Project() const {
    return view_->Project();
}

void QtToolbarWindow::SetProject(std::shared_ptr<ProjectSource> project) {
    view_->SetProject(std::move(project));
}

std::shared_ptr<const ItemValues> QtToolbarWindow::Item() const {
    const auto project = view_->Project();
    return project && !view_->ItemId().empty() ? project->Values(view_->ItemId()) : nullptr;
}

void QtToolbarWindow::ShowItem(std::shared_ptr<ProjectSource> project, const std::string& itemId) {
    if (!view_->Project() && project)
        view_->SetProject(std::move(project));
    view_->SetItem(itemId);
}

}  // namespace welmar
