#pragma once

#include <QObject>

class QLineEdit;

namespace fennick {

// The longest text a user may type into a box. Unlike QLineEdit's own limit it never cuts a text
// the program writes, which may be longer ("???" in a two-digit box, "100" from a scroll bar).
class TypedLengthLimit : public QObject {
  public:
    TypedLengthLimit(QLineEdit* box, int length);

    static int Of(const QLineEdit* box);
    // Whether typing one more character into `box` stays within its limit.
    static bool Allows(const QLineEdit* box);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace fennick
