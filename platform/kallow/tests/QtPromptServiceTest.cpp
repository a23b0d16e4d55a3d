#include <kallow/QtPromptService.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace kallow {
namespace {

// A short text under a long title: the box is wide enough for the whole title and the title
// bar's buttons, so no window manager has to cut it.
TEST(QtPromptServiceTest, AMessageBoxIsAsWideAsItsTitle) {
    const QString title = QStringLiteral("About Orvane CAD, the bridge to the drawing program");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        QDir().mkpath(QDir::temp().filePath(QStringLiteral("kallow-pictures")));
        box->grab().save(QDir::temp().filePath(QStringLiteral("kallow-pictures/message.png")));
        box->accept();
    });
    QtPromptService prompts;
    prompts.Message(nullptr, title, QStringLiteral("OK"), MessageButtons::Ok, MessageIcon::None);
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

}  // namespace
}  // namespace kallow
