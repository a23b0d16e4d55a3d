#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace orvdesk {

// The comment editor's text box. It shows a comment of megabytes at once and gives it back
// whole: a line is laid out in one piece, which for a line of megabytes takes seconds, so a
// long comment's long lines are shown broken into pieces that are joined again when the text
// is read, and its short lines share blocks. An edit that would make the text longer than the box holds is refused whole, never
// cut, and told through `onRefused`.
class CommentBox : public QPlainTextEdit {
  public:
    // What the comment editor has always held.
    static constexpr qsizetype kUsualLimit = 32767;

    explicit CommentBox(QWidget* parent = nullptr);

    // A comment longer than the box usually holds came from a script or a file: the box keeps it
    // and lets it grow up to what any text of the design may be.
    void SetComment(const QString& comment);
    QString Comment() const;
    qsizetype Limit() const { return limit_; }

    std::function<void()> onRefused;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    bool fits(qsizetype added);
    void insertLines(QTextCursor& cursor, const QString& text) const;
    QString textBetween(int from, int to) const;

    qsizetype limit_ = kUsualLimit;
    // Lines are shown in pieces: only in a comment past the usual limit, where a piece more or
    // less in the length counted against the limit does not matter.
    bool breaksLines_ = false;
};

}  // namespace orvdesk
