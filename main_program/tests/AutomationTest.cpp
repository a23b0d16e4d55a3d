// The Application class and the model adaptors in process, over a controller of recording
// windows, with scripted prompts.
#include <gtest/gtest.h>

#include <filesystem>

#include <QSignalSpy>

#include <kallow/ScriptedPromptService.h>
#include <storage/SqliteDatabase.h>

#include "DesignerNumberForm.h"
#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "automation/AlertStyle.h"
#include "automation/Application.h"
#include "automation/ApplicationServer.h"
#include "automation/CatalogueAdaptors.h"
#include "automation/ModelAdaptors.h"
#include "automation/ProjectAdaptor.h"

namespace orvdesk {
namespace {

using doubles::ShellFixture;
using kallow::MessageAnswer;
using kallow::MessageButtons;
using kallow::MessageDefault;
using kallow::MessageIcon;

// Records what each message box was asked to show, and answers from the script.
class RecordingPrompts : public kallow::ScriptedPromptService {
  public:
    struct Box {
        QString title;
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
        MessageDefault defaultButton;
    };
    // The call is recorded before the base class answers it, so a box shows up in `boxes` whatever
    // the script holds. The default argument repeats here because C++ takes defaults from the
    // static type used at the call.
    MessageAnswer Message(QWidget* owner, const QString& title, const QString& text,
                          MessageButtons buttons, MessageIcon icon,
                          MessageDefault defaultButton = MessageDefault::First) override {
        boxes.push_back({title, text, buttons, icon, defaultButton});
        return ScriptedPromptService::Message(owner, title, text, buttons, icon, defaultButton);
    }
    // In the order shown: index 0 is the first box since SetUp installed the service.
    std::vector<Box> boxes;
};

// Runs the application in process with its message boxes recorded. Tests script an answer through
// `prompts`, call a member of `application`, then read the recorded boxes, the raised events or
// the error left behind.
class AutomationTest : public ShellFixture {
  protected:
    // The prompt service goes in before Start, so a box raised during startup would be recorded
    // too. The project gets its equipment before any test adds items by code.
    void SetUp() override {
        auto service = std::make_unique<RecordingPrompts>();
        // Taken before the move, which leaves `service` empty; from then on the pointer only
        // observes.
        prompts = service.get();
        kallow::PromptService::Install(std::move(service));
        Start();
        plant::Equip(*app->ActiveProject());
        application = new ApplicationObject(set, *app);
    }
    // The application object goes first, while the prompt service, `app` and `set` that it was
    // built over are still there.
    void TearDown() override {
        delete application;
        kallow::PromptService::Install(nullptr);
    }
    // The error the last member left, as number and source.
    static std::pair<std::uint32_t, std::string> takeError() {
        // No error becomes number 0 with an empty source, so a test can check success by comparing
        // with 0u.
        const auto error = Adaptor::TakeError();
        return error ? std::pair{error->Number(), error->Source()}
                     : std::pair{std::uint32_t{0}, std::string()};
    }

