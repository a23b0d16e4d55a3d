/*
 * Shows the levels, losses and device data of one item in a grid of labels, with one column per
 * frequency. An item handed in is turned into ready texts by ItemDetail::Fill, and those are then
 * copied into the labels. Which columns are visible and how wide they are depends on the project's
 * settings, so the frequencies are set up before the first item is filled in. Labels are created
 * once and afterwards only moved, hidden or rewritten; a grid label is addressed as row times five
 * plus column.
 */
#include "windows/analysis/ItemDetailWindow.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>

#include <automation/Error.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/ShownText.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/BgrColour.h"
#include "windows/shared/ModelText.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

const ToolWindowTraits kItemDetailTraits{orvdAppWindowInfo,
                                         "frmInfo",
                                         "Info",
                                         306,
                                         "",
                                         QSize(240, 250),
                                         std::array<double, 4>{0.7, 0.6, 0.3, 0.4},
                                         true,
                                         true,
                                         PopupMenuId::Info};

// Rows of the Details view, in pixels from the top of its frame.
constexpr int kRow = 16;
// The row positions below count from the top of the frame under the tabs, not from the top of the
// window.
constexpr int kTabHeight = 26;
constexpr int kFreqTop = 0;
constexpr int kLevelTop = 16;  // three rows: input, thru, output
// Each block starts one pixel below the one before: the levels end at 16 + 3 * 16 = 64, so this
// row is at 65; it ends at 81, so the losses are at 82.
constexpr int kDeviceTop = 65;
constexpr int kLossTop = 82;  // two rows: cable, total
constexpr int kExtraTop = 116;
constexpr int kTextTop = 133;

// Builds one label of the view. A tip of 0 means no tooltip. The index is kept as a property so
// that a label can tell its place in the grid, which the constructor uses to pick out the output
// row. Boxed labels fill their own background, without which the colour given by setBack would not
// show.
QLabel* valueLabel(QWidget* parent, const char* name, int index, int tip, bool boxed) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("index", index);
    l->setFont(QFont("Arial", 8));
    l->setTextFormat(Qt::PlainText);  // "&" is a plain character
    l->setFixedHeight(kRow);
    if (boxed) {
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
    }
    if (tip)
        l->setToolTip(q(StringTable::Text(tip)));
    return l;
}

// With no colour given, the label goes back to the parent's button colour; otherwise a mark from
// the item shown before would remain.
void setBack(QLabel& l, const std::optional<std::uint32_t>& bgr) {
    QPalette palette = l.palette();
    palette.setColor(QPalette::Window,
                     bgr ? FromBgr(*bgr) : l.parentWidget()->palette().button().color());
    l.setPalette(palette);
}

// The three power-mode pictures: through, power in (an arrow into a bracket and bar), power out.
QPixmap powerModePicture(int mode) {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    // Mode 3 is the empty square. The transparent picture is returned as it is, which also clears
    // whatever the label showed before.
    if (mode > 2)
        return picture;
    QPainter p(&picture);
    const QColor grey(128, 128, 128);
    const QColor magenta(255, 0, 255);
    p.setPen(QPen(grey, 1));
    if (mode == 0) {
        p.drawLine(1, 6, 10, 6);
        p.drawLine(1, 6, 3, 4);
        p.drawLine(1, 6, 3, 8);
        p.drawLine(10, 6, 8, 4);
        p.drawLine(10, 6, 8, 8);
        return picture;
    }
    // Mode 1 draws the arrow from x 0 to 6, pointing at a bracket at 8 and a bar at 10. Mode 2 has
    // the bar at 1 and the bracket at 3, with the arrow leaving from 5 to 11, the last column of
    // the 12-pixel picture.
    const int arrowFrom = mode == 1 ? 0 : 5;
    p.drawLine(arrowFrom, 6, arrowFrom + 6, 6);
    p.drawLine(arrowFrom + 6, 6, arrowFrom + 4, 4);
    p.drawLine(arrowFrom + 6, 6, arrowFrom + 4, 8);
    p.setPen(QPen(magenta, 1));
    const int bar = mode == 1 ? 10 : 1;
    const int bracket = mode == 1 ? 8 : 3;
    p.drawLine(bar, 1, bar, 10);
    p.drawLine(bracket, 3, bracket, 9);
    p.drawLine(bracket, 3, bar, 3);
    p.drawLine(bracket, 9, bar, 9);
    return picture;
}

}  // namespace

