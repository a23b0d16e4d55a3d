/*
 * Edits two list fonts on private copies, so that nothing outside changes until Save. The
 * constructor places the controls and copies the current fonts into samples_; a change button
 * passes one copy through the font chooser and showSample() redraws its row. Save writes both
 * copies back and closes. samples_, textSample_ and cmdChange_ share one index, 0 for the first
 * row and 1 for the second. Handlers run their work through textAttStep(), which names the
 * procedure for LoggedStep.
 */
#include "TextAttributesDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <string>

#include <kallow/KallowDialog.h>

#include "FormSupport.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

constexpr const char* kTextAttSource = "Fennicks.frmTextAtt.";

// The work has to finish before this returns, because SetLabels() passes a lambda that captures
// its arguments by reference.
void textAttStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kTextAttSource, procedure, work);
}

}  // namespace

TextAttributesDialog::TextAttributesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTextAtt");
    setWindowTitle("Text Attributes");
    // The title bar gets no close button, so the dialog is left through Save, Cancel or the Escape
    // key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    const TwipsPlacer place(tx, ty);
    // Measures are in twips and divided by the twips per pixel, which must not be zero. At 15
    // twips per pixel the window is 389 by 140 pixels.
    setFixedSize(5835 / tx, 2100 / ty);
    QFont buttons("Arial");
    buttons.setPointSizeF(8.25);
    // These arrays are indexed by row. The captions differ only in their access key, Alt+C for the
    // first row and Alt+H for the second.
    const char* captions[] = {"&Change Settings...", "C&hange Settings..."};
    const int tops[] = {120, 840};
    const int widths[] = {1935, 1980};
    for (int i = 0; i < 2; ++i) {
        auto* sample = new QLineEdit(this);
        sample->setObjectName(QString("TextSample%1").arg(i));
        sample->setReadOnly(true);
        sample->setFocusPolicy(Qt::NoFocus);
        place(sample, 120, tops[i], 3525, 600);
        textSample_[static_cast<std::size_t>(i)] = sample;
        auto* change = new QPushButton(captions[i], this);
        change->setObjectName(QString("cmdChange%1").arg(i));
        change->setFont(buttons);
        // Without this, Enter on a focused change button would press it; now Enter goes to the
        // default button, Save.
        change->setAutoDefault(false);
        // The extra 120 twips centre the 360-high button on the 600-high sample: (600 - 360) / 2 =
        // 120.
        place(change, 3720, tops[i] + 120, widths[i], 360);
        cmdChange_[static_cast<std::size_t>(i)] = change;
        // The row number is captured by value, since the loop variable is gone by the time of a
        // click.
        connect(change, &QPushButton::clicked, this, [this, i] { cmdChangeClick(i); });
    }
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    cancel->setFont(buttons);
    cancel->setAutoDefault(false);
    place(cancel, 3600, 1680, 990, 330);
    auto* save = new QPushButton("&Save", this);
    save->setObjectName("cmdSave");
    save->setFont(buttons);
    save->setDefault(true);
    place(save, 4680, 1680, 990, 330);
    connect(cancel, &QPushButton::clicked, this,
            [this] { textAttStep("cmdCancel_Click", [this] { reject(); }); });
    connect(save, &QPushButton::clicked, this, &TextAttributesDialog::cmdSaveClick);

    // Runs after the loop above, because showSample() needs the line edits in textSample_.
    textAttStep("Form_Load", [this] {
        for (int i = 0; i < 2; ++i) {
            samples_[static_cast<std::size_t>(i)] = TextAttributes::Current().Font(i);
            showSample(i);
        }
    });
}

// Defined here because the header only declares KallowDialog, and the unique_ptr needs the
// complete type to delete it.
TextAttributesDialog::~TextAttributesDialog() = default;

void TextAttributesDialog::SetLabels(const QString& first, const QString& second) {
    textAttStep("Form_Activate", [this, &first, &second] {
        textSample_[0]->setText(first);
        textSample_[1]->setText(second);
        // A disabled second row stays visible, and cmdSaveClick() still writes its font back.
        const bool secondRow = !second.isEmpty();
        textSample_[1]->setEnabled(secondRow);
        cmdChange_[1]->setEnabled(secondRow);
    });
}

QFont TextAttributesDialog::ToQFont(const FontSetting& setting) {
    QFont font(QString::fromStdString(setting.name));
    // Qt does not accept a point size of zero or less, so such a setting is shown at 10 points.
    font.setPointSizeF(setting.size > 0 ? setting.size : 10);
    font.setBold(setting.bold);
    font.setItalic(setting.italic);
    font.setUnderline(setting.underline);
    font.setStrikeOut(setting.strikethru);
    return font;
}

QColor TextAttributesDialog::ToQColor(const FontSetting& setting) {
    return kallow::KallowDialog::ToQColor(setting.color);
}

void TextAttributesDialog::showSample(int index) {
    QLineEdit* sample = textSample_[static_cast<std::size_t>(index)];
    const FontSetting& setting = samples_[static_cast<std::size_t>(index)];
    sample->setFont(ToQFont(setting));
    QPalette colours = sample->palette();
    colours.setColor(QPalette::Text, ToQColor(setting));
    sample->setPalette(colours);
}

void TextAttributesDialog::cmdChangeClick(int index) {
    textAttStep("cmdChange_Click", [this, index] {
        FontSetting& setting = samples_[static_cast<std::size_t>(index)];
        // Made at the first change and then shared by both rows, so every property is set again
        // before each showing; otherwise one row would open with the other's font.
        if (!fontDialog_) {
            fontDialog_ = std::make_unique<kallow::KallowDialog>();
        }
        kallow::KallowDialog& font = *fontDialog_;
        font.OwnerWindow = this;
        font.Color = setting.color;
        font.Flags = 0x10103;
        // The chooser is given whole points: 8.25 becomes 8, and so does 8.5, since nearbyint by
        // default rounds halves to the even number.
        font.FontSize = static_cast<int>(std::nearbyint(setting.size));
        font.FontName = QString::fromStdString(setting.name);
        font.FontBold = setting.bold;
        font.FontItalic = setting.italic;
        font.FontUnderline = setting.underline;
        font.FontStrikeout = setting.strikethru;
        // Without the cancel switch a cancelled chooser hands the sample's own font back.
        font.FontDialog();
        // Copied back only after the chooser returns, so an error raised in it leaves the sample
        // as it was.
        setting.name = font.FontName.toStdString();
        setting.size = static_cast<float>(font.FontSize);
        setting.bold = font.FontBold;
        setting.italic = font.FontItalic;
        setting.underline = font.FontUnderline;
        setting.strikethru = font.FontStrikeout;
        setting.color = font.Color;
        showSample(index);
    });
}

void TextAttributesDialog::cmdSaveClick() {
    textAttStep("cmdSave_Click", [this] {
        for (int i = 0; i < 2; ++i) {
            TextAttributes::Current().Font(i) = samples_[static_cast<std::size_t>(i)];
        }
        // Reached only when both fonts are copied; an error before this leaves the dialog open.
        accept();
    });
}

}  // namespace fennick
