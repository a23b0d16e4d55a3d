/*
 * Puts a folder where a settings file should be and checks that failed reads still give their
 * defaults, while the user gets one prompt, later, from the event loop.
 */
#include <kallow/ScriptedPromptService.h>
#include <kallow/SettingsProblems.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <filesystem>

namespace kallow {
namespace {

TEST(SettingsProblemsTest, ASettingsFileThatCannotBeReadIsShownOnceNamingIt) {
    auto service = std::make_unique<ScriptedPromptService>();
    ScriptedPromptService* prompts = service.get();
    PromptService::Install(std::move(service));
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("settings.ini").toStdString();
    // A folder under the file's own name makes the read fail whatever rights the test runs with,
    // which file permissions would not do for root.
    std::filesystem::create_directories(file);

    ShowSettingsProblems();
    zemtra::ZemtraSettings settings(file);
    EXPECT_EQ(settings.ReadNumber(1, "Left", 5), 5);
    EXPECT_EQ(settings.ReadNumber(1, "Top", 6), 6);
    EXPECT_TRUE(prompts->Prompts().empty()) << "shown from the event loop, not inside the read";
    const QDeadlineTimer deadline(10000);
    while (prompts->Prompts().empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // One more pass lets a second prompt, if the second read had queued one, appear before the
    // count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    EXPECT_EQ(prompts->Prompts()[0].title, "Orvane");
    EXPECT_TRUE(prompts->Prompts()[0].text.contains(QString::fromStdString(file.string()) +
                                                    "\" is a folder, not a file"))
        << prompts->Prompts()[0].text.toStdString();

    // Both were set through static calls, so they are cleared here rather than left for later
    // tests.
    zemtra::ZemtraSettings::SetProblemHandler({});
    PromptService::Install(nullptr);
}

}  // namespace
}  // namespace kallow
