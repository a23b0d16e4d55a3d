/*
 * Checks the decisions behind the start dialog without opening a window. The first group calls
 * free functions with literal input, with small lambdas in place of the recent list and the disk.
 * The second group asks a StartupPresenter what OK, the Recent tab and Browse make of the
 * designer's input. That presenter works on the fixture's application and on a fixed set of paths
 * that count as existing, so each of these tests calls Start() before it makes one. What OK stores
 * is read back from the settings as well as from the presenter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <zemtra/ZemtraSettings.h>

#include "ShellFixture.h"
#include "presenters/StartupPresenter.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

using namespace startup;

// 1536 bytes are one and a half kilobytes and show as 2KB, so the fraction is not cut off. The
// last case is 5 * 1,048,576 = 5,242,880 kilobytes, and its byte count needs more than 32 bits.
TEST(StartupFiles, SizesShowWholeKilobytesWithAFloorOfOne) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {{0, "1KB"},
                 {1023, "1KB"},
                 {1024, "1KB"},
                 {1536, "2KB"},
                 {12 * 1024, "12KB"},
                 {1048576, "1,024KB"},
                 {5ull << 30, "5,242,880KB"}};
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeText(c.bytes, ","), c.text) << c.bytes;
    EXPECT_EQ(FileSizeText(1048576, "."), "1.024KB");
}

TEST(StartupFiles, AttributesAndNames) {
    EXPECT_EQ(FileAttributesText(false, false), "");
    EXPECT_EQ(FileAttributesText(true, false), "R");
    EXPECT_EQ(FileAttributesText(true, true), "RH");
    EXPECT_TRUE(IsAbsoluteName("/x.dsgn"));
    EXPECT_FALSE(IsAbsoluteName("sub/x.dsgn"));
    // A colon does not make a name absolute: there are no drive letters here.
    EXPECT_FALSE(IsAbsoluteName("a:b"));
    EXPECT_EQ(JoinName("/home/d", "sub/x.dsgn"), "/home/d/sub/x.dsgn");
    // The root already ends in a slash, so none is added; in the next check an absolute name wins
    // over the folder.
    EXPECT_EQ(JoinName("/", "x.dsgn"), "/x.dsgn");
    EXPECT_EQ(JoinName("/home/d", "/x.dsgn"), "/x.dsgn");
}

TEST(StartupFiles, SortClickFlipsTheSortColumnAndKeepsTheDirectionForAnother) {
    SortOrder order;
    EXPECT_EQ(order.column, 1);
    EXPECT_TRUE(order.ascending);
    order.ColumnClick(1);
    EXPECT_EQ(order.column, 1);
    EXPECT_FALSE(order.ascending);
    // A new column does not go back to ascending: the direction left by the click before is kept.
    order.ColumnClick(0);
    EXPECT_EQ(order.column, 0);
    EXPECT_FALSE(order.ascending);
}

TEST(StartupFiles, RecentEntriesCutTheExtensionByLengthAndSkipEmptyPlaces) {
    // The lambda indexes this array without a bound, so it must have a place for each index that
    // RecentEntries asks for. The places not filled here are empty strings and give no entry.
    const std::string files[33] = {"/jobs/Main St.des", "", "/jobs/Net.dsgn", "/jobs/Net.mdb"};
    const auto entries = RecentEntries([&](std::int32_t i) { return files[i]; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Main St");
    EXPECT_EQ(entries[0].icon, "des");
    EXPECT_EQ(entries[0].key, "0LV");
    EXPECT_EQ(entries[0].path, "/jobs/Main St.des");
    EXPECT_EQ(entries[1].text, "Net");
    EXPECT_EQ(entries[1].icon, "dsgn");
    // The key is made from the place in the list, not from the count of entries, so the empty
    // place 1 leaves a gap after 0LV.
    EXPECT_EQ(entries[1].key, "2LV");
    // Net.mdb gets the dsgn icon, and the five characters of ".dsgn" are cut from its seven, which
    // leaves "Ne".
    EXPECT_EQ(entries[2].text, "Ne");
    EXPECT_EQ(entries[2].icon, "dsgn");
}

TEST(StartupFiles, TheExistingPageOpensAtTheLastDesignsFolderElseDocumentsElseHome) {
    const std::set<std::string> folders = {"/", "/jobs", "/home/ann", "/home/ann/Documents"};
    const auto isFolder = [&](const std::string& f) { return folders.count(f) > 0; };
    struct Case {
        std::vector<std::string> recent;
        std::string documents;
        std::string expected;
    } cases[] = {
        {{}, "/home/ann/Documents", "/home/ann/Documents"},
        {{"/jobs/Net.dsgn"}, "/home/ann/Documents", "/jobs"},
        // A design whose folder is gone is passed over for the next one.
        {{"/gone/Old.dsgn", "", "/jobs/Net.dsgn"}, "/home/ann/Documents", "/jobs"},
        {{"/Root.dsgn"}, "/home/ann/Documents", "/"},
        {{"/gone/Old.dsgn"}, "/home/ann/Missing", "/home/ann"},
        {{}, "", "/home/ann"},
    };
    for (const auto& c : cases) {
        // Places past the end of the case's list read as empty, like unused recent places.
        const auto recent = [&](std::int32_t i) {
            return i < static_cast<std::int32_t>(c.recent.size()) ? c.recent[i] : std::string();
        };
        EXPECT_EQ(StartFolder(recent, c.documents, "/home/ann", isFolder), c.expected)
            << c.expected;
    }
}

TEST(StartupFiles, FiltersListTheTypesInOrder) {
    const auto types = FileTypes();
    ASSERT_EQ(types.size(), 7u);
    EXPECT_EQ(types[0].text, "All design files (*.dsgn, *.des, *.@*, *.9*)");
    EXPECT_EQ(types[0].patterns, "*.dsgn;*.des;*.@*;*.9*");
    EXPECT_EQ(types[2].text, "Orvane Zezozi zovject (*.des)");
    EXPECT_EQ(types[6].patterns, "*.*");
    // One string holds four pairs of text and patterns with a bar between all parts; a semicolon
    // parts the patterns within a pair.
    EXPECT_EQ(TemplateFilter(),
              "All design files(*.dsgn;*.des;*.spe)|*.dsgn;*.des;*.spe|"
              "Orvane Design database (*.dsgn)|*.dsgn|Orvane Zezozi zovject (*.des)|*.des|"
              "Project template (*.spe)|*.spe");
}

// The last three values default to empty, so that a case names just what its tab reads: the
// template for New, name and folder for Existing, the path for Recent.
StartupPresenter::OkInput In(int tab, bool fromTemplate, bool dontShow, std::string templ,
                             std::string name = "", std::string folder = "",
                             std::string recent = "") {
    StartupPresenter::OkInput in;
    in.tab = tab;
    in.fromTemplate = fromTemplate;
    in.dontShowAgain = dontShow;
    in.templateText = std::move(templ);
    in.fileName = std::move(name);
    in.folder = std::move(folder);
    in.recentPath = std::move(recent);
    return in;
}

class StartupPresenterTest : public doubles::ShellFixture {
  protected:
    // Stands for the disk. /jobs/a.dsgn is left out on purpose of the cases below: the Recent tab
    // accepts it all the same, so OK does not ask there whether the file exists.
    std::set<std::string> present{"/data/Samples/Sample.dsgn", "/home/d/sub/x.dsgn", "/x.dsgn"};
    StartupPresenter Presenter() {
        return StartupPresenter(*app, "/data/",
                                [this](const std::string& path) { return present.count(path); });
    }
};

TEST_F(StartupPresenterTest, OkPerTabAndFileState) {
    Start();
    using P = StartupPresenter;
    const struct {
        P::OkInput in;
        bool close;
        std::int32_t op;
        std::string file;
    } cases[] = {
        // A relative template is looked up in the data folder, not the current folder.
        {In(P::kNew, true, false, "Samples/Sample.dsgn"), true, 2, "/data/Samples/Sample.dsgn"},
        {In(P::kNew, true, false, "/x.dsgn"), true, 2, "/x.dsgn"},
        {In(P::kNew, true, false, "Samples/Gone.dsgn"), false, 0, ""},
        {In(P::kNew, false, false, "Samples/Gone.dsgn"), true, 1, ""},
        {In(P::kExisting, true, false, "", "sub/x.dsgn", "/home/d"), true, 3, "/home/d/sub/x.dsgn"},
        {In(P::kExisting, true, false, "", "/x.dsgn", "/home/d"), true, 3, "/x.dsgn"},
        {In(P::kExisting, true, false, "", "y.dsgn", "/home/d"), false, 0, ""},
        {In(P::kExisting, true, false, "", "", "/home/d"), false, 0, ""},
        {In(P::kRecent, true, false, "", "", "", "/jobs/a.dsgn"), true, 3, "/jobs/a.dsgn"},
    };
    for (const auto& c : cases) {
        auto presenter = Presenter();
        const auto outcome = presenter.Ok(c.in);
        EXPECT_EQ(outcome.close, c.close) << c.in.tab << " " << c.in.templateText << c.in.fileName;
        // A refused OK leaves the operation at 0 and the name empty, so nothing is started from
        // it.
        EXPECT_EQ(outcome.fileMissing, !c.close);
        EXPECT_EQ(presenter.StartOp(), c.op);
        EXPECT_EQ(presenter.Filename(), c.file);
    }
    // The settings are shared by all the cases. Samples/Gone.dsgn, refused once and once passed
    // with the template option off, must not have replaced the accepted name.
    EXPECT_EQ(settings->ReadText(1, "Spec Filename", "", true), "/x.dsgn");
}

TEST_F(StartupPresenterTest, DontShowAgainIsWrittenEvenWhenTheFileIsMissing) {
    Start();
    auto presenter = Presenter();
    const auto in = In(StartupPresenter::kExisting, true, true, "", "gone", "/home/d");
    EXPECT_FALSE(presenter.Ok(in).close);
    EXPECT_EQ(settings->ReadNumber(1, "Program Startup", 0, true), 1);
    EXPECT_EQ(app->Options().StartupOption(), orvdStartupNewProject);
}

TEST_F(StartupPresenterTest, OkIsDisabledOnTheRecentTabWithoutRecentFiles) {
    Start();
    auto presenter = Presenter();
    EXPECT_FALSE(presenter.OkEnabled(StartupPresenter::kRecent));
    EXPECT_TRUE(presenter.OkEnabled(StartupPresenter::kNew));
    // The same presenter is asked again, so the recent list has to be read at each call and not
    // kept from the start.
    app->AddToRecent("/jobs/a.dsgn");
    EXPECT_TRUE(presenter.OkEnabled(StartupPresenter::kRecent));
}

TEST_F(StartupPresenterTest, BrowseStartsOnTheTemplateOnlyWhenItExists) {
    Start();
    auto presenter = Presenter();
    EXPECT_EQ(presenter.BrowseStart("Samples/Sample.dsgn"), "/data/Samples/Sample.dsgn");
    EXPECT_EQ(presenter.BrowseStart("Samples/Gone.dsgn"), "");
}

}  // namespace
}  // namespace orvdesk
