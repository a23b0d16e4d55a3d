/*
 * Backs the two editable grids of the settings dialog with in-memory copies of their texts, so an
 * edit changes nothing outside the model until its owner reads the rows back. A view fetches cells
 * through data() and sends edits to setData(), where a number has to pass wholeCell() before it
 * replaces the old text. An accepted edit is announced with dataChanged; a refused one leaves the
 * cell alone and emits refused() with the message. Loading a whole set of values goes through a
 * model reset instead of single-cell signals.
 */
#include "SettingsGridModels.h"

#include <QColor>
#include <QFont>

#include <optional>

#include "NumberText.h"

namespace orvdesk::dialogs {

namespace {

constexpr int kCheckGrey = 0xD0D0D0;
const char* const kFreqHeaders[6] = {"Frequency\n(MHz)", "Display\nLabel", "Reverse",
                                     "Use in\nDesign",   "Display",        "Calculate"};

// Columns 2 to 5 hold "1" or "0" and appear as check boxes; columns 0 and 1 are text.
bool isCheckColumn(int column) {
    return column >= 2;
}

// The whole number typed into a cell in its plain form, when it lies within `minimum`..`maximum`;
// otherwise nothing, and `refusal` is what the cell tells the designer, keeping `kept`.
std::optional<std::string> wholeCell(const std::string& field, const std::string& typed,
                                     int minimum, int maximum, const std::string& kept,
                                     QString& refusal) {
    // The number is written out afresh, so the typed text itself is not stored. In the tap grid,
    // 200 against the bounds 1 and 128 gives no value, and `refusal` quotes both bounds and the
    // number kept. On success `refusal` stays untouched.
    if (const auto value = TypedWhole(typed, minimum, maximum))
        return std::to_string(*value);
    refusal = QString::fromStdString("\"" + field + "\" must be a whole number from " +
                                     std::to_string(minimum) + " to " + std::to_string(maximum) +
                                     "." + GroupingNote(typed) + " The cell keeps " + kept + ".");
    return std::nullopt;
}

}  // namespace

void FreqModel::SetRows(const std::array<FreqRow, 5>& rows) {
    // The reset makes attached views fetch every cell again; assigning outside the begin/end pair
    // would leave them showing the old ones.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

std::string& FreqModel::cell(int row, int column) {
    // The cast to const selects the other overload; without it this function would call itself
    // without end. Dropping const from the result is sound because this object is not const here.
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
        // Column 5 lands here, and so would a column out of range: callers must pass 0 to 5.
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
        // Check columns offer no display text, so the view does not print the stored "1" or "0"
        // beside the box.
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
        // A click arrives as a Qt::CheckState, an edit-role write as text. Anything but fully
        // checked or exactly "1" counts as off.
        const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked
                                                   : value.toString() == QLatin1String("1");
        cell(row, column) = on ? "1" : "0";
        emit dataChanged(index, index);
        // A displayed frequency is always calculated, as the model keeps it.
        if (column == 4 && on) {
            // The other cell is written directly and needs its own dataChanged, or the view would
            // go on drawing its old box. From Display 0 and Calculate 0, checking Display gives 1
            // and 1; unchecking Calculate then gives 0 and 0. Unchecking Display leaves Calculate
            // as it is.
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
    std::string text = value.toString().toStdString();
    if (column == 0) {
        QString refusal;
        const auto mhz = wholeCell("Frequency (MHz) in row " + std::to_string(row + 1), text, 0,
                                   kMaxMHz, cell(row, 0), refusal);
        if (!mhz) {
            emit refused(refusal);
            return false;
        }
        text = *mhz;
    }
    cell(row, column) = text;
    emit dataChanged(index, index);
    // Sent for the MHz column as well, because a row without a label is named by its frequency.
    emit labelsChanged();
    return true;
}

Qt::ItemFlags FreqModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag no text editor opens over a check box; it changes by toggling
    // alone.
    if (isCheckColumn(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant FreqModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range test on `section` guards the index into the six headers.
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
    // Row 0 stands for one drop, so row r holds the ports for r + 1 drops.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(ports_[static_cast<std::size_t>(index.row())]);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool TapSelectModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // A reference into the array: a refusal quotes the number still held, and an accepted value
    // replaces it in place.
    std::string& ports = ports_[static_cast<std::size_t>(index.row())];
    QString refusal;
    const auto taken =
        wholeCell(SettingsPresenter::TapPortsField(index.row() + 1), value.toString().toStdString(),
                  kMinPorts, kMaxPorts, ports, refusal);
    if (!taken) {
        emit refused(refusal);
        return false;
    }
    ports = *taken;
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

}  // namespace orvdesk::dialogs
