#include "SpinBox.h"

#include <optional>

#include "NumberText.h"

namespace orvdesk::dialogs {

SpinPair::SpinPair(QLineEdit* box, QScrollBar* bar, int minimum, int maximum, int start)
    : QObject(box), box_(box), bar_(bar) {
    // The bar runs from -maximum at the top to -minimum at the bottom, so up is higher.
    bar_->setOrientation(Qt::Vertical);
    bar_->setRange(-maximum, -minimum);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    bar_->setValue(-start);
    connect(box_, &QLineEdit::textChanged, this, &SpinPair::textChanged);
    connect(bar_, &QScrollBar::valueChanged, this, &SpinPair::barChanged);
}

namespace {

// The box's text as the bar can show it: one whole number, or nothing. The bar follows no other
// text, so that it never writes a number of its own over one being typed ("41.5" made 42).
std::optional<int> wholeTyped(const QLineEdit& box) {
    const auto value = TypedWhole(box.text().toStdString(), -1'000'000'000, 1'000'000'000);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

void SpinPair::textChanged() {
    const auto number = wholeTyped(*box_);
    if (!number || *number == Value())
        return;
    if (*number < -bar_->maximum() || *number > -bar_->minimum())
        return;
    bar_->setValue(-*number);
}

void SpinPair::barChanged() {
    if (wholeTyped(*box_) != Value())
        box_->setText(QString::number(Value()));
}

}  // namespace orvdesk::dialogs
