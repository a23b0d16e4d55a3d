#include "TitleBlockUpdateDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "FormSupport.h"
#include "UtilitiesServer.h"
#include "WaitCursor.h"
#include "cad/AcadWindows.h"

namespace fennick {

namespace {

constexpr const char* kAcadSource = "Fennicks.frmAcad.";
constexpr int kSection = 4;

// Clears the busy mark however the run ends, so that "Continue" works again after a failure.
class BusyMark {
  public:
    explicit BusyMark(bool& mark) : mark_(mark) { mark_ = true; }
    ~BusyMark() { mark_ = false; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

  private:
    bool& mark_;
};

}  // namespace

TitleBlockUpdateDialog::TitleBlockUpdateDialog(std::shared_ptr<CadWindows> cad,
                                               zemtra::ZemtraSettings& settings, ValueSource values,
                                               QWidget* parent)
    : QDialog(parent), cad_(std::move(cad)), settings_(settings), values_(std::move(values)) {
    setObjectName("frmAcad");
    setWindowTitle(kCaption);
    frameWatch_.setInterval(50);
    connect(&frameWatch_, &QTimer::timeout, this, &TitleBlockUpdateDialog::checkFrame);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    label_ = new QLabel(kInstruction, this);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    cmdContinue_ = new QPushButton("Continue", this);
    cmdContinue_->setObjectName("cmdContinue");
    cmdContinue_->setDefault(true);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdContinue_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addLayout(buttons);
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(kInstruction) / 2 + 40);
    connect(cmdContinue_, &QPushButton::clicked, this, &TitleBlockUpdateDialog::cmdContinueClick);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

void TitleBlockUpdateDialog::SayAcadNotOpen(QWidget* owner) {
    kallow::PromptService::Current().Message(
        owner, "AutoCAD Not Open",
        "Start AutoCAD, load the drawing you wish to update, then issue this command again.",
        kallow::MessageButtons::Ok, kallow::MessageIcon::Critical);
}

void TitleBlockUpdateDialog::say(const QString& text) {
    kallow::PromptService::Current().Message(this, kCaption, text, kallow::MessageButtons::Ok,
                                             kallow::MessageIcon::Warning);
}

void TitleBlockUpdateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;  // shown again after being minimised: no new showing
    }
    placeBox();
    // The command goes to AutoCAD once the box is up, as it would on activation.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            placeBox();
            activate();
        }
    });
    // The window manager tells the frame's size whenever it gets to it, and Qt raises no event
    // for that alone: look for it for a while, so that a busy desktop still sees the box whole.
    frameChecks_ = 0;
    frameWatch_.start();
}

void TitleBlockUpdateDialog::checkFrame() {
    if (!isVisible() || ++frameChecks_ > 60) {
        frameWatch_.stop();
        return;
    }
    if (frameGeometry().size() != placedOuter_) {
        placeBox();
    }
}

void TitleBlockUpdateDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Framed after it was placed: place it again with its frame. A box the designer drags keeps
    // its frame's size and stays where it is put.
    if (isVisible() && frameGeometry().size() != placedOuter_) {
        placeBox();
    }
}

void TitleBlockUpdateDialog::placeBox() {
    try {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return;
        }
        const QRect area = screen->geometry();
        // 360 twips above the bottom, where the task bar is.
        const int gap = 360 / UtilitiesServer::Instance().ScreenTwipsY();
        // The outer size, frame included, once the window manager has framed the box.
        const QSize outer = frameGeometry().size();
        placedOuter_ = outer;
        move(area.left() + area.width() - outer.width(),
             area.top() + area.height() - outer.height() - gap);
    } catch (...) {
        UtilitiesServer::LogError(std::string(kAcadSource) + "Form_Load");
    }
}

void TitleBlockUpdateDialog::activate() {
    try {
        // AutoCAD may have closed since the menu looked for it: the command keys must not go
        // to whatever window has the focus now.
        const CadWindowId main = FindAcadWHandle(*cad_);
        if (main == 0 || !cad_->BringForward(main)) {
            SayAcadNotOpen(this);
            reject();
            return;
        }
        cad_->RunCommand(main, "_DDATTE");
    } catch (...) {
        UtilitiesServer::LogError(std::string(kAcadSource) + "Form_Activate");
    }
}

CadWindowId TitleBlockUpdateDialog::FindAttEditWHandle() {
    std::string title;
    try {
        title = settings_.ReadText(kSection, "DDATTE Window Title", "Edit Attributes", true);
    } catch (...) {
        UtilitiesServer::PassUpError(std::string(kAcadSource) + "FindAttEditWHandle");
    }
    return fennick::FindAttEditWHandle(*cad_, title);
}

void TitleBlockUpdateDialog::cmdContinueClick() {
    // A second press while the values go out (an Enter reaching the box) does nothing.
    if (busy_) {
        return;
    }
    const BusyMark busy(busy_);
    const std::string source = std::string(kAcadSource) + "cmdContinue_Click";

    // Every value is made before the first one is sent, so a failure leaves the block as it was.
    std::vector<std::string> values;
    try {
        values = values_();
        if (values.empty()) {
            throw automation::Error(automation::platform_error::SubscriptOutOfRange, source,
                                    "There are no title block values.");
        }
    } catch (...) {
        const std::string why = DescribeFailure(std::current_exception());
        UtilitiesServer::LogError(source);
        say(QString::fromStdString(why) + "\nNothing was sent to AutoCAD.");
        return;
    }

    try {
        const WaitCursor wait;
        const CadWindowId dialog = FindAttEditWHandle();
        // Without the dialog the keys would go to whatever window has the focus.
        if (dialog == 0 || !cad_->BringForward(dialog)) {
            const QString title = QString::fromStdString(
                settings_.ReadText(kSection, "DDATTE Window Title", "Edit Attributes", true));
            say("The window \"" + title + "\" is not open, so nothing was sent to AutoCAD.\n" +
                kInstruction);
            return;
        }
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            cad_->EnterAttribute(dialog, values[i]);
        }
        cad_->ConfirmDialog(dialog, values.back());
    } catch (...) {
        const std::string why = DescribeFailure(std::current_exception());
        UtilitiesServer::LogError(source);
        say(QString::fromStdString(why) + "\nThe title block may be filled only in part.");
        return;
    }
    accept();
}

}  // namespace fennick
