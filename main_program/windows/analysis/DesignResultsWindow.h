#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "presenters/ResultRows.h"
#include "shell/Forms.h"
#include "windows/analysis/ToolWindowFrame.h"

class QLabel;
class QPrinter;
class QTableView;

namespace orvdesk {

// The design results: one row per finding of the last calculation, grouped by branch and
// item; a double click opens the row's branch sheet at its item.
class DesignResultsWindow : public ToolWindow<ResultsView> {
  public:
    explicit DesignResultsWindow(QWidget* parent = nullptr);

    void Clear() override;
    void UpdateResults(const BranchPtr& branch, std::int32_t startIndex) override;
    void CopyToClipboard() override;
    void PrintIt() override;
    // The list on `printer`: heading, then the rows at fixed character columns.
    void PrintTo(QPrinter& printer);

    // Opens the branch and item of a 1-based row, as a double click does.
    void OpenRow(long row);
    QTableView& Table() { return *table_; }
    QString StatusText() const;
    const std::vector<ResultRow>& Rows() const;
    // How many times the list was refilled; a burst of calls is merged into one.
    int Refills() const { return refills_; }

  protected:
    void loadContents(StepRunner& step) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refill();
    void layoutColumns();
    // The rows in view take the height their wrapped message needs, once events have settled.
    void fitShownRowsSoon();
    void fitShownRows();
    int messageHeight(int row) const;

    class RowsModel;

    QTableView* table_ = nullptr;
    RowsModel* model_ = nullptr;
    QLabel* status_ = nullptr;
    bool refillPending_ = false;
    bool fitPending_ = false;
    // Where the last calculation announced started, shown with the refill it asked for.
    struct Start {
        BranchPtr branch;
        std::int32_t index = 0;
    };
    static QString startText(const Start& start);
    std::optional<Start> pendingStatus_;
    // The branch the start line names.
    std::weak_ptr<brannoc::Branch> statusBranch_;
    std::int32_t statusIndex_ = 0;
    int refills_ = 0;
};

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent = nullptr);

}  // namespace orvdesk
