#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;

namespace fennick {

class ListPrintJob;

// The box that is on screen while a list prints: its timer starts the job 100 ms after the box
// opens and prints one page per tick, so that Cancel lands between pages and stops the job.
// The box closes accepted when the last page is out, rejected on Cancel.
class PrintProgressDialog : public QDialog {
    Q_OBJECT
  public:
    // `makeJob` builds the job when the timer first fires; `cancelled` is the caller's flag, set
    // by Cancel and read before the job starts. `failure` reports a job that fails.
    PrintProgressDialog(QWidget* owner, const QString& what,
                        std::function<std::unique_ptr<ListPrintJob>()> makeJob, bool& cancelled,
                        std::function<void()> failure);
    ~PrintProgressDialog() override;

    QTimer& Timer1() { return timer_; }

  private:
    void timer1Timer();
    void btnCancelClick();

    std::function<std::unique_ptr<ListPrintJob>()> makeJob_;
    bool& cancelled_;
    std::function<void()> failure_;
    std::unique_ptr<ListPrintJob> job_;
    QTimer timer_;
    QLabel* lblPrint_ = nullptr;
};

}  // namespace fennick
