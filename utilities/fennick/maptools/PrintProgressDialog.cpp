/*
 * Drives a ListPrintJob from timer ticks on the event loop while a small box offers Cancel. The
 * constructor lays out the box and starts the timer; the first tick makes and begins the job and
 * goes straight on to its first page, and later ticks continue until the job ends, is cancelled or
 * throws. Those ways out stop the timer before closing the box, so that no further tick reaches
 * the job. The cancel flag is a reference to the caller's variable, which has to outlive the box.
 */
#include "PrintProgressDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <string>

#include "ListPrintJob.h"
#include "UtilitiesServer.h"

namespace fennick {

PrintProgressDialog::PrintProgressDialog(QWidget* owner, const QString& what,
                                         std::function<std::unique_ptr<ListPrintJob>()> makeJob,
                                         bool& cancelled, std::function<void()> failure)
    : QDialog(owner),
      makeJob_(std::move(makeJob)),
      cancelled_(cancelled),
      failure_(std::move(failure)) {
    setObjectName("frmPrint");
    setWindowTitle("Map Stat");
    // These hints give a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    // Sizes are in twips, divided by the twips per pixel and cut to whole pixels: at 15 the box is
    // 232 by 70.
    setFixedSize(3480 / tx, 1050 / ty);
    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(240 / tx, 240 / ty));
    image->setGeometry(135 / tx, 105 / ty, 240 / tx, 240 / ty);
    lblPrint_ = new QLabel(what, this);
    lblPrint_->setObjectName("lblPrint");
    lblPrint_->setWordWrap(true);
    lblPrint_->setGeometry(540 / tx, 135 / ty, 2730 / tx, 495 / ty);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btnCancel");
    cancel->setGeometry(1170 / tx, 600 / ty, 1092 / tx, 372 / ty);
    connect(cancel, &QPushButton::clicked, this, &PrintProgressDialog::btnCancelClick);

    timer_.setSingleShot(false);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &PrintProgressDialog::timer1Timer);
    timer_.start();
}

// Defined here, where ListPrintJob is a complete type, because unique_ptr needs that to delete the
// job.
PrintProgressDialog::~PrintProgressDialog() = default;

void PrintProgressDialog::timer1Timer() {
    try {
        if (!job_) {
            // The first tick opens the job; the pages follow one per tick without delay.
            timer_.setInterval(0);
            if (cancelled_) {
                timer_.stop();
                reject();
                return;
            }
            job_ = makeJob_();
            job_->Begin();
        }
        if (cancelled_) {
            job_->Cancel();
        } else if (job_->PrintNextPage() && !job_->Done()) {
            return;
        } else {
            job_->End();
        }
        timer_.stop();
        cancelled_ ? reject() : accept();
    } catch (...) {
        timer_.stop();
        UtilitiesServer::LogError("Fennicks.frmPrint.Timer1_Timer");
        if (job_) {
            job_->Cancel();
        }
        if (failure_) {
            failure_();
        }
        reject();
    }
}

void PrintProgressDialog::btnCancelClick() {
    try {
        cancelled_ = true;
        timer_.stop();
        // There is no job yet when Cancel comes before the first tick.
        if (job_) {
            job_->Cancel();
        }
        reject();
    } catch (...) {
        UtilitiesServer::LogError("Fennicks.frmPrint.btnCancel_Click");
    }
}

}  // namespace fennick
