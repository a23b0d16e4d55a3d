// The project report of the 100,000-item plant with every branch included and every option
// ticked: composing it, laying it out on pages, writing it as HTML, and the print preview showing
// its first page from the main window's Print Preview command. Peak memory is reported with each.
// The report's code is single-threaded; run under `taskset -c <n>` to hold it to one core.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "QtBenchMain.h"
#include "report/ReportComposer.h"
#include "report/ReportHtml.h"
#include "shell/AppClass.h"
#include "shell/Forms.h"
#include "windows/QtFormRegistry.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/report/ReportPainter.h"
#include "windows/report/ReportPreview.h"
#include "windows/shared/QtShellUi.h"

namespace {

namespace fs = std::filesystem;
constexpr long kItems = 100'000;
constexpr std::int32_t kPrintPreviewCommand = 200;

double peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The shown program over the calculated plant, every branch marked for the report.
struct Plant {
    Plant() {
        folder = fs::temp_directory_path() / ("orvane-report-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("ORVANE_CONFIG_DIR", (folder / "user").c_str(), 1);
        auto scripted = std::make_unique<kallow::ScriptedPromptService>();
        prompts = scripted.get();
        kallow::PromptService::Install(std::move(scripted));
        settings = std::make_unique<zemtra::ZemtraSettings>(folder / "orvane.ini");
        settings->WriteNumber(1, "Tip of the Day", 0);
        app = std::make_unique<orvdesk::AppClass>(
            orvdesk::AppClass::Services{&forms, &ui, settings.get(), nullptr});
        app->SetVisible(true);
        main = dynamic_cast<orvdesk::QtMainWindow*>(app->MainForm());
        QApplication::processEvents();
        app->BranchWindows().CloseAllBranches();
        project = app->ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        project->SetName("Plant");
        plant::Equip(*project);
        plant::Build(*project, kItems);
        project->Recalc();
        preview = dynamic_cast<orvdesk::QtPrintPreview*>(app->PrintForm());
        preview->resize(1200, 900);
        preview->ToolClick(orvdesk::QtPrintPreview::IncludeProject);
        QApplication::processEvents();
        for (const auto& branch : *project->Branches())
            items += branch->ItemCount();
    }
    ~Plant() {
        app.reset();
        kallow::PromptService::Install(nullptr);
        fs::remove_all(folder);
    }

    // What the window answers the composer, without the window: every option ticked, the
    // branches on pages of their own, every branch included.
    orvdesk::ReportChoices choices() const {
        orvdesk::ReportChoices choices;
        choices.isChecked = [](std::string_view caption) { return caption != "Same Page"; };
        choices.included = [](const brannoc::Branch&) { return true; };
        choices.currency = [](automation::Currency amount) { return amount.ToString('.'); };
        choices.now = [] { return std::string("12/12/2026 22:00:00"); };
        return choices;
    }

    fs::path folder;
    kallow::ScriptedPromptService* prompts = nullptr;
    std::unique_ptr<zemtra::ZemtraSettings> settings;
    orvdesk::QtShellUi ui;
    orvdesk::QtFormRegistry forms;
    std::unique_ptr<orvdesk::AppClass> app;
    orvdesk::QtMainWindow* main = nullptr;
    orvdesk::QtPrintPreview* preview = nullptr;
    std::shared_ptr<brannoc::Project> project;
    long items = 0;
};

// Made at the first benchmark that needs it, gone before the application object.
std::unique_ptr<Plant> shared;
Plant& plantOnce() {
    if (!shared)
        shared = std::make_unique<Plant>();
    return *shared;
}

QFont documentFont() {
    QFont font("Arial");
    font.setPointSizeF(11);
    return font;
}

void counters(benchmark::State& state, const orvdesk::ReportDocument& document, long items) {
    state.counters["items"] = static_cast<double>(items);
    state.counters["blocks"] = static_cast<double>(document.Blocks().size());
    state.counters["pages"] = static_cast<double>(document.Pages().size());
    state.counters["peak_MiB"] = peakMiB();
}

// The composer with the document font's measure: every section, every branch. The document lays
// each table out on the pages as it is finished, so this holds the pagination too.
void BM_ReportCompose(benchmark::State& state) {
    auto& p = plantOnce();
    std::unique_ptr<orvdesk::QtReportMeasure> measure;
    std::unique_ptr<orvdesk::ReportDocument> document;
    for (auto _ : state) {
        // A fresh measure, as each composing of the window has: no text measured before.
        measure = std::make_unique<orvdesk::QtReportMeasure>(documentFont());
        document = std::make_unique<orvdesk::ReportDocument>(*measure);
        orvdesk::ReportComposer composer(p.project, p.choices());
        if (!composer.UpdateDocument(*document))
            state.SkipWithError("the report was not finished");
    }
    counters(state, *document, p.items);
}
BENCHMARK(BM_ReportCompose)->Unit(benchmark::kMillisecond)->Iterations(3);

// The composed report's blocks laid out on pages once more (copying each table in, as the
// composer hands it over): the pagination's own share.
void BM_ReportPaginate(benchmark::State& state) {
    auto& p = plantOnce();
    const orvdesk::QtReportMeasure measure(documentFont());
    orvdesk::ReportDocument composed(measure);
    orvdesk::ReportComposer(p.project, p.choices()).UpdateDocument(composed);
    std::unique_ptr<orvdesk::QtReportMeasure> fresh;
    std::unique_ptr<orvdesk::ReportDocument> document;
    for (auto _ : state) {
        fresh = std::make_unique<orvdesk::QtReportMeasure>(documentFont());
        document = std::make_unique<orvdesk::ReportDocument>(*fresh);
        document->StartDoc();
        for (const auto& block : composed.Blocks()) {
            if (const auto* table = std::get_if<orvdesk::ReportTable>(&block)) {
                document->StartTable(table->Columns(), table->Rows()) = *table;
                document->EndTable();
            } else if (const auto* paragraph = std::get_if<orvdesk::ReportParagraph>(&block)) {
                document->Paragraph(paragraph->text);
            } else {
                document->NewPage();
            }
        }
        document->EndDoc();
    }
    if (document->Pages().size() != composed.Pages().size())
        state.SkipWithError("the pages differ from the composer's");
    counters(state, *document, p.items);
}
BENCHMARK(BM_ReportPaginate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The HTML page of the composed report, written to a file.
void BM_ReportHtml(benchmark::State& state) {
    auto& p = plantOnce();
    const orvdesk::QtReportMeasure measure(documentFont());
    orvdesk::ReportDocument document(measure);
    orvdesk::ReportComposer(p.project, p.choices()).UpdateDocument(document);
    const fs::path file = p.folder / "report.htm";
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << orvdesk::ReportHtml(document);
    }
    state.counters["MiB_written"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    counters(state, document, p.items);
}
BENCHMARK(BM_ReportHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

// Save as HTML from the preview's toolbar: the file chosen, the report composed again and
// written, "HTML Generated" answered.
void BM_PreviewSaveAsHtml(benchmark::State& state) {
    auto& p = plantOnce();
    const fs::path file = p.folder / "Plant.htm";
    for (auto _ : state) {
        p.prompts->AnswerFile(QString::fromStdString(file.string()));
        p.prompts->AnswerMessage(kallow::MessageAnswer::Ok);
        p.preview->ToolClick(orvdesk::QtPrintPreview::SaveAsHtml);
    }
    if (p.prompts->Prompts().empty() || p.prompts->Prompts().back().text != "HTML Generated")
        state.SkipWithError("the page was not written");
    counters(state, *p.preview->Document(), p.items);
}
BENCHMARK(BM_PreviewSaveAsHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

// Print Preview chosen in the main window: the preview shown, the report composed and laid out,
// and the first page painted.
void BM_PrintPreviewFirstPage(benchmark::State& state) {
    auto& p = plantOnce();
    for (auto _ : state) {
        p.main->Menu(kPrintPreviewCommand);
        QApplication::processEvents();  // the window exposed and its first page painted
        state.PauseTiming();
        p.preview->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (p.preview->Preview().PreviewPage() != 1)
        state.SkipWithError("the preview does not show page 1");
    state.counters["preview_pages"] = p.preview->Preview().PageCount();
    counters(state, *p.preview->Document(), p.items);
}
BENCHMARK(BM_PrintPreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paging through the shown preview: one page drawn at the preview's zoom.
void BM_PreviewPageDraw(benchmark::State& state) {
    auto& p = plantOnce();
    p.main->Menu(kPrintPreviewCommand);
    QApplication::processEvents();
    QWidget& pages = *p.preview->Preview().viewport();
    QImage drawn(pages.size(), QImage::Format_ARGB32_Premultiplied);
    auto& scroller = p.preview->PageScroller();
    int page = 1;
    for (auto _ : state) {
        page = page % p.preview->Preview().PageCount() + 1;
        scroller.setValue(page);
        pages.render(&drawn);
    }
    p.preview->hide();
}
BENCHMARK(BM_PreviewPageDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv, [] { shared.reset(); });
}
