#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include <brannoc/Brannoc.h>

#include "DesignerNumberForm.h"
#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "shell/MainProgram.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/report/OptionsTreeView.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/report/ReportPreview.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;
using Kind = kallow::ScriptedPromptService::Kind;

class QtPrintPreviewTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        project = app().ActiveProject();
        plant::Equip(*project);
        project->SetName("North");
        trunk = project->Branches()->Add();
        trunk->SetName("<b>&\"x\"");
        trunk->AddItem("150.7");
        trunk->AddItem("-4");
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
    }
    void TearDown() override {
        form.reset();  // it stores its choices through the controller, which goes next
        WindowFixture::TearDown();
    }
    std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    std::unique_ptr<QtPrintPreview> form;
};

TEST_F(QtPrintPreviewTest, FirstUseTicksEveryOptionAndSeparatePages) {
    TreeOpt& tree = form->Tree().Options();
    EXPECT_EQ(tree.Count(), 45 + 5 + 3);
    EXPECT_TRUE(form->IsChecked("Separate Pages"));
    EXPECT_FALSE(form->IsChecked("Same Page"));
    EXPECT_TRUE(form->IsChecked("Plug-ins"));
    EXPECT_TRUE(form->Overview().IncludeMode());
    EXPECT_EQ(form->ZoomBox().currentText(), "Page Width");
    EXPECT_EQ(form->Preview().Mode(), ReportPreview::PageWidth);
    EXPECT_EQ(form->SizeBox().currentText(), "11");
    EXPECT_EQ(form->FontBox().currentText(), QFontInfo(QFont("Arial")).family());

    tree.SetValue(tree.Find("Author"), 0);
    tree.SetValue(tree.Find("Same Page"), 1);
    QLineEdit& size = *form->SizeBox().lineEdit();
    size.setText("");
    QTest::keyClicks(&size, "1");
    EXPECT_EQ(size.text(), "11") << "a size of 5 or less gives way to the current one";
    size.setText("10");
    QTest::keyClicks(&size, ".5");
    form.reset();  // the program ends: the choices are stored
    QtPrintPreview again;
    again.SetAppObject(&app());
    EXPECT_FALSE(again.IsChecked("Author"));
    EXPECT_EQ(
        again.Tree().Options().NodeCheckType(again.Tree().Options().Find("Project Information")),
        2);
    EXPECT_TRUE(again.IsChecked("Project Information")) << "partly ticked counts";
    EXPECT_TRUE(again.IsChecked("Same Page"));
    EXPECT_EQ(again.SizeBox().currentText(), "10") << "10.5 is stored as 10";
}

// A size typed with the designer's decimal mark is the size the pages use, not the whole number
// before the mark; it is kept as the whole number earlier releases stored, halves to even.
TEST_F(QtPrintPreviewTest, SizeReadsTheDesignersDecimalMarkAndIsStoredAsAWholeNumber) {
    struct Case {
        const char* locale;
        const char* whole;
        const char* typed;
        double applied;
        std::int32_t stored;
        const char* shownAgain;  // what the box shows when a size out of range is typed
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "9", ",5", 9.5, 10, "9,5"},
        {"de_DE.UTF-8", "11", ",5", 11.5, 12, "11,5"},
        {"de_DE.UTF-8", "10", ".5", 10.5, 10, "10,5"},
        {"C", "10", ".5", 10.5, 10, "10.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.whole + c.typed);
        const testing::DesignerNumberForm numbers(c.locale);
        if (!numbers.Installed()) {
            ADD_FAILURE() << "locale " << c.locale << " is not installed";
            continue;
        }
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
        QLineEdit& size = *form->SizeBox().lineEdit();
        size.setText(c.whole);
        QTest::keyClicks(&size, c.typed);
        EXPECT_DOUBLE_EQ(form->DocumentFont().pointSizeF(), c.applied);
        size.setText("");
        QTest::keyClicks(&size, "1");
        EXPECT_EQ(size.text(), c.shownAgain);
        form.reset();
        EXPECT_EQ(app().Settings().ReadNumber(1, "Print Size", 0), c.stored);
    }
}

