#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "presenters/ResultRows.h"
#include "shell/Forms.h"
#include "windows/ToolWindowFrame.h"

class QLabel;
class QPrinter;
class QStandardItemModel;
class QTableView;

namespace orvdesk {

// The design results: one row per finding of the last calculation, grouped by branch and
// item; a double click opens the row's branch sheet at its item.
class frmResults : public ToolWindow<ResultsView> {
  public:
    explicit frmResults(QWidget* parent = nullptr);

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
    const std::vector<ResultRow>& Rows() const { return rows_; }
    // How many times the list was refilled; a burst of calls is merged into one.
    int Refills() const { return refills_; }

  protected:
    void loadContents(StepRunner& step) override;

  private:
    void refill();

    QTableView* table_;
    QStandardItemModel* model_;
    QLabel* status_;
    std::vector<ResultRow> rows_;
    bool refillPending_ = false;
    int refills_ = 0;
};

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent = nullptr);

}  // namespace orvdesk
