#pragma once

// Reads printed PDF files back with Poppler's tools (poppler-utils): the text, where each word
// lies on its page, and how many pictures the file holds.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvdesk::testing {

inline bool PopplerInstalled() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdfimages").isEmpty();
}

// What a Poppler tool writes for `arguments`; empty when it failed.
inline QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

// The text of pages `first` to `last` (1-based; 0 for the whole file).
inline QString PdfText(const QString& file, int first = 0, int last = 0) {
    QStringList arguments;
    if (first > 0)
        arguments << "-f" << QString::number(first) << "-l" << QString::number(last ? last : first);
    return Poppler("pdftotext", arguments << "-layout" << file << "-");
}

struct PdfWord {
    int page;  // 1-based
    QString text;
    double xMin, xMax, pageWidth;  // points
    double yMin = 0, yMax = 0;     // points, from the top of the page
    double pageHeight = 0;         // points
};

inline std::vector<PdfWord> PdfWords(const QString& file) {
    const QString html = Poppler("pdftotext", {"-bbox", file, "-"});
    std::vector<PdfWord> words;
    static const QRegularExpression pageOrWord(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)"|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    double width = 0, height = 0;
    for (auto match = pageOrWord.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
        } else {
            words.push_back({page, m.captured(7), m.captured(3).toDouble(),
                             m.captured(5).toDouble(), width, m.captured(4).toDouble(),
                             m.captured(6).toDouble(), height});
        }
    }
    return words;
}

// The pictures the file holds, as pdfimages lists them.
inline int PdfImageCount(const QString& file) {
    const QStringList lines = Poppler("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per picture (and one per mask of a picture).
    int count = 0;
    for (qsizetype i = 2; i < lines.size(); ++i)
        count += lines[i].contains(" image ") ? 1 : 0;
    return count;
}

}  // namespace orvdesk::testing