// What each way of zooming leaves in the Zoom box, what is stored from it, and what the next
// start makes of the stored text: a bare number or a mode name is applied, a percentage with "%"
// is only shown while the preview keeps its first zoom.
TEST_F(QtPrintPreviewTest, ZoomTextIsStoredAsShownAndAppliedAtTheNextStartOnlyAsNumberOrMode) {
    using Zoom = std::function<void(QtPrintPreview&)>;
    const auto fromList = [](int index) {
        return Zoom([index](QtPrintPreview& form) {
            form.ZoomBox().setCurrentIndex(index);
            emit form.ZoomBox().activated(index);
        });
    };
    const auto typed = [](const char* text) {
        return Zoom([text](QtPrintPreview& form) {
            form.ZoomBox().lineEdit()->clear();
            QTest::keyClicks(form.ZoomBox().lineEdit(), text);
        });
    };
    // Typed as a user does, into the focused box of the shown window, where the box would
    // complete a number from its list.
    const auto typedFocused = [](const char* text) {
        return Zoom([text](QtPrintPreview& form) {
            form.show();
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            form.ZoomBox().lineEdit()->setFocus();
            form.ZoomBox().lineEdit()->clear();
            QTest::keyClicks(form.ZoomBox().lineEdit(), text);
        });
    };
    // Ctrl and the wheel on the pages, after a zoom from the list.
    const auto byMouse = [fromList](int index, int delta) {
        return Zoom([=](QtPrintPreview& form) {
            fromList(index)(form);
            QWidget* pages = form.Preview().viewport();
            QWheelEvent wheel(QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(pages, &wheel);
        });
    };
    using Mode = ReportPreview::ZoomMode;
    struct Case {
        const char* what;
        Zoom zoom;
        Mode mode;
        double percent;  // in mode Percent
        const char* stored;
        Mode modeAfter;
        double percentAfter;
        const char* shown = nullptr;  // the box's text when it is not what is stored
    } const cases[] = {
        {"150% from the list", fromList(5), Mode::Percent, 150, "150%", Mode::PageWidth, 0},
        {"Two Pages from the list", fromList(11), Mode::TwoPages, 0, "Two Pages", Mode::TwoPages,
         0},
        {"150 typed", typed("150"), Mode::Percent, 150, "150", Mode::Percent, 150},
        {"150 typed into the focused box", typedFocused("150"), Mode::Percent, 150, "150",
         Mode::Percent, 150},
        {"a typed % keeps the zoom", typed("75%"), Mode::Percent, 75, "75%", Mode::PageWidth, 0},
        // A text that is no zoom stays as typed but is never stored.
        {"a text of no zoom", typed("big"), Mode::PageWidth, 0, "Page Width", Mode::PageWidth, 0,
         "big"},
        // 50 % times 1.25 is 62.5, shown with the half rounded to the even number.
        {"mouse zoom in from 50%", byMouse(1, 120), Mode::Percent, 62.5, "62%", Mode::PageWidth, 0},
        {"mouse zoom out from 100%", byMouse(3, -120), Mode::Percent, 80, "80%", Mode::PageWidth,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();  // the last start stores its zoom as it goes
        settings_->DeleteKey(1, "Print Zoom");
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
        ASSERT_EQ(form->Preview().Mode(), Mode::PageWidth);
        c.zoom(*form);
        EXPECT_EQ(form->Preview().Mode(), c.mode);
        if (c.mode == Mode::Percent) {
            EXPECT_DOUBLE_EQ(form->Preview().Zoom(), c.percent);
        }
        EXPECT_EQ(form->ZoomBox().currentText(), c.shown ? c.shown : c.stored);

        form.reset();  // the program ends
        EXPECT_EQ(settings_->ReadText(1, "Print Zoom", ""), c.stored);
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
        EXPECT_EQ(form->ZoomBox().currentText(), c.stored) << "shown back as stored";
        EXPECT_EQ(form->Preview().Mode(), c.modeAfter);
        if (c.modeAfter == Mode::Percent) {
            EXPECT_DOUBLE_EQ(form->Preview().Zoom(), c.percentAfter);
        }
    }
}

// Enter in the Zoom box takes one percentage from 25 to 400 in the designer's form, or refuses the
// text with a word: the box and the preview go back to the zoom given before, and nothing of the
// text is stored. A percentage is stored with the point whatever the designer's mark, and shown in
// the designer's form at the next start. A stored zoom that is no zoom is not read.
TEST_F(QtPrintPreviewTest, ATypedZoomIsOnePercentageInTheDesignersFormOrIsRefused) {
    struct Case {
        const char* typed;
        std::optional<double> english;  // the zoom taken under each mark; none: refused
        std::optional<double> comma;
        bool grouped = false;  // the refusal says that grouping marks are not read
    };
    const Case cases[] = {
        {"150.5", 150.5, std::nullopt},
        {"150,5", std::nullopt, 150.5},
        {"1.234,5", std::nullopt, std::nullopt, true},
        {"1,234.5", std::nullopt, std::nullopt, true},
        {"2e2", 200, 200},
        {"1e3", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"41.5 41", std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt},
        {"10", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"1.5.0", std::nullopt, std::nullopt},
    };
    const auto messages = [&] {
        return std::count_if(prompts_->Prompts().begin(), prompts_->Prompts().end(),
                             [](const auto& p) { return p.kind == Kind::Message; });
    };
    testing::InEachDesignerLocale(
        [&](const char* locale, const testing::DesignerNumberForm& numbers) {
            const bool comma = numbers.Comma();
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(locale) + " \"" + c.typed + "\"");
                form.reset();
                settings_->WriteText(1, "Print Zoom", "75");
                form = std::make_unique<QtPrintPreview>();
                form->SetAppObject(&app());
                ASSERT_DOUBLE_EQ(form->Preview().Zoom(), 75);
                QLineEdit& box = *form->ZoomBox().lineEdit();
                const auto before = messages();
                box.clear();
                QTest::keyClicks(&box, c.typed);
                EXPECT_EQ(box.text(), c.typed) << "what is typed stays as typed";
                QTest::keyClick(&box, Qt::Key_Return);
                const auto taken = comma ? c.comma : c.english;
                if (taken) {
                    EXPECT_EQ(messages(), before);
                    EXPECT_DOUBLE_EQ(form->Preview().Zoom(), *taken);
                } else {
                    ASSERT_EQ(messages(), before + 1);
                    EXPECT_EQ(prompts_->Prompts().back().text.contains("Grouping marks"), c.grouped)
                        << prompts_->Prompts().back().text.toStdString();
                    EXPECT_EQ(box.text(), "75");
                    EXPECT_EQ(form->Preview().Mode(), ReportPreview::Percent);
                    EXPECT_DOUBLE_EQ(form->Preview().Zoom(), 75);
                }
                form.reset();
                std::string plain = c.typed;
                std::replace(plain.begin(), plain.end(), ',', '.');
                EXPECT_EQ(settings_->ReadText(1, "Print Zoom", ""), taken ? plain : "75");
                form = std::make_unique<QtPrintPreview>();
                form->SetAppObject(&app());
                EXPECT_EQ(form->ZoomBox().currentText().toStdString(), taken ? c.typed : "75");
                EXPECT_DOUBLE_EQ(form->Preview().Zoom(), taken ? *taken : 75);
            }
        });

    // A stored zoom that is no zoom, as an earlier release could store it, is not read.
    for (const char* stored : {"nan", "inf", "-1e9", "1e9", "150 1"}) {
        SCOPED_TRACE(stored);
        form.reset();
        settings_->WriteText(1, "Print Zoom", stored);
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
        EXPECT_EQ(form->ZoomBox().currentText(), "Page Width");
        EXPECT_EQ(form->Preview().Mode(), ReportPreview::PageWidth);
        EXPECT_TRUE(std::isfinite(form->Preview().Zoom()));
    }
}

