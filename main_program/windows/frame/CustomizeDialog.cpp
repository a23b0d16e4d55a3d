/*
 * Edits one toolbar's buttons in a list and hands the result back to the command bars. The
 * constructor lists toolbars and commands, and fillTools copies the chosen toolbar into the tool
 * list. Adding, removing, moving and separating change that list alone, until OK has ApplyToolbar
 * pass it on for the toolbar then chosen. The bars are held by reference and must outlive the
 * dialog.
 */
#include "windows/frame/CustomizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/frame/CommandBars.h"

namespace orvdesk {

namespace {
const QString kSeparator = QStringLiteral("-");

// Drops the access-key marks and everything from the first tab on, so "&Open\tCtrl+O" becomes
// "Open".
QString plain(const std::string& caption) {
    return QString::fromStdString(caption)
        .remove(QLatin1Char('&'))
        .section(QLatin1Char('\t'), 0, 0);
}
}  // namespace

CustomizeDialog::CustomizeDialog(CommandBars& bars, QWidget* parent) : QDialog(parent), bars_(bars) {
    setObjectName(QStringLiteral("frmCustomize"));
    setWindowTitle(QStringLiteral("Customize"));
    bands_ = new QComboBox(this);
    bands_->setObjectName(QStringLiteral("cboBands"));
    for (const auto& band : bars_.Bands())
        if (band.type == BandType::Toolbar)
            bands_->addItem(QString::fromStdString(band.name));
    tools_ = new QListWidget(this);
    tools_->setObjectName(QStringLiteral("lstTools"));
    commands_ = new QListWidget(this);
    commands_->setObjectName(QStringLiteral("lstCommands"));
    for (const CommandTool& tool : bars_.Table().Tools()) {
        if (tool.IsMenu())
            continue;
        auto* entry =
            new QListWidgetItem(QString::fromStdString(tool.category) + QStringLiteral(": ") +
                                    plain(tool.caption.empty() ? tool.name : tool.caption),
                                commands_);
        // The tool's name travels with the entry, since the text shown is built from category and
        // caption and cannot be turned back into it.
        entry->setData(Qt::UserRole, QString::fromStdString(tool.name));
    }

    auto* add = new QPushButton(QStringLiteral("&Add >"), this);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    auto* up = new QPushButton(QStringLiteral("Move &Up"), this);
    auto* down = new QPushButton(QStringLiteral("Move &Down"), this);
    auto* separator = new QPushButton(QStringLiteral("&Separator"), this);
    auto* reset = new QPushButton(QStringLiteral("R&eset"), this);
    reset->setObjectName(QStringLiteral("cmdReset"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Commands:"), this), 0, 0);
    grid->addWidget(commands_, 1, 0, 6, 1);
    grid->addWidget(add, 1, 1);
    grid->addWidget(bands_, 0, 2);
    grid->addWidget(tools_, 1, 2, 6, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {remove, up, down, separator, reset})
        side->addWidget(button);
    side->addStretch();
    grid->addLayout(side, 1, 3, 6, 1);
    grid->addWidget(buttons, 7, 0, 1, 4);

    // Connected only now because the first addItem already changes the current index, when tools_
    // is still null; the fillTools call at the end makes up for that first change.
    connect(bands_, &QComboBox::currentIndexChanged, this, [this] { fillTools(); });
    connect(add, &QPushButton::clicked, this, [this] { AddCommand(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveTool(); });
    connect(up, &QPushButton::clicked, this, [this] { MoveTool(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveTool(1); });
    connect(separator, &QPushButton::clicked, this, [this] { AddSeparator(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetBand(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ApplyToolbar();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fillTools();
}

void CustomizeDialog::fillTools() {
    tools_->clear();
    const auto* band = bars_.FindBand(bands_->currentText().toStdString());
    if (!band)
        return;
    bool first = true;
    for (const auto& instance : band->tools) {
        // A group mark on the first tool gets no row, as there is nothing before it to part from.
        if (instance.beginGroup && !first)
            tools_->addItem(kSeparator);
        auto* entry = new QListWidgetItem(QString::fromStdString(instance.tool), tools_);
        entry->setData(Qt::UserRole, QString::fromStdString(instance.tool));
        first = false;
    }
}

void CustomizeDialog::ApplyToolbar() {
    std::vector<std::pair<std::string, bool>> tools;
    bool group = false;
    for (int row = 0; row < tools_->count(); ++row) {
        const QString tool = tools_->item(row)->data(Qt::UserRole).toString();
        // Separators are known by their missing tool name, not by their "-". The flag waits for
        // the next tool: Open, -, -, Save gives (Open, false), (Save, true), so doubled separators
        // count once and a trailing one has no effect.
        if (tool.isEmpty()) {
            group = true;
            continue;
        }
        tools.emplace_back(tool.toStdString(), group);
        group = false;
    }
    bars_.SetToolbarTools(bands_->currentText().toStdString(), tools);
}

void CustomizeDialog::AddCommand() {
    const QListWidgetItem* chosen = commands_->currentItem();
    if (!chosen)
        return;
    const QString tool = chosen->data(Qt::UserRole).toString();
    auto* entry = new QListWidgetItem(tool);
    entry->setData(Qt::UserRole, tool);
    // Goes in below the selected row, or at the end when none is selected; the list owns the entry
    // from here on.
    tools_->insertItem(tools_->currentRow() < 0 ? tools_->count() : tools_->currentRow() + 1,
                       entry);
    tools_->setCurrentItem(entry);
}

void CustomizeDialog::RemoveTool() {
    // takeItem hands the entry to the caller, hence the delete; with no row selected it gives
    // null, which delete ignores.
    delete tools_->takeItem(tools_->currentRow());
}

void CustomizeDialog::MoveTool(int by) {
    const int row = tools_->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= tools_->count())
        return;
    QListWidgetItem* entry = tools_->takeItem(row);
    // The list is one shorter here, yet the target still fits: moving row 1 of three down leaves
    // two rows and inserts at 2, the end.
    tools_->insertItem(to, entry);
    tools_->setCurrentRow(to);
}

void CustomizeDialog::AddSeparator() {
    // Goes above the selected row, so that the selected tool begins the group.
    tools_->insertItem(tools_->currentRow() < 0 ? tools_->count() : tools_->currentRow(),
                       kSeparator);
}

void CustomizeDialog::ResetBand() {
    const QString band = bands_->currentText();
    // Directly connected slots run before emit returns, so the refill below reads the band as they
    // leave it.
    emit ResetRequested(band);
    fillTools();
}

}  // namespace orvdesk
