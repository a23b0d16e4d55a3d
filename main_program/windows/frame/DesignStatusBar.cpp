/*
 * Lays out the status bar and keeps its panels current as callers push in text, the typing mode
 * and a percentage, with the widget changes made inside logged steps. Progress takes two calls:
 * StatusProgressVisible narrows the message and shows the panel, while StatusPercent draws a
 * picture when the number changes and hands it to that panel, visible or not. The progressShown_
 * flag pairs showing with hiding, so the user's own choice of showing the bar is asked for when a
 * shown panel goes. Clicks on the mode label come back through an event filter to a callback.
 */
#include "windows/frame/DesignStatusBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "shell/MainProgram.h"
#include "shell/StringTable.h"
#include "windows/shared/LoggedStep.h"

namespace orvdesk {

namespace {

// Both the label and the inversion in DrawProgress rest on this pair: not-xor with kFore turns
// kBack into kFore and kFore into kBack, bit by bit, so changing one colour needs that sum checked
// again.
const QColor kFore(0, 0, 128);
const QColor kBack(255, 255, 255);

}  // namespace

DesignStatusBar::DesignStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setFrameStyle(QFrame::NoFrame);
    addWidget(message_);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Progress"));
    progress_->setFixedSize(kProgressWidth, kProgressHeight);
    progress_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    progress_->hide();
    addWidget(progress_);
    separator_ = new QWidget(this);
    separator_->setObjectName(QStringLiteral("Separator"));
    separator_->setMinimumWidth(10);
    // The stretch of 1 gives the separator the spare width, which pushes the mode panel to the
    // right end.
    addWidget(separator_, 1);
    insert_ = new QLabel(this);
    insert_->setObjectName(QStringLiteral("Insert"));
    insert_->setAlignment(Qt::AlignCenter);
    insert_->setMinimumWidth(23);
    insert_->setMargin(2);
    insert_->setLineWidth(1);
    insert_->installEventFilter(this);
    addWidget(insert_);
    InsertModeDisplay(true);
}

// Finds a panel by the object name set in the constructor. The result is null for an unknown name,
// and for "Separator" too, which is no QLabel.
QLabel* DesignStatusBar::Panel(const char* key) const {
    return findChild<QLabel*>(QString::fromLatin1(key));
}

void DesignStatusBar::StatusText(const std::string& text) {
    RunLogged("Orvdesk.frmDesign.StatusText", [&] {
        // An empty text falls back to string 210 rather than blanking the panel.
        const std::string message = text.empty() ? " " + StringTable::Text(210) : text;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // Without a screen to ask, 4096 pixels still bounds the work ShownLine does.
        const int width = screen ? screen->geometry().width() : 4096;
        message_->setText(ShownLine(" " + message, message_->font(), width));
        // Painted at once rather than queued, so the message appears even if the caller goes on
        // working without returning to the event loop.
        if (isVisible())
            repaint();
    });
}

void DesignStatusBar::InsertModeDisplay(bool insert) {
    RunLogged("Orvdesk.frmDesign.InsertModeDisplay", [&] {
        insert_->setText(QString::fromStdString(StringTable::Text(insert ? 279 : 280)));
        insert_->setFrameStyle(QFrame::Panel | (insert ? QFrame::Raised : QFrame::Sunken));
    });
}

void DesignStatusBar::StatusProgressVisible(bool visible) {
    if (visible) {
        RunLogged("Orvdesk.frmDesign.StatusProgressVisible", [&] {
            message_->setFixedWidth(kMessageWidthWithProgress);
            progress_->show();
            // The bar itself may be hidden by the user's choice; progress brings it up regardless.
            show();
        });
        progressShown_ = true;
        return;
    }
    // Hiding without an earlier showing must not touch the message width or the bar's visibility.
    if (!progressShown_)
        return;
    RunLogged("Orvdesk.frmDesign.StatusProgressVisible", [&] {
        // setFixedWidth set both the minimum and the maximum, so both are released.
        message_->setMinimumWidth(0);
        message_->setMaximumWidth(QWIDGETSIZE_MAX);
        progress_->hide();
        // With no callback set, the bar stays visible.
        setVisible(!shownByUser_ || shownByUser_());
    });
    progressShown_ = false;
}

QImage DesignStatusBar::DrawProgress(std::int32_t percent) {
    QImage image(kProgressWidth, kProgressHeight, QImage::Format_RGB32);
    image.fill(kBack);
    QPainter painter(&image);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    font.setBold(true);
    painter.setFont(font);
    const QString label = QString::number(percent) + QLatin1Char('%');
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(label);
    const int height = metrics.height();
    // Halves round to the even pixel in the default rounding mode: a label 31 wide gives 59.5 and
    // starts at 60, one 29 wide gives 60.5 and starts at 60 too.
    const int x = static_cast<int>(std::nearbyint(kProgressWidth / 2.0 - width / 2.0));
    const int y = static_cast<int>(std::nearbyint(kProgressHeight / 2.0 - height / 2.0));
    painter.fillRect(QRect(x, y, width, height), kBack);
    painter.setPen(kFore);
    painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, label);
    if (percent > 0) {
        // Not-xor: the white ground turns dark blue and the dark blue label white.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        // Whole-number division rounds down: 33 percent covers 49 of 150 pixels. Above 100 the
        // cover stops at the full width, though the label still shows the number given.
        const int covered = static_cast<int>(static_cast<std::int64_t>(kProgressWidth) *
                                             std::min(percent, 100) / 100);
        painter.fillRect(QRect(0, 0, covered, kProgressHeight), kFore);
    }
    return image;
}

QString DesignStatusBar::ShownLine(const std::string& text, const QFont& font, int width) {
    const std::string_view line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    // No glyph is narrower than a pixel, so a screen's width in pixels bounds the characters
    // that can show (each at most four bytes): only those are decoded and measured.
    const auto limit = static_cast<std::size_t>(std::max(width, 1));
    // The byte cut may split a character, but the broken end lies past the first `limit`
    // characters and goes with the truncation below.
    QString shown =
        QString::fromUtf8(line.data(), static_cast<qsizetype>(std::min(line.size(), limit * 4)));
    if (line.size() > limit * 4 || shown.size() > static_cast<qsizetype>(limit)) {
        shown.truncate(static_cast<qsizetype>(limit));
        // Marks the cut even where the kept characters would fit in `width`. For a width of 100
        // and 1000 ASCII bytes, 400 are decoded, 100 kept, and the ellipsis added before the
        // measuring.
        shown += QChar(0x2026);
    }
    return QFontMetrics(font).elidedText(shown, Qt::ElideRight, width);
}

bool DesignStatusBar::StatusPercent(std::int32_t percent) {
    // The last percentage starts at 0, so a first call with 0 draws nothing and the picture stays
    // null.
    if (percent == lastPercent_)
        return false;
    lastPercent_ = percent;
    RunLogged("Orvdesk.frmDesign.StatusPercent", [&] {
        picture_ = DrawProgress(percent);
        progress_->setPixmap(QPixmap::fromImage(picture_));
    });
    return true;
}

bool DesignStatusBar::eventFilter(QObject* watched, QEvent* event) {
    // Only a left release on the mode panel with a callback set is consumed; other events take the
    // base class's course.
    if (watched == insert_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && insertClicked_) {
        insertClicked_();
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

}  // namespace orvdesk
