#include "windows/sheets/QtStartLevelDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <variant>

#include <kallow/PromptService.h>
#include <zemtra/TypedNumber.h>

#include "dialogs/LevelBox.h"
#include "dialogs/NumberText.h"
#include "presenters/StartLevels.h"
#include "shell/SheetCells.h"
#include "shell/ShownText.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"

namespace orvdesk {

namespace {

constexpr const char* kStartLevelForm = "frmStartLevel";

}  // namespace

QtStartLevelDialog::QtStartLevelDialog() {
    setObjectName(QString::fromLatin1(kStartLevelForm));
    fixedDialogFrame(this);

    for (std::size_t n = 0; n < 5; ++n) {
        label1_[n] = new QLabel(this);
        label1_[n]->setObjectName(QStringLiteral("Label1%1").arg(n));
        label1_[n]->setAlignment(Qt::AlignCenter);
        txtStartLev_[n] = new QLineEdit(QStringLiteral("0.0"), this);
        txtStartLev_[n]->setObjectName(QStringLiteral("txtStartLev%1").arg(n));
        txtStartLev_[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Every key gets in and no length limit cuts the text, so that OK refuses what is not one
        // number: dropping a blank as it is typed turns "41.5 41" into 41.541, dropping the "e" of
        // "1e3" makes 13, and a limit of eight digits makes 99999999 of "99999999999".
        txtStartLev_[n]->installEventFilter(this);
        connect(txtStartLev_[n], &QLineEdit::textChanged, this, [this] { levelTyped(); });
    }
    // The boxes were laid out 50 pixels wide, 56 apart, which cut the front off a long level;
    // they take what the longest level needs, and the dialog and its buttons move out with them.
    const int width = std::max(750 / 15, dialogs::LevelBoxWidth(*txtStartLev_[0], font()));
    const int step = width + 90 / 15;
    const int wider = std::max(0, 8 + 4 * step + width + 105 / 15 - 4380 / 15);
    setFixedSize(4380 / 15 + wider, 2055 / 15);
    for (int i = 0; i < 5; ++i) {
        const auto n = static_cast<std::size_t>(i);
        label1_[n]->setGeometry(8 + i * step, 1, width, 240 / 15);
        txtStartLev_[n]->setGeometry(8 + i * step, 270 / 15, width, 285 / 15);
    }
    const QRect lists[2] = {px(120, 840, 2535, 315), px(2760, 840, 1515, 315)};
    for (int i = 0; i < 2; ++i) {
        cmbStartActive_[static_cast<std::size_t>(i)] = new QComboBox(this);
        cmbStartActive_[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("cmbStartActive%1").arg(i));
        cmbStartActive_[static_cast<std::size_t>(i)]->setGeometry(lists[i]);
        connect(cmbStartActive_[static_cast<std::size_t>(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { sourceChosen(i); });
    }
    cmdOK_ = new QPushButton(this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(px(2160, 1440, 990, 375).translated(wider, 0));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(px(3240, 1440, 990, 375).translated(wider, 0));
    cmdCancel_->setAutoDefault(false);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(this, &QDialog::finished, this, [this] { unload(); });
}

QtStartLevelDialog::~QtStartLevelDialog() {
    unload();
}

void QtStartLevelDialog::SetFromBranch(const BranchPtr& branch) {
    branch_ = branch;
    load();
}

void QtStartLevelDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void QtStartLevelDialog::load() {
    if (!app_ || !branch_)
        return;
    auto run = PromptedSteps(app_, "Orvdesk.frmStartLevel.Load");
    const auto project = app_->ActiveProject();
    run([&] {
        setWindowTitle(text(232) + QLatin1Char(' ') +
                       QString::fromStdString(ShownText(branch_->Name())));
        cmdOK_->setText(text(141));
        cmdCancel_->setText(text(143));
    });
    run([&] {
        filling_ = true;
        cmbStartActive_[0]->clear();
        for (const auto& source : StartLevels::Sources(*project))
            cmbStartActive_[0]->addItem(QString::fromStdString(source));
        filling_ = false;
        cmbStartActive_[0]->setCurrentIndex(0);
        sourceChosen(0);
    });
    run([&] {
        // Only the frequencies the sheet shows get a box, as the sheet's own start levels do:
        // an index the design lacks or hides (the unused 0 MHz fifth one) is not offered. Its
        // box still follows the chosen source, so OK stores all five levels as before.
        const auto frequencies = project->Frequencies();
        const std::int32_t count = frequencies->Count();
        for (std::int16_t f = 0; f < 5; ++f) {
            const auto n = static_cast<std::size_t>(f);
            const bool used = f < count && frequencies->Item(f)->Display();
            shown_[n] = used;
            label1_[n]->setVisible(used);
            txtStartLev_[n]->setVisible(used);
            if (used)
                label1_[n]->setText(QString::fromStdString(project->Settings()->FrequencyLabel(f)));
        }
    });
    run([&] { PlaceDialog(*app_, *this, kStartLevelForm, false); });
}

void QtStartLevelDialog::sourceChosen(int index) {
    if (editing_ || !branch_)
        return;
    auto run = PromptedSteps(app_, "Orvdesk.frmStartLevel.cmbStartActive");
    filling_ = true;
    run([&] {
        const auto project = app_->ActiveProject();
        const auto source =
            static_cast<std::size_t>(std::max(0, cmbStartActive_[0]->currentIndex()));
        if (index == 0) {
            QComboBox* legs = cmbStartActive_[1];
            legs->clear();
            const std::int32_t count = StartLevels::LegCount(*project, source);
            legs->setEnabled(count > 0);
            for (std::int32_t leg = 1; leg <= count; ++leg)
                legs->addItem(text(298) + QLatin1Char(' ') + QString::number(leg));
            if (count > 0)
                legs->setCurrentIndex(0);
        }
        const std::int32_t leg = std::max(0, cmbStartActive_[1]->currentIndex()) + 1;
        preset_ = StartLevels::FromSource(*branch_, source, leg);
        // In full: a level shown rounded to the format ("12.3" for 12.345) was stored rounded
        // by OK with nothing typed.
        for (std::size_t i = 0; i < 5; ++i) {
            presetText_[i] = QString::fromStdString(SheetCells::FormatLevelInFull(
                preset_[i], app_->NumberFormat(), MainProgram::DecimalSeparator));
            txtStartLev_[i]->setText(presetText_[i]);
        }
    });
    filling_ = false;
}

void QtStartLevelDialog::levelTyped() {
    if (filling_)
        return;
    editing_ = true;
    cmbStartActive_[0]->setCurrentIndex(0);
    editing_ = false;
}

bool QtStartLevelDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Typing replaces the whole level, from the first key that reaches the box: keys typed
        // on behind the answer to a refusal's box arrive before a timer would run. A click
        // places the cursor after the focus change, so the selection follows it then.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            box->selectAll();
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QtStartLevelDialog::ok() {
    if (!app_ || !branch_)
        return;
    // Each box is read in the designer's form, whole and within the levels a box takes; the
    // levels then go on in the plain form, exactly.
    const auto project = app_->ActiveProject();
    std::array<std::string, 5> texts;
    for (std::int16_t f = 0; f < 5; ++f) {
        const auto i = static_cast<std::size_t>(f);
        // A box of a frequency the design does not display is on no screen: the designer can
        // neither see nor mend it, so untouched it stores the level its source gave it, whatever
        // a script or an earlier build left there, and is never the reason OK is refused.
        if (!shown_[i] && txtStartLev_[i]->text() == presetText_[i]) {
            texts[i] = preset_[i].ToString();
            continue;
        }
        const std::string typed = txtStartLev_[i]->text().toStdString();
        const auto plain = zemtra::TypedNumber::Plain(typed, dialogs::DecimalMark());
        const auto level =
            dialogs::TypedCurrency(typed, -dialogs::kLevelLimit, dialogs::kLevelLimit);
        const auto unkept = level ? dialogs::NotKeptExactly(*level) : std::nullopt;
        if (!plain || !level || unkept) {
            const std::string label = project->Settings()->FrequencyLabel(f);
            const std::string why =
                !plain ? "The start level for " + label + " is not a number."
                : unkept ? "The start level for " + label + " " + *unkept + "."
                : dialogs::BeyondFourDecimals(typed)
                    ? "The start level for " + label + " must have at most 4 decimals."
                    : "The start level for " + label + " must be from " +
                          dialogs::FormatNumber(-dialogs::kLevelLimit, 0, 4) + " to " +
                          dialogs::FormatNumber(dialogs::kLevelLimit, 0, 4) + ".";
            const std::string message =
                why + dialogs::GroupingNote(typed) + " No level was stored.";
            kallow::PromptService::Current().Message(
                this, windowTitle(), QString::fromStdString(message), kallow::MessageButtons::Ok,
                kallow::MessageIcon::Warning);
            return;
        }
        texts[i] = *plain;
    }
    const auto read = StartLevels::Read(*project, texts);
    if (const auto* message = std::get_if<std::string>(&read)) {
        kallow::PromptService::Current().Message(
            this, windowTitle(), QString::fromStdString(*message), kallow::MessageButtons::Ok,
            kallow::MessageIcon::Warning);
        return;
    }
    const auto& levels = std::get<StartLevels::Levels>(read);
    auto run = PromptedSteps(app_, "Orvdesk.frmStartLevel.cmdOK");
    for (std::int16_t f = 0; f < 5; ++f)
        run([&] { branch_->SetBranchInput(f, levels[static_cast<std::size_t>(f)]); });
    run([&] { branch_->Recalc(0); });
    if (!run.Left())
        accept();
}

void QtStartLevelDialog::unload() {
    if (unloaded_ || !app_)
        return;
    unloaded_ = true;
    branch_.reset();
    RememberDialog(*app_, *this, kStartLevelForm, "Orvdesk.frmStartLevel.Unload");
}

std::unique_ptr<StartLevelDialog> NewQtStartLevelForm() {
    return std::make_unique<QtStartLevelDialog>();
}

}  // namespace orvdesk
