#include "SettingsGridModels.h"

#include <QColor>
#include <QFont>
#include <QSpinBox>

namespace orvdesk::dialogs {

namespace {

constexpr int kCheckGrey = 0xD0D0D0;
const char* const kFreqHeaders[6] = {"Frequency\n(MHz)", "Display\nLabel", "Reverse",
                                     "Use in\nDesign",   "Display",        "Calculate"};

bool isCheckColumn(int column) {
    return column >= 2;
}

}  // namespace

void FreqModel::SetRows(const std::array<FreqRow, 5>& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

std::string& FreqModel::cell(int row, int column) {
    return const_cast<std::string&>(static_cast<const FreqModel*>(this)->cell(row, column));
}

const std::string& FreqModel::cell(int row, int column) const {
    const FreqRow& r = rows_[static_cast<std::size_t>(row)];
    switch (column) {
        case 0:
            return r.mhz;
        case 1:
            return r.label;
        case 2:
            return r.reverse;
        case 3:
            return r.design;
        case 4:
            return r.display;
        default:
            return r.calculate;
    }
}

QVariant FreqModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const std::string& text = cell(index.row(), index.column());
    if (isCheckColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return text == "1" ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::BackgroundRole)
            return QColor(kCheckGrey);  // the same in both byte orders
        if (role == Qt::EditRole)
            return QString::fromStdString(text);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(text);
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole)
        return QFont(QStringLiteral("Arial"));
    return {};
}

bool FreqModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    const int row = index.row();
    const int column = index.column();
    if (isCheckColumn(column)) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked
                                                   : value.toString() == QLatin1String("1");
        cell(row, column) = on ? "1" : "0";
        emit dataChanged(index, index);
        // A displayed frequency is always calculated, as the model keeps it.
        if (column == 4 && on) {
            cell(row, 5) = "1";
            emit dataChanged(this->index(row, 5), this->index(row, 5));
        } else if (column == 5 && !on) {
            cell(row, 4) = "0";
            emit dataChanged(this->index(row, 4), this->index(row, 4));
        }
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    cell(row, column) = value.toString().toStdString();
    emit dataChanged(index, index);
    emit labelsChanged();
    return true;
}

Qt::ItemFlags FreqModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isCheckColumn(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant FreqModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
        return QString::fromUtf8(kFreqHeaders[section]);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    if (role == Qt::FontRole)
        return QFont(QStringLiteral("Arial"));
    return {};
}

void TapSelectModel::SetPorts(const std::array<std::string, 128>& ports) {
    beginResetModel();
    ports_ = ports;
    endResetModel();
}

QVariant TapSelectModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(ports_[static_cast<std::size_t>(index.row())]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool TapSelectModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ports_[static_cast<std::size_t>(index.row())] = value.toString().toStdString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TapSelectModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                           : Qt::NoItemFlags;
}

QVariant TapSelectModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QStringLiteral("Tap\nPorts");
    return section + 1;
}

QWidget* SpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex&) const {
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum_, maximum_);
    spin->setSingleStep(step_);
    spin->setFrame(false);
    return spin;
}

}  // namespace orvdesk::dialogs
