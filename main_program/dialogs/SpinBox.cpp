#include "SpinBox.h"

#include <cmath>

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

void SpinPair::textChanged() {
    const double number = LeadingNumber(box_->text().toStdString());
    if (number == Value())
        return;
    const double rounded = std::nearbyint(number);
    if (rounded < -bar_->maximum() || rounded > -bar_->minimum())
        return;
    bar_->setValue(-static_cast<int>(rounded));
}

void SpinPair::barChanged() {
    if (LeadingNumber(box_->text().toStdString()) != Value())
        box_->setText(QString::number(Value()));
}

}  // namespace orvdesk::dialogs
