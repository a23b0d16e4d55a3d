/*
 * Builds the form for writing a message and lets its owner fill it in and read it back. It sends
 * nothing itself: the Send button only raises SendClicked, and the owner collects the texts and
 * switches the form between editing and sending with SetSending. Cancel and Escape both go through
 * close().
 */
#include "MailComposeWindow.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kallow {

MailComposeWindow::MailComposeWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      txtTo_(new QLineEdit),
      txtSubject_(new QLineEdit),
      txtBody_(new QPlainTextEdit),
      txtAttachment_(new QLineEdit),
      cmdSend_(new QPushButton(tr("&Send"))),
      cmdCancel_(new QPushButton(tr("Cancel"))) {
    setObjectName("frmCompose");
    setWindowTitle(tr("New Message"));
    txtTo_->setObjectName("txtTo");
    txtSubject_->setObjectName("txtSubject");
    txtBody_->setObjectName("txtBody");
    txtAttachment_->setObjectName("txtAttachment");
    // Shows a file name only; the path itself is kept in attachment_ and changes through
    // SetAttachment.
    txtAttachment_->setReadOnly(true);
    cmdSend_->setObjectName("cmdSend");
    cmdCancel_->setObjectName("cmdCancel");
    cmdSend_->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(tr("&To:"), txtTo_);
    fields->addRow(tr("S&ubject:"), txtSubject_);
    fields->addRow(tr("Attachment:"), txtAttachment_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(cmdSend_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel_, QDialogButtonBox::RejectRole);
    // The controls were created without a parent; placing them in this layout makes the window own
    // and delete them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(txtBody_, 1);
    layout->addWidget(buttons);
    resize(520, 380);

    connect(cmdSend_, &QPushButton::clicked, this, &MailComposeWindow::SendClicked);
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);
    // A window of its own, yet no reason to keep the program running once the main window has
    // closed; Escape closes it as it closes any dialog.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window scope lets Escape work whichever field has the focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

QString MailComposeWindow::To() const {
    return txtTo_->text();
}
void MailComposeWindow::SetTo(const QString& to) {
    txtTo_->setText(to);
}
QString MailComposeWindow::Subject() const {
    return txtSubject_->text();
}
void MailComposeWindow::SetSubject(const QString& subject) {
    txtSubject_->setText(subject);
}
QString MailComposeWindow::Body() const {
    return txtBody_->toPlainText();
}
void MailComposeWindow::SetBody(const QString& body) {
    txtBody_->setPlainText(body);
}

// An empty path removes the attachment, clearing the field and tooltip as well.
void MailComposeWindow::SetAttachment(const QString& path) {
    attachment_ = path;
    txtAttachment_->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
    txtAttachment_->setToolTip(path);
}

void MailComposeWindow::SetSending(bool sending) {
    // Cancel is left out on purpose of this list, so the window can still be closed during a send.
    // Passing false unlocks the fields with their texts untouched, ready for another try.
    for (QWidget* control : {static_cast<QWidget*>(txtTo_), static_cast<QWidget*>(txtSubject_),
                             static_cast<QWidget*>(txtBody_), static_cast<QWidget*>(cmdSend_)})
        control->setEnabled(!sending);
    setWindowTitle(sending ? tr("Sending...") : tr("New Message"));
}

}  // namespace kallow
