/*
 * Drives KallowDialog and KallowAbout without showing a window, by way of a scripted prompt
 * service that gives answers set beforehand and records what was asked. Each test sets fields on a
 * dialog object, sets an answer where one is needed, calls the dialog, then checks both the
 * recorded prompt (what the user would have seen) and the fields afterwards (what the calling code
 * gets back). The answer has to be set before the call, since the call returns only once it has
 * been answered. The help tests also point ORVANE_DATA_DIR at a temporary folder, so that the
 * pages found are just those the test made.
 */
#include <kallow/KallowDialog.h>
#include <kallow/ScriptedPromptService.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace kallow {
namespace {

class KallowDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The plain pointer is taken before the move, because `service` is empty afterwards.
        // Install takes over the ownership; prompts_ only looks on, and is good for as long as
        // this service is installed.
        auto service = std::make_unique<ScriptedPromptService>();
        prompts_ = service.get();
        PromptService::Install(std::move(service));
    }
    void TearDown() override { PromptService::Install(nullptr); }
    ScriptedPromptService* prompts_ = nullptr;
};

TEST_F(KallowDialogTest, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(KallowDialog::NameFilters("Text Files (*.txt)|*.txt"),
              QStringList{"Text Files (*.txt)"});
    // Bars separate the parts, descriptions and patterns in turn, so four parts make two filters.
    // The semicolons between patterns become the blanks that Qt's name filters use.
    EXPECT_EQ(KallowDialog::NameFilters("Distortion|*.dst;*.DST|All Files (*.*)|*.*"),
              (QStringList{"Distortion (*.dst *.DST)", "All Files (*.*)"}));
    EXPECT_TRUE(KallowDialog::NameFilters("").isEmpty());
}

// A description that shows its own patterns, in whatever separators, keeps one list of them.
TEST_F(KallowDialogTest, PatternsShownInTheDescriptionAreListedOnce) {
    // Each pair is the filter as given and the Qt filter expected from it. Brackets in the
    // description are dropped only where they list the same patterns as the filter does:
    // "(*.dsgn)" beside "*.dsgn;*.des" stays, and the full list is added after it.
    const std::pair<const char*, const char*> cases[] = {
        {"All design files (*.dsgn; *.des; *.@*; *.9*)|*.dsgn;*.des;*.@*;*.9*",
         "All design files (*.dsgn *.des *.@* *.9*)"},
        {"All design files (*.dsgn, *.des, *.@*, *.9*)|*.dsgn;*.des;*.@*;*.9*",
         "All design files (*.dsgn *.des *.@* *.9*)"},
        {"All design files(*.dsgn;*.des;*.spe)|*.dsgn;*.des;*.spe",
         "All design files (*.dsgn *.des *.spe)"},
        // Other text in brackets, or other patterns, is the description's own.
        {"Backup (old)|*.bak", "Backup (old) (*.bak)"},
        {"Designs (*.dsgn)|*.dsgn;*.des", "Designs (*.dsgn) (*.dsgn *.des)"},
    };
    // The list is joined before the comparison, so a case that gave two filters instead of one
    // would fail on the bar between them.
    for (const auto& [filter, shown] : cases)
        EXPECT_EQ(KallowDialog::NameFilters(filter).join('|').toStdString(), shown);
}

TEST_F(KallowDialogTest, CancelRaisesOnlyWhenAskedTo) {
    KallowDialog dialog;
    dialog.FileName = "BOM.TXT";
    dialog.CancelRaisesError = true;
    prompts_->AnswerCancel();
    // A try block rather than EXPECT_THROW, because the error's number is checked too. FAIL leaves
    // the test at once, so the later steps do not run after a dialog that returned.
    try {
        dialog.SaveDialog();
        FAIL() << "a cancelled dialog returned";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), KallowDialog::kCancelError);
    }
    // An ASSERT, since the next line reads the first element. The recorded text also shows that
    // the dialog proposed the name set in FileName.
    ASSERT_EQ(prompts_->Prompts().size(), 1u);
    EXPECT_EQ(prompts_->Prompts()[0].text, "BOM.TXT");

    dialog.CancelRaisesError = false;
    // A name is set first so that the check below shows the cancel clearing it, not a field that
    // was empty all along.
    dialog.FileName = "x";
    prompts_->AnswerCancel();
    dialog.OpenDialog();
    EXPECT_TRUE(dialog.FileName.isEmpty());

    prompts_->AnswerFile("/tmp/chosen.dst");
    dialog.RunDialog(KallowDialog::kOpen);
    EXPECT_EQ(dialog.FileName, "/tmp/chosen.dst");

    // For the printer dialog `false` plays the part of a cancel: with CancelRaisesError on, it
    // ends in the same kind of error as the file dialogs.
    prompts_->AnswerPrinter(false);
    dialog.CancelRaisesError = true;
    EXPECT_THROW(dialog.PrinterDialog(), automation::Error);
    EXPECT_THROW(dialog.RunDialog(3), automation::Error);
}