    RecordingPrompts* prompts = nullptr;
    // Handed to the application object and also to WrapBranch and WrapProject, so adaptors a test
    // wraps itself belong to the same set as those reached through the application.
    AdaptorSet set;
    ApplicationObject* application = nullptr;
};

// A style is a sum of independent groups: buttons 0 to 5, icon in steps of 16, default button in
// steps of 256. For example 3 + 32 + 256 = 291 must decode to YesNoCancel, Question and the second
// button.
TEST(AlertStyleTest, StyleCodesMapOntoTheBoxAndAnswersOntoButtonCodes) {
    struct Case {
        std::int32_t style;
        MessageButtons buttons;
        MessageIcon icon;
        MessageDefault defaultButton;
    };
    constexpr auto first = MessageDefault::First;
    const Case cases[] = {
        {0, MessageButtons::Ok, MessageIcon::None, first},
        {1, MessageButtons::OkCancel, MessageIcon::None, first},
        {2 + 16, MessageButtons::AbortRetryIgnore, MessageIcon::Critical, first},
        {3 + 32 + 256, MessageButtons::YesNoCancel, MessageIcon::Question, MessageDefault::Second},
        {4 + 48, MessageButtons::YesNo, MessageIcon::Warning, first},
        {5 + 64 + 512, MessageButtons::RetryCancel, MessageIcon::Information,
         MessageDefault::Third},
        // Modality and other flags above the default button change nothing.
        {4096 + 1, MessageButtons::OkCancel, MessageIcon::None, first},
    };
    for (const Case& c : cases) {
        const AlertStyle style = DecodeAlertStyle(c.style);
        // The style is streamed so that a failure names the table row it came from.
        EXPECT_EQ(style.buttons, c.buttons) << c.style;
        EXPECT_EQ(style.icon, c.icon) << c.style;
        EXPECT_EQ(style.defaultButton, c.defaultButton) << c.style;
    }
    const std::pair<MessageAnswer, int> answers[] = {
        {MessageAnswer::Ok, 1},    {MessageAnswer::Cancel, 2}, {MessageAnswer::Abort, 3},
        {MessageAnswer::Retry, 4}, {MessageAnswer::Ignore, 5}, {MessageAnswer::Yes, 6},
        {MessageAnswer::No, 7}};
    for (const auto& [answer, code] : answers)
        EXPECT_EQ(AlertAnswerCode(answer), code);
}

// The third number splits at the hundreds: 1234 gives 12 and 34, 207 gives 2 and 7. The remainder
// is not padded, and a number below 100 gives 0 as the third part, so 5 reads "0.5".
TEST(AlertStyleTest, VersionSplitsTheRevisionIntoTwoParts) {
    EXPECT_EQ(VersionText(2, 5, 207), "2.5.2.7");
    EXPECT_EQ(VersionText(2, 5, 300), "2.5.3.0");
    EXPECT_EQ(VersionText(2, 5, 1234), "2.5.12.34");
    EXPECT_EQ(VersionText(2, 5, 5), "2.5.0.5");
}

// An address may list several transports separated by semicolons, and a single TCP entry makes the
// whole list non-local. TCP to localhost counts as non-local as well: the transport decides, not
// the host.
TEST(ApplicationServerTest, OnlyLocalSocketsCountAsALocalBus) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"unix:path=/run/user/1000/bus", true},
        {"unix:abstract=/tmp/dbus-x,guid=1234", true},
        {"autolaunch:", true},
        {"tcp:host=10.0.0.2,port=5555", false},
        {"nonce-tcp:host=localhost,port=1", false},
        {"unix:path=/run/bus;tcp:host=example.org,port=1", false},
    };
    for (const auto& [address, local] : cases)
        EXPECT_EQ(ApplicationServer::IsLocalBusAddress(address), local) << address;
}

