#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "presenters/ResultRows.h"
#include "shell/Forms.h"

class QLabel;
class QPrinter;
class QStandardItemModel;
class QTableView;

namespace orvdesk {

// The design results: one row per finding of the last calculation, grouped by branch and
// item; a double click opens the row's branch sheet at its item.
class frmResults : public QWidget, public ResultsView {
  public:
    explicit frmResults(QWidget* parent = nullptr);

    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    void Move(float left, float top, float width, float height) override;
    std::string FormName() const override { return "frmResults"; }

    void SetAppObject(AppClass* app) override { app_ = app; }
    void ShowTool() override;
    void Unload() override;
    bool Loaded() const override { return loaded_; }
    void SetFocus() override { setFocus(); }
    void SetFloating(bool floating) override;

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
    // The place of a first showing: fractions of the area the window lives in.
    static constexpr double kDefaultPlace[4] = {0.2, 0.0, 0.6, 0.25};

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refill();
    void storePlace();
    void reportError(const automation::Error& error, const char* source);
    float tppX() const;
    float tppY() const;

    AppClass* app_ = nullptr;
    bool loaded_ = false;
    QTableView* table_;
    QStandardItemModel* model_;
    QLabel* status_;
    std::vector<ResultRow> rows_;
    bool refillPending_ = false;
    int refills_ = 0;
};

std::unique_ptr<ResultsView> NewQtResultsView(QWidget* parent = nullptr);

}  // namespace orvdesk