// Creates every label up front, including those for frequencies the project may not have.
// Positions that depend on the width are left to layoutColumns.
ItemDetailWindow::ItemDetailWindow(QWidget* parent)
    : ToolWindow<InfoView>(kItemDetailTraits, parent),
      tabStrip_(new QTabBar(this)),
      fraView_(new QWidget(this)) {
    tabStrip_->setObjectName("TabStrip1");
    tabStrip_->setFont(QFont("Arial"));
    tabStrip_->addTab("Details");
    tabStrip_->setTabData(0, "Details");
    tabStrip_->setGeometry(0, 0, 217, kTabHeight - 1);
    fraView_->setObjectName("fraView");
    for (int f = 0; f < kColumns; ++f) {
        auto* freq = valueLabel(fraView_, "lblFreq", f, 0, false);
        freq->setAlignment(Qt::AlignCenter);
        lblFreq_[static_cast<std::size_t>(f)] = freq;
    }
    // The row picks the tooltip: label 7 is in row 7 / 5 = 1, so it gets text 532. The loss labels
    // below do the same from 538.
    for (int i = 0; i < 3 * kColumns; ++i)
        lblLev_[static_cast<std::size_t>(i)] =
            valueLabel(fraView_, "lblLev", i, 531 + i / kColumns, true);
    for (int i = 0; i < 2 * kColumns; ++i)
        lblLoss_[static_cast<std::size_t>(i)] =
            valueLabel(fraView_, "lblLoss", i, 538 + i / kColumns, true);
    // Same order as show fills these four: to branch, to active, voltage, cost.
    constexpr int kExtraTips[4] = {537, 536, 540, 543};
    for (int i = 0; i < 4; ++i)
        lblExtra_[static_cast<std::size_t>(i)] =
            valueLabel(fraView_, "lblExtra", i, kExtraTips[i], true);
    imgDevice_ = valueLabel(fraView_, "imgDevice", 0, 0, true);
    imgDevice_->setGeometry(0, kDeviceTop, kRow, kRow);
    // The device row paints no background of its own, unlike the boxed values above and below it.
    imgDevice_->setAutoFillBackground(false);
    lblRow_ = valueLabel(fraView_, "lblRow", 0, 534, true);
    lblRow_->setGeometry(16, kDeviceTop, 59, kRow);
    lblRow_->setAutoFillBackground(false);
    imgPowerMode_ = valueLabel(fraView_, "imgPowerMode", 0, 0, true);
    imgPowerMode_->setGeometry(76, kDeviceTop, kRow, kRow);
    imgPowerMode_->setAutoFillBackground(false);
    lblName_ = valueLabel(fraView_, "lblName", 0, 535, true);
    lblName_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblName_->setAutoFillBackground(false);
    txtMain_ = new QPlainTextEdit(fraView_);
    txtMain_->setObjectName("txtMain");
    txtMain_->setReadOnly(true);
    txtMain_->setFont(QFont("Arial", 8));
    txtMain_->setToolTip(q(StringTable::Text(542)));
    txtMain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette text = txtMain_->palette();
    text.setColor(QPalette::Base, palette().button().color());
    text.setColor(QPalette::Text, Qt::black);
    txtMain_->setPalette(text);
    // Indexes from 10 up are the output row. Its text is set to black here once, and show does not
    // change its colours.
    for (QLabel* l : lblLev_)
        if (l->property("index").toInt() >= 2 * kColumns) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            l->setPalette(p);
        }
    setPowerMode(3);
    // tabBarClicked also comes for the tab that is already current. With a single tab a change
    // signal would not fire on a click, so this is what lets the user refresh the view.
    connect(tabStrip_, &QTabBar::tabBarClicked, this, [this](int) {
        layoutColumns();
        if (app())
            Fresh(app()->ActiveItem());
    });
}

// The columns are set up first, so that the values of the item land in labels already shown and
// placed.
void ItemDetailWindow::loadContents(StepRunner& step) {
    step([this] { UpdateFrequencies(); });
    step([this] { Fresh(app()->ActiveItem()); });
}

