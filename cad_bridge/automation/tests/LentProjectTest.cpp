// The bridge reads a project that the main program serves on a private session bus: the bus
// starts `orvdesk --automation` for the first call, as it would for any client.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

#include <filesystem>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>

#include "MainProgramActivation.h"
#include "PlantBuilder.h"
#include "automation/LentProject.h"
#include "toolbar/ProjectView.h"

namespace welmar {
namespace {

constexpr const char* kService = "Orvdesk.Application";
// The first call also has to wait for the program to start, hence more than the 15 seconds
// LentProject allows for a reply.
constexpr int kCallTimeoutMs = 60'000;

// Each test gets a program of its own: SetUp starts it through Create, and TearDown releases it
// and waits until its service name is gone. Object paths are therefore good for one test only.
class LentProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus.isConnected())
            GTEST_SKIP() << "no session bus";
        // The process id keeps test runs that overlap apart. The folder is emptied first in case
        // an earlier process with the same id left one behind.
        folder =
            std::filesystem::temp_directory_path() / ("welmar-lent-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(PrepareMainProgramActivation(bus, QString::fromStdString(folder.string())));

        application = path(call("/Application", "Orvdesk.Application", "Create"));
        ASSERT_FALSE(application.isEmpty());
        // LentProject is given the owner's unique name, not the service name. There is an owner to
        // ask for only after Create has made the bus start the program.
        lender = bus.interface()->serviceOwner(kService).value();
        // Follows object paths step by step: the application names its workspace, and the
        // workspace names the active project.
        project = path(get(path(get(application, "Workspace")), "ActiveProject"));
    }
    void TearDown() override {
        // The path is empty when Create returned none, or when the test has already released the
        // application itself and cleared it.
        if (!application.isEmpty())
            call(application, "Orvdesk.Application", "Release");
        // The program ends once its last client has let go; the next test starts a new one.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return !bus.interface()->isServiceRegistered(kService).value(); }, 30'000));
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Blocking works here because the answer comes from another process. One variant layer is
    // removed, so results of Properties.Get and of plain methods look alike to the caller. An
    // error reply fails the test but does not stop it.
    QVariant call(const QString& object, const QString& interface, const QString& member,
                  const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, member);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QVariant value = reply.arguments().value(0);
        return value.userType() == qMetaTypeId<QDBusVariant>()
                   ? value.value<QDBusVariant>().variant()
                   : value;
    }
    QVariant get(const QString& object, const QString& name) {
        // The interface name is left empty, which leaves finding the property among the object's
        // interfaces to the program.
        return call(object, "org.freedesktop.DBus.Properties", "Get", {QString(), name});
    }
    static QString path(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }

    // "Main": an amplifier, a tap named T1 and a coupler feeding "Side", which holds one tap.
    std::string SaveStreet() {
        // The street is built in this process with the library, not in the served program; the
        // saved file is what carries it over when a test calls Load.
        brannoc::Workspace maker;
        auto model = maker.ActiveProject();
        plant::Equip(*model);
        auto main = model->Branches()->Add();
        main->SetName("Main");
        main->AddItem("*12");
        main->AddItem("-4")->SetName("T1");
        auto coupler = main->AddItem("/8.1");
        auto side = model->Branches()->Add();
        side->SetName("Side");
        // This link puts "Side" below the coupler. Without it "Side" would be fed by no item and
        // would show up as a second root.
        coupler->SetBranchTo(2, side);
        side->AddItem("-4")->SetName("T2");
        const std::string file = (folder / "street.dsgn").string();
        model->Save(file);
        return file;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    std::filesystem::path folder;
    QString application;
    QString lender;
    QString project;
};

std::vector<std::string> texts(const std::vector<ProjectNode>& nodes) {
    std::vector<std::string> result;
    for (const auto& node : nodes)
        result.push_back(node.text);
    return result;
}

TEST_F(LentProjectTest, ReadsBranchesItemsSymbolsAndValuesOfTheLentProject) {
    call(project, "Brannoc.Project", "Load", {QString::fromStdString(SaveStreet()), false});
    LentProject lent(bus, lender, project);

    const auto roots = lent.Roots();
    // The file holds two branches, but "Side" is fed by the coupler, so "Main" is the only root.
    ASSERT_EQ(texts(roots), (std::vector<std::string>{"Main"}));
    EXPECT_TRUE(roots[0].hasChildren);
    const auto items = lent.Children(roots[0]);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text, "T1");
    for (const auto& item : items)
        EXPECT_NE(item.symbol, 0) << item.text;
    // Only the coupler has a branch linked to it, so it alone can be opened; the amplifier and the
    // tap are leaves.
    EXPECT_EQ(std::vector<bool>({items[0].hasChildren, items[1].hasChildren, items[2].hasChildren}),
              std::vector<bool>({false, false, true}));
    const auto fed = lent.Children(items[2]);
    ASSERT_EQ(texts(fed), (std::vector<std::string>{"Side"}));
    const auto sideItems = lent.Children(fed[0]);
    ASSERT_EQ(texts(sideItems), (std::vector<std::string>{"T2"}));

