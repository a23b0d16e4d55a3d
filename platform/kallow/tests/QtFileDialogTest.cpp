// Where the real file dialogs open: read from the dialog while it is up, then cancelled.
#include <kallow/QtPromptService.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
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

}  // namespace
}  // namespace kallow
