#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

namespace kallow {

// The font dialog with the colour of the text beside the font: Qt's font chooser (no buttons of
// its own) over a "Color:" list of the sixteen standard colours, in which a colour that is none
// of them shows as "Custom". The chooser's sample shows the text in the chosen colour.
// Controls "FontChooser", "cboColor", "cmdOK", "cmdCancel".
class FontColorDialog : public QDialog {
  public:
    FontColorDialog(const QFont& font, const QColor& color, QWidget* owner = nullptr);

    QFont SelectedFont() const;
    QColor SelectedColor() const;

  private:
    void showColor();

    QFontDialog* chooser_ = nullptr;
    QComboBox* color_ = nullptr;
};

}  // namespace kallow
