#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <array>
#include <string>

#include "SettingsPresenter.h"

namespace orvdesk::dialogs {

// The frequency grid ssFreq: five frequency rows of six cells over the dialog's working copy.
// Checking Display checks Calculate of the row; unchecking Calculate unchecks Display.
class FreqModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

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

  private:
    std::string& cell(int row, int column);
    const std::string& cell(int row, int column) const;
    std::array<FreqRow, 5> rows_;
};

// The tap-selection grid ssTapSelect: the tap port count for each drop count 1..128.
class TapSelectModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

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

  private:
    std::array<std::string, 128> ports_;
};

// Whole-number cells edited with spin buttons.
class SpinDelegate : public QStyledItemDelegate {
  public:
    SpinDelegate(int minimum, int maximum, int step, QObject* parent)
        : QStyledItemDelegate(parent), minimum_(minimum), maximum_(maximum), step_(step) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

  private:
    int minimum_;
    int maximum_;
    int step_;
};

}  // namespace orvdesk::dialogs