TEST_F(QtPrintPreviewTest, ShowingComposesTheReportOfTheMarkedBranches) {
    form->Overview().SetIncluded(trunk, true);
    form->resize(1000, 700);
    form->Action(0, 0);
    ASSERT_TRUE(form->Document());
    EXPECT_TRUE(form->isVisible());
    const int pages = form->Preview().PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(form->StatusText(), "Previewing page 1 of " + QString::number(pages));
    form->PageScroller().setValue(2);
    EXPECT_EQ(form->StatusText(), "Previewing page 2 of " + QString::number(pages));
    form->grab().save(QString::fromStdString(picture("frmPrint").string()));

    form->close();
    EXPECT_FALSE(form->isVisible()) << "closing hides";
    EXPECT_TRUE(form->Overview().Included(trunk)) << "and keeps the marks";
}

TEST_F(QtPrintPreviewTest, PrintGoesToThePrinterAndHtmlIsEscaped) {
    form->Overview().SetIncluded(trunk, true);
    const auto pdf = folder_ / "report.pdf";
    form->Printer().setOutputFormat(QPrinter::PdfFormat);
    form->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    form->Action(1, 16128);
    EXPECT_FALSE(form->isVisible()) << "printing does not show the window";
    EXPECT_EQ(read(pdf).substr(0, 5), "%PDF-");

    const auto html = folder_ / "North.htm";
    prompts_->AnswerFile(QString::fromStdString(html.string()));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    form->ToolClick(QtPrintPreview::SaveAsHtml);
    const std::string page = read(html);
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
    EXPECT_EQ(page.find("<b>&\""), std::string::npos);
    ASSERT_EQ(prompts_->Prompts().size(), 2u);
    EXPECT_EQ(prompts_->Prompts()[0].text, "North.htm");
    EXPECT_EQ(prompts_->Prompts()[1].text, "HTML Generated");
}

