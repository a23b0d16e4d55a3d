// Long texts in the windows that edit them: the comment editor's box taking a 10 MB comment and
// showing it, and giving it back when saved. Goal: the box shows it in well under half a second,
// whether the comment is one line or many, so that the designer can type at once.

#include <QApplication>
#include <QString>

#include "QtBenchMain.h"
#include "windows/sheets/CommentBox.h"

namespace {

constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

QString comment(bool oneLine) {
    if (oneLine)
        return QString(kTenMegabytes, QLatin1Char('x'));
    QString text;
    text.reserve(kTenMegabytes);
    const QString line = QString(99, QLatin1Char('y')) + QLatin1Char('\n');
    while (text.size() + line.size() <= kTenMegabytes)
        text += line;
    return text;
}

void BM_CommentEditorShowsATenMegabyteComment(benchmark::State& state) {
    const QString text = comment(state.range(0) == 1);
    for (auto _ : state) {
        orvdesk::CommentBox box;
        box.resize(490, 270);
        box.SetComment(text);
        box.show();
        box.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        box.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommentEditorShowsATenMegabyteComment)
    ->ArgName("one_line")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CommentEditorGivesBackATenMegabyteComment(benchmark::State& state) {
    orvdesk::CommentBox box;
    box.SetComment(comment(true));
    for (auto _ : state)
        benchmark::DoNotOptimize(box.Comment());
}
BENCHMARK(BM_CommentEditorGivesBackATenMegabyteComment)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return plant::RunQtBenchmarks(argc, argv);
}