    // From a root down to an item deep in the tree.
    EXPECT_EQ(texts(lent.PathTo(sideItems[0].id)),
              (std::vector<std::string>{"Main", items[2].text, "Side", "T2"}));

    const auto values = lent.Values(items[1].id);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->Name(), "T1");
    EXPECT_EQ(values->BranchName(), "Main");
    EXPECT_FALSE(values->DeviceName().empty());
    // An id that no served object has must give null here, not an exception.
    EXPECT_EQ(lent.Values("/Application/1/99999"), nullptr);
}

TEST_F(LentProjectTest, ChangesAreHeardAndALenderThatLeavesLeavesAnEmptyProject) {
    call(project, "Brannoc.Project", "Load", {QString::fromStdString(SaveStreet()), false});
    LentProject lent(bus, lender, project);
    int changes = 0;
    lent.Changed = [&changes] { ++changes; };
    const auto roots = lent.Roots();
    // The collection counts from 1 and takes its index wrapped in a variant, so this is the path
    // of "Main".
    const auto main = path(call(path(get(project, "Branches")), "Brannoc.Branches", "Item",
                                {QVariant::fromValue(QDBusVariant(1))}));
    // The edit goes straight to the lender, past LentProject, which can learn of it only from what
    // the lender signals.
    call(main, "Brannoc.Branch", "AddItem", {QStringLiteral("-4")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 10'000));
    // Three items plus the new one. The root was read before the change, so this also shows that
    // its id still works afterwards.
    EXPECT_EQ(lent.Children(roots[0]).size(), 4u);

    // The view shows the lent project and its icons, and keeps an opened branch open.
    ProjectView view;
    // The deleter does nothing because lent lives on the stack; it is declared before the view and
    // so outlives it.
    view.SetProject(std::shared_ptr<ProjectSource>(&lent, [](ProjectSource*) {}));
    ASSERT_EQ(view.topLevelItemCount(), 1);
    view.topLevelItem(0)->setExpanded(true);
    ASSERT_EQ(view.topLevelItem(0)->childCount(), 4);
    EXPECT_FALSE(view.topLevelItem(0)->child(1)->icon(0).isNull());
    call(main, "Brannoc.Branch", "RemoveItem", {1, false});
    // Four items become three. The row is looked up again on every turn, since the view may
    // rebuild its rows when the project changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItem(0)->childCount() == 3; }, 10'000));
    EXPECT_TRUE(view.topLevelItem(0)->isExpanded());
    // A new branch fed by no item is a new root.
    call(path(get(project, "Branches")), "Brannoc.Branches", "Add");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == 2; }, 10'000));

    // The view now follows the project's changes.
    call(application, "Orvdesk.Application", "Release");
    // Keeps TearDown from releasing again, which would address the service name and could make the
    // bus start the program anew.
    application.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == 0; }, 30'000));
    EXPECT_TRUE(lent.Gone());
    EXPECT_TRUE(lent.Roots().empty());
}

TEST_F(LentProjectTest, AnObjectThatIsNoProjectIsRefusedWithWhy) {
    const QString branches = path(get(project, "Branches"));
    const std::vector<std::pair<QString, QString>> cases = {
        {lender, branches},              // another kind of object
        {lender, "/Application/1/999"},  // no object
        {QString(), project},            // no lender
    };
    for (const auto& [who, where] : cases) {
        try {
            // The constructor itself has to find out that there is no project, so the refusal
            // comes here and not at the first Roots().
            LentProject lent(bus, who, where);
            ADD_FAILURE() << where.toStdString() << " was taken";
        } catch (const automation::Error& error) {
            EXPECT_FALSE(error.Description().empty()) << where.toStdString();
        }
    }
}

}  // namespace
}  // namespace welmar