// The report is laid out on the paper chosen in Page Setup: turned to landscape, its pages are
// wider than high, fewer rows fit on each, and the printer gets those pages.
TEST_F(QtPrintPreviewTest, PageSetupLaysTheReportOutOnTheChosenPaper) {
    for (int i = 0; i < 40; ++i)
        trunk->AddItem("150.7");
    form->Action(0, 0);
    ASSERT_TRUE(form->Document());
    const double width = form->Document()->PageWidth();
    const double height = form->Document()->PageHeight();
    EXPECT_LT(width, height);
    EXPECT_DOUBLE_EQ(form->Document()->Setup().marginLeft, 1440) << "one inch until chosen";
    const int portraitPages = form->Preview().PageCount();

    // What the dialog leaves on the printer when the user turns the paper and confirms.
    prompts_->AnswerDialog([](QDialog& dialog) {
        auto& setup = dynamic_cast<QPageSetupDialog&>(dialog);
        setup.printer()->setPageOrientation(QPageLayout::Landscape);
        setup.accept();
    });
    form->ToolClick(QtPrintPreview::PageSetup);
    EXPECT_DOUBLE_EQ(form->Document()->PageWidth(), height);
    EXPECT_DOUBLE_EQ(form->Document()->PageHeight(), width);
    EXPECT_GT(form->Preview().PageCount(), portraitPages);

    const auto pdf = folder_ / "landscape.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(pdf.string()));
    form->ToolClick(QtPrintPreview::Print);
    const std::string printed = read(pdf);
    std::smatch box;
    ASSERT_TRUE(
        std::regex_search(printed, box, std::regex(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])")));
    EXPECT_GT(std::stod(box[1]), std::stod(box[2])) << "printed on landscape paper";
}

TEST_F(QtPrintPreviewTest, OverviewCommandsIncludeAndExclude) {
    auto feeder = project->Branches()->Add();
    auto coupler = trunk->AddItem("/8.1");
    coupler->SetBranchTo(2, feeder);
    form->ToolClick(QtPrintPreview::ExcludeProject);
    EXPECT_FALSE(form->Overview().Included(feeder));
    form->ToolClick(QtPrintPreview::IncludeBranch);
    EXPECT_FALSE(form->Overview().Included(trunk)) << "nothing selected: nothing happens";
    form->ToolClick(QtPrintPreview::IncludeProject);
    EXPECT_TRUE(form->Overview().Included(feeder));
    form->Overview().SetSelectedBranch(trunk);
    form->ToolClick(QtPrintPreview::ExcludeDownstream);
    EXPECT_FALSE(form->Overview().Included(trunk));
    EXPECT_FALSE(form->Overview().Included(feeder));
    form->ToolClick(QtPrintPreview::IncludeBranch);
    EXPECT_TRUE(form->Overview().Included(trunk));
    EXPECT_FALSE(form->Overview().Included(feeder));
    EXPECT_TRUE(form->Dirty());
}

TEST_F(QtPrintPreviewTest, OverviewPopUpShowsTheCaptionsAndRunsTheirCommands) {
    QStringList shown;
    QAction* excludeProject = nullptr;
    for (QAction* action : form->OverviewMenu().actions()) {
        if (action->isSeparator())
            continue;
        shown << action->text();
        if (action->text() == "Exclude Project")
            excludeProject = action;
    }
    EXPECT_EQ(shown, QStringList({"Expand / Collapse", "Expand All Downstream", "Expand All",
                                  "Collapse All", "Include Branch", "Include Downstream",
                                  "Exclude Downstream", "Include Project", "Exclude Project"}));
    ASSERT_TRUE(excludeProject);
    form->Overview().SetIncluded(trunk, true);
    excludeProject->trigger();
    EXPECT_FALSE(form->Overview().Included(trunk));
}

}  // namespace
}  // namespace orvdesk::testing
