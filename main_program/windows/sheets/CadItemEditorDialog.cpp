/*
 * Fills a sorted list with the active project's CAD items and shows the details of one of them
 * beside it. SetAppObject loads the names and pictures, selects the first row and passes its text
 * to showItem; a click on a row takes the same path. The row's text is also the key by which
 * showItem finds the item in the project, so it has to stay exactly the item's name. The controls
 * are laid out once in the constructor, from tables that pair each with its index.
 */
#include "windows/sheets/CadItemEditorDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <kallow/PromptService.h>

#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

CadItemEditorDialog::CadItemEditorDialog() {
    setObjectName(QStringLiteral("frmCADItemEditor"));
    fixedDialogFrame(this);
    setWindowTitle(QStringLiteral("CAD Item Editor"));
    setFixedSize(7770 / 15, 3435 / 15);

    lvwCadSymbol_ = new QListWidget(this);
    lvwCadSymbol_->setObjectName(QStringLiteral("lvwCadSymbol"));
    lvwCadSymbol_->setGeometry(8, 24, 150, 96);
    // Rows are put in their sorted place as they are added, so row 0 is the first name in sort
    // order and not necessarily the project's first item.
    lvwCadSymbol_->setSortingEnabled(true);
    placedLabel("CAD Sym&bol:", QRect(8, 6, 150, 16), this, lvwCadSymbol_);
    connect(lvwCadSymbol_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { showItem(row->text()); });

    auto* frame = new QGroupBox(QStringLiteral("Icon"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(166, 6, 80, 70);
    imgIcon_ = new QLabel(frame);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    // Centred across the 80 pixel wide group box: (80 - 12) / 2 = 34.
    imgIcon_->setGeometry(34, 18, 12, 12);

    const struct {
        int index;
        const char* caption;
        QRect place;
        bool enabled;
    } buttons[8] = {{0, "Men&u", QRect(384, 100, 42, 22), true},
                    {1, "S&cript", QRect(429, 100, 42, 22), true},
                    {2, "&All", QRect(474, 100, 36, 22), true},
                    {3, "A&dd", QRect(436, 8, 74, 24), false},
                    {4, "&Remove", QRect(436, 38, 74, 24), false},
                    {5, "Save", QRect(354, 200, 74, 24), false},
                    {6, "Cancel", QRect(436, 200, 74, 24), true},
                    {7, "Edit", QRect(10, 38, 60, 22), false}};
    for (const auto& b : buttons) {
        // Button 7 is a child of the icon's group box, so its place counts from that box: (10, 38)
        // there is (176, 44) in the dialog. The cast gives both arms of the choice one pointer
        // type.
        auto* button = new QPushButton(QString::fromLatin1(b.caption),
                                       b.index == 7 ? static_cast<QWidget*>(frame) : this);
        button->setObjectName(QStringLiteral("cmdButton%1").arg(b.index));
        button->setGeometry(b.place);
        button->setEnabled(b.enabled);
        button->setAutoDefault(false);
        cmdButton_[static_cast<std::size_t>(b.index)] = button;
    }
    cmdButton_[5]->setDefault(true);
    connect(cmdButton_[5], &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdButton_[6], &QPushButton::clicked, this, [this] { reject(); });

    // Group 1 to 7 first (the device types), then the three that are never set.
    const struct {
        int index;
        const char* caption;
    } types[10] = {{1, "Acti&ve"},    {2, "Cab&le"},    {3, "C&oupler"}, {4, "&2 Tap"},
                   {5, "&4 Tap"},     {6, "&8 Tap"},    {7, "Po&wer"},   {0, "&Plugin"},
                   {8, "Componen&t"}, {9, "Conn&ector"}};
    // `k` is only the place on the form, five boxes to a column, while the table's index decides
    // the name and the slot in chkType_. The Plugin box has k = 7, so it stands in the second
    // column, third row, at (346, 44), yet is stored as chkType_[0].
    for (int k = 0; k < 10; ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(types[k].caption), this);
        box->setObjectName(QStringLiteral("chkType%1").arg(types[k].index));
        box->setGeometry(256 + 90 * (k / 5), 8 + 18 * (k % 5), 88, 18);
        chkType_[static_cast<std::size_t>(types[k].index)] = box;
    }

    txtMenuCommand_ = new QLineEdit(this);
    txtMenuCommand_->setObjectName(QStringLiteral("txtMenuCommand"));
    txtMenuCommand_->setGeometry(166, 100, 170, 22);
    placedLabel("Me&nu Command:", QRect(166, 82, 170, 16), this, txtMenuCommand_);
    placedLabel("Reset:", QRect(346, 103, 36, 16), this);

    txtAcadCommand_ = new QPlainTextEdit(this);
    txtAcadCommand_->setObjectName(QStringLiteral("txtAcadCommand"));
    txtAcadCommand_->setGeometry(8, 144, 502, 50);
    placedLabel("&Script:", QRect(8, 126, 150, 16), this, txtAcadCommand_);

    // With no screen to ask, the window keeps its default position. On a 1920 by 1080 screen at
    // the origin, the centre (959, 539) less the dialog's own (258, 114) puts the corner at (701,
    // 425).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Rows are added without clearing the list first, so a second call on the same dialog would list
// the items twice. app_ has to be set before the steps run, as they and showItem read the project
// through it.
void CadItemEditorDialog::SetAppObject(AppClass* app) {
    app_ = app;
    auto run = PromptedSteps(app_, "Orvdesk.frmCommandEditor.AppObject");
    run([&] {
        PopupMenuHolder* res = PopupMenuHolder::From(*app_);
        for (const auto& item : *app_->ActiveProject()->CadItems()) {
            const QString name = QString::fromStdString(item->Name());
            auto* row = new QListWidgetItem(name, lvwCadSymbol_);
            if (res)
                row->setIcon(QIcon(res->CadItemImages().Picture(name)));
        }
    });
    run([&] {
        if (lvwCadSymbol_->count() == 0)
            return;
        lvwCadSymbol_->setCurrentRow(0);
        // Choosing a row in code does not emit itemClicked, so the details have to be filled in by
        // a call of their own.
        showItem(lvwCadSymbol_->item(0)->text());
    });
}

void CadItemEditorDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

// Looks the item up by name and overwrites the fields one after another. It runs steps of its own
// under the list's source name, also when SetAppObject calls it from inside a step.
void CadItemEditorDialog::showItem(const QString& name) {
    auto run = PromptedSteps(app_, "Orvdesk.frmCommandEditor.lvwCadSymbol");
    run([&] {
        const auto item = app_->ActiveProject()->CadItems()->Item(name.toStdString());
        txtMenuCommand_->setText(QString::fromStdString(item->ToSend()));
        txtAcadCommand_->setPlainText(QString::fromStdString(item->ToScript()));
        // The box index doubles as the device type's enum value, which is why chkType_ is filled
        // by index and not by place. Boxes 0, 8 and 9 lie outside this range and stay unticked by
        // it.
        for (int i = 1; i <= 7; ++i)
            chkType_[static_cast<std::size_t>(i)]->setChecked(
                item->UseWithType(static_cast<brannoc::orvdDeviceTypeEnum>(i)));
        PopupMenuHolder* res = PopupMenuHolder::From(*app_);
        // An empty pixmap clears the label, so the picture of the item shown before does not
        // linger.
        imgIcon_->setPixmap(res ? res->CadItemImages().Picture(name) : QPixmap());
    });
}

std::unique_ptr<ModalForm> NewQtCADItemEditorForm() {
    return std::make_unique<CadItemEditorDialog>();
}

}  // namespace orvdesk