TEST_F(KallowDialogTest, HelpOpensTheTopicPageOrTheIndexAndSaysWhenThereIsNone) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("help");
    // An ASSERT in a lambda returns from the lambda only, not from the test. The file is closed,
    // empty, when `file` goes out of scope; it only has to exist.
    const auto touch = [&](const QString& name) {
        QFile file(data.path() + "/help/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    // With only this page there, topic 2000 opens, while topic 5000 finds neither its page nor an
    // index and gives a message. Once index.html is added below, the same topic 5000 falls back to
    // it.
    touch("2000.html");
    ::setenv("ORVANE_DATA_DIR", data.path().toUtf8().constData(), 1);

    KallowDialog dialog;
    dialog.HelpCommand = KallowDialog::kHelpContext;
    dialog.HelpContext = "2000";
    dialog.HelpWindow();
    dialog.HelpContext = "5000";
    dialog.HelpWindow();
    touch("index.html");
    dialog.HelpWindow();
    ::unsetenv("ORVANE_DATA_DIR");

    const auto& prompts = prompts_->Prompts();
    // Three calls of HelpWindow, three prompts, in the order of the calls.
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].kind, ScriptedPromptService::Kind::Help);
    EXPECT_TRUE(prompts[0].text.endsWith("/help/2000.html"));
    EXPECT_EQ(prompts[1].kind, ScriptedPromptService::Kind::Message);
    EXPECT_EQ(prompts[1].title, "Help");
    EXPECT_TRUE(prompts[1].text.contains("/help/5000.html")) << prompts[1].text.toStdString();
    EXPECT_TRUE(prompts[1].text.contains("not installed"));
    EXPECT_EQ(prompts[2].kind, ScriptedPromptService::Kind::Help);
    EXPECT_TRUE(prompts[2].text.endsWith("/help/index.html"));
}

TEST_F(KallowDialogTest, HelpCommandsOpenContentsIndexAndSearchPages) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("help");
    for (const char* name : {"index.html", "keywords.html", "search.html"}) {
        QFile page(data.path() + "/help/" + name);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    // This page lies one level above the help folder, just where "../secret" with ".html" added
    // would lead. As the file does exist, a context taken as a path would open it and fail the
    // check on the page's name.
    QFile outside(data.path() + "/secret.html");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ::setenv("ORVANE_DATA_DIR", data.path().toUtf8().constData(), 1);
    const std::vector<std::pair<int, QString>> cases = {
        {KallowDialog::kHelpContents, "/help/index.html"},
        {KallowDialog::kHelpIndex, "/help/keywords.html"},
        {KallowDialog::kHelpSearch, "/help/search.html"},
        {KallowDialog::kHelpContext, "/help/index.html"},  // a context that is no number
    };
    for (const auto& [command, page] : cases) {
        KallowDialog dialog;
        dialog.HelpCommand = command;
        // Set for all four commands: the first three open their own page whatever the context
        // says, and the last falls back to the index.
        dialog.HelpContext = "../secret";
        dialog.HelpWindow();
        // The service keeps the prompts of all rounds, so the newest is the last one.
        EXPECT_TRUE(prompts_->Prompts().back().text.endsWith(page)) << command;
    }
    ::unsetenv("ORVANE_DATA_DIR");
}

TEST_F(KallowDialogTest, ColorIsBlueGreenRedInAndOutAndKeptOnCancel) {
    KallowDialog dialog;
    // With this flag the prompt is expected to start from Color, which the recorded text shows.
    dialog.Flags = KallowDialog::kColorInit;
    dialog.Color = 0x00FF8000;  // blue 255, green 128, red 0
    prompts_->AnswerColor(QColor(0x12, 0x34, 0x56));
    dialog.ColorDialog();
    EXPECT_EQ(prompts_->Prompts().back().kind, ScriptedPromptService::Kind::Color);
    EXPECT_EQ(prompts_->Prompts().back().text, "#0080ff");
    // Red is the lowest byte: 0x12 red, 0x34 green and 0x56 blue come back as 0x00563412.
    EXPECT_EQ(dialog.Color, 0x00563412);

    // CancelRaisesError has not been set yet, so this cancel passes without an error and Color
    // keeps the value chosen before.
    prompts_->AnswerCancel();
    dialog.ColorDialog();
    EXPECT_EQ(dialog.Color, 0x00563412);
    dialog.CancelRaisesError = true;
    prompts_->AnswerCancel();
    EXPECT_THROW(dialog.ColorDialog(), automation::Error);
}

TEST_F(KallowDialogTest, FontDialogReturnsEveryValue) {
    KallowDialog dialog;
    dialog.FontName = "DejaVu Sans";
    dialog.FontSize = 9;
    // Red going in and blue coming out: the two differ in byte order only, so a mix-up of the
    // channels would show in the check for 0x00FF0000.
    dialog.Color = 0x000000FF;
    prompts_->AnswerFont({"DejaVu Serif", 14, true, true, true, true, QColor(0, 0, 255)});
    dialog.FontDialog();
    EXPECT_EQ(prompts_->Prompts().back().text, "DejaVu Sans");
    EXPECT_EQ(dialog.FontName, "DejaVu Serif");
    EXPECT_EQ(dialog.FontSize, 14);
    EXPECT_TRUE(dialog.FontBold && dialog.FontItalic && dialog.FontUnderline &&
                dialog.FontStrikeout);
    EXPECT_EQ(dialog.Color, 0x00FF0000);

    prompts_->AnswerCancel();
    dialog.FontDialog();
    EXPECT_EQ(dialog.FontName, "DejaVu Serif");
}

TEST_F(KallowDialogTest, AboutShowsTitleAndVersion) {
    KallowAbout about;
    about.Title = "Calculator";
    // The three numbers are joined by dots without padding: 2, 5 and 207 give "2.5.207".
    about.Major = 2;
    about.Minor = 5;
    about.Revision = 207;
    about.Show();
    ASSERT_EQ(prompts_->Prompts().size(), 1u);
    EXPECT_EQ(prompts_->Prompts()[0].kind, ScriptedPromptService::Kind::About);
    EXPECT_EQ(prompts_->Prompts()[0].title, "Calculator");
    EXPECT_EQ(prompts_->Prompts()[0].text, "2.5.207");
}

}  // namespace
}  // namespace kallow