// A mode outside 0 to 2 becomes 3, the empty square, which has no tooltip. PowerModeShown
// therefore reports values from 0 to 3 only.
void ItemDetailWindow::setPowerMode(int mode) {
    powerMode_ = mode >= 0 && mode <= 2 ? mode : 3;
    imgPowerMode_->setPixmap(powerModePicture(powerMode_));
    imgPowerMode_->setToolTip(powerMode_ < 3 ? q(StringTable::Text(547)) : QString());
}

// Shows, hides and titles the columns after the project's frequencies, then lays them out again.
// Without a project it leaves everything as it was.
void ItemDetailWindow::UpdateFrequencies() {
    if (!app() || !app()->ActiveProject())
        return;
    const auto& project = *app()->ActiveProject();
    const auto& settings = *project.Settings();
    const std::int32_t count = project.Frequencies()->Count();
    for (std::int32_t f = 0; f < count; ++f) {
        // The try is inside the loop so that a failing frequency is reported and the next one
        // still gets its turn. With seven frequencies, 5 and 6 each give a report and columns 0 to
        // 4 are set as usual.
        try {
            // Only five columns: a higher frequency has no labels to show.
            if (f >= kColumns)
                throw automation::Error(9, "Orvdesk.frmInfo.UpdateFrequencies",
                                        "Subscript out of range");
            const auto index = static_cast<std::int16_t>(f);
            const bool shown = settings.DisplayFrequency(index);
            const auto i = static_cast<std::size_t>(f);
            // The six labels of one column: title, input, thru, output, cable loss and total loss.
            // The steps of 5 and 10 rest on kColumns being 5.
            for (QLabel* l : {lblFreq_[i], lblLev_[i], lblLev_[i + 5], lblLev_[i + 10], lblLoss_[i],
                              lblLoss_[i + 5]})
                l->setVisible(shown);
            if (shown) {
                lblFreq_[i]->setText(q(ShownText(settings.FrequencyLabel(index))));
                QFont font = lblFreq_[i]->font();
                // Bold marks the frequency the project optimizes for; writing it for each shown
                // column also clears the mark from an earlier one.
                font.setBold(index == settings.OptimizeFrequency());
                lblFreq_[i]->setFont(font);
            }
        } catch (const automation::Error& error) {
            reportError(error, "UpdateFrequencies");
        }
    }
    // Hides columns left over from a project with more frequencies: with a count of 3, columns 3
    // and 4 go. With five or more the loop does not run.
    for (std::int32_t f = count; f < kColumns; ++f) {
        const auto i = static_cast<std::size_t>(f);
        for (QLabel* l : {lblFreq_[i], lblLev_[i], lblLev_[i + 5], lblLev_[i + 10], lblLoss_[i],
                          lblLoss_[i + 5]})
            l->setVisible(false);
    }
    layoutColumns();
}

void ItemDetailWindow::resizeEvent(QResizeEvent* event) {
    ToolWindow<InfoView>::resizeEvent(event);
    layoutColumns();
}

