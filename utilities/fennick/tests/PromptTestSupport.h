#pragma once

#include <kallow/ScriptedPromptService.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <windows/CellCopyGrid.h>

namespace fennick::testing {

// Scripted answers, with a printer dialog that sends the job to a PDF file; the folders that
// the save dialogs start in are kept.
class PdfPromptService : public kallow::ScriptedPromptService {
  public:
    QString pdf;
    int copies = 1;  // as chosen in the dialog
    QStringList saveFolders;
    std::optional<QString> SaveFile(QWidget* owner, const kallow::FileRequest& request) override {
        saveFolders << request.folder;
        return ScriptedPromptService::SaveFile(owner, request);
    }
    bool ChoosePrinter(QWidget* owner, QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(copies);
        return ScriptedPromptService::ChoosePrinter(owner, printer);
    }
};

// Installs scripted prompts that print to the PDF file `pdf`; the prompt service owns them.
inline PdfPromptService* InstallPdfPrompts(const QString& pdf) {
    auto prompts = std::make_unique<PdfPromptService>();
    PdfPromptService* installed = prompts.get();
    installed->pdf = pdf;
    kallow::PromptService::Install(std::move(prompts));
    return installed;
}

// The message boxes among the prompts shown so far, in order.
inline std::vector<kallow::ScriptedPromptService::Prompt> MessagePrompts(
    const kallow::ScriptedPromptService& prompts) {
    std::vector<kallow::ScriptedPromptService::Prompt> found;
    for (const auto& prompt : prompts.Prompts()) {
        if (prompt.kind == kallow::ScriptedPromptService::Kind::Message) {
            found.push_back(prompt);
        }
    }
    return found;
}

// A two-column grid's rows as "first=second".
inline QStringList GridRows(const CellCopyGrid& grid) {
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r) {
        texts << grid.item(r, 0)->text() + "=" + grid.item(r, 1)->text();
    }
    return texts;
}

// The pages of a printed PDF file; 0 when there is no file.
inline int PdfPages(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return static_cast<int>(
        QString::fromLatin1(pdf.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// Saves a picture of the widget to look at, in the screenshot folder.
inline void GrabWindow(QWidget* widget, const QString& name) {
    const QString folder =
        qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath() + "/fennick-screenshots");
    QDir().mkpath(folder);
    widget->grab().save(folder + "/" + name + ".png");
}

}  // namespace fennick::testing
