#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fennick {

// One latitude or longitude, kept as the texts of four boxes: whole degrees, minutes and seconds,
// and decimal degrees. An edit of either form brings the other up to date; every change of the
// decimal text raises Change. The boxes' texts are the only store of the angle.
class CoordinateEntry {
  public:
    static constexpr int DegreeMaxLength = 4;
    static constexpr int MinuteMaxLength = 2;
    static constexpr int SecondMaxLength = 2;
    static constexpr int Latitude = 1;
    static constexpr int Longitude = 2;
    // The control's fixed size in twips.
    static constexpr int Width = 1890;
    static constexpr int Height = 780;

    std::function<void()> onChange;

    // The decimal box opens as a zero with one decimal, in the user's decimal mark like every
    // value the box shows later.
    CoordinateEntry();

    const std::string& DegreeText() const { return degree_; }
    const std::string& MinuteText() const { return minute_; }
    const std::string& SecondText() const { return second_; }
    const std::string& DecimalText() const { return decimal_; }
    const std::string& Hemisphere() const { return hemisphere_; }

    // The user typing into a box: the box's change handling runs when the text changes.
    void SetDegreeText(const std::string& text);
    void SetMinuteText(const std::string& text);
    void SetSecondText(const std::string& text);
    void SetDecimalText(const std::string& text);

    // Properties. Reads convert the box's text (error 13 for text that is no number); writes
    // outside the range raise error 380 and change nothing.
    std::int16_t Degree() const;
    void SetDegree(int value);  // -180 to 180
    std::int16_t Minute() const;
    void SetMinute(int value);  // 0 to 59
    std::int16_t Second() const;
    void SetSecond(int value);  // 0 to 59
    double Value() const;
    void SetValue(double value);  // above -180, up to 180
    int Meridian() const { return meridian_; }
    void SetMeridian(int value);

  private:
    void dmsChanged();
    void decimalChanged();
    void updateFromDMS();
    void updateFromDecimal();
    void updateHemisphere();

    std::string degree_ = "0";
    std::string minute_ = "0";
    std::string second_ = "0";
    std::string decimal_;
    std::string hemisphere_ = "N";
    int meridian_ = Latitude;
    bool updating_ = false;
};

}  // namespace fennick
