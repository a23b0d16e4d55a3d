#pragma once

#include <QAbstractTableModel>

#include <array>
#include <string>

#include "SettingsPresenter.h"

namespace orvdesk::dialogs {

// The frequency grid ssFreq: five frequency rows of six cells over the dialog's working copy.
// Checking Display checks Calculate of the row; unchecking Calculate unchecks Display. A MHz cell
// takes a whole number from 0 to 1,000,000 as the designer writes it, and refuses anything else.
class FreqModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kMaxMHz = 1'000'000;

    void SetRows(const std::array<FreqRow, 5>& rows);
    const std::array<FreqRow, 5>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 6;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // A frequency or label cell changed; the optimize list follows.
    void labelsChanged();
    // A cell kept its number and refused what it was given; `message` tells the designer why.
    void refused(const QString& message);

  private:
    std::string& cell(int row, int column);
    const std::string& cell(int row, int column) const;
    std::array<FreqRow, 5> rows_;
};

// The tap-selection grid ssTapSelect: the tap port count for each drop count 1..128, a whole
// number from 1 to 128 as the designer writes it; anything else is refused.
class TapSelectModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kMinPorts = 1;
    static constexpr int kMaxPorts = 128;

    void SetPorts(const std::array<std::string, 128>& ports);
    const std::array<std::string, 128>& Ports() const { return ports_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 128;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    void refused(const QString& message);

  private:
    std::array<std::string, 128> ports_;
};

}  // namespace orvdesk::dialogs
