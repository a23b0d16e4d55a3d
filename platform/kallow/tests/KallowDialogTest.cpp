#include <kallow/KallowDialog.h>
#include <kallow/ScriptedPromptService.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kallow {
namespace {

class KallowDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
    EXPECT_EQ(KallowDialog::NameFilters("Distortion|*.dst;*.DST|All Files (*.*)|*.*"),
              (QStringList{"Distortion (*.dst *.DST)", "All Files (*.*)"}));
    EXPECT_TRUE(KallowDialog::NameFilters("").isEmpty());
}

TEST_F(KallowDialogTest, CancelRaisesOnlyWhenAskedTo) {
    KallowDialog dialog;
    dialog.FileName = "BOM.TXT";
    dialog.CancelRaisesError = true;
    prompts_->AnswerCancel();
    try {
        dialog.SaveDialog();
        FAIL() << "a cancelled dialog returned";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), KallowDialog::kCancelError);
    }
    ASSERT_EQ(prompts_->Prompts().size(), 1u);
    EXPECT_EQ(prompts_->Prompts()[0].text, "BOM.TXT");

    dialog.CancelRaisesError = false;
    dialog.FileName = "x";
    prompts_->AnswerCancel();
    dialog.OpenDialog();
    EXPECT_TRUE(dialog.FileName.isEmpty());

    prompts_->AnswerFile("/tmp/chosen.dst");
    dialog.RunDialog(KallowDialog::kOpen);
    EXPECT_EQ(dialog.FileName, "/tmp/chosen.dst");

    prompts_->AnswerPrinter(false);
    dialog.CancelRaisesError = true;
    EXPECT_THROW(dialog.PrinterDialog(), automation::Error);
    EXPECT_THROW(dialog.RunDialog(3), automation::Error);
}

TEST_F(KallowDialogTest, HelpOpensTheTopicPageOrTheIndexAndSaysWhenThereIsNone) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("help");
    const auto touch = [&](const QString& name) {
        QFile file(data.path() + "/help/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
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

TEST_F(KallowDialogTest, AboutShowsTitleAndVersion) {
    KallowAbout about;
    about.Title = "Calculator";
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
