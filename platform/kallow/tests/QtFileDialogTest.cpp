// Where the real file dialogs open: read from the dialog while it is up, then cancelled.
#include <kallow/KallowDialog.h>
#include <kallow/QtPromptService.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace kallow {
namespace {

// The folder the dialog showed when it came up; the dialog is cancelled.
QString shownFolder(bool save, const FileRequest& request) {
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = QDir(dialog->directory()).absolutePath();
            dialog->reject();
        }
    });
    QtPromptService service;
    const auto chosen =
        save ? service.SaveFile(nullptr, request) : service.OpenFile(nullptr, request);
    EXPECT_FALSE(chosen.has_value());
    return shown;
}

TEST(QtFileDialogTest, OpensAtTheFolderAskedForElseBesideTheFileElseAtHome) {
    QTemporaryDir home;
    QTemporaryDir design;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    struct Case {
        QString folder;
        QString fileName;
        QString expected;
    } cases[] = {
        {design.path(), "Trunk", design.path()},
        {"", design.path() + "/Plant.dsgn", design.path()},
        {"", "Trunk", home.path()},
        {design.path() + "/gone", "", home.path()},
    };
    for (const bool save : {false, true})
        for (const auto& c : cases) {
            FileRequest request;
            request.folder = c.folder;
            request.fileName = c.fileName;
            EXPECT_EQ(shownFolder(save, request), QDir(c.expected).absolutePath())
                << (save ? "save" : "open") << " '" << c.folder.toStdString() << "' '"
                << c.fileName.toStdString() << "'";
        }
    qputenv("HOME", homeBefore);
}

// Saving over a file asks first, in a box of the service's own that answers every way alike:
// No (its default, and "n" alone) leaves the dialog up for another name, Yes (Alt+Y) saves.
// Without the question asked for, the dialog saves at once.
TEST(QtFileDialogTest, SavingOverAFileAsksFirstAndNoLeavesTheDialogUp) {
    QTemporaryDir folder;
    const QString existing = QDir(folder.path()).filePath("Plant.dsgn");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FileRequest request;
    request.folder = folder.path();
    request.fileName = "Plant.dsgn";
    request.defaultSuffix = "dsgn";
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "asked" : "not asked");
        request.confirmOverwrite = confirm;
        QStringList asked;
        QStringList defaults;
        int saves = 0;
        bool answeredAtOnce = true;
        QPointer<QMessageBox> answered;
        QTimer designer;
        QObject::connect(&designer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // Alt+Y reaches a button only in the window in front, as a designer's key does.
                if (box == answered || !box->isActiveWindow()) {
                    return;
                }
                answered = box;
                asked << box->text();
                defaults << box->defaultButton()->text();
                const bool replace = asked.size() > 1;
                if (replace) {
                    QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
                } else {
                    QTest::keyClick(box, Qt::Key_N);
                }
                if (box->isVisible()) {
                    // Fails below, and goes on rather than waiting for ever on a box left up.
                    answeredAtOnce = false;
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                       dialog != nullptr && saves == asked.size()) {
                // Queued: the question's own event loop runs this timer again.
                ++saves;
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        designer.start(10);
        QtPromptService service;
        const auto chosen = service.SaveFile(nullptr, request);
        designer.stop();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, existing);
        if (!confirm) {
            EXPECT_TRUE(asked.isEmpty());
            continue;
        }
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked.front(), "Plant.dsgn already exists.\nDo you want to replace it?");
        EXPECT_EQ(defaults.front(), "&No");
        EXPECT_TRUE(answeredAtOnce);
    }
}

// A name typed without an extension is saved with the default one, as in any folder, also when
// the folder the program was started from holds a folder of that name.
TEST(QtFileDialogTest, ANameTypedWithoutItsExtensionGetsItWhereverTheProgramWasStarted) {
    QTemporaryDir designs;
    QTemporaryDir started;
    ASSERT_TRUE(QDir(started.path()).mkdir("o"));
    const QString before = QDir::currentPath();
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "a folder o where started" : "no folder o where started");
        QDir::setCurrent(folderThere ? started.path() : designs.path());
        FileRequest request;
        request.folder = designs.path();
        request.defaultSuffix = "dsgn";
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("o");
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            // A dialog left up fails below rather than wait for ever.
            if (dialog->isVisible())
                dialog->reject();
        });
        const auto chosen = QtPromptService().SaveFile(nullptr, request);
        EXPECT_EQ(chosen.value_or("(cancelled)").toStdString(),
                  QDir(designs.path()).filePath("o.dsgn").toStdString());
    }
    QDir::setCurrent(before);
}

// Save As asks for a folder that exists, as its flags say: a name in a folder that does not
// exist is refused with Qt's own words while the dialog stays up for another name. Without the
// flag the dialog hands the name on, and the save finds out.
TEST(QtFileDialogTest, SaveAsRefusesANameInAFolderThatDoesNotExistAndStaysUp) {
    QTemporaryDir folder;
    const QString gone = QDir(folder.path()).filePath("gone/Plant");
    PromptService::Install(std::make_unique<QtPromptService>());
    for (const std::int32_t flags : {526342, 0x2}) {
        const bool mustExist = flags == 526342;
        SCOPED_TRACE(mustExist ? "path must exist" : "any path");
        QStringList said;
        int names = 0;
        QTimer designer;
        QObject::connect(&designer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                said << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                       dialog != nullptr && names == said.size()) {
                // The first name is in the folder that is not there; the next one is not.
                dialog->findChild<QLineEdit*>("fileNameEdit")
                    ->setText(names++ == 0 ? gone : QStringLiteral("Plant"));
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        });
        designer.start(10);
        KallowDialog dialog;
        dialog.InitialDir = folder.path();
        dialog.DefaultExt = "dsgn";
        dialog.Flags = flags;
        dialog.CancelRaisesError = true;
        dialog.SaveDialog();
        designer.stop();
        if (mustExist) {
            EXPECT_EQ(said.join('|').toStdString(),
                      QDir::toNativeSeparators(QFileInfo(gone).path()).toStdString() +
                          "\nDirectory not found.\nPlease verify the correct directory name "
                          "was given.");
            EXPECT_EQ(dialog.FileName.toStdString(),
                      QDir(folder.path()).filePath("Plant.dsgn").toStdString());
        } else {
            EXPECT_TRUE(said.isEmpty());
            EXPECT_EQ(dialog.FileName.toStdString(), (gone + ".dsgn").toStdString());
        }
    }
    PromptService::Install(nullptr);
}

}  // namespace
}  // namespace kallow
