#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kallow {

// The compose window's layout: To, Subject, the text and the attached file, Send and Cancel.
// What Send does belongs to the mail object.
class MailComposeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MailComposeWindow(QWidget* parent = nullptr);

    QString To() const;
    void SetTo(const QString& to);
    QString Subject() const;
    void SetSubject(const QString& subject);
    QString Body() const;
    void SetBody(const QString& body);
    // The full path of the attached file; empty for none.
    QString Attachment() const { return attachment_; }
    void SetAttachment(const QString& path);
    // Locks the window while its message is on the way.
    void SetSending(bool sending);

  signals:
    void SendClicked();

  private:
    QLineEdit* txtTo_;
    QLineEdit* txtSubject_;
    QPlainTextEdit* txtBody_;
    QLineEdit* txtAttachment_;
    QPushButton* cmdSend_;
    QPushButton* cmdCancel_;
    QString attachment_;
};

}  // namespace kallow