TEST_F(AutomationTest, AlertShowsTheStyledBoxAndAnswersTheButtonCode) {
    // The answer has to be scripted before the call, since Alert returns only once its box has
    // been answered.
    prompts->AnswerMessage(MessageAnswer::Ok);
    EXPECT_EQ(application->Alert("Only a prompt"), 1);
    prompts->AnswerMessage(MessageAnswer::No);
    // 4 + 32 + 256 asks for YesNo, Question and the second button as default; the scripted No
    // comes back as code 7.
    EXPECT_EQ(application->Alert("Go on?", 4 + 32 + 256, "Question"), 7);
    // Stops the test here if a box is missing, because the checks below index into the vector.
    ASSERT_EQ(prompts->boxes.size(), 2u);
    EXPECT_EQ(prompts->boxes[0].defaultButton, MessageDefault::First);
    EXPECT_EQ(prompts->boxes[1].defaultButton, MessageDefault::Second);
    EXPECT_EQ(prompts->boxes[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(prompts->boxes[0].icon, MessageIcon::None);
    EXPECT_EQ(prompts->boxes[0].text, "Only a prompt");
    EXPECT_EQ(prompts->boxes[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompts->boxes[1].icon, MessageIcon::Question);
    EXPECT_EQ(prompts->boxes[1].title, "Question");
}

TEST_F(AutomationTest, PromptOpenAppendsWithoutTheSaveQuestionAndOpenAsksIt) {
    const std::string file = Path("two.dsgn");
    app->CreateNewBranch();
    app->CreateNewBranch();
    // The file holds two branches. The one created next leaves three in the open project and makes
    // it dirty, so appending the file must give 3 + 2 = 5.
    app->Save(file, nullptr);
    app->CreateNewBranch();  // unsaved
    ASSERT_TRUE(app->ActiveProject()->Dirty());
    // Fetches the active project afresh on each call, so the count would follow a project that
    // replaced the current one.
    const auto count = [&] { return app->ActiveProject()->Branches()->Count(); };

    ui.files.push_back(file);
    application->PromptOpen(true);
    EXPECT_EQ(takeError().first, 0u);
    // The project is dirty, yet appending discards nothing and so asks nothing.
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(count(), 5);

    // Without the append argument the open would replace the unsaved project, so the save question
    // comes first, and Cancel must leave all five branches in place.
    ui.answers.push_back(ShellUi::Answer::Cancel);
    application->PromptOpen();
    EXPECT_EQ(ui.prompts.size(), 1u);  // the save question, answered Cancel: nothing opened
    EXPECT_EQ(count(), 5);
}

TEST_F(AutomationTest, StatusRaisesStatusUpdateWithTheText) {
    // The spy sees only signals emitted after it is made, so it has to precede SetStatus. Each
    // event carries its name first and its arguments as a list second.
    QSignalSpy events(application, &Adaptor::Event);
    application->SetStatus("Calculating");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].toString(), "StatusUpdate");
    // `value(0)` yields an invalid variant for an empty list, so a missing argument fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(events[0][1].toList().value(0).toString(), "Calculating");
    EXPECT_EQ(application->Status(), "Calculating");
}

TEST_F(AutomationTest, EditCommentTakesABranchOrNothingAndRefusesAnItem) {
    app->CreateNewBranch();
    auto* project = qobject_cast<ProjectAdaptor*>(
        qobject_cast<WorkspaceAdaptor*>(application->Workspace())->ActiveProject());
    // Items are counted from 1, so this is the branch just created.
    auto* branch =
        qobject_cast<BranchAdaptor*>(qobject_cast<BranchesAdaptor*>(project->Branches())->Item(1));
    ASSERT_NE(branch, nullptr);
    QObject* item = branch->AddItem("*12");
    // The message is evaluated only when the assertion fails, so the error is dereferenced only
    // when AddItem returned nothing.
    ASSERT_NE(item, nullptr) << Adaptor::TakeError()->Description();

    application->EditComment(item);
    EXPECT_EQ(takeError(),
              std::pair(std::uint32_t{13}, std::string("Orvdesk.Application.EditComment")));
    // Finding no entry in the log shows that the item was refused before the dialog came up, not
    // after it.
    EXPECT_EQ(forms.log.end(),
              std::find(forms.log.begin(), forms.log.end(), "EditComment.ShowModal"));

    application->EditComment(branch);
    EXPECT_EQ(takeError().first, 0u);
    application->EditComment();
    EXPECT_EQ(takeError().first, 0u);
}

TEST_F(AutomationTest, AdaptorsKeepOneIdentityAndARemovedBranchAnswersWithAnError) {
    auto* workspace = qobject_cast<WorkspaceAdaptor*>(application->Workspace());
    auto* project = qobject_cast<ProjectAdaptor*>(workspace->ActiveProject());
    auto* branches = qobject_cast<BranchesAdaptor*>(project->Branches());
    // Add, lookup by position and lookup by key must all give the same object, so a script can
    // compare references. The item's way back up to its branch and project must end at the same
    // adaptors too.
    QObject* first = branches->Add();
    EXPECT_EQ(branches->Item(1), first);
    auto* branch = qobject_cast<BranchAdaptor*>(first);
    EXPECT_EQ(branches->Item(branch->Key()), first);
    branch->AddItem("*12");
    auto* item = qobject_cast<BranchItemAdaptor*>(branch->Item(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Branch(), first);
    EXPECT_EQ(qobject_cast<BranchAdaptor*>(item->Branch())->Project(), project);

    // Made after the branch and item were added, so their events are not in it. Only the last
    // event is checked, which leaves room for others raised during the removal.
    QSignalSpy events(project, &Adaptor::Event);
    branches->Remove(branch);
    ASSERT_EQ(takeError().first, 0u);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last()[0].toString(), "BranchRemove");

    // The adaptor outlives its branch in the model: a script still holding it gets an empty value
    // and error 91, and so does one holding an item of that branch.
    EXPECT_EQ(branch->Name(), QString());
    EXPECT_EQ(takeError(), std::pair(std::uint32_t{91}, std::string("Orvdesk.Branch")));
    item->Comment();
    EXPECT_EQ(takeError().first, 91u);
    EXPECT_EQ(branches->Count(), 0);
}

TEST_F(AutomationTest, AnItemServesWhatTheCadBridgeReads) {
    app->CreateNewBranch();
    auto* branch =
        qobject_cast<BranchAdaptor*>(WrapBranch(set, app->ActiveProject()->Branches()->Item(1)));
    branch->AddItem("*12");
    branch->AddItem("-4");
    ASSERT_EQ(branch->ItemCount(), 2);
    auto* tap = qobject_cast<BranchItemAdaptor*>(branch->Item(2));
    EXPECT_EQ(tap->ItemIndex(), 2);
    tap->SetTag(QString("pole 7"));
    EXPECT_EQ(tap->Tag().toString(), "pole 7");
    const auto model = app->ActiveProject()->Branches()->Item(1)->Item(2)->Device();
    // The symbol is set on the model's device, not through an adaptor, so the checks below show
    // that the adaptor reads it from the model.
    model->SetCadItem(app->ActiveProject()->CadItems()->Item(std::string_view("Tap4")));
    auto* device = qobject_cast<DeviceAdaptor*>(tap->Device());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->DeviceType(), 4);
    auto* symbol = qobject_cast<CadItemAdaptor*>(device->CadItem());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->Name(), "Tap4");
    // A missing power supply is an ordinary null answer: the check after it requires that no error
    // was left.
    EXPECT_EQ(tap->PowerSupply(), nullptr);
    EXPECT_EQ(takeError().first, 0u);
}

