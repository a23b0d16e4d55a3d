/*
 * Builds the whole report into a document and prints its project information and settings
 * sections. UpdateDocument first gathers what the sections share, namely the displayed
 * frequencies, the unit suffix and the measured column widths, and only then runs the sections in
 * their fixed order. What is printed depends on the captions checked in the choices. Work is split
 * into steps whose errors go to the caller's prompt, so an ignored error costs one step and not
 * the report. Tables are sized before they are filled, so each section counts its rows with the
 * same tests it later prints by.
 */
#include "ReportComposer.h"

#include <algorithm>
#include <cmath>

#include "shell/SheetCells.h"
#include "shell/StepRunner.h"

namespace orvdesk {

using automation::Currency;

namespace {

// The suffix is put right behind a number, so a length of 120 in unit 0 reads "120'". An unknown
// unit gives no suffix, and the number stands bare.
std::string unitSuffixOf(brannoc::orvdMeasureUnitsEnum units) {
    switch (static_cast<int>(units)) {
        case 0:
            return "'";
        case 1:
            return "in.";
        case 2:
            return "m";
        case 3:
            return "dm";
        case 4:
            return "cm";
    }
    return "";
}

std::string measureUnitsText(brannoc::orvdMeasureUnitsEnum units) {
    static const char* const names[] = {"Feet", "Inches", "Meters", "Decimeters", "Centimeters"};
    const int n = static_cast<int>(units);
    // The range is tested before the lookup; a value outside 0 to 4 is printed as its number.
    return n >= 0 && n <= 4 ? names[n] : std::to_string(n);
}

// These units count from 1, unlike the measure units, so 0 falls through and is printed as "0".
std::string levelUnitsText(brannoc::orvdLevelUnitsEnum units) {
    switch (static_cast<int>(units)) {
        case 1:
            return "dB-millivolts";
        case 2:
            return "dB-microvolts";
    }
    return std::to_string(static_cast<int>(units));
}

}  // namespace

ReportComposer::ReportComposer(std::shared_ptr<const brannoc::Project> project,
                               ReportChoices choices)
    : project_(std::move(project)), choices_(std::move(choices)) {}

bool ReportComposer::checked(std::string_view caption) const {
    // Without the callback nothing counts as checked, and the document gets no sections.
    return choices_.isChecked && choices_.isChecked(caption);
}

StepRunner ReportComposer::stepsOf(const char* procedure) const {
    // The runner keeps a pointer to this composer and must not outlive it. Without a prompt
    // callback every error is ignored and the report goes on with the next step.
    return StepRunner(
        [this](const automation::Error& error, const std::string& source) {
            return choices_.prompt ? choices_.prompt(error, source) : StepRunner::kIgnore;
        },
        std::string("Orvdesk.frmPreview.") + procedure);
}

std::string ReportComposer::Level(Currency value) const {
    std::string text =
        SheetCells::FormatLevel(value, choices_.numberFormat, choices_.decimalSeparator);
    // "#0." writes its point even without decimals.
    if (!choices_.numberFormat.empty() && choices_.numberFormat.back() == '.')
        text += choices_.decimalSeparator;
    return text;
}

std::string ReportComposer::Plain(Currency value) const {
    // Only the first character of the separator is used, and a point when it is empty.
    return value.ToString(choices_.decimalSeparator.empty() ? '.' : choices_.decimalSeparator[0]);
}

int ReportComposer::freqColumns() const {
    // One label column and one for each displayed frequency, but at least one value column, so
    // that rows with a single value have a cell even when no frequency is displayed: 0 gives 2 and
    // 4 gives 5.
    return std::max(2, freqCount_ + 1);
}

ReportTable& ReportComposer::startLevelTable(ReportDocument& doc, int columns, int rows) const {
    ReportTable& table = doc.StartTable(columns, rows);
    table.SetWidth(1, widths_.label);
    for (int c = 2; c <= columns; ++c)
        table.SetWidth(c, widths_.level);
    return table;
}

bool ReportComposer::blank(std::string_view text) {
    // Only spaces count as blank, as does an empty text; a tab or a line break makes it text.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Returns false when the user leaves the report at a prompt, either during the preparation or in a
// later step run here. The order matters: the unit suffix must be known before the length column
// is measured, and all the widths before a section starts a table.
bool ReportComposer::UpdateDocument(ReportDocument& doc) {
    StepRunner step = stepsOf("UpdateDocument");
    const brannoc::Project& project = *project_;
    const auto frequencies = project.Frequencies();
    step([&] {
        freqIndexes_.clear();
        // Only the first five frequencies are considered. The list keeps their 0-based indexes, so
        // with the second one hidden it begins 0, 2.
        for (std::int16_t i = 0; i < 5; ++i) {
            if (i < frequencies->Count() && frequencies->Item(i)->Display())
                freqIndexes_.push_back(i);
        }
    });
    // This count sizes the tables while freqIndexes_ decides which cells are filled, so the two
    // have to agree.
    step([&] { freqCount_ = frequencies->Displayed(); });
    step([&] { unitSuffix_ = unitSuffixOf(project.Settings()->MeasureUnits()); });
    step([&] {
        doc.name = project.Name();
        doc.headerFontBold = false;
        doc.headerFontSize = 10;
    });
    step([&] { doc.SetHeader(project.Name() + "||" + (choices_.now ? choices_.now() : "")); });
    step([&] { doc.SetFooter("Orvane| |Page %d"); });
    step([&] { doc.StartDoc(); });
    // Leaving this early skips both the sections and EndDoc, and dirty_ keeps its value.
    if (step.Left())
        return false;
    step([&] {
        const auto width = [&](const std::string& text) { return std::round(doc.TextWidth(text)); };
        widths_.page = std::round(doc.BodyWidth());
        widths_.label = width(std::string(16, 'X'));
        // Columns are measured from sample texts, with an X at either side as a margin. This
        // sample goes through the chosen number format, so a format with more decimals widens the
        // level columns.
        widths_.level = width("X" + Level(Currency::FromDouble(555.5555)) + "X");
        widths_.index = width("X999X");
        widths_.icon = std::round(12 * doc.UnitWidth());
        widths_.length = width("X1000" + unitSuffix_);
        widths_.code = width("XXX-12345");
    });
    // The order here is the order in the report. Each caption is also the option that switches its
    // section on.
    const std::pair<const char*, void (ReportComposer::*)(ReportDocument&)> sections[] = {
        {"Project Information", &ReportComposer::printProjectInfo},
        {"Settings", &ReportComposer::printSettings},
        {"Equipment", &ReportComposer::printEquipment},
        {"Branches", &ReportComposer::printBranches},
    };
    for (const auto& [caption, section] : sections) {
        step([&] {
            if (checked(caption))
                (this->*section)(doc);
        });
    }
    step([&] {
        doc.EndDoc();
        // Cleared only once EndDoc has succeeded; if it throws, the document still counts as out
        // of date.
        dirty_ = false;
    });
    return !step.Left();
}

void ReportComposer::printStdRow(ReportDocument& doc, const std::string& label,
                                 const std::string& value) {
    // Needs an open table and row_ at the last row filled, since it moves on before writing. The
    // value spans the columns of all displayed frequencies.
    stepsOf("PrintStdRow")([&] {
        ReportTable& table = doc.Table();
        ++row_;
        table.Cell(row_, 1).text = label;
        table.Cell(row_, 2).span = freqCount_;
        table.Cell(row_, 2).text = value;
    });
}

void ReportComposer::perFrequencyRow(ReportTable& table, int row, const std::string& label,
                                     const std::function<std::string(std::int16_t)>& value) {
    table.Cell(row, 1).text = label;
    int column = 2;
    for (const std::int16_t f : freqIndexes_)
        table.Cell(row, column++).text = value(f);
    // The alignment covers the rest of the row, including a value column that has no frequency to
    // fill it.
    table.Block(row, 2, row, table.Columns(),
                [](ReportCell& cell) { cell.align = ReportAlign::Value; });
}

void ReportComposer::printProjectInfo(ReportDocument& doc) {
    StepRunner step = stepsOf("PrintProjectInfo");
    const brannoc::Project& project = *project_;
    const std::pair<const char*, const std::string&> texts[] = {
        {"Author", project.Author()},   {"Manager", project.Manager()},
        {"Company", project.Company()}, {"Project Code", project.ProjectCode()},
        {"System", project.System()},   {"Location", project.Location()},
    };
    const auto printed = [&](const auto& entry) {
        return checked(entry.first) && !blank(entry.second);
    };
    // Starts at 1 for the title. With only Author and Location checked and filled in, the table
    // has 3 rows. The loop below uses the same test, so it fills exactly the rows counted.
    int rows = 1;
    for (const auto& entry : texts)
        rows += printed(entry) ? 1 : 0;
    step([&] {
        ReportTable& table = doc.StartTable(2, rows);
        table.SetWidth(1, widths_.label);
        table.SetWidth(2, widths_.page - widths_.label);
        ReportCell& title = table.Cell(1, 1);
        title.span = 2;
        title.backColour = TitleColour;
        title.bold = true;
        title.text = "Project Information";
    });
    int row = 1;
    for (const auto& entry : texts) {
        if (!printed(entry))
            continue;
        // Moved on outside the step, so a row that fails stays empty and the ones after it keep
        // their places.
        ++row;
        step([&] {
            doc.Table().Cell(row, 1).text = entry.first;
            doc.Table().Cell(row, 2).text = entry.second;
        });
    }
    step([&] { doc.EndTable(); });

    const bool branches = checked("Total Branches");
    const bool items = checked("Total Items");
    const bool cost = checked("Material Cost");
    if (branches || items || cost) {
        step([&] {
            ReportTable& table = doc.StartTable(3, 1);
            // The table has three equal columns whatever is chosen, and the totals fill them from
            // the left: the cost alone goes to column 1.
            for (int c = 1; c <= 3; ++c)
                table.SetWidth(c, widths_.page / 3);
            int column = 1;
            if (branches)
                table.Cell(1, column++).text =
                    "Total Branches:  " + std::to_string(project.Branches()->Count());
            if (items)
                table.Cell(1, column++).text =
                    "Total Items:  " + std::to_string(project.BranchItems()->Count());
            if (cost)
                table.Cell(1, column++).text =
                    "Material Cost:  " +
                    (choices_.currency ? choices_.currency(project.Cost()) : Plain(project.Cost()));
            doc.EndTable();
        });
    }
    // Unlike the texts above, a comment made of spaces alone is not taken as blank here.
    if (checked("Project Comment") && !project.Comment().empty())
        step([&] { doc.Paragraph(project.Comment()); });
}

void ReportComposer::printSettings(ReportDocument& doc) {
    StepRunner step = stepsOf("PrintSettings");
    const brannoc::Project& project = *project_;
    const auto settings = project.Settings();
    const auto frequencies = project.Frequencies();
    const auto frequency = [&](std::int16_t f) { return frequencies->Item(f); };
    // The stock code follows the name in brackets when there is one; no device gives the caller's
    // own word for none.
    const auto deviceText = [&](const std::shared_ptr<brannoc::Device>& device) {
        if (!device)
            return choices_.none;
        return device->StockCode().empty() ? device->Name()
                                           : device->Name() + " (" + device->StockCode() + ")";
    };

    // `option` is the caption looked up in the choices and `label` the text printed, which can
    // differ. `value` is called for each displayed frequency when perFrequency is set, else once.
    struct Row {
        const char* option;
        const char* label;
        bool perFrequency;
        std::function<std::string(std::int16_t)> value;
    };
    // The rows are printed in this order. Their functions capture this method's locals by
    // reference, so the list must not be kept beyond the call.
    const std::vector<Row> all = {
        {"Measure Units", "Measure Units:", false,
         [&](std::int16_t) { return measureUnitsText(settings->MeasureUnits()); }},
        {"Level Units", "Level Units:", false,
         [&](std::int16_t) { return levelUnitsText(settings->LevelUnits()); }},
        {"Frequency", "Frequency", true,
         [&](std::int16_t f) { return std::to_string(frequency(f)->MHz()); }},
        {"Frequency Label", "Label", true, [&](std::int16_t f) { return frequency(f)->Label(); }},
        {"Direction", "Direction", true,
         [&](std::int16_t f) { return std::string(frequency(f)->Forward() ? "Fwd" : "Rev"); }},
        {"Design", "Design", true,
         [&](std::int16_t f) { return frequency(f)->Design() ? choices_.yes : choices_.no; }},
        {"Start Levels", "Start Levels", true,
         [&](std::int16_t f) { return Level(settings->StartLevelDefault(f)); }},
        {"Minimum Tap Levels", "Tap Min. Level", true,
         [&](std::int16_t f) { return Level(settings->TapMinLevel(f)); }},
        {"Maximum Tap Levels", "Tap Max. Level", true,
         [&](std::int16_t f) { return Level(settings->TapMaxLevel(f)); }},
        {"Tap Allowance", "Tap Allowance", true,
         [&](std::int16_t f) { return Level(settings->TapAllowance(f)); }},
        {"Tap Margin", "Tap Margin", true,
         [&](std::int16_t f) { return Level(settings->TapMargin(f)); }},
        {"In-line Equalizer", "EQ Device:", false,
         [&](std::int16_t) { return deviceText(settings->LineEQDevice()); }},
        {"Equalizer Tilt", "EQ Tilt", false,
         [&](std::int16_t) { return Level(settings->LineEQTriggerTilt()); }},
        {"Equalizer Frequencies", "Auto EQ High/Low", false,
         [&](std::int16_t) {
             // The settings hold frequency indexes, which are turned into MHz here, as in "750 /
             // 54" for high and low.
             return std::to_string(frequency(settings->LineEQForwardFreqHigh())->MHz()) + " / " +
                    std::to_string(frequency(settings->LineEQForwardFreqLow())->MHz());
         }},
        {"Power Inserter", "Power Inserter", false,
         [&](std::int16_t) { return deviceText(settings->PowerInserterDevice()); }},
    };
    int rows = 0;
    for (const Row& row : all)
        rows += checked(row.option) ? 1 : 0;

    step([&] {
        // The title has a table of its own because the settings below it use a different set of
        // column widths.
        ReportTable& title = doc.StartTable(2, 1);
        title.SetWidth(1, widths_.label);
        title.SetWidth(2, widths_.page - widths_.label);
        title.Block(1, 1, 1, 2, [](ReportCell& cell) { cell.backColour = TitleColour; });
        title.Cell(1, 1).bold = true;
        title.Cell(1, 1).text = "Project Settings";
        doc.EndTable();
    });
    const int columns = freqColumns();
    step([&] { startLevelTable(doc, columns, rows); });
    int row = 0;
    for (const Row& entry : all) {
        if (!checked(entry.option))
            continue;
        ++row;
        step([&] {
            ReportTable& table = doc.Table();
            if (!entry.perFrequency) {
                table.Cell(row, 1).text = entry.label;
                // Joins all the value columns into one cell. freqColumns gives at least 2, so the
                // span is never below 1.
                table.Cell(row, 2).span = columns - 1;
                // The 0 only fills the parameter; rows that are not per frequency ignore it.
                table.Cell(row, 2).text = entry.value(0);
                return;
            }
            perFrequencyRow(table, row, entry.label, entry.value);
            // The frequency chosen for optimizing stands out in bold, found by its index and not
            // its MHz. The string_view makes this a comparison of the text instead of the
            // pointers.
            if (std::string_view(entry.option) == "Frequency") {
                int column = 2;
                for (const std::int16_t f : freqIndexes_)
                    table.Cell(row, column++).bold = f == frequencies->Optimize();
            }
        });
    }
    step([&] { doc.EndTable(); });
}

}  // namespace orvdesk
