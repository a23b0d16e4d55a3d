/*
 * Declares the window that shows the current item's values and gives read access to its labels.
 * The controller drives it through two calls: UpdateFrequencies when the columns change and Fresh
 * when the item does. The labels live in flat arrays, row after row, and belong to the Qt parent,
 * so the raw pointers here own nothing.
 */
#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "presenters/ItemDetail.h"
#include "shell/Forms.h"
#include "windows/analysis/ToolWindowFrame.h"

class QLabel;
class QPlainTextEdit;
class QTabBar;

namespace orvdesk {

// The item detail: levels, losses, distances and device data of the current item of the
// current branch sheet, refreshed when the controller says so.
class ItemDetailWindow : public ToolWindow<InfoView> {
  public:
    // The layout code steps between rows by a literal 5, so a different value here means changing
    // those steps too.
    static constexpr int kColumns = ItemDetailTexts::kColumns;

    explicit ItemDetailWindow(QWidget* parent = nullptr);

    void Fresh(const ItemPtr& item) override;
    void UpdateFrequencies() override;

    ItemPtr DisplayedItem() const { return item_; }
    // lblLev(0..14), lblLoss(0..9), lblExtra(0..3), lblFreq(0..4).
    QLabel* Level(int index) const { return lblLev_[static_cast<std::size_t>(index)]; }
    QLabel* Loss(int index) const { return lblLoss_[static_cast<std::size_t>(index)]; }
    QLabel* Extra(int index) const { return lblExtra_[static_cast<std::size_t>(index)]; }
    QLabel* Frequency(int index) const { return lblFreq_[static_cast<std::size_t>(index)]; }
    QLabel* RowLabel() const { return lblRow_; }
    QLabel* NameLabel() const { return lblName_; }
    QLabel* Device() const { return imgDevice_; }
    QPlainTextEdit* Text() const { return txtMain_; }
    // The power-mode picture in front: 0 through, 1 input, 2 output, 3 the empty square.
    int PowerModeShown() const { return powerMode_; }

  protected:
    void loadContents(StepRunner& step) override;
    bool keepsHandedOnCharacters() const override { return false; }
    bool handsOnOnlyToCurrentWindow() const override { return true; }
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutColumns();
    void show(const ItemDetailTexts& texts);
    void setPowerMode(int mode);

    // The item last handed to Fresh, whether or not it could be drawn.
    ItemPtr item_;
    QTabBar* tabStrip_;
    QWidget* fraView_;
    std::array<QLabel*, kColumns> lblFreq_{};
    // Indexed as row times kColumns plus column: 7 is row 1, column 2, the thru level of the third
    // frequency.
    std::array<QLabel*, 3 * kColumns> lblLev_{};
    std::array<QLabel*, 2 * kColumns> lblLoss_{};
    std::array<QLabel*, 4> lblExtra_{};
    QLabel* imgDevice_;
    QLabel* lblRow_;
    QLabel* imgPowerMode_;
    QLabel* lblName_;
    QPlainTextEdit* txtMain_;
    int powerMode_ = 3;
};

std::unique_ptr<InfoView> NewQtInfoView(QWidget* parent = nullptr);

}  // namespace orvdesk
