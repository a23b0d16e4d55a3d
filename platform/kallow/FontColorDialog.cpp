/*
 * Puts Qt's font chooser, a colour list and OK and Cancel into one dialog, and hands back the
 * choice through two getters. The constructor fills the list, selects the entry for the given
 * colour and then ties the list to the chooser's sample. The list's current entry is where the
 * colour is held: its item data serves both the sample and the caller. The getters read the
 * widgets, whether or not the dialog was accepted, so the caller tells OK from Cancel by the
 * dialog's result.
 */
#include "FontColorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kallow {
namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The colours a font dialog has always offered, in its order.
constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

// The frame keeps light entries such as White visible against the list. A one-pixel pen draws one
// pixel past the given size, hence the "- 1" on both sides.
QIcon swatch(const QColor& color) {
    QPixmap picture(16, 12);
    picture.fill(color);
    QPainter frame(&picture);
    frame.setPen(Qt::black);
    frame.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    return QIcon(picture);
}

}  // namespace

FontColorDialog::FontColorDialog(const QFont& font, const QColor& color, QWidget* owner)
    : QDialog(owner) {
    setObjectName("FontColorDialog");
    setWindowTitle(tr("Font"));
    chooser_ = new QFontDialog(font, this);
    chooser_->setObjectName("FontChooser");
    // Part of this dialog, not a window of its own; the platform's dialog would have no colour.
    chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QDialog with a parent is still a window; plain widget flags let the layout below place it
    // inside this dialog.
    chooser_->setWindowFlags(Qt::Widget);
    chooser_->setSizeGripEnabled(false);

    color_ = new QComboBox(this);
    color_->setObjectName("cboColor");
    // rgb() carries the alpha in its top byte, which the table lacks: opaque maroon is 0xFF800000
    // and matches 0x800000 only once masked.
    const QRgb initial = color.rgb() & 0xFFFFFF;
    int current = -1;
    for (const NamedColor& named : kStandardColors) {
        const QColor entry = QColor::fromRgb(named.rgb);
        color_->addItem(swatch(entry), tr(named.name), entry);
        if (named.rgb == initial) {
            current = color_->count() - 1;
        }
    }
    // The given colour goes into the entry itself, so accepting without touching the list returns
    // it unchanged.
    if (current < 0) {
        color_->addItem(swatch(color), tr("Custom"), color);
        current = color_->count() - 1;
    }
    color_->setCurrentIndex(current);
    auto* label = new QLabel(tr("&Color:"), this);
    label->setBuddy(color_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colorRow = new QHBoxLayout();
    colorRow->addWidget(label);
    colorRow->addWidget(color_, 1);
    colorRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser_, 1);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    // Connected only after the list is filled and set, so that adding entries does not run
    // showColor() while the dialog is half built.
    connect(color_, &QComboBox::currentIndexChanged, this, [this] { showColor(); });
    // The chooser rebuilds its sample's font on every change; the colour stays set on it.
    showColor();
}

QFont FontColorDialog::SelectedFont() const {
    return chooser_->currentFont();
}

QColor FontColorDialog::SelectedColor() const {
    return color_->currentData().value<QColor>();
}

void FontColorDialog::showColor() {
    // Qt names the chooser's sample field; without it the list alone shows the colour.
    if (auto* sample = chooser_->findChild<QLineEdit*>("qt_fontDialog_sampleEdit")) {
        QPalette colours = sample->palette();
        colours.setColor(QPalette::Text, SelectedColor());
        sample->setPalette(colours);
    }
}

}  // namespace kallow
