#include "windows/frame/DAImportedDataWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeySequence>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include <brannoc/Brannoc.h>
#include <kallow/PromptService.h>

#include "presenters/DARawDataPages.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/shared/PageTurnKeys.h"

namespace orvdesk {

namespace {
// Half the width of a finding's box, which comes up in the middle of the main window.
constexpr int kBoxHalfWidth = 180;
}  // namespace

DAImportedDataWindow::DAImportedDataWindow() {
    setObjectName(QStringLiteral("frmDAImport"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Ruzaza Dazuvuzuz Imported Data"));
    setMinimumSize(100, 75);

    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setExpanding(false);
    new PageTurnKeys(tabStrip_);
    for (const char* caption : {"Parameters", "Actives", "Taps", "Couplers", "Cables"})
        tabStrip_->addTab(QString::fromLatin1(caption));

    text2_ = new QPlainTextEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setReadOnly(true);
    text2_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The underscore fill lines the values up only in a fixed-pitch font.
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(8.25);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(8.25);
    }
    text2_->setFont(font);
    text2_->setPlainText(QStringLiteral("  Generating reports, please wait..."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(tabStrip_);
    layout->addWidget(text2_, 1);

    resize(7620 / 15, 7605 / 15);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(tabStrip_, &QTabBar::currentChanged, this, [this](int index) { showPage(index); });
    // The pages turn with Ctrl+Tab and Ctrl+Shift+Tab (and Ctrl+Page Down/Up), as tabbed pages
    // do elsewhere; a bare tab strip has no such keys of its own.
    const auto turn = [this](int step) {
        const int count = tabStrip_->count();
        tabStrip_->setCurrentIndex((tabStrip_->currentIndex() + step + count) % count);
    };
    for (const auto& [keys, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
          std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [turn, step = step] { turn(step); });
    }
    setCursor(Qt::WaitCursor);
}

void DAImportedDataWindow::Show() {
    // The import's own window, kept above the main window by the window manager: a finding's
    // box that comes up over the main window afterwards no longer puts the raw data behind it.
    // It stands left of the middle, where such a box comes up, so that the box hides little
    // of it.
    QWidget* main = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<QtMainWindow*>(top); window && window->isVisible())
            main = window;
    if (main) {
        winId();
        if (QWindow* own = windowHandle(); own && main->windowHandle())
            own->setTransientParent(main->windowHandle());
        const QRect screen = main->screen()->availableGeometry();
        const int middle = main->frameGeometry().center().x();
        move(std::max(screen.left(), middle - kBoxHalfWidth - frameGeometry().width()),
             std::max(screen.top(), main->frameGeometry().center().y() - height() / 2));
    }
    kallow::PromptService::Current().ShowDialog(*this);
    repaint();
}

void DAImportedDataWindow::Display(const automation::Variant& exData) {
    const auto da = std::dynamic_pointer_cast<const brannoc::DAProject>(exData.AsObject());
    const QChar mark = QLocale().decimalPoint().front();
    pages_ = DARawDataPages(mark.toLatin1() ? mark.toLatin1() : '.').Build(da);
    tabStrip_->setCurrentIndex(0);
    showPage(0);
    unsetCursor();
}

void DAImportedDataWindow::closeEvent(QCloseEvent* event) {
    // Nothing of an import is kept once its window is closed; the controller lets the window
    // itself go at the next import.
    pages_ = {};
    text2_->clear();
    QWidget::closeEvent(event);
}

void DAImportedDataWindow::showPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return;
    QString page = QString::fromStdString(pages_[static_cast<std::size_t>(index)]);
    page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text2_->setPlainText(page);
}

std::unique_ptr<DAImportForm> NewQtDAImportForm() {
    return std::make_unique<DAImportedDataWindow>();
}

}  // namespace orvdesk
