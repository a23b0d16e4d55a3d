/*
 * Gathers facts about the program, the system and its folders as label and value pairs, and puts
 * them to two uses: rows of a read-only table in a dialog, and the opening section of a plain-text
 * support report. The report goes on with lines of the settings file and the tail of the log.
 * Everything is read afresh at the time of the call, so two calls can differ. A settings or log
 * file that cannot be opened leaves its section empty instead of stopping the report.
 */
#include "KallowSystemInfo.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QSysInfo>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "PromptService.h"

namespace kallow {
namespace {

constexpr int kLogEntries = 50;

QString yesNo(bool value) {
    return value ? QObject::tr("yes") : QObject::tr("no");
}

QString versionText() {
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // A missing name gets the built-in one and a missing version leaves no trailing blank, so the
    // row is never empty.
    return (name.isEmpty() ? QStringLiteral("Orvane") : name) +
           (version.isEmpty() ? QString() : " " + version);
}

// The lines of section `number` of the settings file, without any password.
QStringList sectionLines(int number) {
    QFile file(QString::fromStdString(zemtra::ZemtraSettings::DefaultFile().string()));
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    // Section headers are compared as whole lines: number 1 matches "[1]" but not "[10]".
    const QString header = QStringLiteral("[%1]").arg(number);
    bool inside = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('[') && line.endsWith(']')) {
            // Any other header ends the section, and header lines themselves are not returned.
            inside = line == header;
            continue;
        }
        // The test covers the whole line, key and value alike, so a harmless setting that merely
        // mentions the word is dropped too.
        if (inside && !line.isEmpty() && !line.contains("password", Qt::CaseInsensitive))
            lines << line;
    }
    return lines;
}

QStringList lastLogLines() {
    QFile file(QString::fromStdString(quorva::QuorvaManager::DefaultPath().string()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts keeps the piece after the final newline, and blank lines, from using up
    // places among the entries kept.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Only the tail is kept, in file order: of 120 lines, mid(70) returns the last 50.
    if (lines.size() > kLogEntries)
        lines = lines.mid(lines.size() - kLogEntries);
    return lines;
}

}  // namespace

QList<QPair<QString, QString>> SystemFacts() {
    QList<QPair<QString, QString>> facts;
    facts.append({QObject::tr("Program"), versionText()});
    facts.append({QObject::tr("Qt"), QString::fromLatin1(qVersion())});
    facts.append({QObject::tr("System"), QSysInfo::prettyProductName()});
    facts.append({QObject::tr("Kernel"), QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()});
    facts.append({QObject::tr("Architecture"), QSysInfo::currentCpuArchitecture()});
    facts.append({QObject::tr("Data folder"),
                  QString::fromStdString(zemtra::ZemtraSettings::ProgramFolder())});
    facts.append({QObject::tr("Personal folder"),
                  QString::fromStdString(zemtra::ZemtraSettings::UserFolder())});
    facts.append({QObject::tr("Settings file"),
                  QString::fromStdString(zemtra::ZemtraSettings::DefaultFile().string())});
    facts.append({QObject::tr("Log file"),
                  QString::fromStdString(quorva::QuorvaManager::DefaultPath().string())});
    QDBusConnection bus = QDBusConnection::sessionBus();
    facts.append({QObject::tr("Session bus answers"), yesNo(bus.isConnected())});
    // The bus is tested first because interface() is null without a connection. A keyring counts
    // only if its service name has an owner at this moment.
    const bool keyring = bus.isConnected() && bus.interface() &&
                         bus.interface()->isServiceRegistered("org.freedesktop.secrets").value();
    facts.append({QObject::tr("Keyring answers"), yesNo(keyring)});
    return facts;
}

QString SupportAddress() {
    // The path is joined without a separator, so ProgramFolder() has to end in one.
    QFile file(QString::fromStdString(zemtra::ZemtraSettings::ProgramFolder()) +
               "mail/support-address");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Only the first line counts; trimming takes off its line end and any blanks around the
    // address.
    return QString::fromUtf8(file.readLine()).trimmed();
}

QString SupportReport() {
    QString text;
    QTextStream out(&text);
    out << "--- " << QObject::tr("Configuration") << " ---\n";
    for (const auto& [label, value] : SystemFacts())
        out << label << ": " << value << "\n";
    out << "\n--- " << QObject::tr("Settings") << " ---\n";
    for (const QString& line : sectionLines(1))
        out << line << "\n";
    out << "\n--- " << QObject::tr("Latest log entries") << " ---\n";
    for (const QString& line : lastLogLines())
        out << line << "\n";
    return text;
}

std::unique_ptr<QDialog> KallowSystemInfo::NewWindow(QWidget* owner) {
    // A non-null owner becomes the Qt parent and would delete the dialog along with itself, so a
    // caller holding the returned pointer must let go of it before the owner is destroyed.
    auto window = std::make_unique<QDialog>(owner);
    window->setObjectName("frmSystemInfo");
    window->setWindowTitle(QObject::tr("System Information"));
    const auto facts = SystemFacts();
    auto* table = new QTableWidget(static_cast<int>(facts.size()), 2);
    table->setObjectName("grdFacts");
    table->setHorizontalHeaderLabels({QObject::tr("Item"), QObject::tr("Value")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < facts.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(facts[row].first));
        table->setItem(row, 1, new QTableWidgetItem(facts[row].second));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role in a button box, so it arrives as rejected, not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window.get(), &QDialog::reject);
    // The table and buttons were created without a parent; adding them to this layout hands them
    // to the window, which then deletes them.
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(table);
    layout->addWidget(buttons);
    window->resize(620, 400);
    return window;
}

void KallowSystemInfo::Show() const {
    // Ownership is released because the window must outlive this call; WA_DeleteOnClose takes over
    // the deletion.
    QDialog* window = NewWindow(OwnerWindow).release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    PromptService::Current().ShowDialog(*window);
}

}  // namespace kallow