void ItemDetailWindow::layoutColumns() {
    // One repaint for the whole layout.
    setUpdatesEnabled(false);
    // The max with 0 here and below keeps sizes from going negative in a window smaller than the
    // fixed rows.
    fraView_->setGeometry(0, kTabHeight, width(), std::max(0, height() - kTabHeight));
    const int w = fraView_->width();
    txtMain_->setGeometry(0, kTextTop, std::max(0, w - 2),
                          std::max(0, fraView_->height() - kTextTop));
    // The name takes what is left after the device picture, the row number and the power-mode
    // picture, which end at 76 + 16 = 92.
    lblName_->setGeometry(92, kDeviceTop, std::max(0, w - 92), kRow);
    if (app() && app()->ActiveProject()) {
        const auto& project = *app()->ActiveProject();
        const auto& settings = *project.Settings();
        const std::int32_t count = project.Frequencies()->Count();
        const std::int32_t displayed = project.Frequencies()->Displayed();
        // With nothing displayed there is no column to place, and the division below would be by
        // zero.
        if (displayed > 0) {
            // Frequencies beyond the five columns still take their share of the width.
            const double c = static_cast<double>(w) / displayed;
            int k = -1;
            for (std::int32_t f = 0; f < count && f < kColumns; ++f) {
                if (!settings.DisplayFrequency(static_cast<std::int16_t>(f)))
                    continue;
                // Counts displayed frequencies only, so a hidden one leaves no gap: if frequency 1
                // is hidden, frequency 2 takes the second place.
                ++k;
                // The left edge comes from the unrounded width, so the rounding does not add up.
                // At a width of 230 with four displayed, c is 57.5 and the edges are 0, 57, 115
                // and 172.
                const int left = static_cast<int>(c * k);
                const int width = static_cast<int>(c);
                const auto i = static_cast<std::size_t>(f);
                lblFreq_[i]->setGeometry(left, kFreqTop, width, kRow);
                // Two pixels less than the column leave a gap between neighbouring boxes.
                lblLev_[i]->setGeometry(left, kLevelTop, width - 2, kRow);
                lblLev_[i + 5]->setGeometry(left, kLevelTop + kRow, width - 2, kRow);
                lblLev_[i + 10]->setGeometry(left, kLevelTop + 2 * kRow, width - 2, kRow);
                lblLoss_[i]->setGeometry(left, kLossTop, width - 2, kRow);
                lblLoss_[i + 5]->setGeometry(left, kLossTop + 17, width - 2, kRow);
            }
        }
    }
    // These four share the width evenly and do not depend on the project, so they are placed even
    // without one. At a width of 306 they start at 0, 76, 152 and 228.
    const int e = w / 4;
    for (int i = 0; i < 4; ++i)
        lblExtra_[static_cast<std::size_t>(i)]->setGeometry(e * i, kExtraTop, e - 2, kRow);
    // Has to be reached on the way out: a return added above would leave the window without
    // repaints.
    setUpdatesEnabled(true);
}

// The item is remembered before the project is looked at, so DisplayedItem gives the latest one
// even if nothing could be drawn. Without a project the labels keep their earlier texts.
void ItemDetailWindow::Fresh(const ItemPtr& item) {
    item_ = item;
    if (!app() || !app()->ActiveProject())
        return;
    try {
        const auto& project = *app()->ActiveProject();
        const QLocale locale;
        show(ItemDetail::Fill(
            item, *project.Settings(), static_cast<std::int16_t>(project.Frequencies()->Count()),
            app()->Options(), app()->NumberFormat(),
            [&locale](automation::Currency amount) {
                return locale.toCurrencyString(amount.ToDouble()).toStdString();
            },
            // The sheet's separator, so the window and the sheet read alike.
            MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator));
    } catch (const automation::Error& error) {
        reportError(error, "Fresh");
    }
}

// Copies prepared texts into the labels and makes no calculations of its own.
void ItemDetailWindow::show(const ItemDetailTexts& texts) {
    lblRow_->setText(q(texts.row));
    lblName_->setText(q(texts.name));
    txtMain_->setPlainText(q(texts.deviceText));
    // Starts empty, so an item without a symbol clears the picture of the one before.
    QPixmap picture;
    if (texts.symbol && app())
        if (PopupMenuHolder* res = PopupMenuHolder::From(*app()))
            picture = res->CadItemImages().Picture(q(texts.symbol->Name()));
    imgDevice_->setPixmap(picture);
    setPowerMode(texts.powerMode);
    for (int f = 0; f < kColumns; ++f) {
        const auto i = static_cast<std::size_t>(f);
        // A column not marked as written is passed over and keeps the texts and colours it has.
        if (!texts.written[i])
            continue;
        lblLev_[i]->setText(q(texts.input[i]));
        setBack(*lblLev_[i], texts.inputBack[i]);
        lblLev_[i + 5]->setText(q(texts.thru[i]));
        setBack(*lblLev_[i + 5], texts.thruBack[i]);
        lblLev_[i + 10]->setText(q(texts.output[i]));
        lblLoss_[i]->setText(q(texts.cableLoss[i]));
        lblLoss_[i + 5]->setText(q(texts.totalLoss[i]));
    }
    lblExtra_[0]->setText(q(texts.toBranch));
    lblExtra_[1]->setText(q(texts.toActive));
    lblExtra_[2]->setText(q(texts.voltage));
    lblExtra_[3]->setText(q(texts.cost));
}

std::unique_ptr<InfoView> NewQtInfoView(QWidget* parent) {
    return std::make_unique<ItemDetailWindow>(parent);
}

}  // namespace orvdesk
