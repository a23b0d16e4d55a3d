#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QDialog;
class QWidget;

namespace kallow {

// What the system-information window shows: versions, the system, the folders and whether the
// session bus and a keyring answer, as (label, value) rows.
QList<QPair<QString, QString>> SystemFacts();

// The installation's support address (the data folder's mail/support-address); empty when none
// is installed.
QString SupportAddress();
// The text a support message carries: version, system, the main program's general settings and
// the last 50 log entries. The e-mail section and every password stay out.
QString SupportReport();

// The system-information window.
class KallowSystemInfo {
  public:
    QWidget* OwnerWindow = nullptr;
    // Shows the window, modeless; it deletes itself when closed.
    void Show() const;
    // The window, for callers that place it themselves and for tests.
    static std::unique_ptr<QDialog> NewWindow(QWidget* owner = nullptr);
};

}  // namespace kallow