// A script's Load of a design whose items name devices the equipment lacks loads it and hears how
// many as the call's failure, never as a bare success; its Save then writes every code back.
TEST_F(AutomationTest, AScriptsLoadHearsOfItemsWithoutTheirDevicesAndItsSaveKeepsThem) {
    const std::string file = Path("Bare.dsgn");
    std::int32_t items = 0;
    {
        // A separate workspace in its own block, so that it and the database connection are closed
        // before the application loads the file.
        brannoc::Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, 40);
        items = made->BranchItems()->Count();
        made->Save(file);
        brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadWrite);
        db.Execute("PRAGMA foreign_keys = OFF; DELETE FROM Device");
    }
    // Joins each item's device name and code in key order into one string, so two design files can
    // be compared whole. The inner query sorts because group_concat on its own promises no order.
    const auto codes = [](const std::string& design) {
        brannoc::sqlite::Database db(design, brannoc::sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare(
            "SELECT group_concat(DeviceName || ' ' || KeyInCode) FROM "
            "(SELECT * FROM BranchItem ORDER BY ItemKey)");
        query.Step();
        return query.Text(0);
    };
    auto* project = qobject_cast<ProjectAdaptor*>(WrapProject(set, app->ActiveProject()));
    project->Load(QString::fromStdString(file), false);
    // Taken directly, since takeError drops the description needed below.
    const auto error = Adaptor::TakeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), 0x80041C17u);
    EXPECT_EQ(error->Source(), "Orvdesk.Project.Load");
    // Compares only the text before " name ", which carries the item count and file name; the
    // wording after it is left open.
    EXPECT_EQ(error->Description().substr(0, error->Description().find(" name ")),
              "The design is loaded. " + std::to_string(items) + " items of Bare.dsgn");
    // The error does not mean a failed load: every item is in the project.
    EXPECT_EQ(app->ActiveProject()->BranchItems()->Count(), items);

    project->Save(QString::fromStdString(Path("Saved.dsgn")), nullptr);
    EXPECT_EQ(takeError().first, 0u);
    EXPECT_EQ(codes(Path("Saved.dsgn")), codes(file));
}

// A script's Load of an older project whose equipment lacks two devices, and of the design it
// was saved as, hears of the same two items each time, in each designer locale: the saved design
// is no bare success.
TEST_F(AutomationTest, AScriptsLoadOfAnOlderProjectAndOfItsSavedDesignHearOfTheSameKeptItems) {
    // Both files keep their names and land in the same folder, as they do among the fixtures.
    for (const char* name : {"kept19.des", "equip5.spe"})
        std::filesystem::copy_file(std::string(ORVDESK_TEST_FIXTURES "/kept-items/") + name,
                                   Path(name));
    auto* project = qobject_cast<ProjectAdaptor*>(WrapProject(set, app->ActiveProject()));
    testing::InEachDesignerLocale([&](const char* locale, const testing::DesignerNumberForm&) {
        // One name per locale, so no pass can load a design saved under another.
        const std::string saved = std::string("kept19-") + locale + ".dsgn";
        // The order matters: the first round loads the old project and saves it as the design that
        // the second round loads. The second round then saves that design over itself.
        for (const std::string& name : {std::string("kept19.des"), saved}) {
            SCOPED_TRACE(name);
            project->Load(QString::fromStdString(Path(name)), false);
            const auto error = Adaptor::TakeError();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Number(), 0x80041C17u);
            EXPECT_EQ(error->Description().substr(0, error->Description().find(" name ")),
                      "The design is loaded. 2 items of " + name);
            // The second item of the first branch is kept without a device, so code walking the
            // items must allow for null here.
            EXPECT_EQ(app->ActiveProject()->Branches()->Item(1)->Item(2)->Device(), nullptr);
            project->Save(QString::fromStdString(Path(saved)), nullptr);
            EXPECT_EQ(takeError().first, 0u);
        }
    });
}

}  // namespace
}  // namespace orvdesk
