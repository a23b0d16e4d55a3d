/*
 * Builds a fixed form of eight number boxes and one unit list, fills it from the options and
 * writes it back on OK. The constructor lays out the rows and then calls load, which ties each box
 * to its spin buttons and shows the stored values. Both ways out go through action: OK gathers the
 * texts and the unit into one MapOptionsValues and closes if StoreMapOptions accepts them, while
 * Cancel, Esc and the close box store nothing. The options are held by pointer and must outlive
 * the dialog.
 */
#include "MapOptionsDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <kallow/PromptService.h>

#include "UpDown.h"
#include "controller/CadOptions.h"
#include "controller/MapOptionsPresenter.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

// A place designed in twips, at 15 twips a pixel.
QRect px(int left, int top, int width, int height) {
    // Whole-number division: 330 twips, the row pitch, give 22 pixels, and a measure that 15 does
    // not divide would lose its fraction.
    return {left / 15, top / 15, width / 15, height / 15};
}

constexpr int kRowTop = 120;
constexpr int kRowPitch = 330;

// The designer reads and types numbers in the running locale's form.
char decimalMark() {
    // A mark that is longer than one character or outside ASCII does not fit the char returned, so
    // a point stands in for it.
    const QString mark = QLocale().decimalPoint();
    return mark.size() == 1 && mark.front().unicode() < 0x80 ? mark.front().toLatin1() : '.';
}

}  // namespace

MapOptionsDialog::MapOptionsDialog(CadOptions& options, QWidget* parent)
    : QDialog(parent), mOptions(&options) {
    setObjectName(QStringLiteral("frmMapOptions"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(7.5);
    setFont(arial);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Map Options"));
    setFixedSize(3195 / 15, 3600 / 15);

    // Rows top to bottom: the box index of each row, -1 for the unit list.
    const std::pair<int, const char*> rows[] = {
        {0, "Map &Scale:"},  {-1, "Measure &Units"}, {1, "&Distribution Width:"},
        {2, "&Main Width:"}, {3, "&Fiber Width:"},   {4, "&Conduit Width:"},
        {5, "&Road Width:"}, {6, "Strand &Offset:"}, {7, "&Power Limit Width:"},
    };
    QWidget* previous = nullptr;
    for (int row = 0; row < 9; ++row) {
        // Row and box numbers part after the first row: row 2, the distribution width, is box 1.
        // The table must name each box from 0 to 7 once and the unit list once, because load uses
        // all those pointers and nothing else sets them.
        const auto [index, caption] = rows[row];
        const int top = kRowTop + row * kRowPitch;
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row));
        label->setGeometry(px(120, top + 30, 1560, 255));
        QWidget* field = nullptr;
        if (index < 0) {
            cmbMeasure_ = new QComboBox(this);
            cmbMeasure_->setObjectName(QStringLiteral("cmbMeasure"));
            cmbMeasure_->setGeometry(px(1680, top, 1215, 300));
            field = cmbMeasure_;
        } else {
            auto* box = new QLineEdit(QStringLiteral("0"), this);
            box->setObjectName(QStringLiteral("Text%1").arg(index));
            box->setGeometry(px(1680, top, 975, 300));
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every key reaches the box, for OK to read the text whole: dropping a blank or a
            // second mark as it is typed made "41.5 41" the number 41.541. No length limit
            // either: it cut a ninth digit typed, and a stored value longer than the box, to a
            // different number.
            auto* spin = new UpDown(this);
            spin->setObjectName(QStringLiteral("UpDown%1").arg(index));
            spin->setGeometry(px(2655, top, 240, 300));
            text_[index] = box;
            upDown_[index] = spin;
            field = box;
        }
        // With a buddy set, the letter after & works as a shortcut: Alt+S moves to the map scale.
        label->setBuddy(field);
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    // The scale starts at 1 where the other boxes keep the default lower bound of 0. A step of 10
    // up from 1 gives 11, and one down from 5 stops at 1.
    upDown_[0]->Lower = 1;
    upDown_[0]->Position = 1;
    upDown_[0]->SmallChange = 10;
    upDown_[0]->LargeChange = 50;

    const std::pair<int, const char*> buttons[] = {{1, "OK"}, {0, "Cancel"}};
    for (int i = 0; i < 2; ++i) {
        const auto [index, caption] = buttons[i];
        cmdAction_[index] = new QPushButton(QString::fromLatin1(caption), this);
        cmdAction_[index]->setObjectName(QStringLiteral("cmdAction%1").arg(index));
        cmdAction_[index]->setGeometry(px(480 + 1200 * i, 3120, 1035, 375));
        // Without this a focused Cancel would take the Enter key; now Enter stays with OK, the
        // default button.
        cmdAction_[index]->setAutoDefault(false);
        connect(cmdAction_[index], &QPushButton::clicked, this, [this, index] { action(index); });
    }
    cmdAction_[1]->setDefault(true);
    load();
}

void MapOptionsDialog::load() {
    const char* const source = "Welmar.frmMapOptions.Load";
    try {
        // This has its own try block, so that a failure here is logged and the values are still
        // loaded.
        for (int i = 0; i < 8; ++i)
            upDown_[i]->SetBuddy(text_[i]);
    } catch (...) {
        CadBridge::LogError(source);
    }
    // The units go in before the index is set, as an index into an empty list would select
    // nothing.
    for (const char* unit : kMeasureUnitNames)
        cmbMeasure_->addItem(QString::fromLatin1(unit));
    try {
        const MapOptionsValues values = LoadMapOptions(*mOptions, decimalMark());
        for (int i = 0; i < 8; ++i)
            text_[i]->setText(QString::fromStdString(values.texts[static_cast<std::size_t>(i)]));
        cmbMeasure_->setCurrentIndex(values.unit);
    } catch (...) {
        CadBridge::LogError(source);
    }
}

void MapOptionsDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void MapOptionsDialog::action(int index) {
    if (index == 1) {
        MapOptionsValues values;
        for (int i = 0; i < 8; ++i)
            values.texts[static_cast<std::size_t>(i)] = text_[i]->text().toStdString();
        values.unit = cmbMeasure_->currentIndex();
        if (const auto refused = StoreMapOptions(values, *mOptions, decimalMark())) {
            // The dialog stays, with the box to mend in front.
            kallow::PromptService::Current().Message(
                this, windowTitle(), QString::fromStdString(refused->message),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
            // The refusal carries a box number, not a row number, and it must lie within 0 to 7.
            QLineEdit* box = text_[refused->box];
            box->setFocus();
            box->selectAll();
            return;
        }
        done(QDialog::Accepted);
        return;
    }
    // done() closes the dialog directly; reject() is overridden to call action(0) and would
    // recurse without end.
    done(QDialog::Rejected);
}

}  // namespace welmar
