#include "WholeCellEditor.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

#include "NumberText.h"

namespace orvdesk::dialogs {

namespace {

std::optional<int> wholeIn(const QString& text, int minimum, int maximum) {
    const auto value = TypedWhole(text.toStdString(), minimum, maximum);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

void WholeSpinBox::SetTyped(const QString& text) {
    if (const auto value = wholeIn(text, minimum(), maximum()))
        setValue(*value);
    lineEdit()->setText(text);
}

QValidator::State WholeSpinBox::validate(QString& text, int&) const {
    // Never Invalid: that would drop the key.
    return wholeIn(text, minimum(), maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

int WholeSpinBox::valueFromText(const QString& text) const {
    return wholeIn(text, minimum(), maximum()).value_or(value());
}

void WholeSpinBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

QWidget* SpinDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex&) const {
    auto* spin = new WholeSpinBox(parent);
    spin->setRange(minimum_, maximum_);
    spin->setSingleStep(step_);
    spin->setFrame(false);
    // The editor covers its cell whole, its number where the cell shows one: the spin buttons'
    // part of it let the cell's old number show through, highlighted, beside what was typed.
    spin->setAutoFillBackground(true);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return spin;
}

void SpinDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<WholeSpinBox*>(editor)->SetTyped(index.data(Qt::EditRole).toString());
}

void SpinDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    model->setData(index, static_cast<WholeSpinBox*>(editor)->Typed(), Qt::EditRole);
}

}  // namespace orvdesk::dialogs
