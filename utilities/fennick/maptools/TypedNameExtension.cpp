/*
 * Watches the whole application for open dialogs of one window and, as a name is typed into them,
 * changes their default suffix to the spelling a file on disk has. eventFilter picks out the
 * dialogs as they show, follow ties the lookup to the name field and to folder changes, and
 * ExtensionOnDisk does the lookup.
 */
#include "TypedNameExtension.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <kallow/WindowFamily.h>

namespace fennick {

namespace {

// Set on a dialog once its name field is followed.
constexpr const char* kFollowed = "fennickTypedNameExtension";

}  // namespace

QString ExtensionOnDisk(const QDir& folder, const QString& typed, const QString& extension) {
    // A typed path is resolved against the folder, so "sub/map1" is looked up as map1 in sub.
    const QFileInfo named(folder, typed);
    const QString name = named.fileName();
    if (typed.isEmpty() || extension.isEmpty() || name.isEmpty() || name.contains('.')) {
        return extension;
    }
    const QDir where = named.dir();
    // The exact spelling wins even when map1.BOM lies beside map1.bom.
    if (where.exists(name + '.' + extension)) {
        return extension;
    }
    // The name itself as typed; only its extension may differ in case.
    const QString stem = name + '.';
    for (const QString& file : where.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (file.startsWith(stem, Qt::CaseSensitive) &&
            file.mid(stem.size()).compare(extension, Qt::CaseInsensitive) == 0) {
            return file.mid(stem.size());
        }
    }
    return extension;
}

TypedNameExtension::TypedNameExtension(QWidget* window) : QObject(window), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

TypedNameExtension::~TypedNameExtension() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

void TypedNameExtension::follow(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    // A dialog shown a second time must not be connected twice.
    if (name == nullptr || dialog.property(kFollowed).toBool()) {
        return;
    }
    dialog.setProperty(kFollowed, true);
    // Kept apart from the dialog's own suffix, which update overwrites, so the original spelling
    // returns when nothing matches.
    const QString extension = dialog.defaultSuffix();
    const auto update = [&dialog, name, extension] {
        dialog.setDefaultSuffix(ExtensionOnDisk(dialog.directory(), name->text(), extension));
    };
    connect(name, &QLineEdit::textChanged, &dialog, update);
    connect(&dialog, &QFileDialog::directoryEntered, &dialog, update);
}

bool TypedNameExtension::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || window_.isNull()) {
        return false;
    }
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog != nullptr && dialog->isWindow() &&
        dialog->acceptMode() == QFileDialog::AcceptOpen && !dialog->defaultSuffix().isEmpty() &&
        kallow::OpenedFrom(dialog, window_.data())) {
        follow(*dialog);
    }
    // False lets the event go on to the dialog.
    return false;
}

}  // namespace fennick
