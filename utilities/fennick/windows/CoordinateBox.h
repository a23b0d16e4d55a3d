#pragma once

#include <QWidget>

#include <engines/CoordinateEntry.h>

class QLabel;
class QLineEdit;

namespace fennick {

// One latitude or longitude, typed as degrees, minutes and seconds or as decimal degrees. The
// entry engine keeps the two forms in step; this control only mirrors its box texts.
class CoordinateBox : public QWidget {
    Q_OBJECT
  public:
    explicit CoordinateBox(QWidget* parent = nullptr);

    // Writes raise error 380 outside their range and change nothing.
    std::int16_t Degree() const { return entry_.Degree(); }
    void SetDegree(int value);
    std::int16_t Minute() const { return entry_.Minute(); }
    void SetMinute(int value);
    std::int16_t Second() const { return entry_.Second(); }
    void SetSecond(int value);
    double Value() const { return entry_.Value(); }
    void SetValue(double value);
    int Meridian() const { return entry_.Meridian(); }
    void SetMeridian(int value);

  signals:
    // The decimal text changed; the other boxes and the letter are already up to date.
    void Change();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* addBox(const char* name, const char* text, Qt::Alignment alignment);
    void boxEdited(QLineEdit* box);
    void showEntry();

    CoordinateEntry entry_;
    QLineEdit* txtDegree_;
    QLineEdit* txtMinute_;
    QLineEdit* txtSecond_;
    QLineEdit* txtDec_;
    QLabel* lblNSWE_;
    bool showing_ = false;
};

}  // namespace fennick
