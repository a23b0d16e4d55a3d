#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QDir;
class QFileDialog;
class QWidget;

namespace fennick {

// The extension that an open dialog adds to a name typed without one, `extension`, as the file
// in `folder` that the name then finds spells it: "map1" finds map1.BOM as well as map1.bom.
// `extension` itself for a name typed with an extension, or when no such file is there.
QString ExtensionOnDisk(const QDir& folder, const QString& typed, const QString& extension);

// The open dialogs of `window` find a file named without its extension whatever the case of the
// extension: file names are case-sensitive here, and a dialog adds its default extension as it
// is spelt. A desktop's own dialog, which has no name field of Qt's, is left as it is.
class TypedNameExtension : public QObject {
  public:
    explicit TypedNameExtension(QWidget* window);
    ~TypedNameExtension() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void follow(QFileDialog& dialog);

    QPointer<QWidget> window_;
};

}  // namespace fennick
