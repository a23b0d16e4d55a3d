/*
 * Builds a fixed-size modal dialog in code and turns the button pressed into a number the caller
 * reads back. The caller sets caption, text, light and a starting response, then calls ShowModal;
 * each button goes through action, which stores its index in response_ and decides whether the
 * dialog closes. Closing it by the title bar bypasses action, so response_ then keeps what it last
 * held. The error text can change the dialog's height, with the buttons moved to match.
 */
#include "windows/frame/ErrorDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>

#include "windows/shared/DialogLayout.h"

namespace orvdesk {

namespace {

QFont arial(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// The values are at once the button numbers, the slots in cmdAction_ and the responses handed to
// the caller, so their order must match the captions in the constructor. Slot 0 of the array stays
// null.
enum Action { kRetry = 1, kIgnore, kAbort, kSave, kEnd, kHelp };

}  // namespace

QPixmap TrafficLight(bool red) {
    QPixmap light(32, 32);
    light.fill(Qt::transparent);
    QPainter painter(&light);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 20, 20), 1));
    painter.setBrush(QColor(50, 50, 50));
    painter.drawRoundedRect(QRectF(8.5, 0.5, 15, 31), 4, 4);
    const QColor lamps[3][2] = {
        {QColor(90, 20, 20), QColor(255, 40, 30)},  // red
        {QColor(90, 75, 10), QColor(255, 210, 0)},  // yellow
        {QColor(15, 60, 20), QColor(40, 220, 60)},  // green
    };
    // Indexes the rows of `lamps`: red is 0 and yellow 1. The green lamp is drawn but stays dark.
    const int lit = red ? 0 : 1;
    for (int lamp = 0; lamp < 3; ++lamp) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(lamps[lamp][lamp == lit ? 1 : 0]);
        // The centres fall at 5.5, 16 and 26.5, evenly spaced down the 32-pixel picture.
        painter.drawEllipse(QPointF(16, 5.5 + lamp * 10.5), 4.2, 4.2);
    }
    return light;
}

ErrorDialog::ErrorDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmError"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(0, 0, 5865, 1935).size());
    setModal(true);

    for (int i = 0; i < 2; ++i) {
        imgLight_[i] = new QLabel(this);
        imgLight_[i]->setObjectName(QStringLiteral("imgLight%1").arg(i));
        imgLight_[i]->setGeometry(px(240, 240, 480, 480));
        // Index 1 is the red light and 0 the yellow; SetRedLight relies on this.
        imgLight_[i]->setPixmap(TrafficLight(i == 1));
    }

    auto* label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(px(960, 120, 4815, 495));
    label1->setFont(arial(9));
    label1->setWordWrap(true);
    label1->setText(QStringLiteral("This operation resulted in the following unexpected error:"));

    lblError_ = new QLabel(this);
    lblError_->setObjectName(QStringLiteral("lblError"));
    lblError_->setGeometry(px(960, 600, 4695, 735));
    lblError_->setFont(arial(9));
    lblError_->setWordWrap(true);
    lblError_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char* captions[] = {"&Retry", "&Ignore", "&Abort", "&Save", "&End", "&Help"};
    const int lefts[] = {120, 1080, 2040, 3000, 3960, 4920};
    for (int i = 1; i <= 6; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i - 1]), this);
        button->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        button->setGeometry(px(lefts[i - 1], 1440, 855, 375));
        button->setFont(arial(8.25));
        // An auto-default button would take over the Enter key on getting the focus; with this
        // off, Retry remains the default set below.
        button->setAutoDefault(false);
        // `i` is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, i] { action(i); });
        cmdAction_[static_cast<std::size_t>(i)] = button;
    }
    cmdAction_[kRetry]->setDefault(true);
    SetRedLight(false);
}

void ErrorDialog::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void ErrorDialog::SetErrorText(const std::string& text) {
    lblError_->setText(QString::fromStdString(text));
    // A message longer than the designed two lines (a failed save names its file and what to
    // do) grows the dialog downwards, within the screen, rather than being cut.
    const QRect designed = px(960, 600, 4695, 735);
    // Measured from the designed rectangle, not the current one, so a later, shorter text shrinks
    // the dialog again and repeated calls don't add up.
    int extra = std::max(0, lblError_->heightForWidth(designed.width()) - designed.height());
    // The whole dialog may reach three quarters of the screen's available height. With 1000 pixels
    // available and a designed height of 130, `extra` stops at 620; on a screen too small for any
    // growth it is 0. Text beyond that is cut.
    if (const QScreen* shown = screen())
        extra = std::min(extra, std::max(0, shown->availableGeometry().height() * 3 / 4 -
                                                px(0, 0, 5865, 1935).height()));
    lblError_->setGeometry(designed.adjusted(0, 0, 0, extra));
    for (int i = 1; i <= 6; ++i)
        cmdAction_[static_cast<std::size_t>(i)]->move(cmdAction_[static_cast<std::size_t>(i)]->x(),
                                                      px(0, 1440, 0, 0).y() + extra);
    // A fixed size doesn't follow its contents, so it is set anew to take in the lower button row.
    setFixedSize(px(0, 0, 5865, 1935).size() + QSize(0, extra));
}

void ErrorDialog::SetRedLight(bool red) {
    // Both lights share one place; the one in front is the one seen.
    imgLight_[red ? 1 : 0]->setVisible(true);
    // Raised as well as shown, so that the chosen light is in front before the other is hidden.
    imgLight_[red ? 1 : 0]->raise();
    imgLight_[red ? 0 : 1]->setVisible(false);
}

void ErrorDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void ErrorDialog::action(int index) {
    // Stored before accept(), so the answer is in place when the modal run ends. The cases below
    // may still replace it.
    response_ = static_cast<std::int16_t>(index);
    switch (index) {
        case kRetry:
        case kIgnore:
        case kAbort:
        case kSave:
            accept();
            break;
        case kEnd:
            // Ending asks for confirmation first, with this dialog as the owner of the prompt.
            if (kallow::PromptService::Current().Message(
                    this, QStringLiteral("End"), QStringLiteral("This will terminate the program."),
                    kallow::MessageButtons::OkCancel,
                    kallow::MessageIcon::Warning) == kallow::MessageAnswer::Ok) {
                accept();
            } else {
                // A declined end leaves the dialog open with Abort as the response, so closing it
                // by the title bar afterwards reports Abort and not End.
                response_ = kAbort;
            }
            break;
        // Help doesn't close the dialog: the user still has to choose an answer, which replaces
        // the stored index.
        case kHelp: {
            kallow::KallowDialog help;
            help.OwnerWindow = this;
            help.HelpContext = QString::number(kHelpTopic);
            help.HelpCommand = kallow::KallowDialog::kHelpContext;
            help.HelpWindow();
            break;
        }
        default:
            break;
    }
}

}  // namespace orvdesk
