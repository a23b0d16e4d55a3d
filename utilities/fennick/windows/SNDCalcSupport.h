#pragma once

// What the parts of the noise and distortion calculator's window share: where their failures are
// logged, the busy pointer, and how its boxes read and show numbers.

#include <QFont>
#include <QString>
#include <QWidget>

#include <automation/Error.h>
#include <engines/NumberFormat.h>
#include <zemtra/TypedNumber.h>
#include <zemtra/ZemtraUtil.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace fennick::sndcalc {

inline std::string source(const char* procedure) {
    return std::string("Fennicks.frmSNDCalc.") + procedure;
}

// The hourglass over this window for one long step, the normal pointer again on every way out.
class BusyPointer {
  public:
    explicit BusyPointer(QWidget* window) : window_(window) { window_->setCursor(Qt::WaitCursor); }
    ~BusyPointer() { Restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void Restore() { window_->unsetCursor(); }

  private:
    QWidget* window_;
};

// The largest value a device field or the factor takes: far above any level, gain or rating in
// dB, and shown whole in "##0.00".
inline constexpr double LargestValue = 9999.99;

// A device field's or the factor's text as a number: one number in the user's form from 0 to
// `LargestValue`, read whole ("1e3" is 1000), or nothing.
inline std::optional<double> typedValue(const QString& text) {
    return zemtra::TypedNumber::Read(text.toStdString(), NumberFormat::DecimalSeparator(), 0,
                                     LargestValue);
}

// The number at the start of a text: a "." as decimal point, reading stops at the first character
// that does not fit ("12,5" reads as 12, "abc" as 0).
inline double leadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+')) {
        ++end;
    }
    bool point = false;
    while (end < trimmed.size() && (trimmed[end].isDigit() || (trimmed[end] == '.' && !point))) {
        point = point || trimmed[end] == '.';
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0;
}

// The factor as its field shows it: one decimal at least, as "#0.0#" gives, and every further one
// it holds, so that a factor of 10.125 is shown, and so kept by the field, as it is.
inline QString factorInFull(double value) {
    std::string kept = NumberFormat::DecimalForm(value);
    if (kept.find('.') == std::string::npos) {
        kept += ".0";
    }
    return QString::fromStdString(NumberFormat::Shown(kept));
}

inline std::int32_t wholeCount(const QString& text) {
    const double value = std::floor(zemtra::ZemtraUtil::ToDouble(text.toStdString()));
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        automation::platform_error::Raise(automation::platform_error::Overflow,
                                          source("Cascade_Change"));
    }
    return static_cast<std::int32_t>(value);
}

inline QFont arial(double points, bool bold = false) {
    QFont font("Arial");
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace fennick::sndcalc
