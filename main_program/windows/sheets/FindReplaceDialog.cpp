/*
 * Builds the find and replace dialog, carries its values to and from the shared FindSettings, and
 * runs searches and single replacements on the active branch. SetAppObject fills the controls from
 * the settings, and Unload ends that state, so the next SetAppObject reads them afresh. A click on
 * a button other than Cancel first writes the controls back to the settings and then acts.
 * Searching reads the controls themselves and leaves the matching to FindPlan; replacing changes
 * the current item, or the next match, and then searches on.
 */
#include "windows/sheets/FindReplaceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>

#include "presenters/FindPlan.h"
#include "presenters/SheetEdits.h"
#include "shell/FindSettings.h"
#include "shell/MainProgram.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"

namespace orvdesk {

namespace {

// Placing and remembering the dialog both use this name, so the two calls have to keep the same
// one.
constexpr const char* kFindReplaceForm = "frmFindReplace";

}  // namespace

FindReplaceDialog::FindReplaceDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QString::fromLatin1(kFindReplaceForm));
    fixedDialogFrame(this);
    setModal(false);
    // This is 294 by 203 pixels; the height holds only until load() fits it to the mode.
    setFixedSize(4410 / 15, 3045 / 15);

    auto* findLabel = placedLabel("&Find what:", px(135, 150, 1005, 255), this);
    txtFind_ = new QLineEdit(this);
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    txtFind_->setGeometry(px(1170, 120, 1830, 315));
    findLabel->setBuddy(txtFind_);
    auto* scopeLabel = placedLabel("&Scope:", px(135, 525, 1005, 300), this);
    cboScope_ = new QComboBox(this);
    cboScope_->setObjectName(QStringLiteral("cboScope"));
    cboScope_->setGeometry(px(1170, 495, 1830, 330));
    cboScope_->addItem(QStringLiteral("This Branch"));
    scopeLabel->setBuddy(cboScope_);
    auto* directionLabel = placedLabel("&Direction:", px(135, 930, 1005, 300), this);
    cboDirection_ = new QComboBox(this);
    cboDirection_->setObjectName(QStringLiteral("cboDirection"));
    cboDirection_->setGeometry(px(1170, 900, 1830, 330));
    // The position in this list is what is stored as directionIndex and handed to
    // FindPlan::FindRow: 0 All, 1 Down, 2 Up. Reordering the entries would change what a search
    // does.
    cboDirection_->addItems({QStringLiteral("All"), QStringLiteral("Down"), QStringLiteral("Up")});
    directionLabel->setBuddy(cboDirection_);

    fraFilters_ = new QGroupBox(QStringLiteral("Filters "), this);
    fraFilters_->setObjectName(QStringLiteral("fraFilters"));
    fraFilters_->setGeometry(px(90, 1215, 4230, 1020));
    // The order is that of FindSettings::typeFilters and of the filters given to FindPlan, which
    // are matched by index alone.
    const char* filters[7] = {"Acti&ve", "&Cable", "C&oupler", "Tap &2",
                              "Tap &4",  "Tap &8", "Po&wer"};
    // The boxes fill columns of three from the top, inside the group box. Box 5, for instance, has
    // column 5 / 3 = 1 and row 5 % 3 = 2, so it stands at 1440, 720; box 6 begins the third column
    // at 2760, 240.
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(filters[i]), fraFilters_);
        box->setObjectName(QStringLiteral("chkFilter%1").arg(i + 1));
        box->setGeometry(px(120 + 1320 * (i / 3), 240 + 240 * (i % 3), 1200, 225));
        chkFilter_[static_cast<std::size_t>(i)] = box;
    }

    // The index is both the slot in cmdNext_ and the case in buttonClicked(). Slot 3 has no button
    // and stays null. The rows stand in creation order, which Qt also takes as the tab order.
    const struct {
        int index;
        const char* caption;
        int y;
    } buttons[4] = {
        {0, "Find Ne&xt", 165}, {4, "&Help", 525}, {1, "Cancel", 885}, {2, "R&eplace", 2610}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QStringLiteral("cmdNext%1").arg(b.index));
        button->setGeometry(px(3090, b.y, 1220, 300));
        // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would take Enter from Find Next.
        button->setAutoDefault(false);
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { buttonClicked(index); });
        cmdNext_[static_cast<std::size_t>(b.index)] = button;
    }
    cmdNext_[0]->setDefault(true);
    cmdNext_[0]->setEnabled(false);
    cmdNext_[2]->setEnabled(false);

    lblReplace_ = placedLabel("&Replace with:", px(135, 2655, 1035, 255), this);
    lblReplace_->setObjectName(QStringLiteral("lblReplace"));
    txtReplace_ = new QLineEdit(this);
    txtReplace_->setObjectName(QStringLiteral("txtReplace"));
    txtReplace_->setGeometry(px(1170, 2625, 1830, 315));
    lblReplace_->setBuddy(txtReplace_);

    // Connected last, because updateButtons() uses the buttons and both text boxes, which must
    // exist by then.
    connect(txtFind_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(txtReplace_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
}

// It goes with the main window, when the places of the run are no longer kept.
FindReplaceDialog::~FindReplaceDialog() = default;

// A call while the dialog is loaded keeps what has been typed and only places it again. Placing
// follows load(), which settles the window's height.
void FindReplaceDialog::SetAppObject(AppClass* app) {
    app_ = app;
    if (!loaded_)
        load();
    place();
}

// An error part way through is logged and the dialog still counts as loaded, so filling is not
// tried again until it has been unloaded.
void FindReplaceDialog::load() {
    try {
        const FindSettings& settings = FindSettings::Shared();
        cboScope_->setCurrentIndex(settings.scopeIndex);
        cboDirection_->setCurrentIndex(settings.directionIndex);
        for (std::size_t i = 0; i < 7; ++i)
            chkFilter_[i]->setChecked(settings.typeFilters[i] != 0);
        txtFind_->setText(QString::fromStdString(settings.findText));
        txtFind_->selectAll();
        // Each opening starts in the search text, whichever box had the keyboard when the
        // dialog closed last: what is typed as it comes up is the text to search for.
        txtFind_->setFocus();
        // bottom() is the last row inside a rectangle, hence the 1 before the margin of 4: a box
        // 68 high that starts at 81 has its bottom at 148 and gives a height of 153.
        const QWidget* last = settings.findOnly ? static_cast<QWidget*>(fraFilters_) : txtReplace_;
        // The window ends just below the filters (find only) or the replace box.
        setFixedSize(width(), last->geometry().bottom() + 1 + 4);
        if (settings.findOnly) {
            setWindowTitle(text(147));
            txtReplace_->clear();
        } else {
            setWindowTitle(text(148));
            txtReplace_->setText(QString::fromStdString(settings.replaceText));
        }
        txtReplace_->setEnabled(!settings.findOnly);
        // Enabling the replace box sends no textChanged, and neither does setting a text equal to
        // the old one, so the buttons are brought up to date here.
        updateButtons();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmFindReplace.Load");
    }
    loaded_ = true;
}

void FindReplaceDialog::place() {
    if (app_)
        PlaceDialog(*app_, *this, kFindReplaceForm, false);
}

// Replace also needs a replacement text, so an empty one cannot be used to delete the found text.
void FindReplaceDialog::updateButtons() {
    const bool find = !txtFind_->text().isEmpty();
    cmdNext_[0]->setEnabled(find);
    cmdNext_[2]->setEnabled(find && txtReplace_->isEnabled() && !txtReplace_->text().isEmpty());
}

void FindReplaceDialog::SaveFindSettings() {
    auto run = PromptedSteps(app_, "Orvdesk.frmFindReplace.SaveFindSettings");
    run([&] {
        FindSettings& settings = FindSettings::Shared();
        settings.scopeIndex = cboScope_->currentIndex();
        settings.directionIndex = cboDirection_->currentIndex();
        for (std::size_t i = 0; i < 7; ++i)
            settings.typeFilters[i] = chkFilter_[i]->isChecked() ? 1 : 0;
        settings.findText = txtFind_->text().toStdString();
        // In find-only mode load() has emptied the replace box; storing that would lose the
        // replacement text kept from before.
        if (!settings.findOnly)
            settings.replaceText = txtReplace_->text().toStdString();
    });
}

// The result is false as well when there is no application, branch or sheet to search, so callers
// treat these like a search without a match.
bool FindReplaceDialog::DoFindNext() {
    bool found = false;
    auto run = PromptedSteps(app_, "Orvdesk.frmFindReplace.DoFindNext");
    run([&] {
        if (!app_)
            return;
        const BranchPtr branch = app_->ActiveBranch();
        if (!branch || app_->BranchWindows().Count() == 0)
            return;
        const ItemPtr current = app_->ActiveItem();
        // An index counts only within its own branch. Without a current item in this one, the row
        // is one past the last item: 13 for a branch of 12.
        const std::int32_t row =
            current && current->Branch() == branch ? current->ItemIndex() : branch->ItemCount() + 1;
        FindPlan::Filters filters{};
        for (std::size_t i = 0; i < 7; ++i)
            filters[i] = chkFilter_[i]->isChecked() ? 1 : 0;
        const auto match = FindPlan::FindRow(*branch, row, txtFind_->text().toStdString(),
                                             cboDirection_->currentIndex(), filters);
        BranchWindow* window = app_->BranchWindows().CurrentWindow();
        if (!match || !window)
            return;
        window->GotoItem(*match);
        // Set only after the sheet has moved, so an error in GotoItem leaves the result false.
        found = true;
    });
    return found;
}

void FindReplaceDialog::buttonClicked(int index) {
    // Cancel drops whatever was changed since the last save, and the next load shows the stored
    // values again.
    if (index != 1)
        SaveFindSettings();
    auto run = PromptedSteps(app_, "Orvdesk.frmFindReplace.cmdNext");
    run([&] {
        switch (index) {
            case 0:
                if (!DoFindNext())
                    kallow::PromptService::Current().Message(this, text(147), text(149),
                                                             kallow::MessageButtons::Ok,
                                                             kallow::MessageIcon::Warning);
                break;
            case 1:
                Unload();
                break;
            case 2:
                replace();
                break;
            case 4: {
                kallow::KallowDialog dialog;
                dialog.OwnerWindow = this;
                dialog.HelpContext = QStringLiteral("9611");
                dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
                dialog.HelpWindow();
                break;
            }
            default:
                break;
        }
    });
}

// The current item is tried first. Only when its code lacks the text does the search move to the
// next match, which is then changed in the same click.
void FindReplaceDialog::replace() {
    if (!app_ || !app_->ActiveItem())
        return;
    const std::string find = txtFind_->text().toStdString();
    const std::string replacement = txtReplace_->text().toStdString();
    ItemPtr item = app_->ActiveItem();
    auto code = FindPlan::ReplaceFirst(item->KeyinCode(), find, replacement);
    if (!code) {
        // The order matters: the search moves the cursor, the active item is read again, and only
        // then is the new code made from it. Otherwise the old item would be tried twice.
        if (!DoFindNext() || !(item = app_->ActiveItem()) ||
            !(code = FindPlan::ReplaceFirst(item->KeyinCode(), find, replacement))) {
            kallow::PromptService::Current().Message(this, text(148), text(149),
                                                     kallow::MessageButtons::Ok,
                                                     kallow::MessageIcon::Warning);
            return;
        }
    }
    auto run = PromptedSteps(app_, "Orvdesk.frmFindReplace.cmdNext");
    std::optional<automation::Error> refusal;
    run([&] {
        // Should the step run more than once, a refusal from an earlier pass must not outlive one
        // that succeeds.
        refusal.reset();
        try {
            item->SetKeyinCode(*code);
        } catch (...) {
            refusal = MainProgram::CurrentError();
            // The error is only noted for the box below; thrown on, it still reaches the usual
            // handling of the step.
            throw;
        }
    });
    // The error prompt is silent with the traffic lights off, and the status bar is too narrow
    // for the reason: the designer asked for this replacement, so a box says why it was refused,
    // in the words the sheet uses for the same code rather than the model's error text. It comes
    // before the search moves on, while the refused item is still the current one.
    if (refusal) {
        const std::string why =
            "Replace refused: " + *code + " was not understood, and the item keeps " +
            item->KeyinCode() + ". " +
            SheetEdits::WhyNotUnderstood(app_->ActiveProject().get(), *code, *refusal);
        app_->SetStatus(why);
        kallow::PromptService::Current().Message(this, text(148), QString::fromStdString(why),
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    }
    // The search goes on after a refusal too, unless the step was left. Its result is ignored:
    // with no further match the cursor stays and no message appears.
    if (!run.Left())
        DoFindNext();
}

// A second call does nothing, so the remembered place is not written again for a dialog that is
// already hidden.
void FindReplaceDialog::Unload() {
    if (!loaded_)
        return;
    loaded_ = false;
    if (app_)
        RememberDialog(*app_, *this, kFindReplaceForm, "Orvdesk.frmFindReplace.Unload");
    hide();
}

}  // namespace orvdesk
