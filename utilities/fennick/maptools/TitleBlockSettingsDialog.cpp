/*
 * Shows the title block settings as one-line text boxes and stores them again on Save. The
 * constructor builds every box and then calls load(), which fills them from TitleBlockSettings;
 * save() collects them into a new TitleBlockSettings and closes the dialog only once that is
 * stored. The two methods mirror each other, so a new setting needs a box, a line in load() and a
 * line in save(). The settings object is held by reference and must outlive the dialog.
 */
#include "TitleBlockSettingsDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <engines/TitleBlock.h>
#include <kallow/PromptService.h>

#include "UtilitiesServer.h"

namespace fennick {

namespace {

// Reads the text as UTF-8, the encoding toStdString() produces in save().
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TitleBlockSettingsDialog::TitleBlockSettingsDialog(zemtra::ZemtraSettings& settings,
                                                   QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName("frmTBlock");
    setWindowTitle("Titleblock Settings");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* fields = new QGridLayout;
    int row = 0;
    // Adds a caption and its box at the current row, which is captured by reference, so each ++row
    // below moves the following fields down. Each field takes two grid columns: txtDate in column
    // 1 has its caption in grid column 2 and its box in 3. The buddy link makes the caption's
    // access key focus the box. Tab follows the order of these calls, left to right and then down.
    const auto field = [&](const char* name, const char* label, int column) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(box);
        fields->addWidget(caption, row, column * 2);
        fields->addWidget(box, row, column * 2 + 1);
        return box;
    };
    txtSystem_ = field("txtSystem", "&System", 0);
    txtDrawnBy_ = field("txtDrawnBy", "&Drawn By", 1);
    ++row;
    txtCity_ = field("txtCity", "&City", 0);
    txtDate_ = field("txtDate", "&Date", 1);
    ++row;
    txtState_ = field("txtState", "St&ate:", 0);
    txtMapScale_ = field("txtMapScale", "&Map Scale", 1);
    ++row;
    txtDCBL1_ = field("txtDCBL1", "D-Cable&1", 0);
    txtTCBL1_ = field("txtTCBL1", "T-Ca&ble1", 1);
    ++row;
    txtDCBL2_ = field("txtDCBL2", "D-Cable&2", 0);
    txtTCBL2_ = field("txtTCBL2", "T-Cabl&e2", 1);

    // The eight neighbours around the map itself, which has no box.
    auto* numbering = new QGroupBox("Map &Numbering", this);
    auto* grid = new QGridLayout(numbering);
    // Grid row and column for each box, row by row without the centre. Box 3 is left of the centre
    // at {1, 0} and box 4 right of it at {1, 2}. The same index is used for the adjacent maps in
    // load() and save(), so reordering this table would show stored numbers in other places.
    const int places[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    for (int i = 0; i < 8; ++i) {
        auto* box = new QLineEdit(numbering);
        box->setObjectName(QString("txtMap%1").arg(i));
        box->setMaximumWidth(60);
        grid->addWidget(box, places[i][0], places[i][1]);
        txtMap_[static_cast<std::size_t>(i)] = box;
    }
    auto* centre = new QLabel("Map", numbering);
    centre->setAlignment(Qt::AlignCenter);
    grid->addWidget(centre, 1, 1);

    auto* ddatte = new QHBoxLayout;
    auto* ddatteLabel = new QLabel("DDATTE Window Title", this);
    // This text remains only when load() fails, since load() replaces it as its last step.
    txtDDATTE_ = new QLineEdit("Edit Attributes", this);
    txtDDATTE_->setObjectName("txtDDATTE");
    ddatteLabel->setBuddy(txtDDATTE_);
    ddatte->addWidget(ddatteLabel);
    ddatte->addWidget(txtDDATTE_, 1);

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton("Save", this);
    save->setObjectName("cmdOK");
    save->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    // The this-> is needed because the local button named save hides the method.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(numbering);
    layout->addLayout(ddatte);
    layout->addLayout(buttons);
    // Has to come last, because it writes to every box made above.
    load();
}

void TitleBlockSettingsDialog::load() {
    try {
        // Read completely into a local first, so a failure while reading leaves the boxes
        // untouched.
        const TitleBlockSettings s = TitleBlockSettings::Load(settings_);
        txtSystem_->setText(q(s.system));
        txtCity_->setText(q(s.city));
        txtState_->setText(q(s.state));
        txtDrawnBy_->setText(q(s.drawnBy));
        txtDate_->setText(q(s.date));
        txtMapScale_->setText(q(s.mapScale));
        txtDCBL1_->setText(q(s.dCable1));
        txtDCBL2_->setText(q(s.dCable2));
        txtTCBL1_->setText(q(s.tCable1));
        txtTCBL2_->setText(q(s.tCable2));
        for (std::size_t i = 0; i < txtMap_.size(); ++i)
            txtMap_[i]->setText(q(s.adjacent[i]));
        txtDDATTE_->setText(q(s.dialogTitle));
    } catch (...) {
        // The error ends here, so the constructor still completes and the dialog opens with
        // whatever the boxes hold.
        UtilitiesServer::LogError("Fennicks.frmTBlock.Form_Load");
    }
}

// Takes the texts exactly as typed, with no trimming or checking here; an automation::Error raised
// while storing is reported to the user and keeps the dialog open.
void TitleBlockSettingsDialog::save() {
    TitleBlockSettings s;
    s.system = txtSystem_->text().toStdString();
    s.city = txtCity_->text().toStdString();
    s.state = txtState_->text().toStdString();
    s.drawnBy = txtDrawnBy_->text().toStdString();
    s.date = txtDate_->text().toStdString();
    s.mapScale = txtMapScale_->text().toStdString();
    s.dCable1 = txtDCBL1_->text().toStdString();
    s.dCable2 = txtDCBL2_->text().toStdString();
    s.tCable1 = txtTCBL1_->text().toStdString();
    s.tCable2 = txtTCBL2_->text().toStdString();
    for (std::size_t i = 0; i < txtMap_.size(); ++i)
        s.adjacent[i] = txtMap_[i]->text().toStdString();
    s.dialogTitle = txtDDATTE_->text().toStdString();
    try {
        s.Save(settings_);
        // Runs only after Save() has returned, so the dialog closes as accepted only with the
        // settings stored.
        accept();
    } catch (const automation::Error& error) {
        // Nothing was stored: the designer's texts stay for another try.
        UtilitiesServer::LogError("Fennicks.frmTBlock.cmdOK_Click");
        kallow::PromptService::Current().Message(this, "Titleblock Settings",
                                                 q(error.Description()), kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
        // Whatever the error was, the cursor goes to the map scale with its text selected, so
        // typing replaces it.
        txtMapScale_->setFocus();
        txtMapScale_->selectAll();
    }
}

}  // namespace fennick
