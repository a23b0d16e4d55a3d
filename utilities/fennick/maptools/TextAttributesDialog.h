#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include <engines/TextAttributes.h>

class QLineEdit;
class QPushButton;

namespace kallow {
class KallowDialog;
}

namespace fennick {

// The list fonts dialog: two samples showing the caller's labels in font 1 and font 2, each
// changed through the font chooser; Save copies both into TextAttributes::Current(), Cancel
// leaves it alone. Controls "TextSample0", "TextSample1", "cmdChange0", "cmdChange1", "cmdSave",
// "cmdCancel".
class TextAttributesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TextAttributesDialog(QWidget* parent = nullptr);
    ~TextAttributesDialog() override;

    // The labels of the two samples; an empty second label disables the second row.
    void SetLabels(const QString& first, const QString& second);
    const FontSetting& Sample(int index) const {
        return samples_.at(static_cast<std::size_t>(index));
    }

    // A font setting as a Qt font, and its text colour.
    static QFont ToQFont(const FontSetting& setting);
    static QColor ToQColor(const FontSetting& setting);

  private:
    void showSample(int index);
    void cmdChangeClick(int index);
    void cmdSaveClick();

    std::array<FontSetting, 2> samples_{};
    std::array<QLineEdit*, 2> textSample_{};
    std::array<QPushButton*, 2> cmdChange_{};
    std::unique_ptr<kallow::KallowDialog> fontDialog_;
};

}  // namespace fennick
