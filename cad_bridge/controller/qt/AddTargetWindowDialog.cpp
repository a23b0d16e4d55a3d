/*
 * Polls the screen position of the mouse pointer and shows what the spy finds there, until the
 * user confirms, cancels or closes. A timer feeds Tick, which refreshes the label; Enter and Esc
 * end in click, which passes on a chosen window and shows the host's list. closeEvent ends the
 * dialog without calling the host. These endings share done_, so the first one wins, and they free
 * the dialog through deleteLater, so it has to be created with new.
 */
#include "AddTargetWindowDialog.h"

#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "controller/CadUi.h"

namespace welmar {
namespace {

// A place designed in twips, at 15 twips a pixel.
QRect px(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

}  // namespace

AddTargetWindowDialog::AddTargetWindowDialog(Platform& platform, WindowSpyHost& cad,
                                             QWidget* parent)
    : QDialog(parent), objCAD(&cad), spy_(platform) {
    setObjectName(QStringLiteral("frmWindowSpy"));
    setWindowTitle(QStringLiteral("Add Target Window"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);
    setFixedSize(6720 / 15, 2580 / 15);

    auto* hint = new QLabel(
        QStringLiteral(
            "Move pointer over window to add. Press ENTER to add the window or ESC to cancel."),
        this);
    hint->setObjectName(QStringLiteral("Label1_0"));
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setGeometry(px(120, 120, 6495, 315));
    auto* caution = new QLabel(
        QStringLiteral("CAUTION -- This may cause the program to stop responding!"), this);
    caution->setObjectName(QStringLiteral("Label1_1"));
    caution->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = arial;
    bold.setBold(true);
    caution->setFont(bold);
    caution->setStyleSheet(QStringLiteral("color: red"));
    caution->setGeometry(px(120, 360, 6495, 315));
    lblView_ = new QLabel(this);
    lblView_->setObjectName(QStringLiteral("lblView"));
    lblView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblView_->setGeometry(px(240, 720, 6255, 1815));

    // The buttons lie below the client area, out of sight: the picker is worked with ENTER and
    // ESC, so moving the pointer onto a button never picks the picker itself.
    const char* captions[2] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        command1_[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        command1_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // The top edge is 2820 / 15 = 188 pixels, past the window's height of 172. The buttons are
        // clipped but not hidden, so Enter can still press the default one.
        command1_[i]->setGeometry(px(4320 + i * 1200, 2820, 975, 330));
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { click(i); });
    }
    command1_[0]->setDefault(true);

    timer1_ = new QTimer(this);
    timer1_->setInterval(200);
    connect(timer1_, &QTimer::timeout, this, [this] { Tick(QCursor::pos()); });
    timer1_->start();
}

void AddTargetWindowDialog::Tick(QPoint screen) {
    // While the spy's Tick returns false the label keeps its last text.
    if (spy_.Tick(screen.x(), screen.y()))
        lblView_->setText(QString::fromStdString(spy_.Description())
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void AddTargetWindowDialog::click(int index) {
    if (done_)
        return;
    // Set before the host is called, so a second ending that arrives meanwhile does nothing.
    done_ = true;
    timer1_->stop();
    if (index == 0)
        objCAD->DoConfigSubclass(spy_.SelectedHWnd());
    hide();
    objCAD->ShowConfigSubclass();
    // Deletion waits for the event loop, because this can run inside the clicked signal of a child
    // button.
    deleteLater();
}

}  // namespace welmar

namespace welmar {

void AddTargetWindowDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler is left out on purpose: it would call reject(), and so click(1), which
    // shows the list.
    event->accept();
    if (done_)
        return;
    done_ = true;
    timer1_->stop();
    deleteLater();
}

}  // namespace welmar
