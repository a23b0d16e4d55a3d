#pragma once

#include <QValidator>

#include <cstdint>

class QWidget;

namespace zemtra {

class ZemtraSettings;

// The window helpers of the shared library.
namespace ZemtraWidgets {

// Keeps the window above all others while `onTop` is set.
void SetTopmost(QWidget* window, bool onTop);

// Stores and re-applies a window's (or a control's) position and size under a section; an empty
// key names the window's own placement. Restoring without a stored placement changes nothing, and
// a placement that would leave the window off every screen is moved back onto the primary one.
void SaveFormPosition(ZemtraSettings& settings, std::int32_t section, const QWidget* window,
                      const QString& key = QString());
void RestoreFormPosition(const ZemtraSettings& settings, std::int32_t section, QWidget* window,
                         const QString& key = QString());

}  // namespace ZemtraWidgets

// Lets a text box take only a number: digits always, a leading minus and one decimal mark ("." or
// ",") when allowed.
class NumericKeyValidator : public QValidator {
  public:
    NumericKeyValidator(bool allowMinus, bool allowDecimal, QObject* parent = nullptr);
    State validate(QString& input, int& position) const override;

  private:
    bool allowMinus_;
    bool allowDecimal_;
};

}  // namespace zemtra
