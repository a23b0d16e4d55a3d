// The main program's own automation classes in process, over the program's windows: the
// preferences' ranges, the set of branch sheets and one sheet as clients reach them.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <kallow/PrintTarget.h>

#include "../../design_server/tests/KilledSave.h"
#include "PlantBuilder.h"
#include "SheetFixture.h"
#include "automation/Application.h"
#include "automation/BranchWindowAdaptor.h"
#include "automation/ModelAdaptors.h"
#include "automation/ShellAdaptors.h"
#include "shell/Options.h"
#include "windows/frame/QtMainWindow.h"

namespace orvdesk {
namespace {

struct Failure {
    std::uint32_t number = 0;
    std::string source;
    std::string description;
};
// The error the last member left; number 0 when it left none.
Failure takeError() {
    const auto error = Adaptor::TakeError();
    return error ? Failure{error->Number(), error->Source(), error->Description()} : Failure{};
}

// One part of a workbook, as the file holds it.
std::string workbookPart(const std::filesystem::path& file, const char* part) {
    const std::string command = "unzip -p '" + file.string() + "' " + part + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string fileHead(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    return head;
}

class ShellAutomationTest : public testing::SheetFixture {
  protected:
    void SetUp() override {
        SheetFixture::SetUp();
        application = new ApplicationObject(set, app());
    }
    void TearDown() override {
        delete application;
        application = nullptr;
        SheetFixture::TearDown();
    }

    QObject* windows() const { return application->BranchWindows(); }
    QObject* branchObject(const BranchPtr& b) { return WrapBranch(set, b); }
    // The sheet's adaptor as a client gets it: BranchWindows.Item(branch).
    BranchWindowAdaptor* sheetOf(const BranchPtr& b) {
        QObject* sheet = nullptr;
        QMetaObject::invokeMethod(windows(), "Item", Q_RETURN_ARG(QObject*, sheet),
                                  Q_ARG(QObject*, branchObject(b)));
        return qobject_cast<BranchWindowAdaptor*>(sheet);
    }
    QtMainWindow& mainWindow() { return dynamic_cast<QtMainWindow&>(*app().MainForm()); }

    AdaptorSet set;
    ApplicationObject* application = nullptr;
};

// A preference's let refuses a number outside its range with 380 and keeps what it held; the
// ends of each range are taken.
TEST_F(ShellAutomationTest, OptionsRefuseNumbersOutsideTheirRangesAndStoreNothing) {
    QObject* options = application->Options();
    struct Case {
        const char* property;
        int refused;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {"Decimals", -7, 0, 4},
        {"Decimals", 40, 0, 4},
        {"Decimals", 5, 0, 4},
        {"EmailAttachmentEncoding", 4, 0, 3},
        {"EmailAttachmentEncoding", -1, 0, 3},
        {"GraphInterval", 0, 1, 2000},
        {"GraphInterval", 2001, 1, 2000},
        {"StartupOption", 2, 0, 1},
        {"ColorInSpec", -1, 0, 0xFFFFFF},
        {"ColorOverSpec", 0x1000000, 0, 0xFFFFFF},
        {"ColorInSpecTap", 0x7FFFFFFF, 0, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + "=" + std::to_string(c.refused));
        const int before = options->property(c.property).toInt();
        const std::string format = app().NumberFormat();
        options->setProperty(c.property, c.refused);
        const Failure refused = takeError();
        EXPECT_EQ(refused.number, 380u);
        EXPECT_EQ(refused.source, std::string("Orvdesk.Options.") + c.property);
        EXPECT_EQ(refused.description, "Invalid property value");
        EXPECT_EQ(options->property(c.property).toInt(), before);
        EXPECT_EQ(app().NumberFormat(), format);
        for (int end : {c.lowest, c.highest}) {
            options->setProperty(c.property, end);
            EXPECT_EQ(takeError().number, 0u) << end;
            EXPECT_EQ(options->property(c.property).toInt(), end);
        }
        options->setProperty(c.property, before);
    }
    // What a refusal leaves is what the program writes back at the end.
    options->setProperty("Decimals", 3);
    options->setProperty("Decimals", -7);
    takeError();
    EXPECT_EQ(app().NumberFormat(), "#0.000");
    EXPECT_EQ(app().Options().Decimals(), 3);
}

// The sheet's SaveExcel and SaveHTML write what the menu's commands write, and no box comes up.
TEST_F(ShellAutomationTest, SheetExportsFromAClientWriteTheFilesTheMenuWrites) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    trunk->Recalc();
    open(trunk);
    BranchWindowAdaptor* sheet = sheetOf(trunk);
    ASSERT_NE(sheet, nullptr);

    const auto menuBook = folder_ / "menu.xlsx";
    prompts_->AnswerFile(QString::fromStdString(menuBook.string()));
    mainWindow().Menu(124);
    const auto menuPage = folder_ / "menu.htm";
    prompts_->AnswerFile(QString::fromStdString(menuPage.string()));
    mainWindow().Menu(123);
    ASSERT_TRUE(std::filesystem::exists(menuBook));
    ASSERT_TRUE(std::filesystem::exists(menuPage));

    const std::size_t asked = prompts_->Prompts().size();
    const auto clientBook = folder_ / "client.xlsx";
    const auto clientPage = folder_ / "client.htm";
    sheet->SaveExcel(QString::fromStdString(clientBook.string()));
    EXPECT_EQ(takeError().number, 0u);
    sheet->SaveHTML(QString::fromStdString(clientPage.string()), true);
    EXPECT_EQ(takeError().number, 0u);
    EXPECT_EQ(prompts_->Prompts().size(), asked) << "no box";

    // The cells, their texts and the sheet's name; the files' times of making differ.
    for (const char* part :
         {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml"}) {
        const std::string menu = workbookPart(menuBook, part);
        EXPECT_FALSE(menu.empty()) << part;
        EXPECT_EQ(workbookPart(clientBook, part), menu) << part;
    }
    EXPECT_NE(workbookPart(clientBook, "xl/sharedStrings.xml").find("Bridger"), std::string::npos);
    std::stringstream menu, client;
    menu << std::ifstream(menuPage).rdbuf();
    client << std::ifstream(clientPage).rdbuf();
    EXPECT_EQ(client.str(), menu.str());

    // A file that cannot be written is the sheet's error, passed on.
    sheet->SaveExcel(QString::fromStdString((folder_ / "missing" / "x.xlsx").string()));
    const Failure failed = takeError();
    EXPECT_EQ(failed.number, 5u);
    EXPECT_EQ(failed.source, "Orvdesk.BranchWindow.SaveExcel (Passed)");
    EXPECT_EQ(failed.description, "Could not complete the operation");
}

// A client's Save naming a device is refused as the sheet's exports refuse it, with the reason,
// backup or none, and nothing is written in the device's folder.
TEST_F(ShellAutomationTest, SaveToADeviceIsRefusedAsTheSheetExportsRefuseIt) {
    auto trunk = branch("Trunk", {"*10.1"});
    open(trunk);
    BranchWindowAdaptor* sheet = sheetOf(trunk);
    ASSERT_NE(sheet, nullptr);
    sheet->SaveExcel("/dev/null");
    EXPECT_EQ(takeError().number, 5u);
    sheet->SaveHTML("/dev/null", false);
    EXPECT_EQ(takeError().number, 5u);
    const std::size_t asked = prompts_->Prompts().size();
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with a backup" : "without");
        app().Options().SetRetainBackup(backup);
        application->Save("/dev/null", nullptr);
        const Failure refused = takeError();
        EXPECT_EQ(refused.number, 75u);
        EXPECT_EQ(refused.source, "Orvdesk.AppClass.Save");
        EXPECT_EQ(refused.description,
                  "The design was not saved: the file /dev/null is a device, not a file.");
        EXPECT_FALSE(std::filesystem::exists("/dev/null.dsgn"));
        EXPECT_FALSE(std::filesystem::exists("/dev/null.bak"));
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    }
    EXPECT_EQ(prompts_->Prompts().size(), asked) << "no box";
}

// A script's call that reads a design file, or saves over one, beside another program's write cut
// short there hears what became of the journal as its call's failure, never a bare success; no
// box holds the call, and the designer's box of a save comes once the call has returned.
TEST_F(ShellAutomationTest, AScriptsCallHearsWhatBecameOfAJournalAndNoBoxHoldsIt) {
    const std::string file = (folder_ / "plant.dsgn").string();
    std::string saved;
    {
        brannoc::Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, 500);
        made->Save(file);
        saved = brannoc::testing::bytesOf(file);
    }
    const struct {
        const char* call;
        std::uint32_t number;
        const char* source;
        std::string closing;
        bool boxAfterwards;  // the call did its work, and the designer is told too
        std::function<void()> make;
    } cases[] = {
        {"NewProject", 0x80041C16u, "Orvdesk.Application.NewProject",
         "No new design was started from it; start it again to read it as it now lies.", false,
         [&] { application->NewProject(qs(file)); }},
        {"Save", 0x80041C18u, "Orvdesk.Application.Save",
         "\n\nThe design is saved over " + file + ".", true,
         [&] { application->Save(qs(file), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        brannoc::testing::copyOver(file, saved);
        brannoc::testing::KillSqliteWriteOf(file, "UPDATE BranchItem SET ItemName = 'half saved'");
        ASSERT_TRUE(std::filesystem::exists(file + "-journal"));
        const std::size_t asked = prompts_->Prompts().size();
        c.make();
        const Failure failed = takeError();
        EXPECT_EQ(prompts_->Prompts().size(), asked) << "a box held the call";
        EXPECT_EQ(failed.number, c.number) << failed.description;
        EXPECT_EQ(failed.source, c.source);
        const std::string opening = "The design file " + file +
                                    " was damaged, and beside it lay the journal " + file +
                                    "-journal";
        EXPECT_EQ(failed.description.rfind(opening, 0), 0u) << failed.description;
        const std::string kept = "The file as it lay is kept as " + file + ".damaged.";
        EXPECT_NE(failed.description.find(kept), std::string::npos) << failed.description;
        EXPECT_EQ(failed.description.substr(failed.description.size() -
                                            std::min(failed.description.size(), c.closing.size())),
                  c.closing);
        QApplication::processEvents();
        if (c.boxAfterwards) {
            ASSERT_EQ(prompts_->Prompts().size(), asked + 1) << "the designer was not told";
            EXPECT_EQ(prompts_->Prompts().back().text.toStdString(), failed.description);
        } else {
            EXPECT_EQ(prompts_->Prompts().size(), asked);
        }
        std::filesystem::remove(file + ".damaged");
    }
}

// PrintSheet asks nothing: without a printer it prints to the PDF file a sheet was last printed
// to from the menu, and before there is one it says so.
TEST_F(ShellAutomationTest, PrintSheetFromAClientGoesToTheLastPdfWithoutABox) {
    if (kallow::PrinterInstalled())
        GTEST_SKIP() << "a printer is set up: the sheet would be printed on it";
    auto trunk = branch("Printed", {"*10.1", "150.7"});
    open(trunk);
    BranchWindowAdaptor* sheet = sheetOf(trunk);
    ASSERT_NE(sheet, nullptr);

    std::size_t asked = prompts_->Prompts().size();
    sheet->PrintSheet();
    const Failure none = takeError();
    EXPECT_EQ(none.number, 5u);
    EXPECT_EQ(none.source, "Orvdesk.BranchWindow.PrintSheet (Passed)");
    EXPECT_NE(none.description.find("no PDF file was chosen"), std::string::npos)
        << none.description;
    EXPECT_EQ(prompts_->Prompts().size(), asked) << "no box";

    const auto pdf = folder_ / "chosen.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(pdf.string()));
    mainWindow().Menu(122);
    ASSERT_EQ(fileHead(pdf), "%PDF");
    std::filesystem::remove(pdf);

    asked = prompts_->Prompts().size();
    sheet->PrintSheet();
    EXPECT_EQ(takeError().number, 0u);
    EXPECT_EQ(prompts_->Prompts().size(), asked) << "no box";
    EXPECT_EQ(fileHead(pdf), "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

// The set gives its sheets in the order they were opened, the current one, and by branch; a
// closed sheet's object answers error 91 for everything but what needs no sheet, and a sheet
// opened again is a new object.
TEST_F(ShellAutomationTest, ASheetsObjectAnswersError91OnceTheSheetHasClosed) {
    auto a = branch("A", {"*10.1"});
    auto b = branch("B", {"*10.1", "150.7"});
    open(a);
    open(b);
    open(a);  // activated again: current, but still the first opened
    QList<QObject*> all;
    QMetaObject::invokeMethod(windows(), "NewEnum", Q_RETURN_ARG(QList<QObject*>, all));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0], sheetOf(a));
    EXPECT_EQ(all[1], sheetOf(b));
    EXPECT_EQ(windows()->property("CurrentWindow").value<QObject*>(), sheetOf(a));

    BranchWindowAdaptor* sheet = sheetOf(b);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Branch(), branchObject(b));
    EXPECT_EQ(sheet->Application(), application);
    sheet->GotoItem(2);
    EXPECT_EQ(sheet->CurrentItem(), WrapItem(set, b->Item(2)));
    sheet->InsertItem(4);  // beyond the key-in row
    const Failure index = takeError();
    EXPECT_EQ(index.number, 5u);
    EXPECT_EQ(index.description, "Invalid Index");

    QMetaObject::invokeMethod(windows(), "SetVisible", Q_ARG(QObject*, branchObject(b)),
                              Q_ARG(bool, false));
    ASSERT_EQ(takeError().number, 0u);
    EXPECT_EQ(sheetOf(b), nullptr);

    struct Member {
        std::function<void()> call;
        const char* source;
    };
    const Member members[] = {
        {[&] { sheet->Branch(); }, "Branch.Get"},
        {[&] { sheet->CurrentItem(); }, "CurrentItem"},
        {[&] { sheet->Left(); }, "Left.Get"},
        {[&] { sheet->SetWidth(4000); }, "Width.Let"},
        {[&] { sheet->hwnd(); }, "hWnd"},
        {[&] { sheet->SetNodeView(true); }, "NodeView.Let"},
        {[&] { sheet->GotoItem(1); }, "GotoItem"},
        {[&] { sheet->SaveExcel(QString::fromStdString((folder_ / "gone.xlsx").string())); },
         "SaveExcel"},
        {[&] { sheet->PrintSheet(); }, "PrintSheet"},
        {[&] { sheet->SetFocus(); }, "SetFocus"},
    };
    for (const Member& m : members) {
        m.call();
        const Failure gone = takeError();
        EXPECT_EQ(gone.number, 91u) << m.source;
        EXPECT_EQ(gone.source, std::string("Orvdesk.BranchWindow.") + m.source + " (Passed)");
        EXPECT_EQ(gone.description, "The branch window was closed.");
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "gone.xlsx"));
    EXPECT_EQ(sheet->Application(), application);
    EXPECT_EQ(sheet->SheetLastColumn(), 11);
    EXPECT_EQ(takeError().number, 0u);

    open(b);
    BranchWindowAdaptor* again = sheetOf(b);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, sheet);
    EXPECT_EQ(again->Branch(), branchObject(b));
    sheet->Refresh();
    EXPECT_EQ(takeError().number, 91u) << "the old object stays closed";
}

// A branch that left the design has no sheet: its visibility is False, closing its sheet closes
// nothing, and opening one is refused as an invalid call; get and let agree.
TEST_F(ShellAutomationTest, VisibleOfABranchThatLeftTheDesignIsFalseAndCannotBeOpened) {
    auto gone = branch("Gone", {"*10.1"});
    open(gone);
    QObject* object = branchObject(gone);
    project->Branches()->Remove(gone);
    bool visible = true;
    QMetaObject::invokeMethod(windows(), "Visible", Q_RETURN_ARG(bool, visible),
                              Q_ARG(QObject*, object));
    EXPECT_EQ(takeError().number, 0u);
    EXPECT_FALSE(visible);
    QMetaObject::invokeMethod(windows(), "SetVisible", Q_ARG(QObject*, object), Q_ARG(bool, false));
    EXPECT_EQ(takeError().number, 0u);
    QMetaObject::invokeMethod(windows(), "SetVisible", Q_ARG(QObject*, object), Q_ARG(bool, true));
    const Failure refused = takeError();
    EXPECT_EQ(refused.number, 5u);
    EXPECT_EQ(refused.source, "Orvdesk.BranchWindows.Visible.Let (Passed)");
    EXPECT_EQ(app().BranchWindows().Count(), 0);

    // Nothing, or an object that is not a branch, is the caller's mistake.
    QMetaObject::invokeMethod(windows(), "Visible", Q_RETURN_ARG(bool, visible),
                              Q_ARG(QObject*, nullptr));
    EXPECT_EQ(takeError().number, 91u);
    QMetaObject::invokeMethod(windows(), "Visible", Q_RETURN_ARG(bool, visible),
                              Q_ARG(QObject*, application));
    EXPECT_EQ(takeError().number, 13u);
}

// The designer gives Save As a name and Return; a script's Quit comes while the command lets the
// window repaint before it saves. The Quit waits for the save the designer asked for, then ends
// the program with nothing left to ask. Handled at once, it asked to save the changes being
// saved, and unloaded the window under the command: a No, the answer of a designer who has just
// saved, threw them away.
TEST_F(ShellAutomationTest, AScriptsQuitWhileSaveAsLetsTheWindowRepaintWaitsForTheSave) {
    branch("Trunk", {"150.7"});
    project->SetDirty(true);
    const auto saved = std::filesystem::temp_directory_path() /
                       ("orvdesk-quit-under-save-" + std::to_string(::getpid()) + ".dsgn");
    std::filesystem::remove(saved);
    prompts_->AnswerFile(QString::fromStdString(saved.string()));
    prompts_->AnswerMessage(kallow::MessageAnswer::No);
    QTimer::singleShot(0, application, [this] { application->Quit(); });

    EXPECT_TRUE(app().PromptSave(nullptr));
    EXPECT_NE(app().MainForm(), nullptr) << "the window unloaded under Save As";
    EXPECT_TRUE(std::filesystem::exists(saved)) << "the save the designer asked for was lost";
    EXPECT_TRUE(QTest::qWaitFor([&] { return app().MainForm() == nullptr; }, 10000))
        << "the Quit never came";
    EXPECT_FALSE(prompts_->ScriptUsedUp()) << "the Quit asked to save a design just saved";
    std::filesystem::remove(saved);
}

}  // namespace
}  // namespace orvdesk
