/*
 * Shows the host's attribute dialog model in a Qt window that keeps no answers of its own. Key
 * presses in the fields and on the buttons, button clicks and closing the window all become key
 * events for HostCore. Refresh() copies values, focus and selection back from the model; apart
 * from the constructor nothing here calls it, so the owner must do so after the model changes.
 */
#include "AttributeDialogWidget.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "HostCore.h"
#include "KeyInput.h"

namespace welmar::cadhost {

AttributeDialogWidget::AttributeDialogWidget(HostCore& core, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint), core_(core) {
    setObjectName("frmEditAttributes");
    setWindowTitle(kDialogTitle);
    // The session must have an open dialog when this widget is built.
    const auto& dialog = *core_.session().Dialog();
    auto* form = new QFormLayout;
    for (const auto& field : dialog.Fields()) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromStdString("txt" + field.tag));
        edit->installEventFilter(this);
        form->addRow(new QLabel(QString::fromStdString(field.prompt)), edit);
        // Kept in the order of the model's fields, because Refresh() uses one index for both.
        fields_.append(edit);
    }
    auto* inner = new QWidget;
    inner->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    ok_ = new QPushButton(tr("OK"));
    ok_->setObjectName("cmdOK");
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName("cmdCancel");
    for (QPushButton* button : {ok_, cancel_}) {
        button->installEventFilter(this);
        button->setAutoDefault(false);
    }
    connect(ok_, &QPushButton::clicked, this, [this] {
        core_.Keys({{0, false, U'\t'}});  // to OK if not there yet, then Enter
        // The first Tab is sent without looking at the focus, so this goes on from wherever it
        // landed. The dialog is fetched anew each time because a key may close it.
        while (core_.session().Dialog() &&
               core_.session().Dialog()->Focus() != core_.session().Dialog()->OkIndex())
            core_.Keys({{0, false, U'\t'}});
        core_.Keys({{0, false, U'\r'}});
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { core_.Keys({{0, false, 27}}); });
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    resize(420, 480);
    Refresh();
}

void AttributeDialogWidget::Refresh() {
    const auto& dialog = core_.session().Dialog();
    if (!dialog)
        return;
    for (int i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(QString::fromStdString(dialog->Fields()[i].value));
        if (i == dialog->Focus()) {
            fields_[i]->setFocus();
            // setText() has just dropped any selection, so it is restored from the model.
            if (dialog->TextSelected())
                fields_[i]->selectAll();
        }
    }
    if (dialog->Focus() == dialog->OkIndex())
        ok_->setFocus();
    else if (dialog->Focus() == dialog->CancelIndex())
        cancel_->setFocus();
}

// Returning true keeps the edit from inserting the character itself; the text is to come from the
// model.
bool AttributeDialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AttributeDialogWidget::keyPressEvent(QKeyEvent* event) {
    if (const auto key = KeyFromQt(*event))
        core_.Keys({*key});
}

// QDialog also comes here when the window is closed. Sending Escape instead of hiding leaves the
// decision to the model.
void AttributeDialogWidget::reject() {
    core_.Keys({{0, false, 27}});
}

}  // namespace welmar::cadhost
